/*
 * Builds image files in memory for the loader tests. TargaHeader fills the 18-byte header's id
 * length, colour-map type, image type, width, height and depth, writing width and height low byte
 * first; MakeTarga adds uncompressed pixels of image type 2 after it, and MakeJpeg encodes through
 * FreeImage.
 */
#include "ImageMaker.h"

#include <FreeImage.h>

std::string TargaHeader(std::uint8_t idLength, std::uint8_t colourMapType, std::uint8_t imageType,
                        std::uint32_t width, std::uint32_t height, std::uint8_t depth) {
  std::string h(18, '\0');
  h[0] = static_cast<char>(idLength);
  h[1] = static_cast<char>(colourMapType);
  h[2] = static_cast<char>(imageType);
  // Only the low 16 bits of width and height are stored.
  h[12] = static_cast<char>(width & 0xFF);
  h[13] = static_cast<char>(width >> 8);
  h[14] = static_cast<char>(height & 0xFF);
  h[15] = static_cast<char>(height >> 8);
  h[16] = static_cast<char>(depth);
  return h;
}

std::string MakeTarga(std::uint32_t width, std::uint32_t height, int depth,
                      const std::vector<std::uint32_t>& pixels) {
  std::string file = TargaHeader(0, 0, 2, width, height, static_cast<std::uint8_t>(depth));
  // Counting down from height - 1 writes the bottom row first; a height of 0 writes no rows.
  for (std::uint32_t row = height; row-- > 0;) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t p = pixels[row * width + x];
      const std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF, a = p >> 24;
      if (depth == 16) {
        // Each channel keeps its top five bits, so white gives 0x7FFF, stored low byte first.
        const std::uint32_t v = (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
        file += static_cast<char>(v & 0xFF);
        file += static_cast<char>(v >> 8);
      } else {
        // Targa stores blue, green, red, with alpha last at 32 bits.
        file += static_cast<char>(b);
        file += static_cast<char>(g);
        file += static_cast<char>(r);
        if (depth == 32) file += static_cast<char>(a);
      }
    }
  }
  return file;
}

std::string MakeJpeg(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& pixels) {
  FIBITMAP* dib = FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 24);
  for (std::uint32_t y = 0; y < height; ++y) {
    BYTE* line = FreeImage_GetScanLine(dib, static_cast<int>(height - 1 - y));  // scan lines run bottom-up
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t p = pixels[y * width + x];
      line[x * 3 + FI_RGBA_RED] = static_cast<BYTE>(p >> 16);
      line[x * 3 + FI_RGBA_GREEN] = static_cast<BYTE>(p >> 8);
      line[x * 3 + FI_RGBA_BLUE] = static_cast<BYTE>(p);
    }
  }
  FIMEMORY* mem = FreeImage_OpenMemory();
  // 4:4:4 keeps colour at full resolution, so the loader test's sharp stripes survive.
  FreeImage_SaveToMemory(FIF_JPEG, dib, mem, JPEG_QUALITYSUPERB | JPEG_SUBSAMPLING_444);
  BYTE* data = nullptr;
  DWORD size = 0;
  FreeImage_AcquireMemory(mem, &data, &size);
  // The acquired buffer belongs to the memory stream, so it is copied out before CloseMemory frees
  // it.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  FreeImage_CloseMemory(mem);
  FreeImage_Unload(dib);
  return bytes;
}
