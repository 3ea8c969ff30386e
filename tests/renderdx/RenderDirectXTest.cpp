// The renderer on the recording device: every call it makes to the device is
// seen, and the device's own state tells what a draw received.
#include "plugins/renderdx/QMRenderDirectX.h"

#include "engine/core/QMLogFile.h"
#include "engine/drive/QMFolderDrive.h"
#include "engine/render/QMRCTextureContainer.h"
#include "platform/device/QMRecordingDevice.h"
#include "tests/renderdx/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// reserved[0] and reserved[1] are both 16. EnableCreatesTheDeviceAsAsked reads reserved[0] back
// unchanged.
SQMRCRenderProperties Properties(int width, int height, bool fullScreen) {
  SQMRCRenderProperties p;
  p.width = width;
  p.height = height;
  p.fullScreen = fullScreen ? 1 : 0;
  p.reserved[0] = 16;
  p.reserved[1] = 16;
  return p;
}

// The comparison is bitwise over the whole array, so the matrices must be exactly equal, with no
// float tolerance.
bool SameMatrix(const SQMDMatrix& d, const CQMMatrix& m) { return std::memcmp(d.m, m.m, sizeof d.m) == 0; }

// Fills the entries with base, base+1, ... row by row. For example, Numbered(1) has m[1][2] = 1 +
// 6 = 7, so different bases never give equal matrices.
CQMMatrix Numbered(float base) {
  CQMMatrix m;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m.m[i][j] = base + static_cast<float>(i * 4 + j);
  return m;
}

struct SBox {
  std::string text, caption;
  std::uint32_t type;
};

class RenderDirectXTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The lambda captures its own copy of the shared recorder pointer, so the factory keeps the
    // recorder alive independently of the fixture.
    QMDeviceRecorderPtr rec = rec_;
    // The factory yields a recording Direct3D only for QMD_SDK_VERSION and null for any other
    // version, so EnableRenderer must ask for exactly that one.
    renderer_ = new CQMRenderDirectX(drive_, [rec](std::uint32_t sdk) -> IQMDirect3D* {
      return sdk == QMD_SDK_VERSION ? QMCreateRecordingDirect3D(rec) : nullptr;
    });
    // Message boxes are appended to boxes_, so a test can check their text, caption and type.
    renderer_->SetMessageBox([this](const char* text, const char* caption, std::uint32_t type) {
      boxes_.push_back({text, caption, type});
    });
  }
  void TearDown() override {
    // The renderer is reference-counted, so it is released rather than deleted. A test that drops
    // the last reference nulls renderer_ so this is skipped.
    if (renderer_) renderer_->Release();
  }

  bool Enable(int width = 512, int height = 420, bool fullScreen = false) {
    return renderer_->EnableRenderer(nullptr, Properties(width, height, fullScreen));
  }

  // The device's remembered state; the renderer keeps the device alive.
  const SQMDeviceState& Device() {
    // GetDirect3DDevice adds a reference, which is given back at once. The renderer's own
    // reference keeps the object alive, so the returned state stays readable.
    IQMDevice* device = renderer_->GetDirect3DDevice();
    EXPECT_NE(device, nullptr);
    device->Release();
    return dynamic_cast<CQMDeviceBase*>(device)->State();
  }

  std::vector<std::string> Calls() const { return rec_->Calls(); }

  // Initialised at its declaration, so the pointer already exists when SetUp copies it into the
  // factory.
  QMDeviceRecorderPtr rec_ = std::make_shared<CQMDeviceRecorder>();
  CQMFolderDrive drive_;
  CQMRenderDirectX* renderer_ = nullptr;
  std::vector<SBox> boxes_;
};

TEST_F(RenderDirectXTest, EnableCreatesTheDeviceAsAsked) {
  ASSERT_TRUE(Enable(512, 420, false));
  EXPECT_FALSE(renderer_->IsLostRenderer());
  const std::vector<std::string> calls = Calls();
  ASSERT_GE(calls.size(), 3u);
  // Enabling first reads the desktop mode, then creates the device.
  EXPECT_EQ(calls[0], "GetAdapterDisplayMode(0)");
  EXPECT_EQ(calls[1], "CreateDevice(0, 1, 0, 32)");
  // The recorder's desktop is X8R8G8B8.
  EXPECT_EQ(renderer_->GetDisplayFormat(), QMIMG_X8R8G8B8);
  EXPECT_EQ(renderer_->ScreenCamera().GetWidth(), 512.0f);
  EXPECT_EQ(renderer_->ScreenCamera().GetNear(), -100.0f);
  EXPECT_EQ(renderer_->ScreenCamera().GetFar(), 100.0f);
  EXPECT_EQ(renderer_->RenderProperties().reserved[0], 16u);

  const SQMDeviceState& d = Device();
  EXPECT_EQ(d.lights[0].type, QMD_LIGHT_DIRECTIONAL);
  // Light 0 points down and to the side at 1/√2 in both x and y. It is set up but left switched
  // off.
  EXPECT_FLOAT_EQ(d.lights[0].direction.x, 0.70710677f);
  EXPECT_FLOAT_EQ(d.lights[0].direction.y, -0.70710677f);
  EXPECT_EQ(d.lights[0].diffuse.a, 0.5f);
  EXPECT_EQ(d.lights[0].range, 1000.0f);
  EXPECT_FALSE(d.lightEnabled[0]);
  for (int s = 0; s < 2; ++s) {
    EXPECT_EQ(d.samplerStates[s][QMD_SAMP_MINFILTER], QMD_TEXF_LINEAR);
    EXPECT_EQ(d.samplerStates[s][QMD_SAMP_MAGFILTER], QMD_TEXF_LINEAR);
    EXPECT_EQ(d.samplerStates[s][QMD_SAMP_MIPFILTER], QMD_TEXF_LINEAR);
  }
  // Projection: left-handed perspective, a quarter turn of view, aspect 1.
  EXPECT_TRUE(SameMatrix(d.projection, QMMatrixPerspectiveFovLH(3.14159265358979f / 4.0f, 1.0f, 1.0f, 10000.0f)));
  // The renderer's own copy of the projection is bit-equal to what it sent to the device.
  EXPECT_TRUE(renderer_->ProjectionMatrix() == QMMatrixPerspectiveFovLH(3.14159265358979f / 4.0f, 1.0f, 1.0f,
                                                                         10000.0f));
  EXPECT_NE(renderer_->GetTextureContainer(), nullptr);
  EXPECT_NE(renderer_->GetMaterialContainer(), nullptr);
  EXPECT_TRUE(renderer_->IsFormatSupported(QMIMG_A8R8G8B8));
  EXPECT_FALSE(renderer_->IsFormatSupported(QMIMG_R8G8B8));
  // Enabling creates both the quad buffer and the line buffer.
  EXPECT_NE(renderer_->QuadBuffer(), nullptr);
  EXPECT_NE(renderer_->LineBuffer(), nullptr);
}

TEST_F(RenderDirectXTest, StatesAfterEnablingAreTheDevicesWithTheRendererSettings) {
  ASSERT_TRUE(Enable());
  // want is indexed by the state enum in order. For example, ALPHAREFERENCE is index 12 with 128,
  // and AMBIENT is index 19 with 0x00FFFFFF.
  const std::uint32_t want[QMRC_RS_COUNT] = {1, 1, 0, 0, 3, 3, 0, 1, 2, 1, 0, 5, 128, 1, 1, 2, 0, 0,
                                             0xFFFFFFFFu, 0x00FFFFFFu};
  const SQMRCRenderStates fromDevice = renderer_->GetRenderStates();
  for (int s = 0; s < QMRC_RS_COUNT; ++s) {
    EXPECT_EQ(renderer_->GetRenderState(static_cast<EQMRCRenderStateTypes>(s)), want[s]) << QMRC_RenderStateNames[s];
    EXPECT_EQ(fromDevice[s], want[s]) << QMRC_RenderStateNames[s];
  }
  // 20 and -1 lie outside the 20 states and read as 0.
  EXPECT_EQ(renderer_->GetRenderState(static_cast<EQMRCRenderStateTypes>(20)), 0u);
  EXPECT_EQ(renderer_->GetRenderState(static_cast<EQMRCRenderStateTypes>(-1)), 0u);
}

TEST_F(RenderDirectXTest, EachStateGoesToItsDeviceStateOnceAndOnlyWhenChanged) {
  ASSERT_TRUE(Enable());
  // deviceCode gives the device state number for each renderer state, in enum order. For example,
  // BLENDENABLE (index 6) maps to 27.
  const std::uint32_t deviceCode[QMRC_RS_COUNT] = {7,  14, 195, 137, 22,  8,   27,  171, 19,  20,
                                                   15, 25, 24,  141, 145, 146, 147, 148, 60, 139};
  for (int s = 0; s < QMRC_RS_COUNT; ++s) EXPECT_EQ(OurRederstatesToDirectXMapping[s], deviceCode[s]) << s;

  // For every state, writing the cached value sends nothing. Writing cached+1 sends exactly one
  // SetRenderState with the mapped code and updates the cache.
  for (int s = 0; s < QMRC_RS_COUNT; ++s) {
    const auto state = static_cast<EQMRCRenderStateTypes>(s);
    const std::uint32_t cached = renderer_->GetRenderState(state);
    rec_->ClearCalls();
    EXPECT_TRUE(renderer_->SetRenderState(state, cached));
    EXPECT_TRUE(Calls().empty()) << QMRC_RenderStateNames[s];
    EXPECT_TRUE(renderer_->SetRenderState(state, cached + 1));
    EXPECT_EQ(Calls(), std::vector<std::string>{QMD_CallText("SetRenderState", {deviceCode[s], cached + 1})})
        << QMRC_RenderStateNames[s];
    EXPECT_EQ(renderer_->GetRenderState(state), cached + 1);
  }

  rec_->ClearCalls();
  // Out-of-range states answer false and reach the device not at all.
  EXPECT_FALSE(renderer_->SetRenderState(static_cast<EQMRCRenderStateTypes>(-1), 1));
  EXPECT_FALSE(renderer_->SetRenderState(static_cast<EQMRCRenderStateTypes>(20), 1));
  EXPECT_TRUE(Calls().empty());
}

TEST_F(RenderDirectXTest, SetRenderStatesSendsAllTwentyInOrderOnlyWhenEnabled) {
  SQMRCRenderStates states;
  for (int s = 0; s < QMRC_RS_COUNT; ++s) states[s] = 100u + static_cast<std::uint32_t>(s);
  // Not enabled: nothing changes, not even the cache.
  renderer_->SetRenderStates(states);
  EXPECT_EQ(renderer_->GetRenderState(QMRC_RS_CULLMODE), 0u);
  EXPECT_FALSE(renderer_->SetRenderState(QMRC_RS_CULLMODE, 1));

  ASSERT_TRUE(Enable());
  // Only FILLMODE differs, yet all 20 states go out in enum order. Unlike SetRenderState,
  // unchanged values are not skipped.
  states = renderer_->GetRenderStates();
  states[QMRC_RS_FILLMODE] = QMRC_FILL_WIREFRAME;
  rec_->ClearCalls();
  renderer_->SetRenderStates(states);
  std::vector<std::string> want;
  for (int s = 0; s < QMRC_RS_COUNT; ++s)
    want.push_back(QMD_CallText("SetRenderState", {OurRederstatesToDirectXMapping[s], states[s]}));
  EXPECT_EQ(Calls(), want);
  EXPECT_EQ(renderer_->GetRenderState(QMRC_RS_FILLMODE), 2u);

  // Disabled again, the cache answers and keeps its values.
  renderer_->DisableRenderer();
  // A default-built set sent while disabled is dropped. The cache keeps the enabled values, for
  // example FILLMODE 2 and ALPHAREFERENCE 128.
  SQMRCRenderStates other;
  renderer_->SetRenderStates(other);
  EXPECT_EQ(renderer_->GetRenderState(QMRC_RS_FILLMODE), 2u);
  EXPECT_EQ(renderer_->GetRenderStates()[QMRC_RS_ALPHAREFERENCE], 128u);
}

TEST_F(RenderDirectXTest, SecondEnableWarnsAndKeepsTheFirstDevice) {
  ASSERT_TRUE(Enable());
  IQMDevice* first = renderer_->GetDirect3DDevice();
  // A second enable fails with one FATAL ERROR box and keeps the first device.
  EXPECT_FALSE(Enable());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, " This Desktop is allready attached to a window! ");
  EXPECT_EQ(boxes_[0].caption, "FATAL ERROR");
  EXPECT_EQ(boxes_[0].type, 0x10u);
  IQMDevice* still = renderer_->GetDirect3DDevice();
  EXPECT_EQ(still, first);
  rec_->ClearCalls();
  renderer_->Clear(QMRC_CLEAR_TARGET | QMRC_CLEAR_ZBUFFER, {1.0f, 0.5f, 0.0f, 1.0f}, 1.0f, 0);
  // The clear colour is packed as ARGB: alpha 1.0 and red 1.0 become FF, green 0.5 becomes 7F
  // (127.5 cut down), and blue 0 becomes 00, giving 0xFFFF7F00.
  EXPECT_EQ(Calls(), std::vector<std::string>{"Clear(0, 3, 0xFFFF7F00, 1, 0)"});
  // Each GetDirect3DDevice call added a reference, so both are given back.
  first->Release();
  still->Release();
}

TEST_F(RenderDirectXTest, DisabledRendererHandsOutNothingAndEnablesAgain) {
  EXPECT_EQ(renderer_->GetTextureContainer(), nullptr);
  EXPECT_EQ(renderer_->GetDirect3DDevice(), nullptr);
  // Without a device there is no buffer to make, and the renderer counts as lost.
  EXPECT_EQ(renderer_->CreateVertexBufferSS(15, 4), nullptr);
  EXPECT_TRUE(renderer_->IsLostRenderer());
  ASSERT_TRUE(Enable());
  renderer_->DisableRenderer();
  EXPECT_EQ(renderer_->GetTextureContainer(), nullptr);
  EXPECT_EQ(renderer_->GetMaterialContainer(), nullptr);
  EXPECT_EQ(renderer_->GetDirect3D(), nullptr);
  // Disabling drops the containers, the Direct3D object and the display format, but keeps the
  // drive.
  EXPECT_EQ(renderer_->GetDisplayFormat(), QMIMG_NONE);
  EXPECT_EQ(renderer_->GetDrive(), &drive_);
  rec_->ClearCalls();
  // While disabled, these calls reach the device not at all.
  renderer_->Begin();
  renderer_->Clear(1, {}, 1.0f, 0);
  renderer_->Flip();
  renderer_->LogRenderstates();
  EXPECT_TRUE(Calls().empty());
  renderer_->CleanUp();  // a second clean-up is harmless
  ASSERT_TRUE(Enable());
  EXPECT_NE(renderer_->GetTextureContainer(), nullptr);
}

TEST_F(RenderDirectXTest, FailedEnableCleansUpAndMayBeRetried) {
  // Each refused call stops enabling at a different step. Every failure must leave no Direct3D
  // object and no quad buffer, and Allow clears the refusal for the next pass.
  const char* refusals[] = {"GetAdapterDisplayMode", "CreateDevice", "CreateVertexBuffer"};
  for (const char* op : refusals) {
    rec_->Refuse(op);
    EXPECT_FALSE(Enable()) << op;
    EXPECT_FALSE(renderer_->IsEnabled()) << op;
    EXPECT_EQ(renderer_->GetDirect3D(), nullptr) << op;
    EXPECT_EQ(renderer_->QuadBuffer(), nullptr) << op;
    rec_->Allow(op);
  }
  // The line buffer is the second one made.
  rec_->Refuse("CreateVertexBuffer", 1);
  EXPECT_FALSE(Enable());
  EXPECT_EQ(renderer_->QuadBuffer(), nullptr);
  rec_->Allow("CreateVertexBuffer");
  EXPECT_TRUE(Enable());
  // Failed enables show no message box.
  EXPECT_TRUE(boxes_.empty());

  CQMFolderDrive drive;
  // A factory that yields no Direct3D makes enabling fail.
  CQMRenderDirectX noDevice(drive, [](std::uint32_t) -> IQMDirect3D* { return nullptr; });
  EXPECT_FALSE(noDevice.EnableRenderer(nullptr, Properties(512, 420, false)));
}

TEST_F(RenderDirectXTest, LastReleaseDeletesTheRendererAndItsDevice) {
  ASSERT_TRUE(Enable());
  // The fixture holds one reference, so AddRef answers 2.
  EXPECT_EQ(renderer_->AddRef(), 2u);
  EXPECT_EQ(renderer_->Release(), 1u);
  // Taking a device reference lets the device outlive the renderer.
  IQMDevice* device = renderer_->GetDirect3DDevice();
  ASSERT_NE(device, nullptr);
  // Reaching 0 deletes the renderer. renderer_ is nulled so TearDown does not release it a second
  // time.
  EXPECT_EQ(renderer_->Release(), 0u);
  renderer_ = nullptr;
  // Ours was the last reference left.
  EXPECT_EQ(device->Release(), 0u);
}

TEST_F(RenderDirectXTest, MatrixStacksRestoreExactlyAndIgnoreEmptyPops) {
  // Matrix work needs no device.
  const CQMMatrix a = Numbered(1.0f), b = Numbered(50.0f);
  // Popping an empty stack is ignored and keeps the current matrix.
  renderer_->SetWorldMatrix(&a);
  renderer_->PopWorldMatrix();
  EXPECT_TRUE(renderer_->WorldMatrix() == a);
  // PushWorldMatrix answers the new depth.
  EXPECT_EQ(renderer_->PushWorldMatrix(), 1u);
  renderer_->MultiplyWorldMatrix(&b);
  const CQMVector3 move{1.0f, 2.0f, 3.0f};
  renderer_->TranslateWorldMatrix(&move);
  EXPECT_FALSE(renderer_->WorldMatrix() == a);
  renderer_->PopWorldMatrix();
  EXPECT_TRUE(renderer_->WorldMatrix() == a);

  // Stacks are separate; newest first.
  renderer_->SetViewMatrix(&a);
  renderer_->PushViewMatrix();
  renderer_->SetViewMatrix(&b);
  renderer_->PushViewMatrix();
  // Whatever setting a null matrix does, the pop that follows restores b.
  renderer_->SetViewMatrix(static_cast<const CQMMatrix*>(nullptr));
  renderer_->PopViewMatrix();
  EXPECT_TRUE(renderer_->ViewMatrix() == b);
  renderer_->PopViewMatrix();
  EXPECT_TRUE(renderer_->ViewMatrix() == a);

  // Given a camera, SetProjectionMatrix takes its projection and SetWorldMatrix takes its view
  // matrix.
  CQMScreenCamera camera(256.0f, 210.0f, -100.0f, 100.0f);
  renderer_->SetProjectionMatrix(&camera);
  EXPECT_TRUE(renderer_->ProjectionMatrix() == *camera.GetProjectionMatrix());
  renderer_->SetWorldMatrix(&camera);
  EXPECT_TRUE(renderer_->WorldMatrix() == *camera.GetViewMatrix());

  // A copy owns its own stack.
  renderer_->PushProjectionMatrix();
  {
    // The copy pops its own stack and is not enabled. The original still has its pushed camera
    // projection afterwards.
    CQMRenderDirectX copy(*renderer_);
    copy.SetProjectionMatrix(&a);
    copy.PopProjectionMatrix();
    EXPECT_TRUE(copy.ProjectionMatrix() == *camera.GetProjectionMatrix());
    EXPECT_FALSE(copy.IsEnabled());
  }
  renderer_->SetProjectionMatrix(&b);
  renderer_->PopProjectionMatrix();
  EXPECT_TRUE(renderer_->ProjectionMatrix() == *camera.GetProjectionMatrix());
}

TEST_F(RenderDirectXTest, UpdatesSendTheStoredMatricesOnlyWhenEnabled) {
  const CQMMatrix a = Numbered(3.0f);
  // While disabled, the update sends nothing.
  renderer_->SetViewMatrix(&a);
  renderer_->ViewMatrixUpdate();
  EXPECT_TRUE(Calls().empty());
  ASSERT_TRUE(Enable());
  renderer_->SetWorldMatrix(&a);
  // SetWorldMatrix only stores the matrix. The device receives it at WorldMatrixUpdate.
  EXPECT_FALSE(SameMatrix(Device().world, a));
  renderer_->WorldMatrixUpdate();
  renderer_->ViewMatrixUpdate();
  EXPECT_TRUE(SameMatrix(Device().world, a));
  EXPECT_TRUE(SameMatrix(Device().view, a));
}

TEST_F(RenderDirectXTest, Start2DAndEnd2DRestoreMatricesAndTransforms) {
  // Because nothing is pushed here, the matrices set below are the ones End2D restores later.
  renderer_->Start2D();  // not enabled: pushes nothing
  renderer_->End2D();
  ASSERT_TRUE(Enable(512, 420, false));
  const CQMMatrix w = Numbered(1.0f), v = Numbered(20.0f), p = Numbered(40.0f);
  renderer_->SetWorldMatrix(&w);
  renderer_->SetViewMatrix(&v);
  renderer_->SetProjectionMatrix(&p);
  renderer_->WorldMatrixUpdate();
  renderer_->ViewMatrixUpdate();
  renderer_->ProjectionMatrixUpdate();

  // Start2D sends a 512x420 screen camera with depth -100 to 100 and an identity world, and
  // switches both samplers to point sampling without mipmaps, with clamping.
  renderer_->Start2D();
  CQMScreenCamera camera(512.0f, 420.0f, -100.0f, 100.0f);
  EXPECT_TRUE(SameMatrix(Device().view, *camera.GetViewMatrix()));
  EXPECT_TRUE(SameMatrix(Device().projection, *camera.GetProjectionMatrix()));
  EXPECT_TRUE(SameMatrix(Device().world, CQMMatrix()));
  for (int s = 0; s < 2; ++s) {
    EXPECT_EQ(Device().samplerStates[s][QMD_SAMP_MINFILTER], QMD_TEXF_POINT);
    EXPECT_EQ(Device().samplerStates[s][QMD_SAMP_MIPFILTER], QMD_TEXF_NONE);
    EXPECT_EQ(Device().samplerStates[s][QMD_SAMP_ADDRESSW], QMD_TADDRESS_CLAMP);
  }
  // End2D pops and resends all three matrices and returns sampler 0 to linear filtering.
  renderer_->End2D();

  EXPECT_TRUE(renderer_->WorldMatrix() == w);
  EXPECT_TRUE(renderer_->ViewMatrix() == v);
  EXPECT_TRUE(renderer_->ProjectionMatrix() == p);
  EXPECT_TRUE(SameMatrix(Device().world, w));
  EXPECT_TRUE(SameMatrix(Device().view, v));
  EXPECT_TRUE(SameMatrix(Device().projection, p));
  const SQMDeviceState& d = Device();
  for (std::uint32_t f : {QMD_SAMP_MINFILTER, QMD_SAMP_MAGFILTER, QMD_SAMP_MIPFILTER})
    EXPECT_EQ(d.samplerStates[0][f], QMD_TEXF_LINEAR);
  // Sampler 1 keeps the unfiltered sampling; both keep clamping.
  EXPECT_EQ(d.samplerStates[1][QMD_SAMP_MINFILTER], QMD_TEXF_POINT);
  EXPECT_EQ(d.samplerStates[1][QMD_SAMP_MAGFILTER], QMD_TEXF_POINT);
  EXPECT_EQ(d.samplerStates[1][QMD_SAMP_MIPFILTER], QMD_TEXF_NONE);
  for (int s = 0; s < 2; ++s)
    for (std::uint32_t a : {QMD_SAMP_ADDRESSU, QMD_SAMP_ADDRESSV, QMD_SAMP_ADDRESSW})
      EXPECT_EQ(d.samplerStates[s][a], QMD_TADDRESS_CLAMP);
}

// The vertices the device's stream 0 holds.
std::vector<SQMRCVertex15> StreamVertices(const SQMDeviceState& d) {
  // Anything but a memory-backed buffer yields no vertices. The count is bytes divided by the
  // vertex size.
  auto* buffer = dynamic_cast<CQMDeviceVertexBufferMem*>(d.streams[0]);
  if (!buffer) return {};
  std::vector<SQMRCVertex15> v(buffer->Bytes().size() / sizeof(SQMRCVertex15));
  std::memcpy(v.data(), buffer->Bytes().data(), v.size() * sizeof(SQMRCVertex15));
  return v;
}

TEST_F(RenderDirectXTest, RectangleBecomesAStripOfFourVertices) {
  ASSERT_TRUE(Enable());
  rec_->ClearCalls();
  // A rectangle is {x, y, w, h}, for example right 10+30=40 and bottom 20+40=60. Its corners go
  // top-left, top-right, bottom-left, bottom-right, with u and v taken from the two pairs.
  renderer_->DrawRectagle2D({10, 20, 30, 40}, {0.25f, 0.5f}, {0.75f, 1.0f});
  EXPECT_EQ(rec_->Count("DrawPrimitive(5, 0, 2)"), 1);
  EXPECT_EQ(renderer_->CurrentVertexBuffer(), renderer_->QuadBuffer());
  const std::vector<SQMRCVertex15> v = StreamVertices(Device());
  ASSERT_EQ(v.size(), 4u);
  const struct {
    float x, y;
    std::uint32_t diffuse;
    float u, v;
  } want[4] = {{10, 20, 0xFFFF0000u, 0.25f, 0.5f},
               {40, 20, 0xFF00FF00u, 0.75f, 0.5f},
               {10, 60, 0xFF0000FFu, 0.25f, 1.0f},
               {40, 60, 0x00FFFF00u, 0.75f, 1.0f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v[i].x, want[i].x) << i;
    EXPECT_EQ(v[i].y, want[i].y) << i;
    EXPECT_EQ(v[i].z, 0.0f) << i;
    EXPECT_EQ(v[i].nz, -1.0f) << i;
    EXPECT_EQ(v[i].diffuse, want[i].diffuse) << i;
    EXPECT_EQ(v[i].u, want[i].u) << i;
    EXPECT_EQ(v[i].v, want[i].v) << i;
  }

  // The default texture range covers 0 to 1.
  renderer_->DrawRectagle2D({0, 0, 1, 1});
  const std::vector<SQMRCVertex15> one = StreamVertices(Device());
  ASSERT_EQ(one.size(), 4u);
  EXPECT_EQ(one[3].x, 1.0f);
  EXPECT_EQ(one[3].u, 1.0f);
  EXPECT_EQ(one[1].v, 0.0f);

  // Lines go through the line buffer as two vertices.
  renderer_->DrawLine2D({3, 4}, {7, 9});
  EXPECT_EQ(renderer_->CurrentVertexBuffer(), renderer_->LineBuffer());
  EXPECT_EQ(rec_->Count("DrawPrimitive(2, 0, 1)"), 1);
  const std::vector<SQMRCVertex15> line = StreamVertices(Device());
  ASSERT_EQ(line.size(), 2u);
  EXPECT_EQ(line[0].x, 3.0f);
  EXPECT_EQ(line[1].y, 9.0f);
  EXPECT_EQ(line[0].diffuse, 0x00010000u);
  EXPECT_EQ(line[1].diffuse, 0u);
  EXPECT_EQ(line[1].v, 1.0f);
  // A 3D line keeps its z values.
  renderer_->DrawLine3D({1.5f, 2.5f, 3.5f}, {4, 5, 6});
  const std::vector<SQMRCVertex15> line3 = StreamVertices(Device());
  EXPECT_EQ(line3[0].z, 3.5f);
  EXPECT_EQ(line3[1].diffuse, 0x00000100u);
}

TEST_F(RenderDirectXTest, DrawCountsMustFitTheCurrentBuffers) {
  // Without a device, nothing is drawn.
  EXPECT_FALSE(renderer_->DrawPrimitive(QMRC_PT_POINTLIST, 0, 1));
  ASSERT_TRUE(Enable());
  // A vertex count of 0, or format 21, gives no buffer.
  EXPECT_EQ(renderer_->CreateVertexBufferSS(21, 3), nullptr);  // second set without the first
  EXPECT_EQ(renderer_->CreateVertexBufferSS(15, 0), nullptr);
  // A strip of 4 vertices makes 2 triangles. A line list of 5 leaves one vertex over, so the
  // answer is -1.
  EXPECT_EQ(renderer_->GetPrimitiveCount(QMRC_PT_TRIANGLESTRIP, 4), 2);
  EXPECT_EQ(renderer_->GetPrimitiveCount(QMRC_PT_LINELIST, 5), -1);

  IQMRCVertexBufferSS* five = renderer_->CreateVertexBufferSS(QMRC_VF_POSITION, 5);
  IQMRCVertexBufferSS* nine = renderer_->CreateVertexBufferSS(QMRC_VF_POSITION, 9);
  ASSERT_NE(five, nullptr);
  ASSERT_NE(nine, nullptr);
  EXPECT_FALSE(renderer_->DrawPrimitive(QMRC_PT_TRIANGLELIST, 0, 1));  // none current yet
  ASSERT_TRUE(renderer_->SetCurrentVertexBuffer(five));
  rec_->ClearCalls();
  // A count of -1 means as many as fit. From 0, five vertices make an odd line list and the draw
  // fails. From 1, four vertices make a strip of 3 lines.
  EXPECT_FALSE(renderer_->DrawPrimitive(QMRC_PT_LINELIST, 0, -1));
  EXPECT_TRUE(renderer_->DrawPrimitive(QMRC_PT_LINESTRIP, 1, -1));
  EXPECT_EQ(Calls(), std::vector<std::string>{"DrawPrimitive(3, 1, 3)"});

  ASSERT_TRUE(renderer_->SetCurrentVertexBuffer(nine));
  rec_->ClearCalls();
  // Over nine vertices from index 3, three triangles would need 9 but only 6 remain. A count of 0
  // fails, and so does a start of 10. Two triangles fit exactly.
  EXPECT_FALSE(renderer_->DrawPrimitive(QMRC_PT_TRIANGLELIST, 3, 3));
  EXPECT_FALSE(renderer_->DrawPrimitive(QMRC_PT_TRIANGLELIST, 3, 0));
  EXPECT_FALSE(renderer_->DrawPrimitive(QMRC_PT_POINTLIST, 10, -1));
  EXPECT_TRUE(renderer_->DrawPrimitive(QMRC_PT_TRIANGLELIST, 3, 2));
  EXPECT_EQ(Calls(), std::vector<std::string>{"DrawPrimitive(4, 3, 2)"});

  // Indexed: the largest count comes from the index buffer.
  IQMRCIndexBuffer* indices = renderer_->CreateIndexBuffer();
  ASSERT_NE(indices, nullptr);
  // No index buffer is current yet.
  EXPECT_FALSE(renderer_->DrawIndexedPrimitive(QMRC_PT_TRIANGLELIST, 0, 0, -1, 0, -1));
  ASSERT_TRUE(indices->Create(QMRC_INDEX16, 6));
  SQMRCIndexBufferLock lock;
  ASSERT_TRUE(indices->Lock(lock));
  const std::uint16_t values[6] = {0, 1, 2, 2, 1, 3};
  std::memcpy(lock.indices, values, sizeof values);
  EXPECT_EQ(indices->Unlock(), 0);
  ASSERT_TRUE(renderer_->SetCurrentIndexBuffer(indices));
  rec_->ClearCalls();
  // Six indices allow 2 triangles, so 3 fails and -1 picks 2. The 9 passed on is the vertex count
  // of the nine buffer.
  EXPECT_FALSE(renderer_->DrawIndexedPrimitive(QMRC_PT_TRIANGLELIST, 0, 0, -1, 0, 3));
  EXPECT_TRUE(renderer_->DrawIndexedPrimitive(QMRC_PT_TRIANGLELIST, 0, 0, -1, 0, -1));
  EXPECT_EQ(Calls(), std::vector<std::string>{"DrawIndexedPrimitive(4, 0, 0, 9, 0, 2)"});

  // Making none current unbinds on the device too.
  EXPECT_TRUE(renderer_->SetCurrentVertexBuffer(nullptr));
  EXPECT_EQ(Device().streams[0], nullptr);
  EXPECT_TRUE(renderer_->SetCurrentIndexBuffer(nullptr));
  EXPECT_EQ(Device().indices, nullptr);
  five->Release();
  nine->Release();
  indices->Release();
}

TEST_F(RenderDirectXTest, FailedBufferChangeLeavesNoVertexBufferCurrent) {
  ASSERT_TRUE(Enable());
  IQMRCVertexBufferSS* a = renderer_->CreateVertexBufferSS(QMRC_VF_POSITION, 3);
  IQMRCIndexBuffer* indices = renderer_->CreateIndexBuffer();
  ASSERT_TRUE(indices->Create(QMRC_INDEX16, 3));
  ASSERT_TRUE(renderer_->SetCurrentIndexBuffer(indices));
  ASSERT_TRUE(renderer_->SetCurrentVertexBuffer(a));
  SQMRCVertexBufferSSLock lock;
  ASSERT_TRUE(a->Lock(lock));  // a locked buffer cannot be made current
  // The failed change leaves no vertex buffer current, while the index buffer stays current.
  EXPECT_FALSE(renderer_->SetCurrentVertexBuffer(a));
  EXPECT_EQ(renderer_->CurrentVertexBuffer(), nullptr);
  EXPECT_EQ(renderer_->CurrentIndexBuffer(), indices);
  a->Unlock();
  a->Release();
  indices->Release();
}

TEST_F(RenderDirectXTest, FlipNoticesDeviceLossAndResetRestoresTheStates) {
  ASSERT_TRUE(Enable());
  // Blending is set to 1 before the loss so the reset can be seen sending it back.
  ASSERT_TRUE(renderer_->SetRenderState(QMRC_RS_BLENDENABLE, 1));
  rec_->Refuse("Present", 0, QMD_ERR_DEVICELOST);
  renderer_->Flip();
  EXPECT_TRUE(renderer_->IsLostRenderer());
  rec_->Refuse("Reset");
  // A refused Reset answers false and the renderer stays lost.
  EXPECT_FALSE(renderer_->ResetRenderer(Properties(640, 480, true)));
  EXPECT_TRUE(renderer_->IsLostRenderer());
  rec_->Allow("Reset");
  rec_->Allow("Present");
  rec_->ClearCalls();
  EXPECT_TRUE(renderer_->ResetRenderer(Properties(640, 480, true)));
  EXPECT_FALSE(renderer_->IsLostRenderer());
  const std::vector<std::string> calls = Calls();
  // 21 calls are one Reset plus one for each of the 20 cached states. calls[7] is state 6,
  // BLENDENABLE, resent as code 27 with 1.
  ASSERT_EQ(calls.size(), 21u);
  EXPECT_EQ(calls[0].rfind("Reset(640, 480, 0", 0), 0u) << calls[0];
  EXPECT_EQ(calls[7], QMD_CallText("SetRenderState", {27, 1}));
  // The stored properties stay those of EnableRenderer.
  EXPECT_EQ(renderer_->RenderProperties().width, 512);

  // Other present failures are not losses.
  rec_->Refuse("Present", 0, QMD_ERR_INVALIDCALL);
  renderer_->Flip();
  EXPECT_FALSE(renderer_->IsLostRenderer());
}

TEST_F(RenderDirectXTest, LogWritesEveryStateByNameOrNumber) {
  // The capture starts before the call, so the warning for the disabled renderer is all it sees.
  CLogCapture log;
  renderer_->LogRenderstates();
  EXPECT_EQ(log.Text(), "WARNING:RENDERER NOT ENABLED <- LogRenderstates() \n\n");

  ASSERT_TRUE(Enable());
  // A value outside its name array prints as its number.
  ASSERT_TRUE(renderer_->SetRenderState(QMRC_RS_BLENDMODEDST, 14));
  // The new capture starts at the end of the file, leaving out the earlier text and whatever
  // enabling logged.
  CLogCapture enabledLog;
  renderer_->LogRenderstates();
  const std::string text = enabledLog.Text();
  // TEXTUREFACTOR 0xFFFFFFFF prints as -1, and AMBIENT 0x00FFFFFF prints as 16777215.
  const std::string want =
      "START::RENDERSTATES-------------------------------------------- \n\n"
      "ZENABLE : 1 \nZWRITEENABLE : 1 \nZBIAS : 0 \nLIGHTENABLE : 0 \nCULLMODE : CCW \nFILLMODE : SOLID \n"
      "BLENDENABLE : 0 \nBLENDOPERATION : ADD \nBLENDMODESRC : ONE \nBLENDMODEDST : 14 \n"
      "ALPHATESTENABLE : 0 \nALPHAFUNCTION : GREATER \nALPHAREFERENCE : 128 \nCOLORVERTEXENABLE : 1 \n"
      "DIFFUSEMATERIALSOURCE : COLOR1 \nSPECULARMATERIALSOURCE : COLOR2 \nAMBIENTMATERIALSOURCE : MATERIAL \n"
      "EMISSIVEMATERIALSOURCE : MATERIAL \nTEXTUREFACTOR : -1 \nAMBIENT : 16777215 \n"
      "START::TEXTURE-RENDERSTATES";
  // The texture state section follows at its own length, so only this prefix is searched for.
  EXPECT_NE(text.find(want), std::string::npos) << text;
  const std::string end = "END::RENDERSTATES---------------------------------------------- \n\n";
  ASSERT_GE(text.size(), end.size());
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

TEST_F(RenderDirectXTest, SuppressedLogStaysEmpty) {
  ASSERT_TRUE(Enable());
  CLogCapture log;
  // The capture turned logging on. Suppressing it again means LogRenderstates writes nothing.
  CQMLogFile::GetInstance().SetSuppressed(true);  // as the log is constructed
  renderer_->LogRenderstates();
  EXPECT_EQ(log.Text(), "");
}

}  // namespace
