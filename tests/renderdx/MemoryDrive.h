// The fuzz harnesses' drive over memory, with a one-string Put for tests.
#pragma once

#include <string>

#include "fuzz/common/QMFuzzMemoryDrive.h"

class CMemoryDrive : public CQMFuzzMemoryDrive {
 public:
  using CQMFuzzMemoryDrive::Put;
  // The file named path + name, as one string ("dir\a.tga").
  void Put(const std::string& fullName, const std::string& bytes) {
    Put("", fullName.c_str(), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
};
