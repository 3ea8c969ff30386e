// The recording device: what tests of the renderer rely on it for.
#include <gtest/gtest.h>

#include <vector>

#include "platform/device/QMRecordingDevice.h"

namespace {

class RecordingDeviceTest : public ::testing::Test {
 protected:
  // Each test gets a fresh recorder shared with the windowless Direct3D object it creates. Calls()
  // is emptied after CreateDevice, so each test sees only its own calls.
  void SetUp() override {
    rec_ = std::make_shared<CQMDeviceRecorder>();
    d3d_ = QMCreateRecordingDirect3D(rec_);
    SQMDPresentParameters params;
    params.backBufferWidth = 512;
    params.backBufferHeight = 420;
    ASSERT_EQ(
        d3d_->CreateDevice(0, QMD_DEVTYPE_HAL, nullptr, QMD_CREATE_SOFTWARE_VERTEXPROCESSING, &params, &dev_),
        QMD_OK);
    rec_->ClearCalls();
  }
  void TearDown() override {
    QMD_SafeRelease(dev_);
    QMD_SafeRelease(d3d_);
  }

  QMDeviceRecorderPtr rec_;
  IQMDirect3D* d3d_ = nullptr;
  IQMDevice* dev_ = nullptr;
};

TEST_F(RecordingDeviceTest, RecordsCallsWithTheirArguments) {
  dev_->SetRenderState(QMD_RS_CULLMODE, QMD_CULL_NONE);
  dev_->SetTextureStageState(1, QMD_TSS_COLOROP, QMD_TOP_MODULATE);
  dev_->Clear(0, nullptr, QMD_CLEAR_TARGET | QMD_CLEAR_ZBUFFER, 0xFF102030u, 1.0f, 0);
  dev_->SetFVF(0x152);
  // Each call is recorded as its name and arguments: plain numbers in decimal, the clear colour
  // and FVF in hex, and depth 1.0 as 1.
  const std::vector<std::string> expected = {"SetRenderState(22, 1)", "SetTextureStageState(1, 1, 4)",
                                             "Clear(0, 3, 0xFF102030, 1, 0)", "SetFVF(0x152)"};
  EXPECT_EQ(rec_->Calls(), expected);
  // Three of the four names start with Set; Clear is not counted.
  EXPECT_EQ(rec_->Count("Set"), 3);
}

TEST_F(RecordingDeviceTest, AnswersFormatsAsToldAndRefusesWhatItDoesNotSupport) {
  auto check = [&](std::uint32_t f) {
    return d3d_->CheckDeviceFormat(0, QMD_DEVTYPE_HAL, QMD_FMT_X8R8G8B8, 0, QMD_RTYPE_TEXTURE, f);
  };
  // By default the 24-bit format is unsupported and A8R8G8B8 is supported. SetFormatSupported
  // overrides either way, and CreateTexture then refuses a format marked unsupported, leaving t
  // null.
  EXPECT_EQ(check(QMD_FMT_R8G8B8), QMD_ERR_NOTAVAILABLE);
  EXPECT_EQ(check(QMD_FMT_A8R8G8B8), QMD_OK);
  rec_->SetFormatSupported(QMD_FMT_A8R8G8B8, false);
  rec_->SetFormatSupported(QMD_FMT_R8G8B8, true);
  EXPECT_EQ(check(QMD_FMT_A8R8G8B8), QMD_ERR_NOTAVAILABLE);
  EXPECT_EQ(check(QMD_FMT_R8G8B8), QMD_OK);
  IQMDeviceTexture* t = nullptr;
  EXPECT_EQ(dev_->CreateTexture(8, 8, 0, 0, QMD_FMT_A8R8G8B8, QMD_POOL_MANAGED, &t), QMD_ERR_INVALIDCALL);
  EXPECT_EQ(t, nullptr);
}

TEST_F(RecordingDeviceTest, RefusesTheNthCallWhenTold) {
  // Index 1 counts from zero, so the second CreateVertexBuffer fails with the given error and
  // leaves its out pointer null. Allow lifts the refusal.
  rec_->Refuse("CreateVertexBuffer", 1, QMD_ERR_OUTOFVIDEOMEMORY);
  IQMDeviceVertexBuffer* a = nullptr;
  IQMDeviceVertexBuffer* b = nullptr;
  EXPECT_EQ(dev_->CreateVertexBuffer(48, 0, 0, QMD_POOL_MANAGED, &a), QMD_OK);
  EXPECT_EQ(dev_->CreateVertexBuffer(48, 0, 0, QMD_POOL_MANAGED, &b), QMD_ERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(b, nullptr);
  rec_->Allow("CreateVertexBuffer");
  EXPECT_EQ(dev_->CreateVertexBuffer(48, 0, 0, QMD_POOL_MANAGED, &b), QMD_OK);
  a->Release();
  b->Release();
}

TEST_F(RecordingDeviceTest, TextureLevelsHaveTheirSizesAndPitches) {
  IQMDeviceTexture* t = nullptr;
  // A level count of 0 asks for a full chain, each level halving both sides down to 1.
  ASSERT_EQ(dev_->CreateTexture(16, 4, 0, 0, QMD_FMT_R5G6B5, QMD_POOL_MANAGED, &t), QMD_OK);
  ASSERT_EQ(t->GetLevelCount(), 5u);  // 16x4, 8x2, 4x1, 2x1, 1x1
  SQMDSurfaceDesc desc;
  ASSERT_EQ(t->GetLevelDesc(3, &desc), QMD_OK);
  EXPECT_EQ(desc.width, 2u);
  EXPECT_EQ(desc.height, 1u);
  SQMDLockedRect lr;
  ASSERT_EQ(t->LockRect(1, &lr, nullptr, 0), QMD_OK);
  // Level 1 is 8 texels of 2 bytes, so 16 bytes per row.
  EXPECT_EQ(lr.pitch, 16);
  // Each level allows one lock at a time, and unlocking an unlocked level is refused.
  EXPECT_EQ(t->LockRect(1, &lr, nullptr, 0), QMD_ERR_INVALIDCALL) << "second lock";
  EXPECT_EQ(t->UnlockRect(1), QMD_OK);
  EXPECT_EQ(t->UnlockRect(1), QMD_ERR_INVALIDCALL) << "second unlock";
  // A surface of a level locks the texture's own pixels.
  IQMDeviceSurface* s = nullptr;
  ASSERT_EQ(t->GetSurfaceLevel(1, &s), QMD_OK);
  ASSERT_EQ(s->LockRect(&lr, nullptr, 0), QMD_OK);
  // The surface's lock counts as a lock of level 1, so the texture cannot lock that level again.
  EXPECT_EQ(t->LockRect(1, &lr, nullptr, 0), QMD_ERR_INVALIDCALL);
  s->UnlockRect();
  s->Release();
  t->Release();
}

TEST_F(RecordingDeviceTest, BindingsHoldAReference) {
  IQMDeviceTexture* t = nullptr;
  ASSERT_EQ(dev_->CreateTexture(4, 4, 1, 0, QMD_FMT_A8R8G8B8, QMD_POOL_MANAGED, &t), QMD_OK);
  dev_->SetTexture(2, t);
  // The count of 3 is the creator's reference, the stage-2 binding and this AddRef.
  EXPECT_EQ(t->AddRef(), 3u);
  t->Release();
  dev_->SetTexture(2, nullptr);
  // Unbinding dropped the binding's reference, so the last Release reaches 0.
  EXPECT_EQ(t->Release(), 0u);
}

}  // namespace
