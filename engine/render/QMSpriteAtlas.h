// The screens' sprites: ten textures loaded once and 27 named rectangles of
// them, each with its texture slot, pixel rectangle and texture coordinates.
#pragma once

#include "engine/core/QMMath.h"
#include "engine/core/QMResult.h"

#include <cstdint>

class IQMRender;

constexpr int QMSPRITE_COUNT = 27;
constexpr int QMSPRITE_SLOT_COUNT = 10;

// A sprite's pixels in its 256 x 256 texture, edges inclusive.
struct SQMSpritePixels {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

class CQMSpriteAtlas {
public:
  CQMSpriteAtlas();
  // Does not release: the owner calls Release before the renderer goes.
  virtual ~CQMSpriteAtlas() = default;
  CQMSpriteAtlas(const CQMSpriteAtlas&) = delete;
  CQMSpriteAtlas& operator=(const CQMSpriteAtlas&) = delete;

  // Keeps a reference to the renderer and loads the ten textures.
  // QM_E_ALREADY when loaded; QM_E_FAIL for a null renderer or a texture that
  // did not load (then nothing is kept).
  QMRESULT Create(IQMRender* renderer);
  void Release();
  // The sprite's texture on stage 0. QM_E_NOTINIT, QM_E_INVALIDARG.
  QMRESULT BindSprite(std::int32_t sprite);
  // (0, 0) / zeros when not loaded or out of range.
  SQMRCUVCoordinate GetTopLeft(std::int32_t sprite) const;
  SQMRCUVCoordinate GetBottomRight(std::int32_t sprite) const;
  SQMSpritePixels GetPixelRect(std::int32_t sprite) const;

  // Binds the sprite and draws it at (x, y) with the given size, truncated to
  // whole pixels.
  void DrawSprite(std::int32_t sprite, float x, float y, float width, float height);

  bool IsLoaded() const { return loaded_; }
  std::int32_t GetTextureHandle(int slot) const;

  // The texture files of the ten slots, in folder "textures\".
  static const char* const kSlotFiles[QMSPRITE_SLOT_COUNT];

private:
  static bool InRange(std::int32_t sprite) { return sprite >= 0 && sprite < QMSPRITE_COUNT; }

  std::int32_t spriteSlot_[QMSPRITE_COUNT];
  float spriteCoordinates_[QMSPRITE_COUNT][4];  // u0, v0, u1, v1
  SQMSpritePixels spritePixels_[QMSPRITE_COUNT];
  std::int32_t texture_[QMSPRITE_SLOT_COUNT];
  IQMRender* renderer_ = nullptr;
  bool loaded_ = false;
};
