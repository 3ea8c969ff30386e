// Pixel work of the texture container: box-filtered resizing of 32-bit images
// and conversion into the texture formats. 32-bit pixels are the bytes
// blue, green, red, alpha.
#pragma once

#include <cstdint>

#include "engine/core/QMMath.h"

// Alpha modes of a texture class: where the alpha of the three alpha formats comes from.
constexpr std::int32_t QMRC_ALPHA_KEEP = 1;  // the image's own (also any mode not listed)
constexpr std::int32_t QMRC_ALPHA_ZERO = 2;
constexpr std::int32_t QMRC_ALPHA_CONSTANT = 4;  // QMRC_ALPHA_CONSTANT_VALUE
constexpr std::int32_t QMRC_ALPHA_RED = 8;
constexpr std::int32_t QMRC_ALPHA_GREEN = 16;
constexpr std::int32_t QMRC_ALPHA_BLUE = 32;
constexpr std::int32_t QMRC_ALPHA_GREY = 64;       // (r + g + b) / 3
constexpr std::int32_t QMRC_ALPHA_COLORKEY = 128;  // 0 on the key colour, 255 elsewhere
constexpr std::uint8_t QMRC_ALPHA_CONSTANT_VALUE = 0x80;

struct SQMRCAlphaRule {
  std::int32_t mode = QMRC_ALPHA_KEEP;
  std::uint8_t red = 255, green = 0, blue = 255;  // the colour key
};

// dst (dw x dh) from src (sw x sh): each target pixel is the per-channel
// integer average of the source block that maps onto it; a source smaller
// than the target along an axis repeats its pixels.
void QMRC_BoxFilter(const std::uint8_t* src, std::uint32_t sw, std::uint32_t sh, std::uint8_t* dst,
                    std::uint32_t dw, std::uint32_t dh);

// The stored value of one pixel in format (the low 2, 3 or 4 bytes count).
std::uint32_t QMRC_ConvertPixel(std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a,
                                EQMIMG_Format format, const SQMRCAlphaRule& rule);

// Converts a w x h image into rows of pitch bytes, little-endian as the device stores them.
void QMRC_ConvertImage(const std::uint8_t* bgra, std::uint32_t w, std::uint32_t h, EQMIMG_Format format,
                       const SQMRCAlphaRule& rule, std::uint8_t* dst, std::int32_t pitch);
