// The game's keyboard table: six actions, two keys each, polled once per tick
// with press, repeat and release events. A held key acts once, again after
// 400 ms, then every 66 ms.
#pragma once

#include "platform/QMPlatformTime.h"

#include <cstdint>

// Answers like GetAsyncKeyState: bit 15 down now, bit 0 pressed since the last query.
using QMKeyStateFn = std::int16_t (*)(int virtualKey);

enum ELinesAction : std::int32_t {
  LA_NONE = 0,
  LA_ROTATE = 1,
  LA_LEFT = 2,
  LA_RIGHT = 3,
  LA_DOWN = 4,
  LA_PAUSE = 5,
  LA_DROP = 6,
};

enum ELinesKeyEvent : std::int32_t { LKE_NONE = 0, LKE_PRESS = 1, LKE_RELEASE = 2 };

struct SLinesInput {
  struct Player {
    std::int32_t action = LA_NONE;
    std::int32_t event = LKE_NONE;
  } player[2];
};

class CLinesKeyboard {
public:
  static constexpr int kPlayers = 2;
  static constexpr int kActions = 6;

  // The process-wide keyboard, polling the platform's key state.
  static CLinesKeyboard& GetInstance();

  CLinesKeyboard(QMKeyStateFn keyState, QMClockFn clock);
  virtual ~CLinesKeyboard() = default;

  void Poll(SLinesInput& input);
  // False for a player above 1 or an action outside 1..6.
  bool IsHeld(int player, int action) const;

private:
  struct SKey {
    bool held = false;
    std::uint32_t repeatDelay = 0;
    std::uint32_t lastTime = 0;
    std::int32_t event = LKE_NONE;
  };

  std::uint32_t baseDelay_ = 400;
  int keys_[kActions][2];
  SKey state_[kPlayers][kActions];
  QMKeyStateFn keyState_;
  QMClockFn clock_;
};
