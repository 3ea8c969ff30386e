// CLinesBrick: a falling brick as a 4 x 4 grid with a pivot cell. Its owner
// keeps its position (x, y); grid cell (row r, column c) lies on field column
// x + offset x + c and field row y + offset y + r. Only Rotate moves the
// offsets, so that the pivot block keeps its field cell while the grid turns.
#pragma once

#include <cstdint>

struct SLinesBrickData {
  std::uint8_t grid[4][4];   // [row][column], 1 where the brick has a block
  std::int32_t pivotColumn;  // grid cell the brick turns about
  std::int32_t pivotRow;
  std::uint32_t rotatable;  // 0 for the square
  std::int32_t offsetX;
  std::int32_t offsetY;
  std::uint32_t type;  // 0..6, the colour a locked block keeps
};

class CLinesBrick {
 public:
  static constexpr std::uint32_t kTypeCount = 7;
  // Indexed by brick type; all offsets 0.
  static const SLinesBrickData kTemplates[kTypeCount];

  // The square, so that a brick nobody has dealt yet still has blocks.
  CLinesBrick();
  // A copy of the record with its offsets reset to 0.
  explicit CLinesBrick(const SLinesBrickData& record);
  virtual ~CLinesBrick() = default;

  // A new brick of the given type; the types run 0..6 and any larger number
  // is a caller's fault, taken modulo 7 so the brick is never empty.
  static CLinesBrick FromType(std::uint32_t type);

  // A quarter turn clockwise on screen about the pivot cell; the square stays.
  void Rotate();

  const SLinesBrickData& GetData() const { return data_; }
  // False outside the 4 x 4 grid.
  bool IsBlock(int row, int column) const;
  std::uint32_t GetType() const { return data_.type; }
  std::int32_t GetOffsetX() const { return data_.offsetX; }
  std::int32_t GetOffsetY() const { return data_.offsetY; }
  std::int32_t GetPivotColumn() const { return data_.pivotColumn; }
  std::int32_t GetPivotRow() const { return data_.pivotRow; }
  bool IsRotatable() const { return data_.rotatable != 0; }

 private:
  SLinesBrickData data_;
};
