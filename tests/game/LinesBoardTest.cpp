/*
 * Exercises CLinesBoard, which keeps two players' 10-by-20 fields, their current bricks and
 * positions, plus scores, lines, level and other game counters. The fixture initialises a board
 * that draws from ScriptedRandom, and Place sets a player's brick before its position. The tests
 * then ask the Fits and CanMove queries, lock bricks in, remove lines and push garbage rows,
 * comparing fields as text pictures. Players are numbered 1 and 2, and any other number is refused
 * or ignored.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/LinesBoard.h"
#include "tests/game/LinesPicture.h"
#include "tests/game/ScriptedRandom.h"

namespace {

// Builds a fresh brick of the given type and applies that many clockwise quarter turns.
CLinesBrick Turned(std::uint32_t type, int turns) {
  CLinesBrick b = CLinesBrick::FromType(type);
  for (int i = 0; i < turns; ++i) b.Rotate();
  return b;
}

class LinesBoardTest : public ::testing::Test {
 protected:
  // Every test starts from an initialised board, so a further Init inside a test answers
  // QM_E_ALREADY.
  void SetUp() override { ASSERT_EQ(board.Init(), QM_OK); }

  // Puts a brick for player 1 at (x, y).
  void Place(const CLinesBrick& brick, int x, int y, int player = 1) {
    // ASSERT inside a void helper only leaves this helper, so a failed set shows as a failure
    // while the test goes on.
    ASSERT_EQ(board.SetCurrentBrick(player, brick), QM_OK);
    ASSERT_EQ(board.SetPosition(player, x, y), QM_OK);
  }
  CLinesField& Field(int player = 1) { return *board.GetField(player); }

  // Garbage holes are drawn from this shared script, as the call counts in the garbage test show.
  CLinesBoard board{ScriptedRandom::Next};
};

TEST_F(LinesBoardTest, InitAndResetFollowTheGameLifecycle) {
  EXPECT_EQ(board.Init(), QM_E_ALREADY);
  Paint(Field(1), 19, {"1111111111"});
  Paint(Field(2), 19, {"2222222222"});
  board.SetPosition(1, 5, 9);
  board.SetPosition(2, 0, 4);
  board.SetScore(1, 500);
  board.SetScore(2, 70);
  board.SetLines(12);
  board.SetLevel(1);
  board.SetGarbage(1, 3);
  board.SetGarbage(2, 2);
  board.SetPlayTime(9000);
  board.SetZoom(2);
  board.SetHighscorePage(3);

  // Reset returns every counter to its start value; zoom and highscore page go back to 1, not 0.
  board.Reset();
  EXPECT_FALSE(board.IsInitialised());
  EXPECT_EQ(board.GetScore(1), 0u);
  EXPECT_EQ(board.GetScore(2), 0u);
  EXPECT_EQ(board.GetLines(), 0u);
  EXPECT_EQ(board.GetLevel(), 0);
  EXPECT_EQ(board.GetGarbage(1), 0);
  EXPECT_EQ(board.GetGarbage(2), 0);
  EXPECT_EQ(board.GetPlayTime(), 0u);
  EXPECT_EQ(board.GetZoom(), 1);
  EXPECT_EQ(board.GetHighscorePage(), 1);

  // Init after Reset empties both fields and puts both players at the spawn position (3, -1).
  EXPECT_EQ(board.Init(), QM_OK);
  EXPECT_EQ(CountBlocks(Field(1)), 0);
  EXPECT_EQ(CountBlocks(Field(2)), 0);
  for (int p : {1, 2}) {
    EXPECT_EQ(board.GetPosition(p).x, 3);
    EXPECT_EQ(board.GetPosition(p).y, -1);
  }
}

TEST_F(LinesBoardTest, EveryNewBrickSpawnsInRowsZeroAndOneOfColumnsThreeToSix) {
  for (std::uint32_t type = 0; type < CLinesBrick::kTypeCount; ++type) {
    SCOPED_TRACE("type " + std::to_string(type));
    board.Reset();
    ASSERT_EQ(board.Init(), QM_OK);
    board.SetCurrentBrick(1, CLinesBrick::FromType(type));
    // An unturned brick at spawn (3, -1) must fit on an empty field; its blocks land in field rows
    // 0 and 1, never row -1.
    EXPECT_TRUE(board.Fits());
    // Locking writes each block with the brick type as its colour, which the count of matching
    // cells checks.
    board.LockInto(1);
    EXPECT_EQ(CountBlocks(Field()), 4);
    int inside = 0;
    for (int y = 0; y <= 1; ++y)
      for (int x = 3; x <= 6; ++x)
        if (Field().IsOccupied(x, y) && Field().GetColour(x, y) == type) ++inside;
    EXPECT_EQ(inside, 4);
  }
}

// Each case answers Fits, CanRotate, CanMoveLeft, CanMoveRight, CanMoveDown.
struct MoveCase {
  const char* name;
  std::uint32_t type;
  int turns;
  int x, y;
  // The expected answers for the brick placed at (x, y) after the given turns.
  bool fits, rotate, left, right, down;
};

// Empty field. The bar turned once stands in column x + 2 over rows y - 1 .. y + 2.
const MoveCase kWalls[] = {
    {"vertical bar at the left wall", 2, 1, -2, 5, true, false, false, true, true},
    {"vertical bar at the right wall", 2, 1, 7, 5, true, false, true, false, true},
    {"vertical bar in column 1 turns", 2, 1, -1, 5, true, true, true, true, true},
    // Turning back lies one column further right, so column 8 is already too close.
    {"vertical bar in column 8", 2, 1, 6, 5, true, false, true, true, true},
    {"vertical bar in column 7 turns", 2, 1, 5, 5, true, true, true, true, true},
    {"vertical bar on the floor", 2, 1, 4, 17, true, true, true, true, false},
    {"vertical bar through the floor", 2, 1, 4, 18, false, true, false, false, false},
    {"T pointing right at the left wall", 6, 1, -1, 5, true, false, false, true, true},
    {"T pointing left at the right wall", 6, 3, 8, 5, true, false, true, false, true},
    {"horizontal L at the left wall", 1, 0, 0, 5, true, true, false, true, true},
    {"square in the bottom right corner", 0, 1, 7, 17, true, true, true, false, false},
    {"square past the right wall", 0, 0, 8, 5, false, false, true, false, false},
};

// The board never changes while it is asked.
void ExpectMoves(const CLinesBoard& board, const MoveCase& c, int player = 1) {
  EXPECT_EQ(board.Fits(player), c.fits);
  EXPECT_EQ(board.CanRotate(player), c.rotate);
  EXPECT_EQ(board.CanMoveLeft(player), c.left);
  EXPECT_EQ(board.CanMoveRight(player), c.right);
  EXPECT_EQ(board.CanMoveDown(player), c.down);
}

TEST_F(LinesBoardTest, WallsAndFloorRefuseMovesAndTurnsWithoutSliding) {
  // A refused turn or move must not slide the brick to a free spot, so offsets and position are
  // checked unchanged afterwards.
  for (const MoveCase& c : kWalls) {
    SCOPED_TRACE(c.name);
    // Worked numbers: turned back, the bar has offset x 1, so at x = 6 it would cover columns
    // 7..10 and is refused, while at x = 5 it covers 6..9. The square at x = 8 sits in columns 9
    // and 10, so it does not fit, yet moving left to columns 8 and 9 would.
    const CLinesBrick brick = Turned(c.type, c.turns);
    Place(brick, c.x, c.y);
    ExpectMoves(board, c);
    // A wall kick hidden inside CanRotate would show up here as changed offsets.
    const CLinesBrick after = board.GetCurrentBrick(1);
    EXPECT_EQ(after.GetOffsetX(), brick.GetOffsetX());
    EXPECT_EQ(after.GetOffsetY(), brick.GetOffsetY());
    // The position too must stay where Place put it.
    EXPECT_EQ(board.GetPosition(1).x, c.x);
    EXPECT_EQ(board.GetPosition(1).y, c.y);
  }
}

struct BlockedCase {
  MoveCase move;
  // Paint writes the free cells as well, so the four rows fully replace what the field held there.
  std::initializer_list<std::string_view> rows;  // rows 0..3 of the field
};

// Blocks above the top edge are not tested against the field, yet a block
// beyond a wall blocks even there.
const BlockedCase kBlocked[] = {
    {{"vertical bar over rows -3..0, block right of its visible cell", 2, 1, 1, -2, true, true, true, false,
      true},
     {"....1.....", "..........", "..........", ".........."}},
    {{"vertical bar over rows -3..0, block under its visible cell", 2, 1, 1, -2, true, true, true, true,
      false},
     {"..........", "...1......", "..........", ".........."}},
    {{"vertical bar hidden above the top at the left wall", 2, 1, -2, -4, true, false, false, true, true},
     {"1111111111", "..........", "..........", ".........."}},
    {{"horizontal bar at spawn turns when its column is free", 2, 0, 3, -1, true, true, true, true, true},
     {"..........", "..........", ".....1....", ".........."}},
    {{"horizontal bar at spawn cannot turn into a block", 2, 0, 3, -1, true, false, true, true, false},
     {"..........", ".....1....", "..........", ".........."}},
    {{"square resting on a block", 0, 0, 3, 0, true, true, true, true, false},
     {"..........", "..........", "..........", "....1....."}},
    {{"square between two blocks", 0, 0, 3, 0, true, true, false, false, true},
     {"..........", "...1..1...", "..........", ".........."}},
    {{"spawn on a full row does not fit", 6, 0, 3, -1, false, false, false, false, true},
     {"1111111111", "..........", "..........", ".........."}},
};

TEST_F(LinesBoardTest, BlocksRefuseMovesAndHiddenBlocksAreSkipped) {
  // Examples: the bar wholly over rows -5..-2 fits above a full row 0, yet still cannot pass the
  // left wall. The T on a full row 0 does not fit, but CanMoveDown is true because its rows one
  // lower, 1 and 2, are free.
  for (const BlockedCase& c : kBlocked) {
    SCOPED_TRACE(c.move.name);
    // Reset and Init give each case an empty field and the spawn position again.
    board.Reset();
    ASSERT_EQ(board.Init(), QM_OK);
    Paint(Field(), 0, c.rows);
    // A picture of all twenty rows, taken before any query, proves the queries write nothing into
    // the field.
    const std::string before = Picture(Field(), 0, 19);
    Place(Turned(c.move.type, c.move.turns), c.move.x, c.move.y);
    ExpectMoves(board, c.move);
    EXPECT_EQ(Picture(Field(), 0, 19), before);
  }
}

TEST_F(LinesBoardTest, LockingAboveTheTopDropsTheHiddenBlocks) {
  // Vertical bar in column 5 over rows -2..1. An unchecked row -1 of column 5
  // would be row 19 of column 4.
  Place(Turned(2, 1), 3, -1);
  // Only rows 0 and 1 of column 5 get blocks; the two cells at rows -2 and -1 are dropped.
  board.LockInto(1);
  EXPECT_EQ(Picture(Field(), 0, 2), Rows({".....2....", ".....2....", ".........."}));
  EXPECT_EQ(CountBlocks(Field()), 2);

  // Wholly above the field: nothing is written.
  Place(CLinesBrick::FromType(0), 3, -3);
  // The square at y = -3 covers rows -2 and -1 only, so the count stays at 2.
  board.LockInto(1);
  EXPECT_EQ(CountBlocks(Field()), 2);
}

TEST_F(LinesBoardTest, RemovingRowsSeventeenAndNineteenKeepsEighteen) {
  Paint(Field(), 15,
        {
            "...3......",
            "..........",
            ".111111111",
            ".4444.4444",
            ".555555555",
        });
  // Vertical bar in column 0 over rows 16..19.
  Place(Turned(2, 1), -2, 17);
  ASSERT_TRUE(board.Fits());
  ASSERT_FALSE(board.CanMoveDown());
  board.LockInto(1);
  // After the lock, rows 17 and 19 are full and row 18 has a hole in column 5. The rows above drop
  // by the number of removed rows below them: row 18 goes to 19, row 16 to 18 and row 15 to 17.
  EXPECT_EQ(board.RemoveLines(1), 2);
  EXPECT_EQ(Picture(Field(), 15, 19), Rows({
                                          "..........",
                                          "..........",
                                          "...3......",
                                          "2.........",
                                          "24444.4444",
                                      }));
  // One block from row 15, one bar block now at row 18 and nine in row 19.
  EXPECT_EQ(CountBlocks(Field()), 1 + 1 + 9);
  // No full row is left, so a second call removes nothing.
  EXPECT_EQ(board.RemoveLines(1), 0);
}

TEST_F(LinesBoardTest, RemovingFourRowsClosesTheGapAboveToo) {
  Paint(Field(), 12,
        {
            "66........",
            "..........",
            ".5........",
            "1111111111",
            "2222222222",
            "3333333333",
            "4444444444",
            "0........0",
        });
  // Rows 15..18 are full. The empty row 13 also closes, so the 66 row ends at 17 directly over the
  // 5 row, not at 16.
  EXPECT_EQ(board.RemoveLines(1), 4);
  EXPECT_EQ(Picture(Field(), 16, 19), Rows({"..........", "66........", ".5........", "0........0"}));
  // Two blocks of the 66 row, one of the 5 row and two of row 19.
  EXPECT_EQ(CountBlocks(Field()), 5);
}

TEST_F(LinesBoardTest, GarbageRowsArriveFromBelowWithOneHoleEach) {
  const struct {
    int n;
    int rows;
  } kCases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 4}, {6, 4}, {-3, 4}};
  for (const auto& c : kCases) {
    SCOPED_TRACE("n = " + std::to_string(c.n));
    board.Reset();
    ASSERT_EQ(board.Init(), QM_OK);
    Paint(Field(), 19, {"6........."});
    ScriptedRandom::Script({13, 7, 0, 29});
    board.AddGarbage(1, c.n);
    // Exactly one draw per garbage row pushed.
    EXPECT_EQ(ScriptedRandom::calls, static_cast<std::size_t>(c.rows));
    // The single painted block rises by the number of rows pushed, and each garbage row adds nine
    // blocks.
    EXPECT_EQ(Picture(Field(), 19 - c.rows, 19 - c.rows), Rows({"6........."}));
    EXPECT_EQ(CountBlocks(Field()), 1 + 9 * c.rows);
  }

  // n = 6: holes in the order drawn, the first row pushed ends highest, and
  // the four top rows are lost. A source answering negative numbers still
  // picks a hole inside the row.
  board.Reset();
  ASSERT_EQ(board.Init(), QM_OK);
  Paint(Field(), 3, {"1.........", ".2........"});
  // Draw 13 puts a hole in column 3 and 7 one in column 7; the first pushed row ends at row 16.
  ScriptedRandom::Script({13, 7, 0, -1});
  // Four rows push rows 0..3 out of the top: the row-3 block is lost and the row-4 block becomes
  // row 0.
  board.AddGarbage(1, 6);
  // holed(x) is a full row of the garbage colour with only column x free.
  const std::uint32_t g = CLinesBoard::kGarbageColour;
  std::string full(10, static_cast<char>('0' + g));
  auto holed = [&](int x) { return std::string(full).replace(x, 1, "."); };
  EXPECT_EQ(Picture(Field(), 0, 0), Rows({".2........"}));
  EXPECT_EQ(Picture(Field(), 16, 19), holed(3) + "\n" + holed(7) + "\n" + holed(0) + "\n" + holed(5) + "\n");
  // One painted block is left, plus four rows of nine garbage blocks.
  EXPECT_EQ(CountBlocks(Field()), 1 + 36);
}

TEST_F(LinesBoardTest, PlayersKeepTheirOwnFieldBrickAndPosition) {
  // Player 1's square rests on the floor in rows 18 and 19.
  Place(CLinesBrick::FromType(0), 3, 17, 1);
  // Player 2's bar stands in column 0 over rows 4..7, beside field 2's block at (1, 6).
  Place(Turned(2, 1), -2, 5, 2);
  Paint(Field(2), 5, {"..........", ".1........"});
  EXPECT_FALSE(board.CanMoveDown(1));
  EXPECT_TRUE(board.CanMoveDown(2));
  EXPECT_TRUE(board.CanMoveRight(1));
  EXPECT_FALSE(board.CanMoveRight(2));
  EXPECT_TRUE(board.CanRotate(1));
  EXPECT_FALSE(board.CanRotate(2));

  board.LockInto(2);
  EXPECT_EQ(CountBlocks(Field(1)), 0);
  // Player 2's lock adds four blocks to the one painted, and field 1 stays empty.
  EXPECT_EQ(CountBlocks(Field(2)), 5);
  Paint(Field(2), 19, {"3333333333"});
  EXPECT_EQ(board.RemoveLines(1), 0);
  // Only field 2 has a full row 19.
  EXPECT_EQ(board.RemoveLines(2), 1);
  ScriptedRandom::Script({0});
  // Two garbage rows with 18 blocks go into field 2 alone.
  board.AddGarbage(2, 2);
  EXPECT_EQ(CountBlocks(Field(1)), 0);
  EXPECT_EQ(CountBlocks(Field(2)), 5 + 18);
  EXPECT_EQ(board.GetCurrentBrick(2).GetType(), 2u);
  EXPECT_EQ(board.GetCurrentBrick(1).GetType(), 0u);
}

TEST_F(LinesBoardTest, UnknownPlayersChangeNothing) {
  Paint(Field(1), 19, {"1111111111"});
  Paint(Field(2), 19, {"2222222222"});
  // Each of these numbers is neither 1 nor 2.
  for (int p : {0, 3, -1}) {
    SCOPED_TRACE("player " + std::to_string(p));
    EXPECT_EQ(board.GetField(p), nullptr);
    EXPECT_FALSE(board.Fits(p));
    EXPECT_FALSE(board.CanRotate(p));
    EXPECT_FALSE(board.CanMoveLeft(p));
    EXPECT_FALSE(board.CanMoveRight(p));
    EXPECT_FALSE(board.CanMoveDown(p));
    EXPECT_EQ(board.SetCurrentBrick(p, CLinesBrick::FromType(3)), QM_E_INVALIDARG);
    EXPECT_EQ(board.SetPosition(p, 1, 1), QM_E_INVALIDARG);
    board.LockInto(p);
    EXPECT_EQ(board.RemoveLines(p), 0);
    board.AddGarbage(p, 2);
    board.SetScore(p, 9);
    board.SetGarbage(p, 9);
  }
  EXPECT_EQ(Picture(Field(1), 19, 19), Rows({"1111111111"}));
  EXPECT_EQ(Picture(Field(2), 19, 19), Rows({"2222222222"}));
  EXPECT_EQ(CountBlocks(Field(1)), 10);
  EXPECT_EQ(CountBlocks(Field(2)), 10);
  EXPECT_EQ(board.GetScore(1) + board.GetScore(2), 0u);
  EXPECT_EQ(board.GetGarbage(1) + board.GetGarbage(2), 0);
  // Player 1's brick was never set by Place here, so it is still the default square of type 0.
  EXPECT_EQ(board.GetCurrentBrick(1).GetType(), 0u);
}

TEST(LinesRules, LinePointsTable) {
  const struct {
    int lines;
    std::uint32_t points;
  } kPoints[] = {{-1, 0}, {0, 0}, {1, 40}, {2, 100}, {3, 200}, {4, 300}, {5, 0}, {90, 0}};
  // Clearing 1 to 4 lines at once scores from the table; any other count, negative ones included,
  // earns nothing.
  for (const auto& p : kPoints) EXPECT_EQ(LinePoints(p.lines), p.points) << p.lines << " lines";
}

}  // namespace
