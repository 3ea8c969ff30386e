// CLinesField: one 10 x 20 playfield. Column x runs 0..9 left to right, row y
// 0..19 top to bottom. Every operation ignores cells and rows outside the
// field (queries answer 0, empty or not full), so callers may probe freely.
// Whenever rows move, each block's colour moves with it.
#pragma once

#include <cstdint>

#include "engine/core/QMResult.h"

class CLinesField {
 public:
  static constexpr int kWidth = 10;
  static constexpr int kHeight = 20;

  CLinesField();
  virtual ~CLinesField() = default;

  // Empties the field. QM_E_ALREADY when already initialised.
  QMRESULT Init();
  // Forgets the initialisation; the cells stay as they are until the next Init.
  void Reset();
  bool IsInitialised() const { return initialised_; }

  void SetCell(int x, int y, std::uint8_t occupied, std::uint32_t colour);
  std::uint8_t IsOccupied(int x, int y) const;
  // Brick type of the block in the cell; meaningless where the cell is free.
  std::uint32_t GetColour(int x, int y) const;

  bool IsRowEmpty(int y) const;
  bool IsRowFull(int y) const;
  void ClearRow(int y);
  // Copies flags and colours; nothing happens when from == to.
  void CopyRow(int from, int to);
  // Writes the ten occupied flags of row y to out (nothing for a null out).
  void ReadRow(int y, std::uint8_t* out) const;

  // Frees every full row and answers how many there were.
  int ClearFullRows();
  // Drops every non-empty row onto the floor, keeping their order: any empty
  // row between them is squeezed out, not only the rows just cleared.
  void Compact();
  // Lifts the whole field by one row (the top row is lost) and puts the ten
  // flags of row into row 19, its blocks coloured with colour. A null row
  // changes nothing.
  void PushBottomRow(const std::uint8_t* row, std::uint32_t colour);

 private:
  static bool InField(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }
  static bool InRows(int y) { return y >= 0 && y < kHeight; }

  std::uint8_t occupied_[kWidth][kHeight];
  std::uint32_t colour_[kWidth][kHeight];
  bool initialised_ = false;
};
