/*
 * Checks that CLinesBag deals the seven brick types 0..6 in bags of one each. A scripted source
 * pins exact dealing orders, a second test shows the refill happens only after the seventh brick,
 * and seeded runs with std::srand show every type at every place of a group. ScriptedRandom is a
 * shared static script, so each case scripts it again before building a bag.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/LinesBag.h"
#include "tests/game/ScriptedRandom.h"

namespace {

// Returns the next n types in dealing order, refilling through the bag's own source when it runs
// out.
std::vector<std::uint32_t> Deal(CLinesBag& bag, int n) {
  std::vector<std::uint32_t> types;
  for (int i = 0; i < n; ++i) types.push_back(bag.NextBrickType());
  return types;
}

TEST(LinesBag, ScriptedSourcesGiveKnownBags) {
  // With 9 every time, the pick is 9 modulo the types left: 9 % 7 = 2 takes 2, 9 % 6 = 3 takes 4
  // from 0,1,3,4,5,6, 9 % 5 = 4 takes 6, and so on down to 3.
  const struct {
    const char* name;
    std::vector<int> script;
    std::vector<std::uint32_t> bag;
  } kCases[] = {
      {"always 0 takes the first left", {0}, {0, 1, 2, 3, 4, 5, 6}},
      {"k - 1 takes the last left", {6, 5, 4, 3, 2, 1, 0}, {6, 5, 4, 3, 2, 1, 0}},
      {"values wrap modulo what is left", {9, 9, 9, 9, 9, 9, 9}, {2, 4, 6, 1, 0, 5, 3}},
      {"negative values stay inside the list", {-1, -1, -1, -1, -1, -1, -1}, {3, 4, 0, 6, 1, 5, 2}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScriptedRandom::Script(c.script);
    CLinesBag bag(ScriptedRandom::Next);
    EXPECT_EQ(Deal(bag, 7), c.bag);
    // The count shows exactly one draw per brick of the bag.
    EXPECT_EQ(ScriptedRandom::calls, 7u);
  }
}

TEST(LinesBag, RefillsOnlyWhenAllSevenAreDealt) {
  ScriptedRandom::Script({0});
  CLinesBag bag(ScriptedRandom::Next);
  bag.RefillBag();
  bag.SetIndex(0);
  EXPECT_EQ(ScriptedRandom::calls, 7u);
  Deal(bag, 7);
  EXPECT_EQ(ScriptedRandom::calls, 7u);
  // Index 7 means all seven are dealt; the next brick refills first, so draws rise by seven and
  // the index ends at 1.
  EXPECT_EQ(bag.GetIndex(), 7u);
  EXPECT_EQ(bag.NextBrickType(), 0u);
  EXPECT_EQ(ScriptedRandom::calls, 14u);
  EXPECT_EQ(bag.GetIndex(), 1u);
}

TEST(LinesBag, EverySevenBricksAreOneOfEachType) {
  for (unsigned seed : {1u, 2u, 12345u, 4000000000u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::srand(seed);
    CLinesBag bag;
    std::vector<int> orders(7 * 7, 0);  // how often each type came at each place
    for (int group = 0; group < 300; ++group) {
      bool seen[7] = {};
      for (int place = 0; place < 7; ++place) {
        const std::uint32_t t = bag.NextBrickType();
        ASSERT_LT(t, 7u);
        // A type seen twice in one group would mean a bag repeated a type or a group straddled two
        // bags unevenly.
        EXPECT_FALSE(seen[t]) << "type " << t << " twice in group " << group;
        seen[t] = true;
        ++orders[place * 7 + t];
      }
    }
    // Shuffled, not dealt in a fixed order: every type shows up at every place.
    for (int i = 0; i < 49; ++i) EXPECT_GT(orders[i], 0) << "place " << i / 7 << " type " << i % 7;
  }
}

}  // namespace
