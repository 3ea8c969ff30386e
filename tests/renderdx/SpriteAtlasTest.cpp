// The sprite atlas on the renderer and its texture container, over the
// recording device and textures held in memory.
#include "engine/render/QMSpriteAtlas.h"

#include "engine/render/QMRCTextureContainer.h"
#include "platform/device/QMRecordingDevice.h"
#include "plugins/renderdx/QMRenderDirectX.h"
#include "tests/renderdx/ImageMaker.h"
#include "tests/renderdx/MemoryDrive.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Square encodes a 256 x 256, 32-bit Targa filled with one colour, so every loaded slot has a
// known 256-pixel side that the expected texture coordinates below are divided by.
std::string Square(std::uint32_t colour) { return MakeTarga(256, 256, 32, std::vector<std::uint32_t>(256 * 256, colour)); }

class SpriteAtlasTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Each of the four names gets a readable image, so Create can find every file it asks for in
    // the textures directory.
    for (const char* name : {"QMDummy.tga", "Z7_Main.tga", "Z7_Highscore.tga", "QMLogo.tga"})
      drive_.Put(std::string("textures\\") + name, Square(0xFF808080u));
    QMDeviceRecorderPtr rec = rec_;
    // The factory ignores its argument and hands back a recording device that shares rec_, so
    // tests can later read the calls and state the renderer caused; the lambda holds its own copy
    // of the shared pointer.
    renderer_ = new CQMRenderDirectX(drive_, [rec](std::uint32_t) { return QMCreateRecordingDirect3D(rec); });
    SQMRCRenderProperties p;
    p.width = 512;
    p.height = 420;
    ASSERT_TRUE(renderer_->EnableRenderer(nullptr, p));
  }
  // The renderer must end with no references, so a test that leaves the atlas holding one fails
  // here.
  void TearDown() override { EXPECT_EQ(renderer_->Release(), 0u); }

  // AddRef followed by Release leaves the count unchanged, and Release's return value is the count
  // that remains.
  std::uint32_t References() {
    renderer_->AddRef();
    return renderer_->Release();
  }
  IQMRCTextureContainer* Textures() { return renderer_->GetTextureContainer(); }

  QMDeviceRecorderPtr rec_ = std::make_shared<CQMDeviceRecorder>();
  CMemoryDrive drive_;
  CQMRenderDirectX* renderer_ = nullptr;
};

TEST_F(SpriteAtlasTest, CreateLoadsTheTenSlotsAndComputesTheCoordinates) {
  CQMSpriteAtlas atlas;
  EXPECT_EQ(atlas.GetPixelRect(10).left, 0);  // not loaded: zeros
  EXPECT_EQ(atlas.BindSprite(9), QM_E_NOTINIT);
  ASSERT_EQ(atlas.Create(renderer_), QM_OK);
  // Two references: the fixture's own and the one the atlas keeps; after Release it drops back to
  // one.
  EXPECT_EQ(References(), 2u);
  // The placeholder is loaded once per slot.
  EXPECT_EQ(Textures()->GetTextureCount(), 10);
  // The container starts empty, so the slots load in order into handles 0, 1, 2 and so on.
  for (int slot = 0; slot < QMSPRITE_SLOT_COUNT; ++slot) EXPECT_EQ(atlas.GetTextureHandle(slot), slot);
  CQMRCTextureID id;
  Textures()->GetTextureID(id, atlas.GetTextureHandle(8));
  EXPECT_STREQ(id.GetName().GetText(), "Z7_Highscore.tga");

  // Top-left corners add half a texel, and bottom-right corners use the pixel after the edge; for
  // sprite 9, (0, 0) becomes 0.5/256, and right 255 with bottom 209 become 256/256 and 210/256.
  EXPECT_FLOAT_EQ(atlas.GetTopLeft(9).u, 0.5f / 256);
  EXPECT_FLOAT_EQ(atlas.GetTopLeft(9).v, 0.5f / 256);
  EXPECT_FLOAT_EQ(atlas.GetBottomRight(9).u, 1.0f);
  EXPECT_FLOAT_EQ(atlas.GetBottomRight(9).v, 210.0f / 256);
  EXPECT_FLOAT_EQ(atlas.GetTopLeft(24).u, 1.5f / 256);
  EXPECT_FLOAT_EQ(atlas.GetBottomRight(24).v, 201.0f / 256);
  EXPECT_FLOAT_EQ(atlas.GetTopLeft(6).v, 0.5f);
  EXPECT_FLOAT_EQ(atlas.GetBottomRight(2).u, 21.0f / 256);
  const SQMSpritePixels p = atlas.GetPixelRect(10);
  EXPECT_EQ(p.left, 67);
  EXPECT_EQ(p.top, 211);
  EXPECT_EQ(p.right, 76);
  EXPECT_EQ(p.bottom, 220);
  // Sprite 27 is out of range, and so is -1 below; the getters return zeros rather than failing,
  // while 26 is still a valid sprite.
  EXPECT_EQ(atlas.GetPixelRect(27).right, 0);
  EXPECT_EQ(atlas.GetTopLeft(-1).u, 0.0f);

  // A second Create keeps the first textures.
  const std::int32_t logo = atlas.GetTextureHandle(9);
  // A repeated Create is refused without reloading, so the handles and the texture count stay the
  // same.
  EXPECT_EQ(atlas.Create(renderer_), QM_E_ALREADY);
  EXPECT_EQ(atlas.GetTextureHandle(9), logo);
  EXPECT_EQ(Textures()->GetTextureCount(), 10);

  atlas.Release();
  EXPECT_EQ(References(), 1u);
  EXPECT_EQ(Textures()->GetTextureCount(), 0);
  EXPECT_EQ(atlas.GetTextureHandle(9), -1);
  EXPECT_EQ(atlas.GetTopLeft(9).u, 0.0f);
}

TEST_F(SpriteAtlasTest, AMissingTextureFailsTheWholeAtlas) {
  CQMSpriteAtlas atlas;
  // A null renderer fails before any file is read.
  EXPECT_EQ(atlas.Create(nullptr), QM_E_FAIL);
  // Replacing one file with bytes that are not an image makes the whole Create fail, and every
  // texture already loaded is unloaded again.
  drive_.Put("textures\\Z7_Highscore.tga", "not an image");
  EXPECT_EQ(atlas.Create(renderer_), QM_E_FAIL);
  EXPECT_FALSE(atlas.IsLoaded());
  EXPECT_EQ(References(), 1u);
  EXPECT_EQ(Textures()->GetTextureCount(), 0);
  for (int slot = 0; slot < QMSPRITE_SLOT_COUNT; ++slot) EXPECT_EQ(atlas.GetTextureHandle(slot), -1) << slot;
  EXPECT_EQ(atlas.BindSprite(9), QM_E_NOTINIT);
  EXPECT_EQ(atlas.GetBottomRight(9).u, 0.0f);
}

TEST_F(SpriteAtlasTest, SpritesBindTheirTextureAndDrawWithTheirCorners) {
  CQMSpriteAtlas atlas;
  ASSERT_EQ(atlas.Create(renderer_), QM_OK);
  EXPECT_EQ(atlas.BindSprite(27), QM_E_INVALIDARG);
  EXPECT_EQ(atlas.BindSprite(-1), QM_E_INVALIDARG);

  IQMDevice* device = renderer_->GetDirect3DDevice();
  const SQMDeviceState& state = dynamic_cast<CQMDeviceBase*>(device)->State();
  // This releases the reference returned with the device; the renderer still holds the device, so
  // the state reference stays usable.
  device->Release();
  ASSERT_EQ(atlas.BindSprite(26), QM_OK);
  IQMDeviceTexture* logo = state.textures[0];
  EXPECT_NE(logo, nullptr);
  ASSERT_EQ(atlas.BindSprite(9), QM_OK);
  // Sprites 26 and 9 sit in different slot textures, so binding the second one changes the texture
  // on stage 0.
  EXPECT_NE(state.textures[0], logo);

  rec_->ClearCalls();
  atlas.DrawSprite(10, 20.9f, 30.2f, 10.0f, 10.99f);
  // Exactly one draw with these arguments is recorded for the sprite.
  EXPECT_EQ(rec_->Count("DrawPrimitive(5, 0, 2)"), 1);
  // The four vertices are read back from stream 0, whose memory buffer must hold exactly four of
  // them.
  auto* buffer = dynamic_cast<CQMDeviceVertexBufferMem*>(state.streams[0]);
  ASSERT_NE(buffer, nullptr);
  SQMRCVertex15 v[4];
  ASSERT_EQ(buffer->Bytes().size(), sizeof v);
  std::memcpy(v, buffer->Bytes().data(), sizeof v);
  // Truncated to whole pixels: (20, 30) to (30, 40).
  EXPECT_EQ(v[0].x, 20.0f);
  EXPECT_EQ(v[0].y, 30.0f);
  EXPECT_EQ(v[3].x, 30.0f);
  EXPECT_EQ(v[3].y, 40.0f);
  // Sprite 10's rectangle, from (67, 211) to (76, 220), gives u = 67.5/256 at the top left and (76
  // + 1)/256 at the bottom right.
  EXPECT_FLOAT_EQ(v[0].u, 67.5f / 256);
  EXPECT_FLOAT_EQ(v[0].v, 211.5f / 256);
  EXPECT_FLOAT_EQ(v[3].u, 77.0f / 256);
  EXPECT_FLOAT_EQ(v[3].v, 221.0f / 256);
  atlas.Release();
}

}  // namespace
