// The window calls on SDL, on a private X server: a real window, keys typed
// and clicks made with xdotool, full screen, and (under openbox and trayer)
// minimise, restore, focus and the notification area.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "TestDisplay.h"
#include "platform/window/QMSDLWindowSystem.h"
#include "platform/window/QMWinUser.h"
#include "TrayTestData.h"

namespace {

std::vector<MSG> g_received;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  g_received.push_back(MSG{hwnd, message, wParam, lParam, 0, {0, 0}});
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

bool Has(UINT message, WPARAM wParam, LPARAM lParam) {
  for (const MSG& m : g_received) {
    if (m.message == message && m.wParam == wParam && m.lParam == lParam) return true;
  }
  return false;
}

std::string Received() {
  std::string out;
  for (const MSG& m : g_received) {
    char buf[48];
    std::snprintf(buf, sizeof buf, " %x:%lx:%lx", m.message, static_cast<unsigned long>(m.wParam),
                  static_cast<unsigned long>(m.lParam));
    out += buf;
  }
  return out;
}

std::string Id(unsigned long window) { return std::to_string(window); }

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_received.clear();
    ASSERT_TRUE(display.Start()) << "Xvfb did not start";
  }
  // A window manager or tray manager first, if the test wants one.
  void OpenWindow(DWORD style = WS_OVERLAPPEDWINDOW, int cmdShow = SW_SHOWNORMAL) {
    system = QMCreateSDLWindowSystem();
    QMSetWindowSystem(system.get());
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &RecordingProc;
    wc.lpszClassName = " static windowclass";
    wc.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(107));
    ASSERT_NE(RegisterClassExA(&wc), 0);
    hwnd = CreateWindowExA(WS_EX_ACCEPTFILES, " static windowclass", "Z7 Zuved", style, 60, 40, 512, 420,
                           nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, cmdShow);
    UpdateWindow(hwnd);
    xid = QMSDLNativeWindowId(hwnd);
    ASSERT_NE(xid, 0u);
    ASSERT_TRUE(WaitUntil([&] { Pump(); return display.Viewable(xid); }));
  }
  // Under a window manager: wait until it has framed the window and given it
  // the focus, so its own placement cannot cross the test's moves.
  void WaitManaged() {
    ASSERT_TRUE(WaitUntil([&] {
      Pump();
      return display.Reparented(xid) && (SDL_GetWindowFlags(hwnd) & SDL_WINDOW_INPUT_FOCUS) != 0;
    }));
    Settle();
  }
  void TearDown() override {
    if (hwnd) DestroyWindow(hwnd);
    UnregisterClassA(" static windowclass", nullptr);
    QMSetWindowSystem(nullptr);
    system.reset();
    display.Stop();
  }
  void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
  bool WaitForMessage(UINT message, WPARAM wParam, LPARAM lParam, int timeoutMs = 5000) {
    return WaitUntil([&] { Pump(); return Has(message, wParam, lParam); }, timeoutMs);
  }
  // Lets pending reports arrive and settle, then forgets what was received.
  void Settle() {
    const DWORD until = SDL_GetTicks() + kQMChangeSettleMs + 100;
    WaitUntil([&] { Pump(); return SDL_GetTicks() >= until; });
    g_received.clear();
  }
  // With a tray manager running: a window whose icon 100 is docked and embedded.
  unsigned long OpenWindowWithDockedIcon(NOTIFYICONDATAA* d) {
    if (!display.StartTrayManager()) return 0;
    OpenWindow();
    Settle();
    *d = TrayData(hwnd);
    if (!Shell_NotifyIconA(NIM_ADD, d)) return 0;
    const unsigned long icon = QMSDLTrayIconWindowId(hwnd, 100);
    if (!icon || !WaitUntil([&] { Pump(); return display.Reparented(icon) && display.Viewable(icon); })) return 0;
    return icon;
  }
  bool Focus() { return CTestDisplay::Run("xdotool windowfocus --sync " + Id(xid)); }

  CTestDisplay display;
  std::unique_ptr<IQMWindowSystem> system;
  HWND hwnd = nullptr;
  unsigned long xid = 0;
};

TEST_F(DisplayTest, RealWindowHasTheTitleTheClientSizeAndOpenGL) {
  OpenWindow();
  EXPECT_STREQ(SDL_GetWindowTitle(hwnd), "Z7 Zuved");
  EXPECT_EQ(CTestDisplay::Output("xdotool search --name '^Z7 Zuved$'"), Id(xid));
  int w = 0, h = 0;
  ASSERT_TRUE(display.Size(xid, &w, &h));
  EXPECT_EQ(w, 512);
  EXPECT_EQ(h, 420);
  RECT r;
  GetClientRect(hwnd, &r);
  EXPECT_EQ(r.right, 512);
  EXPECT_EQ(r.bottom, 420);
  EXPECT_TRUE(SDL_GetWindowFlags(hwnd) & SDL_WINDOW_OPENGL);
  const std::vector<unsigned long> icon = display.CardinalProperty(xid, "_NET_WM_ICON");
  ASSERT_GE(icon.size(), 2u) << "the window icon";
  EXPECT_EQ(icon[0], 32u);
  EXPECT_EQ(icon[1], 32u);
  EXPECT_EQ(icon.size(), 2 + 32 * 32u);
}

TEST_F(DisplayTest, TypedKeysArriveAsKeyDownsWithTheirVirtualKeys) {
  OpenWindow();
  ASSERT_TRUE(Focus());
  Settle();
  ASSERT_TRUE(CTestDisplay::Run(
      "xdotool key Up Left Right Down space Return Escape BackSpace Pause F1 F12 a z 0 9 KP_8 KP_Add"));
  const std::vector<WPARAM> expected = {VK_UP, VK_LEFT, VK_RIGHT, VK_DOWN, VK_SPACE, VK_RETURN, VK_ESCAPE,
                                        VK_BACK, VK_PAUSE, VK_F1, VK_F1 + 11, 'A', 'Z', '0', '9',
                                        VK_NUMPAD0 + 8, VK_ADD};
  std::vector<WPARAM> downs, ups;
  ASSERT_TRUE(WaitUntil([&] {
    Pump();
    downs.clear();
    ups.clear();
    for (const MSG& m : g_received) {
      // xdotool switches Num Lock on and off around the keypad digit.
      if (m.wParam == VK_NUMLOCK) continue;
      if (m.message == WM_KEYDOWN) downs.push_back(m.wParam);
      if (m.message == WM_KEYUP) ups.push_back(m.wParam);
    }
    return ups.size() >= expected.size();
  })) << downs.size() << " key downs";
  EXPECT_EQ(downs, expected);
  EXPECT_EQ(ups, expected);
}

TEST_F(DisplayTest, ATapBetweenTwoKeyQueriesIsCounted) {
  OpenWindow();
  ASSERT_TRUE(Focus());
  Settle();
  EXPECT_EQ(GetAsyncKeyState('X'), 0);
  ASSERT_TRUE(CTestDisplay::Run("xdotool key --delay 10 x"));
  SHORT state = 0;
  ASSERT_TRUE(WaitUntil([&] { return ((state = GetAsyncKeyState('X')) & 1) != 0; }));
  // Released by now, and the press is reported once.
  ASSERT_TRUE(WaitUntil([&] { return (GetAsyncKeyState('X') & 0x8000) == 0; }));
  EXPECT_EQ(GetAsyncKeyState('X') & 1, 0);
}

TEST_F(DisplayTest, AHeldKeyRepeatsItsKeyDown) {
  OpenWindow();
  ASSERT_TRUE(Focus());
  Settle();
  ASSERT_TRUE(CTestDisplay::Run("xset r on && xdotool keydown Left"));
  int repeats = 0;
  const bool repeated = WaitUntil([&] {
    Pump();
    repeats = 0;
    for (const MSG& m : g_received) {
      // Bit 30: the key was already down.
      if (m.message == WM_KEYDOWN && m.wParam == VK_LEFT && (m.lParam & (1L << 30))) ++repeats;
    }
    return repeats >= 2;
  });
  CTestDisplay::Run("xdotool keyup Left");
  EXPECT_TRUE(repeated);
  EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState(VK_LEFT)) & 1, 1);
  EXPECT_TRUE(WaitUntil([&] {
    Pump();
    for (const MSG& m : g_received) {
      if (m.message == WM_KEYUP && m.wParam == VK_LEFT) return true;
    }
    return false;
  }));
}

TEST_F(DisplayTest, TheCloseButtonArrivesAsWmClose) {
  OpenWindow();
  Settle();
  display.RequestClose(xid);
  ASSERT_TRUE(WaitForMessage(WM_CLOSE, 0, 0));
}

TEST_F(DisplayTest, ATerminateSignalClosesTheWindowThroughWmClose) {
  OpenWindow();
  Settle();
  std::raise(SIGTERM);
  ASSERT_TRUE(WaitForMessage(WM_CLOSE, 0, 0));
}

TEST_F(DisplayTest, AClickArrivesAtItsClientCoordinatesWithTheButtonStateAfterIt) {
  OpenWindow();
  Settle();
  ASSERT_TRUE(CTestDisplay::Run("xdotool mousemove --window " + Id(xid) + " 30 40 click 1"));
  ASSERT_TRUE(WaitForMessage(WM_LBUTTONUP, 0, MAKELPARAM(30, 40)));
  EXPECT_TRUE(Has(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40)));
  EXPECT_TRUE(Has(WM_MOUSEMOVE, 0, MAKELPARAM(30, 40)));
  ASSERT_TRUE(CTestDisplay::Run("xdotool click 3"));
  ASSERT_TRUE(WaitForMessage(WM_RBUTTONUP, 0, MAKELPARAM(30, 40)));
  EXPECT_TRUE(Has(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 40)));
}

// Full screen under openbox and on a bare X server. Without a window manager
// nobody acts on SDL's request, yet the window must cover the screen all the
// same, SDL must see the size the window really has (the device presents at
// it), and going back must give the windowed size and place again.
class FullScreenTest : public DisplayTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    if (GetParam()) {
      ASSERT_TRUE(display.StartWindowManager());
    }
  }
  void Ready() {
    if (GetParam()) {
      WaitManaged();
    } else {
      Settle();
    }
  }
  // The window's size, its outer place on the screen and the drawable SDL
  // reports, as text.
  std::string Seen() {
    int x = -1, y = -1, w = 0, h = 0, dw = 0, dh = 0;
    display.Placement(xid, &x, &y, &w, &h);
    SDL_GL_GetDrawableSize(hwnd, &dw, &dh);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%dx%d+%d+%d drawable %dx%d", w, h, x, y, dw, dh);
    return buf;
  }
  bool WaitSeen(const std::string& want) {
    return WaitUntil([&] { Pump(); return Seen() == want; });
  }
};

TEST_P(FullScreenTest, SwitchingCoversTheScreenMapsTheMouseAndComesBack) {
  OpenWindow();
  Ready();
  const std::string windowed = Seen();
  if (!GetParam()) {
    EXPECT_EQ(windowed, "512x420+60+40 drawable 512x420");
  }
  SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_SYSMENU));
  EXPECT_TRUE(Has(WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480)));
  ASSERT_TRUE(WaitSeen("1280x1024+0+0 drawable 1280x1024")) << Seen();
  Settle();
  RECT r;
  GetClientRect(hwnd, &r);
  EXPECT_EQ(r.right, 640);
  EXPECT_EQ(r.bottom, 480);
  EXPECT_FALSE(Has(WM_SIZE, SIZE_RESTORED, MAKELPARAM(1280, 1024)));
  // 1280 x 1024 shows 640 x 480 at scale 2 with 32-pixel bars above and below.
  ASSERT_TRUE(CTestDisplay::Run("xdotool mousemove 201 233 click 1"));
  ASSERT_TRUE(WaitForMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 100))) << Received();
  EXPECT_TRUE(Has(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100)));
  ASSERT_TRUE(CTestDisplay::Run("xdotool mousemove 1279 1023"));
  ASSERT_TRUE(WaitForMessage(WM_MOUSEMOVE, 0, MAKELPARAM(639, 479)));
  ASSERT_TRUE(CTestDisplay::Run("xdotool mousemove 5 5"));
  ASSERT_TRUE(WaitForMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 0))) << "the bar above is the picture's edge";

  g_received.clear();
  SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(WS_OVERLAPPEDWINDOW));
  EXPECT_TRUE(Has(WM_SIZE, SIZE_RESTORED, MAKELPARAM(512, 420)));
  ASSERT_TRUE(WaitSeen(windowed)) << Seen();
  // Windowed again, a click is in the window's own pixels.
  g_received.clear();
  ASSERT_TRUE(CTestDisplay::Run("xdotool mousemove --window " + Id(xid) + " 30 30 click 1"));
  ASSERT_TRUE(WaitForMessage(WM_LBUTTONUP, 0, MAKELPARAM(30, 30))) << Received();

  // And full screen once more, as the toggle does.
  SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_SYSMENU));
  ASSERT_TRUE(WaitSeen("1280x1024+0+0 drawable 1280x1024")) << Seen();
}

TEST_P(FullScreenTest, StartingInFullScreenCoversTheScreen) {
  OpenWindow(WS_POPUP | WS_SYSMENU);
  ASSERT_TRUE(WaitSeen("1280x1024+0+0 drawable 1280x1024")) << Seen();
  EXPECT_TRUE(Has(WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480)));
  Settle();
  ASSERT_TRUE(CTestDisplay::Run("xdotool mousemove 1000 900 click 1"));
  ASSERT_TRUE(WaitForMessage(WM_LBUTTONUP, 0, MAKELPARAM(500, 434))) << Received();

  // Leaving goes to the size and place the window was created with.
  SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(WS_OVERLAPPEDWINDOW));
  EXPECT_TRUE(Has(WM_MOVE, 0, MAKELPARAM(60, 40)));
  ASSERT_TRUE(WaitSeen("512x420+60+40 drawable 512x420")) << Seen();
}

INSTANTIATE_TEST_SUITE_P(, FullScreenTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "UnderAWindowManager" : "WithoutAWindowManager";
});

TEST_F(DisplayTest, MinimiseRestoreAndFocusChangesUnderAWindowManager) {
  ASSERT_TRUE(display.StartWindowManager());
  OpenWindow();
  WaitManaged();

  ShowWindow(hwnd, SW_MINIMIZE);
  // Inside the call: the size kind, then the deactivation that follows a minimise.
  ASSERT_EQ(g_received.size(), 3u);
  EXPECT_EQ(g_received[0].message, WM_SIZE);
  EXPECT_EQ(g_received[0].wParam, SIZE_MINIMIZED);
  EXPECT_EQ(g_received[1].message, WM_ACTIVATE);
  EXPECT_EQ(LOWORD(g_received[1].wParam), WA_INACTIVE);
  EXPECT_EQ(g_received[2].message, WM_KILLFOCUS);
  ASSERT_TRUE(WaitUntil([&] { Pump(); return (SDL_GetWindowFlags(hwnd) & SDL_WINDOW_MINIMIZED) != 0; }));
  Settle();

  // Restored by the window manager (as from the task bar).
  ASSERT_TRUE(CTestDisplay::Run("xdotool windowactivate " + Id(xid)));
  ASSERT_TRUE(WaitForMessage(WM_ACTIVATE, WA_ACTIVE, 0));
  EXPECT_TRUE(Has(WM_SIZE, SIZE_RESTORED, MAKELPARAM(512, 420)));
  EXPECT_FALSE(IsIconic(hwnd));
  Settle();

  // Another client takes the focus, and gives it back.
  const unsigned long other = display.CreateOtherWindow();
  ASSERT_TRUE(CTestDisplay::Run("xdotool windowactivate " + Id(other)));
  ASSERT_TRUE(WaitForMessage(WM_KILLFOCUS, 0, 0));
  EXPECT_TRUE(Has(WM_ACTIVATE, WA_INACTIVE, 0));
  g_received.clear();
  ASSERT_TRUE(CTestDisplay::Run("xdotool windowactivate " + Id(xid)));
  ASSERT_TRUE(WaitForMessage(WM_ACTIVATE, WA_ACTIVE, 0));
}

TEST_F(DisplayTest, UserMoveEndsWithExitSizeMove) {
  ASSERT_TRUE(display.StartWindowManager());
  OpenWindow();
  WaitManaged();
  ASSERT_TRUE(CTestDisplay::Run("xdotool windowmove " + Id(xid) + " 200 150"));
  ASSERT_TRUE(WaitForMessage(WM_EXITSIZEMOVE, 0, 0)) << Received();
  RECT r;
  GetWindowRect(hwnd, &r);
  EXPECT_NE(r.left, 60);
  int moves = 0;
  for (const MSG& m : g_received) moves += m.message == WM_MOVE;
  EXPECT_GE(moves, 1);
}

TEST_F(DisplayTest, TrayManagerDocksTheIconAndItsClicksComeBack) {
  NOTIFYICONDATAA d;
  const unsigned long icon = OpenWindowWithDockedIcon(&d);
  ASSERT_NE(icon, 0u) << "the tray manager did not take the icon";
  // It shows the picture: the bricks' colours, not just the ground.
  EXPECT_TRUE(WaitUntil([&] {
    Pump();
    int coloured = 0;
    for (unsigned long p : display.Pixels(icon)) coloured += p != 0x303030 && p != 0;
    return coloured >= 16;
  }));

  ShowWindow(hwnd, SW_HIDE);
  ASSERT_TRUE(WaitUntil([&] { Pump(); return !display.Viewable(xid); }));
  ASSERT_TRUE(CTestDisplay::Run("xdotool mousemove --window " + Id(icon) + " 4 4 click 3"));
  ASSERT_TRUE(WaitForMessage(WM_APP + 1, 100, WM_RBUTTONDOWN));
  ASSERT_TRUE(CTestDisplay::Run("xdotool click 1"));
  ASSERT_TRUE(WaitForMessage(WM_APP + 1, 100, WM_LBUTTONDOWN));

  ShowWindow(hwnd, SW_SHOW);
  EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &d));
  ASSERT_TRUE(WaitUntil([&] { Pump(); return display.Viewable(xid); }));
  EXPECT_EQ(QMSDLTrayIconWindowId(hwnd, 100), 0u);
}

TEST_F(DisplayTest, ATrayManagerThatGoesAwayGivesTheWindowBack) {
  NOTIFYICONDATAA d;
  ASSERT_NE(OpenWindowWithDockedIcon(&d), 0u);
  ShowWindow(hwnd, SW_HIDE);
  display.StopTrayManager();
  // Told as a click on the icon, so the program shows its window again.
  ASSERT_TRUE(WaitForMessage(WM_APP + 1, 100, WM_LBUTTONDOWN));
  ShowWindow(hwnd, SW_SHOW);
  EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &d));
  ASSERT_TRUE(WaitUntil([&] { Pump(); return display.Viewable(xid); }));
}

TEST_F(DisplayTest, WithoutATrayManagerHidingMinimisesAndTheTaskbarRestoreIsATrayClick) {
  ASSERT_TRUE(display.StartWindowManager());
  OpenWindow();
  WaitManaged();
  NOTIFYICONDATAA d = TrayData(hwnd);
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &d));
  EXPECT_EQ(QMSDLTrayIconWindowId(hwnd, 100), 0u);

  ShowWindow(hwnd, SW_HIDE);
  EXPECT_TRUE(Has(WM_ACTIVATE, WA_INACTIVE, 0));
  ASSERT_TRUE(WaitUntil([&] { Pump(); return (SDL_GetWindowFlags(hwnd) & SDL_WINDOW_MINIMIZED) != 0; }));
  Settle();
  // The window still exists for the window manager: it can be brought back.
  ASSERT_TRUE(CTestDisplay::Run("xdotool windowactivate " + Id(xid)));
  ASSERT_TRUE(WaitForMessage(WM_APP + 1, 100, WM_LBUTTONDOWN));
  EXPECT_FALSE(Has(WM_SIZE, SIZE_RESTORED, MAKELPARAM(512, 420))) << "a hidden window hears only the click";

  g_received.clear();
  ShowWindow(hwnd, SW_SHOW);
  EXPECT_TRUE(Has(WM_ACTIVATE, WA_ACTIVE, 0));
  EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &d));
}

}  // namespace
