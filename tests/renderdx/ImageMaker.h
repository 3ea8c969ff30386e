// Image files made by the tests themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An uncompressed true-colour Targa of 16, 24 or 32 bits. pixels are
// 0xAARRGGBB, rows from the top; the file stores them bottom-up.
std::string MakeTarga(std::uint32_t width, std::uint32_t height, int depth,
                      const std::vector<std::uint32_t>& pixels);
// The 18-byte header alone, with every field given.
std::string TargaHeader(std::uint8_t idLength, std::uint8_t colourMapType, std::uint8_t imageType,
                        std::uint32_t width, std::uint32_t height, std::uint8_t depth);
// A JPEG of the given colours (0x00RRGGBB, rows from the top), best quality.
std::string MakeJpeg(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& pixels);
