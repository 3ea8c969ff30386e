/*
 * Provides the window system on SDL2, with X11 used directly for the tray and for window-manager
 * checks. Video starts lazily on the first window creation, and every window made here is tracked
 * in windows_ with its full-screen flag. Poll turns SDL events into Windows-style messages or
 * state notices, queues them in pending_ and hands them out one per call. The tray object is fed
 * X11 events that arrive through SDL's system-WM events, and it can queue messages of its own. The
 * last instance constructed is reachable through g_system, which the two window-id functions below
 * use.
 */
#include "platform/window/QMSDLWindowSystem.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

#include "platform/window/QMIconResource.h"
#include "platform/window/QMKeyMap.h"
#include "platform/window/QMX11Tray.h"

namespace {

class CQMSDLWindowSystem;
// Set by each constructor and cleared only by the destructor of the instance it points at, so the
// most recently built system answers the id queries.
CQMSDLWindowSystem* g_system = nullptr;  // for the tools' window-id queries

class CQMSDLWindowSystem : public IQMWindowSystem {
 public:
  CQMSDLWindowSystem() { g_system = this; }
  // Destroys every window still tracked, then shuts video down only if this instance was the one
  // that started it.
  ~CQMSDLWindowSystem() override {
    if (g_system == this) g_system = nullptr;
    for (const SWindow& w : windows_) SDL_DestroyWindow(w.window);
    if (initedVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Windows start hidden and only appear on Show or Restore. Full screen uses the desktop's mode,
  // and any other window is resizable. CW_USEDEFAULT on either axis lets SDL pick the position.
  HWND CreateNativeWindow(const char* utf8Title, bool fullscreen, int x, int y, int width,
                          int height) override {
    if (!EnsureVideo()) return nullptr;
    // The renderer plug-in creates its GL context on this window later.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    flags |= fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_RESIZABLE;
    const int px = x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : x;
    const int py = y == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : y;
    SDL_Window* window = SDL_CreateWindow(utf8Title, px, py, width, height, flags);
    if (!window) {
      std::fprintf(stderr, "window: %s\n", SDL_GetError());
      return nullptr;
    }
    windows_.push_back(SWindow{window, fullscreen});
    return window;
  }

  // The window's tray icons are deleted first, while the window handle is still valid, and then
  // the window drops out of the tracked list.
  void DestroyNativeWindow(HWND hwnd) override {
    tray_.DeleteAll(hwnd);
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                  [hwnd](const SWindow& w) { return w.window == hwnd; }),
                   windows_.end());
    SDL_DestroyWindow(hwnd);
  }

  void SetIcon(HWND hwnd, const SQMIconImage* icon) override {
    if (!icon || !icon->pixels) return;
    // The surface wraps the icon's own pixels without copying them, with a pitch of width * 4 for
    // 0xAARRGGBB, and is freed as soon as the icon is set.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(icon->pixels), icon->width, icon->height, 32, icon->width * 4,
        SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(hwnd, surface);
    SDL_FreeSurface(surface);
  }

  void Hide(HWND hwnd) override { SDL_HideWindow(hwnd); }
  void Show(HWND hwnd, bool activate) override {
    SDL_ShowWindow(hwnd);
    if (activate) SDL_RaiseWindow(hwnd);
    // Runs after showing because CoverDisplayIfUnmanaged does nothing for a window that is not
    // shown.
    CoverDisplayIfUnmanaged(hwnd);
  }
  void Minimize(HWND hwnd) override { SDL_MinimizeWindow(hwnd); }
  void Maximize(HWND hwnd) override { SDL_MaximizeWindow(hwnd); }
  void Restore(HWND hwnd) override {
    SDL_ShowWindow(hwnd);
    SDL_RestoreWindow(hwnd);
    SDL_RaiseWindow(hwnd);
    CoverDisplayIfUnmanaged(hwnd);
  }
  void SetFullscreen(HWND hwnd, bool fullscreen) override {
    // The tracked flag changes before the mode does, so the cover step below already sees the new
    // state. Leaving full screen makes the window resizable again.
    if (SWindow* w = Find(hwnd)) w->fullscreen = fullscreen;
    SDL_SetWindowFullscreen(hwnd, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullscreen) SDL_SetWindowResizable(hwnd, SDL_TRUE);
    CoverDisplayIfUnmanaged(hwnd);
  }
  void Move(HWND hwnd, int x, int y) override { SDL_SetWindowPosition(hwnd, x, y); }
  void Resize(HWND hwnd, int width, int height) override { SDL_SetWindowSize(hwnd, width, height); }

  SQMWindowFacts Query(HWND hwnd) override {
    SQMWindowFacts f;
    const Uint32 flags = SDL_GetWindowFlags(hwnd);
    SDL_GetWindowPosition(hwnd, &f.x, &f.y);
    SDL_GetWindowSize(hwnd, &f.width, &f.height);
    // A window counts as visible only with SHOWN set and HIDDEN clear.
    f.visible = (flags & SDL_WINDOW_SHOWN) && !(flags & SDL_WINDOW_HIDDEN);
    f.minimized = (flags & SDL_WINDOW_MINIMIZED) != 0;
    f.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    f.focused = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
    return f;
  }

  void MaximizedSize(HWND hwnd, int* width, int* height) override {
    SDL_Rect r;
    // Usable bounds leave out panels and docks. A failed display lookup (-1) falls back to display
    // 0, and if the bounds cannot be read, width and height keep whatever the caller put in them.
    if (SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(hwnd), 0), &r) == 0) {
      *width = r.w;
      *height = r.h;
    }
  }

  bool Poll(SQMRawEvent* event) override {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    SDL_Event e;
    while (pending_.empty() && SDL_PollEvent(&e)) Translate(e);
    if (pending_.empty()) return false;
    *event = pending_.front();
    pending_.pop_front();
    return true;
  }

  void ShowMessageBox(const char* utf8Text, const char* utf8Caption, UINT kind) override {
    std::fprintf(stderr, "%s: %s\n", utf8Caption, utf8Text);
    // Only an exact MB_ICONHAND or MB_ICONEXCLAMATION picks the error or warning style; any other
    // value, including combined flags, shows as information.
    const Uint32 flags = kind == MB_ICONHAND          ? SDL_MESSAGEBOX_ERROR
                         : kind == MB_ICONEXCLAMATION ? SDL_MESSAGEBOX_WARNING
                                                      : SDL_MESSAGEBOX_INFORMATION;
    // Without a display SDL answers at once with an error; stderr has the text.
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) {
      SDL_ShowSimpleMessageBox(flags, utf8Caption, utf8Text, nullptr);
    }
  }

  bool TrayAdd(HWND hwnd, UINT id, UINT callback, const SQMIconImage* icon) override {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Tray icons are only possible on an X11 window; under any other SDL backend the add fails.
    if (!SDL_GetWindowWMInfo(hwnd, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    return tray_.Add(info.info.x11.display, hwnd, id, callback, icon);
  }
  void TraySetIcon(HWND hwnd, UINT id, const SQMIconImage* icon) override {
    tray_.SetIcon(hwnd, id, icon);
  }
  void TrayDelete(HWND hwnd, UINT id) override { tray_.Delete(hwnd, id); }

  // The X11 window id, or 0 when the window is not on X11.
  unsigned long NativeId(HWND hwnd) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(hwnd, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
  }
  unsigned long TrayIconId(HWND hwnd, UINT id) const { return tray_.IconWindow(hwnd, id); }

 private:
  struct SWindow {
    SDL_Window* window;
    bool fullscreen;
  };

  SWindow* Find(HWND hwnd) {
    for (auto& w : windows_) {
      if (w.window == hwnd) return &w;
    }
    return nullptr;
  }

  // SDL's full screen is a request to the window manager. With none running
  // nobody acts on it: the window keeps its size while SDL reports the
  // desktop's, and the picture lands cut off in a corner. So the window is
  // laid over its display here, as a manager would have done.
  void CoverDisplayIfUnmanaged(HWND hwnd) {
    SWindow* w = Find(hwnd);
    // Only full-screen windows that are already shown are handled, so calls made while hidden wait
    // for Show or Restore.
    if (!w || !w->fullscreen || !(SDL_GetWindowFlags(hwnd) & SDL_WINDOW_SHOWN)) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(hwnd, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const Window window = info.info.x11.window;
    XWindowAttributes own, root;
    if (!XGetWindowAttributes(display, window, &own)) return;
    if (!XGetWindowAttributes(display, own.root, &root)) return;
    // A manager is whoever redirects the root window's configure requests.
    if (root.all_event_masks & SubstructureRedirectMask) return;
    SDL_Rect bounds;
    // Covers the display the window is on, or display 0 when SDL cannot tell.
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(hwnd), 0), &bounds) != 0) return;
    XMoveResizeWindow(display, window, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                      static_cast<unsigned>(bounds.h));
    XRaiseWindow(display, window);
    // XSync waits until the server has applied the move and raise, so the configure event is there
    // for SDL to pump next.
    XSync(display, False);
    // SDL learns the real size from the configure event; take it in now, so
    // the next frame is presented and the mouse mapped at that size.
    SDL_PumpEvents();
  }

  bool EnsureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // Full screen stays up when focus goes; the program suspends itself.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The click that activates a window is also a click, as elsewhere.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "window: %s\n", SDL_GetError());
      return false;
    }
    // When no display server answers, SDL falls back to drivers that show
    // nothing; a game nobody can see must fail like a missing window instead.
    // Asking for such a driver by name (SDL_VIDEODRIVER) is still allowed.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!asked || !*asked) &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
      std::fprintf(stderr, "window: no display server could be reached (video driver %s)\n", driver);
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return false;
    }
    // Set only after the driver check passes, so the destructor never quits a subsystem this
    // instance gave up on or did not start.
    initedVideo_ = true;
    // The tray icon's X events come through SDL's queue.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
  }

  // Events whose window id is unknown or not tracked here, such as id 0, go to the first window
  // created; with no windows the event is dropped.
  HWND WindowFromId(Uint32 id) {
    SDL_Window* w = SDL_GetWindowFromID(id);
    if (w && Find(w)) return w;
    return windows_.empty() ? nullptr : windows_.front().window;
  }

  // Full screen shows the 640 x 480 back buffer scaled with its aspect kept;
  // the program is told positions in that picture.
  LPARAM MousePosition(HWND hwnd, int x, int y) {
    SWindow* w = Find(hwnd);
    if (w && w->fullscreen) {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(hwnd, &ww, &wh);
      if (ww > 0 && wh > 0) {
        const double scale = std::min(ww / double(kQMFullscreenClientWidth),
                                      wh / double(kQMFullscreenClientHeight));
        const double ox = (ww - kQMFullscreenClientWidth * scale) / 2;
        const double oy = (wh - kQMFullscreenClientHeight * scale) / 2;
        x = std::clamp(static_cast<int>(std::floor((x - ox) / scale)), 0, kQMFullscreenClientWidth - 1);
        y = std::clamp(static_cast<int>(std::floor((y - oy) / scale)), 0, kQMFullscreenClientHeight - 1);
      }
    }
    return MAKELPARAM(x, y);
  }

  // Only Shift and Ctrl are reported; Alt has no mouse flag.
  WPARAM ModifierFlags() const {
    const SDL_Keymod mods = SDL_GetModState();
    WPARAM flags = 0;
    if (mods & KMOD_SHIFT) flags |= MK_SHIFT;
    if (mods & KMOD_CTRL) flags |= MK_CONTROL;
    return flags;
  }

  void Push(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    SQMRawEvent raw;
    raw.kind = SQMRawEvent::QMRAW_MESSAGE;
    raw.msg.hwnd = hwnd;
    raw.msg.message = message;
    raw.msg.wParam = wParam;
    raw.msg.lParam = lParam;
    pending_.push_back(raw);
  }

  void PushState(HWND hwnd, SQMRawEvent::EKind kind) {
    SQMRawEvent raw;
    raw.kind = kind;
    raw.msg.hwnd = hwnd;
    pending_.push_back(raw);
  }

  void Translate(const SDL_Event& e) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        HWND hwnd = WindowFromId(e.key.windowID);
        const int vk = QMVirtualKeyFromSDL(e.key.keysym.sym, e.key.keysym.scancode);
        if (!hwnd || !vk) return;
        const bool down = e.type == SDL_KEYDOWN;
        // Alt combinations and F10 are system keys there; the program ignores them.
        const bool system = (e.key.keysym.mod & KMOD_ALT) || vk == VK_MENU || vk == VK_F10;
        // Bit 0 is a repeat count of 1, and bits 16 to 23 hold the low byte of the SDL scancode;
        // for scancode 30 this gives 0x001E0001.
        LPARAM lParam = 1 | ((e.key.keysym.scancode & 0xFF) << 16);
        // Bit 30 marks the key as already down, on auto-repeat and on every release; bit 31 marks
        // a release. The value goes through DWORD so bit 31 does not sign-extend.
        if (e.key.repeat || !down) lParam |= 1L << 30;
        if (!down) lParam |= 1L << 31;
        const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
        Push(hwnd, message, static_cast<WPARAM>(vk), static_cast<LPARAM>(static_cast<DWORD>(lParam)));
        return;
      }
      case SDL_MOUSEMOTION: {
        HWND hwnd = WindowFromId(e.motion.windowID);
        if (!hwnd || e.motion.which == SDL_TOUCH_MOUSEID) return;
        // buttons_ is the press state this class has tracked from button events, not a fresh query
        // of the mouse.
        Push(hwnd, WM_MOUSEMOVE, buttons_ | ModifierFlags(), MousePosition(hwnd, e.motion.x, e.motion.y));
        return;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        HWND hwnd = WindowFromId(e.button.windowID);
        if (!hwnd || e.button.which == SDL_TOUCH_MOUSEID) return;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        WPARAM flag = 0;
        UINT message = 0;
        switch (e.button.button) {
          case SDL_BUTTON_LEFT: flag = MK_LBUTTON; message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
          case SDL_BUTTON_RIGHT: flag = MK_RBUTTON; message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
          case SDL_BUTTON_MIDDLE: flag = MK_MBUTTON; message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
          default: return;
        }
        // The flags tell the state after the message.
        buttons_ = down ? (buttons_ | flag) : (buttons_ & ~flag);
        Push(hwnd, message, buttons_ | ModifierFlags(), MousePosition(hwnd, e.button.x, e.button.y));
        return;
      }
      case SDL_WINDOWEVENT: {
        HWND hwnd = WindowFromId(e.window.windowID);
        if (!hwnd) return;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_EXPOSED: PushState(hwnd, SQMRawEvent::QMRAW_EXPOSED); return;
          case SDL_WINDOWEVENT_CLOSE: Push(hwnd, WM_CLOSE, 0, 0); return;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // Buttons released while another window has focus would never reach this window, so
            // the tracked state starts over as all up.
            buttons_ = 0;
            PushState(hwnd, SQMRawEvent::QMRAW_WINDOWCHANGED);
            return;
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_HIDDEN:
          case SDL_WINDOWEVENT_MOVED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            PushState(hwnd, SQMRawEvent::QMRAW_WINDOWCHANGED);
            return;
          default: return;
        }
      }
      case SDL_SYSWMEVENT:
        if (e.syswm.msg && e.syswm.msg->subsystem == SDL_SYSWM_X11) {
          // The tray may queue messages of its own into pending_, which Poll then returns.
          tray_.HandleEvent(&e.syswm.msg->msg.x11.event, pending_);
        }
        return;
      case SDL_QUIT:
        // Interrupt or terminate signal (or the last window closing): close
        // the program's window, so it ends through its own shut-down.
        if (!windows_.empty()) Push(windows_.front().window, WM_CLOSE, 0, 0);
        return;
      case SDL_DROPFILE:
      case SDL_DROPTEXT:
        // SDL allocates the dropped text and leaves freeing it to the receiver; drops are
        // otherwise ignored.
        SDL_free(e.drop.file);
        return;
      default: return;
    }
  }

  std::vector<SWindow> windows_;
  std::deque<SQMRawEvent> pending_;
  WPARAM buttons_ = 0;
  bool initedVideo_ = false;
  CQMX11Tray tray_;
};

}  // namespace

// The instance registers itself in g_system as it is built.
std::unique_ptr<IQMWindowSystem> QMCreateSDLWindowSystem() {
  return std::make_unique<CQMSDLWindowSystem>();
}

// Both id queries answer 0 while no window system exists.
unsigned long QMSDLNativeWindowId(HWND hwnd) { return g_system ? g_system->NativeId(hwnd) : 0; }

// Zero unless the tray reports an icon window for this window and id.
unsigned long QMSDLTrayIconWindowId(HWND hwnd, UINT id) {
  return g_system ? g_system->TrayIconId(hwnd, id) : 0;
}
