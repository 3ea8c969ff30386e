// Fields as text for the rule tests: one string per row, '.' a free cell and a
// digit the colour of a block, so a failure shows both pictures.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "game/LinesField.h"

inline void Paint(CLinesField& field, int top, std::initializer_list<std::string_view> rows) {
  int y = top;
  for (std::string_view row : rows) {
    for (int x = 0; x < CLinesField::kWidth && x < static_cast<int>(row.size()); ++x) {
      if (row[x] == '.')
        field.SetCell(x, y, 0, 0);
      else
        field.SetCell(x, y, 1, static_cast<std::uint32_t>(row[x] - '0'));
    }
    ++y;
  }
}

// Rows top..bottom, each ended by a newline.
inline std::string Picture(const CLinesField& field, int top, int bottom) {
  std::string text;
  for (int y = top; y <= bottom; ++y) {
    for (int x = 0; x < CLinesField::kWidth; ++x)
      text += field.IsOccupied(x, y) ? static_cast<char>('0' + field.GetColour(x, y)) : '.';
    text += '\n';
  }
  return text;
}

inline std::string Rows(std::initializer_list<std::string_view> rows) {
  std::string text;
  for (std::string_view row : rows) {
    text += row;
    text += '\n';
  }
  return text;
}

inline int CountBlocks(const CLinesField& field) {
  int n = 0;
  for (int x = 0; x < CLinesField::kWidth; ++x)
    for (int y = 0; y < CLinesField::kHeight; ++y) n += field.IsOccupied(x, y) ? 1 : 0;
  return n;
}
