// The window calls over an IQMWindowSystem.
//
// Every window keeps what its procedure has been told (placement kind, client
// rectangle, visibility, activation). Calls that change the window tell the
// procedure at once, as the other platform does from inside the call. The
// system's own reports arrive later and may be stale, so they are never
// forwarded as they are: a report only makes us look at the window as it is
// now (Query) and send what differs from what was told. Reports that come
// within kQMChangeSettleMs of a change made through the calls are held back
// until that time is over, so a late report of an old state cannot undo the
// change the program just made.
#include "platform/window/QMWinUser.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

#include "platform/QMPlatformTime.h"
#include "platform/window/QMCodePage.h"
#include "platform/window/QMIconResource.h"
#include "platform/window/QMSDLWindowSystem.h"
#include "platform/window/QMWindowSystem.h"

namespace {

// One registered class. Each window created from it copies its procedure and gets the large icon,
// or the small one when no large icon was given.
struct SClass {
  std::string name;
  HINSTANCE instance = nullptr;
  WNDPROC proc = nullptr;
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
};

// Bookkeeping for one window, owned by SState::windows. The handle is the one the window system
// returned, and every call finds the window by it.
struct SWindow {
  HWND hwnd = nullptr;
  std::string className;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  // What the procedure has been told.
  WPARAM kind = SIZE_RESTORED;
  // Client position and size last told through WM_MOVE and WM_SIZE. A minimised window keeps the
  // size it had before, because TellSize leaves these alone for SIZE_MINIMIZED.
  int x = 0, y = 0, width = 0, height = 0;
  // What WM_SHOWWINDOW last said. Only SetVisible changes it, and SetVisible sends the message
  // only when the value changes.
  bool visible = false;
  bool active = false;
  // Set once ShowFirstTime has sent the first WM_SIZE and WM_MOVE. ShowWindow also sets it when it
  // sends a maximised or restored WM_SIZE itself, so that ShowFirstTime then sends nothing.
  bool shownOnce = false;
  // Starts true, so the first PeekMessageA after showing yields WM_PAINT. Exposure and
  // InvalidateRect set it again; BeginPaint or DefWindowProcA's WM_PAINT clear it.
  bool invalid = true;
  // Placement to go back to from maximised, minimised or full screen.
  int normalX = 0, normalY = 0, normalWidth = 0, normalHeight = 0;
  // A change made through the calls is still settling until this time.
  DWORD settleUntil = 0;
  // A window-change report arrived while the window was settling. Pump reconciles it, as not
  // user-made, once settleUntil has passed.
  bool reportHeld = false;
  // Hidden to the notification area while no tray took the icon: the window
  // is minimised instead. 1: asked, 2: seen minimised, 3: restore reported.
  int trayFallback = 0;

  // WS_POPUP in the kept style is what makes a window full screen, both at creation and through
  // SetWindowLongA.
  bool Fullscreen() const { return (style & WS_POPUP) != 0; }
};

// One notification icon per window and id. docked records whether the system's tray took it, and
// only docked icons are passed on to TraySetIcon and TrayDelete.
struct STray {
  HWND hwnd = nullptr;
  UINT id = 0;
  UINT callback = 0;
  HICON icon = nullptr;
  bool docked = false;
};

// Process-wide state. system is the window system in use: either one set from outside, or the SDL
// one that shipped creates and owns on first use.
struct SState {
  IQMWindowSystem* system = nullptr;
  std::unique_ptr<IQMWindowSystem> shipped;
  // When set, it replaces timeGetTime for every timestamp and settle check, so time can be driven
  // by hand.
  DWORD (*clock)() = nullptr;
  std::vector<SClass> classes;
  std::vector<std::unique_ptr<SWindow>> windows;
  std::vector<STray> trays;
  std::deque<MSG> queue;
  bool quitPosted = false;
  int quitCode = 0;
  // Indexed by virtual-key code, 0 to 255. A keyPressed entry stays set from a press until
  // GetAsyncKeyState reads that key.
  bool keyDown[256] = {};
  bool keyPressed[256] = {};
  HWND active = nullptr;
  // Armed by user moves or resizes. Each one restarts sizeMoveLast, so WM_EXITSIZEMOVE is queued
  // only after kQMSizeMoveSettleMs pass with none.
  bool sizeMoveArmed = false;
  HWND sizeMoveWindow = nullptr;
  DWORD sizeMoveLast = 0;
};

// Never destroyed: the program's application object is static and may still
// show a message box from its destructor after other statics are gone.
SState& State() {
  static SState* state = new SState;
  return *state;
}

// Falls back to the SDL window system when none was set. After QMSetWindowSystem(nullptr) the SDL
// one already owned is reused, not created again.
IQMWindowSystem& System() {
  SState& s = State();
  if (!s.system) {
    if (!s.shipped) s.shipped = QMCreateSDLWindowSystem();
    s.system = s.shipped.get();
  }
  return *s.system;
}

DWORD Now() {
  SState& s = State();
  return s.clock ? s.clock() : timeGetTime();
}

// A null handle never matches, so calls on null or destroyed handles find nothing. The pointer
// dies when its window is destroyed, and a procedure may do that inside any sent message, which is
// why callers look the window up again after each send.
SWindow* Find(HWND hwnd) {
  for (auto& w : State().windows) {
    if (w->hwnd == hwnd && hwnd) return w.get();
  }
  return nullptr;
}

// Names compare without regard to case. An atom given as the name finds nothing, so classes can
// only be named by string.
SClass* FindClass(LPCSTR name) {
  if (!name || IS_INTRESOURCE(name)) return nullptr;
  for (auto& c : State().classes) {
    if (strcasecmp(c.name.c_str(), name) == 0) return &c;
  }
  return nullptr;
}

STray* FindTray(HWND hwnd, UINT id) {
  for (auto& t : State().trays) {
    if (t.hwnd == hwnd && t.id == id) return &t;
  }
  return nullptr;
}

// The first icon of this window that the tray did not take. Its presence turns hiding into
// minimising.
STray* FindUndockedTray(HWND hwnd) {
  for (auto& t : State().trays) {
    if (t.hwnd == hwnd && !t.docked) return &t;
  }
  return nullptr;
}

// An HICON here is a pointer to a compiled-in SQMIconImage, as LoadIconA hands out.
const SQMIconImage* IconImage(HICON icon) { return reinterpret_cast<const SQMIconImage*>(icon); }

// Stamps the message with the current clock and appends it behind everything already queued.
void Enqueue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = Now();
  State().queue.push_back(m);
}

// Sent messages reach the procedure now; queued ones go behind the input
// already taken from the system.
void Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool queued) {
  if (queued) {
    Enqueue(hwnd, message, wParam, lParam);
  } else {
    SendMessageA(hwnd, message, wParam, lParam);
  }
}

// Records the kind and, unless minimised, the new size before sending. A restored size of a
// windowed window also becomes the normal size. A minimised WM_SIZE carries zero in lParam.
void TellSize(SWindow& w, WPARAM kind, int width, int height, bool queued) {
  w.kind = kind;
  LPARAM lParam = 0;
  if (kind != SIZE_MINIMIZED) {
    w.width = width;
    w.height = height;
    lParam = MAKELPARAM(width, height);
  }
  if (kind == SIZE_RESTORED && !w.Fullscreen()) {
    w.normalWidth = width;
    w.normalHeight = height;
  }
  Deliver(w.hwnd, WM_SIZE, kind, lParam, queued);
}

// The position becomes the normal one only if the kind is already restored and windowed. So when
// both change, TellSize must run first, as Reconcile does.
void TellMove(SWindow& w, int x, int y, bool queued) {
  w.x = x;
  w.y = y;
  if (w.kind == SIZE_RESTORED && !w.Fullscreen()) {
    w.normalX = x;
    w.normalY = y;
  }
  Deliver(w.hwnd, WM_MOVE, 0, MAKELPARAM(x, y), queued);
}

// The high word of wParam is 1 for a minimised window, so it sends WA_INACTIVE | 0x10000.
// WM_KILLFOCUS follows.
void TellInactive(SWindow& w, bool queued) {
  SState& s = State();
  w.active = false;
  if (s.active == w.hwnd) s.active = nullptr;
  const WPARAM minimized = w.kind == SIZE_MINIMIZED ? 1 : 0;
  HWND hwnd = w.hwnd;
  Deliver(hwnd, WM_ACTIVATE, WA_INACTIVE | (minimized << 16), 0, queued);
  Deliver(hwnd, WM_KILLFOCUS, 0, 0, queued);
}

// Deactivates the previously active window first, so at most one window is active. The old
// window's WM_KILLFOCUS goes out before the new window's WM_ACTIVATE.
void TellActive(SWindow& w, bool queued) {
  SState& s = State();
  if (s.active && s.active != w.hwnd) {
    if (SWindow* other = Find(s.active)) TellInactive(*other, queued);
  }
  w.active = true;
  s.active = w.hwnd;
  Deliver(w.hwnd, WM_ACTIVATE, WA_ACTIVE, 0, queued);
}

// Each change restarts the wait. For example, with Now() at 5000 and a settle time of 250 ms,
// reports until 5250 are held.
void HoldReports(SWindow& w) { w.settleUntil = Now() + kQMChangeSettleMs; }

void ArmSizeMove(HWND hwnd) {
  SState& s = State();
  s.sizeMoveArmed = true;
  s.sizeMoveWindow = hwnd;
  s.sizeMoveLast = Now();
}

// Tells the procedure, through the queue, how the window now differs from
// what it was told. userMade: the change came from the user, not from a call.
void Reconcile(SWindow& w, bool userMade) {
  SQMWindowFacts f = System().Query(w.hwnd);
  // A hidden window only moves its tray fallback along: seen minimised takes it from 1 to 2, and
  // then visible and not minimised takes it from 2 to 3. That last step queues the undocked icon's
  // callback with WM_LBUTTONDOWN, as a click on the icon would.
  if (!w.visible) {
    if (w.trayFallback == 1 && f.minimized) w.trayFallback = 2;
    if (w.trayFallback == 2 && f.visible && !f.minimized) {
      w.trayFallback = 3;
      if (STray* t = FindUndockedTray(w.hwnd)) {
        Enqueue(w.hwnd, t->callback, t->id, WM_LBUTTONDOWN);
      }
    }
    return;
  }
  // A full-screen window is treated as having the fixed full-screen size at the origin and is
  // never maximised, whatever the system reports.
  if (w.Fullscreen()) {
    f.x = 0;
    f.y = 0;
    f.width = kQMFullscreenClientWidth;
    f.height = kQMFullscreenClientHeight;
    f.maximized = false;
  }
  const WPARAM kind = f.minimized ? SIZE_MINIMIZED : (f.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
  // A change of kind sends WM_SIZE, and a window that has just been minimised while active is also
  // deactivated.
  if (kind != w.kind) {
    TellSize(w, kind, f.width, f.height, true);
    if (kind == SIZE_MINIMIZED && w.active) TellInactive(w, true);
  } else if (kind != SIZE_MINIMIZED && (f.width != w.width || f.height != w.height)) {
    TellSize(w, kind, f.width, f.height, true);
    if (userMade && kind == SIZE_RESTORED) ArmSizeMove(w.hwnd);
  }
  if (kind != SIZE_MINIMIZED && (f.x != w.x || f.y != w.y)) {
    TellMove(w, f.x, f.y, true);
    if (userMade && kind == SIZE_RESTORED) ArmSizeMove(w.hwnd);
  }
  // Focus reported for a window thought inactive activates it, unless it is minimised. Lost focus
  // deactivates it.
  if (f.focused && !w.active && w.kind != SIZE_MINIMIZED) {
    TellActive(w, true);
  } else if (!f.focused && w.active) {
    TellInactive(w, true);
  }
}

// Key messages take the low byte of wParam, so every code fits the 256-entry tables. The three
// mouse buttons map to their virtual-key codes, and other messages change nothing.
void RecordInput(const MSG& m) {
  SState& s = State();
  int vk = -1;
  bool down = false;
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: vk = static_cast<int>(m.wParam & 0xFF); down = true; break;
    case WM_KEYUP:
    case WM_SYSKEYUP: vk = static_cast<int>(m.wParam & 0xFF); break;
    case WM_LBUTTONDOWN: vk = VK_LBUTTON; down = true; break;
    case WM_LBUTTONUP: vk = VK_LBUTTON; break;
    case WM_RBUTTONDOWN: vk = VK_RBUTTON; down = true; break;
    case WM_RBUTTONUP: vk = VK_RBUTTON; break;
    case WM_MBUTTONDOWN: vk = VK_MBUTTON; down = true; break;
    case WM_MBUTTONUP: vk = VK_MBUTTON; break;
    default: return;
  }
  s.keyDown[vk] = down;
  if (down) s.keyPressed[vk] = true;
}

// Takes everything the system has into the queue, then looks at settled
// changes and at the end of a move/resize burst.
void Pump() {
  SState& s = State();
  IQMWindowSystem& system = System();
  SQMRawEvent e;
  // Polled messages with no time get the current clock. An exposure only marks the window for
  // painting. A window-change report is held if its window is still settling; otherwise it is
  // reconciled at once as user-made.
  while (system.Poll(&e)) {
    switch (e.kind) {
      case SQMRawEvent::QMRAW_MESSAGE:
        RecordInput(e.msg);
        if (!e.msg.time) e.msg.time = Now();
        s.queue.push_back(e.msg);
        break;
      case SQMRawEvent::QMRAW_EXPOSED:
        if (SWindow* w = Find(e.msg.hwnd)) w->invalid = true;
        break;
      case SQMRawEvent::QMRAW_WINDOWCHANGED:
        if (SWindow* w = Find(e.msg.hwnd)) {
          // Uses a signed difference so the test holds across clock wraparound. For example,
          // settleUntil 10 after a wrap with Now() 0xFFFFFFF0 gives -26, so the window is still
          // settling.
          if (static_cast<int>(Now() - w->settleUntil) < 0) {
            w->reportHeld = true;
          } else {
            Reconcile(*w, true);
          }
        }
        break;
    }
  }
  const DWORD now = Now();
  for (std::size_t i = 0; i < s.windows.size(); ++i) {
    SWindow& w = *s.windows[i];
    // A held report is looked at only once a Pump runs after its window's settle time.
    if (w.reportHeld && static_cast<int>(now - w.settleUntil) >= 0) {
      w.reportHeld = false;
      Reconcile(w, false);
    }
  }
  // Unsigned subtraction stays right across wraparound. WM_EXITSIZEMOVE goes out only if the
  // window is still visible, restored and windowed when the burst ends.
  if (s.sizeMoveArmed && now - s.sizeMoveLast >= kQMSizeMoveSettleMs) {
    s.sizeMoveArmed = false;
    SWindow* w = Find(s.sizeMoveWindow);
    if (w && w->visible && w->kind == SIZE_RESTORED && !w->Fullscreen()) {
      Enqueue(w->hwnd, WM_EXITSIZEMOVE, 0, 0);
    }
  }
}

// Sends the first WM_SIZE and WM_MOVE with the values kept since creation. The window is looked up
// again in between, because WM_SIZE may destroy it.
void ShowFirstTime(SWindow& w) {
  if (w.shownOnce) return;
  w.shownOnce = true;
  HWND hwnd = w.hwnd;
  TellSize(w, w.kind, w.width, w.height, false);
  if (SWindow* again = Find(hwnd)) TellMove(*again, again->x, again->y, false);
}

void SetVisible(SWindow& w, bool visible) {
  if (w.visible == visible) return;
  w.visible = visible;
  SendMessageA(w.hwnd, WM_SHOWWINDOW, visible ? 1 : 0, 0);
}

}  // namespace

// Drops queued messages, a posted quit, the active window, an armed burst and all key state.
// Windows, classes and trays are kept, and null makes System() fall back to the SDL system.
void QMSetWindowSystem(IQMWindowSystem* system) {
  SState& s = State();
  s.system = system;
  s.queue.clear();
  s.quitPosted = false;
  s.active = nullptr;
  s.sizeMoveArmed = false;
  std::fill(std::begin(s.keyDown), std::end(s.keyDown), false);
  std::fill(std::begin(s.keyPressed), std::end(s.keyPressed), false);
}

IQMWindowSystem* QMGetWindowSystem() { return &System(); }

void QMSetWindowClock(DWORD (*clock)()) { State().clock = clock; }

// Returns 0 for a missing or numeric name, a missing procedure, or a name already registered in
// any case. Otherwise the atom is 0xC000 plus the new class count, so the first class gets 0xC001.
ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpfnWndProc) return 0;
  if (FindClass(wc->lpszClassName)) return 0;
  SState& s = State();
  SClass c;
  c.name = wc->lpszClassName;
  c.instance = wc->hInstance;
  c.proc = wc->lpfnWndProc;
  c.icon = wc->hIcon;
  c.smallIcon = wc->hIconSm;
  s.classes.push_back(c);
  return static_cast<ATOM>(0xC000 + s.classes.size());
}

// The instance must match the registered one. The class cannot go while any window's class name
// matches it without regard to case.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE hInstance) {
  SState& s = State();
  SClass* c = FindClass(className);
  if (!c || c->instance != hInstance) return FALSE;
  for (auto& w : s.windows) {
    if (strcasecmp(w->className.c_str(), c->name.c_str()) == 0) return FALSE;
  }
  s.classes.erase(s.classes.begin() + (c - s.classes.data()));
  return TRUE;
}

// Parent, menu, instance and parameter are ignored. A missing or non-positive size takes the
// full-screen client size, and the title is converted to UTF-8 for the window system.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, void*) {
  SClass* c = FindClass(className);
  if (!c) return nullptr;
  const bool fullscreen = (style & WS_POPUP) != 0;
  if (width == CW_USEDEFAULT || width <= 0) width = kQMFullscreenClientWidth;
  if (height == CW_USEDEFAULT || height <= 0) height = kQMFullscreenClientHeight;
  const std::string utf8 = QMWindows1252ToUtf8(title ? title : "");
  HWND hwnd = System().CreateNativeWindow(utf8.c_str(), fullscreen, x, y, width, height);
  if (!hwnd) return nullptr;

  auto w = std::make_unique<SWindow>();
  w->hwnd = hwnd;
  w->className = c->name;
  w->proc = c->proc;
  // WS_VISIBLE is never stored. Visibility lives in visible, and GetWindowLongA adds the bit back.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  // A full-screen window covers the screen; leaving full screen later goes to
  // the place it was created for.
  const SQMWindowFacts f = System().Query(hwnd);
  // A full-screen window created with a given position keeps that position to return to; otherwise
  // the system's own position is used.
  w->normalX = fullscreen && x != CW_USEDEFAULT ? x : f.x;
  w->normalY = fullscreen && y != CW_USEDEFAULT ? y : f.y;
  w->normalWidth = width;
  w->normalHeight = height;
  if (fullscreen) {
    w->width = kQMFullscreenClientWidth;
    w->height = kQMFullscreenClientHeight;
  } else {
    w->x = f.x;
    w->y = f.y;
    w->width = width;
    w->height = height;
  }
  HICON icon = c->icon ? c->icon : c->smallIcon;
  if (icon) System().SetIcon(hwnd, IconImage(icon));
  // The window is listed before WM_CREATE, so the procedure can already use its handle with the
  // other calls.
  State().windows.push_back(std::move(w));

  // Returning -1 from WM_CREATE undoes the creation through DestroyWindow, which also sends
  // WM_DESTROY.
  if (SendMessageA(hwnd, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // Showing goes through ShowWindow, so the first size, move and activation messages come as they
  // do for an explicit show.
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

// WM_DESTROY is sent while the window still exists. If the procedure already destroyed it from
// inside, nothing more is done; otherwise its icons, native window and queued messages are
// removed.
BOOL DestroyWindow(HWND hwnd) {
  SState& s = State();
  if (!Find(hwnd)) return FALSE;
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  SWindow* w = Find(hwnd);
  if (!w) return TRUE;
  for (auto it = s.trays.begin(); it != s.trays.end();) {
    if (it->hwnd == hwnd) {
      if (it->docked) System().TrayDelete(hwnd, it->id);
      it = s.trays.erase(it);
    } else {
      ++it;
    }
  }
  System().DestroyNativeWindow(hwnd);
  s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(),
                               [hwnd](const MSG& m) { return m.hwnd == hwnd; }),
                s.queue.end());
  if (s.active == hwnd) s.active = nullptr;
  if (s.sizeMoveWindow == hwnd) s.sizeMoveArmed = false;
  s.windows.erase(std::find_if(s.windows.begin(), s.windows.end(),
                               [hwnd](const auto& p) { return p->hwnd == hwnd; }));
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd) ? TRUE : FALSE; }

// Returns whether the window was visible before the call. Each branch asks the system first, holds
// reports, then sends WM_SHOWWINDOW and the size and activation messages, looking the window up
// again after every send.
BOOL ShowWindow(HWND hwnd, int cmdShow) {
  SWindow* w = Find(hwnd);
  if (!w) return FALSE;
  IQMWindowSystem& system = System();
  const BOOL wasVisible = w->visible ? TRUE : FALSE;
  switch (cmdShow) {
    case SW_HIDE: {
      if (!w->visible) return FALSE;
      // Hiding to a notification area nobody shows would lose the window.
      if (FindUndockedTray(hwnd)) {
        system.Minimize(hwnd);
        w->trayFallback = 1;
      } else {
        system.Hide(hwnd);
      }
      HoldReports(*w);
      SetVisible(*w, false);
      if ((w = Find(hwnd)) && w->active) TellInactive(*w, false);
      return wasVisible;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
      // Minimising a hidden window first shows it without activation. Any tray fallback ends,
      // because this minimise was asked for.
      if (!w->visible) system.Show(hwnd, false);
      system.Minimize(hwnd);
      w->trayFallback = 0;
      HoldReports(*w);
      SetVisible(*w, true);
      if (!(w = Find(hwnd))) return wasVisible;
      ShowFirstTime(*w);
      if (!(w = Find(hwnd))) return wasVisible;
      // Sends SIZE_MINIMIZED with zero size. width and height keep the restored values for the
      // later restore.
      if (w->kind != SIZE_MINIMIZED) TellSize(*w, SIZE_MINIMIZED, 0, 0, false);
      if ((w = Find(hwnd)) && w->active) TellInactive(*w, false);
      return wasVisible;
    }
    case SW_MAXIMIZE: {
      system.Show(hwnd, true);
      if (!w->Fullscreen()) system.Maximize(hwnd);
      w->trayFallback = 0;
      HoldReports(*w);
      SetVisible(*w, true);
      if (!(w = Find(hwnd))) return wasVisible;
      // mw and mh start at the current size before MaximizedSize fills them. shownOnce is set so
      // that ShowFirstTime does not follow with the old restored size.
      if (!w->Fullscreen() && w->kind != SIZE_MAXIMIZED) {
        int mw = w->width, mh = w->height;
        system.MaximizedSize(hwnd, &mw, &mh);
        w->shownOnce = true;
        TellSize(*w, SIZE_MAXIMIZED, mw, mh, false);
      }
      if ((w = Find(hwnd))) ShowFirstTime(*w);
      if ((w = Find(hwnd)) && !w->active) TellActive(*w, false);
      return wasVisible;
    }
    case SW_SHOW:
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE: {
      // Only SW_SHOW activates. SW_SHOWNA and SW_SHOWNOACTIVATE show the window without
      // WM_ACTIVATE.
      const bool activate = cmdShow == SW_SHOW;
      if (w->trayFallback) {
        // It was minimised in place of hiding; showing brings back its state.
        if (w->kind == SIZE_MAXIMIZED) {
          system.Maximize(hwnd);
        } else {
          system.Restore(hwnd);
        }
        w->trayFallback = 0;
        HoldReports(*w);
      }
      if (!w->visible) {
        system.Show(hwnd, activate);
        HoldReports(*w);
      }
      SetVisible(*w, true);
      if ((w = Find(hwnd))) ShowFirstTime(*w);
      if (activate && (w = Find(hwnd)) && !w->active && w->kind != SIZE_MINIMIZED) {
        TellActive(*w, false);
      }
      return wasVisible;
    }
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
    default: {
      system.Show(hwnd, true);
      if (w->kind != SIZE_RESTORED || w->trayFallback) system.Restore(hwnd);
      // Leaving maximised or minimised resizes the native window to the normal size when that
      // differs from the last told size.
      if (!w->Fullscreen() && w->kind != SIZE_RESTORED &&
          (w->normalWidth != w->width || w->normalHeight != w->height)) {
        system.Resize(hwnd, w->normalWidth, w->normalHeight);
      }
      w->trayFallback = 0;
      HoldReports(*w);
      SetVisible(*w, true);
      if (!(w = Find(hwnd))) return wasVisible;
      // The restored WM_SIZE carries the normal size, or the kept size for a full-screen window.
      if (w->kind != SIZE_RESTORED) {
        w->shownOnce = true;
        if (w->Fullscreen()) {
          TellSize(*w, SIZE_RESTORED, w->width, w->height, false);
        } else {
          TellSize(*w, SIZE_RESTORED, w->normalWidth, w->normalHeight, false);
        }
      }
      if ((w = Find(hwnd))) ShowFirstTime(*w);
      if ((w = Find(hwnd)) && !w->active) TellActive(*w, false);
      return wasVisible;
    }
  }
}

BOOL UpdateWindow(HWND hwnd) {
  SWindow* w = Find(hwnd);
  if (!w) return FALSE;
  if (w->invalid && w->visible) SendMessageA(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

// insertAfter is ignored and sizes under 1 become 1. The normal placement is always updated, but
// the system and procedure are touched only while the window is restored and windowed.
BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
  SWindow* w = Find(hwnd);
  if (!w) return FALSE;
  const bool live = w->kind == SIZE_RESTORED && !w->Fullscreen();
  const bool size = !(flags & SWP_NOSIZE);
  const bool move = !(flags & SWP_NOMOVE);
  if (size) {
    cx = std::max(cx, 1);
    cy = std::max(cy, 1);
    w->normalWidth = cx;
    w->normalHeight = cy;
  }
  if (move) {
    w->normalX = x;
    w->normalY = y;
  }
  if (!live) return TRUE;  // applied when the window is restored
  if (move) System().Move(hwnd, x, y);
  if (size) System().Resize(hwnd, cx, cy);
  HoldReports(*w);
  // Messages go out only for values that differ from what the procedure was told, move before
  // size.
  if (move && (x != w->x || y != w->y)) {
    TellMove(*w, x, y, false);
    if (!(w = Find(hwnd))) return TRUE;
  }
  if (size && (cx != w->width || cy != w->height)) TellSize(*w, SIZE_RESTORED, cx, cy, false);
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  SWindow* w = Find(hwnd);
  if (!w || !placement) return FALSE;
  const RECT& r = placement->rcNormalPosition;
  // Computed in 64 bits, so a rectangle spanning the whole int range cannot overflow.
  const long long width = static_cast<long long>(r.right) - r.left;
  const long long height = static_cast<long long>(r.bottom) - r.top;
  if (r.left != CW_USEDEFAULT && r.top != CW_USEDEFAULT) {
    w->normalX = r.left;
    w->normalY = r.top;
  }
  // Only sizes from 1 to 32767 are taken. A corner given as CW_USEDEFAULT keeps the old position,
  // and showCmd is not used.
  if (width > 0 && height > 0 && width < 0x8000 && height < 0x8000) {
    w->normalWidth = static_cast<int>(width);
    w->normalHeight = static_cast<int>(height);
  }
  // A visible restored window moves through SetWindowPos. One never shown moves natively and
  // silently, and ShowFirstTime tells these values later. Otherwise only the normal placement
  // changes.
  if (w->visible && w->kind == SIZE_RESTORED && !w->Fullscreen()) {
    SetWindowPos(hwnd, nullptr, w->normalX, w->normalY, w->normalWidth, w->normalHeight,
                 SWP_NOZORDER);
  } else if (!w->shownOnce && !w->Fullscreen()) {
    if (w->normalX != w->x || w->normalY != w->y) System().Move(hwnd, w->normalX, w->normalY);
    if (w->normalWidth != w->width || w->normalHeight != w->height) {
      System().Resize(hwnd, w->normalWidth, w->normalHeight);
    }
    w->x = w->normalX;
    w->y = w->normalY;
    w->width = w->normalWidth;
    w->height = w->normalHeight;
  }
  return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  SWindow* w = Find(hwnd);
  if (!w || !placement) return FALSE;
  placement->flags = 0;
  // showCmd follows what the procedure was told. rcNormalPosition ends exclusively: normal 10,20
  // at 640x480 gives {10,20,650,500}.
  placement->showCmd = !w->visible ? SW_HIDE
                       : w->kind == SIZE_MINIMIZED ? SW_SHOWMINIMIZED
                       : w->kind == SIZE_MAXIMIZED ? SW_MAXIMIZE
                                                   : SW_SHOWNORMAL;
  placement->ptMinPosition = {0, 0};
  placement->ptMaxPosition = {0, 0};
  placement->rcNormalPosition = {w->normalX, w->normalY, w->normalX + w->normalWidth,
                                 w->normalY + w->normalHeight};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  SWindow* w = Find(hwnd);
  if (!w || !rect) return FALSE;
  // Minimised gives an empty rectangle; otherwise it is the origin with the last told size.
  if (w->kind == SIZE_MINIMIZED) {
    *rect = {0, 0, 0, 0};
  } else {
    *rect = {0, 0, w->width, w->height};
  }
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  SWindow* w = Find(hwnd);
  if (!w || !rect) return FALSE;
  *rect = {w->x, w->y, w->x + w->width, w->y + w->height};
  return TRUE;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD) { return rect ? TRUE : FALSE; }

// GWL_EXSTYLE is stored as given. Any index other than the two styles returns 0 and changes
// nothing. For GWL_STYLE only a flip of WS_POPUP acts on the window.
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  SWindow* w = Find(hwnd);
  if (!w) return 0;
  if (index == GWL_EXSTYLE) {
    const LONG old = static_cast<LONG>(w->exStyle);
    w->exStyle = static_cast<DWORD>(value);
    return old;
  }
  if (index != GWL_STYLE) return 0;
  const DWORD old = w->style;
  const bool wasFullscreen = w->Fullscreen();
  w->style = static_cast<DWORD>(value) & ~WS_VISIBLE;
  const bool fullscreen = w->Fullscreen();
  if (fullscreen == wasFullscreen) return static_cast<LONG>(old);

  // Entering full screen from restored saves the current placement to come back to.
  if (fullscreen && w->kind == SIZE_RESTORED) {
    w->normalX = w->x;
    w->normalY = w->y;
    w->normalWidth = w->width;
    w->normalHeight = w->height;
  }
  System().SetFullscreen(hwnd, fullscreen);
  HoldReports(*w);
  if (!fullscreen) {
    if (w->kind == SIZE_RESTORED) {
      System().Resize(hwnd, w->normalWidth, w->normalHeight);
      System().Move(hwnd, w->normalX, w->normalY);
    }
  }
  // A hidden or minimised window is told nothing here.
  if (!w->visible || w->kind == SIZE_MINIMIZED) return static_cast<LONG>(old);
  // Full screen is told as restored at the origin with the full-screen size. Leaving it while
  // maximised uses the system's maximised size at the origin; otherwise the normal placement is
  // used.
  const WPARAM kind = fullscreen ? SIZE_RESTORED : w->kind;
  int width = w->normalWidth, height = w->normalHeight, x = w->normalX, y = w->normalY;
  if (fullscreen) {
    width = kQMFullscreenClientWidth;
    height = kQMFullscreenClientHeight;
    x = y = 0;
  } else if (kind == SIZE_MAXIMIZED) {
    System().MaximizedSize(hwnd, &width, &height);
    x = y = 0;
  }
  TellSize(*w, kind, width, height, false);
  if ((w = Find(hwnd))) TellMove(*w, x, y, false);
  return static_cast<LONG>(old);
}

LONG GetWindowLongA(HWND hwnd, int index) {
  SWindow* w = Find(hwnd);
  if (!w) return 0;
  if (index == GWL_EXSTYLE) return static_cast<LONG>(w->exStyle);
  if (index != GWL_STYLE) return 0;
  DWORD style = w->style;
  // The visible, minimised and maximised bits come from the told state, not from the stored style.
  if (w->visible) style |= WS_VISIBLE;
  if (w->kind == SIZE_MINIMIZED) style |= WS_MINIMIZE;
  if (w->kind == SIZE_MAXIMIZED) style |= WS_MAXIMIZE;
  return static_cast<LONG>(style);
}

BOOL IsIconic(HWND hwnd) {
  SWindow* w = Find(hwnd);
  return w && w->kind == SIZE_MINIMIZED ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  SWindow* w = Find(hwnd);
  return w && w->kind == SIZE_MAXIMIZED ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  SWindow* w = Find(hwnd);
  return w && w->visible ? TRUE : FALSE;
}

HWND GetActiveWindow() { return State().active; }

// The window and filter arguments are ignored. Queued messages come first, then WM_QUIT, then
// WM_PAINT for the first invalid, visible, unminimised window. WM_PAINT is never removed and
// repeats until BeginPaint or DefWindowProcA validates it.
BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT removeMsg) {
  if (!msg) return FALSE;
  SState& s = State();
  Pump();
  if (!s.queue.empty()) {
    *msg = s.queue.front();
    if (removeMsg & PM_REMOVE) s.queue.pop_front();
    return TRUE;
  }
  if (s.quitPosted) {
    *msg = MSG{};
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(s.quitCode);
    msg->time = Now();
    if (removeMsg & PM_REMOVE) s.quitPosted = false;
    return TRUE;
  }
  for (auto& w : s.windows) {
    if (w->invalid && w->visible && w->kind != SIZE_MINIMIZED) {
      *msg = MSG{};
      msg->hwnd = w->hwnd;
      msg->message = WM_PAINT;
      msg->time = Now();
      return TRUE;
    }
  }
  return FALSE;
}

// No WM_CHAR is made; key messages are dispatched as they are.
BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* msg) {
  // Messages without a window, such as thread messages, reach no procedure and give 0.
  if (!msg || !msg->hwnd) return 0;
  return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null handle is queued as a thread message; a handle to no window fails.
  if (hwnd && !Find(hwnd)) return FALSE;
  Enqueue(hwnd, message, wParam, lParam);
  return TRUE;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  SWindow* w = Find(hwnd);
  // Calls the procedure directly and synchronously; an unknown window gives 0.
  if (!w || !w->proc) return 0;
  return w->proc(hwnd, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  SState& s = State();
  // Only one quit is kept, and a later call replaces its code. PeekMessageA returns it only once
  // the queue is empty.
  s.quitPosted = true;
  s.quitCode = exitCode;
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM, LPARAM) {
  switch (message) {
    // WM_CLOSE destroys the window. WM_PAINT validates it so PeekMessageA stops yielding WM_PAINT.
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_PAINT:
      if (SWindow* w = Find(hwnd)) w->invalid = false;
      return 0;
    default: return 0;
  }
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  SWindow* w = Find(hwnd);
  if (!w) return nullptr;
  w->invalid = false;
  if (paint) {
    *paint = PAINTSTRUCT{};
    // The device context is the window handle itself, and the paint rectangle is the whole last
    // told client area.
    paint->hdc = hwnd;
    paint->rcPaint = {0, 0, w->width, w->height};
  }
  return hwnd;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT*) { return Find(hwnd) ? TRUE : FALSE; }

BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) {
  SWindow* w = Find(hwnd);
  if (!w) return FALSE;
  w->invalid = true;
  return TRUE;
}

// The program carries no accelerator tables.
HACCEL LoadAcceleratorsA(HINSTANCE, LPCSTR) { return nullptr; }
int TranslateAcceleratorA(HWND, HACCEL, MSG*) { return 0; }

SHORT GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  SState& s = State();
  // Pumps first so input still waiting in the system counts. Reading clears the pressed bit for
  // this key only: a tap between two calls gives 1, then 0.
  Pump();
  SHORT result = 0;
  if (s.keyDown[vk]) result = static_cast<SHORT>(0x8000);
  if (s.keyPressed[vk]) result = static_cast<SHORT>(result | 1);
  s.keyPressed[vk] = false;
  return result;
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  const std::string utf8Text = QMWindows1252ToUtf8(text ? text : "");
  const std::string utf8Caption = QMWindows1252ToUtf8(caption ? caption : "");
  // Only the icon bits of type are passed on. There are no buttons, so the result is always IDOK.
  System().ShowMessageBox(utf8Text.c_str(), utf8Caption.c_str(), type & MB_ICONMASK);
  return IDOK;
}

HICON LoadIconA(HINSTANCE, LPCSTR name) {
  // Only numeric resource ids are looked up; a named icon gives null.
  if (!IS_INTRESOURCE(name)) return nullptr;
  const int id = static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
  return reinterpret_cast<HICON>(const_cast<SQMIconImage*>(QMFindIconResource(id)));
}

// Icons are shown scaled by whoever draws them, so the asked size does not
// pick a different picture.
HANDLE LoadImageA(HINSTANCE hInstance, LPCSTR name, UINT type, int, int, UINT) {
  // Any type other than IMAGE_ICON gives null.
  if (type != IMAGE_ICON) return nullptr;
  return LoadIconA(hInstance, name);
}

// Icons are compiled in, so nothing is freed; only null fails.
BOOL DestroyIcon(HICON icon) { return icon ? TRUE : FALSE; }

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
  // Only the system arrow exists; it is what SDL shows anyway.
  return name == IDC_ARROW ? reinterpret_cast<HCURSOR>(const_cast<char*>("arrow")) : nullptr;
}

HMODULE GetModuleHandleA(LPCSTR name) {
  static char program;
  // Null returns the address of a static, a fixed non-null handle for the program; a named module
  // gives null.
  return name ? nullptr : reinterpret_cast<HMODULE>(&program);
}

BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data) {
  // The window must exist. NIM_ADD fails for an id already present, and it keeps the icon even
  // when the tray refuses it. NIM_MODIFY changes only flagged fields. NIM_DELETE removes the icon
  // from the tray only if it was docked.
  if (!data || !Find(data->hWnd)) return FALSE;
  SState& s = State();
  STray* t = FindTray(data->hWnd, data->uID);
  switch (message) {
    case NIM_ADD: {
      if (t) return FALSE;
      STray n;
      n.hwnd = data->hWnd;
      n.id = data->uID;
      if (data->uFlags & NIF_MESSAGE) n.callback = data->uCallbackMessage;
      if (data->uFlags & NIF_ICON) n.icon = data->hIcon;
      n.docked = System().TrayAdd(n.hwnd, n.id, n.callback, IconImage(n.icon));
      s.trays.push_back(n);
      return TRUE;
    }
    case NIM_MODIFY:
      if (!t) return FALSE;
      if (data->uFlags & NIF_MESSAGE) t->callback = data->uCallbackMessage;
      if (data->uFlags & NIF_ICON) {
        t->icon = data->hIcon;
        if (t->docked) System().TraySetIcon(t->hwnd, t->id, IconImage(t->icon));
      }
      return TRUE;
    case NIM_DELETE:
      if (!t) return FALSE;
      if (t->docked) System().TrayDelete(t->hwnd, t->id);
      s.trays.erase(s.trays.begin() + (t - s.trays.data()));
      return TRUE;
    default: return FALSE;
  }
}
