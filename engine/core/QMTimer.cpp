/*
 * Reads a millisecond clock relative to start_ and keeps a per-frame delta and a frames-per-second
 * count, both refreshed by Update.
 */
#include "engine/core/QMTimer.h"

// A null clock falls back to timeGetTime.
CQMTimer::CQMTimer(QMClockFn clock) : clock_(clock ? clock : timeGetTime) { Reset(); }

void CQMTimer::Reset() {
  now_ = delta_ = fps_ = frames_ = accumulated_ = 0;
  start_ = clock_();
}

// Unsigned subtraction keeps the elapsed time correct across a clock wrap.
std::uint32_t CQMTimer::GetTime() const { return clock_() - start_; }

void CQMTimer::Update() {
  const std::uint32_t previous = now_;
  ++frames_;
  now_ = GetTime();
  delta_ = now_ - previous;
  accumulated_ += delta_;
  // A long stall is worked off one second per call.
  if (accumulated_ >= 1000) {
    // fps_ becomes the number of Update calls counted since the last full second was reached.
    fps_ = frames_;
    accumulated_ -= 1000;
    frames_ = 0;
  }
}

CQMString FormatTime(std::uint32_t t) {
  const std::uint32_t kDay = 86400000u;
  const std::uint32_t days = t / kDay;
  std::uint32_t r = t - days * kDay;
  const std::uint32_t hours = r / 3600000u;
  r -= hours * 3600000u;
  const std::uint32_t minutes = r / 60000u;
  r -= minutes * 60000u;
  const std::uint32_t seconds = r / 1000u;
  // Example: 90061010 ms is one day plus 1:01:01.010, printed as "01:01:01:01".
  const std::uint32_t hundredths = (r - seconds * 1000u) / 10u;
  return CQMString::Format("%.2d:%.2d:%.2d:%.2d", static_cast<int>(hours), static_cast<int>(minutes),
                   static_cast<int>(seconds), static_cast<int>(hundredths));
}
