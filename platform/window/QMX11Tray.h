// Notification-area icons on X11: the system-tray protocol, where the tray
// manager owns the selection _NET_SYSTEM_TRAY_S<screen> and embeds (XEmbed)
// the small windows that clients ask it to dock.
#pragma once

#include <deque>
#include <vector>

#include "platform/window/QMWindowSystem.h"

class CQMX11Tray {
 public:
  ~CQMX11Tray();

  // display is the X connection SDL uses (void* keeps Xlib out of this header).
  // False when no tray manager is running: the caller falls back.
  bool Add(void* display, HWND hwnd, UINT id, UINT callback, const SQMIconImage* icon);
  void SetIcon(HWND hwnd, UINT id, const SQMIconImage* icon);
  void Delete(HWND hwnd, UINT id);
  void DeleteAll(HWND hwnd);

  // xevent is an XEvent*. Clicks on an icon become raw messages in out. A tray
  // manager that goes away takes its icons with it; the owner of each is then
  // told of a left click, so a window hidden to the tray comes back.
  void HandleEvent(const void* xevent, std::deque<SQMRawEvent>& out);

  unsigned long IconWindow(HWND hwnd, UINT id) const;

 private:
  struct SIcon {
    HWND hwnd;
    UINT id;
    UINT callback;
    const SQMIconImage* image;
    unsigned long window;
    unsigned long manager;
  };
  void Draw(const SIcon& icon);
  SIcon* Find(HWND hwnd, UINT id);

  void* display_ = nullptr;
  std::vector<SIcon> icons_;
};
