/*
 * Gives each test a fresh folder under /tmp that is deleted with all its contents when the object
 * goes out of scope, plus helpers that write, read and probe files by full path. GetFile returns
 * the text "<missing>" when the file cannot be opened, so comparing it against expected bytes
 * fails the check rather than throwing.
 */
#include "DriveTestUtil.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

CScratchDir::CScratchDir() {
  char pattern[] = "/tmp/z7drive.XXXXXX";
  const char* made = mkdtemp(pattern);
  path_ = std::string(made ? made : "/tmp/z7drive.failed") + "/";
}

CScratchDir::~CScratchDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void PutFile(const std::string& path, const std::string& bytes) {
  std::filesystem::path p(path);
  // Parent folders are made first, so a test can put a file several levels deep in one call.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string GetFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool PathExists(const std::string& path) {
  struct stat st;
  // lstat, not stat, so a symbolic link counts as present even when its target is gone.
  return lstat(path.c_str(), &st) == 0;
}

#include <gtest/gtest.h>

void ExpectCodes(std::initializer_list<SCodeCase> cases) {
  for (const SCodeCase& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}
