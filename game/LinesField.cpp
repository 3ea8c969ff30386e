/*
 * Keeps the playfield as two arrays indexed [x][y], occupied flags and brick colours, which every
 * write changes together. Each entry point checks its own bounds. Clearing lines takes two calls
 * in order: ClearFullRows empties the full rows where they are and leaves gaps, then Compact
 * closes the gaps. Init refuses a second call until Reset.
 */
#include "game/LinesField.h"

#include <cstring>

CLinesField::CLinesField() {
  std::memset(occupied_, 0, sizeof(occupied_));
  std::memset(colour_, 0, sizeof(colour_));
}

QMRESULT CLinesField::Init() {
  if (initialised_) return QM_E_ALREADY;
  std::memset(occupied_, 0, sizeof(occupied_));
  std::memset(colour_, 0, sizeof(colour_));
  initialised_ = true;
  return QM_OK;
}

void CLinesField::Reset() {
  initialised_ = false;
}

void CLinesField::SetCell(int x, int y, std::uint8_t occupied, std::uint32_t colour) {
  if (!InField(x, y)) return;
  occupied_[x][y] = occupied;
  colour_[x][y] = colour;
}

std::uint8_t CLinesField::IsOccupied(int x, int y) const {
  return InField(x, y) ? occupied_[x][y] : 0;
}

std::uint32_t CLinesField::GetColour(int x, int y) const {
  return InField(x, y) ? colour_[x][y] : 0;
}

bool CLinesField::IsRowEmpty(int y) const {
  if (!InRows(y)) return true;
  for (int x = 0; x < kWidth; ++x)
    if (occupied_[x][y]) return false;
  return true;
}

bool CLinesField::IsRowFull(int y) const {
  if (!InRows(y)) return false;
  for (int x = 0; x < kWidth; ++x)
    if (!occupied_[x][y]) return false;
  return true;
}

void CLinesField::ClearRow(int y) {
  if (!InRows(y)) return;
  for (int x = 0; x < kWidth; ++x) {
    occupied_[x][y] = 0;
    colour_[x][y] = 0;
  }
}

void CLinesField::CopyRow(int from, int to) {
  if (!InRows(from) || !InRows(to) || from == to) return;
  for (int x = 0; x < kWidth; ++x) {
    occupied_[x][to] = occupied_[x][from];
    colour_[x][to] = colour_[x][from];
  }
}

void CLinesField::ReadRow(int y, std::uint8_t* out) const {
  if (!out || !InRows(y)) return;
  for (int x = 0; x < kWidth; ++x) out[x] = occupied_[x][y];
}

int CLinesField::ClearFullRows() {
  int count = 0;
  for (int y = 0; y < kHeight; ++y) {
    if (IsRowFull(y)) {
      ClearRow(y);
      ++count;
    }
  }
  return count;
}

void CLinesField::Compact() {
  // to is the lowest slot not yet filled. Example: row 19 full, 18 empty, 17 occupied: row 19
  // stays and to becomes 18, row 18 is skipped, row 17 is copied to 18 and cleared, and to becomes
  // 17.
  int to = kHeight - 1;
  for (int from = kHeight - 1; from >= 0; --from) {
    if (IsRowEmpty(from)) continue;
    if (from != to) {
      CopyRow(from, to);
      ClearRow(from);
    }
    --to;
  }
}

void CLinesField::PushBottomRow(const std::uint8_t* row, std::uint32_t colour) {
  if (!row) return;
  // Going from the top down, each row is copied upward before the copy below overwrites it.
  for (int y = 0; y < kHeight - 1; ++y) CopyRow(y + 1, y);
  for (int x = 0; x < kWidth; ++x) {
    occupied_[x][kHeight - 1] = row[x];
    colour_[x][kHeight - 1] = row[x] ? colour : 0;
  }
}
