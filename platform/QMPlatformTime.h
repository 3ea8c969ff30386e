// Millisecond clock, sleep and a critical section: the kernel/winmm calls the
// engine uses for timing and its one lock.
#pragma once

#include <cstdint>
#include <mutex>

using DWORD = std::uint32_t;

// Milliseconds on a monotonic clock. Wraps after 49.7 days, as the original does.
DWORD timeGetTime();

// Blocks the calling thread for at least ms milliseconds.
void Sleep(DWORD ms);

// A clock the engine's timed objects read; tests hand in their own.
using QMClockFn = DWORD (*)();

struct CRITICAL_SECTION {
  std::mutex mutex;
};
void InitializeCriticalSection(CRITICAL_SECTION* cs);
void DeleteCriticalSection(CRITICAL_SECTION* cs);
void EnterCriticalSection(CRITICAL_SECTION* cs);
void LeaveCriticalSection(CRITICAL_SECTION* cs);
