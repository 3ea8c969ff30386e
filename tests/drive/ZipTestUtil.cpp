// Kept apart from DriveTestUtil.cpp, which other test folders compile in
// without the zip writer.
#include "DriveTestUtil.h"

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
