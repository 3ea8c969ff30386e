// CLinesBoard: all data of one game: both players' fields, falling bricks and
// positions, the shared preview brick, garbage, scores, lines, level and the
// few view settings the menu and window keep with the game.
//
// Players are numbered 1 and 2. Any other number is ignored: tests answer
// false, counts 0, pointers null, and nothing is changed.
//
// The collision tests look at the board without changing it. A block above
// the top edge (field row < 0) is never tested against the field, but a block
// left or right of the walls, or below the floor, always blocks. There is no
// wall kick: a turn or move that does not fit is simply not made.
#pragma once

#include <cstdint>

#include "engine/core/QMMath.h"
#include "engine/core/QMResult.h"
#include "game/LinesBrick.h"
#include "game/LinesField.h"
#include "game/LinesRandom.h"

// True when every block of brick at (x, y) lies inside the walls, above the
// floor, and on a free cell or above the top edge.
bool LinesBrickFits(const CLinesField& field, const CLinesBrick& brick, int x, int y);

// Points for lines removed at once: 0, 40, 100, 200, 300; 0 for any other count.
std::uint32_t LinePoints(int lines);

class CLinesBoard {
 public:
  static constexpr std::int32_t kSpawnX = 3;
  static constexpr std::int32_t kSpawnY = -1;
  static constexpr int kMaxGarbageRows = 4;
  // Garbage blocks are drawn with the square's colour.
  static constexpr std::uint32_t kGarbageColour = 0;

  // A null source means the C run-time generator (it picks the holes of
  // garbage rows).
  explicit CLinesBoard(LinesRandFn random = nullptr);
  virtual ~CLinesBoard() = default;

  // Empties both fields and puts both players at the spawn cell.
  // QM_E_ALREADY when already initialised.
  QMRESULT Init();
  // Back to the values of a new game (zoom 1, highscore page 1, all counts 0)
  // and not initialised. A new game calls Reset, then Init.
  void Reset();
  bool IsInitialised() const { return initialised_; }

  bool Fits(int player = 1) const;
  bool CanRotate(int player = 1) const;
  bool CanMoveLeft(int player = 1) const;
  bool CanMoveRight(int player = 1) const;
  bool CanMoveDown(int player = 1) const;

  // Bricks are copied in and out whole. QM_E_INVALIDARG for an unknown player.
  QMRESULT SetCurrentBrick(int player, const CLinesBrick& brick);
  // The square for an unknown player.
  CLinesBrick GetCurrentBrick(int player) const;
  void SetNextBrick(const CLinesBrick& brick) { next_ = brick; }
  CLinesBrick GetNextBrick() const { return next_; }

  QMRESULT SetPosition(int player, std::int32_t x, std::int32_t y);
  // (0, 0) for an unknown player.
  CQMPosition GetPosition(int player) const;

  // Writes the player's brick into the player's field at its position; blocks
  // above the top edge are dropped.
  void LockInto(int player);
  // Removes the full rows of the player's field and drops what is left onto
  // the floor. Answers the number of rows removed, 0..4 in play.
  int RemoveLines(int player);
  // Pushes min(n, 4) rows of garbage under the player's field, each full but
  // for one random hole; a negative n counts as 4 and 0 does nothing.
  void AddGarbage(int player, int n);

  CLinesField* GetField(int player);
  const CLinesField* GetField(int player) const;

  std::int32_t GetGarbage(int player) const;
  void SetGarbage(int player, std::int32_t rows);
  std::uint32_t GetScore(int player) const;
  void SetScore(int player, std::uint32_t score);

  std::uint32_t GetLines() const { return lines_; }
  void SetLines(std::uint32_t lines) { lines_ = lines; }
  std::int32_t GetLevel() const { return level_; }
  void SetLevel(std::int32_t level) { level_ = level; }
  // Milliseconds spent playing.
  std::uint32_t GetPlayTime() const { return playTime_; }
  void SetPlayTime(std::uint32_t ms) { playTime_ = ms; }
  std::int32_t GetZoom() const { return zoom_; }
  void SetZoom(std::int32_t zoom) { zoom_ = zoom; }
  std::int32_t GetHighscorePage() const { return highscorePage_; }
  void SetHighscorePage(std::int32_t page) { highscorePage_ = page; }

 private:
  // The player's field, brick and position, or all null for an unknown player.
  struct SPlayer {
    CLinesField* field;
    CLinesBrick* brick;
    CQMPosition* position;
  };
  SPlayer Player(int player);
  bool FitsAt(int player, int dx, int dy, bool turned) const;

  CLinesField field1_;
  CLinesField field2_;
  CLinesBrick brick1_;
  CQMPosition position1_ = {kSpawnX, kSpawnY};
  CLinesBrick next_;
  CLinesBrick brick2_;
  CQMPosition position2_ = {kSpawnX, kSpawnY};
  std::int32_t garbage1_ = 0;
  std::int32_t garbage2_ = 0;
  std::uint32_t score1_ = 0;
  std::uint32_t score2_ = 0;
  std::uint32_t lines_ = 0;
  std::int32_t level_ = 0;
  std::uint32_t playTime_ = 0;
  std::int32_t zoom_ = 1;
  std::int32_t highscorePage_ = 1;
  bool initialised_ = false;
  LinesRandFn random_;
};
