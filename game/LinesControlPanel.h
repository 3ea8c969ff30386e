// CLinesControlPanel: the control bar on the skin. Owns the image and toggle
// buttons and the off-screen text menu, plays the hover sound, changes the
// volumes itself and passes every other click to its owner, the main window,
// as a command notification. STOP and EXIT act only on a second click within
// kArmFrames frames of the first.
#pragma once

#include <cstdint>

#include "engine/gui/QMGUIElement.h"

class CLinesMusicPlayer;
class CLinesSoundEffects;
class CQMGUIControl;
class CQMGUITextButton;
class CQMGUIToggleButton;
class IQMFont;

// The notification code of a command sent to the main window; its id says
// which command.
constexpr std::int32_t LINES_NOTIFY_COMMAND = 17;

// Command ids: the ids of the buttons that send them.
enum ELinesCommand : std::int32_t {
  LC_PLAY = 0,
  LC_MULTIPLAYER = 1,
  LC_HIGHSCORE = 2,
  LC_OPTIONS = 3,
  LC_CREDITS = 4,
  LC_EXIT = 5,
  LC_DEBUG = 6,
  LC_PAUSE = 10,
  LC_STOP = 11,
  LC_TO_TRAY = 12,
  LC_MINIMIZE = 13,
  LC_FULLSCREEN = 14,
  LC_HELP = 15,
  LC_MUSIC_DOWN = 16,
  LC_MUSIC_UP = 17,
  LC_SOUND_DOWN = 18,
  LC_SOUND_UP = 19,
  LC_ZOOM_1X = 20,
  LC_ZOOM_2X = 21,
  LC_PREV = 22,
  LC_NEXT = 23,
};

class CLinesControlPanel : public CQMGUIChildElement {
 public:
  static constexpr std::int32_t kWidth = 178;
  static constexpr std::int32_t kHeight = 210;
  static constexpr std::int32_t kArmFrames = 30;
  static constexpr int kTextButtonCount = 7;

  // Null sounds or music: the process-wide ones. The font is not owned.
  CLinesControlPanel(CQMGUIElement* parent, IQMFont* font, CLinesSoundEffects* sounds = nullptr,
                     CLinesMusicPlayer* music = nullptr);
  ~CLinesControlPanel() override;

  // Called by the desktop once a frame before the buttons draw: the panel's
  // material and texture, then the arming countdowns of STOP and EXIT.
  void Draw(IQMRender* renderer) override;
  // Notifications of the buttons; everything else is ignored.
  void HandleEvent(CQMGUIEvent& event) override;

  void ShowPrevNext(bool show);
  void ShowStopPause(bool show);
  void ShowPlay(bool show);
  void ShowZoom(bool show);
  void ShowHelp(bool show);
  // The FULLSCREEN TOGGLE button's latched look.
  void SetFullScreenLook(bool on);

  // A button by its index in the layout's button table, or by its name;
  // null when unknown or not created.
  CQMGUIControl* GetButton(int index) const;
  CQMGUIControl* FindButton(const char* name) const;
  // The text buttons in creation order: Start, Multiplayer, Highscore,
  // Options, Debug, Credits, Exit.
  CQMGUITextButton* GetTextButton(int index) const;
  // Armed state and frames left of STOP (LC_STOP) or EXIT (LC_EXIT).
  bool IsArmed(std::int32_t command) const;
  std::int32_t GetCountdown(std::int32_t command) const;

  std::int32_t GetMaterial() const { return material_; }
  std::int32_t GetTexture() const { return texture_; }

 private:
  struct SArmed {
    CQMGUIToggleButton* button = nullptr;
    std::int32_t countdown = 0;
  };

  void CreateTextButtons(IQMFont* font);
  void CreateImageButtons(IQMFont* font);
  void SendCommand(std::int32_t command);
  // First click arms, a second within the countdown sends the command.
  void ClickTwice(SArmed& armed, std::int32_t command);
  static void Tick(SArmed& armed);
  void Show(int index, bool show);
  const SArmed* Armed(std::int32_t command) const;

  CLinesSoundEffects* sounds_;
  CLinesMusicPlayer* music_;
  CQMGUITextButton* textButtons_[kTextButtonCount] = {};
  CQMGUIControl* buttons_[16] = {};
  SArmed stop_;
  SArmed exit_;
  std::int32_t material_ = -1;
  std::int32_t texture_ = -1;        // the panel's own, bound every frame
  std::int32_t mainSkin_ = -1;       // button images of the bar
  std::int32_t highscoreSkin_ = -1;  // button images of the highscore panel
};
