/*
 * Checks that Sleep advances timeGetTime by at least the requested milliseconds, within a loose
 * bound.
 */
#include "platform/QMPlatformTime.h"

#include <gtest/gtest.h>

TEST(PlatformTime, SleepAdvancesTheMillisecondClock) {
  const DWORD before = timeGetTime();
  Sleep(20);
  const DWORD elapsed = timeGetTime() - before;
  EXPECT_GE(elapsed, 20u);
  EXPECT_LT(elapsed, 2000u);
}
