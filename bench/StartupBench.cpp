// From starting the real program to its first frame on the screen, measured
// from outside: Z7Lines runs windowed from a copy of the runnable tree on this
// benchmark's X server, which is polled for the window titled "Z7 Zuved" and
// then for the intro's first picture (its background colour all across the
// window). The program is then ended as a user would, with SIGTERM.
//
// The window is looked at every 2 ms, and a new window may drop the first
// frame it is shown, after which the intro redraws every ~50 ms: the time is
// that of the first frame seen, at most one intro frame late. The counters
// give when the window appeared and how much CPU time the program (all its
// threads) had used by its first frame; the CPU column is the poller's own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Last: the X headers define macros that clash with other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The intro's background, as the window shows it.
constexpr int kBackground[3] = {44, 22, 22};

// The runnable tree copied once per run, windowed at 512 x 420, without
// highscores; removed when the benchmark ends.
class CRunnableCopy {
 public:
  CRunnableCopy() {
    char pattern[] = "/tmp/z7-startup-XXXXXX";
    if (!mkdtemp(pattern)) return;
    dir_ = pattern;
    std::error_code error;
    const fs::path bin = Z7_BIN_DIR;
    for (const char* name : {"Z7Lines", "QMRenderDirectX.so", "QMResources"})
      fs::copy(bin / name, dir_ / name, fs::copy_options::recursive, error);
    fs::remove(dir_ / "QMResources/highscore/highscore.dat", error);
    std::ofstream(dir_ / "QMResources/ini/options.ini")
        << "Fullscreen = \"0\";\nWindwosPosX = \"0\";\nWindwosPosY = \"0\";\nWindwosSizeX = \"512\";\n"
           "WindwosSizeY = \"420\";\nWindowMaximized = \"0\";\nMusicVolume = \"7\";\nSoundVolume = \"10\";\n";
    ok_ = !error && fs::exists(dir_ / "Z7Lines");
  }
  ~CRunnableCopy() {
    std::error_code error;
    if (!dir_.empty()) fs::remove_all(dir_, error);
  }
  bool Ok() const { return ok_; }
  const fs::path& Dir() const { return dir_; }

 private:
  fs::path dir_;
  bool ok_ = false;
};

// Polling meets windows that are not mapped yet or already gone.
int IgnoreXErrors(Display*, XErrorEvent*) {
  return 0;
}

// The top-level window titled "Z7 Zuved", looked for one level below the root
// too (a window manager reparents); 0 when there is none.
Window FindGameWindow(Display* display, Window parent, int depth) {
  Window root = 0, up = 0, found = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name) {
      if (std::string(name) == "Z7 Zuved") found = children[i];
      XFree(name);
    }
    if (!found && depth > 0) found = FindGameWindow(display, children[i], depth - 1);
  }
  if (children) XFree(children);
  return found;
}

// True when the window's middle row shows the intro's background end to end.
bool ShowsIntro(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
  if (attributes.width < 16 || attributes.height < 16) return false;
  XImage* row = XGetImage(display, window, 0, attributes.height / 2, static_cast<unsigned>(attributes.width),
                          1, AllPlanes, ZPixmap);
  if (!row) return false;
  bool all = true;
  for (int x = 0; x < attributes.width && all; x += 7) {
    const unsigned long p = XGetPixel(row, x, 0);
    const int rgb[3] = {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                        static_cast<int>(p & 0xFF)};
    for (int c = 0; c < 3; ++c) all = all && std::abs(rgb[c] - kBackground[c]) <= 6;
  }
  XDestroyImage(row);
  return all;
}

// CPU time the whole process has used so far (all its threads), in ms; the
// kernel counts it in clock ticks, usually of 10 ms.
double ProcessCpuMs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t end = text.rfind(')');  // the command name may hold blanks
  if (end == std::string::npos) return 0.0;
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

pid_t StartProgram(const fs::path& dir) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (chdir(dir.c_str()) != 0) _exit(127);
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
  }
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // no sound card needed
  execl("./Z7Lines", "Z7Lines", static_cast<char*>(nullptr));
  _exit(127);
}

// SIGTERM closes the window, so the program shuts down as it would when
// closed; a program that does not end in ten seconds is killed.
void EndProgram(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 1000; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

void BM_StartToFirstFrame(benchmark::State& state) {
  static CRunnableCopy tree;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    state.SkipWithError("no display");
    return;
  }
  if (!tree.Ok()) {
    XCloseDisplay(display);
    state.SkipWithError("could not copy the runnable tree");
    return;
  }
  XSetErrorHandler(IgnoreXErrors);
  const Window root = DefaultRootWindow(display);
  double windowMs = 0.0, programCpuMs = 0.0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const pid_t pid = StartProgram(tree.Dir());
    Window window = 0;
    bool shown = false, ended = false;
    while (!shown && !ended && Clock::now() - start < std::chrono::seconds(60)) {
      if (!window && (window = FindGameWindow(display, root, 1)) != 0)
        windowMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      shown = window && ShowsIntro(display, window);
      if (!shown) {
        ended = waitpid(pid, nullptr, WNOHANG) == pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (shown) programCpuMs = ProcessCpuMs(pid);
    if (!ended) EndProgram(pid);
    if (!shown) {
      state.SkipWithError(ended ? "the program ended before its first frame" : "no first frame in 60 s");
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["window_ms"] = windowMs;
  state.counters["program_cpu_ms"] = programCpuMs;
  XCloseDisplay(display);
}
// Each start is one repetition; the aggregates give the median and spread.
BENCHMARK(BM_StartToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max",
                        [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

}  // namespace
