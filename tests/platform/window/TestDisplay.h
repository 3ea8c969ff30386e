// A private X server for one test: Xvfb on a free display number, with a
// window manager (openbox) or a tray manager (trayer) when the test needs one.
// DISPLAY points at it while it runs, so SDL and xdotool both use it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

class CTestDisplay {
 public:
  ~CTestDisplay();
  bool Start(int width = 1280, int height = 1024);
  bool StartWindowManager();
  bool StartTrayManager();
  void StopTrayManager();
  void Stop();

  // Runs a shell command on this display; true when it exits with 0.
  static bool Run(const std::string& command);
  // Output of a shell command, trimmed.
  static std::string Output(const std::string& command);

  // What a window manager sends when the user clicks the close button.
  void RequestClose(unsigned long window);
  // A plain X window of another client, for taking the focus away.
  unsigned long CreateOtherWindow();
  // The X server's view of a window: mapped (viewable), its size, and whether
  // it has been reparented away from the root window.
  bool Viewable(unsigned long window);
  bool Size(unsigned long window, int* width, int* height);
  // The window's own size, and where its outermost frame (itself when no
  // manager framed it) lies on the screen.
  bool Placement(unsigned long window, int* x, int* y, int* width, int* height);
  // Where the window's own top-left pixel is on the screen.
  bool Origin(unsigned long window, int* x, int* y);
  unsigned long Root();
  bool Reparented(unsigned long window);
  // The pixels (0xRRGGBB) a window shows now; empty when it cannot be read.
  std::vector<unsigned long> Pixels(unsigned long window);
  // Fills a window with a colour (0xRRGGBB) and makes it its background, so
  // the server repaints it there too until its own client draws over it.
  bool Paint(unsigned long window, unsigned long rgb);
  // A 32-bit property of a window (such as _NET_WM_ICON), empty when absent.
  std::vector<unsigned long> CardinalProperty(unsigned long window, const char* name);

 private:
  bool WaitForSelection(const char* name);
  pid_t Spawn(const char* const* argv);

  pid_t server_ = 0;
  pid_t windowManager_ = 0;
  pid_t trayManager_ = 0;
  void* probe_ = nullptr;  // our own Display connection
  std::string previousDisplay_;
  bool hadDisplay_ = false;
};

// Polls cond every few milliseconds until it holds or timeoutMs passes.
bool WaitUntil(const std::function<bool()>& cond, int timeoutMs = 5000);
