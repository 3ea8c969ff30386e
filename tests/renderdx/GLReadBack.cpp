/*
 * Reads the framebuffer's width x height block as RGBA bytes with glReadPixels, then copies it
 * with the rows reversed so row 0 of the result is the top of the picture, dropping alpha.
 */
#include "tests/renderdx/GLReadBack.h"

#include <GL/gl.h>

#include <cstdint>

std::vector<Rgb> ReadBackFrame(int width, int height) {
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(width) * height * 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  std::vector<Rgb> out(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = &raw[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
      out[static_cast<std::size_t>(y) * width + x] = {p[0], p[1], p[2]};
    }
  return out;
}
