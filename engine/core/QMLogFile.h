// CQMLogFile: the module's log, written line by line under a lock. Each module
// (the program, the renderer plug-in) has its own instance.
//
// Writing is suppressed from construction; SetSuppressed(false) turns it on
// for debugging. Callers end their own lines with "\n".
#pragma once

#include "engine/core/QMString.h"
#include "platform/QMPlatformTime.h"

#include <cstdio>

class CQMLogFile {
public:
  static constexpr int kWriteBufferSize = 1024;

  enum EResult {
    QMLOG_OK = 1,
    QMLOG_ALREADY_OPEN = 2,
    QMLOG_CANNOT_EMPTY = 3,
    QMLOG_NOT_OPEN = 4,
    QMLOG_WRITE_FAILED = 5,
    QMLOG_NULL_FORMAT = 6,
  };

  static CQMLogFile& GetInstance();

  CQMLogFile();
  virtual ~CQMLogFile();
  CQMLogFile(const CQMLogFile&) = delete;
  CQMLogFile& operator=(const CQMLogFile&) = delete;

  int Open(CQMString fileName);
  // printf-style; a text longer than the buffer is cut.
  int Write(const char* format, ...) QM_PRINTF_FORMAT(2, 3);
  int WriteString(CQMString text);

  bool IsOpen() const { return open_; }
  bool IsSuppressed() const { return suppressed_; }
  void SetSuppressed(bool suppressed) { suppressed_ = suppressed; }

private:
  int WriteRaw(const char* text);

  FILE* file_ = nullptr;
  bool open_ = false;
  bool suppressed_ = true;
  CQMString fileName_;
  CRITICAL_SECTION lock_;
};
