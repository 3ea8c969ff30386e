// A scratch folder per test, and small file helpers.
#pragma once

#include <string>

class CScratchDir {
public:
  CScratchDir();
  ~CScratchDir();
  CScratchDir(const CScratchDir&) = delete;
  CScratchDir& operator=(const CScratchDir&) = delete;

  // The folder, ending in '/'.
  const std::string& Path() const { return path_; }

private:
  std::string path_;
};

// Writes bytes to path (relative names are under no root), creating folders.
void PutFile(const std::string& path, const std::string& bytes);
// The file's bytes, or "<missing>".
std::string GetFile(const std::string& path);
bool PathExists(const std::string& path);

#include <vector>

struct SZipEntry {
  std::string name;  // stored as given, separators and case included
  std::string data;
  bool deflate = true;
};

// Writes a zip archive with minizip's writer. False on any failure.
bool MakeZip(const std::string& path, const std::vector<SZipEntry>& entries);

#include <cstdint>
#include <initializer_list>

// One row of a result-code table: the call's result and the expected code.
struct SCodeCase {
  const char* what;
  std::uint32_t got;
  std::uint32_t want;
};
void ExpectCodes(std::initializer_list<SCodeCase> cases);
