/*
 * Turns the platform's key-state answers into press, repeat and release events. Poll first updates
 * each key's held flag, timer and pending event. It then hands each player only the
 * lowest-numbered action that has an event, and clears just that one.
 */
#include "game/LinesKeyboard.h"

#include "platform/window/QMWinUser.h"

CLinesKeyboard& CLinesKeyboard::GetInstance() {
  static CLinesKeyboard instance(GetAsyncKeyState, timeGetTime);
  return instance;
}

CLinesKeyboard::CLinesKeyboard(QMKeyStateFn keyState, QMClockFn clock)
    : keys_{{38, 'W'}, {37, 'A'}, {39, 'D'}, {40, 'S'}, {'P', 'P'}, {32, 'X'}},
      keyState_(keyState),
      clock_(clock ? clock : timeGetTime) {
  for (auto& player : state_)
    for (SKey& key : player) key.repeatDelay = baseDelay_;
}

void CLinesKeyboard::Poll(SLinesInput& input) {
  const std::uint32_t now = clock_();
  for (int p = 0; p < kPlayers; ++p) {
    for (int k = 0; k < kActions; ++k) {
      SKey& key = state_[p][k];
      // Either the low or the high bit counts: a tap between two polls is a press.
      const bool down = keyState_ && (keyState_(keys_[k][0]) != 0 || keyState_(keys_[k][1]) != 0);
      if (down && !key.held) {
        key.held = true;
        key.lastTime = now;
        key.repeatDelay = baseDelay_;
        key.event = LKE_PRESS;
      } else if (down) {
        // A press at 1000 ms repeats at 1400, then every 400 / 6 = 66 ms: at 1466, 1532 and so on.
        if (now >= key.lastTime + key.repeatDelay) {
          key.lastTime = now;
          key.event = LKE_PRESS;
          key.repeatDelay = baseDelay_ / 6;
        }
      } else if (key.held) {
        // A press nobody has read yet is kept, so a short tap is not lost.
        if (key.event == LKE_PRESS) {
          key.repeatDelay = baseDelay_;
        } else {
          key.held = false;
          key.repeatDelay = baseDelay_;
          key.event = LKE_RELEASE;
        }
      } else {
        key.event = LKE_NONE;
      }
    }
  }
  // Left and right together cancel each other.
  SKey& left = state_[0][LA_LEFT - 1];
  SKey& right = state_[0][LA_RIGHT - 1];
  // Only player 0's keys are checked here.
  if (left.held == right.held) left.event = right.event = LKE_NONE;

  for (int p = 0; p < kPlayers; ++p) {
    input.player[p] = {};
    for (int k = 0; k < kActions; ++k) {
      SKey& key = state_[p][k];
      if (key.event != LKE_NONE) {
        // Actions are 1-based, so index k reports action k + 1. Events on later actions stay
        // pending and are reported by later polls.
        input.player[p].action = k + 1;
        input.player[p].event = key.event;
        key.event = LKE_NONE;
        break;
      }
    }
  }
}

bool CLinesKeyboard::IsHeld(int player, int action) const {
  if (player < 0 || player > 1 || action < 1 || action > kActions) return false;
  return state_[player][action - 1].held;
}
