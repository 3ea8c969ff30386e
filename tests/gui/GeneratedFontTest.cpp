// The game's three fonts, as the data generator writes them, load whole:
// every glyph line of each file arrives in the font (no line taken for a
// comment, a blank or a separator by the tokenizer).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/drive/QMFolderDrive.h"
#include "engine/gui/QMBitmapFont.h"
#include "tests/gui/RecordingRender.h"

namespace {

TEST(GeneratedFontTest, EveryGlyphLineIsRead) {
  CQMFolderDrive drive;
  ASSERT_EQ(drive.Mount(Z7_TEST_RESOURCES_DIR), QMIO_OK);
  for (const char* name : {"Kerid5", "KeridN17", "KeridN7"}) {
    SCOPED_TRACE(name);
    CRecordingRender render;
    CQMBitmapFont font;
    ASSERT_EQ(font.Load(&render, &drive, "fonts/", name), QM_OK);
    std::ifstream file(std::string(Z7_TEST_RESOURCES_DIR) + "fonts/" + name + ".fnt", std::ios::binary);
    ASSERT_TRUE(file.good());
    std::string line;
    int lines = 0;
    while (std::getline(file, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      ++lines;
      ASSERT_GT(line.size(), 4u);
      ASSERT_EQ(line.substr(1, 3), " = ") << line;
      std::istringstream numbers(line.substr(4));
      unsigned x = 0, y = 0, w = 0, h = 0;
      ASSERT_TRUE(numbers >> x >> y >> w >> h) << line;
      const SQMGlyph g = font.GetGlyph(static_cast<std::uint8_t>(line[0]));
      EXPECT_EQ(g.x, x) << line;
      EXPECT_EQ(g.y, y) << line;
      EXPECT_EQ(g.width, w) << line;
      EXPECT_EQ(g.height, h) << line;
    }
    EXPECT_GT(lines, 9);
  }
}

}  // namespace
