#include "tests/game/GameFixture.h"

#include "game/LinesBrick.h"
#include "game/LinesField.h"

std::set<int> SScriptedInput::down;
std::set<int> SScriptedInput::tapped;
DWORD SScriptedInput::now = 0;

namespace {

constexpr int kLeft = 37, kRight = 39, kDown = 40, kSpace = 32, kP = 'P', kEnter = 13;

// Fills row y of player 1's field except the given columns.
void FillRow(CLinesBoard& board, int y, std::set<int> gaps = {}) {
  for (int x = 0; x < 10; ++x)
    if (!gaps.count(x)) board.GetField(1)->SetCell(x, y, 1, 3);
}

class GameTest : public GameFixture {};

TEST_F(GameTest, StartDealsTheBagAndPlaysTheFirstStage) {
  // A source answering 0 deals 0, 1, 2, ... : the square, then type 1 next.
  game_.StartOnePlayer();
  EXPECT_EQ(state_.GetState(), LS_PLAYING);
  EXPECT_EQ(game_.GetMode(), 1);
  EXPECT_EQ(board_.GetCurrentBrick(1).GetType(), 0u);
  EXPECT_EQ(board_.GetNextBrick().GetType(), 1u);
  EXPECT_EQ(Pos().x, 3);
  EXPECT_EQ(Pos().y, -1);
  EXPECT_EQ(game_.GetDelay(1), 30);
  EXPECT_EQ(music_.GetCurrentTrack(), -1);  // not attached: nothing plays
  EXPECT_FLOAT_EQ(display_.GetLevelZoom(), 3.0f);
}

TEST_F(GameTest, HeldKeyMovesAtOnceThenAfter400msThenEvery66ms) {
  game_.StartOnePlayer();
  board_.SetPosition(1, 0, 5);  // room to the right for the whole test
  SScriptedInput::down = {kRight};
  std::vector<int> moves;
  int x = Pos().x;
  for (int tick = 0; tick < 20; ++tick) {
    Tick();
    if (Pos().x != x) moves.push_back(tick);
    x = Pos().x;
  }
  ASSERT_GE(moves.size(), 3u);
  EXPECT_EQ(moves[0], 0);
  EXPECT_EQ(moves[1], 13);  // 13 * 33 = 429 ms, the first tick past 400 ms
  EXPECT_EQ(moves[2], 15);  // then every 66 ms = 2 ticks
}

TEST_F(GameTest, LeftAndRightTogetherCancel) {
  game_.StartOnePlayer();
  const int x = Pos().x;
  SScriptedInput::down = {kLeft, kRight};
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_EQ(Pos().x, x);
}

TEST_F(GameTest, SoftDropMovesAtOnceSpeedsUpOnRepeatAndReleaseRestores) {
  game_.StartOnePlayer();
  SScriptedInput::down = {kDown};
  Tick();
  EXPECT_EQ(Pos().y, 0);  // one row at once
  EXPECT_TRUE(game_.IsSoftDropping());
  EXPECT_EQ(game_.GetDelay(1), 30);
  for (int i = 0; i < 12; ++i) Tick();
  EXPECT_EQ(Pos().y, 0);  // nothing until the repeat
  // The repeat after 400 ms cuts the delay to 6 ticks; 13 have passed, so the
  // brick falls in the same tick, and with the key held the fast delay follows.
  Tick();
  EXPECT_EQ(Pos().y, 1);
  EXPECT_EQ(game_.GetDelay(1), 1);
  Tick();
  EXPECT_EQ(Pos().y, 1);
  Tick();
  EXPECT_EQ(Pos().y, 2);  // every 2 ticks while held
  SScriptedInput::down.clear();
  Tick();
  EXPECT_FALSE(game_.IsSoftDropping());
  EXPECT_EQ(game_.GetDelay(1), 30);
}

TEST_F(GameTest, GravityFallsEveryDelayPlusOneTicks) {
  game_.StartOnePlayer();
  for (int i = 0; i < 30; ++i) Tick();
  EXPECT_EQ(Pos().y, -1);
  Tick();
  EXPECT_EQ(Pos().y, 0);  // level 0: one row every 31 ticks
}

TEST_F(GameTest, PauseTakesEffectAfterTheSameTicksMove) {
  game_.StartOnePlayer();
  const int x = Pos().x;
  SScriptedInput::tapped = {kLeft};
  Tick(kP);
  EXPECT_EQ(Pos().x, x - 1);
  EXPECT_EQ(state_.GetState(), LS_PAUSED);
  const int y = Pos().y;
  for (int i = 0; i < 40; ++i) Tick();
  EXPECT_EQ(Pos().y, y);  // nothing falls while paused
  Tick(kP);
  EXPECT_EQ(state_.GetState(), LS_PLAYING);
}

TEST_F(GameTest, HardDropOnABrickThatCannotFallLocksAtOnce) {
  game_.StartOnePlayer();
  // The square sits on a full floor of blocks right under it.
  for (int y = 2; y < 20; ++y) FillRow(board_, y, {0});
  board_.SetPosition(1, 3, 0);
  ASSERT_FALSE(board_.CanMoveDown(1));
  SScriptedInput::tapped = {kSpace};
  Tick();
  EXPECT_TRUE(board_.GetField(1)->IsOccupied(4, 1));
  EXPECT_TRUE(board_.GetField(1)->IsOccupied(5, 1));
  EXPECT_EQ(board_.GetCurrentBrick(1).GetType(), 1u);  // the next brick came in
}

TEST_F(GameTest, LinesScoreAndLevelUp) {
  game_.StartOnePlayer();
  // Two rows with a gap where the square lands.
  FillRow(board_, 19, {4, 5});
  FillRow(board_, 18, {4, 5});
  board_.SetLines(9);
  SScriptedInput::tapped = {kSpace};
  Tick();
  EXPECT_EQ(board_.GetScore(1), 100u);
  EXPECT_EQ(board_.GetLines(), 11u);
  EXPECT_EQ(board_.GetLevel(), 1);
  EXPECT_EQ(speed_.GetCurrentDelay(), 22);
  EXPECT_EQ(game_.GetDelay(1), 22);
}

TEST_F(GameTest, NinetyLinesWinAndTheLevelStopsAtEight) {
  game_.StartOnePlayer();
  board_.SetLines(79);
  FillRow(board_, 19, {4, 5});
  FillRow(board_, 18, {4, 5});
  SScriptedInput::tapped = {kSpace};
  Tick();
  EXPECT_EQ(board_.GetLevel(), 8);
  EXPECT_EQ(state_.GetState(), LS_PLAYING);
  Tick();  // the space bar's release
  board_.SetLines(89);
  board_.SetCurrentBrick(1, CLinesBrick::FromType(0));
  board_.SetPosition(1, 3, -1);
  FillRow(board_, 19, {4, 5});
  FillRow(board_, 18, {4, 5});
  SScriptedInput::tapped = {kSpace};
  Tick();
  EXPECT_EQ(board_.GetLines(), 91u);
  EXPECT_EQ(state_.GetState(), LS_WON);
  EXPECT_EQ(board_.GetLevel(), 8);  // drawn as 9 at most
}

// The level asked for is compared as given; only then is a negative one taken
// as 0, so asking for -1 on level 0 still sets level 0 up afresh.
TEST_F(GameTest, SetLevelComparesBeforeTakingNegativeAsZero) {
  struct Case {
    const char* name;
    std::int32_t boardLevel;
    std::int32_t speedLevel;  // out of step with the board, to see whether it is set
    std::int32_t asked;
    std::int32_t wantLevel;
    std::int32_t wantDelay;
    bool wantZoom;
    ELinesState wantState;
  } cases[] = {
      {"negative on level 0", 0, 3, -1, 0, 30, true, LS_PLAYING},
      {"negative on level 2", 2, 3, -5, 0, 30, true, LS_PLAYING},
      {"same level", 4, 7, 4, 4, 3, false, LS_PLAYING},
      {"next level", 4, 7, 5, 5, 6, true, LS_PLAYING},
      {"above 8", 8, 7, 9, 8, 3, false, LS_WON},
  };
  for (const Case& c : cases) {
    game_.StartOnePlayer();
    board_.SetLevel(c.boardLevel);
    speed_.SetLevel(c.speedLevel);
    renderer_->Begin();
    renderer_->Start2D();
    display_.DrawLevel(1);  // the start's zoom begins to shrink
    renderer_->End2D();
    renderer_->End();
    ASSERT_LT(display_.GetLevelZoom(), 3.0f) << c.name;
    game_.SetLevel(c.asked);
    EXPECT_EQ(board_.GetLevel(), c.wantLevel) << c.name;
    EXPECT_EQ(speed_.GetCurrentDelay(), c.wantDelay) << c.name;
    EXPECT_EQ(display_.GetLevelZoom() == 3.0f, c.wantZoom) << c.name;
    EXPECT_EQ(state_.GetState(), c.wantState) << c.name;
  }
}

TEST_F(GameTest, GameOverBlinksThenEndsAfterThreePeriods) {
  game_.StartOnePlayer();
  for (int y = 0; y < 20; ++y) FillRow(board_, y, {0});  // no row is full, no room
  board_.SetPosition(1, 3, -1);
  SScriptedInput::tapped = {kSpace};
  Tick();
  ASSERT_EQ(state_.GetState(), LS_GAME_OVER);
  EXPECT_EQ(game_.GetCountdown(), 3);
  int ticks = 0;
  while (state_.GetState() == LS_GAME_OVER && ticks < 200) {
    Tick();
    ++ticks;
  }
  EXPECT_EQ(state_.GetState(), LS_GAME_ENDED);
  // Three periods of 31 ticks; the first starts from the tick count the
  // dropping tick left behind (1).
  EXPECT_EQ(ticks, 3 * 31 - 1);
}

TEST_F(GameTest, AnyKeyEndsTheGameOverScreen) {
  game_.StartOnePlayer();
  for (int y = 0; y < 20; ++y) FillRow(board_, y, {0});
  SScriptedInput::tapped = {kSpace};
  Tick();
  ASSERT_EQ(state_.GetState(), LS_GAME_OVER);
  Tick(-1);
  EXPECT_EQ(state_.GetState(), LS_GAME_OVER);
  Tick('A');
  EXPECT_EQ(state_.GetState(), LS_GAME_ENDED);
}

TEST_F(GameTest, MenuKeysAndHelpKeys) {
  Tick(kEnter);
  EXPECT_EQ(state_.GetState(), LS_START_ONE_PLAYER);
  state_.SetState(LS_HELP);
  Tick(-1);
  EXPECT_EQ(state_.GetState(), LS_HELP);
  Tick('Q');
  EXPECT_EQ(state_.GetState(), LS_CLOSE_HELP);
  state_.SetState(LS_WINNER);
  Tick(' ');
  EXPECT_EQ(state_.GetState(), LS_GAME_ENDED);
}

TEST_F(GameTest, InitRefusesMissingPartsAndStaysIdleWithUninitialisedOnes) {
  CLinesGame game(&keyboard_, &music_, SScriptedInput::Rand);
  EXPECT_EQ(game.Init(&display_, &board_, &state_, nullptr, &speed_, &table_, &names_), QM_E_FAIL);
  CLinesSpeedTable fresh;
  EXPECT_EQ(game.Init(&display_, &board_, &state_, &sounds_, &fresh, &table_, &names_), QM_OK);
  EXPECT_FALSE(game.IsInitialised());
  game.StartOnePlayer();
  EXPECT_EQ(state_.GetState(), LS_MENU);
}

// Sprites drawn per state: the background, the field's blocks, the falling
// brick's visible blocks and the next-brick picture (fonts are not loaded here).
TEST_F(GameTest, EachStateDrawsItsSprites) {
  game_.StartOnePlayer();
  board_.GetField(1)->SetCell(0, 19, 1, 2);
  board_.GetField(1)->SetCell(9, 19, 1, 5);
  board_.SetPosition(1, 3, 5);
  struct Case {
    ELinesState state;
    int rectangles;
  } cases[] = {
      {LS_PLAYING, 1 + 2 + 4 + 1}, {LS_PAUSED, 1 + 1},   {LS_WINNER, 1},
      {LS_MENU, 1 + 2 + 1},        {LS_TWO_PLAYERS, 1 + 2 + 1 + 4},
  };
  for (const Case& c : cases) {
    state_.SetState(c.state);
    renderer_->Begin();
    renderer_->Start2D();
    rec_->ClearCalls();
    game_.Draw();
    EXPECT_EQ(rec_->Count("DrawPrimitive"), c.rectangles) << "state " << c.state;
    renderer_->End2D();
    renderer_->End();
  }
}

}  // namespace
