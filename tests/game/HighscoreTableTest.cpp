/*
 * Tests the high-score table of nine ranks: ordering, insertion with shifting, name rules and save
 * and load through a folder drive mounted on a scratch directory. The table used is the fixture's,
 * already initialised on its state and display; Fresh builds more tables on the same pair.
 * SealedFile writes the file layout byte by byte with its digest seal, so loading is checked
 * against bytes this file builds itself. Further cases feed damaged or missing files and saves
 * into folders that cannot be written.
 */
#include "engine/core/QMDigest.h"
#include "engine/drive/QMFolderDrive.h"
#include "game/LinesHighscoreTable.h"
#include "game/LinesState.h"
#include "tests/drive/DriveTestUtil.h"
#include "tests/game/GameFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

SLinesHighscoreEntry Entry(std::uint32_t score, std::uint32_t time, std::uint32_t lines,
                           const char* name = "") {
  SLinesHighscoreEntry e;
  e.score = score;
  e.time = time;
  e.lines = lines;
  // At most ten bytes are copied and no terminator is added, so a ten-character name fills the
  // field completely.
  std::memcpy(e.name, name, strnlen(name, 10));
  return e;
}

class HighscoreTest : public GameFixture {
protected:
  void SetUp() override {
    GameFixture::SetUp();
    // Every test's saves and loads go to the scratch directory.
    ASSERT_EQ(drive.Mount(dir.Path().c_str()), QMIO_OK);
  }
  // Tests save under "highscore\\" and read this path back, so they rely on the drive taking the
  // backslash as a folder separator.
  std::string FilePath() const { return dir.Path() + "highscore/highscore.dat"; }
  // A table like the fixture's, on the same state and display.
  void Fresh(CLinesHighscoreTable& t) { ASSERT_EQ(t.Init(&state, &display_), QM_OK); }

  // References to the fixture's state and table, which the fixture's SetUp has already initialised
  // together.
  CLinesState& state = state_;
  CLinesHighscoreTable& table = table_;
  CScratchDir dir;
  CQMFolderDrive drive;
};

TEST_F(HighscoreTest, InitNeedsAnInitialisedStateAndDisplay) {
  CLinesHighscoreTable t;
  CLinesState fresh;
  CLinesDisplay idle;
  EXPECT_EQ(t.Init(nullptr, &display_), QM_E_FAIL);
  EXPECT_EQ(t.Init(&state, nullptr), QM_E_FAIL);
  // An uninitialised state or display is refused just as a null one is.
  EXPECT_EQ(t.Init(&fresh, &display_), QM_E_FAIL);
  EXPECT_EQ(t.Init(&state, &idle), QM_E_FAIL);
  EXPECT_EQ(t.Insert(Entry(100, 1, 1)), 0);  // not initialised: nothing enters
  // The fixture's table was initialised in its SetUp, so a second Init is refused.
  EXPECT_EQ(table.Init(&state, &display_), QM_E_ALREADY);
}

TEST_F(HighscoreTest, RankOfOrdersByScoreThenShorterTimeThenFewerLines) {
  // Rank 0 means the entry does not get in; even an empty table wants a score above 0.
  EXPECT_EQ(table.RankOf(0, 0, 0), 0);  // an empty table takes no zero score
  EXPECT_EQ(table.RankOf(1, 999, 99), 1);
  table.Insert(Entry(500, 60000, 12));
  struct Case {
    std::uint32_t score, time, lines;
    int rank;
  } cases[] = {
      {600, 0, 0, 1},      {400, 0, 0, 2},       {500, 59999, 99, 1}, {500, 60001, 0, 2},
      {500, 60000, 11, 1}, {500, 60000, 12, 2},  {500, 60000, 13, 2},
  };
  // Against 500/60000/12, a higher score wins and a lower loses. With equal scores the shorter
  // time wins whatever its lines, then fewer lines win. A tie on all three ranks below the
  // existing entry.
  for (const Case& c : cases)
    EXPECT_EQ(table.RankOf(c.score, c.time, c.lines), c.rank) << c.score << "/" << c.time << "/" << c.lines;
}

TEST_F(HighscoreTest, InsertShiftsDownAndDropsTheLast) {
  // Scores 900 down to 100 land at ranks 1 to 9, since 10 - s gives 1 for 900 and 9 for 100. This
  // fills the table.
  for (std::uint32_t s = 9; s >= 1; --s) ASSERT_EQ(table.Insert(Entry(s * 100, 0, 0)), 10 - static_cast<int>(s));
  EXPECT_EQ(table.RankOf(50, 0, 0), 0);  // full table, too low
  // 150 beats the 100 at rank 9, pushing 100 out.
  EXPECT_EQ(table.Insert(Entry(150, 0, 0, "NINTH")), 9);
  EXPECT_EQ(table.GetEntry(9).score, 150u);
  EXPECT_EQ(table.GetEntry(8).score, 200u);
  EXPECT_EQ(table.Insert(Entry(1000, 0, 0, "TOP")), 1);
  EXPECT_EQ(table.GetEntry(1).score, 1000u);
  EXPECT_EQ(table.GetEntry(2).score, 900u);
  EXPECT_EQ(table.GetEntry(9).score, 200u);  // the old ninth fell out
}

TEST_F(HighscoreTest, SetNameRules) {
  table.Insert(Entry(10, 0, 0));
  // Valid ranks are 1 to 9, and names may be at most ten characters.
  EXPECT_FALSE(table.SetName(0, "A"));
  EXPECT_FALSE(table.SetName(10, "A"));
  EXPECT_FALSE(table.SetName(1, "ELEVENCHARS"));
  EXPECT_TRUE(table.SetName(1, "TENCHARS10"));
  EXPECT_STREQ(table.GetEntry(1).name, "TENCHARS10");
  // A shorter name after a longer one must clear the rest of the field.
  EXPECT_TRUE(table.SetName(1, "AB"));
  EXPECT_STREQ(table.GetEntry(1).name, "AB");
  EXPECT_EQ(table.GetEntry(1).name[5], 0);  // no leftovers of the longer name
}

TEST_F(HighscoreTest, SaveAndLoadRoundTrip) {
  table.Insert(Entry(3000, 3723456, 45, "TENCHARS10"));
  table.Insert(Entry(1200, 1000, 9, "100% ME"));
  ASSERT_EQ(table.Save(drive, "highscore\\", "highscore.dat"), QM_OK);

  const std::string bytes = GetFile(FilePath());
  // 6 magic bytes + 9 ranks × 12 bytes for score, time and lines + 9 × 10 name bytes + a 16-byte
  // seal = 220.
  ASSERT_EQ(bytes.size(), 220u);
  EXPECT_EQ(bytes.substr(0, 6), "QMTH11");
  // A ten-character name fills its ten bytes with no terminator.
  EXPECT_EQ(bytes.substr(114, 10), "TENCHARS10");
  // Rank 2 holds "100% ME", whose first byte is at 124.
  EXPECT_EQ(bytes[124], '1');  // the next name starts right after

  CLinesHighscoreTable loaded;
  Fresh(loaded);
  ASSERT_EQ(loaded.Load(drive, "highscore\\", "highscore.dat"), QM_OK);
  for (int r = 1; r <= 9; ++r) {
    EXPECT_EQ(loaded.GetEntry(r).score, table.GetEntry(r).score) << r;
    EXPECT_EQ(loaded.GetEntry(r).time, table.GetEntry(r).time) << r;
    EXPECT_EQ(loaded.GetEntry(r).lines, table.GetEntry(r).lines) << r;
    EXPECT_STREQ(loaded.GetEntry(r).name, table.GetEntry(r).name) << r;
  }
}

// A sealed file laid out byte by byte: score, time and lines of each rank
// with ten raw name bytes, sealed over lines, score, time and name per rank.
std::string SealedFile(const std::uint32_t score[9], const char names[9][10]) {
  auto u32 = [](std::uint32_t v) {
    // Little-endian: 1000 becomes the bytes 0xE8, 0x03, 0, 0.
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  };
  std::string file = "QMTH11", sealed;
  for (int i = 0; i < 9; ++i) file += u32(score[i]);
  for (int i = 0; i < 9; ++i) file += u32(1000u * i);
  for (int i = 0; i < 9; ++i) file += u32(i);
  for (int i = 0; i < 9; ++i) file += std::string(names[i], 10);
  // The seal is computed over each rank's lines, score, time and name in turn, not in the order
  // the fields are stored in the file.
  for (int i = 0; i < 9; ++i) sealed += u32(i) + u32(score[i]) + u32(1000u * i) + std::string(names[i], 10);
  SQMDigestContext ctx;
  DigestInit(&ctx);
  DigestUpdate(&ctx, sealed.data(), static_cast<std::uint32_t>(sealed.size()));
  std::uint8_t digest[16];
  DigestFinal(&ctx, digest);
  // Each byte of the 16-byte digest is stored XORed with 0x5C, filling the last 16 of the 220
  // bytes.
  for (std::uint8_t b : digest) file += char(b ^ 0x5C);
  return file;
}

// Bytes left after a name's terminator, from a sealed file or from a record,
// must not break the seal of the next save: the saved file loads again.
TEST_F(HighscoreTest, NamesWithBytesAfterTheirEndSaveToAFileThatLoads) {
  const std::uint32_t scores[9] = {900, 800, 700, 600, 500, 400, 300, 200, 100};
  // Rank 1's name is "AB" with X, Y and Z after its terminator; rank 9's is empty except for a Q
  // in its last byte.
  const char names[9][10] = {{'A', 'B', 0, 'X', 'Y', 'Z'}, {'C'}, {}, {}, {}, {}, {}, {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 'Q'}};
  for (const char* source : {"file", "record"}) {
    CLinesHighscoreTable t;
    Fresh(t);
    if (std::string(source) == "file") {
      PutFile(FilePath(), SealedFile(scores, names));
      ASSERT_EQ(t.Load(drive, "highscore\\", "highscore.dat"), QM_OK);
    } else {
      SLinesHighscoreEntry e = Entry(900, 0, 0);
      // All ten bytes go in, including those after the terminator.
      std::memcpy(e.name, names[0], 10);
      ASSERT_EQ(t.Insert(e), 1);
    }
    // The name reads up to its terminator, whichever way it came in.
    EXPECT_STREQ(t.GetEntry(1).name, "AB") << source;
    ASSERT_EQ(t.Save(drive, "highscore\\", "highscore.dat"), QM_OK) << source;
    CLinesHighscoreTable again;
    Fresh(again);
    // The reload succeeds only if the seal written matches what the loader computes over the saved
    // bytes.
    ASSERT_EQ(again.Load(drive, "highscore\\", "highscore.dat"), QM_OK) << source;
    for (int r = 1; r <= 9; ++r) {
      EXPECT_EQ(again.GetEntry(r).score, t.GetEntry(r).score) << source << " " << r;
      EXPECT_STREQ(again.GetEntry(r).name, t.GetEntry(r).name) << source << " " << r;
    }
  }
}

TEST_F(HighscoreTest, DamagedFilesLoadAsAnEmptyTable) {
  table.Insert(Entry(3000, 5000, 30, "ANNA"));
  ASSERT_EQ(table.Save(drive, "highscore\\", "highscore.dat"), QM_OK);
  const std::string good = GetFile(FilePath());

  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"one score byte changed", good.substr(0, 6) + char(good[6] ^ 1) + good.substr(7)},
      {"one name byte changed", good.substr(0, 114) + 'B' + good.substr(115)},
      {"seal byte changed", good.substr(0, 219) + char(good[219] ^ 0x80)},
      {"short file", good.substr(0, 219)},
      {"empty file", ""},
      {"wrong magic", "QMTH12" + good.substr(6)},
  };
  for (const Case& c : cases) {
    PutFile(FilePath(), c.bytes);
    CLinesHighscoreTable t;
    Fresh(t);
    // An entry put in before the load shows whether a refused file empties the table.
    t.Insert(Entry(77, 0, 0, "OLD"));
    EXPECT_EQ(t.Load(drive, "highscore\\", "highscore.dat"), QM_E_BADFILE) << c.what;
    // A refused file leaves an empty table, not the old contents.
    EXPECT_EQ(t.GetEntry(1).score, 0u) << c.what;
    EXPECT_STREQ(t.GetEntry(1).name, "") << c.what;
  }

  // A missing file keeps the table as it was.
  std::remove(FilePath().c_str());
  CLinesHighscoreTable t;
  Fresh(t);
  t.Insert(Entry(77, 0, 0, "KEPT"));
  // A file that cannot be opened is a different error and leaves the table's entries in place.
  EXPECT_EQ(t.Load(drive, "highscore\\", "highscore.dat"), QM_E_OPENFILE);
  EXPECT_EQ(t.GetEntry(1).score, 77u);
}

TEST_F(HighscoreTest, FailedSaveKeepsTheOldFileAndTheTable) {
  if (geteuid() == 0) {
    // Root ignores folder permissions; a file in the way of the folder fails for everyone.
    table.Insert(Entry(100, 0, 0, "FIRST"));
    ASSERT_EQ(table.Save(drive, "highscore/", "highscore.dat"), QM_OK);
    const std::string before = GetFile(FilePath());
    // A plain file named "blocked" stands where the save needs a folder.
    PutFile(dir.Path() + "blocked", "not a folder");
    table.Insert(Entry(200, 0, 0, "SECOND"));
    EXPECT_EQ(table.Save(drive, "blocked/", "highscore.dat"), QM_E_BADFILE);
    EXPECT_EQ(GetFile(FilePath()), before);
    EXPECT_EQ(table.GetEntry(1).score, 200u);
    return;
  }
  table.Insert(Entry(100, 0, 0, "FIRST"));
  ASSERT_EQ(table.Save(drive, "highscore/", "highscore.dat"), QM_OK);
  const std::string before = GetFile(FilePath());
  // A read-only folder, so the new file cannot be written into it.
  chmod((dir.Path() + "highscore").c_str(), 0555);
  table.Insert(Entry(200, 0, 0, "SECOND"));
  EXPECT_EQ(table.Save(drive, "highscore/", "highscore.dat"), QM_E_BADFILE);
  // Permissions are restored before the checks, so the reads below are not blocked.
  chmod((dir.Path() + "highscore").c_str(), 0755);
  EXPECT_EQ(GetFile(FilePath()), before);
  // The failed save leaves the table in memory as it was after the insert, with both entries.
  EXPECT_EQ(table.GetEntry(1).score, 200u);
  EXPECT_EQ(table.GetEntry(2).score, 100u);
}

}  // namespace

namespace {

// A file written by an independent implementation of the layout (the seed of
// the loader's fuzz corpus) loads with every field in place.
TEST_F(HighscoreTest, LoadsAFileWrittenByAnotherImplementation) {
  // Copies the reference file from the source tree into the place where the table loads from.
  PutFile(FilePath(), GetFile(std::string(Z7_SOURCE_DIR) + "/fuzz/highscore_file/corpus/valid"));
  ASSERT_EQ(table.Load(drive, "highscore\\", "highscore.dat"), QM_OK);
  EXPECT_EQ(table.GetEntry(1).score, 3000u);
  EXPECT_EQ(table.GetEntry(1).time, 3723456u);
  EXPECT_EQ(table.GetEntry(1).lines, 45u);
  EXPECT_STREQ(table.GetEntry(1).name, "TENCHARS10");
  EXPECT_STREQ(table.GetEntry(2).name, "ANNA");
  // Rank 3 is empty in that file, so only two ranks hold entries.
  EXPECT_EQ(table.GetEntry(3).score, 0u);
}

}  // namespace

namespace {

TEST(HighscorePage, PageAfterSavingShowsTheRank) {
  // Ranks 0 to 4 are on page 1, 5 to 7 on page 2 and 8 to 10 on page 3. Rank 0, which never enters
  // the table, and rank 10, past the last rank, map to pages as well.
  const int want[] = {1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3};  // ranks 0..10
  for (int rank = 0; rank <= 10; ++rank) EXPECT_EQ(CLinesHighscoreTable::PageOfRank(rank), want[rank]) << rank;
}

}  // namespace
