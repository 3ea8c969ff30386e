/*
 * Checks the keyboard poller's repeat timing, tap capture, key mapping, cancelling and priority,
 * then the speed table's delays and the state object's single initialisation. The keyboard reads
 * keys and time through two injected functions, FakeKeyState and FakeClock, which the tests script
 * through the globals. Each Tick advances the clock 33 ms and then polls, so tests are driven only
 * by changing the globals between ticks.
 */
#include "game/LinesKeyboard.h"
#include "game/LinesSpeedTable.h"
#include "game/LinesState.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// A scripted keyboard: keys down now, and taps that happened since the last query.
std::set<int> g_down;
std::set<int> g_tapped;
DWORD g_now = 0;

// The high bit is set while a key is in g_down. Bit 0 is set once per tap, because erase removes
// the key, so a tap reaches only one query.
std::int16_t FakeKeyState(int vk) {
  std::int16_t r = 0;
  if (g_down.count(vk)) r |= static_cast<std::int16_t>(0x8000);
  if (g_tapped.erase(vk)) r |= 1;
  return r;
}
DWORD FakeClock() { return g_now; }

class KeyboardTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_down.clear();
    g_tapped.clear();
    g_now = 1000;
  }
  // Polls once per 33 ms tick and returns player 1's (action, event).
  std::pair<int, int> Tick() {
    // The clock advances before the poll, so the first tick after SetUp polls at 1033.
    g_now += 33;
    SLinesInput in;
    kb.Poll(in);
    return {in.player[0].action, in.player[0].event};
  }
  CLinesKeyboard kb{FakeKeyState, FakeClock};
};

TEST_F(KeyboardTest, HeldKeyActsOnceThenAfter400ThenEvery66) {
  g_down.insert(40);  // VK_DOWN
  std::vector<int> pressTimes;
  // This is the first tick's time, so the recorded press times are offsets from the first poll.
  const DWORD start = g_now + 33;
  for (int i = 0; i < 30; ++i) {
    auto [action, event] = Tick();
    if (action == LA_DOWN && event == LKE_PRESS) pressTimes.push_back(static_cast<int>(g_now - start));
  }
  ASSERT_GE(pressTimes.size(), 4u);
  EXPECT_EQ(pressTimes[0], 0);
  // Ticks fall at multiples of 33 ms. 396 is still below 400, so the first repeat comes at 13 × 33
  // = 429.
  EXPECT_EQ(pressTimes[1], 429);  // the first tick at or after 400 ms
  // 66 ms is exactly two ticks, so the repeat fires on every second poll.
  EXPECT_EQ(pressTimes[2] - pressTimes[1], 66);
  EXPECT_EQ(pressTimes[3] - pressTimes[2], 66);
  EXPECT_TRUE(kb.IsHeld(0, LA_DOWN));

  g_down.clear();
  EXPECT_EQ(Tick(), std::make_pair(int{LA_DOWN}, int{LKE_RELEASE}));
  EXPECT_FALSE(kb.IsHeld(0, LA_DOWN));
  EXPECT_EQ(Tick(), std::make_pair(0, 0));
}

TEST_F(KeyboardTest, ShortTapBetweenPollsStillCounts) {
  g_tapped.insert(' ');  // down and up again before the poll
  EXPECT_EQ(Tick(), std::make_pair(int{LA_DROP}, int{LKE_PRESS}));
  EXPECT_EQ(Tick(), std::make_pair(int{LA_DROP}, int{LKE_RELEASE}));
  EXPECT_EQ(Tick(), std::make_pair(0, 0));
}

TEST_F(KeyboardTest, EitherKeyOfAnActionCounts) {
  const std::map<int, int> keys = {{38, LA_ROTATE}, {'W', LA_ROTATE}, {'A', LA_LEFT},  {'D', LA_RIGHT},
                                   {40, LA_DOWN},   {'S', LA_DOWN},   {'P', LA_PAUSE}, {'X', LA_DROP}};
  for (auto [vk, action] : keys) {
    g_down = {vk};
    EXPECT_EQ(Tick(), std::make_pair(action, int{LKE_PRESS})) << vk;
    g_down.clear();
    // Two idle ticks let the release be reported and clear the key before the next key is tried.
    Tick();
    Tick();
  }
}

TEST_F(KeyboardTest, LeftAndRightTogetherCancel) {
  g_down = {37, 39};
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Tick().first, 0) << i;
  EXPECT_TRUE(kb.IsHeld(0, LA_LEFT));
  EXPECT_TRUE(kb.IsHeld(0, LA_RIGHT));
  // Letting go of one reports its release, then the other acts on its next repeat.
  g_down = {39};
  EXPECT_EQ(Tick(), std::make_pair(int{LA_LEFT}, int{LKE_RELEASE}));
  std::pair<int, int> seen{0, 0};
  // Stops at the first non-zero action, and gives up after five ticks.
  for (int i = 0; i < 5 && seen.first == 0; ++i) seen = Tick();
  EXPECT_EQ(seen, std::make_pair(int{LA_RIGHT}, int{LKE_PRESS}));
}

TEST_F(KeyboardTest, LowestActionFirstOthersWait) {
  g_down = {38, 32};  // rotate and drop pressed in the same tick
  EXPECT_EQ(Tick(), std::make_pair(int{LA_ROTATE}, int{LKE_PRESS}));
  EXPECT_EQ(Tick(), std::make_pair(int{LA_DROP}, int{LKE_PRESS}));
  EXPECT_EQ(Tick(), std::make_pair(0, 0));
}

TEST_F(KeyboardTest, IsHeldBounds) {
  g_down = {40};
  Tick();
  EXPECT_TRUE(kb.IsHeld(0, LA_DOWN));
  EXPECT_TRUE(kb.IsHeld(1, LA_DOWN));  // both players read the same keys
  EXPECT_FALSE(kb.IsHeld(2, LA_DOWN));
  EXPECT_FALSE(kb.IsHeld(0, 0));
  EXPECT_FALSE(kb.IsHeld(0, 7));
}

TEST(LinesSpeedTable, DelaysAndLevelBounds) {
  CLinesSpeedTable t;
  ASSERT_EQ(t.Init(), QM_OK);
  EXPECT_EQ(t.Init(), QM_E_ALREADY);
  const int want[] = {30, 22, 15, 11, 8, 6, 4, 3, 2, 1};
  for (int level = 0; level < 10; ++level) {
    t.SetLevel(level);
    EXPECT_EQ(t.GetCurrentDelay(), want[level]) << level;
  }
  t.SetLevel(3);
  // Levels 10 and -1 are out of range. The expected delay stays at level 3's value of 11, so these
  // calls leave the level unchanged.
  t.SetLevel(10);
  t.SetLevel(-1);
  EXPECT_EQ(t.GetCurrentDelay(), 11);
  EXPECT_EQ(t.GetFastDelay(), 1);
}

TEST(LinesState, InitOnceIntoMenu) {
  CLinesState s;
  // The state is set to playing first, so that Init's switch to LS_MENU can be seen.
  s.SetState(LS_PLAYING);
  ASSERT_EQ(s.Init(), QM_OK);
  EXPECT_EQ(s.GetState(), LS_MENU);
  EXPECT_EQ(s.GetWindowCommand(), QMWC_NONE);
  EXPECT_EQ(s.Init(), QM_E_ALREADY);
}

}  // namespace
