// The notification-area record the application fills in: icon 100, callback
// message 0x8001, the 16 x 16 icon 102.
#pragma once

#include "platform/window/QMWinUser.h"

inline NOTIFYICONDATAA TrayData(HWND hwnd) {
  NOTIFYICONDATAA d{};
  d.cbSize = 88;
  d.hWnd = hwnd;
  d.uID = 100;
  d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  d.uCallbackMessage = WM_APP + 1;
  d.hIcon = static_cast<HICON>(LoadImageA(nullptr, MAKEINTRESOURCEA(102), IMAGE_ICON, 16, 16, 0));
  return d;
}
