// An arbitrary file mounted as a pack: every entry its directory names is
// opened through the drive (directly and through a folder drive's chain),
// read whole, and sought to the edges. Nothing may crash, read out of bounds
// or leave a handle open; an entry that opens must read back its full size.
#include <unistd.h>
#include <unzip.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/drive/QMFolderDrive.h"
#include "engine/drive/QMPackDrive.h"

namespace {

std::string PackPath() {
  static const std::string path = "/tmp/z7fuzz-pack-" + std::to_string(getpid()) + ".qmp";
  return path;
}

// Entry names as the archive's directory lists them, as the drive sees it.
std::vector<std::string> EntryNames(const std::string& pack) {
  std::vector<std::string> names;
  unzFile archive = unzOpen(pack.c_str());
  if (!archive) return names;
  for (int r = unzGoToFirstFile(archive); r == UNZ_OK && names.size() < 32;
       r = unzGoToNextFile(archive)) {
    char name[512];
    unz_file_info info;
    if (unzGetCurrentFileInfo(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK) {
      names.emplace_back(name);
    }
  }
  unzClose(archive);
  return names;
}

void Exercise(IQMIODrive& drive, const std::string& entry) {
  SQMIOHandle* h = nullptr;
  if (drive.Open(&h, "", entry.c_str(), true) != QMIO_OK) return;
  const std::int32_t size = h->size;
  std::uint8_t block[257];
  std::uint32_t n = 0;
  std::int64_t total = 0;
  while (drive.Read(&h, block, sizeof block, n) == QMIO_OK) total += n;
  if (total != size) __builtin_trap();
  const std::int32_t offsets[] = {0, 1, -1, size, -size, size - 1, INT32_MIN, INT32_MAX};
  for (std::uint32_t origin = 0; origin < 4; ++origin) {
    for (std::int32_t offset : offsets) {
      drive.Seek(&h, offset, origin);
      std::uint32_t pos = 0;
      drive.Tell(&h, pos);
      if (pos > static_cast<std::uint32_t>(size)) __builtin_trap();
      std::uint8_t b;
      drive.ReadByte(&h, b);
    }
  }
  drive.Close(&h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string pack = PackPath();
  FILE* f = std::fopen(pack.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  CQMPackDrive drive;
  if (drive.Mount(pack.c_str()) == QMIO_OK) {
    CQMFolderDrive folder;
    folder.Mount("/nonexistent-z7-root/");
    folder.SetSubDrive(&drive, 0);
    std::vector<std::string> names = EntryNames(pack);
    names.emplace_back("textures\\Intro.TGA");
    for (const std::string& name : names) {
      Exercise(drive, name);
      Exercise(folder, name);
    }
    if (drive.GetOpenCount() != 0 || folder.GetOpenCount() != 0) __builtin_trap();
  }
  unlink(pack.c_str());
  return 0;
}
