// Pixel formats and texture sizes as the renderer counts them.
#pragma once

#include <cstdint>

#include "engine/core/QMMath.h"

// The device's code of an image format, 0 for QMIMG_NONE and unknown values.
std::uint32_t QMRC_DeviceFormat(std::int32_t format);
// The image format of a device code, QMIMG_NONE for codes without one.
EQMIMG_Format QMRC_ImageFormat(std::uint32_t deviceFormat);

// Size codes: code c stands for 2^(c-1) pixels, 0 for no size. Powers of two
// up to 2048 have codes 1 to 12, larger powers of two 12, everything else 0.
constexpr std::uint32_t QMRC_SIZECODE_COUNT = 13;
std::uint32_t QMRC_SizeCode(std::uint32_t pixels);
// Pixels of a size code; 0 for code 0.
inline std::uint32_t QMRC_SizeOf(std::uint32_t code) {
  return code == 0 ? 0 : 1u << (code - 1);
}
