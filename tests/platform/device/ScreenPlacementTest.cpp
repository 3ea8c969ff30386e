// The OpenGL device presenting into the program's window on a private X
// server, read back from the screen itself: where the picture lands in full
// screen (with and without a window manager, on screens of other shapes) and
// in the window again afterwards. A screenshot of each case is left beside
// the test program.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../window/TestDisplay.h"
#include "platform/device/gl/QMGLDevice.h"
#include "platform/window/QMSDLWindowSystem.h"
#include "platform/window/QMWinUser.h"

namespace {

// The back buffer holds a ground colour with a picture on it, as the program
// draws full screen: 640 x 480 with the 512 x 420 picture centred. The
// picture's quarters have their own colours, so a flip or shift shows.
constexpr unsigned long kGround = 0x204060;
constexpr unsigned long kQuarter[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};  // TL TR BL BR
constexpr unsigned long kBar = 0x000000;
// Beyond a window lies whatever the screen shows there.
constexpr unsigned long kNotChecked = ~0ul;

LPARAM g_lastMouse = -1;

LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MOUSEMOVE) g_lastMouse = lParam;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

struct SRect {
  double x, y, w, h;
};

struct SScreenCase {
  const char* name;
  int width, height;
  bool manager;
};

class ScreenPlacementTest : public ::testing::TestWithParam<SScreenCase> {
 protected:
  void SetUp() override {
    const SScreenCase& c = GetParam();
    ASSERT_TRUE(display_.Start(c.width, c.height)) << "Xvfb did not start";
    if (c.manager) {
      ASSERT_TRUE(display_.StartWindowManager());
    }
    system_ = QMCreateSDLWindowSystem();
    QMSetWindowSystem(system_.get());
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Proc;
    wc.lpszClassName = "placement";
    ASSERT_NE(RegisterClassExA(&wc), 0);
    hwnd_ = CreateWindowExA(0, "placement", "Z7 Zuved", WS_OVERLAPPEDWINDOW, 60, 40, 512, 420, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    xid_ = QMSDLNativeWindowId(hwnd_);
    ASSERT_TRUE(WaitUntil([&] {
      Pump();
      return display_.Viewable(xid_);
    }));
    d3d_ = QMCreateGLDirect3D(QMD_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    params_.backBufferWidth = 512;
    params_.backBufferHeight = 420;
    params_.backBufferFormat = QMD_FMT_X8R8G8B8;
    params_.backBufferCount = 1;
    params_.swapEffect = QMD_SWAPEFFECT_FLIP;
    params_.deviceWindow = hwnd_;
    params_.windowed = 1;
    params_.enableAutoDepthStencil = 1;
    params_.autoDepthStencilFormat = QMD_FMT_D16;
    ASSERT_EQ(d3d_->CreateDevice(QMD_ADAPTER_DEFAULT, QMD_DEVTYPE_HAL, hwnd_,
                                 QMD_CREATE_SOFTWARE_VERTEXPROCESSING, &params_, &dev_),
              QMD_OK);
  }
  void TearDown() override {
    QMD_SafeRelease(dev_);
    QMD_SafeRelease(d3d_);
    if (hwnd_) DestroyWindow(hwnd_);
    UnregisterClassA("placement", nullptr);
    QMSetWindowSystem(nullptr);
    system_.reset();
    display_.Stop();
  }

  static void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }

  // The program's sequence: window style first, then the device reset.
  void SwitchTo(bool fullscreen) {
    SetWindowLongA(hwnd_, GWL_STYLE,
                   static_cast<LONG>(fullscreen ? WS_POPUP | WS_SYSMENU : WS_OVERLAPPEDWINDOW));
    params_.backBufferWidth = fullscreen ? 640 : 512;
    params_.backBufferHeight = fullscreen ? 480 : 420;
    params_.windowed = fullscreen ? 0 : 1;
    ASSERT_EQ(dev_->Reset(&params_), QMD_OK);
  }

  // Draws the picture at (x, y) on the ground and presents it until the
  // screen stops changing (the first frames may not reach a new window).
  void PresentPicture(int x, int y) {
    const SQMDRect quarters[4] = {{x, y, x + 256, y + 210},
                                  {x + 256, y, x + 512, y + 210},
                                  {x, y + 210, x + 256, y + 420},
                                  {x + 256, y + 210, x + 512, y + 420}};
    std::vector<unsigned long> last;
    for (int frame = 0; frame < 40; ++frame) {
      Pump();
      ASSERT_EQ(dev_->Clear(0, nullptr, QMD_CLEAR_TARGET, 0xFF000000u | kGround, 1.0f, 0), QMD_OK);
      for (int q = 0; q < 4; ++q) {
        ASSERT_EQ(dev_->Clear(1, &quarters[q], QMD_CLEAR_TARGET, 0xFF000000u | kQuarter[q], 1.0f, 0), QMD_OK);
      }
      ASSERT_EQ(dev_->Present(), QMD_OK);
      SDL_Delay(25);
      std::vector<unsigned long> now = display_.Pixels(display_.Root());
      if (frame >= 4 && now == last) break;
      last = std::move(now);
    }
    screen_ = display_.Pixels(display_.Root());
    ASSERT_EQ(screen_.size(), static_cast<std::size_t>(GetParam().width) * GetParam().height);
    const std::string shot =
        std::string("placement_") + GetParam().name + (params_.windowed ? "_windowed" : "_full") + ".png";
    CTestDisplay::Run("import -window root " + shot + " 2>/dev/null");
  }

  unsigned long At(int x, int y) const { return screen_[static_cast<std::size_t>(y) * GetParam().width + x]; }

  // Checks the screen around the edges of rect r (screen pixels): `inside`
  // just within each edge, `outside` just beyond it. A pixel of slack either
  // side allows for rounding at scales that are not whole.
  void ExpectEdges(const SRect& r, const unsigned long inside[4], unsigned long outside, const char* what) {
    const int left = static_cast<int>(r.x), top = static_cast<int>(r.y);
    const int right = static_cast<int>(r.x + r.w), bottom = static_cast<int>(r.y + r.h);
    const int midX = (left + right) / 2, midY = (top + bottom) / 2;
    const int W = GetParam().width, H = GetParam().height;
    struct Probe {
      int x, y;
      unsigned long want;
    } probes[] = {
        // Within each quarter, near the corners and at the middles of the edges.
        {left + 2, top + 2, inside[0]},
        {right - 3, top + 2, inside[1]},
        {left + 2, bottom - 3, inside[2]},
        {right - 3, bottom - 3, inside[3]},
        {midX - 3, top + 2, inside[0]},
        {midX + 2, top + 2, inside[1]},
        {left + 2, midY - 3, inside[0]},
        {left + 2, midY + 2, inside[2]},
        {midX - 3, bottom - 3, inside[2]},
        {midX + 2, bottom - 3, inside[3]},
        {right - 3, midY - 3, inside[1]},
        {right - 3, midY + 2, inside[3]},
        // Just beyond each edge.
        {midX, top - 2, outside},
        {midX, bottom + 1, outside},
        {left - 2, midY, outside},
        {right + 1, midY, outside},
    };
    for (const Probe& p : probes) {
      if (p.want == kNotChecked || p.x < 0 || p.y < 0 || p.x >= W || p.y >= H) continue;
      EXPECT_EQ(At(p.x, p.y), p.want) << what << " at " << p.x << "," << p.y;
    }
  }

  CTestDisplay display_;
  std::unique_ptr<IQMWindowSystem> system_;
  HWND hwnd_ = nullptr;
  unsigned long xid_ = 0;
  IQMDirect3D* d3d_ = nullptr;
  IQMDevice* dev_ = nullptr;
  SQMDPresentParameters params_;
  std::vector<unsigned long> screen_;
};

TEST_P(ScreenPlacementTest, FullScreenCentresThePictureAndTheWindowComesBack) {
  const SScreenCase& c = GetParam();
  SwitchTo(true);
  PresentPicture(64, 30);
  // The 640 x 480 buffer as large as the screen allows, aspect kept, centred.
  const double scale = std::min(c.width / 640.0, c.height / 480.0);
  const SRect buffer{(c.width - 640 * scale) / 2, (c.height - 480 * scale) / 2, 640 * scale, 480 * scale};
  const SRect picture{buffer.x + 64 * scale, buffer.y + 30 * scale, 512 * scale, 420 * scale};
  const unsigned long ground[4] = {kGround, kGround, kGround, kGround};
  ExpectEdges(buffer, ground, kBar, "the ground inside the screen's bars");
  ExpectEdges(picture, kQuarter, kGround, "the picture on its ground");
  // Every pixel is a bar, the ground or one of the picture's colours.
  int strangers = 0;
  for (unsigned long p : screen_) {
    strangers += p != kBar && p != kGround && p != kQuarter[0] && p != kQuarter[1] && p != kQuarter[2] &&
                 p != kQuarter[3];
  }
  EXPECT_EQ(strangers, 0);
  // The mouse over a back-buffer pixel is told that pixel: the picture's
  // corners and a point of the ground.
  const struct { int x, y; } points[] = {{64, 30}, {575, 449}, {10, 470}};
  for (const auto& pt : points) {
    const int sx = static_cast<int>(buffer.x + (pt.x + 0.5) * scale);
    const int sy = static_cast<int>(buffer.y + (pt.y + 0.5) * scale);
    ASSERT_TRUE(CTestDisplay::Run("xdotool mousemove " + std::to_string(sx) + " " + std::to_string(sy)));
    EXPECT_TRUE(WaitUntil([&] {
      Pump();
      return g_lastMouse == MAKELPARAM(pt.x, pt.y);
    })) << "screen "
        << sx << "," << sy << " told " << LOWORD(g_lastMouse) << "," << HIWORD(g_lastMouse);
  }

  // Windowed again: the picture is the whole back buffer, shown one to one
  // where the window was.
  SwitchTo(false);
  PresentPicture(0, 0);
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(display_.Placement(xid_, &x, &y, &w, &h));
  EXPECT_EQ(w, 512);
  EXPECT_EQ(h, 420);
  if (!c.manager) {
    EXPECT_EQ(x, 60);
    EXPECT_EQ(y, 40);
  }
  int cx = 0, cy = 0;
  ASSERT_TRUE(display_.Origin(xid_, &cx, &cy));
  ExpectEdges(SRect{static_cast<double>(cx), static_cast<double>(cy), 512, 420}, kQuarter, kNotChecked,
              "the picture in the window");
}

INSTANTIATE_TEST_SUITE_P(, ScreenPlacementTest,
                         ::testing::Values(SScreenCase{"640x480", 640, 480, false},
                                           SScreenCase{"1280x1024", 1280, 1024, false},
                                           SScreenCase{"1600x900", 1600, 900, false},
                                           SScreenCase{"1280x1024_openbox", 1280, 1024, true}),
                         [](const ::testing::TestParamInfo<SScreenCase>& info) { return info.param.name; });

}  // namespace
