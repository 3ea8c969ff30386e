// The main window and its control bar, clicked through the GUI desktop with
// the mouse, over the game's objects and a sound system with the game's
// effect files.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "assets/LinesLayout.h"
#include "engine/gui/QMGUIDesktop.h"
#include "engine/gui/QMGUIImageButton.h"
#include "engine/gui/QMGUITextButton.h"
#include "engine/gui/QMGUIToggleButton.h"
#include "engine/render/QMRCTextureContainer.h"
#include "engine/sound/QMSoundSystem.h"
#include "game/LinesControlPanel.h"
#include "game/LinesMainWindow.h"
#include "platform/sound/QMPlatformSound.h"
#include "platform/window/QMWinUser.h"
#include "tests/game/GameFixture.h"
#include "tests/sound/SoundTestRig.h"

// GameFixture.h declares these statics of SScriptedInput, and each test program defines them once.
// The fixture's SetUp clears both key sets and sets the clock to 100000 before every test.
std::set<int> SScriptedInput::down;
std::set<int> SScriptedInput::tapped;
DWORD SScriptedInput::now = 0;

namespace {

// Builds the main window on the fixture's game objects. Its sound runs through a real sound system
// over a rig that holds a tone for each effect file. panel_ is borrowed from window_, so it is
// valid only while window_ lives.
class ControlPanelTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The effect files must be in the rig before the sound system starts and the effects attach,
    // or sounds_ would not report them loaded.
    for (const char* file : CLinesSoundEffects::kEffectFiles) rig_.Put(file, MakeToneWav(5000));
    ASSERT_EQ(sound_.Init(), QM_OK);
    ASSERT_EQ(sounds_.Attach(&sound_), QM_OK);
    ASSERT_TRUE(sounds_.IsLoaded());
    ASSERT_EQ(music_.Attach(&sound_), QM_OK);
    // The desktop reads the scripted clock, so its time moves only when a test changes
    // SScriptedInput::now.
    desktop_ = std::make_unique<CQMGUIDesktop>(renderer_, SScriptedInput::Clock);
    window_ = std::make_unique<CLinesMainWindow>(desktop_.get(), &font_, &state_, &sounds_, &music_);
    ASSERT_TRUE(window_->IsCreated());
    panel_ = window_->GetControlPanel();
    // Empties the thread's message queue now, so later DrainQuit checks see only quits posted by
    // the test's own clicks.
    DrainQuit();
  }
  void TearDown() override {
    // The window goes before the desktop it was built on, and both players let go of sound_ before
    // the fixture's members are destroyed.
    window_.reset();
    desktop_.reset();
    sounds_.Detach();
    music_.Detach();
    DrainQuit();
    GameFixture::TearDown();
  }

  // True when a quit was posted since the last look; takes it off the queue.
  static bool DrainQuit() {
    MSG msg{};
    bool quit = false;
    // Every waiting message is removed, not just the first. A later WM_QUIT overrides an earlier
    // one, and only an exit code of 0 counts as a quit.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
      if (msg.message == WM_QUIT) quit = msg.wParam == 0;
    return quit;
  }

  // Events go through the desktop, which picks the control they reach. Down and up events take the
  // default coordinates of 0, so the tests always move onto the target first.
  void Mouse(std::int32_t type, std::int32_t x = 0, std::int32_t y = 0) {
    CQMGUIMouseEvent e(type, x, y);
    desktop_->HandleEvent(e);
  }
  void MoveTo(const char* name) {
    const LinesLayout::SRect& r = Layout(name).rect;
    // Aims at the centre of the button's layout rectangle; a rect at x 100 with width 20 is hit at
    // x 110.
    Mouse(QMGUI_EVENT_MOVE, r.x + r.w / 2, r.y + r.h / 2);
  }
  void Click(const char* name) {
    MoveTo(name);
    Mouse(QMGUI_EVENT_DOWN);
    Mouse(QMGUI_EVENT_UP);
    // Leaving the pointer on a button would make the next Click's move no entry at all, so no
    // hover would be heard and the pointer would stay on a control.
    Mouse(QMGUI_EVENT_MOVE, 170, 60);  // off every button, onto the bare panel
  }
  // A text button of the off-screen menu, pressed and released directly.
  void ClickText(int index) {
    CQMGUITextButton* b = panel_->GetTextButton(index);
    ASSERT_NE(b, nullptr);
    // These events carry no position, so the button acts without any hit test. This is the only
    // way the tests reach the menu that the mouse cannot.
    CQMGUIEvent down(QMGUI_EVENT_DOWN), up(QMGUI_EVENT_UP);
    b->HandleEvent(down);
    b->HandleEvent(up);
  }
  void Frames(int n) {
    // One Draw is one frame, the unit in which the armed buttons count down.
    for (int i = 0; i < n; ++i) desktop_->Draw();
  }
  // Linear search by name. An unknown name fails the test, but the first entry is still returned
  // so the caller has a valid reference to go on with.
  static const LinesLayout::SButtonLayout& Layout(const char* name) {
    for (const auto& b : LinesLayout::kButtons)
      if (std::string(b.name) == name) return b;
    ADD_FAILURE() << "no button " << name;
    return LinesLayout::kButtons[0];
  }
  // Names come out in kButtons order, so the result can be compared with lists built from the same
  // table. Names with no control are skipped.
  std::vector<std::string> Visible() const {
    std::vector<std::string> names;
    for (const auto& b : LinesLayout::kButtons)
      if (CQMGUIControl* c = panel_->FindButton(b.name); c && c->IsVisible()) names.push_back(b.name);
    return names;
  }

  // Holds the effect files the sound system loads; it must outlive sound_.
  CSoundRig rig_;
  CQMSoundSystem sound_;
  std::unique_ptr<CQMGUIDesktop> desktop_;
  std::unique_ptr<CLinesMainWindow> window_;
  CLinesControlPanel* panel_ = nullptr;
};

}  // namespace

TEST_F(ControlPanelTest, ButtonsSitWhereTheLayoutSaysUnderTheirNamesWithTheirPictures) {
  EXPECT_EQ(window_->GetRect().width, 640);
  EXPECT_EQ(window_->GetRect().height, 480);
  EXPECT_TRUE(window_->IsVisible());
  for (const auto& b : LinesLayout::kButtons) {
    CQMGUIControl* c = panel_->FindButton(b.name);
    ASSERT_NE(c, nullptr) << b.name;
    EXPECT_EQ(c->GetTooltip().GetText(), std::string(b.name));
    const CQMMath_Rectagle r = c->GetRect();
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height}),
              (std::vector<int>{b.rect.x, b.rect.y, b.rect.w, b.rect.h}))
        << b.name;
    EXPECT_EQ(dynamic_cast<CQMGUIToggleButton*>(c) != nullptr,
              b.toggle || std::string(b.name) == "FULLSCREEN TOGGLE")
        << b.name;
    // A picture was found: its texture loaded, so its corner lies inside it.
    const SQMGUIImageCoordinates uv = b.toggle || std::string(b.name) == "FULLSCREEN TOGGLE"
                                          ? static_cast<CQMGUIToggleButton*>(c)->GetCoordinates(0)
                                          : static_cast<CQMGUIImageButton*>(c)->GetCoordinates(0);
    // Half a texel in from the image's left edge on the 256-pixel texture: an image at x 0 gives u
    // = 0.5/256, about 0.00195.
    EXPECT_NEAR(uv.topLeft.u, (b.images[0].x + 0.5f) / 256.0f, 1e-6f) << b.name;
    // The bottom edge has no half-texel inset: an image at y 32 with height 32 gives v = 64/256 =
    // 0.25.
    EXPECT_NEAR(uv.bottomRight.v, (b.images[0].y + b.images[0].h) / 256.0f, 1e-6f) << b.name;
  }
  // All sixteen and five of the seven text buttons are the panel's children.
  EXPECT_EQ(panel_->GetChildren().GetCount(), 16 + 5);
  const char* captions[] = {"Start", "Multiplayer", "Highscore", "Options", "Debug", "Credits", "Exit"};
  // Every text button, including the two that are not panel children, must exist with its caption
  // and lie off the 320-pixel-wide screens.
  for (int i = 0; i < CLinesControlPanel::kTextButtonCount; ++i) {
    ASSERT_NE(panel_->GetTextButton(i), nullptr);
    EXPECT_EQ(panel_->GetTextButton(i)->GetCaption().GetText(), std::string(captions[i]));
    EXPECT_GE(panel_->GetTextButton(i)->GetPosition().x, 320) << "right of every screen";
  }
}

TEST_F(ControlPanelTest, EachButtonWritesItsStateOrWindowCommand) {
  const struct {
    const char* button;  // a bar button, or a caption of the text menu
    ELinesState from;
    ELinesState to;
    // The window command expected after the click, QMWC_NONE when the click should leave the
    // window alone.
    std::int32_t command;
  } cases[] = {
      {"PLAY", LS_MENU, LS_START_ONE_PLAYER, QMWC_NONE},
      {"PLAY", LS_HELP, LS_START_ONE_PLAYER, QMWC_NONE},
      {"PLAY", LS_PAUSED, LS_PLAYING, QMWC_NONE},
      {"PLAY", LS_PLAYING, LS_PLAYING, QMWC_NONE},
      {"PLAY", LS_GAME_OVER, LS_GAME_OVER, QMWC_NONE},
      {"PAUSE", LS_PLAYING, LS_PAUSED, QMWC_NONE},
      {"PAUSE", LS_MENU, LS_MENU, QMWC_NONE},
      {"PAUSE", LS_PAUSED, LS_PAUSED, QMWC_NONE},
      {"HELP AND CREDITS", LS_MENU, LS_HELP, QMWC_NONE},
      {"HELP AND CREDITS", LS_HELP, LS_CLOSE_HELP, QMWC_NONE},
      {"HELP AND CREDITS", LS_PLAYING, LS_PLAYING, QMWC_NONE},
      {"PREV", LS_MENU, LS_PAGE_BACK, QMWC_NONE},
      {"PREV", LS_PLAYING, LS_PLAYING, QMWC_NONE},
      {"NEXT", LS_MENU, LS_PAGE_FORWARD, QMWC_NONE},
      {"NEXT", LS_HELP, LS_HELP, QMWC_NONE},
      {"TO TRAYICON", LS_PLAYING, LS_PLAYING, QMWC_MINIMIZE_TO_TRAY},
      {"MINIMIZE", LS_MENU, LS_MENU, QMWC_MINIMIZE},
      {"FULLSCREEN TOGGLE", LS_PAUSED, LS_PAUSED, QMWC_TOGGLE_FULLSCREEN},
      {"ZOOM 1X", LS_MENU, LS_MENU, QMWC_ZOOM_1X},
      {"ZOOM 2X", LS_PLAYING, LS_PLAYING, QMWC_ZOOM_2X},
      {"MUSIC VOLUME UP", LS_PLAYING, LS_PLAYING, QMWC_NONE},
      {"SOUND VOLUME DOWN", LS_MENU, LS_MENU, QMWC_NONE},
      {"Start", LS_MENU, LS_START_ONE_PLAYER, QMWC_NONE},
      {"Multiplayer", LS_PLAYING, LS_START_TWO_PLAYERS, QMWC_NONE},
      {"Highscore", LS_MENU, LS_HIGHSCORE, QMWC_NONE},
      {"Options", LS_MENU, LS_MENU, QMWC_NONE},
      {"Debug", LS_MENU, LS_MENU, QMWC_NONE},
      {"Credits", LS_HELP, LS_HELP, QMWC_NONE},
  };
  const char* captions[] = {"Start", "Multiplayer", "Highscore", "Options", "Debug", "Credits", "Exit"};
  for (const auto& c : cases) {
    // Both the state and the command are reset, so a case is judged only on what its own click
    // writes.
    state_.SetState(c.from);
    state_.SetWindowCommand(QMWC_NONE);
    // Earlier cases can leave buttons hidden; the help case, for one, hides PREV and NEXT. So
    // every bar button is shown before each click, or a click on a hidden one would do nothing.
    for (const auto& b : LinesLayout::kButtons) panel_->FindButton(b.name)->SetVisible(true);
    int text = -1;
    // A button named in the captions list is a text-menu entry, reached by index; any other name
    // stays at -1 and is clicked as a bar button.
    for (int i = 0; i < 7; ++i)
      if (std::string(captions[i]) == c.button) text = i;
    if (text >= 0)
      ClickText(text);
    else
      Click(c.button);
    EXPECT_EQ(state_.GetState(), c.to) << c.button << " from " << c.from;
    EXPECT_EQ(state_.GetWindowCommand(), c.command) << c.button << " from " << c.from;
  }
  // None of the cases above, including the window commands, posts a quit.
  EXPECT_FALSE(DrainQuit());
}

TEST_F(ControlPanelTest, TheTextMenuLiesOutOfReachOfTheMouse) {
  Mouse(QMGUI_EVENT_MOVE, 410, 16);  // where "Start" is
  Mouse(QMGUI_EVENT_DOWN);
  Mouse(QMGUI_EVENT_UP);
  // LS_MENU is the state the game starts in here, so an unchanged state shows the press never
  // reached "Start".
  EXPECT_EQ(state_.GetState(), LS_MENU);
}

TEST_F(ControlPanelTest, StopActsOnASecondClickWithinThirtyFrames) {
  state_.SetState(LS_PLAYING);
  Click("STOP");
  EXPECT_TRUE(panel_->IsArmed(LC_STOP));
  EXPECT_EQ(state_.GetState(), LS_PLAYING) << "one click does nothing to the game";
  // After exactly kArmFrames frames the button is still armed; with 30, the 30th draw leaves it
  // armed and only the 31st clears it.
  Frames(CLinesControlPanel::kArmFrames);
  EXPECT_TRUE(panel_->IsArmed(LC_STOP));
  Click("PAUSE");  // another button leaves it armed
  EXPECT_EQ(state_.GetState(), LS_PAUSED);
  Click("STOP");
  EXPECT_EQ(state_.GetState(), LS_GAME_ENDED);
  EXPECT_FALSE(panel_->IsArmed(LC_STOP));

  // Too late: the countdown runs out on the 31st frame and the click arms again.
  state_.SetState(LS_PLAYING);
  Click("STOP");
  Frames(CLinesControlPanel::kArmFrames + 1);
  EXPECT_FALSE(panel_->IsArmed(LC_STOP));
  Click("STOP");
  EXPECT_TRUE(panel_->IsArmed(LC_STOP));
  // A fresh arm starts the countdown again from the full kArmFrames.
  EXPECT_EQ(panel_->GetCountdown(LC_STOP), CLinesControlPanel::kArmFrames);
  EXPECT_EQ(state_.GetState(), LS_PLAYING);
}

TEST_F(ControlPanelTest, ExitQuitsOnlyOnTwoClicksInAnyState) {
  for (ELinesState s : {LS_MENU, LS_PLAYING, LS_NAME_ENTRY}) {
    state_.SetState(s);
    Click("EXIT");
    EXPECT_TRUE(panel_->IsArmed(LC_EXIT));
    EXPECT_FALSE(DrainQuit()) << "one click never quits";
    // One frame past the window, so the first click has expired before the second one.
    Frames(CLinesControlPanel::kArmFrames + 1);
    Click("EXIT");
    // An expired first click makes the next click arm again instead of quitting.
    EXPECT_FALSE(DrainQuit()) << "the first click ran out";
    // Five frames is well inside the window, so the click after it is a second click.
    Frames(5);
    Click("EXIT");
    EXPECT_TRUE(DrainQuit()) << "state " << s;
    EXPECT_FALSE(panel_->IsArmed(LC_EXIT));
    // Exit quits without writing a game state.
    EXPECT_EQ(state_.GetState(), s);
  }
}

TEST_F(ControlPanelTest, ButtonsShowAsEachScreenNeeds) {
  using V = std::vector<std::string>;
  const V all = [] {
    V v;
    for (const auto& b : LinesLayout::kButtons) v.push_back(b.name);
    return v;
  }();
  // Keeps the order of all, so the result lines up with Visible().
  auto without = [&](V gone) {
    V v;
    for (const auto& n : all)
      if (std::find(gone.begin(), gone.end(), n) == gone.end()) v.push_back(n);
    return v;
  };

  window_->ShowMenuButtons();
  EXPECT_EQ(Visible(), without({"PAUSE", "STOP"}));
  // Only calls recorded in the one frame below are counted.
  rec_->ClearCalls();
  Frames(1);
  // 16 buttons minus PAUSE and STOP leaves 14 draws.
  EXPECT_EQ(rec_->Count("DrawPrimitive"), 14) << "one quad per shown button, nothing for the window";

  Click("HELP AND CREDITS");
  EXPECT_EQ(state_.GetState(), LS_HELP);
  EXPECT_EQ(Visible(), without({"PAUSE", "STOP", "PREV", "NEXT"}));

  window_->ShowGameButtons();
  EXPECT_EQ(Visible(), without({"PREV", "NEXT", "HELP AND CREDITS"}));

  window_->HideForWinner();
  EXPECT_EQ(Visible(), without({"PREV", "NEXT", "HELP AND CREDITS", "PAUSE", "STOP", "PLAY"}));
  // STOP is hidden here, so two clicks on it would end the game if hidden buttons took clicks.
  // LS_WON shows that nothing changed.
  state_.SetState(LS_WON);
  Click("PLAY");
  Click("STOP");
  Click("STOP");
  EXPECT_EQ(state_.GetState(), LS_WON) << "hidden buttons take no clicks";

  window_->ShowMenuButtons();
  EXPECT_EQ(Visible(), without({"PAUSE", "STOP"}));
}

TEST_F(ControlPanelTest, FullScreenLatchesItsButtonAndHidesTheZoom) {
  auto* toggle = dynamic_cast<CQMGUIToggleButton*>(panel_->FindButton("FULLSCREEN TOGGLE"));
  ASSERT_NE(toggle, nullptr);
  window_->SetFullScreenToggle(true);
  EXPECT_TRUE(window_->GetFullScreenToggle());
  EXPECT_TRUE(toggle->on);
  EXPECT_FALSE(panel_->FindButton("ZOOM 1X")->IsVisible());
  EXPECT_FALSE(panel_->FindButton("ZOOM 2X")->IsVisible());
  // The click lands where the hidden zoom button sits and must write no command.
  Click("ZOOM 2X");
  EXPECT_EQ(state_.GetWindowCommand(), QMWC_NONE);

  window_->SetFullScreenToggle(false);
  EXPECT_FALSE(toggle->on);
  EXPECT_TRUE(panel_->FindButton("ZOOM 1X")->IsVisible());
  EXPECT_TRUE(panel_->FindButton("ZOOM 2X")->IsVisible());
}

// The effect files playing now, one per busy channel.
std::multiset<std::string> PlayingEffects() {
  std::multiset<std::string> names;
  for (int channel = 0; channel < 32; ++channel)
    if (FSOUND_SAMPLE* sample = FSOUND_GetCurrentSample(channel)) names.insert(FSOUND_Sample_GetName(sample));
  return names;
}

TEST_F(ControlPanelTest, HoverSoundPlaysOnEnteringAButtonThatIsNotHeld) {
  const std::string hover = CLinesSoundEffects::kEffectFiles[LSND_HOVER];
  EXPECT_EQ(PlayingEffects().size(), 0u);
  // Starts from the bare panel, so the move onto PLAY below is an entry.
  Mouse(QMGUI_EVENT_MOVE, 170, 60);
  EXPECT_EQ(PlayingEffects().size(), 0u) << "the bare panel is silent";
  MoveTo("PLAY");
  EXPECT_EQ(PlayingEffects(), std::multiset<std::string>{hover});
  Mouse(QMGUI_EVENT_DOWN);
  Mouse(QMGUI_EVENT_MOVE, 170, 60);  // dragged off while held
  MoveTo("PLAY");                    // and back on
  // The one effect is still the hover from the first entry; re-entering while held adds none.
  EXPECT_EQ(PlayingEffects().size(), 1u) << "no sound while the button is held";
  Mouse(QMGUI_EVENT_UP);
  MoveTo("MINIMIZE");
  // The second hover starts on its own channel while the first is still playing, so the name
  // appears twice.
  EXPECT_EQ(PlayingEffects(), (std::multiset<std::string>{hover, hover}));
}

TEST_F(ControlPanelTest, VolumeButtonsStepByATenthWithinTheRange) {
  music_.SetVolume(0.0f);
  Click("MUSIC VOLUME DOWN");
  // The volume stays clamped at 0 rather than going below it.
  EXPECT_EQ(music_.GetVolume(), 0.0f);
  for (unsigned step = 1; step <= 10; ++step) {
    Click("MUSIC VOLUME UP");
    // Each click adds one tenth: after the third click the volume is three tenths.
    EXPECT_EQ(music_.GetVolumeSteps(10), step);
  }
  Click("MUSIC VOLUME UP");
  // A click at the top keeps the volume at 1.
  EXPECT_EQ(music_.GetVolume(), 1.0f);

  sounds_.SetVolume(1.0f);
  const int playing = FSOUND_GetChannelsPlaying();
  Click("SOUND VOLUME UP");
  EXPECT_EQ(sounds_.GetVolume(), 1.0f);
  // The effect still plays even though the volume cannot rise.
  EXPECT_GT(FSOUND_GetChannelsPlaying(), playing) << "still plays the sound at the top";
  // Counts 9 down to 0. When the unsigned step wraps from 0 to its maximum, step + 1 becomes 0 and
  // the loop stops.
  for (unsigned step = 9; step + 1 > 0; --step) {
    Click("SOUND VOLUME DOWN");
    EXPECT_EQ(sounds_.GetVolumeSteps(10), step);
  }
  Click("SOUND VOLUME DOWN");
  EXPECT_EQ(sounds_.GetVolume(), 0.0f);
  EXPECT_EQ(music_.GetVolume(), 1.0f) << "the sound buttons leave the music alone";
}

TEST_F(ControlPanelTest, EachFrameAppliesThePanelsMaterialAndTexture) {
  CQMRCTextureID id;
  renderer_->GetTextureContainer()->GetTextureID(id, panel_->GetTexture());
  // The panel draws with one of the grey targas the fixture puts on the drive.
  EXPECT_STREQ(id.GetName().GetText(), "QMDummy.tga");
  // With every button hidden the frame is the panel's own work alone.
  for (const auto& b : LinesLayout::kButtons) panel_->FindButton(b.name)->SetVisible(false);
  // Two frames, to show the material and texture are set on every frame and not only the first.
  for (int frame = 0; frame < 2; ++frame) {
    rec_->ClearCalls();
    Frames(1);
    EXPECT_EQ(rec_->Count("SetMaterial()"), 1) << "frame " << frame;
    EXPECT_EQ(rec_->Count("SetTexture(0, "), 1) << "frame " << frame;
    EXPECT_EQ(rec_->Count("SetTexture(0, 0)"), 0) << "bound, not unbound";
    EXPECT_EQ(rec_->Count("DrawPrimitive"), 0);
  }
}
