// Vertex and index buffers and surfaces on the recording device.
#include <gtest/gtest.h>

#include "platform/device/QMRecordingDevice.h"
#include "plugins/renderdx/QMRCBuffersDX.h"
#include "plugins/renderdx/QMRCSurface.h"

namespace {

// Each test runs against a recording device whose recorder keeps the text of every device call, so
// a test can compare the exact calls a buffer made and make chosen calls fail with Refuse.
class BuffersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rec_ = std::make_shared<CQMDeviceRecorder>();
    dev_ = QMCreateRecordingDevice(rec_);
    // Clearing after the device is made leaves Calls() empty at the start of each test, so
    // expectations list only the buffer's own calls.
    rec_->ClearCalls();
  }
  // Release answering 0 shows that every buffer and surface made in the test gave back the device
  // reference it took.
  void TearDown() override { EXPECT_EQ(dev_->Release(), 0u) << "a buffer kept a device reference"; }

  QMDeviceRecorderPtr rec_;
  IQMDevice* dev_ = nullptr;
};

TEST_F(BuffersTest, SingleStreamFormatsHaveTheirStridesAndCodes) {
  struct Case {
    std::int32_t format;
    std::uint32_t stride, code;
  } cases[] = {{1, 12, 0x002},  {3, 24, 0x012},  {5, 16, 0x042},  {7, 28, 0x052}, {9, 20, 0x102},
               {15, 36, 0x152}, {31, 44, 0x252}, {13, 24, 0x142}, {25, 28, 0x202}};
  // For each format the stride and code helpers are checked, then a 4-vertex buffer must ask the
  // device for stride times 4 bytes with that code; format 15, for instance, asks for 36 * 4 = 144
  // bytes with code 0x152.
  for (const Case& c : cases) {
    EXPECT_EQ(QMRC_VertexStride(c.format), c.stride) << c.format;
    EXPECT_EQ(QMRC_VertexFormatCode(c.format), c.code) << c.format;
    CQMRCVertexBufferSS* b = CQMRCVertexBufferSS::Create(dev_, c.format, 4);
    ASSERT_NE(b, nullptr) << c.format;
    EXPECT_EQ(rec_->Calls().back(), QMD_CallText("CreateVertexBuffer", {c.stride * 4, 8, c.code, 1}));
    EXPECT_EQ(b->Release(), 0u);
  }
  struct Refusal {
    const char* what;
    std::int32_t format;
    std::uint32_t count;
  } refused[] = {{"format 0", 0, 4},
                 {"no position", 14, 4},
                 {"set 1 without set 0 (21)", 21, 4},
                 {"no vertices", 15, 0},
                 {"too many bytes", 15, 0x10000000}};
  // The last refusal is format 15's 36-byte stride times 0x10000000 vertices, about 9.7 billion
  // bytes, more than a 32-bit byte count holds.
  for (const Refusal& r : refused)
    EXPECT_EQ(CQMRCVertexBufferSS::Create(dev_, r.format, r.count), nullptr) << r.what;
  // With the device refusing, Create answers null even for a format and count that passed above.
  rec_->Refuse("CreateVertexBuffer");
  EXPECT_EQ(CQMRCVertexBufferSS::Create(dev_, 15, 4), nullptr) << "device refuses";
}

TEST_F(BuffersTest, SingleStreamLockUnlockAndCurrent) {
  CQMRCVertexBufferSS* b = CQMRCVertexBufferSS::Create(dev_, 15, 4);
  rec_->ClearCalls();
  EXPECT_TRUE(b->MakeCurrent());
  EXPECT_TRUE(b->MakeCurrent()) << "already current: no device call";
  // The list holds a single SetFVF and SetStreamSource pair, which is what shows the second
  // MakeCurrent made no call.
  EXPECT_EQ(rec_->Calls(), (std::vector<std::string>{"SetFVF(0x152)", "SetStreamSource(0, 1, 0, 36)"}));
  SQMRCVertexBufferSSLock lock;
  ASSERT_TRUE(b->Lock(lock));
  EXPECT_FALSE(b->IsCurrent()) << "locking ends the binding in the buffer's state";
  EXPECT_EQ(lock.vertexCount, 4u);
  EXPECT_EQ(lock.vertexFormat, 15);
  ASSERT_NE(lock.vertices, nullptr);
  // Writing the fourth vertex shows the lock covers all 4 vertices, not just the first.
  static_cast<SQMRCVertex15*>(lock.vertices)[3].v = 1.0f;  // the whole buffer is writable
  EXPECT_FALSE(b->Lock(lock)) << "locked twice";
  EXPECT_FALSE(b->MakeCurrent()) << "locked";
  EXPECT_TRUE(b->Unlock());
  EXPECT_FALSE(b->Unlock());
  rec_->ClearCalls();
  EXPECT_TRUE(b->Unbind(false));
  // Unbind issues five SetStreamSource calls here, as many stream slots as the multi-stream buffer
  // sets in its MakeCurrent below.
  EXPECT_EQ(rec_->Count("SetStreamSource("), 5);
  rec_->Refuse("SetStreamSource");
  // When the device refuses the stream, MakeCurrent fails and the buffer is not marked current.
  EXPECT_FALSE(b->MakeCurrent());
  EXPECT_FALSE(b->IsCurrent());
  rec_->Allow("SetStreamSource");
  b->Release();
}

TEST_F(BuffersTest, MultiStreamKeepsOneBufferPerComponent) {
  CQMRCVertexBufferMS* b = CQMRCVertexBufferMS::Create(dev_, 1 | 4 | 16, 10);  // set 1 alone is fine here
  ASSERT_NE(b, nullptr);
  // The components 1, 4 and 16 each get their own buffer of 10 vertices, 120, 40 and 80 bytes, so
  // 12, 4 and 8 bytes a vertex, and then one declaration covering the three.
  EXPECT_EQ(rec_->Calls(),
            (std::vector<std::string>{"CreateVertexBuffer(120, 8, 0, 1)", "CreateVertexBuffer(40, 8, 0, 1)",
                                      "CreateVertexBuffer(80, 8, 0, 1)",
                                      "CreateVertexDeclaration({0 0 2 0 0 0} {2 0 4 0 10 0} "
                                      "{4 0 1 0 5 1})"}));
  rec_->ClearCalls();
  EXPECT_TRUE(b->MakeCurrent());
  // MakeCurrent sets the declaration and then all five stream slots in order; slots 1 and 3, whose
  // components are absent, are bound to nothing with a zero stride.
  EXPECT_EQ(rec_->Calls(),
            (std::vector<std::string>{"SetVertexDeclaration(1)", "SetStreamSource(0, 1, 0, 12)",
                                      "SetStreamSource(1, 0, 0, 0)", "SetStreamSource(2, 1, 0, 4)",
                                      "SetStreamSource(3, 0, 0, 0)", "SetStreamSource(4, 1, 0, 8)"}));

  SQMRCVertexBufferMSLock lock;
  // Only the position and diffuse streams are asked for; the lock answers the same mask and leaves
  // tex1 null.
  lock.streams = 1 | 4;
  ASSERT_TRUE(b->Lock(lock));
  EXPECT_FALSE(b->IsCurrent());
  EXPECT_EQ(lock.streams, 5);
  EXPECT_EQ(lock.vertexCount, 10u);
  EXPECT_NE(lock.position, nullptr);
  EXPECT_NE(lock.diffuse, nullptr);
  EXPECT_EQ(lock.tex1, nullptr);
  EXPECT_TRUE(b->Unlock());

  SQMRCVertexBufferMSLock missing;
  missing.streams = 1 | 2;  // no normals in this buffer
  // Asking for a component the buffer lacks fails the whole lock; the relock below shows a stream
  // locked before the failure was unlocked again.
  EXPECT_FALSE(b->Lock(missing));
  EXPECT_FALSE(b->IsLocked());
  EXPECT_EQ(missing.position, nullptr) << "the descriptor is cleared";
  ASSERT_TRUE(b->Lock(lock)) << "the position stream was unlocked again";
  b->Unlock();
  SQMRCVertexBufferMSLock tooMany;
  tooMany.streams = 1;
  // 11 vertices is one more than the 10 the buffer was made with.
  tooMany.vertexCount = 11;
  EXPECT_FALSE(b->Lock(tooMany));
  b->Release();
}

TEST_F(BuffersTest, MultiStreamCreationFailuresReleaseWhatWasMade) {
  // Each failure comes from a different step: the mask lacks position, the device refuses a vertex
  // buffer, or it refuses the declaration after the buffers exist.
  EXPECT_EQ(CQMRCVertexBufferMS::Create(dev_, 2 | 4, 10), nullptr) << "no position";
  rec_->Refuse("CreateVertexBuffer", 1);
  EXPECT_EQ(CQMRCVertexBufferMS::Create(dev_, 15, 10), nullptr);
  rec_->Allow("CreateVertexBuffer");
  rec_->Refuse("CreateVertexDeclaration");
  EXPECT_EQ(CQMRCVertexBufferMS::Create(dev_, 15, 10), nullptr);
  // TearDown checks that no device reference is left behind.
}

TEST_F(BuffersTest, IndexBufferLockRules) {
  CQMRCIndexBuffer* ib = new CQMRCIndexBuffer(dev_);
  SQMRCIndexBufferLock lock;
  EXPECT_FALSE(ib->Lock(lock)) << "not created";
  // Unlock answers an int, 0 on success as seen below, and 1 here because nothing was created or
  // locked.
  EXPECT_EQ(ib->Unlock(), 1);
  EXPECT_FALSE(ib->MakeCurrent());
  EXPECT_FALSE(ib->Create(3, 6)) << "no such index format";
  EXPECT_FALSE(ib->Create(QMRC_INDEX16, 0));
  ASSERT_TRUE(ib->Create(QMRC_INDEX16, 6));
  // Six 16-bit indices make 12 bytes.
  EXPECT_EQ(rec_->Calls().back(), "CreateIndexBuffer(12, 8, 101, 1)");
  EXPECT_FALSE(ib->Create(QMRC_INDEX32, 6)) << "created twice";

  lock.indexCount = 7;
  EXPECT_FALSE(ib->Lock(lock)) << "more indices than the buffer holds";
  EXPECT_FALSE(ib->IsLocked());
  // A count of 0 asks for the whole buffer, and the lock answers the real count, 6.
  lock.indexCount = 0;
  ASSERT_TRUE(ib->Lock(lock));
  EXPECT_EQ(lock.indexCount, 6u);
  EXPECT_EQ(lock.indexFormat, QMRC_INDEX16);
  EXPECT_FALSE(ib->Destroy()) << "locked";
  EXPECT_EQ(ib->Unlock(), 0);
  lock.indexCount = 4;
  ASSERT_TRUE(ib->Lock(lock));
  EXPECT_EQ(lock.indexCount, 4u);
  EXPECT_EQ(ib->Unlock(), 0);

  rec_->ClearCalls();
  EXPECT_TRUE(ib->MakeCurrent());
  EXPECT_TRUE(ib->MakeCurrent());
  EXPECT_TRUE(ib->Destroy());
  // The second MakeCurrent added no call, and Destroy of the bound buffer clears the device's
  // indices with SetIndices(0).
  EXPECT_EQ(rec_->Calls(), (std::vector<std::string>{"SetIndices(1)", "SetIndices(0)"}));
  EXPECT_FALSE(ib->Destroy());
  // After Destroy the same object can be created again, here with the other index format.
  ASSERT_TRUE(ib->Create(QMRC_INDEX32, 3));
  EXPECT_EQ(ib->GetIndexCount(), 3u);
  EXPECT_EQ(ib->Release(), 0u);
}

TEST_F(BuffersTest, SurfaceResultCodes) {
  CQMRCSurface* s = new CQMRCSurface(dev_, nullptr);
  std::int32_t pitch = 0;
  void* bits = nullptr;
  EXPECT_EQ(s->Lock(pitch, bits), QM_E_NOTINIT);
  EXPECT_EQ(s->Unlock(), QM_E_NOTLOCKED);
  EXPECT_EQ(s->Create(QMIMG_A8R8G8B8, 0, 4), QM_E_INVALIDARG);
  // R8G8B8 at 4 x 4 takes 3 bytes a pixel, giving 48 bytes in all and a pitch of 4 * 3 = 12.
  EXPECT_EQ(s->Create(QMIMG_R8G8B8, 4, 4), QM_OK) << "plain surfaces take every stored format";
  EXPECT_EQ(s->Create(QMIMG_A8R8G8B8, 4, 4), QM_E_ALREADY);
  EXPECT_EQ(s->GetBytes(), 48u);
  EXPECT_EQ(s->Lock(pitch, bits), QM_OK);
  EXPECT_EQ(pitch, 12);
  EXPECT_TRUE(s->IsLocked());
  EXPECT_EQ(s->Lock(pitch, bits), QM_E_LOCKED);
  EXPECT_EQ(s->Unlock(), QM_OK);
  EXPECT_EQ(s->CopyFrom(nullptr), QM_E_NOTSUPPORTED);
  EXPECT_EQ(s->Fill(0), QM_E_NOTSUPPORTED);
  rec_->Refuse("LockRect");
  // A refused LockRect leaves the surface unlocked, so the Destroy that follows still succeeds.
  EXPECT_EQ(s->Lock(pitch, bits), QM_E_LOCKREFUSED);
  EXPECT_FALSE(s->IsLocked());
  EXPECT_EQ(s->Destroy(), QM_OK);
  EXPECT_FALSE(s->IsCreated());
  EXPECT_EQ(s->Destroy(), QM_E_NOTINIT);
  rec_->Refuse("CreateOffscreenPlainSurface");
  // When the device refuses to create the surface, Create answers QM_E_FILETYPE.
  EXPECT_EQ(s->Create(QMIMG_A8R8G8B8, 4, 4), QM_E_FILETYPE);
  EXPECT_EQ(s->Release(), 0u);
}

}  // namespace
