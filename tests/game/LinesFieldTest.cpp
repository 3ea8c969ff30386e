/*
 * Checks CLinesField, a 10-by-20 grid whose cells each keep an occupied flag and a colour. Init
 * empties it once until Reset, and writes and reads outside the grid are ignored. The row
 * operations (copy, clear, clear full rows, compact, and push a garbage row from below) carry
 * blocks together with their colours. Fields are built and compared as text through Paint, Picture
 * and Rows.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/LinesField.h"
#include "tests/game/LinesPicture.h"

namespace {

TEST(LinesField, InitEmptiesOnceUntilReset) {
  CLinesField f;
  EXPECT_EQ(f.Init(), QM_OK);
  f.SetCell(4, 7, 1, 3);
  // A second Init answers QM_E_ALREADY and keeps the cell set in between.
  EXPECT_EQ(f.Init(), QM_E_ALREADY);
  EXPECT_EQ(f.IsOccupied(4, 7), 1);
  f.Reset();
  EXPECT_FALSE(f.IsInitialised());
  EXPECT_EQ(f.Init(), QM_OK);
  EXPECT_EQ(f.IsOccupied(4, 7), 0);
}

// The cells are stored column by column, so an unchecked (0, 20) would land
// on (1, 0) and (1, -1) on (0, 19).
TEST(LinesField, CellsOutsideTheFieldAreNeverStoredOrRead) {
  const struct {
    int x, y;
  } kOutside[] = {{-1, 0}, {10, 0}, {0, -1}, {0, 20}, {1, -1}, {9, 20}, {-1, -1}, {10, 20}, {-100, 5}};
  CLinesField f;
  ASSERT_EQ(f.Init(), QM_OK);
  for (const auto& c : kOutside) {
    // Each outside write must be dropped, not folded into a neighbouring cell of the
    // column-by-column store.
    f.SetCell(c.x, c.y, 1, 6);
    EXPECT_EQ(f.IsOccupied(c.x, c.y), 0) << c.x << "," << c.y;
    EXPECT_EQ(f.GetColour(c.x, c.y), 0u) << c.x << "," << c.y;
  }
  // No cell anywhere got written by the outside calls.
  EXPECT_EQ(CountBlocks(f), 0);

  for (int y : {-1, 20}) {
    EXPECT_TRUE(f.IsRowEmpty(y)) << y;
    EXPECT_FALSE(f.IsRowFull(y)) << y;
  }
  Paint(f, 0, {"1111111111"});
  Paint(f, 19, {"2222222222"});
  const std::string before = Picture(f, 0, 19);
  // Copies to or from rows -1 and 20, and clears of them, must leave rows 0..19 untouched.
  f.CopyRow(19, 20);
  f.CopyRow(-1, 0);
  f.CopyRow(0, -1);
  f.ClearRow(20);
  f.ClearRow(-1);
  EXPECT_EQ(Picture(f, 0, 19), before);
  EXPECT_TRUE(f.IsRowFull(0));
  EXPECT_FALSE(f.IsRowEmpty(19));

  std::uint8_t row[10];
  std::memset(row, 7, sizeof row);
  // An outside row leaves the buffer's 7s in place. An inside row gives occupancy flags, so the
  // colour-2 row reads as all 1s.
  f.ReadRow(20, row);
  f.ReadRow(-1, row);
  for (std::uint8_t v : row) EXPECT_EQ(v, 7);
  f.ReadRow(19, row);
  for (std::uint8_t v : row) EXPECT_EQ(v, 1);
}

TEST(LinesField, RowsMoveWithTheirColours) {
  CLinesField f;
  ASSERT_EQ(f.Init(), QM_OK);
  Paint(f, 5, {"1.2.3.4.5."});
  // CopyRow leaves its source row as it was; only ClearRow frees it.
  f.CopyRow(5, 9);
  EXPECT_EQ(Picture(f, 9, 9), Rows({"1.2.3.4.5."}));
  // Copying a row onto itself changes nothing.
  f.CopyRow(5, 5);
  EXPECT_EQ(Picture(f, 5, 5), Rows({"1.2.3.4.5."}));
  f.ClearRow(5);
  EXPECT_TRUE(f.IsRowEmpty(5));
}

TEST(LinesField, ClearFullRowsCountsAndFreesOnlyFullRows) {
  CLinesField f;
  ASSERT_EQ(f.Init(), QM_OK);
  Paint(f, 15,
        {
            "3333333333",
            "444444444.",
            "5555555555",
            "6666666666",
        });
  // Rows 15, 17 and 18 are full and are freed where they stand; no row drops into the gaps they
  // leave.
  EXPECT_EQ(f.ClearFullRows(), 3);
  EXPECT_EQ(Picture(f, 15, 19), Rows({"..........", "444444444.", "..........", "..........", ".........."}));
  EXPECT_EQ(f.ClearFullRows(), 0);
}

struct CompactCase {
  const char* name;
  std::initializer_list<std::string_view> before;  // rows 12..19
  std::initializer_list<std::string_view> after;
};

TEST(LinesField, CompactDropsEveryRowOntoTheFloorInOrder) {
  const CompactCase kCases[] = {
      {"gaps between rows",
       {"1.........", "..........", ".2........", "..........", "..........", "..3.......", "..........",
        ".........."},
       {"..........", "..........", "..........", "..........", "..........", "1.........", ".2........",
        "..3......."}},
      {"already on the floor",
       {"..........", "..........", "..........", "..........", "..........", "1.........", ".2........",
        "..3......."},
       {"..........", "..........", "..........", "..........", "..........", "1.........", ".2........",
        "..3......."}},
      {"hole under a stack",
       {"..........", "..........", "..........", "4444.44444", "5.5.5.5.5.", "666.666.66", "..........",
        "0123456012"},
       {"..........", "..........", "..........", "..........", "4444.44444", "5.5.5.5.5.", "666.666.66",
        "0123456012"}},
  };
  for (const CompactCase& c : kCases) {
    SCOPED_TRACE(c.name);
    CLinesField f;
    ASSERT_EQ(f.Init(), QM_OK);
    Paint(f, 12, c.before);
    const int blocks = CountBlocks(f);
    // Compact lowers rows past every empty row, keeping their order. Holes inside a row stay as
    // they are, and the block count never changes.
    f.Compact();
    EXPECT_EQ(Picture(f, 12, 19), Rows(c.after));
    EXPECT_EQ(CountBlocks(f), blocks);
  }

  CLinesField top;
  ASSERT_EQ(top.Init(), QM_OK);
  Paint(top, 0, {"7........8"});
  // A row at the very top falls all the way to row 19.
  top.Compact();
  EXPECT_EQ(Picture(top, 19, 19), Rows({"7........8"}));
  EXPECT_EQ(CountBlocks(top), 2);
}

TEST(LinesField, PushBottomRowLiftsTheFieldAndLosesTheTopRow) {
  CLinesField f;
  ASSERT_EQ(f.Init(), QM_OK);
  Paint(f, 0, {"1.........", ".2........"});
  Paint(f, 19, {"3333333333"});
  const std::uint8_t garbage[10] = {1, 1, 0, 1, 1, 1, 1, 1, 1, 1};
  // The array holds occupancy flags, and each 1 becomes a block of colour 4 in row 19. The row-0
  // block is pushed out, so 1 + 10 + 9 blocks remain.
  f.PushBottomRow(garbage, 4);
  EXPECT_EQ(Picture(f, 0, 0), Rows({".2........"}));
  EXPECT_EQ(Picture(f, 18, 19), Rows({"3333333333", "44.4444444"}));
  EXPECT_EQ(CountBlocks(f), 1 + 10 + 9);
  // A null row leaves the field as it was; the unchanged count shows the row-0 block was not
  // pushed out.
  f.PushBottomRow(nullptr, 4);
  EXPECT_EQ(CountBlocks(f), 1 + 10 + 9);
}

}  // namespace
