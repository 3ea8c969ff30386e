// The generated layout header and icon source, as the game compiles them in.
#include <gtest/gtest.h>

#include "assets/LinesIcons.h"
#include "assets/LinesLayout.h"

namespace {

using LinesLayout::SRect;

// True only when position and size all match exactly.
bool Same(const SRect& a, const SRect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Ids 107 and 102 must resolve to compiled-in icons, while 108 and 0 must find nothing.
TEST(LinesIcons, WindowAndTrayIconsAreCompiledIn) {
  const SLinesIcon* window = LinesFindIcon(107);
  const SLinesIcon* tray = LinesFindIcon(102);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(tray, nullptr);
  EXPECT_GE(window->width, 32);
  EXPECT_GE(window->height, 32);
  EXPECT_EQ(tray->width, 16);
  EXPECT_EQ(tray->height, 16);
  for (const SLinesIcon* icon : {window, tray}) {
    int opaque = 0;
    int transparent = 0;
    // rgba holds four bytes per pixel with alpha fourth, hence index i * 4 + 3.
    for (int i = 0; i < icon->width * icon->height; ++i) {
      const uint8_t alpha = icon->rgba[i * 4 + 3];
      opaque += alpha == 255;
      transparent += alpha == 0;
    }
    // More than half the pixels must be fully opaque, e.g. over 512 of a 32x32 icon's 1024, and at
    // least one must be fully transparent.
    EXPECT_GT(opaque, icon->width * icon->height / 2) << icon->id;
    EXPECT_GT(transparent, 0) << icon->id << ": corners are rounded off";
  }
  EXPECT_EQ(LinesFindIcon(108), nullptr);
  EXPECT_EQ(LinesFindIcon(0), nullptr);
}

// The control panel's sixteen buttons: order, places and kinds of the menu
// and control-bar table, which the generated header must not drift from.
TEST(LinesLayout, ButtonsKeepThePanelOrderAndPlaces) {
  struct Want {
    const char* name;
    SRect rect;
    bool toggle;
  };
  // Indexed the same as kButtons, so a reordered table fails on the name as well as the place.
  const Want want[] = {
      {"PAUSE", {16, 71, 15, 15}, false},
      {"PLAY", {32, 71, 15, 15}, false},
      {"STOP", {48, 71, 15, 15}, true},
      {"EXIT", {53, 197, 9, 9}, true},
      {"TO TRAYICON", {17, 197, 9, 9}, false},
      {"MINIMIZE", {29, 197, 9, 9}, false},
      {"FULLSCREEN TOGGLE", {41, 197, 9, 9}, false},
      {"HELP AND CREDITS", {35, 187, 9, 9}, false},
      {"SOUND VOLUME UP", {53, 129, 9, 9}, false},
      {"SOUND VOLUME DOWN", {17, 129, 9, 9}, false},
      {"MUSIC VOLUME UP", {53, 102, 9, 9}, false},
      {"MUSIC VOLUME DOWN", {17, 102, 9, 9}, false},
      {"ZOOM 1X", {28, 162, 9, 9}, false},
      {"ZOOM 2X", {41, 162, 9, 9}, false},
      {"PREV", {112, 188, 15, 15}, false},
      {"NEXT", {128, 188, 15, 15}, false},
  };
  ASSERT_EQ(LinesLayout::kButtonCount, 16);
  for (int i = 0; i < 16; ++i) {
    const LinesLayout::SButtonLayout& b = LinesLayout::kButtons[i];
    SCOPED_TRACE(want[i].name);
    EXPECT_STREQ(b.name, want[i].name);
    EXPECT_TRUE(Same(b.rect, want[i].rect));
    EXPECT_EQ(b.toggle, want[i].toggle);
    // A toggle carries six images and any other button three; every image must be the size of the
    // button's rectangle.
    EXPECT_EQ(b.imageCount, want[i].toggle ? 6 : 3);
    // Only indices 14 and 15, PREV and NEXT, draw from the second texture.
    const bool onPanel = i >= 14;
    EXPECT_STREQ(b.texture, onPanel ? "Z7_Highscore.tga" : "Z7_Main.tga");
    for (int k = 0; k < b.imageCount; ++k) {
      EXPECT_EQ(b.images[k].w, b.rect.w);
      EXPECT_EQ(b.images[k].h, b.rect.h);
    }
  }
  // The named index constants must point at the matching table rows.
  EXPECT_EQ(LinesLayout::kButtonHelpAndCredits, 7);
  EXPECT_EQ(LinesLayout::kButtonNext, 15);
}

TEST(LinesLayout, DisplayRectanglesFitTheScreenAndTheirPictures) {
  ASSERT_EQ(LinesLayout::kDisplayRectCount, 11);
  // Rectangle 0 is the whole 256x210 screen.
  EXPECT_TRUE(Same(LinesLayout::kDisplayRects[0], SRect{0, 0, 256, 210}));
  EXPECT_TRUE(Same(LinesLayout::kDisplayRects[8], SRect{78, 5, 100, 200}));
  // Next-brick pictures: brick type -> sprite and rectangle, each rectangle
  // twice the sprite's pixel size and inside the counters column.
  const int spriteW[] = {9, 14, 4, 14, 14, 14, 14};
  const int spriteH[] = {9, 9, 19, 9, 9, 9, 9};
  // sprites and rects are indexed by brick type 0 to 6.
  const int sprites[] = {17, 23, 20, 18, 19, 22, 21};
  const int rects[] = {1, 7, 5, 2, 3, 6, 4};
  for (int type = 0; type < 7; ++type) {
    SCOPED_TRACE(type);
    EXPECT_EQ(LinesLayout::kNextBrickSprite[type], sprites[type]);
    EXPECT_EQ(LinesLayout::kNextBrickRect[type], rects[type]);
    const SRect& r = LinesLayout::kDisplayRects[rects[type]];
    // For example, type 2 has a 4x19 sprite, so rectangle 5 must be 8x38.
    EXPECT_EQ(r.w, 2 * spriteW[type]);
    EXPECT_EQ(r.h, 2 * spriteH[type]);
    // The counters column runs from x = 180 to the screen's right edge at 256.
    EXPECT_GE(r.x, 180);
    EXPECT_LE(r.x + r.w, 256);
  }
}

}  // namespace
