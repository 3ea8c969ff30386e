// CQMWinMain and WinMain on the scripted window system: the routing of
// messages to events and the hook, the loop's order, creation and tear-down.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/frame/QMWinMain.h"
#include "platform/window/QMIconResource.h"
#include "platform/window/QMScriptedWindowSystem.h"
#include "platform/window/QMWinUser.h"

namespace {

// Clock handed to the window system in SetUp; it always returns this fixed value.
DWORD g_now = 1000;
DWORD TestClock() { return g_now; }

// Lower-case hex with no prefix, the form used by the expected log lines; the value is cast to
// unsigned long to match "%lx".
std::string Hex(std::uintptr_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lx", static_cast<unsigned long>(v));
  return buf;
}

// Logs every virtual call as a short line; behaviour is set per test.
class CTestApp : public CQMWinMain {
 public:
  // Each line is either "hook" with message, wParam and lParam in hex, or "event" with the event
  // number and its decoded payload.
  std::vector<std::string> log;
  bool logIdle = false;
  // What HandleMessage answers for every message; it stays false in every test shown.
  bool hookResult = false;
  std::function<void(CTestApp&)> onReady;
  std::function<void(CTestApp&)> onIdle;
  std::function<void(CTestApp&)> onQuit;
  // Settings; "unset" ones answer false.
  bool haveSize = false, havePos = false, haveMax = false, haveFull = false;
  int width = 0, height = 0, x = 0, y = 0;
  bool maximized = false, fullscreen = false;

  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    log.push_back("hook " + Hex(message) + " " + Hex(wParam) + " " + Hex(static_cast<std::uintptr_t>(lParam)));
    return hookResult;
  }
  // Decodes the payload by event type: a size as WxH, a key code in hex, the drop handle itself,
  // and a mouse position with L, M and R marking the pressed buttons.
  bool OnEvent(EQMWinEvent event, void* p) override {
    std::string line = "event " + std::to_string(event);
    switch (event) {
      case QMWINEVENT_SIZE: {
        auto* s = static_cast<SQMWindowSize*>(p);
        line += " " + std::to_string(s->width) + "x" + std::to_string(s->height);
        break;
      }
      case QMWINEVENT_KEYDOWN:
      case QMWINEVENT_KEYUP: line += " " + Hex(*static_cast<std::uint32_t*>(p)); break;
      case QMWINEVENT_DROPFILES: line += " " + Hex(reinterpret_cast<std::uintptr_t>(p)); break;
      case QMWINEVENT_MOUSEMOVE:
      case QMWINEVENT_MOUSEDOWN:
      case QMWINEVENT_MOUSEUP: {
        auto* m = static_cast<SQMMouseEvent*>(p);
        line += " " + std::to_string(m->x) + "," + std::to_string(m->y) + " " + (m->left ? "L" : "-") +
                (m->middle ? "M" : "-") + (m->right ? "R" : "-");
        break;
      }
      default: break;
    }
    log.push_back(line);
    // The callbacks run after the line is logged, so a ready callback that clears the log also
    // removes the WindowReady line itself.
    if (event == QMWINEVENT_WINDOWREADY && onReady) onReady(*this);
    if (event == QMWINEVENT_QUIT && onQuit) onQuit(*this);
    return false;
  }
  void LoadSettings() override { log.push_back("LoadSettings"); }
  bool GetWindowPosition(int& px, int& py) override {
    log.push_back("GetWindowPosition");
    // An unset setting leaves the outputs untouched and answers false.
    if (havePos) px = x, py = y;
    return havePos;
  }
  bool GetWindowSize(int& w, int& h) override {
    log.push_back("GetWindowSize");
    if (haveSize) w = width, h = height;
    return haveSize;
  }
  bool GetStartMaximized(bool& m) override {
    log.push_back("GetStartMaximized");
    // Unlike size and position, these two write their output even when they answer false.
    m = maximized;
    return haveMax;
  }
  bool GetFullscreen(bool& f) override {
    log.push_back("GetFullscreen");
    f = fullscreen;
    return haveFull;
  }
  void OnIdle() override {
    if (logIdle) log.push_back("idle");
    if (onIdle) onIdle(*this);
  }
  // These expose the protected members. LeaveWindow lets a test leave a handle behind for the
  // destructor to find.
  HWND Window() const { return m_hWnd; }
  void LeaveWindow(HWND hwnd) { m_hWnd = hwnd; }
  HINSTANCE Instance() const { return m_hInstance; }
};

HINSTANCE TestInstance() { return reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr)); }

class WinMainTest : public ::testing::Test {
 protected:
  // The scripted system and the clock are installed before any WinMain call and removed again in
  // TearDown.
  void SetUp() override {
    QMSetWindowSystem(&system);
    QMSetWindowClock(&TestClock);
  }
  void TearDown() override {
    QMSetWindowClock(nullptr);
    QMSetWindowSystem(nullptr);
  }
  // Runs WinMain with the scripted messages pushed once the window is ready,
  // followed by WM_QUIT; the log then holds what the loop delivered.
  int RunWith(CTestApp& app, const std::vector<MSG>& script) {
    // The script is copied into the callback, which runs inside WinMain once the window exists.
    // Clearing the log there drops the creation lines, so only what the script produces is
    // compared.
    app.onReady = [this, script](CTestApp& a) {
      a.log.clear();
      for (const MSG& m : script) system.PushMessage(a.Window(), m.message, m.wParam, m.lParam);
      // A WM_QUIT with no window ends the loop after the scripted messages, and its wParam of 0
      // becomes WinMain's result.
      system.PushMessage(nullptr, WM_QUIT, 0, 0);
    };
    return WinMain(TestInstance(), nullptr, nullptr, SW_SHOWNORMAL);
  }

  CQMScriptedWindowSystem system;  // outlives the apps: their destructors may show boxes
};

struct SRouteCase {
  const char* name;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::vector<std::string> expected;  // before the Quit event
};

TEST_F(WinMainTest, RoutesEveryMessageToItsEventOrTheHook) {
  // Events are logged by number (0 size, 4 key down, 5 key up, 6 drop, 7 move, 8 button down, 9
  // button up). An empty list means the message reached neither an event nor the hook. As a worked
  // example, WM_MOVE with MAKELPARAM(10, 20) puts 20 in the high word and 10 in the low, so the
  // hook logs 14000a.
  const std::vector<SRouteCase> cases = {
      {"move", WM_MOVE, 0, MAKELPARAM(10, 20), {"hook 3 0 14000a"}},
      {"size: event then hook", WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200), {"event 0 300x200", "hook 5 0 c8012c"}},
      {"activate", WM_ACTIVATE, WA_CLICKACTIVE, 0, {"hook 6 2 0"}},
      {"kill focus reads as deactivation", WM_KILLFOCUS, 0, 0, {"hook 6 0 0"}},
      {"kill focus to a window", WM_KILLFOCUS, 0x5150, 0, {"hook 6 5150 0"}},
      {"paint", WM_PAINT, 0, 0, {"hook f 0 0"}},
      {"erase background", WM_ERASEBKGND, 0, 0, {"hook 14 0 0"}},
      {"show window", WM_SHOWWINDOW, 1, 0, {}},
      {"key down", WM_KEYDOWN, VK_UP, 0x00480001, {"event 4 26"}},
      {"key up", WM_KEYUP, 'P', static_cast<LPARAM>(0xC0190001u), {"event 5 50"}},
      {"system key", WM_SYSKEYDOWN, VK_F10, 0, {}},
      {"command", WM_COMMAND, 1, 0, {}},
      {"mouse move", WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(17, 33), {"event 7 17,33 --R"}},
      {"left down", WM_LBUTTONDOWN, MK_LBUTTON | MK_MBUTTON, MAKELPARAM(5, 6), {"event 8 5,6 LM-"}},
      {"left up: released button no longer down", WM_LBUTTONUP, MK_MBUTTON, MAKELPARAM(5, 6), {"event 9 5,6 -M-"}},
      {"right down", WM_RBUTTONDOWN, MK_RBUTTON, 0, {"event 8 0,0 --R"}},
      {"right up", WM_RBUTTONUP, 0, 0, {"event 9 0,0 ---"}},
      {"middle down", WM_MBUTTONDOWN, MK_MBUTTON, 0, {"event 8 0,0 -M-"}},
      {"middle up", WM_MBUTTONUP, 0, 0, {"event 9 0,0 ---"}},
      {"captured mouse left of and above the window", WM_MOUSEMOVE, 0, MAKELPARAM(-5, -2), {"event 7 65531,65534 ---"}},
      {"exit size/move", WM_EXITSIZEMOVE, 0, 0, {"hook 232 0 0"}},
      {"drop files: the handle itself", WM_DROPFILES, 0x1234, 0, {"event 6 1234"}},
      {"0x8000 is not the program's", WM_APP, 1, 2, {}},
      {"tray callback", WM_APP + 1, 100, WM_LBUTTONDOWN, {"hook 8001 64 201"}},
      {"any higher message", 0xC123, 7, 8, {"hook c123 7 8"}},
      {"double click never arrives as a click", 0x0203, 0, 0, {}},
  };
  for (const SRouteCase& c : cases) {
    // Negative coordinates come through as their 16-bit unsigned values, so MAKELPARAM(-5, -2) is
    // reported as 65531,65534.
    SCOPED_TRACE(c.name);
    CTestApp app;
    // Each case runs a whole WinMain with one scripted message; the null handle afterwards shows
    // that tear-down ran.
    EXPECT_EQ(RunWith(app, {MSG{nullptr, c.message, c.wParam, c.lParam, 0, {0, 0}}}), 0);
    std::vector<std::string> expected = c.expected;
    expected.push_back("event 3");
    EXPECT_EQ(app.log, expected);
    EXPECT_EQ(app.Window(), nullptr);
  }
}

TEST_F(WinMainTest, CloseButtonEndsTheLoopThroughQuitAndTheWindowGoesAfterTheQuitEvent) {
  CTestApp app;
  bool windowAliveAtQuit = false;
  // Only WM_CLOSE is scripted. It raises no event of its own and ends the loop through the Quit
  // event, during which the window still exists.
  app.onReady = [this](CTestApp& a) {
    a.log.clear();
    system.PushMessage(a.Window(), WM_CLOSE, 0, 0);
  };
  app.onQuit = [&](CTestApp& a) { windowAliveAtQuit = IsWindow(a.Window()); };
  EXPECT_EQ(WinMain(TestInstance(), nullptr, nullptr, SW_SHOWNORMAL), 0);
  EXPECT_EQ(app.log, (std::vector<std::string>{"event 3"}));
  EXPECT_TRUE(windowAliveAtQuit);
  EXPECT_TRUE(system.boxes.empty());
}

TEST_F(WinMainTest, QuitTakesEffectAfterThePrecedingMessageWithNoIdleBeforeTheQuitEvent) {
  CTestApp app;
  app.logIdle = true;
  // A quit posted between two key presses: the first key arrives, the second is never delivered,
  // WinMain returns the quit's wParam of 42, and no idle line appears before the Quit event.
  app.onReady = [this](CTestApp& a) {
    a.log.clear();
    system.PushMessage(a.Window(), WM_KEYDOWN, VK_SPACE, 1);
    system.PushMessage(nullptr, WM_QUIT, 42, 0);
    system.PushMessage(a.Window(), WM_KEYDOWN, VK_RETURN, 1);
  };
  EXPECT_EQ(WinMain(TestInstance(), nullptr, nullptr, SW_SHOWNORMAL), 42);
  EXPECT_EQ(app.log, (std::vector<std::string>{"event 4 20", "event 3"}));
}

TEST_F(WinMainTest, EmptyQueueCallsIdleBackToBackUntilAPostedQuit) {
  CTestApp app;
  int idles = 0;
  app.onReady = [](CTestApp& a) { a.log.clear(); };
  app.onIdle = [&](CTestApp& a) {
    // Nothing may happen between two idle calls: no event, no hook.
    EXPECT_TRUE(a.log.empty());
    // Posting the quit from inside idle ends the loop, so exactly 500 idle calls are counted.
    if (++idles == 500) PostQuitMessage(9);
  };
  EXPECT_EQ(WinMain(TestInstance(), nullptr, nullptr, SW_SHOWNORMAL), 9);
  EXPECT_EQ(idles, 500);
  EXPECT_EQ(app.log, (std::vector<std::string>{"event 3"}));
}

TEST_F(WinMainTest, QuitFlagSetDuringWindowReadySkipsTheLoop) {
  CTestApp app;
  app.logIdle = true;
  // SetQuit inside WindowReady means the queued key is never delivered. After the Quit event the
  // window, the instance and the class are all gone, so unregistering the class again fails.
  app.onReady = [this](CTestApp& a) {
    a.log.clear();
    system.PushMessage(a.Window(), WM_KEYDOWN, VK_SPACE, 1);
    a.SetQuit();
  };
  EXPECT_EQ(WinMain(TestInstance(), nullptr, nullptr, SW_SHOWNORMAL), 0);
  EXPECT_EQ(app.log, (std::vector<std::string>{"event 3"}));
  EXPECT_EQ(app.Window(), nullptr);
  EXPECT_EQ(app.Instance(), nullptr);
  EXPECT_FALSE(UnregisterClassA(g_szQMWindowClass, TestInstance())) << "class left registered";
  EXPECT_TRUE(system.boxes.empty());
}

TEST_F(WinMainTest, CreatesTheWindowFromTheSettingsInOrderAndStartsInsideWindowReady) {
  CTestApp app;
  app.haveSize = app.havePos = app.haveMax = app.haveFull = true;
  app.width = 512, app.height = 420, app.x = 100, app.y = 50;
  SQMWindowFacts atReady;
  std::string titleAtReady, classAtReady;
  app.onReady = [&](CTestApp& a) {
    atReady = system.Query(a.Window());
    titleAtReady = system.Title(a.Window());
    classAtReady = g_szQMWindowClass;
    a.SetQuit();
  };
  WinMain(TestInstance(), nullptr, nullptr, SW_SHOWNORMAL);
  // The settings are asked for in this order before the window exists. The first show then sends
  // size, move and activate, a paint follows, and only then comes WindowReady. 1a40200 is
  // MAKELPARAM(512, 420) and 320064 is MAKELPARAM(100, 50).
  const std::vector<std::string> expected = {
      "LoadSettings", "GetWindowSize", "GetWindowPosition", "GetStartMaximized", "GetFullscreen",
      "event 1",      // WM_CREATE
      "event 0 512x420", "hook 5 0 1a40200",  // first show: size, move, activation
      "hook 3 0 320064", "hook 6 1 0",
      "hook f 0 0",   // UpdateWindow
      "event 2",      // WindowReady
      "event 3"};
  EXPECT_EQ(app.log, expected);
  EXPECT_EQ(titleAtReady, "Z7 Zuved");
  EXPECT_EQ(classAtReady, " static windowclass");
  EXPECT_EQ(atReady.x, 100);
  EXPECT_EQ(atReady.y, 50);
  EXPECT_EQ(atReady.width, 512);
  EXPECT_EQ(atReady.height, 420);
  EXPECT_TRUE(atReady.visible);
  // Create is the first call the scripted system records.
  EXPECT_EQ(system.calls.front(), "Create");
}

TEST_F(WinMainTest, StartsMaximizedOrFullScreenWhenTheSettingsSaySo) {
  {
    CTestApp app;
    app.haveSize = app.haveMax = true;
    app.width = 256, app.height = 210, app.maximized = true;
    app.onReady = [](CTestApp& a) { a.SetQuit(); };
    WinMain(TestInstance(), nullptr, nullptr, SW_SHOWNORMAL);
    EXPECT_NE(std::find(system.calls.begin(), system.calls.end(), "Maximize"), system.calls.end());
    // wParam 2 is SIZE_MAXIMIZED, and 3e80500 puts 0x500 = 1280 in the low word and 0x3e8 = 1000
    // in the high word, which is the maximised client size the scripted system reports.
    EXPECT_NE(std::find(app.log.begin(), app.log.end(), "hook 5 2 3e80500"), app.log.end())
        << "WM_SIZE with SIZE_MAXIMIZED and the maximised size";
  }
  {
    CTestApp app;
    app.haveSize = app.haveFull = true;
    app.width = 512, app.height = 420, app.fullscreen = true;
    int cw = 0, ch = 0;
    bool fullscreenAtReady = false;
    app.onReady = [&](CTestApp& a) {
      fullscreenAtReady = system.Fullscreen(a.Window());
      a.GetClientSize(cw, ch);
      a.SetQuit();
    };
    WinMain(TestInstance(), nullptr, nullptr, SW_SHOWNORMAL);
    EXPECT_TRUE(fullscreenAtReady);
    // In full screen the client area is expected to be 640 x 480, whatever the 512 x 420 setting
    // says.
    EXPECT_EQ(cw, 640);
    EXPECT_EQ(ch, 480);
  }
}

TEST_F(WinMainTest, WindowCarriesTheProgramIconAndDefaultsToSystemPlacement) {
  CTestApp app;
  const SQMIconImage* icon = nullptr;
  SQMWindowFacts facts;
  app.onReady = [&](CTestApp& a) {
    icon = system.Icon(a.Window());
    facts = system.Query(a.Window());
    a.SetQuit();
  };
  WinMain(TestInstance(), nullptr, nullptr, SW_SHOWNORMAL);
  ASSERT_NE(icon, nullptr);
  // With no settings at all, the window still gets a positive size from the system and carries
  // icon resource 107.
  EXPECT_EQ(icon->id, 107);
  EXPECT_GT(facts.width, 0);
  EXPECT_GT(facts.height, 0);
}

TEST_F(WinMainTest, ClientSizeAndPositionChangesReachTheHookInsideTheCall) {
  CTestApp app;
  app.haveSize = app.havePos = true;
  app.width = 512, app.height = 420, app.x = 10, app.y = 20;
  std::vector<std::string> duringSize, duringMove;
  int cw = 0, ch = 0;
  RECT windowRect{};
  app.onReady = [&](CTestApp& a) {
    // Maximising first means SetClientSize has to leave the maximised state. Both resulting
    // WM_SIZE messages reach the hook before SetClientSize returns.
    ShowWindow(a.Window(), SW_MAXIMIZE);
    a.log.clear();
    a.SetClientSize(256, 210);
    duringSize = a.log;
    a.GetClientSize(cw, ch);
    a.log.clear();
    a.SetWindowPosition(300, 200);
    duringMove = a.log;
    GetWindowRect(a.Window(), &windowRect);
    a.SetQuit();
  };
  WinMain(TestInstance(), nullptr, nullptr, SW_SHOWNORMAL);
  // Restore (back to the stored 512 x 420), then the asked size.
  EXPECT_EQ(duringSize, (std::vector<std::string>{"event 0 512x420", "hook 5 0 1a40200",
                                                  "event 0 256x210", "hook 5 0 d20100"}));
  EXPECT_EQ(cw, 256);
  EXPECT_EQ(ch, 210);
  EXPECT_EQ(duringMove, (std::vector<std::string>{"hook 3 0 c8012c"}));
  // 300 + 256 = 556 and 200 + 210 = 410, so the window rectangle equals the client rectangle and
  // the scripted window adds no frame.
  EXPECT_EQ(windowRect.left, 300);
  EXPECT_EQ(windowRect.top, 200);
  EXPECT_EQ(windowRect.right, 556);
  EXPECT_EQ(windowRect.bottom, 410);
}

TEST_F(WinMainTest, NoApplicationObjectShowsTheFatalBoxAndReturnsOne) {
  // No CTestApp exists, so WinMain has no application object; it shows one fatal box and returns
  // 1.
  EXPECT_EQ(WinMain(TestInstance(), nullptr, nullptr, SW_SHOWNORMAL), 1);
  ASSERT_EQ(system.boxes.size(), 1u);
  EXPECT_EQ(system.boxes[0].text, "There is no Application\nCQMWinMain needed!");
  EXPECT_EQ(system.boxes[0].caption, "Fatal ERROR !!!");
  EXPECT_EQ(system.boxes[0].kind, MB_ICONHAND);
}

TEST_F(WinMainTest, FailedWindowCreationShowsItsBoxRaisesNoQuitAndLeavesTheClass) {
  // With creation failing, WinMain still returns 0 but never raises the Quit event.
  system.failCreate = true;
  {
    CTestApp app;
    EXPECT_EQ(WinMain(TestInstance(), nullptr, nullptr, SW_SHOWNORMAL), 0);
    EXPECT_EQ(std::find(app.log.begin(), app.log.end(), "event 3"), app.log.end());
    ASSERT_EQ(system.boxes.size(), 1u);
    EXPECT_EQ(system.boxes[0].text, "Can\xC2\xB4t create window!");  // the acute accent, in UTF-8
    EXPECT_EQ(system.boxes[0].caption, "ERROR");
    EXPECT_EQ(system.boxes[0].kind, MB_ICONHAND);
  }
  // The destructor notices the class that was never unregistered.
  ASSERT_EQ(system.boxes.size(), 2u);
  EXPECT_EQ(system.boxes[1].text, " This program quits without destroying window class!");
  EXPECT_EQ(system.boxes[1].caption, "ERROR");
  // The class was left registered, so the test unregisters it itself.
  EXPECT_TRUE(UnregisterClassA(g_szQMWindowClass, TestInstance()));
}

TEST_F(WinMainTest, ShutDownFailuresAreReportedAndShutDownGoesOn) {
  CTestApp app;
  HWND second = nullptr;
  app.onReady = [](CTestApp& a) { a.SetQuit(); };
  app.onQuit = [&](CTestApp& a) {
    DestroyWindow(a.Window());  // the loop's own destroy then fails
    second = CreateWindowExA(0, g_szQMWindowClass, "other", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                             nullptr, TestInstance(), nullptr);  // and the class cannot go
  };
  WinMain(TestInstance(), nullptr, nullptr, SW_SHOWNORMAL);
  // Both failures are reported in order, each in its own box, and the handle and instance are
  // cleared anyway.
  ASSERT_EQ(system.boxes.size(), 2u);
  EXPECT_EQ(system.boxes[0].text, "Could Not Release hWnd.");
  EXPECT_EQ(system.boxes[0].caption, "SHUTDOWN ERROR");
  EXPECT_EQ(system.boxes[0].kind, MB_ICONASTERISK);
  EXPECT_EQ(system.boxes[1].text, "Could Not Unregister Class.");
  EXPECT_EQ(app.Window(), nullptr);
  EXPECT_EQ(app.Instance(), nullptr);
  DestroyWindow(second);
  EXPECT_TRUE(UnregisterClassA(g_szQMWindowClass, TestInstance()));
}

TEST_F(WinMainTest, DestructorReportsAWindowLeftStanding) {
  {
    CTestApp app;
    // Sets a non-null window handle without running WinMain, so the destructor finds a window that
    // was never destroyed.
    app.LeaveWindow(reinterpret_cast<HWND>(&app));
  }
  ASSERT_EQ(system.boxes.size(), 1u);
  EXPECT_EQ(system.boxes[0].text, " This program quits without destroying his window!");
  EXPECT_EQ(system.boxes[0].caption, "ERROR");
  EXPECT_EQ(system.boxes[0].kind, MB_ICONHAND);
  // Once destroyed, the object no longer counts as the current application.
  EXPECT_EQ(CQMWinMain::GetApplication(), nullptr);
}

}  // namespace
