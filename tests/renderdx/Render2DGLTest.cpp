// The renderer on the OpenGL device (Mesa's software renderer under Xvfb):
// what the 2D primitives draw is read back from the back buffer, and what
// Flip puts on the window from the window itself.
#include "engine/render/QM2DLayer.h"
#include "engine/render/QMSpriteAtlas.h"
#include "plugins/renderdx/QMRenderDirectX.h"
#include "tests/renderdx/GLReadBack.h"
#include "tests/renderdx/GLTestRenderer.h"
#include "tests/renderdx/ImageMaker.h"
#include "tests/renderdx/MemoryDrive.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

// Last: the X headers define macros that clash with the test framework.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 420;

class Render2DGLTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(gl_.Open(drive_, kWidth, kHeight, error)) << error;
    renderer_ = gl_.Get();
  }
  void TearDown() override {
    EXPECT_EQ(gl_.Close(), 0u);
  }

  void BeginFrame(SQMRCColorRGBf colour) {
    renderer_->Clear(QMRC_CLEAR_TARGET | QMRC_CLEAR_ZBUFFER, colour, 1.0f, 0);
    renderer_->Begin();
    renderer_->Start2D();
  }
  void EndFrame() {
    renderer_->End2D();
    renderer_->End();
  }

  // Every pixel of the region is lit exactly inside [x0, x1) x [y0, y1).
  static void ExpectLitExactly(const std::vector<Rgb>& image, int x0, int y0, int x1, int y1) {
    int wrong = 0;
    for (int y = y0 - 4; y < y1 + 4; ++y)
      for (int x = x0 - 4; x < x1 + 4; ++x) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
        const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
        if (image[y * kWidth + x].Dark() == inside && ++wrong < 5) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << (inside ? "unlit" : "lit");
        }
      }
    EXPECT_EQ(wrong, 0);
  }

  CMemoryDrive drive_;
  CGLTestRenderer gl_;
  CQMRenderDirectX* renderer_ = nullptr;
};

TEST_F(Render2DGLTest, RectanglesCoverExactlyTheirPixels) {
  BeginFrame({0, 0, 0, 1});
  renderer_->DrawRectagle2D({0, 0, 1, 1});
  renderer_->DrawRectagle2D({10, 20, 30, 40});
  renderer_->DrawRectagle2D({500, 400, 12, 20});
  EndFrame();
  const std::vector<Rgb> image = ReadBackFrame(kWidth, kHeight);
  ExpectLitExactly(image, 0, 0, 1, 1);
  ExpectLitExactly(image, 10, 20, 40, 60);
  ExpectLitExactly(image, 500, 400, 512, 420);
  // The corners keep their vertex colours: red top-left, blue bottom-left.
  EXPECT_GT(image[20 * kWidth + 10].r, 200);
  EXPECT_GT(image[59 * kWidth + 10].b, 200);
}

TEST_F(Render2DGLTest, LinesRunAlongTheirPixelRow) {
  BeginFrame({1, 1, 1, 1});
  renderer_->DrawLine2D({100, 100}, {150, 100});
  renderer_->DrawLine2D({300, 50}, {300, 90});
  EndFrame();
  const std::vector<Rgb> image = ReadBackFrame(kWidth, kHeight);
  // A horizontal line on the boundary between two pixel rows lights one of them.
  int row = -1;
  for (int y : {99, 100})
    if (image[y * kWidth + 120].Dark()) row = y;
  ASSERT_NE(row, -1);
  for (int x = 101; x < 149; ++x) EXPECT_TRUE(image[row * kWidth + x].Dark()) << x;
  for (int x : {97, 152}) EXPECT_FALSE(image[row * kWidth + x].Dark()) << x;
  for (int y : {row - 2, row + 2}) EXPECT_FALSE(image[y * kWidth + 120].Dark()) << y;
  int column = -1;
  for (int x : {299, 300})
    if (image[70 * kWidth + x].Dark()) column = x;
  ASSERT_NE(column, -1);
  for (int y = 51; y < 89; ++y) EXPECT_TRUE(image[y * kWidth + column].Dark()) << y;
}

TEST_F(Render2DGLTest, SpriteIsDrawnTexelForPixelAndUpright) {
  // Z7_Main.tga's texel (x, y) has red x and green y.
  std::vector<std::uint32_t> main(256 * 256);
  for (std::uint32_t y = 0; y < 256; ++y)
    for (std::uint32_t x = 0; x < 256; ++x) main[y * 256 + x] = 0xFF000000u | x << 16 | y << 8 | 0x40u;
  drive_.Put("textures\\Z7_Main.tga", MakeTarga(256, 256, 32, main));
  const std::string grey = MakeTarga(256, 256, 32, std::vector<std::uint32_t>(256 * 256, 0xFF808080u));
  for (const char* name : {"QMDummy.tga", "Z7_Highscore.tga", "QMLogo.tga"})
    drive_.Put(std::string("textures\\") + name, grey);
  CQMSpriteAtlas atlas;
  ASSERT_EQ(atlas.Create(renderer_), QM_OK);

  // The texture as it is, not modulated by the quad's corner colours.
  IQMDevice* device = renderer_->GetDirect3DDevice();
  device->SetTextureStageState(0, QMD_TSS_COLOROP, QMD_TOP_SELECTARG1);
  device->Release();

  BeginFrame({0, 0, 0, 1});
  atlas.DrawSprite(10, 50.0f, 60.0f, 10.0f, 10.0f);   // pixels (67, 211) to (76, 220)
  atlas.DrawSprite(25, 200.0f, 100.0f, 51.0f, 49.0f);  // pixels (14, 5) to (64, 53)
  EndFrame();
  const std::vector<Rgb> image = ReadBackFrame(kWidth, kHeight);
  int wrong = 0;
  for (int j = 0; j < 10; ++j)
    for (int i = 0; i < 10; ++i) {
      const Rgb p = image[(60 + j) * kWidth + 50 + i];
      if ((p.r != 67 + i || p.g != 211 + j) && ++wrong < 5) {
        ADD_FAILURE() << "(" << i << ", " << j << ") shows texel (" << p.r << ", " << p.g << ")";
      }
    }
  for (int j = 0; j < 49; ++j)
    for (int i = 0; i < 51; ++i) {
      const Rgb p = image[(100 + j) * kWidth + 200 + i];
      if ((p.r != 14 + i || p.g != 5 + j) && ++wrong < 5) {
        ADD_FAILURE() << "(" << i << ", " << j << ") shows texel (" << p.r << ", " << p.g << ")";
      }
    }
  EXPECT_EQ(wrong, 0);
  atlas.Release();
}

TEST_F(Render2DGLTest, ProgramCameraScalesTheLogicalScreenAndMovesIt) {
  CQMScreenCamera camera(640.0f, 480.0f, 1.0f, 1000.0f);
  camera.SetSize(256.0f, 210.0f);
  camera.SetDepthRange(-100.0f, 100.0f);
  camera.Update();
  BeginFrame({0, 0, 0, 1});
  QMApplyScreenCamera(*renderer_, camera);
  renderer_->DrawRectagle2D({0, 0, 1, 1});
  renderer_->DrawRectagle2D({255, 209, 1, 1});
  const CQMVector3 offset{32.0f, 15.0f, 0.0f};
  QMApplyScreenCamera(*renderer_, camera, &offset);
  renderer_->DrawRectagle2D({100, 100, 1, 1});
  EndFrame();
  const std::vector<Rgb> image = ReadBackFrame(kWidth, kHeight);
  ExpectLitExactly(image, 0, 0, 2, 2);
  ExpectLitExactly(image, 510, 418, 512, 420);
  ExpectLitExactly(image, 264, 230, 266, 232);
}

class FlipGLTest : public Render2DGLTest, public ::testing::WithParamInterface<int> {};

// What the X server shows in the window, row 0 at the top.
std::vector<Rgb> WindowPixels(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  XWindowAttributes attributes;
  XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes);
  XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0,
                            static_cast<unsigned>(attributes.width), static_cast<unsigned>(attributes.height),
                            AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<Rgb> out(static_cast<std::size_t>(attributes.width) * attributes.height);
  for (int y = 0; y < attributes.height; ++y)
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      out[static_cast<std::size_t>(y) * attributes.width + x] = {static_cast<int>((p >> 16) & 0xFF),
                                                                 static_cast<int>((p >> 8) & 0xFF),
                                                                 static_cast<int>(p & 0xFF)};
    }
  XDestroyImage(image);
  return out;
}

TEST_P(FlipGLTest, PresentScalesTheBackBufferOntoTheWindow) {
  const int scale = GetParam();  // window size = back buffer * scale / 2
  const int w = kWidth * scale / 2, h = kHeight * scale / 2;
  SDL_SetWindowSize(gl_.Window(), w, h);
  SDL_ShowWindow(gl_.Window());
  const int x0 = 100 * scale / 2, y0 = 60 * scale / 2, x1 = 104 * scale / 2, y1 = 62 * scale / 2;
  // Pixels around the rectangle that are lit where they should be dark or the other way round.
  auto wrongPixels = [&](const std::vector<Rgb>& pixels, bool report) {
    int wrong = 0;
    for (int y = y0 - 3; y < y1 + 3; ++y)
      for (int x = x0 - 3; x < x1 + 3; ++x) {
        const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
        if (pixels[static_cast<std::size_t>(y) * w + x].Dark() == inside && ++wrong < 5 && report) {
          ADD_FAILURE() << "window pixel (" << x << ", " << y << ") " << (inside ? "unlit" : "lit");
        }
      }
    return wrong;
  };
  // A new window may drop its first frames, and a loaded machine shows them
  // late: present until the picture arrives, for two seconds at most.
  std::vector<Rgb> pixels;
  for (int attempt = 0; attempt < 100; ++attempt) {
    BeginFrame({0, 0, 0, 1});
    renderer_->DrawRectagle2D({100, 60, 4, 2});
    EndFrame();
    renderer_->Flip();
    SDL_PumpEvents();
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(gl_.Window(), &dw, &dh);
    if (dw == w && dh == h) {
      pixels = WindowPixels(gl_.Window());
      if (pixels.size() == static_cast<std::size_t>(w) * h && wrongPixels(pixels, false) == 0) break;
    }
    SDL_Delay(20);
  }
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(gl_.Window(), &dw, &dh);
  ASSERT_EQ(dw, w);
  ASSERT_EQ(dh, h);
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(w) * h);
  EXPECT_EQ(wrongPixels(pixels, true), 0);
}

INSTANTIATE_TEST_SUITE_P(HalfAndDouble, FlipGLTest, ::testing::Values(1, 4));

}  // namespace
