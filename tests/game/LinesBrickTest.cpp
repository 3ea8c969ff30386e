/*
 * Checks CLinesBrick, the 4-by-4 block grid of one brick type with a pivot cell and x and y
 * offsets. Quarter turns go clockwise about the pivot and shift the offsets so the pivot keeps its
 * place. The square never turns, and a brick built from a template starts with both offsets at 0.
 * Grid prints the brick row by row as '#' and '.', with '/' after each row, so whole shapes
 * compare as strings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/LinesBrick.h"

namespace {

std::string Grid(const CLinesBrick& b) {
  std::string text;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) text += b.IsBlock(r, c) ? '#' : '.';
    text += '/';
  }
  return text;
}

int Blocks(const CLinesBrick& b) {
  int n = 0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) n += b.IsBlock(r, c) ? 1 : 0;
  return n;
}

// Where the pivot block lies relative to the brick's position.
std::pair<int, int> PivotCell(const CLinesBrick& b) {
  // The pivot's grid cell plus the offsets gives its place relative to the brick's position, and a
  // turn must leave this pair unchanged.
  return {b.GetOffsetX() + b.GetPivotColumn(), b.GetOffsetY() + b.GetPivotRow()};
}

struct OneTurn {
  std::uint32_t type;
  const char* grid;  // after one turn
  int offsetX, offsetY;
};

// A quarter turn is clockwise on screen: the bar stands up in column 2, the
// T that points up points right.
const OneTurn kOneTurn[] = {
    {1, ".#../.#../.##./..../", 0, 1}, {2, "..#./..#./..#./..#./", 0, -1}, {3, ".#../.##./..#./..../", 0, 1},
    {4, "..#./.##./.#../..../", 0, 1}, {5, ".##./.#../.#../..../", 0, 1},  {6, ".#../.##./.#../..../", 0, 1},
};

TEST(LinesBrick, OneTurnIsClockwiseAboutThePivot) {
  for (const OneTurn& t : kOneTurn) {
    SCOPED_TRACE("type " + std::to_string(t.type));
    CLinesBrick b = CLinesBrick::FromType(t.type);
    const auto pivot = PivotCell(b);
    b.Rotate();
    EXPECT_EQ(Grid(b), t.grid);
    // Most bricks need offset y 1 after one turn, but the bar needs -1, so that each pivot stays
    // put.
    EXPECT_EQ(b.GetOffsetX(), t.offsetX);
    EXPECT_EQ(b.GetOffsetY(), t.offsetY);
    EXPECT_EQ(PivotCell(b), pivot);
    EXPECT_TRUE(b.IsBlock(b.GetPivotRow(), b.GetPivotColumn()));
  }
}

TEST(LinesBrick, FourTurnsReturnToTheStartWithThePivotInPlace) {
  for (std::uint32_t type = 0; type < CLinesBrick::kTypeCount; ++type) {
    SCOPED_TRACE("type " + std::to_string(type));
    CLinesBrick b = CLinesBrick::FromType(type);
    const SLinesBrickData start = b.GetData();
    const auto pivot = PivotCell(b);
    for (int turn = 1; turn <= 4; ++turn) {
      b.Rotate();
      EXPECT_EQ(Blocks(b), 4) << "turn " << turn;
      // The square is not rotatable: each turn leaves its whole data, offsets included, byte for
      // byte as it was.
      if (b.IsRotatable()) {
        EXPECT_EQ(PivotCell(b), pivot) << "turn " << turn;
        EXPECT_TRUE(b.IsBlock(b.GetPivotRow(), b.GetPivotColumn())) << "turn " << turn;
      } else {
        EXPECT_EQ(std::memcmp(&b.GetData(), &start, sizeof start), 0) << "the square moved, turn " << turn;
      }
    }
    // After four turns the grid, pivot and offsets all match the start, so offsets never drift
    // over repeated turns.
    EXPECT_EQ(std::memcmp(b.GetData().grid, start.grid, sizeof start.grid), 0);
    EXPECT_EQ(b.GetPivotColumn(), start.pivotColumn);
    EXPECT_EQ(b.GetPivotRow(), start.pivotRow);
    EXPECT_EQ(b.GetOffsetX(), start.offsetX);
    EXPECT_EQ(b.GetOffsetY(), start.offsetY);
  }
}

TEST(LinesBrick, TwoTurnsPutTheBarOneColumnRight) {
  CLinesBrick bar = CLinesBrick::FromType(2);
  bar.Rotate();
  bar.Rotate();
  EXPECT_EQ(Grid(bar), "..../..../####/..../");
  // Row 2 at offset y -1 is the old row 1; columns start one further right.
  EXPECT_EQ(bar.GetOffsetX(), 1);
  EXPECT_EQ(bar.GetOffsetY(), -1);
}

TEST(LinesBrick, NewBricksCopyTheirTemplateWithOffsetsZero) {
  SLinesBrickData moved = CLinesBrick::kTemplates[5];
  moved.offsetX = 4;
  moved.offsetY = -3;
  // The constructor copies the template's grid and type but sets both offsets to 0, whatever the
  // given data held.
  const CLinesBrick b(moved);
  EXPECT_EQ(b.GetOffsetX(), 0);
  EXPECT_EQ(b.GetOffsetY(), 0);
  EXPECT_EQ(b.GetType(), 5u);
  EXPECT_EQ(Grid(b), "..../#.../###./..../");
  // A brick nobody dealt is the square, never an empty grid that would fall forever.
  EXPECT_EQ(Grid(CLinesBrick()), "..../.##./.##./..../");
  // IsBlock answers false outside rows and columns 0..3 instead of reading past the grid.
  EXPECT_FALSE(CLinesBrick().IsBlock(-1, 0));
  EXPECT_FALSE(CLinesBrick().IsBlock(1, 4));
}

}  // namespace
