// The seam below the window calls: what actually makes windows and produces
// input. The shipped system is SDL (QMSDLWindowSystem); tests install a
// scripted one (QMScriptedWindowSystem) and run without a display.
//
// The calls above this seam (QMWinUser.cpp) own everything that behaves like
// the other platform: classes, the message queue, the messages sent from
// inside ShowWindow/SetWindowPos/SetWindowLong, dropping the system's late
// reports of those same changes, the key table and the tray fallback. A system
// only answers "what is the window like now" and hands over raw input.
#pragma once

#include "platform/window/QMWinTypes.h"

struct SQMIconImage;

// The window as the system sees it right now. Positions and sizes are of the
// client area (borders are the window manager's business).
struct SQMWindowFacts {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool visible = false;
  bool minimized = false;
  bool maximized = false;
  bool focused = false;
};

struct SQMRawEvent {
  enum EKind {
    QMRAW_MESSAGE,        // msg is ready to queue (input, WM_CLOSE, posted by the system)
    QMRAW_WINDOWCHANGED,  // something about hwnd's placement or focus changed; ask Query
    QMRAW_EXPOSED,        // hwnd needs painting
  };
  EKind kind = QMRAW_MESSAGE;
  MSG msg{};
};

class IQMWindowSystem {
 public:
  virtual ~IQMWindowSystem() = default;

  // fullscreen: borderless over the whole desktop; else decorated and resizable.
  // x or y CW_USEDEFAULT lets the system place it. Created hidden. Null on failure.
  virtual HWND CreateNativeWindow(const char* utf8Title, bool fullscreen, int x, int y, int width,
                                  int height) = 0;
  virtual void DestroyNativeWindow(HWND hwnd) = 0;
  virtual void SetIcon(HWND hwnd, const SQMIconImage* icon) = 0;

  virtual void Hide(HWND hwnd) = 0;
  virtual void Show(HWND hwnd, bool activate) = 0;
  virtual void Minimize(HWND hwnd) = 0;
  virtual void Maximize(HWND hwnd) = 0;
  virtual void Restore(HWND hwnd) = 0;
  virtual void SetFullscreen(HWND hwnd, bool fullscreen) = 0;
  virtual void Move(HWND hwnd, int x, int y) = 0;
  virtual void Resize(HWND hwnd, int width, int height) = 0;

  virtual SQMWindowFacts Query(HWND hwnd) = 0;
  // The client size a maximised window gets on this window's display.
  virtual void MaximizedSize(HWND hwnd, int* width, int* height) = 0;

  // Next raw event, without blocking; false when there is none.
  virtual bool Poll(SQMRawEvent* event) = 0;

  // utf8 texts; kind is the MB_ICON* part of the style.
  virtual void ShowMessageBox(const char* utf8Text, const char* utf8Caption, UINT kind) = 0;

  // Notification-area icon. TrayAdd answers whether a tray took the icon; a
  // click on a docked icon comes back from Poll as msg {hwnd, callback, id,
  // WM_LBUTTONDOWN or WM_RBUTTONDOWN}.
  virtual bool TrayAdd(HWND hwnd, UINT id, UINT callback, const SQMIconImage* icon) = 0;
  virtual void TraySetIcon(HWND hwnd, UINT id, const SQMIconImage* icon) = 0;
  virtual void TrayDelete(HWND hwnd, UINT id) = 0;
};

// Installs the system every later window call uses; null goes back to the
// shipped SDL system. The caller keeps ownership. Windows made through the
// previous system must be destroyed first.
void QMSetWindowSystem(IQMWindowSystem* system);
IQMWindowSystem* QMGetWindowSystem();

// The clock of the timed behaviours (end of a move/resize burst, how long a
// change made through the calls is waited for). Null restores timeGetTime.
void QMSetWindowClock(DWORD (*clock)());

// Client size reported while a window is full screen: the back buffer's.
constexpr int kQMFullscreenClientWidth = 640;
constexpr int kQMFullscreenClientHeight = 480;
// A burst of moves/resizes is over when none came for this long.
constexpr DWORD kQMSizeMoveSettleMs = 250;
// How long a change made through the calls may take to show in the system's
// reports; contradicting reports within it are stale.
constexpr DWORD kQMChangeSettleMs = 400;
