/*
 * Adds, updates and removes one notification-area icon through Shell_NotifyIconA, tracking
 * visibility so Show and Hide each act only once in turn; destruction hides it.
 */
#include "game/LinesTrayIcon.h"

#include "platform/window/QMWinUser.h"

#include <cstring>

CLinesTrayIcon::CLinesTrayIcon() { data_.cbSize = 88; }

CLinesTrayIcon::~CLinesTrayIcon() { Hide(); }

void CLinesTrayIcon::Show(HWND hwnd) {
  if (!icon_ || visible_) return;
  data_.hWnd = hwnd;
  data_.uID = 100;
  data_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data_.uCallbackMessage = kCallbackMessage;
  data_.hIcon = icon_;
  std::memcpy(data_.szTip, tip_, sizeof tip_);
  Shell_NotifyIconA(NIM_ADD, &data_);
  visible_ = true;
}

void CLinesTrayIcon::SetIcon(HICON icon) {
  if (!icon) return;
  icon_ = icon;
  if (visible_) {
    data_.hIcon = icon;
    // The modify call sends only the icon flag, so the tooltip and callback set by Show stay as
    // they were.
    data_.uFlags = NIF_ICON;
    Shell_NotifyIconA(NIM_MODIFY, &data_);
  }
}

void CLinesTrayIcon::Hide() {
  if (!visible_) return;
  data_.uFlags = 0;
  Shell_NotifyIconA(NIM_DELETE, &data_);
  visible_ = false;
}
