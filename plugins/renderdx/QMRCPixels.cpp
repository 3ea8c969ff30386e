/*
 * Resizes 32-bit images by box filtering and packs pixels into the texture formats.
 * QMRC_ConvertImage calls QMRC_ConvertPixel for each pixel and writes the low bytes of the result,
 * lowest first. The three alpha formats take their alpha from the rule through Alpha.
 */
#include "plugins/renderdx/QMRCPixels.h"

#include <cstddef>

namespace {

// Source range [first, first + count) along one axis for target position i.
void Span(std::uint32_t src, std::uint32_t dst, std::uint32_t i, std::uint32_t& first, std::uint32_t& count) {
  // Shrinking: each target pixel covers src/dst source pixels starting at i*src/dst, computed in
  // 64 bits so i*src cannot overflow. For example, 10 to 4 gives count 2 and starts 0, 2, 5 and 7,
  // so source pixels 4 and 9 are not read.
  if (src >= dst) {
    count = src / dst;
    first = static_cast<std::uint32_t>(static_cast<std::uint64_t>(i) * src / dst);
  } else {
    // Enlarging: a single source pixel at i*src/dst; for example, 2 to 5 picks pixels 0, 0, 0, 1,
    // 1.
    count = 1;
    first = static_cast<std::uint32_t>(static_cast<std::uint64_t>(i) * src / dst);
  }
}

std::uint8_t Alpha(std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a,
                   const SQMRCAlphaRule& rule) {
  switch (rule.mode) {
    case QMRC_ALPHA_ZERO:
      return 0;
    case QMRC_ALPHA_CONSTANT:
      return QMRC_ALPHA_CONSTANT_VALUE;
    case QMRC_ALPHA_RED:
      return r;
    case QMRC_ALPHA_GREEN:
      return g;
    case QMRC_ALPHA_BLUE:
      return b;
    case QMRC_ALPHA_GREY:
      // The channels are promoted to int, so the sum reaches at most 765 and the average stays in
      // 0 to 255.
      return static_cast<std::uint8_t>((r + g + b) / 3);
    case QMRC_ALPHA_COLORKEY:
      return r == rule.red && g == rule.green && b == rule.blue ? 0 : 255;
    default:
      return a;
  }
}

}  // namespace

void QMRC_BoxFilter(const std::uint8_t* src, std::uint32_t sw, std::uint32_t sh, std::uint8_t* dst,
                    std::uint32_t dw, std::uint32_t dh) {
  for (std::uint32_t y = 0; y < dh; ++y) {
    std::uint32_t y0, ny;
    Span(sh, dh, y, y0, ny);
    for (std::uint32_t x = 0; x < dw; ++x) {
      std::uint32_t x0, nx;
      Span(sw, dw, x, x0, nx);
      // Sums are 64-bit, so the block size cannot overflow them.
      std::uint64_t sum[4] = {0, 0, 0, 0};
      for (std::uint32_t yy = y0; yy < y0 + ny; ++yy) {
        const std::uint8_t* p = src + (static_cast<std::size_t>(yy) * sw + x0) * 4;
        for (std::uint32_t xx = 0; xx < nx; ++xx, p += 4)
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
      }
      const std::uint64_t n = static_cast<std::uint64_t>(nx) * ny;
      std::uint8_t* out = dst + (static_cast<std::size_t>(y) * dw + x) * 4;
      // Integer division truncates: four pixels with red 1, 2, 2 and 2 average to 7/4 = 1.
      for (int c = 0; c < 4; ++c) out[c] = static_cast<std::uint8_t>(sum[c] / n);
    }
  }
}

std::uint32_t QMRC_ConvertPixel(std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a,
                                EQMIMG_Format format, const SQMRCAlphaRule& rule) {
  const std::uint32_t R = r, G = g, B = b;
  switch (format) {
    case QMIMG_X1R5G5B5:
      // Each colour channel keeps its top 5 bits, so red 200 becomes 25 in bits 10 to 14. Bit 15
      // takes the image alpha's top bit directly, without the rule.
      return (static_cast<std::uint32_t>(a >> 7) << 15) | (R >> 3) << 10 | (G >> 3) << 5 | B >> 3;
    case QMIMG_R5G6B5:
      // Green keeps 6 bits here, so green 200 becomes 50 in bits 5 to 10.
      return (R >> 3) << 11 | (G >> 2) << 5 | B >> 3;
    case QMIMG_R8G8B8:
      return R << 16 | G << 8 | B;
    case QMIMG_X8R8G8B8:
      return R << 16 | G << 8 | B;
    case QMIMG_A1R5G5B5:
      return (static_cast<std::uint32_t>(Alpha(b, g, r, a, rule) >> 7) << 15) | (R >> 3) << 10 |
             (G >> 3) << 5 | B >> 3;
    case QMIMG_A4R4G4B4:
      return (static_cast<std::uint32_t>(Alpha(b, g, r, a, rule) >> 4) << 12) | (R >> 4) << 8 |
             (G >> 4) << 4 | B >> 4;
    case QMIMG_A8R8G8B8:
      return static_cast<std::uint32_t>(Alpha(b, g, r, a, rule)) << 24 | R << 16 | G << 8 | B;
    default:
      return 0;
  }
}

void QMRC_ConvertImage(const std::uint8_t* bgra, std::uint32_t w, std::uint32_t h, EQMIMG_Format format,
                       const SQMRCAlphaRule& rule, std::uint8_t* dst, std::int32_t pitch) {
  const int bytes = QMIMG_BytesPerPixel(format);
  for (std::uint32_t y = 0; y < h; ++y) {
    // dst rows step by pitch, which may exceed w times bytes per pixel, while source rows are
    // packed at w*4 bytes.
    std::uint8_t* row = dst + static_cast<std::ptrdiff_t>(y) * pitch;
    const std::uint8_t* p = bgra + static_cast<std::size_t>(y) * w * 4;
    for (std::uint32_t x = 0; x < w; ++x, p += 4) {
      const std::uint32_t v = QMRC_ConvertPixel(p[0], p[1], p[2], p[3], format, rule);
      // Low byte first, so the 16-bit value 0x1234 is stored as 0x34 then 0x12; only the format's
      // bytes per pixel are written.
      for (int i = 0; i < bytes; ++i) row[x * bytes + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
  }
}
