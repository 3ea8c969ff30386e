/*
 * Deals brick types from shuffled bags of all seven, refilling after every seventh deal.
 */
#include "game/LinesBag.h"

#include <cstdlib>

CLinesBag::CLinesBag(LinesRandFn random) : random_(random ? random : std::rand) {}

void CLinesBag::RefillBag() {
  std::uint32_t left[kSize] = {0, 1, 2, 3, 4, 5, 6};
  std::uint32_t count = kSize;
  // Each pass picks one of the k types left and closes the gap.
  for (std::uint32_t k = kSize; k >= 1; --k) {
    const std::uint32_t i = static_cast<std::uint32_t>(random_()) % k;
    bag_[kSize - k] = left[i];
    for (std::uint32_t j = i; j + 1 < count; ++j) left[j] = left[j + 1];
    --count;
  }
}

std::uint32_t CLinesBag::NextBrickType() {
  if (index_ >= kSize) {
    RefillBag();
    index_ = 0;
  }
  return bag_[index_++];
}
