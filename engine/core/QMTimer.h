// CQMTimer: frame timer on a millisecond clock, with a frames-per-second count
// that changes once per completed second. FormatTime: "hh:mm:ss:cc".
#pragma once

#include "engine/core/QMString.h"
#include "platform/QMPlatformTime.h"

#include <cstdint>

class CQMTimer {
public:
  explicit CQMTimer(QMClockFn clock = timeGetTime);

  void Reset();
  std::uint32_t GetTime() const;
  void Update();

  std::uint32_t GetNow() const { return now_; }
  std::uint32_t GetDelta() const { return delta_; }
  std::uint32_t GetFps() const { return fps_; }

private:
  std::uint32_t now_ = 0;
  std::uint32_t delta_ = 0;
  std::uint32_t fps_ = 0;
  std::uint32_t frames_ = 0;
  std::uint32_t accumulated_ = 0;
  std::uint32_t start_ = 0;
  QMClockFn clock_;
};

// Days are dropped; hours, minutes, seconds and hundredths, two digits each.
CQMString FormatTime(std::uint32_t milliseconds);
