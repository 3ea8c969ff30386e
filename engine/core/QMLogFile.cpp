/*
 * Keeps one log per module. Open empties any existing file and sets up the lock. Write formats
 * into a fixed buffer, WriteString passes text through, and both hand off to WriteRaw, which
 * appends under the lock. Open must succeed before any write, and while suppressed both writes
 * return QMLOG_OK without touching the file.
 */
#include "engine/core/QMLogFile.h"

#include <cstdarg>

CQMLogFile& CQMLogFile::GetInstance() {
  static CQMLogFile instance;
  return instance;
}

CQMLogFile::CQMLogFile() = default;

CQMLogFile::~CQMLogFile() {
  // The lock is set up only by a successful Open, so it is deleted only then.
  if (open_) DeleteCriticalSection(&lock_);
  fileName_ = CQMString();
}

int CQMLogFile::Open(CQMString fileName) {
  if (open_) return QMLOG_ALREADY_OPEN;
  // Empty an existing log; a missing one is created by the first write.
  if (FILE* probe = std::fopen(fileName.GetText() ? fileName.GetText() : "", "r")) {
    std::fclose(probe);
    FILE* truncate = std::fopen(fileName.GetText(), "w");
    if (!truncate) return QMLOG_CANNOT_EMPTY;
    std::fclose(truncate);
  }
  fileName_ = fileName;
  open_ = true;
  InitializeCriticalSection(&lock_);
  return QMLOG_OK;
}

int CQMLogFile::Write(const char* format, ...) {
  if (!open_) return QMLOG_NOT_OPEN;
  // Suppression is checked before the null format, so a null format is not reported while
  // suppressed.
  if (suppressed_) return QMLOG_OK;
  if (!format) return QMLOG_NULL_FORMAT;
  char buffer[kWriteBufferSize];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return QMLOG_WRITE_FAILED;
  return WriteRaw(buffer);
}

int CQMLogFile::WriteString(CQMString text) {
  if (!open_) return QMLOG_NOT_OPEN;
  if (suppressed_) return QMLOG_OK;
  return WriteRaw(text.GetText() ? text.GetText() : "");
}

int CQMLogFile::WriteRaw(const char* text) {
  EnterCriticalSection(&lock_);
  // Open and close per line so every line is on disk when the call returns.
  file_ = std::fopen(fileName_.GetText(), "a+");
  if (!file_) {
    LeaveCriticalSection(&lock_);
    return QMLOG_WRITE_FAILED;
  }
  const bool ok = std::fputs(text, file_) >= 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  LeaveCriticalSection(&lock_);
  return ok && closed ? QMLOG_OK : QMLOG_WRITE_FAILED;
}
