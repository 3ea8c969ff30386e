// CLinesBag: deals brick types so that every seven consecutive bricks hold
// one of each type. The bag is a random permutation of 0..6 drawn from the
// random source; the index says how many of it have been dealt.
#pragma once

#include <cstdint>

#include "game/LinesRandom.h"

class CLinesBag {
 public:
  static constexpr std::uint32_t kSize = 7;

  // A null source means the C run-time generator. The bag starts empty, so
  // the first NextBrickType fills it.
  explicit CLinesBag(LinesRandFn random = nullptr);

  // Refills the bag with a new permutation; the index is left alone.
  void RefillBag();
  // The next type in the bag, refilling it first when all seven are dealt.
  std::uint32_t NextBrickType();

  std::uint32_t GetIndex() const { return index_; }
  void SetIndex(std::uint32_t index) { index_ = index; }
  // The i-th type of the bag; 0 outside 0..6.
  std::uint32_t GetType(std::uint32_t i) const { return i < kSize ? bag_[i] : 0; }

 private:
  std::uint32_t bag_[kSize] = {0, 1, 2, 3, 4, 5, 6};
  std::uint32_t index_ = kSize;
  LinesRandFn random_;
};
