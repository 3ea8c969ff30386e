// A writer killed at any moment must leave the old or the new file, whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "DriveTestUtil.h"
#include "engine/drive/QMFolderDrive.h"

TEST(CrashSafeSave, KilledWriterLeavesOldOrNewFileNeverAMix) {
  CScratchDir dir;
  CQMFolderDrive drive;
  ASSERT_EQ(drive.Mount(dir.Path().c_str()), QMIO_OK);
  // Different lengths and bytes, so a torn or truncated file shows.
  const std::string a(48 * 1024, 'a');
  const std::string b(80 * 1024 + 17, 'b');
  ASSERT_EQ(drive.WriteFile("save/", "state.dat", a.data(), a.size()), QMIO_OK);

  std::mt19937 rng(12345);
  int sawA = 0, sawB = 0;
  for (int run = 0; run < 60; ++run) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      char go = 1;
      if (write(ready[1], &go, 1) != 1) _exit(2);
      for (unsigned i = 0;; ++i) {
        const std::string& s = (i % 2 == 0) ? b : a;
        drive.WriteFile("save/", "state.dat", s.data(), s.size());
      }
    }
    close(ready[1]);
    char go = 0;
    ASSERT_EQ(read(ready[0], &go, 1), 1);
    close(ready[0]);
    usleep(std::uniform_int_distribution<int>(0, 15000)(rng));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    const std::string now = GetFile(dir.Path() + "save/state.dat");
    if (now == a) {
      ++sawA;
    } else if (now == b) {
      ++sawB;
    } else {
      FAIL() << "run " << run << ": file of " << now.size() << " bytes is neither version";
    }
  }
  // The writer must really have replaced the file some of the time, or the
  // runs above proved nothing.
  EXPECT_GT(sawB, 0);
  EXPECT_EQ(sawA + sawB, 60);
}
