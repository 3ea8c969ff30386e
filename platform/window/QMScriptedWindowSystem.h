// A window system with no display: windows are records that obey at once,
// as an ideal window manager would, and input is whatever the caller scripts.
// Tests install it with QMSetWindowSystem to drive the window calls and the
// main loop without SDL.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/QMWindowSystem.h"

class CQMScriptedWindowSystem : public IQMWindowSystem {
 public:
  struct SBox {
    std::string text;
    std::string caption;
    UINT kind;
  };
  struct STrayIcon {
    HWND hwnd;
    UINT id;
    UINT callback;
    const SQMIconImage* icon;
  };

  CQMScriptedWindowSystem();
  ~CQMScriptedWindowSystem() override;

  // Scripted input, handed out by Poll in the order pushed.
  void PushMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The window becomes as given, and the change is reported.
  void PushWindowChange(HWND hwnd, const SQMWindowFacts& facts);
  void PushExpose(HWND hwnd);
  // A click on a docked notification-area icon.
  void PushTrayClick(HWND hwnd, UINT id, UINT mouseMessage);

  SQMWindowFacts& Facts(HWND hwnd);
  HWND LastWindow() const;
  bool Fullscreen(HWND hwnd) const;
  const SQMIconImage* Icon(HWND hwnd) const;
  std::string Title(HWND hwnd) const;

  // What the window calls asked of the system, one word per call ("Minimize", ...).
  std::vector<std::string> calls;
  std::vector<SBox> boxes;
  std::vector<STrayIcon> trayIcons;
  bool failCreate = false;
  bool trayManager = false;
  int maximizedWidth = 1280;
  int maximizedHeight = 1000;

  HWND CreateNativeWindow(const char* utf8Title, bool fullscreen, int x, int y, int width,
                          int height) override;
  void DestroyNativeWindow(HWND hwnd) override;
  void SetIcon(HWND hwnd, const SQMIconImage* icon) override;
  void Hide(HWND hwnd) override;
  void Show(HWND hwnd, bool activate) override;
  void Minimize(HWND hwnd) override;
  void Maximize(HWND hwnd) override;
  void Restore(HWND hwnd) override;
  void SetFullscreen(HWND hwnd, bool fullscreen) override;
  void Move(HWND hwnd, int x, int y) override;
  void Resize(HWND hwnd, int width, int height) override;
  SQMWindowFacts Query(HWND hwnd) override;
  void MaximizedSize(HWND hwnd, int* width, int* height) override;
  bool Poll(SQMRawEvent* event) override;
  void ShowMessageBox(const char* utf8Text, const char* utf8Caption, UINT kind) override;
  bool TrayAdd(HWND hwnd, UINT id, UINT callback, const SQMIconImage* icon) override;
  void TraySetIcon(HWND hwnd, UINT id, const SQMIconImage* icon) override;
  void TrayDelete(HWND hwnd, UINT id) override;

 private:
  struct SWindow;
  struct SItem {
    SQMRawEvent event;
    bool setsFacts = false;
    SQMWindowFacts facts;
  };
  SWindow* Find(HWND hwnd) const;

  std::vector<std::unique_ptr<SWindow>> windows_;
  std::vector<std::unique_ptr<SWindow>> destroyed_;
  std::deque<SItem> script_;
};
