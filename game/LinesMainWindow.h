// CLinesMainWindow: the root of the game screen. Holds the control panel and
// turns its commands into game states and window commands; the per-frame
// function and the display-mode switch set which buttons show.
#pragma once

#include "engine/gui/QMGUIElement.h"

class CLinesControlPanel;
class CLinesMusicPlayer;
class CLinesSoundEffects;
class CLinesState;
class IQMFont;

class CLinesMainWindow : public CQMGUIWindow {
 public:
  static constexpr std::int32_t kWidth = 640;
  static constexpr std::int32_t kHeight = 480;

  // Registers with the desktop and starts visible. Null sounds or music: the
  // process-wide ones. The font and state are not owned.
  CLinesMainWindow(CQMGUIDesktop* desktop, IQMFont* font, CLinesState* state,
                   CLinesSoundEffects* sounds = nullptr, CLinesMusicPlayer* music = nullptr);
  ~CLinesMainWindow() override;

  // The window has no picture of its own: a fill would cover the game
  // screen drawn before the desktop.
  void Draw(IQMRender* renderer) override;
  // Commands from the panel; every other event is ignored.
  void HandleEvent(CQMGUIEvent& event) override;

  // False when the panel could not be made.
  bool IsCreated() const { return panel_ != nullptr; }
  CLinesControlPanel* GetControlPanel() const { return panel_; }

  // The menu: PLAY, PREV, NEXT and HELP AND CREDITS shown, STOP and PAUSE
  // hidden.
  void ShowMenuButtons();
  // A game starts: PREV, NEXT and HELP AND CREDITS hidden, STOP and PAUSE
  // shown; PLAY stays (it resumes a paused game).
  void ShowGameButtons();
  // The winner screen: STOP, PAUSE and PLAY hidden until the menu.
  void HideForWinner();

  // Set by the application whenever the display mode changes. Full screen
  // latches the FULLSCREEN TOGGLE button and hides the zoom buttons, as zoom
  // does nothing there.
  void SetFullScreenToggle(bool on);
  bool GetFullScreenToggle() const { return fullScreen_; }

 private:
  CLinesState* state_;
  CLinesControlPanel* panel_ = nullptr;
  bool fullScreen_ = false;
};
