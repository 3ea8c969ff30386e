/*
 * Holds the seven brick shapes and turns a brick's 4 x 4 grid a quarter clockwise about its pivot.
 * While turning, it moves the grid's offsets so the pivot block keeps its field cell. Every brick
 * starts as a copy of one template with its offsets cleared.
 */
#include "game/LinesBrick.h"

#include <cassert>

// Rows top to bottom; pivots are (column, row). The square's pivot is never used.
const SLinesBrickData CLinesBrick::kTemplates[kTypeCount] = {
    {{{0, 0, 0, 0}, {0, 1, 1, 0}, {0, 1, 1, 0}, {0, 0, 0, 0}}, 0, 0, 0, 0, 0, 0},
    {{{0, 0, 0, 0}, {0, 0, 1, 0}, {1, 1, 1, 0}, {0, 0, 0, 0}}, 1, 2, 1, 0, 0, 1},
    {{{0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 2, 1, 1, 0, 0, 2},
    {{{0, 0, 0, 0}, {0, 1, 1, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}}, 1, 2, 1, 0, 0, 3},
    {{{0, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 1, 0}, {0, 0, 0, 0}}, 1, 2, 1, 0, 0, 4},
    {{{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1, 0}, {0, 0, 0, 0}}, 1, 2, 1, 0, 0, 5},
    {{{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 1, 0}, {0, 0, 0, 0}}, 1, 2, 1, 0, 0, 6},
};

CLinesBrick::CLinesBrick() : CLinesBrick(kTemplates[0]) {}

CLinesBrick::CLinesBrick(const SLinesBrickData& record) : data_(record) {
  data_.offsetX = 0;
  data_.offsetY = 0;
}

CLinesBrick CLinesBrick::FromType(std::uint32_t type) {
  assert(type < kTypeCount && "brick types run 0..6");
  // The modulo keeps builds without assert from reading past the seven templates.
  return CLinesBrick(kTemplates[type % kTypeCount]);
}

bool CLinesBrick::IsBlock(int row, int column) const {
  if (row < 0 || row > 3 || column < 0 || column > 3) return false;
  return data_.grid[row][column] != 0;
}

void CLinesBrick::Rotate() {
  if (!data_.rotatable) return;
  std::uint8_t old[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) old[r][c] = data_.grid[r][c];
  // New cell (r, c) takes old cell (3 - c, r), so the old pivot (row pr, column pc) lands at row
  // pc, column 3 - pr.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) data_.grid[r][c] = old[3 - c][r];

  // Example with the second template (pivot column 1, row 2): after the turn the pivot is at
  // column 1, row 1. offsetY therefore grows by 1, and the pivot's field row y + offsetY + row
  // stays the same.
  const std::int32_t pc = data_.pivotColumn;
  const std::int32_t pr = data_.pivotRow;
  data_.pivotColumn = 3 - pr;
  data_.pivotRow = pc;
  // Shift the grid so the pivot block stays on its field cell.
  data_.offsetX += pc - data_.pivotColumn;
  data_.offsetY += pr - data_.pivotRow;
}
