/*
 * Builds the game screen's root window around a control panel. It turns the panel's command
 * notifications into state changes, window commands or a quit request. The state is read once per
 * command and decides which commands take effect. The Show and Hide methods set which panel
 * buttons are visible, and each does nothing without a panel.
 */
#include "game/LinesMainWindow.h"

#include <new>

#include "game/LinesControlPanel.h"
#include "game/LinesState.h"
#include "platform/window/QMWinUser.h"

CLinesMainWindow::CLinesMainWindow(CQMGUIDesktop* desktop, IQMFont* font, CLinesState* state,
                                   CLinesSoundEffects* sounds, CLinesMusicPlayer* music)
    : CQMGUIWindow(desktop, 0, 0, kWidth, kHeight), state_(state) {
  // A failed nothrow new or a refused AddChild leaves panel_ null. IsCreated reports this, and
  // every panel call here checks for it.
  panel_ = new (std::nothrow) CLinesControlPanel(this, font, sounds, music);
  if (panel_ && !AddChild(panel_)) {
    delete panel_;
    panel_ = nullptr;
  }
  SetVisible(true);
}

CLinesMainWindow::~CLinesMainWindow() {
  // The panel made in the constructor is deleted with the window.
  delete panel_;
}

void CLinesMainWindow::Draw(IQMRender*) {}

void CLinesMainWindow::HandleEvent(CQMGUIEvent& event) {
  if (event.type != QMGUI_EVENT_NOTIFY || !state_) return;
  auto* n = dynamic_cast<CQMGUINotification*>(&event);
  if (!n || n->code != LINES_NOTIFY_COMMAND) return;
  const ELinesState s = state_->GetState();
  switch (n->id) {
    case LC_PLAY:
      // PLAY starts a one-player game from the menu or help, resumes a paused game, and is ignored
      // in any other state.
      if (s == LS_MENU || s == LS_HELP)
        state_->SetState(LS_START_ONE_PLAYER);
      else if (s == LS_PAUSED)
        state_->SetState(LS_PLAYING);
      return;
    case LC_MULTIPLAYER:
      state_->SetState(LS_START_TWO_PLAYERS);
      return;
    case LC_HIGHSCORE:
      state_->SetState(LS_HIGHSCORE);
      return;
    case LC_EXIT:
      // Posts the Win32 quit message with exit code 0.
      PostQuitMessage(0);
      return;
    case LC_PAUSE:
      if (s == LS_PLAYING) state_->SetState(LS_PAUSED);
      return;
    case LC_STOP:
      if (s == LS_PLAYING || s == LS_PAUSED) state_->SetState(LS_GAME_ENDED);
      return;
    case LC_TO_TRAY:
      state_->SetWindowCommand(QMWC_MINIMIZE_TO_TRAY);
      return;
    case LC_MINIMIZE:
      state_->SetWindowCommand(QMWC_MINIMIZE);
      return;
    case LC_FULLSCREEN:
      state_->SetWindowCommand(QMWC_TOGGLE_FULLSCREEN);
      return;
    case LC_HELP:
      // HELP toggles. From the menu it opens help and hides PREV and NEXT; from help it asks for
      // help to close.
      if (s == LS_MENU) {
        state_->SetState(LS_HELP);
        if (panel_) panel_->ShowPrevNext(false);
      } else if (s == LS_HELP) {
        state_->SetState(LS_CLOSE_HELP);
      }
      return;
    case LC_ZOOM_1X:
      state_->SetWindowCommand(QMWC_ZOOM_1X);
      return;
    case LC_ZOOM_2X:
      state_->SetWindowCommand(QMWC_ZOOM_2X);
      return;
    case LC_PREV:
      if (s == LS_MENU) state_->SetState(LS_PAGE_BACK);
      return;
    case LC_NEXT:
      if (s == LS_MENU) state_->SetState(LS_PAGE_FORWARD);
      return;
    default:
      return;  // Options, Credits and Debug open nothing
  }
}

void CLinesMainWindow::ShowMenuButtons() {
  if (!panel_) return;
  panel_->ShowPlay(true);
  panel_->ShowPrevNext(true);
  panel_->ShowHelp(true);
  panel_->ShowStopPause(false);
}

void CLinesMainWindow::ShowGameButtons() {
  if (!panel_) return;
  panel_->ShowPrevNext(false);
  panel_->ShowHelp(false);
  panel_->ShowStopPause(true);
}

void CLinesMainWindow::HideForWinner() {
  if (!panel_) return;
  panel_->ShowStopPause(false);
  panel_->ShowPlay(false);
}

void CLinesMainWindow::SetFullScreenToggle(bool on) {
  // The flag is recorded even when there is no panel, so GetFullScreenToggle still answers.
  fullScreen_ = on;
  if (!panel_) return;
  panel_->SetFullScreenLook(on);
  panel_->ShowZoom(!on);
}
