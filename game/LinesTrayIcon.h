// The notification-area icon shown while the game is minimised to the tray.
#pragma once

#include "platform/window/QMWinTypes.h"

class CLinesTrayIcon {
public:
  static constexpr UINT kCallbackMessage = 0x8001;  // WM_APP + 1

  CLinesTrayIcon();
  ~CLinesTrayIcon();
  CLinesTrayIcon(const CLinesTrayIcon&) = delete;
  CLinesTrayIcon& operator=(const CLinesTrayIcon&) = delete;

  // Only with an icon set, and only once until Hide.
  void Show(HWND hwnd);
  void SetIcon(HICON icon);
  void Hide();
  bool IsVisible() const { return visible_; }

private:
  bool visible_ = false;
  HICON icon_ = nullptr;
  NOTIFYICONDATAA data_{};
  char tip_[1] = {0};
};
