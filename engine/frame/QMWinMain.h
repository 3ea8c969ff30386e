// The engine's window and main-loop base class. The program derives its one
// application object from CQMWinMain, as a static object, and its main calls
// WinMain (QMRunWinMain does it with the usual arguments). WinMain registers
// the window class, creates the window (the application starts itself in the
// WindowReady event), pumps messages and calls OnIdle whenever the queue is
// empty, then raises Quit and takes the window down.
#pragma once

#include <cstdint>

#include "platform/window/QMWinTypes.h"

enum EQMWinEvent {
  QMWINEVENT_SIZE = 0,         // SQMWindowSize*
  QMWINEVENT_CREATE = 1,       // 0
  QMWINEVENT_WINDOWREADY = 2,  // 0
  QMWINEVENT_QUIT = 3,         // 0
  QMWINEVENT_KEYDOWN = 4,      // std::uint32_t* virtual key
  QMWINEVENT_KEYUP = 5,        // std::uint32_t* virtual key
  QMWINEVENT_DROPFILES = 6,    // the drop handle itself
  QMWINEVENT_MOUSEMOVE = 7,    // SQMMouseEvent*
  QMWINEVENT_MOUSEDOWN = 8,    // SQMMouseEvent*
  QMWINEVENT_MOUSEUP = 9,      // SQMMouseEvent*
};

struct SQMWindowSize {
  std::uint32_t width;
  std::uint32_t height;
};

// Client pixels as the unsigned halves of the message, so positions left of or
// above the window (while the mouse is captured) arrive as large values. The
// button flags are the state after the message.
struct SQMMouseEvent {
  std::uint32_t x;
  std::uint32_t y;
  bool left;
  bool middle;
  bool right;
};

// Window title and class-name buffers, process-wide; WinMain fills them.
extern char g_szQMWindowTitle[100];
extern char g_szQMWindowClass[100];

class CQMWinMain {
 public:
  CQMWinMain();

  // The slot order is fixed; the destructor is the last slot.
  virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  virtual bool OnEvent(EQMWinEvent event, void* parameter);
  virtual bool OnHelp();
  virtual void LoadSettings();
  virtual bool GetWindowPosition(int& x, int& y);
  virtual bool GetWindowSize(int& clientWidth, int& clientHeight);
  virtual bool GetStartMaximized(bool& maximized);
  virtual bool GetFullscreen(bool& fullscreen);
  virtual void OnIdle();
  virtual ~CQMWinMain();

  // Client size through a restore; the zoom sizes and the way back from full screen.
  void SetClientSize(int width, int height);
  void SetWindowPosition(int x, int y);
  void GetClientSize(int& width, int& height);

  // A fatal start-up problem ends the program through this flag.
  void SetQuit() { m_bQuit = true; }
  bool IsQuit() const { return m_bQuit; }
  HWND GetHWnd() const { return m_hWnd; }
  HINSTANCE GetHInstance() const { return m_hInstance; }

  // The object that registered itself last, or null.
  static CQMWinMain* GetApplication();

 protected:
  bool m_bQuit = false;
  HINSTANCE m_hInstance = nullptr;
  int m_nCmdShow = 0;
  HWND m_hWnd = nullptr;

 private:
  bool CreateAppWindow(HINSTANCE hInstance, int cmdShow);
  static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  friend int WinMain(HINSTANCE, HINSTANCE, LPSTR, int);
};

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

// What the program's main returns: WinMain with this program's instance, no
// command line and the default show command.
int QMRunWinMain();
