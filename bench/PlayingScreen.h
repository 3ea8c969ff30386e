// The game's playing screen as the per-frame function draws it, on whatever
// device the renderer was enabled on: a busy field, the counters, the falling
// and the next brick, the texts and the control bar, through the program's own
// screen camera. Shared by the benchmarks so every device draws the same frame.
#pragma once

#include <memory>

#include "engine/drive/QMIODrive.h"
#include "engine/gui/QMBitmapFont.h"
#include "engine/gui/QMGUIDesktop.h"
#include "engine/render/QMCamera.h"
#include "game/LinesBoard.h"
#include "game/LinesDisplay.h"
#include "game/LinesGame.h"
#include "game/LinesHighscoreTable.h"
#include "game/LinesKeyboard.h"
#include "game/LinesMainWindow.h"
#include "game/LinesMusicPlayer.h"
#include "game/LinesNameEntry.h"
#include "game/LinesSoundEffects.h"
#include "game/LinesSpeedTable.h"
#include "game/LinesState.h"

class CPlayingScreen {
 public:
  CPlayingScreen();
  ~CPlayingScreen();
  CPlayingScreen(const CPlayingScreen&) = delete;
  CPlayingScreen& operator=(const CPlayingScreen&) = delete;

  // renderer: enabled at 512 x 420, not owned; drive: mounted on the game's
  // data tree. False when the fonts, the display or the control bar fail.
  bool Init(IQMRender* renderer, IQMIODrive* drive);
  // One frame from Begin to End, without the present.
  void Draw();

 private:
  IQMRender* renderer_ = nullptr;
  CQMScreenCamera camera_;
  CQMBitmapFont font_;
  CLinesMusicPlayer music_;
  CLinesSoundEffects sounds_;
  CLinesDisplay display_;
  CLinesBoard board_;
  CLinesState state_;
  CLinesSpeedTable speed_;
  CLinesHighscoreTable table_;
  CLinesNameEntry names_;
  CLinesKeyboard keyboard_;
  CLinesGame game_;
  std::unique_ptr<CQMGUIDesktop> desktop_;
  std::unique_ptr<CLinesMainWindow> window_;
};
