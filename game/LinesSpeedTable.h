// Fall delay per level, in ticks: a delay of d means one row every d + 1 ticks.
#pragma once

#include "engine/core/QMResult.h"

#include <cstdint>

class CLinesSpeedTable {
public:
  static constexpr int kLevels = 10;

  CLinesSpeedTable() = default;
  virtual ~CLinesSpeedTable() = default;

  QMRESULT Init();
  bool IsInitialised() const { return initialised_; }
  // Ignored outside 0..9.
  void SetLevel(std::int32_t level);
  std::int32_t GetLevel() const { return index_; }
  std::int32_t GetCurrentDelay() const { return delay_[index_]; }
  std::int32_t GetFastDelay() const { return delay_[kLevels - 1]; }

private:
  bool initialised_ = false;
  std::int32_t delay_[kLevels] = {};
  std::int32_t index_ = 0;
};
