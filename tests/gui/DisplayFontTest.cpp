// Text on the real renderer and OpenGL (Mesa's software renderer under Xvfb):
// a small test font is drawn, read back from the back buffer, and must be
// upright, in the colour set, at the place asked for. The GUI's tooltip is
// checked the same way, and the game's own small font is drawn upright.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/gui/QMBitmapFont.h"
#include "engine/gui/QMGUIDesktop.h"
#include "plugins/renderdx/QMRenderDirectX.h"
#include "tests/renderdx/GLReadBack.h"
#include "tests/renderdx/GLTestRenderer.h"
#include "tests/renderdx/ImageMaker.h"
#include "tests/renderdx/MemoryDrive.h"

namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 420;

DWORD gNow = 0;
DWORD TestClock() {
  return gNow;
}

// Glyph 'F' at (16, 8), 8 x 8: a bar over the top four rows and a stem of
// three columns under it; the rest of the cell is transparent. Glyph 'B' at
// (32, 8), 4 x 4, all ink. Everything else in the picture is transparent.
std::string TestFontPicture() {
  std::vector<std::uint32_t> pixels(256 * 256, 0x00000000u);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (y < 4 || x < 3) pixels[(8 + y) * 256 + 16 + x] = 0xFFFFFFFFu;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) pixels[(8 + y) * 256 + 32 + x] = 0xFFFFFFFFu;
  // The file keeps the picture's top row first: the texture container turns
  // each file upside down as it reads it, and the font's v runs upwards.
  std::vector<std::uint32_t> fileOrder(pixels.size());
  for (int y = 0; y < 256; ++y)
    std::copy_n(pixels.begin() + y * 256, 256, fileOrder.begin() + (255 - y) * 256);
  return MakeTarga(256, 256, 32, fileOrder);
}

class DisplayFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(gl_.Open(drive_, kWidth, kHeight, error)) << error;
    renderer_ = gl_.Get();
    drive_.Put("fonts/Test.fnt", "F = 16 8 8 8\r\nB = 32 8 4 4\r\n");
    drive_.Put("fonts/Test.tga", TestFontPicture());
    ASSERT_EQ(font_.Load(renderer_, &drive_, "fonts/", "Test"), QM_OK);
  }
  void TearDown() override {
    font_.Release();
    EXPECT_EQ(gl_.Close(), 0u);
  }

  // The frame set-up the game uses: lit, white ambient light, no depth,
  // counter-clockwise faces culled.
  void BeginFrame() {
    renderer_->Clear(QMRC_CLEAR_TARGET | QMRC_CLEAR_ZBUFFER, {0, 0, 0, 1}, 1.0f, 0);
    renderer_->Begin();
    renderer_->Start2D();
    renderer_->SetRenderState(QMRC_RS_ZENABLE, 0);
    renderer_->SetRenderState(QMRC_RS_LIGHTENABLE, 1);
    renderer_->SetRenderState(QMRC_RS_AMBIENT, 0xFFFFFF);
    renderer_->SetRenderState(QMRC_RS_CULLMODE, 3);
  }
  void EndFrame() {
    renderer_->End2D();
    renderer_->End();
  }

  // Every pixel of [x0, x1) x [y0, y1) against want(x, y), within a small tolerance.
  template <typename Want>
  static void ExpectPixels(const std::vector<Rgb>& image, int x0, int y0, int x1, int y1, Want want) {
    int wrong = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const Rgb e = want(x, y);
        const Rgb p = image[y * kWidth + x];
        const bool ok = std::abs(p.r - e.r) < 8 && std::abs(p.g - e.g) < 8 && std::abs(p.b - e.b) < 8;
        if (!ok && ++wrong < 6) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is (" << p.r << ", " << p.g << ", " << p.b
                        << "), want (" << e.r << ", " << e.g << ", " << e.b << ")";
        }
      }
    EXPECT_EQ(wrong, 0);
  }

  CMemoryDrive drive_;
  CGLTestRenderer gl_;
  CQMRenderDirectX* renderer_ = nullptr;
  CQMBitmapFont font_;
};

// The ink of the two test glyphs, by pixel within the glyph.
bool InkF(int dx, int dy) {
  return dx >= 0 && dx < 8 && dy >= 0 && dy < 8 && (dy < 4 || dx < 3);
}
bool InkB(int dx, int dy) {
  return dx >= 0 && dx < 4 && dy >= 0 && dy < 4;
}

TEST_F(DisplayFontTest, TextIsUprightInItsColourAtItsPlace) {
  BeginFrame();
  font_.SetColor({1.0f, 0.0f, 0.0f, 1.0f});
  font_.DrawText(40, 30, "F%s", "B");
  font_.SetColor({0.0f, 1.0f, 0.0f, 1.0f});  // the red text is drawn first, in red
  font_.DrawText(100, 200, "%d", 0);         // no glyph for '0': nothing drawn
  font_.DrawText(300, 100, "B");
  font_.Flush(false);
  EndFrame();
  const std::vector<Rgb> image = ReadBackFrame(kWidth, kHeight);
  const Rgb black{0, 0, 0}, red{255, 0, 0}, green{0, 255, 0};
  ExpectPixels(image, 36, 26, 56, 42,
               [&](int x, int y) { return InkF(x - 40, y - 30) || InkB(x - 48, y - 30) ? red : black; });
  ExpectPixels(image, 296, 96, 308, 108,
               [&](int x, int y) { return InkB(x - 300, y - 100) ? green : black; });
  ExpectPixels(image, 96, 196, 112, 212, [&](int, int) { return black; });
}

TEST_F(DisplayFontTest, TooltipIsADarkBoxWithWhiteText) {
  gNow = 1000;
  CQMGUIDesktop desktop(renderer_, TestClock);
  desktop.SetFont(&font_);
  CQMGUIWindow window(&desktop, 0, 0, 512, 420);
  window.SetVisible(true);
  CQMGUIChildElement child(&window, 1, 100, 100, 20, 20, true);
  window.AddChild(&child);
  child.SetTooltip("FB");
  CQMGUIMouseEvent move(QMGUI_EVENT_MOVE, 110, 105);
  desktop.HandleEvent(move);
  gNow = 3001;

  BeginFrame();
  window.SetVisible(false);  // only the tooltip in the picture
  desktop.Draw();
  font_.Flush(false);
  EndFrame();
  const std::vector<Rgb> image = ReadBackFrame(kWidth, kHeight);
  // At the pointer's x, 7 above the element's own y; text width + 1 by text height.
  const Rgb black{0, 0, 0}, grey{25, 25, 25}, white{255, 255, 255};
  ExpectPixels(image, 106, 89, 127, 105, [&](int x, int y) {
    if (x < 110 || x >= 123 || y < 93 || y >= 101) return black;
    return InkF(x - 110, y - 93) || InkB(x - 118, y - 93) ? white : grey;
  });
}

// The game's own small font, as generated: its T must stand on its stem.
TEST_F(DisplayFontTest, GameFontIsUpright) {
  for (const char* file : {"fonts/Kerid5.fnt", "fonts/Kerid5.tga"}) {
    std::ifstream in(std::string(Z7_TEST_RESOURCES_DIR) + file, std::ios::binary);
    ASSERT_TRUE(in.good()) << file;
    drive_.Put(file, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  CQMBitmapFont kerid5;
  ASSERT_EQ(kerid5.Load(renderer_, &drive_, "fonts/", "Kerid5"), QM_OK);
  BeginFrame();
  kerid5.SetColor({1.0f, 1.0f, 1.0f, 1.0f});
  kerid5.DrawText(100, 100, "T");
  kerid5.Flush(false);
  EndFrame();
  const std::vector<Rgb> image = ReadBackFrame(kWidth, kHeight);
  const char* const design[] = {"###.", ".#..", ".#..", ".#..", ".#..", "...."};
  int wrong = 0;
  for (int dy = -2; dy < 8; ++dy)
    for (int dx = -2; dx < 6; ++dx) {
      const bool ink = dy >= 0 && dy < 6 && dx >= 0 && dx < 4 && design[dy][dx] == '#';
      const Rgb p = image[(100 + dy) * kWidth + 100 + dx];
      const bool bright = p.r > 200 && p.g > 200 && p.b > 200;
      if (bright != ink && ++wrong < 6)
        ADD_FAILURE() << "pixel (" << dx << ", " << dy << ") " << (ink ? "dark" : "bright");
    }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
