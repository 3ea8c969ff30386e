/*
 * Keeps the state of a one- or two-player game and answers the collision questions asked before a
 * brick moves. Player maps the numbers 1 and 2 to pointers at that player's field, brick and
 * position. The move, lock, line and garbage methods all go through it, so any other number finds
 * null and changes nothing. Collision tests build a shifted position or a turned copy and pass it
 * to LinesBrickFits without changing the board. LockInto then writes the brick into the field, and
 * RemoveLines clears and compacts full rows.
 */
#include "game/LinesBoard.h"

#include <cstdlib>

// Each set cell of the 4 x 4 grid lands on field column x + offsetX + c and row y + offsetY + r.
// Walls and floor are tested before the top-edge skip, so a block above the top still fails when
// it is outside the walls. For example, at the spawn row y = -1, a block in grid row 0 with
// offsetY 0 lands on row -1, and only its column is checked.
bool LinesBrickFits(const CLinesField& field, const CLinesBrick& brick, int x, int y) {
  const SLinesBrickData& b = brick.GetData();
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      if (!b.grid[r][c]) continue;
      const int fx = x + b.offsetX + c;
      const int fy = y + b.offsetY + r;
      if (fx < 0 || fx >= CLinesField::kWidth || fy >= CLinesField::kHeight) return false;
      if (fy < 0) continue;
      if (field.IsOccupied(fx, fy)) return false;
    }
  }
  return true;
}

// Example: clearing three rows at once gives 200, while 0 or 5 rows give 0.
std::uint32_t LinePoints(int lines) {
  switch (lines) {
    case 1:
      return 40;
    case 2:
      return 100;
    case 3:
      return 200;
    case 4:
      return 300;
    default:
      return 0;
  }
}

// A null source falls back to std::rand, so AddGarbage always has a generator to call.
CLinesBoard::CLinesBoard(LinesRandFn random) : random_(random ? random : std::rand) {}

QMRESULT CLinesBoard::Init() {
  if (initialised_) return QM_E_ALREADY;
  // Both fields were reset with the board, so their Init always empties them.
  field1_.Init();
  field2_.Init();
  // Positions go back to the spawn cell here, not in Reset.
  position1_ = {kSpawnX, kSpawnY};
  position2_ = {kSpawnX, kSpawnY};
  initialised_ = true;
  return QM_OK;
}

void CLinesBoard::Reset() {
  field1_.Reset();
  field2_.Reset();
  playTime_ = 0;
  zoom_ = 1;
  highscorePage_ = 1;
  score1_ = score2_ = 0;
  lines_ = 0;
  level_ = 0;
  garbage1_ = garbage2_ = 0;
  // Clearing the flag lets the next Init run; while it is set, Init answers QM_E_ALREADY.
  initialised_ = false;
}

// The pointers aim at this board's own members and live as long as the board does.
CLinesBoard::SPlayer CLinesBoard::Player(int player) {
  if (player == 1) return {&field1_, &brick1_, &position1_};
  if (player == 2) return {&field2_, &brick2_, &position2_};
  return {nullptr, nullptr, nullptr};
}

bool CLinesBoard::FitsAt(int player, int dx, int dy, bool turned) const {
  // Player is non-const only because it hands out mutable pointers; FitsAt only reads through
  // them.
  const SPlayer p = const_cast<CLinesBoard*>(this)->Player(player);
  if (!p.field) return false;
  if (!turned) return LinesBrickFits(*p.field, *p.brick, p.position->x + dx, p.position->y + dy);
  // The turn is tried on a copy, so testing a turn never turns the player's brick.
  CLinesBrick copy = *p.brick;
  copy.Rotate();
  return LinesBrickFits(*p.field, copy, p.position->x + dx, p.position->y + dy);
}

bool CLinesBoard::Fits(int player) const {
  return FitsAt(player, 0, 0, false);
}
bool CLinesBoard::CanRotate(int player) const {
  return FitsAt(player, 0, 0, true);
}
bool CLinesBoard::CanMoveLeft(int player) const {
  return FitsAt(player, -1, 0, false);
}
bool CLinesBoard::CanMoveRight(int player) const {
  return FitsAt(player, 1, 0, false);
}
bool CLinesBoard::CanMoveDown(int player) const {
  return FitsAt(player, 0, 1, false);
}

QMRESULT CLinesBoard::SetCurrentBrick(int player, const CLinesBrick& brick) {
  const SPlayer p = Player(player);
  if (!p.brick) return QM_E_INVALIDARG;
  *p.brick = brick;
  return QM_OK;
}

CLinesBrick CLinesBoard::GetCurrentBrick(int player) const {
  if (player == 1) return brick1_;
  if (player == 2) return brick2_;
  return CLinesBrick();
}

QMRESULT CLinesBoard::SetPosition(int player, std::int32_t x, std::int32_t y) {
  const SPlayer p = Player(player);
  if (!p.position) return QM_E_INVALIDARG;
  *p.position = {x, y};
  return QM_OK;
}

CQMPosition CLinesBoard::GetPosition(int player) const {
  if (player == 1) return position1_;
  if (player == 2) return position2_;
  return {0, 0};
}

void CLinesBoard::LockInto(int player) {
  const SPlayer p = Player(player);
  if (!p.field) return;
  const SLinesBrickData& b = p.brick->GetData();
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      if (!b.grid[r][c]) continue;
      // SetCell drops the blocks outside the field, those above the top included.
      p.field->SetCell(p.position->x + b.offsetX + c, p.position->y + b.offsetY + r, 1, b.type);
    }
  }
}

int CLinesBoard::RemoveLines(int player) {
  CLinesField* field = GetField(player);
  if (!field) return 0;
  // The count is taken first; Compact then closes the gaps the cleared rows left.
  const int count = field->ClearFullRows();
  field->Compact();
  return count;
}

void CLinesBoard::AddGarbage(int player, int n) {
  CLinesField* field = GetField(player);
  if (!field || n == 0) return;
  // Example: n = 2 pushes 2 rows, while n = 7 or n = -3 push kMaxGarbageRows, which is 4.
  const int rows = (n < 0 || n > kMaxGarbageRows) ? kMaxGarbageRows : n;
  for (int i = 0; i < rows; ++i) {
    std::uint8_t row[CLinesField::kWidth];
    for (std::uint8_t& cell : row) cell = 1;
    // The cast to unsigned before the modulo keeps the hole index in 0..kWidth-1 even if a
    // supplied source returns a negative value.
    row[static_cast<unsigned>(random_()) % CLinesField::kWidth] = 0;
    field->PushBottomRow(row, kGarbageColour);
  }
}

CLinesField* CLinesBoard::GetField(int player) {
  return Player(player).field;
}

const CLinesField* CLinesBoard::GetField(int player) const {
  // Reuses the non-const lookup and hands the pointer back as const.
  return const_cast<CLinesBoard*>(this)->GetField(player);
}

std::int32_t CLinesBoard::GetGarbage(int player) const {
  return player == 1 ? garbage1_ : player == 2 ? garbage2_ : 0;
}

void CLinesBoard::SetGarbage(int player, std::int32_t rows) {
  if (player == 1) garbage1_ = rows;
  if (player == 2) garbage2_ = rows;
}

std::uint32_t CLinesBoard::GetScore(int player) const {
  return player == 1 ? score1_ : player == 2 ? score2_ : 0;
}

void CLinesBoard::SetScore(int player, std::uint32_t score) {
  if (player == 1) score1_ = score;
  if (player == 2) score2_ = score;
}
