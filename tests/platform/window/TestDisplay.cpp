/*
 * Runs a private Xvfb server for one test and inspects it through a single Xlib connection,
 * probe_. Start launches Xvfb, reads the display number it chose back over a pipe, points DISPLAY
 * at it so SDL, xdotool and the spawned managers all use it, and then opens probe_. Every query
 * and painting method goes through probe_, so Start must have succeeded first. The window manager
 * and tray manager run as child processes, and each counts as ready once it owns its X selection.
 * Stop undoes all of this, and running it a second time does nothing.
 */
#include "TestDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

Display* Dpy(void* p) { return static_cast<Display*>(p); }

}  // namespace

// cond is checked again after each 5 ms sleep, and false is returned only when a failed check
// finds the deadline passed. A wait can therefore run past timeoutMs by about one sleep plus one
// call of cond.
bool WaitUntil(const std::function<bool()>& cond, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

CTestDisplay::~CTestDisplay() { Stop(); }

// In the child, stdout and stderr go to /dev/null, and 127 is the exit status if exec fails.
pid_t CTestDisplay::Spawn(const char* const* argv) {
  const pid_t pid = fork();
  if (pid == 0) {
    // Quiet children: their chatter is not the test's output.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    execvp(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }
  return pid;
}

// The old DISPLAY is saved before it is overwritten, so that Stop can put it back.
bool CTestDisplay::Start(int width, int height) {
  if (const char* d = std::getenv("DISPLAY")) {
    hadDisplay_ = true;
    previousDisplay_ = d;
  }
  int fds[2];
  if (pipe(fds) != 0) return false;
  char fd[16], screen[32];
  std::snprintf(fd, sizeof fd, "%d", fds[1]);
  std::snprintf(screen, sizeof screen, "%dx%dx24", width, height);
  // With -displayfd, Xvfb picks a free display number itself and writes it, followed by a newline,
  // to that descriptor. With -noreset, the server does not reset when its last client disconnects.
  const char* argv[] = {"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset", nullptr};
  server_ = fork();
  if (server_ == 0) {
    close(fds[0]);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 2);
    execvp(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }
  // The parent closes its copy of the write end, so the read sees end of file if Xvfb dies without
  // writing. Bytes are read until a newline, end of file, or 10 s without data. For example, "1\n"
  // sets DISPLAY to ":1".
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c;
  while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // server_ is already set when this returns false, so Stop still terminates the server.
  if (number.empty()) return false;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  probe_ = XOpenDisplay(nullptr);
  return probe_ != nullptr;
}

bool CTestDisplay::WaitForSelection(const char* name) {
  Display* d = Dpy(probe_);
  const Atom atom = XInternAtom(d, name, False);
  return WaitUntil([&] { return XGetSelectionOwner(d, atom) != None; }, 10000);
}

bool CTestDisplay::StartWindowManager() {
  const char* argv[] = {"openbox", "--sm-disable", nullptr};
  windowManager_ = Spawn(argv);
  if (!WaitForSelection("WM_S0")) return false;
  // Owning the selection is not yet managing windows: a window mapped during
  // the manager's start-up is left unmapped (and SDL waits for its map
  // forever). Ready is when a window of ours gets framed; until then each
  // probe window is thrown away and another tried.
  Display* d = Dpy(probe_);
  // 40 attempts of at most 250 ms each allow roughly 10 s in all.
  for (int attempt = 0; attempt < 40; ++attempt) {
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(d, w);
    XSync(d, False);
    const bool framed = WaitUntil([&] { return Reparented(w) && Viewable(w); }, 250);
    // The probe window is destroyed whether or not it was framed, so none is left on the screen
    // for the tests.
    XDestroyWindow(d, w);
    XSync(d, False);
    if (framed) return true;
  }
  return false;
}

bool CTestDisplay::StartTrayManager() {
  const char* argv[] = {"trayer", "--edge", "top", "--align", "right", "--width", "10", "--height", "24", nullptr};
  trayManager_ = Spawn(argv);
  return WaitForSelection("_NET_SYSTEM_TRAY_S0");
}

void CTestDisplay::StopTrayManager() {
  if (trayManager_ > 0) {
    kill(trayManager_, SIGTERM);
    waitpid(trayManager_, nullptr, 0);
  }
  // Zeroed here so that Stop does not signal the same process again.
  trayManager_ = 0;
}

// This is the standard WM_PROTOCOLS/WM_DELETE_WINDOW client message in 32-bit format. XSync makes
// sure it has reached the server before the call returns.
void CTestDisplay::RequestClose(unsigned long window) {
  Display* d = Dpy(probe_);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, &e);
  XSync(d, False);
}

void CTestDisplay::Stop() {
  if (probe_) XCloseDisplay(Dpy(probe_));
  probe_ = nullptr;
  // Clients are signalled before the server they talk to. Each pid is zeroed, so the destructor's
  // Stop after TearDown finds nothing left to do.
  for (pid_t* pid : {&trayManager_, &windowManager_, &server_}) {
    if (*pid > 0) {
      kill(*pid, SIGTERM);
      waitpid(*pid, nullptr, 0);
    }
    *pid = 0;
  }
  if (hadDisplay_) {
    setenv("DISPLAY", previousDisplay_.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
  hadDisplay_ = false;
}

// std::system runs the command through the shell, which inherits the DISPLAY that Start set.
bool CTestDisplay::Run(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string CTestDisplay::Output(const std::string& command) {
  std::string out;
  if (FILE* f = popen(command.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, f)) out += buf;
    pclose(f);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

unsigned long CTestDisplay::CreateOtherWindow() {
  Display* d = Dpy(probe_);
  // At (700,500) with size 200x150, this window lies clear of the test window, which is placed at
  // (60,40) with size 512x420 on the default 1280x1024 screen.
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 700, 500, 200, 150, 0, 0, 0xFFFFFF);
  XStoreName(d, w, "other client");
  XMapWindow(d, w);
  XSync(d, False);
  return w;
}

bool CTestDisplay::Viewable(unsigned long window) {
  XWindowAttributes a;
  return XGetWindowAttributes(Dpy(probe_), window, &a) && a.map_state == IsViewable;
}

bool CTestDisplay::Size(unsigned long window, int* width, int* height) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(Dpy(probe_), window, &a)) return false;
  *width = a.width;
  *height = a.height;
  return true;
}

bool CTestDisplay::Placement(unsigned long window, int* x, int* y, int* width, int* height) {
  Display* d = Dpy(probe_);
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, window, &a)) return false;
  *width = a.width;
  *height = a.height;
  // The walk climbs parents until the next one up is the root, so outer is the topmost frame and
  // its x and y are root coordinates.
  Window outer = window;
  for (;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, outer, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (parent == root) break;
    outer = parent;
  }
  XWindowAttributes o;
  if (!XGetWindowAttributes(d, outer, &o)) return false;
  *x = o.x;
  *y = o.y;
  return true;
}

// This translates the window's own (0,0) into root coordinates, so unlike Placement it includes
// any frame border.
bool CTestDisplay::Origin(unsigned long window, int* x, int* y) {
  Display* d = Dpy(probe_);
  Window child = 0;
  return XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, x, y, &child);
}

unsigned long CTestDisplay::Root() { return DefaultRootWindow(Dpy(probe_)); }

bool CTestDisplay::Reparented(unsigned long window) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(Dpy(probe_), window, &root, &parent, &children, &count)) return false;
  if (children) XFree(children);
  // The result is true only once something, such as a window manager frame or a tray, has taken
  // the window away from the root.
  return parent != root;
}

std::vector<unsigned long> CTestDisplay::CardinalProperty(unsigned long window, const char* name) {
  Display* d = Dpy(probe_);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> out;
  // Xlib hands format-32 data back as an array of long, so count is the number of items. For a
  // 32x32 _NET_WM_ICON, count is 2 + 1024.
  if (XGetWindowProperty(d, window, XInternAtom(d, name, False), 0, 1 << 20, False, AnyPropertyType, &type,
                         &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
    out.assign(values, values + count);
  }
  if (data) XFree(data);
  return out;
}

std::vector<unsigned long> CTestDisplay::Pixels(unsigned long window) {
  std::vector<unsigned long> out;
  int w = 0, h = 0;
  if (!Viewable(window) || !Size(window, &w, &h)) return out;
  XImage* image = XGetImage(Dpy(probe_), window, 0, 0, w, h, AllPlanes, ZPixmap);
  if (!image) return out;
  for (int y = 0; y < h; ++y) {
    // Pixels are stored row by row, masked to 24 bits so that only 0xRRGGBB remains.
    for (int x = 0; x < w; ++x) out.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
  }
  XDestroyImage(image);
  return out;
}

bool CTestDisplay::Paint(unsigned long window, unsigned long rgb) {
  Display* d = Dpy(probe_);
  if (!Viewable(window)) return false;
  XSetWindowBackground(d, window, rgb);
  XClearWindow(d, window);
  XSync(d, False);
  return true;
}
