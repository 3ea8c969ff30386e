// Reading back what OpenGL drew, for tests that compare the picture with what
// they expect: the renderer draws into its back buffer, which is the current
// context's read buffer until Flip.
#pragma once

#include <cstdint>
#include <vector>

struct Rgb {
  int r, g, b;
  bool Dark() const { return r + g + b < 8; }
  int operator[](int channel) const { return channel == 0 ? r : channel == 1 ? g : b; }
  std::uint32_t Packed() const { return static_cast<std::uint32_t>(r << 16 | g << 8 | b); }
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The width x height frame at the framebuffer's origin, row 0 at the top (GL
// counts rows from the bottom).
std::vector<Rgb> ReadBackFrame(int width, int height);
