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
  return lstat(path.c_str(), &st) == 0;
}

#include <zip.h>

bool MakeZip(const std::string& path, const std::vector<SZipEntry>& entries) {
  zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  if (!zf) return false;
  bool ok = true;
  for (const SZipEntry& e : entries) {
    zip_fileinfo zi = {};
    ok = ok && zipOpenNewFileInZip(zf, e.name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr,
                                   e.deflate ? Z_DEFLATED : 0, e.deflate ? 9 : 0) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zf, e.data.data(), static_cast<unsigned>(e.data.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(zf) == ZIP_OK;
  }
  return zipClose(zf, nullptr) == ZIP_OK && ok;
}

#include <gtest/gtest.h>

void ExpectCodes(std::initializer_list<SCodeCase> cases) {
  for (const SCodeCase& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}
