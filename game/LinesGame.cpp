/*
 * Runs one player's game one tick at a time. Update reads the tick's key and the polled keyboard
 * action and dispatches on the shared state object. While playing, PlayTick moves the brick,
 * applies gravity and hands landed bricks to LockBrick, which scores, refills from the bag and
 * calls SetLevel, which starts the level's sound, speed, zoom and music. Draw picks what to show
 * from the same state. Timing is counted in ticks against delay1_ and delay2_, which the speed
 * table refills. Every entry point except PlayLevelMusic needs a successful Init, and the Start
 * methods must run before play.
 */
#include "game/LinesGame.h"

#include "game/LinesBoard.h"
#include "game/LinesBrick.h"
#include "game/LinesDisplay.h"
#include "game/LinesHighscoreTable.h"
#include "game/LinesKeyboard.h"
#include "game/LinesMusicPlayer.h"
#include "game/LinesNameEntry.h"
#include "game/LinesSoundEffects.h"
#include "game/LinesSpeedTable.h"
#include "game/LinesState.h"
#include "platform/QMPlatformTime.h"
#include "platform/window/QMWinUser.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Windows virtual-key codes, compared with the key that Update receives.
constexpr int kVkPause = 0x13;
constexpr int kVkP = 0x50;
constexpr int kVkEnter = 0x0D;
constexpr int kVkEscape = 0x1B;
constexpr int kMaxLevel = 8;
}  // namespace

// The bag keeps the random source it is given; only the keyboard and the music player fall back to
// the process-wide instances here.
CLinesGame::CLinesGame(CLinesKeyboard* keyboard, CLinesMusicPlayer* music, LinesRandFn random)
    : bag_(random),
      keyboard_(keyboard ? keyboard : &CLinesKeyboard::GetInstance()),
      music_(music ? music : CLinesMusicPlayer::GetInstance()) {}

QMRESULT CLinesGame::Init(CLinesDisplay* display, CLinesBoard* board, CLinesState* state,
                          CLinesSoundEffects* sounds, CLinesSpeedTable* speedTable,
                          CLinesHighscoreTable* highscoreTable, CLinesNameEntry* nameEntry) {
  if (initialised_) return QM_E_ALREADY;
  if (!display || !board || !state || !sounds || !speedTable || !highscoreTable || !nameEntry)
    return QM_E_FAIL;
  display_ = display;
  board_ = board;
  state_ = state;
  sounds_ = sounds;
  speedTable_ = speedTable;
  highscoreTable_ = highscoreTable;
  nameEntry_ = nameEntry;
  // The pointers are stored even when a part is not ready, but every tick and draw is refused
  // until initialised_ is true.
  initialised_ = display->IsInitialised() && board->IsInitialised() && state->IsInitialised() &&
                 speedTable->IsInitialised() && highscoreTable->IsInitialised() &&
                 nameEntry->IsInitialised();
  return QM_OK;
}

void CLinesGame::Reset() {
  display_ = nullptr;
  board_ = nullptr;
  state_ = nullptr;
  sounds_ = nullptr;
  speedTable_ = nullptr;
  initialised_ = false;
  softDrop_ = false;
  bag_.RefillBag();
  bag_.SetIndex(0);
  mode_ = 0;
}

void CLinesGame::PlaySound(int index) {
  if (sounds_) sounds_->Play(index);
}

void CLinesGame::StartOnePlayer() {
  if (!initialised_) return;
  // Reseeds the C library generator from the clock, so each game deals a different sequence of
  // bricks.
  std::srand(timeGetTime());
  bag_.RefillBag();
  bag_.SetIndex(0);
  board_->Reset();
  board_->Init();
  // The bag gives the falling brick first, then the preview.
  board_->SetCurrentBrick(1, CLinesBrick::FromType(bag_.NextBrickType()));
  board_->SetNextBrick(CLinesBrick::FromType(bag_.NextBrickType()));
  mode_ = 1;
  speedTable_->SetLevel(0);
  display_->StartLevelZoom();
  PlayLevelMusic();
  speedTable_->SetLevel(0);
  delay1_ = delay2_ = speedTable_->GetCurrentDelay();
  tick1_ = tick2_ = 0;
  state_->SetState(LS_PLAYING);
  softDrop_ = false;
}

void CLinesGame::StartTwoPlayers() {
  if (!initialised_) return;
  std::srand(timeGetTime());
  bag_.RefillBag();
  bag_.SetIndex(0);
  board_->Reset();
  board_->Init();
  // Both players start with the same brick type, so neither starts with an advantage.
  const std::uint32_t t = bag_.NextBrickType();
  board_->SetCurrentBrick(1, CLinesBrick::FromType(t));
  board_->SetCurrentBrick(2, CLinesBrick::FromType(t));
  board_->SetNextBrick(CLinesBrick::FromType(bag_.NextBrickType()));
  mode_ = 2;
  PlayLevelMusic();
  speedTable_->SetLevel(0);
  delay1_ = delay2_ = speedTable_->GetCurrentDelay();
  tick1_ = tick2_ = 0;
  state_->SetState(LS_TWO_PLAYERS);
  softDrop_ = false;
}

void CLinesGame::Update(int key) {
  if (!initialised_) return;
  SLinesInput input;
  // The keyboard is polled every tick, in every state. Only player 0's action and edge event are
  // used, and only while playing.
  keyboard_->Poll(input);
  const int action = input.player[0].action;
  const int event = input.player[0].event;
  switch (state_->GetState()) {
    case LS_PLAYING:
      if (mode_ == 1) PlayTick(key, action, event);
      break;
    case LS_PAUSED:
      if (key == kVkPause || key == kVkP) state_->SetState(LS_PLAYING);
      break;
    case LS_GAME_OVER:
      GameOverTick();
      // The game-over timer advances only while no key is pressed, because any key ends the
      // game-over screen straight away.
      if (key != -1) state_->SetState(LS_GAME_ENDED);
      break;
    case LS_WINNER:
      if (key != -1) state_->SetState(LS_GAME_ENDED);
      break;
    case LS_HELP:
      if (key != -1) state_->SetState(LS_CLOSE_HELP);
      break;
    case LS_MENU:
      if (key == kVkEnter)
        state_->SetState(LS_START_ONE_PLAYER);
      else if (key == kVkEscape)
        PostQuitMessage(0);
      break;
    default:
      break;
  }
}

void CLinesGame::PlayTick(int key, int action, int event) {
  // The pause takes effect after the rest of this tick.
  if (key == kVkPause || key == kVkP) state_->SetState(LS_PAUSED);

  CQMPosition pos = board_->GetPosition(1);
  if (event == LKE_PRESS) {
    switch (action) {
      case LA_ROTATE:
        if (board_->CanRotate(1)) {
          CLinesBrick brick = board_->GetCurrentBrick(1);
          brick.Rotate();
          board_->SetCurrentBrick(1, brick);
          PlaySound(LSND_ROTATE);
        }
        break;
      case LA_LEFT:
        if (board_->CanMoveLeft(1)) board_->SetPosition(1, pos.x - 1, pos.y);
        break;
      case LA_RIGHT:
        if (board_->CanMoveRight(1)) board_->SetPosition(1, pos.x + 1, pos.y);
        break;
      case LA_DROP:
        while (board_->CanMoveDown(1)) {
          pos = board_->GetPosition(1);
          board_->SetPosition(1, pos.x, pos.y + 1);
        }
        LockBrick(1);
        tick1_ = 0;
        break;
      case LA_DOWN:
        // The first press moves the brick down one row, or locks it if it cannot move, and
        // restarts the gravity count. Later press events while softDrop_ is set come from key
        // repeat; they only shorten the delay, and the release restores the normal delay.
        if (!softDrop_) {
          if (board_->CanMoveDown(1))
            board_->SetPosition(1, pos.x, pos.y + 1);
          else
            LockBrick(1);
          tick1_ = 0;
          softDrop_ = true;
        } else {
          // The key repeats: fall faster from now on.
          delay1_ = std::min(delay1_, 6 * speedTable_->GetFastDelay());
        }
        break;
      default:
        break;
    }
  } else if (event == LKE_RELEASE && action == LA_DOWN && softDrop_) {
    delay1_ = speedTable_->GetCurrentDelay();
    softDrop_ = false;
  }

  // Gravity.
  if (++tick1_ > delay1_) {
    // With delay1_ = 5, the brick falls on every sixth tick, because tick1_ must exceed the delay.
    tick1_ = 0;
    if (board_->CanMoveDown(1)) {
      pos = board_->GetPosition(1);
      board_->SetPosition(1, pos.x, pos.y + 1);
      // Holding the down key keeps the fast delay for the next step, so a held key keeps falling
      // even without repeat events.
      delay1_ = keyboard_->IsHeld(0, LA_DOWN) ? speedTable_->GetFastDelay()
                                               : speedTable_->GetCurrentDelay();
    } else {
      LockBrick(1);
      delay1_ = speedTable_->GetCurrentDelay();
    }
  }

  // Runs after any lock of this tick, so a fresh brick that overlaps the stack at its spawn point
  // ends the game. The 30-tick delay and countdown of 3 make GameOverTick finish after 3 × 31 = 93
  // ticks, about 3 seconds at 33 ms.
  if (!board_->Fits(1)) {
    PlaySound(LSND_GAME_OVER);
    state_->SetState(LS_GAME_OVER);
    delay1_ = 30;
    countdown_ = 3;
  }
}

void CLinesGame::GameOverTick() {
  // tick1_ and delay1_ are shared with play. Game over sets them again before they are used, so
  // each countdown step lasts 31 ticks.
  if (++tick1_ > delay1_) {
    tick1_ = 0;
    if (--countdown_ < 1) state_->SetState(LS_GAME_ENDED);
  }
}

void CLinesGame::LockBrick(int player) {
  if (!initialised_) return;
  // By mode, not state: a pause asked for in this tick must not leave a dropped brick unlocked.
  if (mode_ == 1 && player == 1) {
    // The preview brick becomes the falling one and a new type fills the preview, so the order the
    // bag deals stays the order the player sees.
    board_->LockInto(1);
    const std::uint32_t t = bag_.NextBrickType();
    board_->SetCurrentBrick(1, board_->GetNextBrick());
    board_->SetNextBrick(CLinesBrick::FromType(t));
    board_->SetPosition(1, 3, -1);
    const int n = board_->RemoveLines(1);
    // One to four lines choose effects 5 to 8, for example n = 3 plays 7. No line plays the
    // landing sound.
    PlaySound(n > 0 ? LSND_LINE1 + n - 1 : LSND_BRICK_DOWN);
    board_->SetScore(1, board_->GetScore(1) + LinePoints(n));
    board_->SetLines(board_->GetLines() + static_cast<std::uint32_t>(n));
    // One level for every ten lines: 25 lines is level 2. At 90 lines the level becomes 9, which
    // is above kMaxLevel, so SetLevel declares a win.
    SetLevel(static_cast<std::int32_t>(board_->GetLines() / 10));
    delay1_ = speedTable_->GetCurrentDelay();
    return;
  }
  if (mode_ == 2 && (player == 1 || player == 2)) {
    // The two-player rules as far as they go: garbage and a shared next brick.
    const int other = player == 1 ? 2 : 1;
    board_->LockInto(player);
    const int n = board_->RemoveLines(player);
    board_->SetScore(player, board_->GetScore(player) + LinePoints(n));
    // Garbage waiting for this player is added first and then zeroed. The opponent then receives
    // half the lines just cleared, rounded down: 3 lines send 1 row, 1 line sends none.
    board_->AddGarbage(player, board_->GetGarbage(player));
    board_->SetGarbage(player, 0);
    board_->SetGarbage(other, board_->GetGarbage(other) + n / 2);
    board_->SetLines(board_->GetLines() + static_cast<std::uint32_t>(n));
    SetLevel(static_cast<std::int32_t>(board_->GetLines() / 20));
    (player == 1 ? delay1_ : delay2_) = speedTable_->GetCurrentDelay();
    board_->SetPosition(player, 3, -1);
    board_->SetCurrentBrick(player, board_->GetNextBrick());
    board_->SetNextBrick(CLinesBrick::FromType(bag_.NextBrickType()));
  }
}

void CLinesGame::SetLevel(std::int32_t level) {
  if (!initialised_) return;
  // Compared as asked: a negative level on level 0 still sets level 0 up afresh.
  if (level == board_->GetLevel()) return;
  if (level < 0) level = 0;
  // Any level above 8 ends the game as won without changing speed, level or music.
  if (level > kMaxLevel) {
    PlaySound(LSND_WON);
    state_->SetState(LS_WON);
    return;
  }
  PlaySound(LSND_STAGE);
  speedTable_->SetLevel(level);
  board_->SetLevel(level);
  display_->StartLevelZoom();
  PlayLevelMusic();
}

void CLinesGame::PlayLevelMusic() {
  if (!board_) return;
  // Levels 0 to 8 map to tracks 1 to 9. The clamp keeps any other board level inside that range.
  const std::int32_t level = std::clamp(board_->GetLevel(), 0, kMaxLevel);
  music_->Play(level + 1, true);
}

void CLinesGame::DrawCounters() {
  display_->DrawScore(board_->GetScore(1));
  // The board counts levels from 0, but the screen shows them from 1.
  display_->DrawLevel(board_->GetLevel() + 1);
  display_->DrawLines(board_->GetLines());
  display_->DrawNextBrick(board_->GetNextBrick());
}

void CLinesGame::Draw() {
  if (!initialised_) return;
  CLinesDisplay& d = *display_;
  const CLinesBoard& b = *board_;
  switch (state_->GetState()) {
    case LS_MENU:
      d.DrawPlayScreen(*b.GetField(1));
      highscoreTable_->DrawPage(b.GetHighscorePage());
      break;
    case LS_NAME_ENTRY:
    case LS_SAVE_HIGHSCORE:
      d.DrawBackground();
      DrawCounters();
      d.DrawPlayTime(b.GetPlayTime());
      nameEntry_->Draw(display_);
      break;
    case LS_GAME_OVER:
      d.DrawBackground();
      // The text is hidden during ticks 0 to 10 of each 31-tick countdown step and shown from tick
      // 11, so it blinks.
      if (tick1_ > delay1_ / 3) d.DrawGameOver();
      break;
    case LS_WINNER:
      d.DrawBackground();
      d.DrawWinner();
      break;
    case LS_HELP:
      d.DrawBackground();
      d.DrawHelpAndCredits();
      break;
    case LS_PAUSED:
    case LS_AUTO_PAUSED:
      d.DrawBackground();
      DrawCounters();
      if (state_->GetState() == LS_PAUSED)
        d.DrawPause();
      else
        d.DrawAutoPause();
      d.DrawPlayTime(b.GetPlayTime());
      break;
    case LS_TWO_PLAYERS:
      d.DrawPlayScreen(*b.GetField(1));
      d.DrawLevel(b.GetLevel() + 1);
      d.DrawLines(b.GetLines());
      d.DrawNextBrick(b.GetNextBrick());
      d.DrawBrick(b.GetCurrentBrick(1), b.GetPosition(1));
      break;
    case LS_PLAYING:
      d.DrawPlayScreen(*b.GetField(1));
      DrawCounters();
      d.DrawPlayTime(b.GetPlayTime());
      d.DrawBrick(b.GetCurrentBrick(1), b.GetPosition(1));
      break;
    default:
      break;
  }
  // The volume bars are drawn on top of every screen, whatever the state. With no sound list, the
  // sound bar shows 0.
  d.DrawMusicVolume(music_->GetVolume());
  d.DrawSoundVolume(sounds_ ? sounds_->GetVolume() : 0.0f);
}
