// Arbitrary bytes as a JPEG file, read through the drive's callbacks and from
// memory. Only our signature check and size limits stand between the bytes
// and the decoder; each pass answers a result code, never reads or writes out
// of bounds, and hands back exactly width x height pixels when it succeeds.
#include <cstdint>
#include <vector>

#include "fuzz/common/QMFuzzMemoryDrive.h"
#include "plugins/renderdx/QMIMGLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The kept ranges lie inside the file, in order, without overlap.
  std::uint64_t end = 0;
  for (const SQMIMGRange& r : QMIMG_JpegKeptRanges(data, static_cast<std::uint32_t>(size))) {
    if (r.offset < end || static_cast<std::uint64_t>(r.offset) + r.length > size || r.length == 0) __builtin_trap();
    end = static_cast<std::uint64_t>(r.offset) + r.length;
  }
  CQMFuzzMemoryDrive drive;
  drive.Put("", "f.jpg", data, size);
  IQMIMGLoader& jpeg = QMIMG_JpegLoader();
  SQMIMGInfo header;
  jpeg.ReadHeader(drive, "", "f.jpg", header);
  SQMIMGInfo info;
  std::vector<std::uint8_t> pixels;
  if (jpeg.ReadPixels(drive, "", "f.jpg", true, info, pixels) == QM_OK) {
    if (pixels.size() != static_cast<std::size_t>(info.width) * info.height * 4) __builtin_trap();
    if (info.width > QMIMG_MAX_SIDE || info.height > QMIMG_MAX_SIDE) __builtin_trap();
  }
  if (drive.GetOpenCount() != 0) __builtin_trap();
  std::vector<std::uint8_t> fromMemory;
  if (QMIMG_DecodeJpeg(data, static_cast<std::uint32_t>(size), false, info, fromMemory) == QM_OK &&
      fromMemory.size() != static_cast<std::size_t>(info.width) * info.height * 4)
    __builtin_trap();
  return 0;
}
