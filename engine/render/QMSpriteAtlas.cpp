/*
 * Holds 27 sprites over ten texture slots. Create loads each slot's file through the renderer's
 * texture container, then fills every sprite's slot and four texture coordinates: sprites 0 to 8
 * from fixed fractions, and 9 to 26 from their pixel rectangles. BindSprite, the getters and
 * DrawSprite answer only after a Create that loaded every texture; before that they return an
 * error code or zeros. Release gives back the loaded textures and the renderer reference, and the
 * owner must call it before the renderer goes, because the destructor does not. A second Create
 * needs a Release in between.
 */
#include "engine/render/QMSpriteAtlas.h"

#include "engine/render/QMRCTextureContainer.h"
#include "engine/render/QMRender.h"

namespace {

// Sprites 0 to 8 have fixed coordinates and no pixel rectangle.
struct SFixedSprite {
  std::int32_t slot;
  float u0, v0, u1, v1;
};
// Slot and u0, v0, u1, v1 for sprites 0 to 8, which Create copies into the sprite arrays. Some
// sprites share a slot: sprites 5 and 6 are the upper and lower parts of slot 4's texture.
const SFixedSprite kFixed[9] = {
    {0, 0.0f, 0.0f, 0.0f, 0.0f},
    {1, 0.0f, 0.0f, 10.5f / 256.0f, 10.5f / 256.0f},
    {1, 10.5f / 256.0f, 0.0f, 21.0f / 256.0f, 10.5f / 256.0f},
    {2, 0.0f, 0.0f, 160.5f / 256.0f, 1.0f},
    {3, 0.0f, 0.0f, 160.5f / 256.0f, 224.5f / 256.0f},
    {4, 0.0f, 0.0f, 1.0f, 128.5f / 256.0f},
    {4, 0.0f, 0.5f, 1.0f, 1.0f},
    {5, 0.0f, 0.0f, 1.0f, 128.5f / 256.0f},
    {6, 0.0f, 0.0f, 1.0f, 1.0f},
};

// Sprites 9 to 26: slot and pixel rectangle.
struct SPixelSprite {
  std::int32_t slot;
  SQMSpritePixels pixels;
};
// Indexed by sprite minus 9, so entry 0 is sprite 9. Slot 7 holds most of these sprites; sprite 24
// uses slot 8 and sprite 26 uses slot 9.
const SPixelSprite kPixel[QMSPRITE_COUNT - 9] = {
    {7, {0, 0, 255, 209}},      {7, {67, 211, 76, 220}},   {7, {56, 211, 65, 220}},
    {7, {34, 211, 43, 220}},    {7, {1, 211, 10, 220}},    {7, {12, 211, 21, 220}},
    {7, {45, 211, 54, 220}},    {7, {23, 211, 32, 220}},   {7, {124, 241, 132, 249}},
    {7, {89, 211, 102, 219}},   {7, {89, 226, 102, 234}},  {7, {109, 221, 112, 239}},
    {7, {89, 241, 102, 249}},   {7, {119, 211, 132, 219}}, {7, {119, 226, 132, 234}},
    {8, {1, 1, 100, 200}},      {7, {14, 5, 64, 53}},      {9, {0, 0, 255, 255}},
};

// The divisor that turns pixel edges into texture coordinates, the same for every slot.
constexpr float kTextureSide = 256.0f;

}  // namespace

// Indexed by slot. The first seven slots name the same file, but each slot still makes its own
// LoadTexture call and keeps the handle it returns.
const char* const CQMSpriteAtlas::kSlotFiles[QMSPRITE_SLOT_COUNT] = {
    "QMDummy.tga", "QMDummy.tga", "QMDummy.tga", "QMDummy.tga", "QMDummy.tga",
    "QMDummy.tga", "QMDummy.tga", "Z7_Main.tga", "Z7_Highscore.tga", "QMLogo.tga",
};

CQMSpriteAtlas::CQMSpriteAtlas() {
  for (int i = 0; i < QMSPRITE_COUNT; ++i) {
    spriteSlot_[i] = 0;
    for (float& c : spriteCoordinates_[i]) c = 0.0f;
    // The pixel rectangles are in place from construction on, though GetPixelRect answers zeros
    // until loaded. Sprites 0 to 8 get a default rectangle.
    spritePixels_[i] = i >= 9 ? kPixel[i - 9].pixels : SQMSpritePixels{};
  }
  // -1 marks a slot with no texture; Create's check and Release's release step both test for it.
  for (std::int32_t& t : texture_) t = -1;
}

QMRESULT CQMSpriteAtlas::Create(IQMRender* renderer) {
  if (loaded_) return QM_E_ALREADY;
  if (!renderer) return QM_E_FAIL;
  renderer_ = renderer;
  // Create's own failure path drops this reference again through Release.
  renderer_->AddRef();

  IQMRCTextureContainer* textures = renderer_->GetTextureContainer();
  for (int slot = 0; slot < QMSPRITE_SLOT_COUNT; ++slot) {
    // Without a texture container every slot stays -1, so the check after the coordinate loops
    // makes Create fail.
    texture_[slot] = textures ? textures->LoadTexture(0, CQMRCTextureID("textures\\", kSlotFiles[slot])) : -1;
  }

  for (int i = 0; i < 9; ++i) {
    spriteSlot_[i] = kFixed[i].slot;
    spriteCoordinates_[i][0] = kFixed[i].u0;
    spriteCoordinates_[i][1] = kFixed[i].v0;
    spriteCoordinates_[i][2] = kFixed[i].u1;
    spriteCoordinates_[i][3] = kFixed[i].v1;
  }
  for (int i = 9; i < QMSPRITE_COUNT; ++i) {
    const SQMSpritePixels& p = spritePixels_[i];
    spriteSlot_[i] = kPixel[i - 9].slot;
    // Half a texel in at the top-left; the bottom-right is the outer edge of
    // the last pixel.
    spriteCoordinates_[i][0] = (static_cast<float>(p.left) + 0.5f) / kTextureSide;
    spriteCoordinates_[i][1] = (static_cast<float>(p.top) + 0.5f) / kTextureSide;
    // For sprite 9, with rectangle (0, 0, 255, 209), the four values are 0.5/256 ≈ 0.00195 twice,
    // then 256/256 = 1.0 and 210/256 ≈ 0.8203.
    spriteCoordinates_[i][2] = static_cast<float>(p.right + 1) / kTextureSide;
    spriteCoordinates_[i][3] = static_cast<float>(p.bottom + 1) / kTextureSide;
  }

  // The coordinates are filled before this check. On failure, Release gives back the textures that
  // did load and the renderer, and loaded_ stays false.
  for (std::int32_t t : texture_) {
    if (t == -1) {
      Release();
      return QM_E_FAIL;
    }
  }
  loaded_ = true;
  return QM_OK;
}

// Without a renderer this only resets the slots and handles. Coordinates and pixel rectangles are
// left as they are, but the getters hide them while loaded_ is false.
void CQMSpriteAtlas::Release() {
  loaded_ = false;
  if (renderer_) {
    IQMRCTextureContainer* textures = renderer_->GetTextureContainer();
    for (std::int32_t& t : texture_) {
      if (t != -1 && textures) textures->ReleaseTexture(t);
      t = -1;
    }
    renderer_->Release();
    renderer_ = nullptr;
  }
  for (std::int32_t& s : spriteSlot_) s = 0;
  for (std::int32_t& t : texture_) t = -1;
}

QMRESULT CQMSpriteAtlas::BindSprite(std::int32_t sprite) {
  if (!loaded_) return QM_E_NOTINIT;
  if (!InRange(sprite)) return QM_E_INVALIDARG;
  const std::int32_t slot = spriteSlot_[sprite];
  // Release resets slots to 0, so this range check guards the index into texture_ for any slot
  // value.
  if (slot < 0 || slot >= QMSPRITE_SLOT_COUNT) return QM_E_INVALIDARG;
  IQMRCTextureContainer* textures = renderer_->GetTextureContainer();
  if (!textures) return QM_E_NOTINIT;
  textures->BindTexture(0, texture_[slot]);
  return QM_OK;
}

SQMRCUVCoordinate CQMSpriteAtlas::GetTopLeft(std::int32_t sprite) const {
  if (!loaded_ || !InRange(sprite)) return {0.0f, 0.0f};
  return {spriteCoordinates_[sprite][0], spriteCoordinates_[sprite][1]};
}

SQMRCUVCoordinate CQMSpriteAtlas::GetBottomRight(std::int32_t sprite) const {
  if (!loaded_ || !InRange(sprite)) return {0.0f, 0.0f};
  return {spriteCoordinates_[sprite][2], spriteCoordinates_[sprite][3]};
}

SQMSpritePixels CQMSpriteAtlas::GetPixelRect(std::int32_t sprite) const {
  if (!loaded_ || !InRange(sprite)) return {};
  return spritePixels_[sprite];
}

// Answers whether or not the atlas is loaded: -1 for a slot out of range or one without a texture.
std::int32_t CQMSpriteAtlas::GetTextureHandle(int slot) const {
  return slot >= 0 && slot < QMSPRITE_SLOT_COUNT ? texture_[slot] : -1;
}

void CQMSpriteAtlas::DrawSprite(std::int32_t sprite, float x, float y, float width, float height) {
  // A failed bind (not loaded, or a bad index) draws nothing.
  if (BindSprite(sprite) != QM_OK) return;
  // Truncation is toward zero, so 10.9 becomes 10 and -0.5 becomes 0.
  const CQMMath_Rectagle rect{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                              static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
  renderer_->DrawRectagle2D(rect, GetTopLeft(sprite), GetBottomRight(sprite));
}
