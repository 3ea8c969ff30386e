// The generated pictures read by the game's own Targa reader, the way the
// texture container calls it (rows turned over), and looked up with the sprite
// and glyph coordinate rules: both kinds of picture must come out upright.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/drive/QMFolderDrive.h"
#include "plugins/renderdx/QMIMGLoader.h"

namespace {

struct Image {
  SQMIMGInfo info;
  std::vector<std::uint8_t> pixels;  // blue, green, red, alpha; rows from the top

  const std::uint8_t* At(int x, int y) const { return &pixels[(std::size_t(y) * info.width + x) * 4]; }
  bool Ink(int x, int y) const { return At(x, y)[3] == 255 && At(x, y)[2] > 128; }
  int Brightness(int x, int y) const { return At(x, y)[0] + At(x, y)[1] + At(x, y)[2]; }
};

class ReaderOrientation : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(drive_.Mount(Z7_RESOURCES_DIR "/"), QMIO_OK); }

  Image Load(const char* folder, const char* name) {
    Image image;
    EXPECT_EQ(QMIMG_TargaLoader().ReadPixels(drive_, CQMIOPath(folder), CQMString(name), true,
                                              image.info, image.pixels),
              QM_OK)
        << name;
    EXPECT_EQ(image.info.width, 256u);
    EXPECT_EQ(image.info.height, 256u);
    return image;
  }

  // Glyph cells as the font loader reads them: "%c = %u %u %u %u" per line.
  std::map<unsigned char, std::vector<unsigned>> Glyphs(const char* name) {
    std::map<unsigned char, std::vector<unsigned>> cells;
    const std::string path = std::string(Z7_RESOURCES_DIR "/fonts/") + name + ".fnt";
    FILE* f = std::fopen(path.c_str(), "r");
    EXPECT_NE(f, nullptr) << path;
    if (!f) return cells;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      char c = 0;
      unsigned x = 0, y = 0, w = 0, h = 0;
      if (std::sscanf(line, "%c = %u %u %u %u", &c, &x, &y, &w, &h) != 5) break;
      cells[static_cast<unsigned char>(c)] = {x, y, w, h};
    }
    std::fclose(f);
    return cells;
  }

  // Ink pixels in the k-th row from the top of a glyph on screen: the quad's top
  // edge takes v0 = 1 - (y + 0.5) / 256, i.e. image row 255 - y.
  static int InkInRow(const Image& image, const std::vector<unsigned>& cell, int k) {
    int count = 0;
    const int row = 255 - int(cell[1]) - k;
    for (unsigned x = cell[0]; x < cell[0] + cell[2]; ++x) count += image.Ink(int(x), row);
    return count;
  }

  CQMFolderDrive drive_;
};

TEST_F(ReaderOrientation, BlockSpritesHaveTheirHighlightOnTop) {
  const Image main = Load("textures\\", "Z7_Main.tga");
  // left, top, bottom of the block sprites 10 to 16
  const int blocks[][3] = {{67, 211, 220}, {56, 211, 220}, {34, 211, 220}, {1, 211, 220},
                           {12, 211, 220}, {45, 211, 220}, {23, 211, 220}};
  for (const auto& b : blocks) {
    SCOPED_TRACE(b[0]);
    EXPECT_GT(main.Brightness(b[0] + 5, b[1]), main.Brightness(b[0] + 5, b[2]) + 150);
  }
  // The screen picture's top rows are the panels' top rims, not the texture's free band.
  EXPECT_EQ(main.At(128, 0)[3], 255);
  EXPECT_EQ(main.At(128, 250)[3], 0);
}

TEST_F(ReaderOrientation, GlyphsStandUpright) {
  struct Case {
    const char* font;
    unsigned char c;
    int topInk, bottomRow, bottomInk;
  };
  const Case cases[] = {
      {"Kerid5", 'T', 3, 4, 1}, {"Kerid5", '1', 1, 4, 3}, {"Kerid5", 'L', 1, 4, 4},
      {"KeridN7", '7', 4, 5, 1}, {"KeridN7", '1', 1, 5, 3}, {"KeridN17", '7', 10, 14, 2},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(std::string(t.font) + " " + char(t.c));
    const Image image = Load("fonts/", (std::string(t.font) + ".tga").c_str());
    auto glyphs = Glyphs(t.font);
    ASSERT_EQ(glyphs.count(t.c), 1u);
    const std::vector<unsigned>& cell = glyphs[t.c];
    const int offset = std::string(t.font) == "KeridN17" ? 1 : 0;  // its ink starts a pixel in
    EXPECT_EQ(InkInRow(image, cell, offset), t.topInk);
    EXPECT_EQ(InkInRow(image, cell, t.bottomRow), t.bottomInk);
  }
}

}  // namespace
