/*
 * Exercises the log file and the timer. The log empties an existing file on Open and writes
 * nothing until SetSuppressed(false). Once switched on, it writes formatted and verbatim text,
 * cuts over-long lines at its buffer, and reports failed writes while staying open. The timer
 * formats milliseconds as hours, minutes, seconds and hundredths. It takes its time from an
 * injected clock function, so frame counts can be driven by hand.
 */
#include "engine/core/QMLogFile.h"
#include "engine/core/QMTimer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The process id in the name keeps concurrent runs of the suite from sharing or deleting each
// other's files.
std::string TempName(const char* tag) {
  return std::string("logtest_") + tag + "_" + std::to_string(getpid()) + ".txt";
}

TEST(QMLogFile, OpenEmptiesExistingAndCreatesNothing) {
  const std::string existing = TempName("existing");
  { std::ofstream(existing) << "old contents\n"; }
  CQMLogFile log;
  // Both write calls are refused before Open, with a status instead of a crash.
  EXPECT_EQ(log.Write("x"), CQMLogFile::QMLOG_NOT_OPEN);
  EXPECT_EQ(log.WriteString("x"), CQMLogFile::QMLOG_NOT_OPEN);
  EXPECT_EQ(log.Open(existing.c_str()), CQMLogFile::QMLOG_OK);
  // Open truncates an existing file at once, before any write.
  EXPECT_EQ(ReadAll(existing), "");
  EXPECT_EQ(log.Open(existing.c_str()), CQMLogFile::QMLOG_ALREADY_OPEN);
  // Suppressed from construction: accepted, nothing written.
  EXPECT_EQ(log.Write("LOG START\n"), CQMLogFile::QMLOG_OK);
  EXPECT_EQ(ReadAll(existing), "");
  std::remove(existing.c_str());

  const std::string missing = TempName("missing");
  CQMLogFile other;
  EXPECT_EQ(other.Open(missing.c_str()), CQMLogFile::QMLOG_OK);
  // Opening alone does not create a missing file; with writes still suppressed nothing is created
  // either.
  EXPECT_FALSE(Exists(missing));
}

TEST(QMLogFile, WritesLinesWhenSwitchedOn) {
  const std::string name = TempName("on");
  CQMLogFile log;
  ASSERT_EQ(log.Open(name.c_str()), CQMLogFile::QMLOG_OK);
  log.SetSuppressed(false);
  EXPECT_EQ(log.Write("LOG START\n"), CQMLogFile::QMLOG_OK);
  EXPECT_EQ(log.Write("Textrue loaded: %s \n\n", "a.tga"), CQMLogFile::QMLOG_OK);
  // WriteString copies its text verbatim, so the "%s" reaches the file unexpanded.
  EXPECT_EQ(log.WriteString("plain %s\n"), CQMLogFile::QMLOG_OK);
  EXPECT_EQ(log.Write(nullptr), CQMLogFile::QMLOG_NULL_FORMAT);
  EXPECT_EQ(ReadAll(name), "LOG START\nTextrue loaded: a.tga \n\nplain %s\n");

  // An over-long line is cut at the buffer, not written past it.
  const std::string big(5000, 'y');
  EXPECT_EQ(log.Write("%s", big.c_str()), CQMLogFile::QMLOG_OK);
  // The log grows by kWriteBufferSize - 1 characters, one slot of the buffer being kept for the
  // terminator, however long the expansion.
  EXPECT_EQ(ReadAll(name).size(), std::string("LOG START\nTextrue loaded: a.tga \n\nplain %s\n").size() +
                                      CQMLogFile::kWriteBufferSize - 1);
  std::remove(name.c_str());
}

TEST(QMLogFile, UnwritablePathFailsAndStaysOpen) {
  CQMLogFile log;
  // Open accepts a path in a missing folder; the failure only shows up at the first unsuppressed
  // Write.
  ASSERT_EQ(log.Open("/nonexistent-dir/for/log.txt"), CQMLogFile::QMLOG_OK);
  log.SetSuppressed(false);
  EXPECT_EQ(log.Write("line\n"), CQMLogFile::QMLOG_WRITE_FAILED);
  EXPECT_TRUE(log.IsOpen());
}

TEST(QMTimer, FormatTime) {
  // Worked cases: 3723456 ms is 1 h 2 min 3 s 456 ms, shown as hundredths 45 with the rest
  // truncated; 359999999 ms is 99 h, and 99 mod 24 leaves 03; 4294967295 ms is 1193 h 2 min 47.295
  // s, and 1193 mod 24 gives 17.
  struct Case {
    std::uint32_t ms;
    const char* text;
  } cases[] = {{0, "00:00:00:00"},
               {3723456, "01:02:03:45"},
               {90061999, "01:01:01:99"},
               {359999999, "03:59:59:99"},  // days dropped
               {4294967295u, "17:02:47:29"}};
  for (const Case& c : cases) EXPECT_STREQ(FormatTime(c.ms).GetText(), c.text) << c.ms;
}

// The fake clock's current value, moved forward by hand so each Update sees an exact delta.
DWORD g_fakeNow = 0;
DWORD FakeClock() { return g_fakeNow; }

TEST(QMTimer, DeltaAndFramesPerSecond) {
  g_fakeNow = 5000;
  CQMTimer timer(FakeClock);
  // The timer is built while the clock reads 5000, and GetTime reports 0, so time is counted from
  // construction.
  EXPECT_EQ(timer.GetTime(), 0u);
  int updates = 0;
  while (timer.GetFps() == 0) {
    g_fakeNow += 16;
    timer.Update();
    ++updates;
    EXPECT_EQ(timer.GetDelta(), 16u);
  }
  EXPECT_EQ(updates, 63);  // 63 * 16 = 1008 is the first to reach a second
  EXPECT_EQ(timer.GetFps(), 63u);
  EXPECT_EQ(timer.GetNow(), 1008u);

  // A three-second stall is worked off one second per update.
  g_fakeNow += 3000;
  timer.Update();
  EXPECT_EQ(timer.GetFps(), 1u);
  g_fakeNow += 16;
  timer.Update();
  EXPECT_EQ(timer.GetFps(), 1u);
  // Reset clears both the elapsed time and the frame count.
  timer.Reset();
  EXPECT_EQ(timer.GetNow(), 0u);
  EXPECT_EQ(timer.GetFps(), 0u);
}

}  // namespace
