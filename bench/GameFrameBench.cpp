// The engine's own CPU cost of one playing frame: the game's draw of a busy
// field, counters and the falling brick, its texts flushed, on the recording
// device (so no GPU time is counted), with the game's real data tree.
#include "engine/drive/QMFolderDrive.h"
#include "engine/gui/QMBitmapFont.h"
#include "game/LinesBoard.h"
#include "game/LinesBrick.h"
#include "game/LinesDisplay.h"
#include "game/LinesField.h"
#include "game/LinesGame.h"
#include "game/LinesHighscoreTable.h"
#include "game/LinesKeyboard.h"
#include "game/LinesMusicPlayer.h"
#include "game/LinesNameEntry.h"
#include "game/LinesSoundEffects.h"
#include "game/LinesSpeedTable.h"
#include "game/LinesState.h"
#include "platform/device/QMRecordingDevice.h"
#include "plugins/renderdx/QMRenderDirectX.h"

#include <benchmark/benchmark.h>

namespace {

std::int16_t NoKeys(int) { return 0; }

void BM_PlayingFrameOnRecordingDevice(benchmark::State& st) {
  CQMFolderDrive drive;
  drive.Mount(Z7_RESOURCES_DIR "/");
  QMDeviceRecorderPtr rec = std::make_shared<CQMDeviceRecorder>();
  auto* renderer = new CQMRenderDirectX(drive, [rec](std::uint32_t) { return QMCreateRecordingDirect3D(rec); });
  SQMRCRenderProperties p;
  p.width = 512;
  p.height = 420;
  if (!renderer->EnableRenderer(nullptr, p)) {
    st.SkipWithError("renderer did not enable");
    return;
  }
  CQMBitmapFont font;
  font.Load(renderer, &drive, "fonts/", "Kerid5");
  CLinesMusicPlayer music;
  CLinesSoundEffects sounds;
  CLinesDisplay display(&music);
  CLinesBoard board;
  CLinesState state;
  CLinesSpeedTable speed;
  CLinesHighscoreTable table;
  CLinesNameEntry names(&sounds);
  CLinesKeyboard keyboard(NoKeys, timeGetTime);
  CLinesGame game(&keyboard, &music);
  display.Init(renderer, &font, &drive);
  board.Init();
  state.Init();
  speed.Init();
  table.Init(&state, &display);
  names.Init(&state, &table);
  game.Init(&display, &board, &state, &sounds, &speed, &table, &names);
  game.StartOnePlayer();
  // A busy field: the lower 16 rows full but for one hole each.
  for (int y = 4; y < 20; ++y)
    for (int x = 0; x < 10; ++x)
      if (x != y % 10) board.GetField(1)->SetCell(x, y, 1, static_cast<std::uint32_t>((x + y) % 7));
  board.SetLines(57);
  board.SetScore(1, 4321);
  for (auto _ : st) {
    rec->ClearCalls();
    renderer->Begin();
    renderer->Start2D();
    game.Draw();
    display.FlushFonts();
    font.Flush(false);
    renderer->End2D();
    renderer->End();
  }
  st.counters["device_calls"] = static_cast<double>(rec->Calls().size());
  display.Release();
  font.Release();
  renderer->Release();
}
BENCHMARK(BM_PlayingFrameOnRecordingDevice)->Unit(benchmark::kMicrosecond);

}  // namespace
