// One frame of 250 rectangles through the renderer on the OpenGL device
// (under Xvfb: Mesa's software renderer), presented to a 512 x 420 window.
#include "plugins/renderdx/QMRenderDirectX.h"

#include "engine/drive/QMFolderDrive.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

namespace {

// Returns at once when SDL cannot start video. Every later failure goes through SkipWithError and
// still reaches the Release, window destroy and SDL_Quit at the end, so the renderer is freed on
// both paths.
void BM_FrameOf250RectanglesGL(benchmark::State& state) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display");
    return;
  }
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 512, 420, SDL_WINDOW_OPENGL);
  CQMFolderDrive drive;
  auto* renderer = new CQMRenderDirectX(drive);
  SQMRCRenderProperties p;
  p.width = 512;
  p.height = 420;
  if (!window || !renderer->EnableRenderer(window, p)) {
    state.SkipWithError("renderer not enabled");
  } else {
    // Each iteration is a whole frame including Flip, so the time includes presenting to the
    // window.
    for (auto _ : state) {
      renderer->Clear(QMRC_CLEAR_TARGET | QMRC_CLEAR_ZBUFFER, {0.1f, 0.1f, 0.1f, 1.0f}, 1.0f, 0);
      renderer->Begin();
      renderer->Start2D();
      for (int i = 0; i < 250; ++i) {
        const CQMMath_Rectagle r{(i * 37) % 500, (i * 53) % 400, 10, 10};
        renderer->DrawRectagle2D(r, {0.0f, 0.0f}, {0.5f, 0.5f});
      }
      renderer->End2D();
      renderer->End();
      renderer->Flip();
    }
    // The rate counter divides the iteration count by the elapsed time, giving frames per second.
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
  }
  renderer->Release();
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
}
BENCHMARK(BM_FrameOf250RectanglesGL)->Unit(benchmark::kMillisecond);

}  // namespace
