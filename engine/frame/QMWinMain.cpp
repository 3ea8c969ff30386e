/*
 * Runs one Windows application object. Its constructor records it in g_pApplication, which WinMain
 * and WindowProc read, so it must exist before WinMain starts. WinMain registers the window class
 * and has CreateAppWindow build the window from the values the virtual getters supply, then polls
 * messages and calls OnIdle whenever the queue is empty. WindowProc turns messages into OnEvent
 * calls or passes them to HandleMessage. After the loop, WinMain sends the Quit event, destroys
 * the window and unregisters the class.
 */
#include "engine/frame/QMWinMain.h"

#include <cstdio>
#include <cstdlib>

#include "platform/window/QMWinUser.h"

char g_szQMWindowTitle[100] = "QMTITLE";
char g_szQMWindowClass[100] = "QMWINDOWCLASS";

namespace {

CQMWinMain* g_pApplication = nullptr;

constexpr int kWindowIcon = 107;
constexpr int kSmallIcon = 108;  // not among the program's icons: no small class icon
constexpr int kMenuAndAccelerators = 109;
constexpr DWORD kFullscreenStyle = WS_POPUP | WS_SYSMENU;

SQMMouseEvent MouseEvent(WPARAM wParam, LPARAM lParam) {
  SQMMouseEvent m;
  m.x = LOWORD(static_cast<std::uintptr_t>(lParam));
  m.y = HIWORD(static_cast<std::uintptr_t>(lParam));
  m.left = (wParam & MK_LBUTTON) != 0;
  m.middle = (wParam & MK_MBUTTON) != 0;
  m.right = (wParam & MK_RBUTTON) != 0;
  return m;
}

// x + w with the wrap-around of 32-bit arithmetic, for CW_USEDEFAULT corners.
LONG Add32(int a, int b) {
  // Casting to std::uint32_t makes the addition defined modulo 2^32, so CW_USEDEFAULT plus a frame
  // extent wraps instead of overflowing an int.
  return static_cast<LONG>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

CQMWinMain::CQMWinMain() { g_pApplication = this; }

CQMWinMain::~CQMWinMain() {
  if (m_hWnd) {
    MessageBoxA(nullptr, " This program quits without destroying his window!", "ERROR", MB_ICONHAND);
  }
  if (m_hInstance) {
    MessageBoxA(nullptr, " This program quits without destroying window class!", "ERROR", MB_ICONHAND);
  }
  // Only the object still registered clears the pointer, so destroying another instance leaves it
  // in place.
  if (g_pApplication == this) g_pApplication = nullptr;
}

CQMWinMain* CQMWinMain::GetApplication() { return g_pApplication; }

// The default hooks decline. A getter returning false keeps the caller's value, and HandleMessage
// returning false sends the message on to DefWindowProcA.
bool CQMWinMain::HandleMessage(UINT, WPARAM, LPARAM) { return false; }
bool CQMWinMain::OnEvent(EQMWinEvent, void*) { return false; }
bool CQMWinMain::OnHelp() { return true; }
void CQMWinMain::LoadSettings() {}
bool CQMWinMain::GetWindowPosition(int&, int&) { return false; }
bool CQMWinMain::GetWindowSize(int&, int&) { return false; }
bool CQMWinMain::GetStartMaximized(bool&) { return false; }
bool CQMWinMain::GetFullscreen(bool&) { return false; }
void CQMWinMain::OnIdle() {}

void CQMWinMain::SetClientSize(int width, int height) {
  // Restoring first makes the new size apply to the normal window, not a maximised one.
  // AdjustWindowRectEx grows the rectangle outward, so left and top turn negative by the frame's
  // extent, and their magnitudes are added to the client size.
  ShowWindow(m_hWnd, SW_RESTORE);
  RECT r = {0, 0, width, height};
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_ACCEPTFILES);
  SetWindowPos(m_hWnd, nullptr, 0, 0, std::abs(r.left) + width, std::abs(r.top) + height,
               SWP_NOMOVE | SWP_NOZORDER);
}

void CQMWinMain::SetWindowPosition(int x, int y) {
  SetWindowPos(m_hWnd, HWND_NOTOPMOST, x, y, 0, 0, SWP_NOSIZE);
}

void CQMWinMain::GetClientSize(int& width, int& height) {
  RECT r = {0, 0, 0, 0};
  GetClientRect(m_hWnd, &r);
  width = r.right;
  height = r.bottom;
}

bool CQMWinMain::CreateAppWindow(HINSTANCE hInstance, int cmdShow) {
  LoadSettings();
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = CW_USEDEFAULT, height = CW_USEDEFAULT;
  GetWindowSize(width, height);
  GetWindowPosition(x, y);
  bool maximized = false;
  // Each value stays as set above when its getter returns false, so without overrides the system
  // chooses size and place and the overlapped style is used.
  if (GetStartMaximized(maximized) && maximized) cmdShow = SW_MAXIMIZE;
  bool fullscreen = false;
  const DWORD style = GetFullscreen(fullscreen) && fullscreen ? kFullscreenStyle : WS_OVERLAPPEDWINDOW;

  RECT r = {0, 0, width, height};
  AdjustWindowRectEx(&r, style, FALSE, WS_EX_ACCEPTFILES);
  const int outerWidth = Add32(std::abs(r.left), width);
  const int outerHeight = Add32(std::abs(r.top), height);
  HWND hwnd = CreateWindowExA(WS_EX_ACCEPTFILES, g_szQMWindowClass, g_szQMWindowTitle, style, x, y,
                              outerWidth, outerHeight, nullptr, nullptr, hInstance, nullptr);
  if (!hwnd) return false;
  m_hWnd = hwnd;

  // A later restore from maximised comes back to this size and place.
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  placement.flags = 0;
  placement.showCmd = SW_RESTORE;
  placement.ptMaxPosition = {0, 0};
  // The normal rectangle is left, top, right and bottom, so right and bottom are the corner plus
  // the outer size.
  placement.rcNormalPosition = {x, y, Add32(x, outerWidth), Add32(y, outerHeight)};
  SetWindowPlacement(hwnd, &placement);

  ShowWindow(hwnd, cmdShow);
  UpdateWindow(hwnd);
  // WINDOWREADY comes after ShowWindow and UpdateWindow. CREATE was sent earlier, from WM_CREATE
  // during CreateWindowExA.
  OnEvent(QMWINEVENT_WINDOWREADY, nullptr);
  return true;
}

LRESULT CQMWinMain::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CQMWinMain* app = g_pApplication;
  if (!app) return DefWindowProcA(hwnd, message, wParam, lParam);
  auto hook = [&]() -> LRESULT {
    return app->HandleMessage(message, wParam, lParam) ? 0 : DefWindowProcA(hwnd, message, wParam, lParam);
  };
  switch (message) {
    case WM_CREATE:
      app->OnEvent(QMWINEVENT_CREATE, nullptr);
      return 0;
    case WM_MOVE:
    case WM_ACTIVATE:
    case WM_ERASEBKGND:
    case WM_EXITSIZEMOVE:
      return hook();
    case WM_SIZE: {
      SQMWindowSize size{LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))};
      // Both OnEvent and HandleMessage see every WM_SIZE, and either one handling it skips the
      // default processing. The size is the new client width and height from lParam.
      const bool sized = app->OnEvent(QMWINEVENT_SIZE, &size);
      const bool hooked = app->HandleMessage(message, wParam, lParam);
      return sized || hooked ? 0 : DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_KILLFOCUS:
      // Read as a deactivation: losing focus to no window (wParam 0) is WA_INACTIVE.
      return app->HandleMessage(WM_ACTIVATE, wParam, lParam) ? 0
                                                             : DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint and EndPaint validate the update region, so Windows stops resending WM_PAINT
      // even though nothing is drawn here.
      BeginPaint(hwnd, &paint);
      RECT client;
      GetClientRect(hwnd, &client);
      EndPaint(hwnd, &paint);
      return hook();
    }
    case WM_CLOSE:
      // The loop ends on the WM_QUIT; the window goes down after the Quit event.
      PostQuitMessage(0);
      return 0;
    case WM_SHOWWINDOW:
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP: {
      // The key code is copied to a local whose address is valid only during the OnEvent call.
      std::uint32_t key = static_cast<std::uint32_t>(wParam);
      app->OnEvent(message == WM_KEYDOWN ? QMWINEVENT_KEYDOWN : QMWINEVENT_KEYUP, &key);
      return 0;
    }
    case WM_COMMAND:
      return DefWindowProcA(app->m_hWnd, message, wParam, lParam);
    case WM_MOUSEMOVE: {
      SQMMouseEvent mouse = MouseEvent(wParam, lParam);
      app->OnEvent(QMWINEVENT_MOUSEMOVE, &mouse);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      SQMMouseEvent mouse = MouseEvent(wParam, lParam);
      app->OnEvent(QMWINEVENT_MOUSEDOWN, &mouse);
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      SQMMouseEvent mouse = MouseEvent(wParam, lParam);
      app->OnEvent(QMWINEVENT_MOUSEUP, &mouse);
      return 0;
    }
    case WM_DROPFILES:
      app->OnEvent(QMWINEVENT_DROPFILES, reinterpret_cast<void*>(wParam));
      return 0;
    default:
      // Only numbers strictly above WM_APP reach HandleMessage here, and they count as handled
      // whatever it returns.
      if (message > WM_APP) {
        app->HandleMessage(message, wParam, lParam);
        return 0;
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

int WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow) {
  CQMWinMain* app = g_pApplication;
  if (!app) {
    MessageBoxA(nullptr, "There is no Application\nCQMWinMain needed!", "Fatal ERROR !!!", MB_ICONHAND);
    return 1;
  }
  app->m_hInstance = hInstance;
  app->m_nCmdShow = nCmdShow;
  std::snprintf(g_szQMWindowTitle, sizeof g_szQMWindowTitle, "%s", "Z7 Zuved");
  std::snprintf(g_szQMWindowClass, sizeof g_szQMWindowClass, "%s", " static windowclass");

  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
  wc.lpfnWndProc = &CQMWinMain::WindowProc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = hInstance;
  wc.hIcon = LoadIconA(hInstance, MAKEINTRESOURCEA(kWindowIcon));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
  wc.lpszMenuName = MAKEINTRESOURCEA(kMenuAndAccelerators);
  wc.lpszClassName = g_szQMWindowClass;
  wc.hIconSm = LoadIconA(hInstance, MAKEINTRESOURCEA(kSmallIcon));
  RegisterClassExA(&wc);

  if (!app->CreateAppWindow(hInstance, nCmdShow)) {
    MessageBoxA(nullptr, "Can\xB4t create window!", "ERROR", MB_ICONHAND);
    return 0;
  }
  HACCEL accelerators = LoadAcceleratorsA(hInstance, MAKEINTRESOURCEA(kMenuAndAccelerators));

  // Never blocks: frame pacing is OnIdle's business.
  MSG msg{};
  while (!app->m_bQuit) {
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      app->OnIdle();
    } else if (msg.message == WM_QUIT) {
      app->m_bQuit = true;
    } else if (!TranslateAcceleratorA(msg.hwnd, accelerators, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  app->OnEvent(QMWINEVENT_QUIT, nullptr);
  if (app->m_hWnd) {
    if (!DestroyWindow(app->m_hWnd)) {
      MessageBoxA(nullptr, "Could Not Release hWnd.", "SHUTDOWN ERROR", MB_ICONASTERISK);
    }
    // Clearing m_hWnd here and m_hInstance below keeps the destructor's warnings silent after a
    // normal shutdown.
    app->m_hWnd = nullptr;
  }
  if (!UnregisterClassA(g_szQMWindowClass, hInstance)) {
    MessageBoxA(nullptr, "Could Not Unregister Class.", "SHUTDOWN ERROR", MB_ICONASTERISK);
  }
  app->m_hInstance = nullptr;
  // When the loop ends on WM_QUIT, msg still holds it, so the return value is its exit code: 0
  // from the PostQuitMessage in WM_CLOSE.
  return static_cast<int>(msg.wParam);
}

int QMRunWinMain() {
  static char commandLine[1] = "";
  // Runs WinMain for the current module, with no previous instance, an empty command line and
  // SW_SHOWDEFAULT.
  return WinMain(reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr)), nullptr, commandLine,
                 SW_SHOWDEFAULT);
}
