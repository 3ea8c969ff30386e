/*
 * Keeps a process-wide map from icon id to pixel description. On the first registration or lookup
 * it is filled with two drawn defaults, for ids 102 and 107. Later registrations overwrite entries
 * by id. Pixels given as RGBA bytes are converted, and the converted copies are kept for the
 * program's life so the map's pointers stay valid.
 */
#include "platform/window/QMIconResource.h"

#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kTrayIconId = 102;
constexpr int kWindowIconId = 107;

std::map<int, SQMIconImage>& Registry() {
  // Built on first call, so registration from other static initialisers finds it ready.
  static std::map<int, SQMIconImage> icons;
  return icons;
}

// A four-block brick (a T) in warm colours on a transparent ground, each
// block shaded with a light top-left and dark bottom-right edge.
template <int N>
void DrawBrickIcon(std::uint32_t (&pixels)[N * N]) {
  // For N = 16, cell is 4, so the three top blocks start at x = 2, 6 and 10 with y = 2, and the
  // stem starts at x = 6, y = 6. This puts the brick in columns 2 to 13 and rows 2 to 9.
  const int cell = N / 4;
  const int cells[4][2] = {{0, 1}, {1, 1}, {2, 1}, {1, 2}};
  const std::uint32_t face[4] = {0xFFE04030u, 0xFFF08020u, 0xFFE04030u, 0xFFF0C020u};
  for (auto& p : pixels) p = 0;
  for (int b = 0; b < 4; ++b) {
    const int x0 = cells[b][0] * cell + cell / 2;
    const int y0 = cells[b][1] * cell - cell / 2;
    for (int y = 0; y < cell; ++y) {
      for (int x = 0; x < cell; ++x) {
        std::uint32_t c = face[b];
        if (x == 0 || y == 0) c = 0xFFFFF0C0u;
        // Checked after the light edge, so the two corners where a light and a dark edge meet turn
        // dark.
        if (x == cell - 1 || y == cell - 1) c = 0xFF602010u;
        pixels[(y0 + y) * N + (x0 + x)] = c;
      }
    }
  }
}

void RegisterDefaults() {
  static bool done = false;
  if (done) return;
  done = true;
  static std::uint32_t small[16 * 16];
  static std::uint32_t large[32 * 32];
  DrawBrickIcon<16>(small);
  DrawBrickIcon<32>(large);
  // emplace never overwrites, but since every entry point runs this first, the defaults are always
  // in before any caller's entry.
  Registry().emplace(kTrayIconId, SQMIconImage{kTrayIconId, 16, 16, small});
  Registry().emplace(kWindowIconId, SQMIconImage{kWindowIconId, 32, 32, large});
}

}  // namespace

void QMRegisterIconResource(int id, int width, int height, const std::uint32_t* pixels) {
  RegisterDefaults();
  Registry()[id] = SQMIconImage{id, width, height, pixels};
}

void QMRegisterIconResourceRGBA(int id, int width, int height, const std::uint8_t* rgba) {
  if (!rgba || width <= 0 || height <= 0) return;
  // Held for the program's life: windows and the tray keep pointing at them.
  static std::map<int, std::unique_ptr<std::vector<std::uint32_t>>> copies;
  auto pixels = std::make_unique<std::vector<std::uint32_t>>(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < pixels->size(); ++i) {
    const std::uint8_t* p = rgba + i * 4;
    (*pixels)[i] = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  }
  QMRegisterIconResource(id, width, height, pixels->data());
  // The registry already points at the new copy when the old copy for the same id is freed here.
  copies[id] = std::move(pixels);
}

const SQMIconImage* QMFindIconResource(int id) {
  RegisterDefaults();
  auto it = Registry().find(id);
  // The pointer stays valid across later registrations of other ids, since map nodes do not move.
  // Registering the same id again changes the entry it points at.
  return it == Registry().end() ? nullptr : &it->second;
}
