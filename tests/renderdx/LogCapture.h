// The module's log, opened once per test process on a scratch file and
// switched on only while a capture is alive.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/QMLogFile.h"

class CLogCapture {
 public:
  CLogCapture() {
    static const std::string path = [] {
      char name[] = "/tmp/z7renderdxlog.XXXXXX";
      const int fd = mkstemp(name);
      if (fd >= 0) close(fd);
      CQMLogFile::GetInstance().Open(name);
      return std::string(name);
    }();
    path_ = path;
    start_ = Read().size();
    CQMLogFile::GetInstance().SetSuppressed(false);
  }
  ~CLogCapture() { CQMLogFile::GetInstance().SetSuppressed(true); }

  // Everything written since the capture began.
  std::string Text() const { return Read().substr(start_); }

 private:
  std::string Read() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string path_;
  std::size_t start_ = 0;
};
