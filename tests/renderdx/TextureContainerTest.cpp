// The texture container on the recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "ImageMaker.h"
#include "LogCapture.h"
#include "MemoryDrive.h"
#include "engine/core/QMLogFile.h"
#include "platform/device/QMRecordingDevice.h"
#include "plugins/renderdx/QMRCSurface.h"
#include "plugins/renderdx/QMRCTextureContainerDX.h"

namespace {

class TextureContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rec_ = std::make_shared<CQMDeviceRecorder>();
    // Each test gets a fresh recorder and device, so recorded calls and state do not leak from one
    // test to the next.
    dev_ = QMCreateRecordingDevice(rec_);
  }
  void TearDown() override {
    // The container goes first, so it drops its hold on the device before the fixture's own
    // reference is released.
    container_.reset();
    QMD_SafeRelease(dev_);
  }
  CQMRCTextureContainer& Made(std::int32_t capacity = 1000) {
    container_ = std::make_unique<CQMRCTextureContainer>(&drive_, capacity);
    // Calls are cleared after Init, so tests see only the calls made after setup.
    EXPECT_TRUE(container_->Init(dev_));
    rec_->ClearCalls();
    return *container_;
  }
  // Level 0 of a loaded texture: its stored values, one per pixel.
  std::vector<std::uint32_t> Texels(std::int32_t index) {
    CQMRCTexture* t = container_->GetTexture(index);
    std::vector<std::uint32_t> out;
    if (!t) return out;
    IQMRCSurface* s = t->GetSurface(0);
    EQMIMG_Format f;
    std::uint32_t w = 0, h = 0;
    s->GetInfo(f, w, h);
    std::int32_t pitch = 0;
    void* bits = nullptr;
    EXPECT_EQ(s->Lock(pitch, bits), QM_OK);
    // Each texel is copied into the low bytes of a zeroed value, so formats narrower than four
    // bytes leave the upper bytes at zero.
    const int bytes = QMIMG_BytesPerPixel(f);
    for (std::uint32_t y = 0; y < h; ++y)
      for (std::uint32_t x = 0; x < w; ++x) {
        std::uint32_t v = 0;
        std::memcpy(&v, static_cast<std::uint8_t*>(bits) + y * pitch + x * bytes, bytes);
        out.push_back(v);
      }
    s->Unlock();
    s->Release();
    container_->ReleaseTexture(index);  // GetTexture's use
    return out;
  }

  QMDeviceRecorderPtr rec_;
  IQMDevice* dev_ = nullptr;
  CMemoryDrive drive_;
  std::unique_ptr<CQMRCTextureContainer> container_;
};

TEST_F(TextureContainerTest, InitAsksTheDeviceAndRefusesWeakOnes) {
  CQMRCTextureContainer& c = Made();
  // Indices follow EQMIMG_Format; on the default recording device, entries 0 and 3 are
  // unsupported.
  const bool expected[QMIMG_FORMAT_COUNT] = {false, true, true, false, true, true, true, true};
  for (int f = 0; f < QMIMG_FORMAT_COUNT; ++f) EXPECT_EQ(c.GetSupportedFormats()[f], expected[f]) << f;
  // Init succeeds only once per container.
  EXPECT_FALSE(c.Init(dev_)) << "second Init";

  struct Case {
    const char* what;
    std::uint32_t missing;
    std::uint32_t maxSide;
  } cases[] = {{"no R5G6B5", QMD_FMT_R5G6B5, 2048},
               {"no A1R5G5B5", QMD_FMT_A1R5G5B5, 2048},
               {"no A4R4G4B4", QMD_FMT_A4R4G4B4, 2048},
               {"textures of 128 pixels at most", 0, 128}};
  // Init refuses a device that lacks any of the three 16-bit formats, or whose largest texture
  // side is 128; 2048 is enough.
  for (const Case& k : cases) {
    auto rec = std::make_shared<CQMDeviceRecorder>();
    if (k.missing) rec->SetFormatSupported(k.missing, false);
    rec->SetMaxTextureSize(k.maxSide, 4096);
    IQMDevice* dev = QMCreateRecordingDevice(rec);
    CQMRCTextureContainer weak(&drive_, 4);
    EXPECT_FALSE(weak.Init(dev)) << k.what;
    EXPECT_FALSE(weak.IsInitialised()) << k.what;
    // Release returning zero shows the failed Init kept no reference to the device.
    EXPECT_EQ(dev->Release(), 0u) << k.what << ": a failed Init keeps no reference";
  }
  CQMRCTextureContainer none(&drive_, 4);
  EXPECT_FALSE(none.Init(nullptr));
}

// Only class 3 has its alpha mode changed, and class 0 keeps its initial options, so each device
// is checked against both.
TEST_F(TextureContainerTest, FallbackRulesPickSupportedFormats) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> unsupported;
    std::int32_t alphaMode;
    EQMIMG_Format image, target;
  } cases[] = {
      {"24-bit, plain class", {QMD_FMT_R8G8B8}, 1, QMIMG_R8G8B8, QMIMG_R5G6B5},
      {"24-bit, keyed class", {QMD_FMT_R8G8B8}, 128, QMIMG_R8G8B8, QMIMG_A8R8G8B8},
      {"24-bit, grey-alpha class", {QMD_FMT_R8G8B8}, 64, QMIMG_R8G8B8, QMIMG_A8R8G8B8},
      {"24-bit, zero-alpha class", {QMD_FMT_R8G8B8}, 2, QMIMG_R8G8B8, QMIMG_R5G6B5},
      {"24-bit, keyed, no A8R8G8B8", {QMD_FMT_R8G8B8, QMD_FMT_A8R8G8B8}, 128, QMIMG_R8G8B8, QMIMG_A1R5G5B5},
      {"24-bit, mode 0 (no rule applies)", {QMD_FMT_R8G8B8}, 0, QMIMG_R8G8B8, QMIMG_R8G8B8},
      {"24-bit on a device with three-byte textures", {}, 128, QMIMG_R8G8B8, QMIMG_R8G8B8},
      {"32-bit, no A8R8G8B8", {QMD_FMT_A8R8G8B8}, 1, QMIMG_A8R8G8B8, QMIMG_A4R4G4B4},
      {"32-bit, no X8R8G8B8", {QMD_FMT_X8R8G8B8}, 1, QMIMG_A8R8G8B8, QMIMG_R5G6B5},
      {"32-bit, neither", {QMD_FMT_X8R8G8B8, QMD_FMT_A8R8G8B8}, 1, QMIMG_A8R8G8B8, QMIMG_R5G6B5},
      {"32-bit, all there", {}, 1, QMIMG_A8R8G8B8, QMIMG_A8R8G8B8},
      {"16-bit stays", {QMD_FMT_R8G8B8}, 128, QMIMG_X1R5G5B5, QMIMG_X1R5G5B5},
  };
  for (const Case& k : cases) {
    auto rec = std::make_shared<CQMDeviceRecorder>();
    // R8G8B8 is switched on first, so the only missing formats are the ones a case lists.
    rec->SetFormatSupported(QMD_FMT_R8G8B8, true);
    for (std::uint32_t f : k.unsupported) rec->SetFormatSupported(f, false);
    IQMDevice* dev = QMCreateRecordingDevice(rec);
    {
      CQMRCTextureContainer c(&drive_, 1);
      c.SetClassOptions(3, k.alphaMode, 255, 0, 255);
      ASSERT_TRUE(c.Init(dev)) << k.what;
      // Sizes 1, 9 and 12 must give the same format, so the choice depends only on class, image
      // format and the device.
      for (std::uint32_t size : {1u, 9u, 12u})
        EXPECT_EQ(c.GetTargetFormat(3, k.image, size), k.target) << k.what;
      const bool threeBytes =
          std::find(k.unsupported.begin(), k.unsupported.end(), QMD_FMT_R8G8B8) == k.unsupported.end();
      // Class 0 behaves like the plain 24-bit class: it keeps R8G8B8 when the device has it and
      // otherwise falls back to R5G6B5.
      EXPECT_EQ(c.GetTargetFormat(0, QMIMG_R8G8B8, 9), threeBytes ? QMIMG_R8G8B8 : QMIMG_R5G6B5)
          << k.what << ": the initial class";
    }
    dev->Release();
  }
}

TEST_F(TextureContainerTest, ChangedClassOptionsTakeEffectOnUpdate) {
  CQMRCTextureContainer& c = Made();
  EXPECT_EQ(c.GetTargetFormat(5, QMIMG_R8G8B8, 9), QMIMG_R5G6B5);
  c.SetClassOptions(5, 128, 0, 0, 0);
  // SetClassOptions only stores the options; the conversion table is rebuilt from them by
  // UpdateConversionTable.
  EXPECT_EQ(c.GetTargetFormat(5, QMIMG_R8G8B8, 9), QMIMG_R5G6B5) << "not before the update";
  c.UpdateConversionTable();
  EXPECT_EQ(c.GetTargetFormat(5, QMIMG_R8G8B8, 9), QMIMG_A8R8G8B8);
  // Class 20 is out of range, so the call is ignored.
  c.SetClassOptions(20, 128, 0, 0, 0);  // ignored, and no harm done
}

TEST_F(TextureContainerTest, ColourKeyedClassTurnsMagentaTransparent) {
  // 24-bit, with magenta in two corners and a near-magenta pixel that must stay.
  const std::uint32_t key = 0xFFFF00FFu, near = 0xFFFE00FFu, white = 0xFFFFFFFFu;
  drive_.Put("textures\\keyed.tga", MakeTarga(2, 2, 24, {key, white, near, key}));
  CQMRCTextureContainer& c = Made();
  c.SetClassOptions(1, 128, 255, 0, 255);
  c.UpdateConversionTable();
  // Class 1 is now keyed, so a 24-bit image is stored as A8R8G8B8 with alpha set to zero wherever
  // the colour matches the key exactly.
  const std::int32_t keyed = c.LoadTexture(1, CQMRCTextureID("textures\\", "keyed.tga"));
  ASSERT_GE(keyed, 0);
  EXPECT_EQ(c.GetTexture(keyed)->GetFormat(), QMIMG_A8R8G8B8);
  c.ReleaseTexture(keyed);
  // The near-magenta texel differs from the key by one in red, so it keeps full alpha.
  EXPECT_EQ(Texels(keyed), (std::vector<std::uint32_t>{0x00FF00FFu, 0xFFFFFFFFu, 0xFFFE00FFu, 0x00FF00FFu}));

  // Loading the same file in another class creates a separate texture in a new slot.
  const std::int32_t plain = c.LoadTexture(0, CQMRCTextureID("textures\\", "keyed.tga"));
  ASSERT_GE(plain, 0);
  EXPECT_NE(plain, keyed);
  EXPECT_EQ(c.GetTexture(plain)->GetFormat(), QMIMG_R5G6B5);
  c.ReleaseTexture(plain);
  // R5G6B5 drops the low red bits, so near-magenta 0xFE becomes 254 >> 3 = 31, the same as the
  // key, and both encode as 0xF81F.
  EXPECT_EQ(Texels(plain), (std::vector<std::uint32_t>{0xF81F, 0xFFFF, 0xF81F, 0xF81F}));
}

TEST_F(TextureContainerTest, LevelsAreBoxFilteredFromTheImage) {
  // 4 x 2: each 2 x 2 block averages to one level-1 texel, all to level 2.
  drive_.Put("t\\box.tga", MakeTarga(4, 2, 32,
                                     {0xFF000000u, 0xFF000004u, 0x00FF0000u, 0x00FF0000u,  //
                                      0xFF000002u, 0xFF000007u, 0x00000000u, 0x00000000u}));
  CQMRCTextureContainer& c = Made();
  const std::int32_t i = c.LoadTexture(0, CQMRCTextureID("t\\", "box.tga"));
  ASSERT_GE(i, 0);
  CQMRCTexture* t = c.GetTexture(i);
  // The level count equals the larger size code: 4 gives code 3, so the chain runs 4 x 2, 2 x 1, 1
  // x 1.
  ASSERT_EQ(t->GetLevelCount(), 3u) << "codes 3 and 2: three levels by default";
  auto level = [&](std::uint32_t n) {
    IQMRCSurface* s = t->GetSurface(n);
    std::int32_t pitch;
    void* bits;
    s->Lock(pitch, bits);
    EQMIMG_Format f;
    std::uint32_t w, h;
    s->GetInfo(f, w, h);
    std::vector<std::uint32_t> v(w * h);
    // Rows are read with the locked pitch, which may be wider than w * 4 bytes.
    for (std::uint32_t y = 0; y < h; ++y) std::memcpy(&v[y * w], static_cast<char*>(bits) + y * pitch, w * 4);
    s->Unlock();
    s->Release();
    return v;
  };
  EXPECT_EQ(level(1),
            (std::vector<std::uint32_t>{0xFF000003u, 0x007F0000u}));  // (0+4+2+7)/4 = 3; 0xFF/2 = 0x7F
  // Level 2 is the whole image: alpha 4 * 0xFF / 8 = 0x7F, red 2 * 0xFF / 8 = 0x3F, and blue (0 +
  // 4 + 2 + 7) / 8 = 1, all truncated.
  EXPECT_EQ(level(2), (std::vector<std::uint32_t>{0x7F3F0001u}));
  // A level past the last one gives a null surface.
  EXPECT_EQ(t->GetSurface(3), nullptr);
  c.ReleaseTexture(i);
}

TEST_F(TextureContainerTest, LoadingFindsTexturesAndCountsUsesAndBytes) {
  drive_.Put("textures\\a.tga", MakeTarga(256, 128, 32, std::vector<std::uint32_t>(256 * 128, 0xFF808080u)));
  drive_.Put("textures\\b.JPG", MakeJpeg(8, 8, std::vector<std::uint32_t>(64, 0x00FF00u)));
  drive_.Put("textures\\odd.tga", MakeTarga(300, 200, 24, std::vector<std::uint32_t>(300 * 200, 0)));
  CQMRCTextureContainer& c = Made();

  const std::int32_t a = c.LoadTexture(0, CQMRCTextureID("textures\\", "a.tga"));
  ASSERT_EQ(a, 0);
  EXPECT_EQ(c.GetTextureWidth(a), 256u);
  EXPECT_EQ(c.GetTextureHeight(a), 128u);
  // Codes 9 and 8 give nine levels, from 256 wide down to 1.
  EXPECT_EQ(c.GetTexture(a)->GetLevelCount(), 9u);
  c.ReleaseTexture(a);
  // The byte count covers level 0 only: 256 * 128 * 4 = 131072.
  EXPECT_EQ(c.GetTextureBytes(), 256u * 128 * 4);
  // Lookup ignores the case of both directory and name.
  EXPECT_EQ(c.FindTexture(CQMRCTextureID("TEXTURES\\", "A.TGA")), a);

  // Asked for as a Targa, found as a JPEG on the retry.
  const std::int32_t b = c.LoadTexture(0, CQMRCTextureID("textures\\", "b.tga"));
  ASSERT_EQ(b, 1);
  CQMRCTextureID id;
  c.GetTextureID(id, b);
  EXPECT_STREQ(id.GetName().GetText(), "b.JPG");
  EXPECT_EQ(c.GetTextureBytes(), 256u * 128 * 4 + 8 * 8 * 4);
  EXPECT_EQ(c.GetTextureCount(), 2);

  // Each failed load leaves the count at two: a side without a size code, a missing file, and a
  // class out of range.
  EXPECT_EQ(c.LoadTexture(0, CQMRCTextureID("textures\\", "odd.tga")), -1) << "300 x 200 has no size code";
  EXPECT_EQ(c.LoadTexture(0, CQMRCTextureID("textures\\", "gone.tga")), -1);
  EXPECT_EQ(c.LoadTexture(20, CQMRCTextureID("textures\\", "a.tga")), -1) << "class 20";
  EXPECT_EQ(c.GetTextureCount(), 2);

  // Held twice: the first release keeps it, and its bytes.
  c.AddRefTexture(a);
  EXPECT_TRUE(c.ReleaseTexture(a));
  EXPECT_TRUE(c.IsTextureLoaded(a));
  EXPECT_EQ(c.GetTextureBytes(), 256u * 128 * 4 + 8 * 8 * 4);
  EXPECT_FALSE(c.ReleaseTexture(a));
  EXPECT_FALSE(c.IsTextureLoaded(a));
  EXPECT_EQ(c.GetTextureBytes(), 8u * 8 * 4);
  EXPECT_EQ(c.GetTextureCount(), 1);
  EXPECT_FALSE(c.ReleaseTexture(a)) << "releasing a free slot changes nothing";
  EXPECT_EQ(c.GetTextureBytes(), 8u * 8 * 4);
  c.GetTextureID(id, a);
  // A free slot reports this name, and lookup no longer finds the old name.
  EXPECT_STREQ(id.GetName().GetText(), "*nothing*");
  EXPECT_EQ(c.FindTexture(CQMRCTextureID("textures\\", "a.tga")), -1);
  EXPECT_EQ(c.GetTexture(a), nullptr);

  // Indices out of range answer as not loaded, or with zero.
  EXPECT_FALSE(c.IsTextureLoaded(-1));
  EXPECT_FALSE(c.IsTextureLoaded(1000));
  EXPECT_EQ(c.GetTextureWidth(5000), 0u);
}

TEST_F(TextureContainerTest, FailedLoadsLeaveTheirSlotFree) {
  // The header promises 4 x 4 pixels at 32 bits, but the data is cut short, so the load fails
  // without using a slot or counting bytes.
  drive_.Put("t\\bad.tga", TargaHeader(0, 0, 2, 4, 4, 32) + "short");
  drive_.Put("t\\good.tga", MakeTarga(4, 4, 32, std::vector<std::uint32_t>(16, 0xFFFFFFFFu)));
  CQMRCTextureContainer& c = Made(2);
  EXPECT_EQ(c.LoadTexture(0, CQMRCTextureID("t\\", "bad.tga")), -1);
  EXPECT_EQ(c.GetTextureCount(), 0);
  EXPECT_EQ(c.GetTextureBytes(), 0u);
  // A load refused by the device, whether at texture creation or at a level's lock, also leaves
  // the slot free, so the next good load still gets slot 0.
  rec_->Refuse("CreateTexture");
  EXPECT_EQ(c.LoadTexture(0, CQMRCTextureID("t\\", "good.tga")), -1) << "device refuses";
  rec_->Allow("CreateTexture");
  rec_->Refuse("LockRect", 1);
  EXPECT_EQ(c.LoadTexture(0, CQMRCTextureID("t\\", "good.tga")), -1) << "device refuses a level's lock";
  rec_->Allow("LockRect");
  EXPECT_EQ(c.LoadTexture(0, CQMRCTextureID("t\\", "good.tga")), 0);
  // Loading does not reuse an existing texture: with capacity 2, the third load and any
  // CreateTexture fail.
  EXPECT_EQ(c.LoadTexture(0, CQMRCTextureID("t\\", "good.tga")), 1) << "loading again makes a second texture";
  EXPECT_EQ(c.LoadTexture(0, CQMRCTextureID("t\\", "good.tga")), -1) << "full";
  EXPECT_EQ(c.CreateTexture(0, QMIMG_A8R8G8B8, 3, 3, 0), -1) << "full";
}

TEST_F(TextureContainerTest, NotFoundIsLoggedWithDirectoryAndName) {
  CLogCapture log;
  drive_.Put("t\\ok.tga", MakeTarga(2, 2, 24, std::vector<std::uint32_t>(4, 0)));
  CQMRCTextureContainer& c = Made();
  c.LoadTexture(0, CQMRCTextureID("t\\", "nope.tga"));
  c.LoadTexture(0, CQMRCTextureID("t\\", "ok.tga"));
  // Each load writes one line with an empty line after it; a miss shows the directory and the
  // name, while a success shows the name only.
  EXPECT_EQ(log.Text(), "Textrue not found: t\\nope.tga \n\nTextrue loaded: ok.tga \n\n");
}

TEST_F(TextureContainerTest, CreateTextureConvertsAndCounts) {
  CQMRCTextureContainer& c = Made();
  // Width and height are size codes: 4 gives 8 pixels and 2 gives 2. The last argument sets the
  // level count, and R8G8B8 is converted as for class 0.
  const std::int32_t i = c.CreateTexture(0, QMIMG_R8G8B8, 4, 2, 2);
  ASSERT_EQ(i, 0);
  CQMRCTexture* t = c.GetTexture(i);
  EXPECT_EQ(t->GetFormat(), QMIMG_R5G6B5);
  EXPECT_EQ(t->GetLevelCount(), 2u);
  EXPECT_EQ(t->GetWidth(), 8u);
  EXPECT_EQ(t->GetHeight(), 2u);
  EXPECT_STREQ(t->GetID().GetName().GetText(), "DYNAMIC");
  c.ReleaseTexture(i);
  // Level 0 of an 8 x 2 R5G6B5 texture takes 8 * 2 * 2 = 32 bytes.
  EXPECT_EQ(c.GetTextureBytes(), 8u * 2 * 2);
  EXPECT_EQ(rec_->Calls().front(), "CreateTexture(8, 2, 2, 0, 23, 1)");
  // A level choice of 0 gives the default: code 3, that is 4 pixels, makes three levels.
  EXPECT_EQ(c.CreateTexture(0, QMIMG_A8R8G8B8, 3, 3, 0), 1);
  EXPECT_EQ(c.GetTexture(1)->GetLevelCount(), 3u);
  c.ReleaseTexture(1);
  struct Case {
    const char* what;
    std::uint32_t cls;
    EQMIMG_Format format;
    std::uint32_t w, h, levels;
  } refused[] = {{"class 20", 20, QMIMG_A8R8G8B8, 3, 3, 0},
                 {"level choice 13", 0, QMIMG_A8R8G8B8, 3, 3, 13},
                 {"no format", 0, QMIMG_NONE, 3, 3, 0},
                 {"zero width", 0, QMIMG_A8R8G8B8, 0, 3, 0},
                 {"code 13", 0, QMIMG_A8R8G8B8, 13, 1, 0}};
  // Codes and level choices above 12, code 0, no format and class 20 are all refused without using
  // a slot.
  for (const Case& k : refused) EXPECT_EQ(c.CreateTexture(k.cls, k.format, k.w, k.h, k.levels), -1) << k.what;
  EXPECT_EQ(c.GetTextureCount(), 2);
  CQMRCTextureContainer uninitialised(&drive_, 4);
  // CreateTexture fails when the container has not been initialised.
  EXPECT_EQ(uninitialised.CreateTexture(0, QMIMG_A8R8G8B8, 3, 3, 0), -1);
}

TEST_F(TextureContainerTest, StageCacheSkipsCachedValuesWhileTheDeviceKeepsItsDefault) {
  CQMRCTextureContainer& c = Made();
  // The container keeps its own copy of every stage state; a value equal to that copy is never
  // sent to the device, even when the device holds something else.
  EXPECT_EQ(c.SetTextureStageState(0, QMRC_TSS_COLOROP, QMRC_TOP_SELECTARG1), QM_OK);
  EXPECT_TRUE(rec_->Calls().empty()) << "cached value: no device call";
  std::uint32_t op = 0;
  dev_->GetTextureStageState(0, QMD_TSS_COLOROP, &op);
  EXPECT_EQ(op, QMD_TOP_MODULATE) << "the device keeps its own default";

  EXPECT_EQ(c.SetTextureStageState(2, QMRC_TSS_TEXTURETRANSFORMSOURCE, QMRC_TTF_COUNT2), QM_OK);
  EXPECT_EQ(c.SetTextureStageState(2, QMRC_TSS_TEXTURETRANSFORMSOURCE, QMRC_TTF_COUNT2), QM_OK);
  EXPECT_EQ(c.SetTextureStageState(1, QMRC_TSS_TEXCOORDINDEX, 0), QM_OK)
      << "cached 0, though the device has 1";
  // Only the first of the two identical TEXTURETRANSFORMSOURCE sets reaches the device; the repeat
  // and the cached TEXCOORDINDEX are skipped.
  EXPECT_EQ(rec_->Calls(), std::vector<std::string>{"SetTextureStageState(2, 24, 2)"});

  // An unknown state fails, and stages outside 0 to 7 are invalid arguments.
  EXPECT_EQ(c.SetTextureStageState(0, 8, 1), QM_E_FAIL);
  EXPECT_EQ(c.SetTextureStageState(8, QMRC_TSS_COLOROP, 1), QM_E_INVALIDARG);
  EXPECT_EQ(c.SetTextureStageState(-1, QMRC_TSS_COLOROP, 1), QM_E_INVALIDARG);
  CQMMatrix m;
  m.m[2][0] = 0.5f;
  rec_->ClearCalls();
  EXPECT_EQ(c.SetTextureMatrix(3, &m), QM_OK);
  // A texture matrix is not cached; it goes straight to the device as one transform, which is read
  // back to check its contents.
  EXPECT_EQ(rec_->Calls(), std::vector<std::string>{"SetTransform(19)"});
  SQMDMatrix onDevice;
  dev_->GetTransform(19, &onDevice);
  EXPECT_EQ(onDevice.m[2][0], 0.5f);

  CQMRCTextureContainer uninitialised(&drive_, 4);
  // Both setters report that the container is not initialised, rather than failing.
  EXPECT_EQ(uninitialised.SetTextureStageState(0, 0, 4), QM_E_NOTINIT);
  EXPECT_EQ(uninitialised.SetTextureMatrix(0, &m), QM_E_NOTINIT);
}

TEST_F(TextureContainerTest, BindingRemembersTheTexturePerStage) {
  drive_.Put("a.tga", MakeTarga(2, 2, 32, std::vector<std::uint32_t>(4, 0)));
  CQMRCTextureContainer& c = Made();
  const std::int32_t i = c.LoadTexture(0, CQMRCTextureID("", "a.tga"));
  rec_->ClearCalls();
  // Binding records the slot per stage, and -1 unbinds it; each change reaches the device.
  c.BindTexture(3, i);
  EXPECT_EQ(c.GetBoundTexture(3), i);
  c.BindTexture(3, -1);
  EXPECT_EQ(c.GetBoundTexture(3), -1);
  // An empty slot or a stage that does not exist changes nothing and sends no device call.
  c.BindTexture(2, 999);  // nothing there: nothing happens
  c.BindTexture(9, i);    // no such stage
  EXPECT_EQ(rec_->Calls(), (std::vector<std::string>{"SetTexture(3, 1)", "SetTexture(3, 0)"}));
}

TEST_F(TextureContainerTest, StageLogWritesItsExactLines) {
  CLogCapture log;
  CQMRCTextureContainer uninitialised(&drive_, 4);
  // An uninitialised container writes only a warning line, which opens the expected log.
  uninitialised.LogRenderstates();
  CQMRCTextureContainer& c = Made();
  c.SetTextureStageState(0, QMRC_TSS_COLORARG2, 50);
  c.SetTextureStageState(1, QMRC_TSS_COLOROP, 6);
  c.SetTextureStageState(1, QMRC_TSS_ALPHAARG1, 6);
  c.LogRenderstates();
  const std::string text = log.Text();

  // Stage states are printed by name: 50 appears as TEXTURE | COMPLEMENT | ALPHAREPLICATE, and
  // values the log cannot name print a BAD TEXTURE RENDER STATES line instead.
  std::string stage0 =
      "\nSTAGE 0: \n\nTEXTUREID: -1 \n\nCOLOROP : SELECTARG1 \nCOLORARG1 : TEXTURE \n"
      "COLORARG2 : TEXTURE | COMPLEMENT | ALPHAREPLICATE \nALPHAOP : SELECTARG1 \nALPHAARG1 : TEXTURE \n"
      "ALPHAARG2 : CURRENT \nTEXCOORDINDEX : 0 \nTEXTURETRANSFORMSOURCE : 0 \n";
  std::string stage1 =
      "\nSTAGE 1: \n\nTEXTUREID: -1 \n\nBAD TEXTURE RENDER STATES :  \nCOLORARG1 : TEXTURE \n"
      "COLORARG2 : CURRENT \nALPHAOP : SELECTARG1 \nBAD TEXTURE RENDER STATES :  \n";
  // An rfind starting at position 0 can only match at the start, so this checks the log's prefix.
  EXPECT_EQ(text.rfind("WARNING:TEXTURECONTAINER NOT INITIALIZED <- LogRenderstates() \n\n"
                       "START::TEXTURE-RENDERSTATES-------------------------------------------- \n\n" +
                           stage0 + stage1,
                       0),
            0u)
      << text;
  const std::string end = "\n END::TEXTURE-RENDERSTATES---------------------------------------------- \n\n";
  ASSERT_GE(text.size(), end.size());
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
  // All eight stages are written, up to stage 7.
  EXPECT_NE(text.find("\nSTAGE 7: \n\n"), std::string::npos);
}

TEST_F(TextureContainerTest, PixelConversionsIntoEveryFormat) {
  const SQMRCAlphaRule keep;
  struct Case {
    const char* what;
    EQMIMG_Format format;
    std::int32_t mode;
    std::uint8_t b, g, r, a;
    std::uint32_t expected;
  } cases[] = {
      {"X1R5G5B5 keeps the top alpha bit", QMIMG_X1R5G5B5, 1, 0x18, 0x28, 0x38, 0x80,
       0x8000 | 7 << 10 | 5 << 5 | 3},
      {"X1R5G5B5 ignores the mode", QMIMG_X1R5G5B5, 2, 0x18, 0x28, 0x38, 0x80, 0x8000 | 7 << 10 | 5 << 5 | 3},
      {"R5G6B5", QMIMG_R5G6B5, 1, 0x18, 0x28, 0x38, 0x00, 7 << 11 | 10 << 5 | 3},
      {"R8G8B8", QMIMG_R8G8B8, 1, 1, 2, 3, 4, 0x030201},
      {"X8R8G8B8 drops alpha", QMIMG_X8R8G8B8, 1, 1, 2, 3, 4, 0x030201},
      {"A1R5G5B5 keep", QMIMG_A1R5G5B5, 1, 0xFF, 0, 0, 0x7F, 0x001F},
      {"A1R5G5B5 red alpha", QMIMG_A1R5G5B5, 8, 0, 0, 0x80, 0, 0x8000 | 0x10 << 10},
      {"A4R4G4B4 keep", QMIMG_A4R4G4B4, 1, 0x10, 0x20, 0x30, 0x40, 0x4321},
      {"A4R4G4B4 green alpha", QMIMG_A4R4G4B4, 16, 0x10, 0xE0, 0x30, 0x40, 0xE3E1},
      {"A8R8G8B8 keep", QMIMG_A8R8G8B8, 1, 1, 2, 3, 4, 0x04030201},
      {"A8R8G8B8 zero", QMIMG_A8R8G8B8, 2, 1, 2, 3, 4, 0x00030201},
      {"A8R8G8B8 constant", QMIMG_A8R8G8B8, 4, 1, 2, 3, 4, 0x80030201},
      {"A8R8G8B8 blue", QMIMG_A8R8G8B8, 32, 9, 2, 3, 4, 0x09030209},
      {"A8R8G8B8 grey", QMIMG_A8R8G8B8, 64, 10, 20, 31, 4, 0x141F140A},
      {"A8R8G8B8 key hit", QMIMG_A8R8G8B8, 128, 0xFF, 0, 0xFF, 0x77, 0x00FF00FF},
      {"A8R8G8B8 key miss", QMIMG_A8R8G8B8, 128, 0xFF, 1, 0xFF, 0x77, 0xFFFF01FF},
      {"unknown mode keeps alpha", QMIMG_A8R8G8B8, 3, 1, 2, 3, 4, 0x04030201},
  };
  for (const Case& k : cases) {
    SQMRCAlphaRule rule = keep;
    rule.mode = k.mode;
    EXPECT_EQ(QMRC_ConvertPixel(k.b, k.g, k.r, k.a, k.format, rule), k.expected) << k.what;
  }
}

TEST_F(TextureContainerTest, BoxFilterAveragesAndRepeats) {
  // One channel matters; the others follow the same arithmetic.
  const std::uint8_t src[4 * 4] = {10, 0, 0, 0, 20, 0, 0, 0,   //
                                   31, 0, 0, 0, 40, 0, 0, 0};  // 2 x 2
  std::uint8_t one[4];
  QMRC_BoxFilter(src, 2, 2, one, 1, 1);
  // Pixels are four bytes, and only the first byte of each is checked; averages are truncated.
  EXPECT_EQ(one[0], 25);  // (10 + 20 + 31 + 40) / 4 = 25.25
  std::uint8_t wide[4 * 4 * 2];
  // Enlarging repeats each source texel, here twice across.
  QMRC_BoxFilter(src, 2, 2, wide, 4, 2);
  const std::uint8_t expected[8] = {10, 10, 20, 20, 31, 31, 40, 40};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(wide[i * 4], expected[i]) << i;
  std::uint8_t column[4 * 2];
  QMRC_BoxFilter(src, 2, 2, column, 1, 2);
  // A 1 x 2 target averages each row: (10 + 20) / 2 = 15 and (31 + 40) / 2 = 35.5, which truncates
  // to 35.
  EXPECT_EQ(column[0], 15);
  EXPECT_EQ(column[4], 35);
}

TEST_F(TextureContainerTest, SizeCodes) {
  struct Case {
    std::uint32_t pixels, code;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {256, 9}, {300, 0}, {2048, 12}, {4096, 12}, {65536, 12}};
  for (const Case& k : cases) EXPECT_EQ(QMRC_SizeCode(k.pixels), k.code) << k.pixels;
}

}  // namespace
