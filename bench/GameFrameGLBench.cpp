// One playing frame of the game on the OpenGL device, presented to a 512 x 420
// window: under Xvfb that is Mesa's software renderer, so the GPU's work is
// CPU time here too. The CPU time is the whole process's, so the renderer's
// own worker threads are counted.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "bench/PlayingScreen.h"
#include "engine/drive/QMFolderDrive.h"
#include "plugins/renderdx/QMRenderDirectX.h"

namespace {

void BM_PlayingFrameGL(benchmark::State& st) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    st.SkipWithError("no display");
    return;
  }
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 512, 420, SDL_WINDOW_OPENGL);
  CQMFolderDrive drive;
  drive.Mount(Z7_RESOURCES_DIR "/");
  auto* renderer = new CQMRenderDirectX(drive);
  SQMRCRenderProperties p;
  p.width = 512;
  p.height = 420;
  {
    CPlayingScreen screen;
    if (!window || !renderer->EnableRenderer(window, p) || !screen.Init(renderer, &drive)) {
      st.SkipWithError("renderer or playing screen did not start");
    } else {
      for (auto _ : st) {
        screen.Draw();
        renderer->Flip();
      }
      st.counters["frames/s"] =
          benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
    }
  }
  renderer->Release();
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
}
BENCHMARK(BM_PlayingFrameGL)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
