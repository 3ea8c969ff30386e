/*
 * Translates between image formats and device format codes through one shared table, and turns
 * power-of-two pixel counts into capped size codes.
 */
#include "plugins/renderdx/QMRCFormats.h"

#include "platform/device/QMDeviceTypes.h"

namespace {

// Indexed by EQMIMG_Format.
constexpr std::uint32_t kDeviceFormats[QMIMG_FORMAT_COUNT] = {
    QMD_FMT_UNKNOWN,  QMD_FMT_X1R5G5B5, QMD_FMT_R5G6B5,   QMD_FMT_R8G8B8,
    QMD_FMT_X8R8G8B8, QMD_FMT_A1R5G5B5, QMD_FMT_A4R4G4B4, QMD_FMT_A8R8G8B8};

}  // namespace

// Index 0 and out-of-range values both give the unknown code, so the table is never read outside
// its bounds.
std::uint32_t QMRC_DeviceFormat(std::int32_t format) {
  return format > 0 && format < QMIMG_FORMAT_COUNT ? kDeviceFormats[format] : QMD_FMT_UNKNOWN;
}

EQMIMG_Format QMRC_ImageFormat(std::uint32_t deviceFormat) {
  for (int f = 1; f < QMIMG_FORMAT_COUNT; ++f)
    if (kDeviceFormats[f] == deviceFormat) return static_cast<EQMIMG_Format>(f);
  return QMIMG_NONE;
}

std::uint32_t QMRC_SizeCode(std::uint32_t pixels) {
  // Example: 256 halves eight times, giving code 9; 4096 stops at the cap of 12.
  if (pixels == 0 || (pixels & (pixels - 1)) != 0) return 0;
  std::uint32_t code = 1;
  while (pixels > 1 && code < QMRC_SIZECODE_COUNT - 1) {
    pixels >>= 1;
    ++code;
  }
  return code;
}
