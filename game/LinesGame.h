// CLinesGame: the per-tick controller. Turns keyboard actions into brick moves,
// lets the brick fall at the level's speed, locks it, scores, changes levels
// with their sound and music, and ends the game. One tick is 33 ms.
#pragma once

#include "engine/core/QMResult.h"
#include "game/LinesBag.h"
#include "game/LinesRandom.h"

#include <cstdint>

class CLinesBoard;
class CLinesDisplay;
class CLinesHighscoreTable;
class CLinesKeyboard;
class CLinesMusicPlayer;
class CLinesNameEntry;
class CLinesSoundEffects;
class CLinesSpeedTable;
class CLinesState;

// Effect numbers of the game's sound list.
enum ELinesSound : int {
  LSND_BRICK_DOWN = 0,
  LSND_ROTATE = 1,
  LSND_GAME_OVER = 2,
  LSND_HOVER = 3,
  LSND_KEY = 4,
  LSND_LINE1 = 5,  // 5..8 for 1..4 lines
  LSND_STAGE = 9,
  LSND_WON = 10,
};

class CLinesGame {
public:
  // Null keyboard, music player or random source: the process-wide ones.
  explicit CLinesGame(CLinesKeyboard* keyboard = nullptr, CLinesMusicPlayer* music = nullptr,
                      LinesRandFn random = nullptr);
  virtual ~CLinesGame() = default;

  // QM_E_FAIL when a part is missing. With every part present it answers 0,
  // but counts as initialised only when each part (the sound list aside) is.
  QMRESULT Init(CLinesDisplay* display, CLinesBoard* board, CLinesState* state,
                CLinesSoundEffects* sounds, CLinesSpeedTable* speedTable,
                CLinesHighscoreTable* highscoreTable, CLinesNameEntry* nameEntry);
  bool IsInitialised() const { return initialised_; }
  void Reset();

  void StartOnePlayer();
  void StartTwoPlayers();
  // One tick. key is the last key pressed (a virtual-key code) or -1.
  void Update(int key);
  void Draw();
  void LockBrick(int player);
  void SetLevel(std::int32_t level);
  void PlayLevelMusic();

  std::int32_t GetMode() const { return mode_; }
  std::int32_t GetDelay(int player) const { return player == 2 ? delay2_ : delay1_; }
  std::int32_t GetTick(int player) const { return player == 2 ? tick2_ : tick1_; }
  std::int32_t GetCountdown() const { return countdown_; }
  bool IsSoftDropping() const { return softDrop_; }

private:
  void PlayTick(int key, int action, int event);
  void GameOverTick();
  // Score, level, lines and the next brick, as most screens show them.
  void DrawCounters();
  void PlaySound(int index);

  CLinesDisplay* display_ = nullptr;
  CLinesBoard* board_ = nullptr;
  CLinesState* state_ = nullptr;
  CLinesSoundEffects* sounds_ = nullptr;
  CLinesSpeedTable* speedTable_ = nullptr;
  CLinesHighscoreTable* highscoreTable_ = nullptr;
  CLinesNameEntry* nameEntry_ = nullptr;
  bool initialised_ = false;
  std::int32_t mode_ = 0;
  bool softDrop_ = false;
  std::int32_t delay1_ = 100;
  std::int32_t delay2_ = 100;
  std::int32_t tick1_ = 0;
  std::int32_t tick2_ = 0;
  std::int32_t countdown_ = 0;
  CLinesBag bag_;

  CLinesKeyboard* keyboard_;
  CLinesMusicPlayer* music_;
};
