// The application object as the program runs it: the program's own WinMain on
// a real window of a private X server, the renderer plug-in on Mesa's OpenGL
// and the game's data, from a copy of the runnable tree. A case's script runs
// inside the first idle call: it sends window messages through the window
// procedure, as the message loop would dispatch them, and steps frames on a
// clock of its own.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/gui/QMGUIControl.h"
#include "game/LinesApp.h"
#include "game/LinesControlPanel.h"
#include "game/LinesMainWindow.h"
#include "game/LinesMusicPlayer.h"
#include "platform/window/QMSDLWindowSystem.h"
#include "platform/window/QMScriptedWindowSystem.h"
#include "platform/window/QMWinUser.h"
#include "tests/game/WindowShown.h"
#include "tests/platform/window/TestDisplay.h"
#include "tests/render/PluginFolder.h"
#include "tests/renderdx/GLReadBack.h"

namespace {

DWORD gNow = 0;
DWORD Clock() {
  return gNow;
}

constexpr UINT kWmAppTray = 0x8001;
constexpr int kIntroTrack = 11;
constexpr int kMenuTrack = 0;

const char* const kWindowed =
    "Fullscreen = \"0\";\nWindwosPosX = \"10\";\nWindwosPosY = \"10\";\nWindwosSizeX = \"512\";\n"
    "WindwosSizeY = \"420\";\nWindowMaximized = \"0\";\nMusicVolume = \"7\";\nSoundVolume = \"10\";\n";
const char* const kFullScreen =
    "Fullscreen = \"1\";\nWindwosPosX = \"10\";\nWindwosPosY = \"10\";\nWindwosSizeX = \"512\";\n"
    "WindwosSizeY = \"420\";\nWindowMaximized = \"0\";\nMusicVolume = \"7\";\nSoundVolume = \"10\";\n";

class CScriptedApp : public CLinesApp {
 public:
  using Script = std::function<void(CScriptedApp&)>;
  explicit CScriptedApp(Script script) : CLinesApp(Clock), script_(std::move(script)) {}

  void OnIdle() override {
    if (inScript_) {  // a frame the script's own messages ask for (WM_PAINT)
      CLinesApp::OnIdle();
      return;
    }
    if (Script script = std::exchange(script_, nullptr)) {
      ran = true;
      inScript_ = true;
      script(*this);
      inScript_ = false;
    }
    SetQuit();
  }

  // One frame, ms after the previous one.
  void Frame(DWORD ms = 33) {
    gNow += ms;
    CLinesApp::OnIdle();
  }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(GetHWnd(), message, wParam, lParam);
  }
  void Key(UINT vk) {
    Send(WM_KEYDOWN, vk);
    Send(WM_KEYUP, vk);
  }
  // A left click at a client pixel, the pointer then resting off every button.
  void Click(int x, int y) {
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    Send(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(ClientWidth() - 1, 0));
  }
  // Past the intro, then Enter on the menu: a one-player game is running.
  void StartGame() {
    if (IsIntroShowing()) Key(VK_SPACE);
    Key(VK_RETURN);
    Frame();
    ASSERT_EQ(GetLinesState().GetState(), LS_PLAYING);
  }

  ELinesState State() const { return GetLinesState().GetState(); }
  std::int32_t Command() const { return GetLinesState().GetWindowCommand(); }
  int BrickRow() const { return GetBoard().GetPosition(1).y; }
  int ClientWidth() {
    RECT r{};
    GetClientRect(GetHWnd(), &r);
    return r.right;
  }
  std::pair<int, int> ClientSize() {
    RECT r{};
    GetClientRect(GetHWnd(), &r);
    return {r.right, r.bottom};
  }
  bool FullScreenStyle() {
    return (static_cast<DWORD>(GetWindowLongA(GetHWnd(), GWL_STYLE)) & WS_POPUP) != 0;
  }
  bool ButtonVisible(const char* name) const {
    CQMGUIControl* b = GetMainWindow() ? GetMainWindow()->GetControlPanel()->FindButton(name) : nullptr;
    return b && b->IsVisible();
  }

  // Paints the back buffer a colour no frame of the game has, so a frame that
  // draws nothing leaves it.
  static void MarkBackBuffer() {
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  static bool BackBufferMarked() {
    std::uint8_t p[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return p[0] == 255 && p[1] == 0 && p[2] == 255;
  }

  // Another client takes the keyboard focus; the window system's report of
  // it reaches the window procedure as the message loop would pass it on.
  bool LoseFocusTo(unsigned long otherWindow) {
    CTestDisplay::Run("xdotool windowfocus " + std::to_string(otherWindow));
    return WaitUntil([&] {
      MSG m{};
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        if (m.message != WM_QUIT) DispatchMessageA(&m);
      return GetActiveWindow() == nullptr;
    });
  }

  bool ran = false;

 private:
  Script script_;
  bool inScript_ = false;
};

class LinesAppTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    display_ = new CTestDisplay;
    displayUp_ = display_->Start();
  }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(displayUp_) << "no private X server";
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_TRUE(folder_.Ok());
    folder_.Install(Z7_BIN_DIR "QMRenderDirectX.so");
    std::error_code error;
    std::filesystem::copy(Z7_BIN_DIR "QMResources", "QMResources", std::filesystem::copy_options::recursive,
                          error);
    ASSERT_FALSE(error) << error.message();
    gNow = 50000;
  }

  // Runs the program with the options file given; the script runs in its first idle call.
  int Run(const char* options, const CScriptedApp::Script& script) {
    PutFile("QMResources/ini/options.ini", options);
    CScriptedApp app(script);
    const int result = QMRunWinMain();
    EXPECT_TRUE(app.ran) << "the program never reached its loop";
    return result;
  }

  CPluginFolder folder_;
  static CTestDisplay* display_;
  static bool displayUp_;
};

CTestDisplay* LinesAppTest::display_ = nullptr;
bool LinesAppTest::displayUp_ = false;

}  // namespace

TEST_F(LinesAppTest, DeactivationAutoPausesAndReactivationResumesOnlyWithoutAnotherCommand) {
  Run(kWindowed, [](CScriptedApp& app) {
    app.StartGame();
    app.Send(WM_ACTIVATE, WA_INACTIVE);
    EXPECT_EQ(app.State(), LS_AUTO_PAUSED);
    EXPECT_EQ(app.Command(), QMWC_INACTIVE);
    app.Send(WM_ACTIVATE, WA_CLICKACTIVE);
    EXPECT_EQ(app.State(), LS_PLAYING);
    EXPECT_EQ(app.Command(), QMWC_NONE);

    // Losing the focus to no window is a deactivation; to another window
    // (its handle in wParam) it is not.
    app.Send(WM_KILLFOCUS, 0);
    EXPECT_EQ(app.State(), LS_AUTO_PAUSED);
    app.Send(WM_ACTIVATE, WA_ACTIVE);
    EXPECT_EQ(app.State(), LS_PLAYING);
    app.Send(WM_KILLFOCUS, static_cast<WPARAM>(0x5A5A0));
    EXPECT_EQ(app.State(), LS_PLAYING);
    EXPECT_EQ(app.Command(), QMWC_NONE);

    // A command written while inactive keeps the game paused on return.
    app.Send(WM_ACTIVATE, WA_INACTIVE);
    app.GetLinesState().SetWindowCommand(QMWC_ZOOM_1X);
    app.Send(WM_ACTIVATE, WA_ACTIVE);
    EXPECT_EQ(app.State(), LS_AUTO_PAUSED);
    EXPECT_EQ(app.Command(), QMWC_ZOOM_1X);
  });
}

TEST_F(LinesAppTest, InactiveWindowRunsNoTicksButDrawsInAWindowAndOnlySleepsInFullScreen) {
  for (const char* options : {kWindowed, kFullScreen}) {
    const bool fullScreen = options == kFullScreen;
    SCOPED_TRACE(fullScreen ? "full screen" : "windowed");
    Run(options, [fullScreen](CScriptedApp& app) {
      app.Key(VK_SPACE);  // past the intro
      app.Frame();
      app.Send(WM_ACTIVATE, WA_INACTIVE);
      app.Key(VK_RETURN);
      CScriptedApp::MarkBackBuffer();
      app.Frame(10 * 33);
      EXPECT_EQ(app.State(), LS_MENU) << "a tick ran while the window was inactive";
      EXPECT_EQ(CScriptedApp::BackBufferMarked(), fullScreen) << "frames are drawn exactly when windowed";

      // Active again, the next tick sees the key that waited.
      app.Send(WM_ACTIVATE, WA_ACTIVE);
      app.Frame();
      EXPECT_EQ(app.State(), LS_PLAYING);
      CScriptedApp::MarkBackBuffer();
      app.Frame();
      EXPECT_FALSE(CScriptedApp::BackBufferMarked());
    });
  }
}

TEST_F(LinesAppTest, MinimisedFullScreenGameSleepsAndComesBackInFullScreen) {
  Run(kFullScreen, [](CScriptedApp& app) {
    app.StartGame();
    ASSERT_TRUE(app.FullScreenStyle());
    app.Click(2 * 33 + 64, 2 * 201 + 30);  // MINIMIZE
    app.Frame();
    EXPECT_TRUE(IsIconic(app.GetHWnd()));
    EXPECT_FALSE(app.FullScreenStyle()) << "minimised as a window";
    EXPECT_EQ(app.State(), LS_AUTO_PAUSED);
    EXPECT_EQ(app.Command(), QMWC_INACTIVE);
    const int row = app.BrickRow();
    CScriptedApp::MarkBackBuffer();
    app.Frame(100 * 33);
    EXPECT_TRUE(CScriptedApp::BackBufferMarked()) << "a suspended game draws nothing";

    // The user brings it back: it activates, resumes and is full screen again.
    ShowWindow(app.GetHWnd(), SW_RESTORE);
    EXPECT_EQ(app.State(), LS_PLAYING);
    EXPECT_TRUE(app.FullScreenStyle());
    EXPECT_EQ(app.ClientSize(), std::make_pair(640, 480));
    EXPECT_TRUE(app.GetMainWindow()->GetFullScreenToggle());
    app.Frame();
    EXPECT_FALSE(CScriptedApp::BackBufferMarked());
    EXPECT_EQ(app.BrickRow(), row) << "the time away does not count as ticks";
  });
}

// HELP AND CREDITS sits at (35, 187), 9 x 9, in the 256 x 210 screen; on the
// menu a click on it opens the help panel. Each row clicks a client pixel.
TEST_F(LinesAppTest, ClicksReachTheButtonUnderThePointerInEveryDisplayMode) {
  struct Case {
    const char* name;
    const char* options;
    bool zoom1x;  // ZOOM 1X clicked first
    int x, y;
    ELinesState expected;
  };
  const Case cases[] = {
      {"window 512 x 420 on the button", kWindowed, false, 78, 382, LS_HELP},
      {"window 512 x 420 on the button's screen place", kWindowed, false, 39, 191, LS_MENU},
      {"window 256 x 210 on the button", kWindowed, true, 39, 191, LS_HELP},
      {"window 256 x 210 on the button's 2x place", kWindowed, true, 78, 382, LS_MENU},
      {"full screen on the button", kFullScreen, false, 142, 412, LS_HELP},
      {"full screen without the offset", kFullScreen, false, 78, 382, LS_MENU},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run(c.options, [&c](CScriptedApp& app) {
      app.Key(VK_SPACE);
      app.Frame();
      if (c.zoom1x) {
        app.Click(65, 333);  // ZOOM 1X at (28, 162)
        app.Frame();
        ASSERT_EQ(app.ClientSize(), std::make_pair(256, 210));
      }
      app.Click(c.x, c.y);
      EXPECT_EQ(app.State(), c.expected);
    });
  }
}

TEST_F(LinesAppTest, ZoomButtonsSizeTheWindowAndTheBoardAndFullScreenIgnoresZoom) {
  Run(kWindowed, [](CScriptedApp& app) {
    app.Key(VK_SPACE);
    app.Frame();
    EXPECT_EQ(app.ClientSize(), std::make_pair(512, 420));
    app.Click(65, 333);  // ZOOM 1X
    EXPECT_EQ(app.Command(), QMWC_ZOOM_1X);
    app.Frame();
    EXPECT_EQ(app.ClientSize(), std::make_pair(256, 210));
    EXPECT_EQ(app.GetBoard().GetZoom(), 1);
    EXPECT_EQ(app.Command(), QMWC_NONE);
    app.Click(45, 166);  // ZOOM 2X at (41, 162), at zoom 1x
    app.Frame();
    EXPECT_EQ(app.ClientSize(), std::make_pair(512, 420));
    EXPECT_EQ(app.GetBoard().GetZoom(), 2);
    EXPECT_EQ(app.Command(), QMWC_NONE);
  });
  Run(kFullScreen, [](CScriptedApp& app) {
    app.Key(VK_SPACE);
    app.Frame();
    EXPECT_FALSE(app.ButtonVisible("ZOOM 1X"));
    EXPECT_FALSE(app.ButtonVisible("ZOOM 2X"));
    const std::int32_t zoom = app.GetBoard().GetZoom();
    app.GetLinesState().SetWindowCommand(QMWC_ZOOM_1X);
    app.Frame();
    EXPECT_EQ(app.ClientSize(), std::make_pair(640, 480));
    EXPECT_TRUE(app.FullScreenStyle());
    EXPECT_EQ(app.GetBoard().GetZoom(), zoom);
    EXPECT_EQ(app.Command(), QMWC_NONE) << "the command is used up";
  });
}

TEST_F(LinesAppTest, FullScreenToggleSwitchesBothWaysAndTheOptionsKeepIt) {
  Run(kWindowed, [](CScriptedApp& app) {
    app.Key(VK_SPACE);
    app.Frame();
    app.Click(90, 402);  // FULLSCREEN TOGGLE at (41, 197)
    app.Frame();
    EXPECT_TRUE(app.FullScreenStyle());
    EXPECT_EQ(app.ClientSize(), std::make_pair(640, 480));
    EXPECT_TRUE(app.GetMainWindow()->GetFullScreenToggle());
    EXPECT_FALSE(app.ButtonVisible("ZOOM 1X"));
    EXPECT_EQ(app.Command(), QMWC_NONE);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640) << "the back buffer is the full-screen one";

    app.Click(154, 432);  // the same button, now in full-screen pixels
    app.Frame();
    EXPECT_FALSE(app.FullScreenStyle());
    EXPECT_EQ(app.ClientSize(), std::make_pair(512, 420));
    EXPECT_FALSE(app.GetMainWindow()->GetFullScreenToggle());
    EXPECT_TRUE(app.ButtonVisible("ZOOM 1X"));

    app.Click(90, 402);  // and into full screen again, to quit there
    app.Frame();
    EXPECT_TRUE(app.FullScreenStyle());
  });
  const std::string options = GetFile("QMResources/ini/options.ini");
  EXPECT_NE(options.find("Fullscreen = \"1\";"), std::string::npos) << options;
  EXPECT_NE(options.find("WindwosSizeX = \"512\";"), std::string::npos) << options;
  EXPECT_NE(options.find("WindwosSizeY = \"420\";"), std::string::npos) << options;
}

// The frame in which the display mode changes was begun with the old mode's
// camera and must not reach the screen. The window is painted a colour no
// frame has just before it; after it the window shows that colour still, or
// the picture the next frame, drawn wholly in the new mode, shows.
TEST_F(LinesAppTest, FrameThatSwitchesTheDisplayModeShowsNothingOfTheOldMode) {
  Run(kWindowed, [](CScriptedApp& app) {
    constexpr unsigned long kMarker = 0xFF00FF;
    app.Key(VK_SPACE);  // past the intro
    app.Frame();
    for (const bool toFullScreen : {true, false}) {
      SCOPED_TRACE(toFullScreen ? "into full screen" : "back into a window");
      app.Frame();
      ASSERT_TRUE(display_->Paint(QMSDLNativeWindowId(app.GetHWnd()), kMarker));
      app.GetLinesState().SetWindowCommand(QMWC_TOGGLE_FULLSCREEN);
      app.Frame();
      ASSERT_EQ(app.FullScreenStyle(), toFullScreen);
      const std::vector<unsigned long> switching = ShownPixels(*display_, app.GetHWnd());
      app.Frame();
      const std::vector<unsigned long> next = ShownPixels(*display_, app.GetHWnd());
      ASSERT_FALSE(next.empty());
      EXPECT_EQ(std::find(next.begin(), next.end(), kMarker), next.end()) << "the next frame covers the window";
      const bool untouched =
          std::all_of(switching.begin(), switching.end(), [](unsigned long p) { return p == kMarker; });
      if (!untouched && switching != next) {
        const auto [a, b] = std::mismatch(switching.begin(), switching.end(), next.begin(), next.end());
        ADD_FAILURE() << "the switching frame showed a picture of its own: pixel " << (a - switching.begin())
                      << " is " << std::hex << (a != switching.end() ? *a : 0) << " and then "
                      << (b != next.end() ? *b : 0);
      }
    }
  });
}

TEST_F(LinesAppTest, MinimiseAndTrayStopTheGameUntilTheWindowIsBack) {
  Run(kWindowed, [](CScriptedApp& app) {
    app.StartGame();
    app.Click(66, 402);  // MINIMIZE at (29, 197)
    app.Frame();
    EXPECT_TRUE(IsIconic(app.GetHWnd()));
    EXPECT_EQ(app.State(), LS_AUTO_PAUSED);
    EXPECT_EQ(app.Command(), QMWC_INACTIVE);
    ShowWindow(app.GetHWnd(), SW_RESTORE);
    EXPECT_EQ(app.State(), LS_PLAYING);
    EXPECT_EQ(app.Command(), QMWC_NONE);
    app.Frame();

    CLinesMusicPlayer* music = CLinesMusicPlayer::GetInstance();
    const float volume = music->GetVolume();
    ASSERT_GT(volume, 0.5f);
    app.Click(42, 402);  // TO TRAYICON at (17, 197)
    app.Frame();
    EXPECT_FALSE(IsWindowVisible(app.GetHWnd()));
    EXPECT_EQ(app.State(), LS_AUTO_PAUSED);
    EXPECT_EQ(music->GetVolume(), 0.0f) << "the music is muted in the tray";
    app.Frame();
    EXPECT_EQ(music->GetVolume(), 0.0f);

    app.Send(kWmAppTray, 100, WM_RBUTTONDOWN);
    EXPECT_FALSE(IsWindowVisible(app.GetHWnd())) << "a right click does nothing";
    app.Send(kWmAppTray, 100, WM_LBUTTONDOWN);
    EXPECT_TRUE(IsWindowVisible(app.GetHWnd()));
    EXPECT_NEAR(music->GetVolume(), volume, 0.01f);
    EXPECT_EQ(app.State(), LS_PLAYING);
    app.Frame();
    EXPECT_TRUE(IsWindowVisible(app.GetHWnd())) << "the tray command is not repeated";
  });
}

// Level 0 lets the brick fall one row every 31 ticks of 33 ms.
TEST_F(LinesAppTest, SlowFrameRunsOneTickPerWhole33MsAndOnlyTheFirstSeesTheKey) {
  Run(kWindowed, [](CScriptedApp& app) {
    app.StartGame();
    const int row = app.BrickRow();
    app.Frame(30 * 33 + 32);
    EXPECT_EQ(app.BrickRow(), row) << "thirty ticks";
    app.Frame(32);
    EXPECT_EQ(app.BrickRow(), row) << "the part of a tick left over is dropped, not carried";
    app.Frame(33);
    EXPECT_EQ(app.BrickRow(), row + 1) << "the thirty-first tick";
    EXPECT_EQ(app.GetBoard().GetPlayTime(), 30u * 33 + 32 + 32 + 33);

    // P in a frame of two ticks: the first pauses, the second must not see P again.
    app.Key('P');
    app.Frame(2 * 33);
    EXPECT_EQ(app.State(), LS_PAUSED);
    EXPECT_EQ(app.GetBoard().GetPlayTime(), 30u * 33 + 32 + 32 + 33) << "the clock stops with the pause";

    // A window command pending in a frame holds that frame's ticks.
    app.Key('P');
    app.Frame();
    ASSERT_EQ(app.State(), LS_PLAYING);
    const int before = app.BrickRow();
    app.Click(65, 333);  // ZOOM 1X
    app.Frame(40 * 33);
    EXPECT_EQ(app.BrickRow(), before);
    EXPECT_EQ(app.Command(), QMWC_NONE);
    app.Frame(31 * 33);
    EXPECT_GT(app.BrickRow(), before);
  });
}

TEST_F(LinesAppTest, KeyOrMouseReleaseEndsTheIntroAndStartsNothingElse) {
  struct Case {
    const char* name;
    std::vector<std::pair<UINT, WPARAM>> input;  // messages at the client's middle
    bool ends;
  };
  const Case cases[] = {
      {"Enter", {{WM_KEYDOWN, VK_RETURN}}, true},
      {"button pressed", {{WM_LBUTTONDOWN, MK_LBUTTON}}, false},
      {"button pressed and released", {{WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run(kWindowed, [&c](CScriptedApp& app) {
      CLinesMusicPlayer* music = CLinesMusicPlayer::GetInstance();
      EXPECT_TRUE(app.IsIntroShowing());
      EXPECT_EQ(music->GetCurrentTrack(), kIntroTrack);
      EXPECT_FALSE(app.GetMainWindow()->IsVisible()) << "the intro shows no controls";
      for (const auto& [message, wParam] : c.input) app.Send(message, wParam, MAKELPARAM(256, 210));
      for (int i = 0; i < 5; ++i) app.Frame();
      EXPECT_EQ(app.IsIntroShowing(), !c.ends);
      EXPECT_EQ(app.GetMainWindow()->IsVisible(), c.ends);
      EXPECT_EQ(music->GetCurrentTrack(), c.ends ? kMenuTrack : kIntroTrack);
      EXPECT_EQ(app.State(), LS_MENU) << "the key that ends the intro does nothing else";
    });
  }
}

// The logo fades in over 2000 ms after 3900 ms; a frame draws the timetable
// as it stood before the frame's own time is added.
TEST_F(LinesAppTest, HalfFadedIntroLogoLiesBetweenTheBackgroundAndTheFullPicture) {
  Run(kWindowed, [](CScriptedApp& app) {
    constexpr int kW = 512, kH = 420;
    app.Frame(4900);  // still waiting when drawn; 1000 ms into the fade after
    const std::vector<Rgb> background = ReadBackFrame(kW, kH);
    app.Frame(0);  // alpha 0.5
    const std::vector<Rgb> half = ReadBackFrame(kW, kH);
    app.Frame(3100);  // drawn at 0.5 again, then fully shown
    app.Frame(0);
    const std::vector<Rgb> full = ReadBackFrame(kW, kH);
    ASSERT_TRUE(app.IsIntroShowing());

    // The credit lines fade in by then too: leave their rows out.
    auto creditRow = [](int y) { return y >= 2 * 90 && y < 2 * 125; };
    int logoPixels = 0, wrong = 0;
    for (int y = 0; y < kH; ++y) {
      if (creditRow(y)) continue;
      for (int x = 0; x < kW; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * kW + x;
        const Rgb b = background[i], h = half[i], f = full[i];
        const int contrast = std::abs(f.r - b.r) + std::abs(f.g - b.g) + std::abs(f.b - b.b);
        if (contrast >= 60) ++logoPixels;
        const int off =
            std::abs(2 * h.r - b.r - f.r) + std::abs(2 * h.g - b.g - f.g) + std::abs(2 * h.b - b.b - f.b);
        if (off > 18 && wrong++ < 5)
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << h.r << "," << h.g << "," << h.b
                        << " between " << b.r << "," << b.g << "," << b.b << " and " << f.r << "," << f.g
                        << "," << f.b;
      }
    }
    EXPECT_GT(logoPixels, 1000) << "the logo is drawn at all";
    EXPECT_EQ(wrong, 0);
  });
}

// A window that is not active (no window manager gave it the focus, say) gets
// no deactivation when it goes away; it must still come back and stay.
TEST_F(LinesAppTest, WindowSentAwayWhileInactiveComesBackAndStays) {
  struct Case {
    const char* name;
    int x, y;  // the button
    std::function<void(CScriptedApp&)> bringBack;
  };
  const Case cases[] = {
      {"MINIMIZE", 66, 402, [](CScriptedApp& app) { ShowWindow(app.GetHWnd(), SW_RESTORE); }},
      {"TO TRAYICON", 42, 402, [](CScriptedApp& app) { app.Send(kWmAppTray, 100, WM_LBUTTONDOWN); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run(kWindowed, [&c](CScriptedApp& app) {
      app.StartGame();
      CLinesMusicPlayer* music = CLinesMusicPlayer::GetInstance();
      const float volume = music->GetVolume();
      ASSERT_TRUE(app.LoseFocusTo(display_->CreateOtherWindow()));
      EXPECT_EQ(app.State(), LS_AUTO_PAUSED);
      app.Click(c.x, c.y);
      app.Frame();
      app.Frame();
      EXPECT_TRUE(IsIconic(app.GetHWnd()) || !IsWindowVisible(app.GetHWnd()));
      c.bringBack(app);
      app.Frame();
      app.Frame();
      EXPECT_TRUE(IsWindowVisible(app.GetHWnd()) && !IsIconic(app.GetHWnd()));
      EXPECT_NEAR(music->GetVolume(), volume, 0.01f);
      EXPECT_EQ(app.State(), LS_PLAYING);
      EXPECT_EQ(app.Command(), QMWC_NONE);
    });
  }
}

// The windowed placement lives in the options: what the user makes of the
// window is kept, what full screen does to it is not, and leaving full screen
// puts the window back as it was.
TEST_F(LinesAppTest, WindowPlacementIsKeptInTheOptionsAndFullScreenLeavesItAlone) {
  Run(kWindowed, [](CScriptedApp& app) {
    app.Key(VK_SPACE);
    app.Frame();
    HWND hwnd = app.GetHWnd();
    SetWindowPos(hwnd, nullptr, 120, 90, 600, 500, SWP_NOZORDER);  // the user drags and resizes
    app.Send(WM_EXITSIZEMOVE);

    app.GetLinesState().SetWindowCommand(QMWC_TOGGLE_FULLSCREEN);
    app.Frame();
    ASSERT_TRUE(app.FullScreenStyle());
    app.Send(WM_EXITSIZEMOVE);
    app.GetLinesState().SetWindowCommand(QMWC_TOGGLE_FULLSCREEN);
    app.Frame();
    EXPECT_EQ(app.ClientSize(), std::make_pair(600, 500));
    RECT r{};
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(std::make_pair(r.left, r.top), std::make_pair(120, 90));

    // Maximised, the window comes back maximised from full screen.
    ShowWindow(hwnd, SW_MAXIMIZE);
    app.GetLinesState().SetWindowCommand(QMWC_TOGGLE_FULLSCREEN);
    app.Frame();
    app.GetLinesState().SetWindowCommand(QMWC_TOGGLE_FULLSCREEN);
    app.Frame();
    EXPECT_FALSE(app.FullScreenStyle());
    EXPECT_TRUE(IsZoomed(hwnd));
  });
  const std::string options = GetFile("QMResources/ini/options.ini");
  for (const char* line : {"Fullscreen = \"0\";", "WindwosPosX = \"120\";", "WindwosPosY = \"90\";",
                           "WindwosSizeX = \"600\";", "WindwosSizeY = \"500\";", "WindowMaximized = \"1\";"})
    EXPECT_NE(options.find(line), std::string::npos) << line << " in\n" << options;
}

// Without the renderer plug-in nothing can be drawn: one message, no loop, and
// the options the player had are written back as they were.
TEST_F(LinesAppTest, WithoutTheRendererStartUpStopsWithItsMessageAndKeepsTheOptions) {
  std::filesystem::remove(folder_.PluginPath());
  CQMScriptedWindowSystem system;  // no window to draw on is needed
  QMSetWindowSystem(&system);
  const char* const options =
      "Fullscreen = \"0\";\nWindwosPosX = \"10\";\nWindwosPosY = \"10\";\nWindwosSizeX = \"512\";\n"
      "WindwosSizeY = \"420\";\nWindowMaximized = \"0\";\nMusicVolume = \"3\";\nSoundVolume = \"6\";\n";
  PutFile("QMResources/ini/options.ini", options);
  bool looped = false;
  {
    CScriptedApp app([&looped](CScriptedApp&) { looped = true; });
    EXPECT_EQ(QMRunWinMain(), 0);
  }
  QMSetWindowSystem(nullptr);
  EXPECT_FALSE(looped);
  ASSERT_EQ(system.boxes.size(), 1u);
  EXPECT_EQ(system.boxes[0].text, "Could not create 3D-Desktop");
  EXPECT_EQ(system.boxes[0].caption, "ERROR");
  EXPECT_EQ(GetFile("QMResources/ini/options.ini"), options);
}

TEST_F(LinesAppTest, PaintMessageDrawsAFrameOnTheIntroAndAfterIt) {
  Run(kWindowed, [](CScriptedApp& app) {
    for (bool intro : {true, false}) {
      SCOPED_TRACE(intro ? "intro" : "menu");
      if (!intro) app.Key(VK_SPACE);
      CScriptedApp::MarkBackBuffer();
      app.Send(WM_PAINT);
      EXPECT_FALSE(CScriptedApp::BackBufferMarked());
    }
  });
}
