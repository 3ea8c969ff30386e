// A width and height in pixels, as elements and text measurement answer them.
#pragma once

#include <cstdint>

struct CQMSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};
