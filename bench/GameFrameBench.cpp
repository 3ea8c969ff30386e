// The engine's own CPU cost of one playing frame: the game's draw of a busy
// field, counters, the falling brick and the control bar, its texts flushed,
// on the recording device (so no GPU time is counted), with the game's real
// data tree.
#include <benchmark/benchmark.h>

#include "bench/PlayingScreen.h"
#include "engine/drive/QMFolderDrive.h"
#include "platform/device/QMRecordingDevice.h"
#include "plugins/renderdx/QMRenderDirectX.h"

namespace {

void BM_PlayingFrameOnRecordingDevice(benchmark::State& st) {
  CQMFolderDrive drive;
  drive.Mount(Z7_RESOURCES_DIR "/");
  QMDeviceRecorderPtr rec = std::make_shared<CQMDeviceRecorder>();
  auto* renderer =
      new CQMRenderDirectX(drive, [rec](std::uint32_t) { return QMCreateRecordingDirect3D(rec); });
  SQMRCRenderProperties p;
  p.width = 512;
  p.height = 420;
  {
    CPlayingScreen screen;
    if (!renderer->EnableRenderer(nullptr, p) || !screen.Init(renderer, &drive)) {
      st.SkipWithError("renderer or playing screen did not start");
    } else {
      for (auto _ : st) {
        rec->ClearCalls();
        screen.Draw();
      }
      st.counters["device_calls"] = static_cast<double>(rec->Calls().size());
    }
  }
  renderer->Release();
}
BENCHMARK(BM_PlayingFrameOnRecordingDevice)->Unit(benchmark::kMicrosecond);

}  // namespace
