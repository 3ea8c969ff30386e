// One frame of 250 rectangles through the renderer: Clear, Begin, Start2D,
// the rectangles, End2D, End, Flip. On the recording device this is the
// engine's own cost (plus the recorder noting each device call as text).
#include "plugins/renderdx/QMRenderDirectX.h"

#include "engine/drive/QMFolderDrive.h"
#include "platform/device/QMRecordingDevice.h"

#include <benchmark/benchmark.h>

namespace {

void DrawFrame(IQMRender& renderer) {
  renderer.Clear(QMRC_CLEAR_TARGET | QMRC_CLEAR_ZBUFFER, {0.1f, 0.1f, 0.1f, 1.0f}, 1.0f, 0);
  renderer.Begin();
  renderer.Start2D();
  for (int i = 0; i < 250; ++i) {
    const CQMMath_Rectagle r{(i * 37) % 500, (i * 53) % 400, 10, 10};
    renderer.DrawRectagle2D(r, {0.0f, 0.0f}, {0.5f, 0.5f});
  }
  renderer.End2D();
  renderer.End();
  renderer.Flip();
}

void BM_FrameOf250RectanglesRecording(benchmark::State& state) {
  auto recorder = std::make_shared<CQMDeviceRecorder>();
  CQMFolderDrive drive;
  auto* renderer = new CQMRenderDirectX(drive, [recorder](std::uint32_t) { return QMCreateRecordingDirect3D(recorder); });
  SQMRCRenderProperties p;
  p.width = 512;
  p.height = 420;
  if (!renderer->EnableRenderer(nullptr, p)) {
    state.SkipWithError("renderer not enabled");
    renderer->Release();
    return;
  }
  for (auto _ : state) {
    DrawFrame(*renderer);
    recorder->ClearCalls();
  }
  state.counters["rect/s"] = benchmark::Counter(250.0 * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
  renderer->Release();
}
BENCHMARK(BM_FrameOf250RectanglesRecording)->Unit(benchmark::kMicrosecond);

}  // namespace
