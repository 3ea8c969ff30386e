/*
 * Fills the fall-delay table once and selects a level; a repeated Init returns QM_E_ALREADY and
 * changes nothing.
 */
#include "game/LinesSpeedTable.h"

QMRESULT CLinesSpeedTable::Init() {
  if (initialised_) return QM_E_ALREADY;
  static const std::int32_t kDelays[kLevels] = {30, 22, 15, 11, 8, 6, 4, 3, 2, 1};
  for (int i = 0; i < kLevels; ++i) delay_[i] = kDelays[i];
  index_ = 0;
  initialised_ = true;
  return QM_OK;
}

void CLinesSpeedTable::SetLevel(std::int32_t level) {
  if (level >= 0 && level < kLevels) index_ = level;
}
