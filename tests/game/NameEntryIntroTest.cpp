/*
 * Tests the high-score name entry and the intro sequence. On the entry, it checks typing,
 * backspace and Enter, the blink counter and the checks Init makes on its arguments. On the intro,
 * it checks page timing, the phases and fades of each item, and the frame delta.
 */
#include "tests/game/GameFixture.h"

#include "game/LinesIntro.h"

namespace {

class NameEntryTest : public GameFixture {
protected:
  // Each test starts in name entry with an empty name, so it types into a blank entry whatever an
  // earlier test left behind.
  void SetUp() override {
    GameFixture::SetUp();
    state_.SetState(LS_NAME_ENTRY);
    names_.ClearName();
  }
};

TEST_F(NameEntryTest, KeepsTenCharactersAndEditsWithBackspace) {
  // Eleven letters are typed, but only the first ten are kept; the K is dropped.
  for (char c : std::string("ABCDEFGHIJK")) names_.Type(c);
  EXPECT_STREQ(names_.GetName().GetText(), "ABCDEFGHIJ");
  // Key code 8 is backspace: it removes the J, so the '%' becomes the tenth character.
  names_.Type(8);
  names_.Type('%');  // stored as the character, never read as a format
  EXPECT_STREQ(names_.GetName().GetText(), "ABCDEFGHI%");
  // Only nine characters remain, so three of these twelve backspaces land on an empty name and
  // change nothing.
  for (int i = 0; i < 12; ++i) names_.Type(8);
  EXPECT_STREQ(names_.GetName().GetText(), "");
  names_.Type(7);    // below the printable range
  names_.Type(126);  // above it
  names_.Type(-1);
  EXPECT_STREQ(names_.GetName().GetText(), "");
  // Key 13 ends the entry and moves the game state on to saving the high score.
  names_.Type(13);
  EXPECT_EQ(state_.GetState(), LS_SAVE_HIGHSCORE);
  names_.Type('Z');  // no longer in the name entry
  EXPECT_STREQ(names_.GetName().GetText(), "");
}

TEST_F(NameEntryTest, BlinkCounterRunsFromMinusFiveToTen) {
  std::vector<int> seen;
  for (int i = 0; i < 32; ++i) {
    names_.Type(-1);
    seen.push_back(names_.GetBlinkCounter());
  }
  int shown = 0;
  // The counter runs through -5 to 10, which is sixteen values, ten of them above zero; the last
  // sixteen samples cover one full cycle, so ten of them are positive.
  for (int i = 16; i < 32; ++i) shown += seen[i] > 0;
  EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), -5);
  EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 10);
  EXPECT_EQ(shown, 10);  // the rank shows 10 frames of 16, the cursor 6
}

TEST_F(NameEntryTest, InitNeedsInitialisedParts) {
  CLinesNameEntry entry(&sounds_);
  CLinesState fresh;
  // Init fails on a null state and on a state whose own Init was never called, succeeds once, and
  // then reports any repeat as already done.
  EXPECT_EQ(entry.Init(nullptr, &table_), QM_E_FAIL);
  EXPECT_EQ(entry.Init(&fresh, &table_), QM_E_FAIL);
  EXPECT_EQ(entry.Init(&state_, &table_), QM_OK);
  EXPECT_EQ(entry.Init(&state_, &table_), QM_E_ALREADY);
}

TEST(LinesIntro, PageOneLasts19500MsThenPageTwoStays) {
  CLinesIntro intro("A", "B");
  std::uint32_t t = 0;
  // The intro advances in 10 ms steps until page 1 turns on; the 30 000 ms bound stops the loop if
  // the page never changes.
  while (intro.GetPage() == 0 && t < 30000) {
    intro.Advance(10);
    t += 10;
  }
  // Turned on the first step past 19 500 ms: the last fade-out ends there.
  EXPECT_EQ(t, 19510u);
  ASSERT_EQ(intro.GetPage(), 1);
  const SLinesIntroItem& press = intro.Items()[0];
  EXPECT_EQ(press.phase, LIP_WAITING);
  EXPECT_TRUE(press.musicOn);
  EXPECT_EQ(press.musicTrack, 0);
  // One more millisecond starts the fade-in of the press-any-key item, and after 1800 ms more it
  // is fully shown.
  intro.Advance(1);
  EXPECT_EQ(intro.Items()[0].phase, LIP_FADING_IN);
  intro.Advance(1800);
  EXPECT_EQ(intro.Items()[0].phase, LIP_SHOWN);
  intro.Advance(3600000);
  EXPECT_EQ(intro.GetPage(), 1);  // stays until a key ends the intro
  EXPECT_EQ(intro.Items()[0].phase, LIP_SHOWN);
}

TEST(LinesIntro, FadesFollowThePhases) {
  CLinesIntro intro("A", "B");
  const std::vector<SLinesIntroItem>& page = intro.Page(0);
  struct Case {
    std::uint32_t at;
    float logo;
  } cases[] = {{0, -1.0f}, {3900, -1.0f}, {4900, 0.5f}, {6000, 1.0f}, {15150, 0.5f}, {15500, -1.0f}};
  std::uint32_t t = 0;
  for (const Case& c : cases) {
    // Each step advances by the gap since the previous sample, so the intro has run exactly until
    // that case's time.
    intro.Advance(c.at - t);
    t = c.at;
    EXPECT_FLOAT_EQ(page[0].Alpha(), c.logo) << c.at;
  }
  EXPECT_STREQ(page[1].text.GetText(), "PROGRAMMING AND SOUND");
  EXPECT_EQ(page[3].textX, 163);
}

TEST(LinesIntro, DeltaIsZeroOnTheFirstCall) {
  CLinesIntro intro("A", "B");
  // The first call only records the time and returns 0; the next one returns the difference, 5051
  // - 5000 = 51.
  EXPECT_EQ(intro.TakeDelta(5000), 0u);
  EXPECT_EQ(intro.TakeDelta(5051), 51u);
}

}  // namespace
