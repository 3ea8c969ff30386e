// Icon resources carried by the program itself. The program registers its
// pictures by resource id; until it does, a small picture drawn here answers
// for ids 102 (16 x 16, notification area) and 107 (window icon).
#pragma once

#include <cstdint>

struct SQMIconImage {
  int id = 0;
  int width = 0;
  int height = 0;
  const std::uint32_t* pixels = nullptr;  // width * height, 0xAARRGGBB, rows top down
};

// The pixels must outlive every use of the icon (static data, in practice).
// Registering an id again replaces it.
void QMRegisterIconResource(int id, int width, int height, const std::uint32_t* pixels);

// The same from RGBA bytes (the data generator's layout); the pixels are copied.
void QMRegisterIconResourceRGBA(int id, int width, int height, const std::uint8_t* rgba);

// Null for an id that is neither registered nor one of the drawn defaults.
const SQMIconImage* QMFindIconResource(int id);
