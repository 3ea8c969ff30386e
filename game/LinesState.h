// The game state and the pending window command, shared by the GUI buttons,
// the activation handling, the game and the per-frame function.
#pragma once

#include "engine/core/QMResult.h"

#include <cstdint>

enum ELinesState : std::int32_t {
  LS_MENU = 0,
  LS_HELP = 1,
  LS_CLOSE_HELP = 2,
  LS_START_ONE_PLAYER = 3,
  LS_PLAYING = 4,
  LS_PAUSED = 5,
  LS_AUTO_PAUSED = 6,
  LS_GAME_ENDED = 7,
  LS_START_TWO_PLAYERS = 8,
  LS_TWO_PLAYERS = 9,
  LS_GAME_OVER = 12,
  LS_PAGE_BACK = 13,
  LS_PAGE_FORWARD = 14,
  LS_HIGHSCORE = 15,
  LS_NAME_ENTRY = 17,
  LS_SAVE_HIGHSCORE = 18,
  LS_WON = 19,
  LS_WINNER = 20,
};

// Window commands, executed once per frame after the game ticks.
enum EQMWindowCommand : std::int32_t {
  QMWC_NONE = 0,
  QMWC_MINIMIZE = 1,
  QMWC_TOGGLE_FULLSCREEN = 3,
  QMWC_INACTIVE = 4,  // marker written on deactivation; no action of its own
  QMWC_MINIMIZE_TO_TRAY = 5,
  QMWC_ZOOM_1X = 6,
  QMWC_ZOOM_2X = 7,
};

class CLinesState {
public:
  CLinesState() = default;
  virtual ~CLinesState() = default;

  QMRESULT Init() {
    if (initialised_) return QM_E_ALREADY;
    state_ = LS_MENU;
    initialised_ = true;
    return QM_OK;
  }
  bool IsInitialised() const { return initialised_; }

  ELinesState GetState() const { return state_; }
  void SetState(ELinesState state) { state_ = state; }
  std::int32_t GetWindowCommand() const { return windowCommand_; }
  void SetWindowCommand(std::int32_t command) { windowCommand_ = command; }

private:
  ELinesState state_ = LS_MENU;
  std::int32_t windowCommand_ = QMWC_NONE;
  bool initialised_ = false;
};
