// The window calls over the scripted system: messages sent from inside the
// calls, late and stale reports of the same changes, the end of a user's
// move/resize, full screen, the key table, the tray and its fallback, boxes
// and icons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/QMIconResource.h"
#include "platform/window/QMScriptedWindowSystem.h"
#include "platform/window/QMWinUser.h"
#include "TrayTestData.h"

namespace {

// Fake time the window layer reads through QMSetWindowClock. Tests move it by hand, so every
// settle timer fires exactly when a test says. It only grows across tests, because SetUp adds
// kQMChangeSettleMs each time.
DWORD g_now = 5000;
DWORD TestClock() { return g_now; }

// What the window procedure received, in order of arrival. Drain and Sent both clear it after
// reading.
std::vector<MSG> g_received;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Show, paint, create and destroy are left out, so the expected strings list only the size,
  // move, activation, focus, key and tray traffic under test.
  if (message != WM_SHOWWINDOW && message != WM_PAINT && message != WM_CREATE && message != WM_DESTROY) {
    g_received.push_back(MSG{hwnd, message, wParam, lParam, 0, {0, 0}});
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

std::string Describe(const std::vector<MSG>& messages) {
  std::string out;
  for (const MSG& m : messages) {
    char buf[64];
    // Each message becomes "msg:wParam:lParam" in hex, separated by spaces. For example, WM_SIZE
    // restored at 512 x 420 gives "5:0:1a40200": the lParam holds height 420 (0x1A4) in the high
    // 16 bits and width 512 (0x200) in the low ones.
    std::snprintf(buf, sizeof buf, "%s%x:%lx:%lx", out.empty() ? "" : " ", m.message,
                  static_cast<unsigned long>(m.wParam), static_cast<unsigned long>(m.lParam));
    out += buf;
  }
  return out;
}

class WindowCallsTest : public ::testing::Test {
 protected:
  // The scripted system and the clock go in before any window call. The class icon 107 is checked
  // against the window later.
  void SetUp() override {
    QMSetWindowSystem(&system);
    QMSetWindowClock(&TestClock);
    g_received.clear();
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &RecordingProc;
    wc.lpszClassName = "test class";
    wc.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(107));
    ASSERT_NE(RegisterClassExA(&wc), 0);
    hwnd = CreateWindowExA(0, "test class", "title", WS_OVERLAPPEDWINDOW, 100, 50, 512, 420, nullptr,
                           nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    // The messages of the show are dispatched first. The clock then passes the settle time, so
    // late reports of the show cannot reach the test, and each test starts with an empty record.
    Drain();
    g_now += kQMChangeSettleMs;  // the show has settled
    g_received.clear();
  }
  void TearDown() override {
    // The window goes before its class, since a class cannot be unregistered while one of its
    // windows stands.
    DestroyWindow(hwnd);
    UnregisterClassA("test class", nullptr);
    QMSetWindowClock(nullptr);
    QMSetWindowSystem(nullptr);
  }
  // Dispatches whatever the queue has now; returns what the procedure saw.
  std::string Drain() {
    g_received.clear();
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    return Describe(g_received);
  }
  // Reads only what the procedure got synchronously inside the last call; the queue is not pumped.
  std::string Sent() {
    std::string s = Describe(g_received);
    g_received.clear();
    return s;
  }

  CQMScriptedWindowSystem system;
  HWND hwnd = nullptr;
};

TEST_F(WindowCallsTest, MinimiseTellsSizeAndDeactivationInsideTheCallAndTheLateReportAddsNothing) {
  ShowWindow(hwnd, SW_MINIMIZE);
  EXPECT_EQ(Sent(), "5:1:0 6:10000:0 8:0:0");  // SIZE_MINIMIZED, WA_INACTIVE (minimised), kill focus
  EXPECT_TRUE(IsIconic(hwnd));
  // A report that matches the current facts yields nothing, neither now nor after time passes.
  system.PushWindowChange(hwnd, system.Facts(hwnd));
  EXPECT_EQ(Drain(), "");
  g_now += 1000;
  EXPECT_EQ(Drain(), "");

  ShowWindow(hwnd, SW_RESTORE);
  // Restoring gives WM_SIZE with the original 512 x 420 and reactivates the window.
  EXPECT_EQ(Sent(), "5:0:1a40200 6:1:0");
  RECT r;
  GetClientRect(hwnd, &r);
  EXPECT_EQ(r.right, 512);
  EXPECT_EQ(r.bottom, 420);
}

TEST_F(WindowCallsTest, StaleReportsWithinTheSettleTimeCannotUndoACallAndTheTruthWinsAfterIt) {
  SQMWindowFacts before = system.Facts(hwnd);
  ShowWindow(hwnd, SW_MINIMIZE);
  Sent();
  // The system's report of the old state arrives late: held back.
  system.PushWindowChange(hwnd, before);
  EXPECT_EQ(Drain(), "");
  EXPECT_TRUE(IsIconic(hwnd));
  // The window manager never minimised it: once settled, that is what is told.
  g_now += kQMChangeSettleMs;
  // Once the settle time has passed, the held report is taken as the truth. The window is told it
  // was restored, exactly as an explicit restore would tell it.
  EXPECT_EQ(Drain(), "5:0:1a40200 6:1:0");
  EXPECT_FALSE(IsIconic(hwnd));
}

TEST_F(WindowCallsTest, HideDeactivatesEvenWithoutAFocusReport) {
  ShowWindow(hwnd, SW_HIDE);
  // WA_INACTIVE and then WM_KILLFOCUS come from ShowWindow itself, not from a later focus report.
  EXPECT_EQ(Sent(), "6:0:0 8:0:0");
  EXPECT_FALSE(IsWindowVisible(hwnd));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  ShowWindow(hwnd, SW_SHOW);
  EXPECT_EQ(Sent(), "6:1:0");
}

TEST_F(WindowCallsTest, UserMovesAndResizesEndWithOneExitSizeMoveOnceTheySettle) {
  SQMWindowFacts f = system.Facts(hwnd);
  // Each step moves the window 10 to the right and widens it by 4, 50 ms apart. That is shorter
  // than kQMSizeMoveSettleMs, so the three steps form one burst, and each report gives WM_SIZE and
  // then WM_MOVE at once.
  for (int step = 1; step <= 3; ++step) {
    f.x += 10;
    f.width += 4;
    system.PushWindowChange(hwnd, f);
    g_now += 50;
    char expected[64];
    std::snprintf(expected, sizeof expected, "5:0:%x 3:0:%x", (420 << 16) | f.width, (50 << 16) | f.x);
    EXPECT_EQ(Drain(), expected);
  }
  g_now += kQMSizeMoveSettleMs - 1;
  EXPECT_EQ(Drain(), "");
  // WM_EXITSIZEMOVE (0x232) arrives exactly kQMSizeMoveSettleMs after the last step, not a
  // millisecond sooner, and only once.
  g_now += 1;
  EXPECT_EQ(Drain(), "232:0:0");
  g_now += 1000;
  EXPECT_EQ(Drain(), "");
  RECT r;
  GetWindowRect(hwnd, &r);
  // Left is 100 + 3 * 10 = 130. The width is 512 + 3 * 4 = 524.
  EXPECT_EQ(r.left, 130);
  EXPECT_EQ(r.right, 130 + 524);
}

TEST_F(WindowCallsTest, MaximiseByTheUserIsNoMoveOrResizeBurst) {
  SQMWindowFacts f = system.Facts(hwnd);
  f.maximized = true;
  f.x = f.y = 0;
  f.width = 1280;
  f.height = 1000;
  system.PushWindowChange(hwnd, f);
  // SIZE_MAXIMIZED with 1280 x 1000 (0x500 low, 0x3E8 high) and a move to 0,0. No WM_EXITSIZEMOVE
  // follows later.
  EXPECT_EQ(Drain(), "5:2:3e80500 3:0:0");
  g_now += 1000;
  EXPECT_EQ(Drain(), "");
}

TEST_F(WindowCallsTest, ChangesMadeThroughCallsAreNoUserMoves) {
  SetWindowPos(hwnd, nullptr, 0, 0, 256, 210, SWP_NOMOVE | SWP_NOZORDER);
  // SWP_NOMOVE keeps the position, so only WM_SIZE 256 x 210 is sent. The echoing report after it
  // is not counted as a user move.
  EXPECT_EQ(Sent(), "5:0:d20100");
  system.PushWindowChange(hwnd, system.Facts(hwnd));
  g_now += 1000;
  EXPECT_EQ(Drain(), "");
}

TEST_F(WindowCallsTest, FullScreenReportsTheBackBufferSizeAndWindowedComesBackToTheStoredPlacement) {
  // Setting a popup style enters full screen. The window reports 640 x 480 (0x280 wide, 0x1E0
  // high) and a move to 0,0.
  SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_SYSMENU));
  EXPECT_EQ(Sent(), "5:0:1e00280 3:0:0");
  EXPECT_TRUE(system.Fullscreen(hwnd));
  RECT r;
  GetClientRect(hwnd, &r);
  EXPECT_EQ(r.right, 640);
  EXPECT_EQ(r.bottom, 480);
  // The desktop's real size never reaches the program.
  SQMWindowFacts f = system.Facts(hwnd);
  f.x = f.y = 0;
  f.width = 1920;
  f.height = 1080;
  system.PushWindowChange(hwnd, f);
  g_now += 1000;
  EXPECT_EQ(Drain(), "");

  SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(WS_OVERLAPPEDWINDOW));
  // Returning to windowed gives back 512 x 420 and the stored place 100,50: WM_MOVE's lParam
  // 0x320064 is y 50 over x 100.
  EXPECT_EQ(Sent(), "5:0:1a40200 3:0:320064");
  EXPECT_FALSE(system.Fullscreen(hwnd));
  GetClientRect(hwnd, &r);
  EXPECT_EQ(r.right, 512);
  EXPECT_EQ(r.bottom, 420);
  // WS_VISIBLE is masked because the window is shown and the flag would otherwise break the
  // comparison.
  EXPECT_EQ(GetWindowLongA(hwnd, GWL_STYLE) & ~WS_VISIBLE, static_cast<LONG>(WS_OVERLAPPEDWINDOW));
}

TEST_F(WindowCallsTest, KeyStateCountsATapBetweenQueriesAndHeldKeys) {
  // A tap: down and up before the program looks.
  system.PushMessage(hwnd, WM_KEYDOWN, VK_LEFT, 1);
  system.PushMessage(hwnd, WM_KEYUP, VK_LEFT, static_cast<LPARAM>(0xC0000001u));
  // A tap between two queries reads 1 (pressed since the last query) once, then 0.
  EXPECT_EQ(GetAsyncKeyState(VK_LEFT), 1);
  EXPECT_EQ(GetAsyncKeyState(VK_LEFT), 0);
  // Held, with repeats: down each time, "pressed" again after a repeat.
  system.PushMessage(hwnd, WM_KEYDOWN, 'X', 1);
  // While the key is held, bit 0x8000 means down and bit 1 means a press since the last query. A
  // repeat, with bit 30 of lParam set, counts as a new press.
  EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState('X')), 0x8001);
  EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState('X')), 0x8000);
  system.PushMessage(hwnd, WM_KEYDOWN, 'X', 0x40000001);
  EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState('X')), 0x8001);
  system.PushMessage(hwnd, WM_KEYUP, 'X', static_cast<LPARAM>(0xC0000001u));
  EXPECT_EQ(GetAsyncKeyState('X'), 0);
  // The messages themselves are still delivered, in order.
  EXPECT_EQ(Drain(), "100:25:1 101:25:c0000001 100:58:1 100:58:40000001 101:58:c0000001");
  // Key codes outside 0..255 read as 0.
  EXPECT_EQ(GetAsyncKeyState(-1), 0);
  EXPECT_EQ(GetAsyncKeyState(256), 0);
}

TEST_F(WindowCallsTest, QuitComesAfterPostedMessagesAndCarriesItsCode) {
  PostMessageA(hwnd, WM_APP + 1, 100, WM_LBUTTONDOWN);
  // The quit comes after messages already posted, with wParam carrying the exit code 7.
  PostQuitMessage(7);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_APP + 1u);
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowCallsTest, ExposeBringsOnePaintThatBeginPaintSettles) {
  system.PushExpose(hwnd);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
  PAINTSTRUCT ps;
  // BeginPaint settles the exposure, so no second WM_PAINT waits in the queue.
  BeginPaint(hwnd, &ps);
  EndPaint(hwnd, &ps);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowCallsTest, DockedTrayIconHidesTheWindowAndReportsClicks) {
  system.trayManager = true;
  NOTIFYICONDATAA d = TrayData(hwnd);
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &d));
  // A second add with the same window and id fails and keeps one icon.
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &d)) << "added twice";
  ASSERT_EQ(system.trayIcons.size(), 1u);
  EXPECT_EQ(system.trayIcons[0].icon->width, 16);
  ShowWindow(hwnd, SW_HIDE);
  // With a tray present, hiding really hides the window.
  EXPECT_EQ(system.calls.back(), "Hide");
  EXPECT_EQ(Sent(), "6:0:0 8:0:0");
  system.PushTrayClick(hwnd, 100, WM_RBUTTONDOWN);
  system.PushTrayClick(hwnd, 100, WM_LBUTTONDOWN);
  // Each click arrives as the callback message WM_APP + 1, with wParam the icon id 100 (0x64) and
  // lParam the mouse message: 0x204 for right, 0x201 for left.
  EXPECT_EQ(Drain(), "8001:64:204 8001:64:201");
  ShowWindow(hwnd, SW_SHOW);
  EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &d));
  EXPECT_TRUE(system.trayIcons.empty());
  EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &d));
}

TEST_F(WindowCallsTest, WithoutATrayHidingMinimisesAndTheUsersRestoreIsATrayClick) {
  NOTIFYICONDATAA d = TrayData(hwnd);
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &d));
  // With no tray manager the add still succeeds, but no icon is shown.
  EXPECT_TRUE(system.trayIcons.empty());
  ShowWindow(hwnd, SW_HIDE);
  EXPECT_EQ(system.calls.back(), "Minimize") << "the window must stay reachable";
  EXPECT_EQ(Sent(), "6:0:0 8:0:0");
  EXPECT_FALSE(IsWindowVisible(hwnd));
  g_now += kQMChangeSettleMs;
  // The clock is past the settle time, so the report is taken. It adds nothing, since the program
  // already believes the window hidden.
  system.PushWindowChange(hwnd, system.Facts(hwnd));  // the manager's report of the minimise
  EXPECT_EQ(Drain(), "");
  // The user restores it from the task bar: the program hears a tray click only.
  SQMWindowFacts f = system.Facts(hwnd);
  f.minimized = false;
  f.focused = true;
  system.PushWindowChange(hwnd, f);
  // The restore reaches the program as a left click on icon 100, not as WM_SIZE or WM_ACTIVATE.
  EXPECT_EQ(Drain(), "8001:64:201");
  system.PushWindowChange(hwnd, f);
  EXPECT_EQ(Drain(), "") << "one click per restore";
  ShowWindow(hwnd, SW_SHOW);
  EXPECT_EQ(Sent(), "6:1:0");
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &d));
}

TEST_F(WindowCallsTest, MessageBoxTextsAreConvertedFromTheWindowsCodePage) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"Can\xB4t create window!", "Can\xC2\xB4t create window!"},
               {"\x80 5", "\xE2\x82\xAC 5"},
               {"\x81", "\xEF\xBF\xBD"},
               {"plain", "plain"}};
  for (const auto& c : cases) {
    // Both texts are converted from the code page to UTF-8. The recorded kind keeps only the icon
    // bits; the button bit 0x1 is dropped.
    MessageBoxA(nullptr, c.in, "caption \xE9", MB_ICONHAND | 0x1);
    ASSERT_FALSE(system.boxes.empty());
    EXPECT_EQ(system.boxes.back().text, c.out) << c.in;
    EXPECT_EQ(system.boxes.back().caption, "caption \xC3\xA9");
    EXPECT_EQ(system.boxes.back().kind, MB_ICONHAND);
  }
}

TEST_F(WindowCallsTest, IconsAreFoundByResourceIdAndShownOnTheWindow) {
  // In this layer an icon handle points at an SQMIconImage, so it can be read directly.
  const auto* window = reinterpret_cast<const SQMIconImage*>(LoadIconA(nullptr, MAKEINTRESOURCEA(107)));
  const auto* tray = static_cast<const SQMIconImage*>(LoadImageA(nullptr, MAKEINTRESOURCEA(102), IMAGE_ICON, 16, 16, 0));
  ASSERT_NE(window, nullptr);
  ASSERT_NE(tray, nullptr);
  EXPECT_EQ(tray->width, 16);
  EXPECT_EQ(tray->height, 16);
  EXPECT_GE(window->width, 32);
  // A picture, not an empty square.
  int opaque = 0;
  // Pixels are ARGB words, so the top byte is alpha. Only fully opaque pixels are counted.
  for (int i = 0; i < tray->width * tray->height; ++i) opaque += (tray->pixels[i] >> 24) == 0xFF;
  EXPECT_GT(opaque, 16);
  EXPECT_LT(opaque, 16 * 16);
  EXPECT_EQ(system.Icon(hwnd), window);
  // An unknown id and a string name both load nothing.
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(108)), nullptr);
  EXPECT_EQ(LoadIconA(nullptr, "named"), nullptr);

  static const std::uint32_t generated[4] = {1, 2, 3, 4};
  // Registering 102 again replaces its image. The loader then hands back the given array itself,
  // which is why it must outlive its use and is static here.
  QMRegisterIconResource(102, 2, 2, generated);
  tray = static_cast<const SQMIconImage*>(LoadImageA(nullptr, MAKEINTRESOURCEA(102), IMAGE_ICON, 16, 16, 0));
  EXPECT_EQ(tray->pixels, generated);

  // The data generator's RGBA bytes become ARGB words.
  const std::uint8_t rgba[8] = {0x10, 0x20, 0x30, 0x40, 0xFF, 0x00, 0x80, 0xFF};
  QMRegisterIconResourceRGBA(500, 2, 1, rgba);
  const auto* made = reinterpret_cast<const SQMIconImage*>(LoadIconA(nullptr, MAKEINTRESOURCEA(500)));
  ASSERT_NE(made, nullptr);
  // Bytes 10 20 30 40 (R G B A) become 0x40102030: alpha moves to the top byte and R, G, B follow.
  EXPECT_EQ(made->pixels[0], 0x40102030u);
  EXPECT_EQ(made->pixels[1], 0xFFFF0080u);
}

TEST_F(WindowCallsTest, ClassesCannotGoWhileTheirWindowsStand) {
  // The fixture's window still stands, so its class cannot be unregistered.
  EXPECT_FALSE(UnregisterClassA("test class", nullptr));
  WNDCLASSEXA wc{};
  wc.lpfnWndProc = &RecordingProc;
  wc.lpszClassName = "TEST CLASS";
  EXPECT_EQ(RegisterClassExA(&wc), 0) << "class names ignore case";
  // A window of a class that is not registered is not created.
  EXPECT_EQ(CreateWindowExA(0, "unknown", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

}  // namespace
