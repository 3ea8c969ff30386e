// The OpenGL device on a real GL context (Mesa's software renderer under Xvfb):
// what it draws is read back from its back buffer.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/QMMath.h"
#include "platform/device/gl/QMGLDevice.h"
// After gtest: the X headers define macros (None, Bool) that gtest's own names collide with.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Side of the square back buffer in pixels. Pixel assumes this height unless told otherwise, and
// the sample points 4 and 28 used below sit inside its quadrants.
constexpr int kSize = 32;
// Vertex layout given to SetFVF and CreateVertexBuffer: position, normal, diffuse colour and one
// texture coordinate set, the order the Vertex struct below follows.
constexpr std::uint32_t kFvf = QMD_FVF_XYZ | QMD_FVF_NORMAL | QMD_FVF_DIFFUSE | QMD_FVF_TEX1;

struct Vertex {
  float x, y, z;
  float nx, ny, nz;
  std::uint32_t diffuse;
  float u, v;
};
// Six floats, one packed colour and two floats make 36 bytes with no padding. This size is also
// the stream stride and a quarter of the vertex buffer, so a change here must keep all three in
// step.
static_assert(sizeof(Vertex) == 36);

struct Rgba {
  int r, g, b, a;
};

// Packs 8-bit channels into the texel layout of format by dropping low bits: R5G6B5 of {255, 136,
// 0} gives 31 << 11 | 34 << 5 | 0 = 0xFC40. Any format not listed, A8R8G8B8 included, gets full
// 8-bit ARGB. Channels outside 0..255 would spill into their neighbours.
std::uint32_t Encode(std::uint32_t format, Rgba c) {
  const auto r = static_cast<std::uint32_t>(c.r), g = static_cast<std::uint32_t>(c.g),
             b = static_cast<std::uint32_t>(c.b), a = static_cast<std::uint32_t>(c.a);
  switch (format) {
    case QMD_FMT_R5G6B5:
      return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    case QMD_FMT_X1R5G5B5:
      return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    case QMD_FMT_A1R5G5B5:
      // The single alpha bit is set only for alpha 128 and above, so the alpha-0 texel used below
      // comes out transparent.
      return (a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    case QMD_FMT_A4R4G4B4:
      return (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4;
    case QMD_FMT_X8R8G8B8:
      // The unused top byte stays zero here.
      return r << 16 | g << 8 | b;
    default:
      return a << 24 | r << 16 | g << 8 | b;
  }
}

class GLDeviceTest : public ::testing::Test {
 protected:
  // Each test gets a fresh SDL video session, a hidden 64 x 64 window, a 32 x 32 device on it and
  // one vertex buffer shared by every Quad draw. A failing ASSERT stops SetUp early and the test
  // body is skipped.
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The window is twice the back buffer's size; the Present test reads its 64 x 64 pixels
    // directly.
    window_ = SDL_CreateWindow("device", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    d3d_ = QMCreateGLDirect3D(QMD_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    params_.backBufferWidth = kSize;
    params_.backBufferHeight = kSize;
    params_.backBufferFormat = QMD_FMT_X8R8G8B8;
    params_.backBufferCount = 2;
    params_.swapEffect = QMD_SWAPEFFECT_FLIP;
    params_.deviceWindow = window_;
    params_.windowed = 1;
    params_.enableAutoDepthStencil = 1;
    params_.autoDepthStencilFormat = QMD_FMT_D16;
    // The device is windowed with a 16-bit depth buffer, which only DepthRangeIsZeroToOne turns
    // on.
    ASSERT_EQ(d3d_->CreateDevice(QMD_ADAPTER_DEFAULT, QMD_DEVTYPE_HAL, window_,
                                 QMD_CREATE_SOFTWARE_VERTEXPROCESSING, &params_, &dev_),
              QMD_OK);
    // Room for exactly four Vertex records, the one quad that each draw rewrites.
    ASSERT_EQ(
        dev_->CreateVertexBuffer(4 * sizeof(Vertex), QMD_USAGE_WRITEONLY, kFvf, QMD_POOL_MANAGED, &quad_),
        QMD_OK);
    // Flat, unlit, untextured drawing unless a test says otherwise.
    dev_->SetRenderState(QMD_RS_LIGHTING, 0);
    // With culling and the depth test off, a quad shows whatever its winding or z, unless a test
    // turns these back on.
    dev_->SetRenderState(QMD_RS_CULLMODE, QMD_CULL_NONE);
    dev_->SetRenderState(QMD_RS_ZENABLE, 0);
  }

  // Releases in the reverse order of creation: the buffer and device before the Direct3D object,
  // then the window and SDL itself.
  void TearDown() override {
    QMD_SafeRelease(quad_);
    QMD_SafeRelease(dev_);
    QMD_SafeRelease(d3d_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  // A quad in clip space (identity transforms), corners (x0, y0) top-left to
  // (x1, y1) bottom-right with y up, at depth z, texture 0..1 across it.
  void Quad(float x0, float y0, float x1, float y1, float z, std::uint32_t diffuse = 0xFFFFFFFFu) {
    // Strip order top-left, top-right, bottom-left, bottom-right makes two triangles covering the
    // rectangle. Texture coordinate (0, 0) sits at the top-left, so texel row 0 lands at the top
    // of the screen.
    const Vertex v[4] = {{x0, y0, z, 0, 0, -1, diffuse, 0, 0},
                         {x1, y0, z, 0, 0, -1, diffuse, 1, 0},
                         {x0, y1, z, 0, 0, -1, diffuse, 0, 1},
                         {x1, y1, z, 0, 0, -1, diffuse, 1, 1}};
    void* p = nullptr;
    // A discarding lock replaces all four vertices, so each draw overwrites the previous quad. The
    // buffer stays bound as stream 0 afterwards, which IndexedDrawsCheckEveryIndex relies on.
    ASSERT_EQ(quad_->Lock(0, 0, &p, QMD_LOCK_DISCARD), QMD_OK);
    std::memcpy(p, v, sizeof(v));
    ASSERT_EQ(quad_->Unlock(), QMD_OK);
    ASSERT_EQ(dev_->SetFVF(kFvf), QMD_OK);
    ASSERT_EQ(dev_->SetStreamSource(0, quad_, 0, sizeof(Vertex)), QMD_OK);
    // Two strip triangles starting at vertex 0 use all four vertices.
    ASSERT_EQ(dev_->DrawPrimitive(QMD_PT_TRIANGLESTRIP, 0, 2), QMD_OK);
  }
  // Clip space -1..1 covers the whole back buffer when the transforms are identity. The default z
  // of 0.5 lies inside the 0..1 depth range.
  void FullQuad(float z = 0.5f, std::uint32_t diffuse = 0xFFFFFFFFu) { Quad(-1, 1, 1, -1, z, diffuse); }

  // Depth is reset to 1.0, the far end, so a later quad with z up to 1 passes the LESSEQUAL test
  // when depth is enabled.
  void ClearTo(std::uint32_t color) {
    ASSERT_EQ(dev_->Clear(0, nullptr, QMD_CLEAR_TARGET | QMD_CLEAR_ZBUFFER, color, 1.0f, 0), QMD_OK);
  }

  // The back-buffer pixel at column x, row y counted from the top.
  static Rgba Pixel(int x, int y, int height = kSize) {
    std::uint8_t p[4] = {};
    // OpenGL counts rows from the bottom, so the row is flipped: with height 32, y = 4 reads GL
    // row 27. After a Reset to another height, the caller must pass that height.
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
  }

  // Builds a one-level side x side texture from pixels in row-major order, top row first; pixels
  // needs side * side entries. It uses EXPECT rather than ASSERT because it returns a value, and a
  // failed creation yields nullptr.
  IQMDeviceTexture* MakeTexture(std::uint32_t format, const std::vector<Rgba>& pixels, std::uint32_t side) {
    IQMDeviceTexture* t = nullptr;
    EXPECT_EQ(dev_->CreateTexture(side, side, 1, 0, format, QMD_POOL_MANAGED, &t), QMD_OK);
    if (!t) return nullptr;
    SQMDLockedRect lr;
    EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), QMD_OK);
    const int bytes = QMD_FormatBytes(format);
    for (std::uint32_t y = 0; y < side; ++y)
      for (std::uint32_t x = 0; x < side; ++x) {
        const std::uint32_t v = Encode(format, pixels[y * side + x]);
        // Rows advance by the reported pitch, which may exceed side * bytes. The copy takes the
        // first bytes of v, which hold its low-order bits on a little-endian host.
        std::memcpy(static_cast<std::uint8_t*>(lr.bits) + y * lr.pitch + x * bytes, &v, bytes);
      }
    EXPECT_EQ(t->UnlockRect(0), QMD_OK);
    return t;
  }

  SDL_Window* window_ = nullptr;
  IQMDirect3D* d3d_ = nullptr;
  IQMDevice* dev_ = nullptr;
  IQMDeviceVertexBuffer* quad_ = nullptr;
  // Kept so tests can copy it into a second device, or into a Reset with a few fields changed.
  SQMDPresentParameters params_;
};

// Compares red, green and blue only; alpha is never checked.
void ExpectNear(Rgba actual, Rgba expected, int tolerance, const char* what) {
  EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
  EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
  EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
}

// The format answers are asked against an X8R8G8B8 display. The 24-bit format is refused both by
// the query and by CreateTexture, which leaves the out pointer null.
TEST_F(GLDeviceTest, AnswersFormatsAsTypicalHardware) {
  for (std::uint32_t f : {QMD_FMT_A8R8G8B8, QMD_FMT_X8R8G8B8, QMD_FMT_R5G6B5, QMD_FMT_X1R5G5B5,
                          QMD_FMT_A1R5G5B5, QMD_FMT_A4R4G4B4})
    EXPECT_EQ(d3d_->CheckDeviceFormat(0, QMD_DEVTYPE_HAL, QMD_FMT_X8R8G8B8, 0, QMD_RTYPE_TEXTURE, f), QMD_OK)
        << f;
  EXPECT_EQ(
      d3d_->CheckDeviceFormat(0, QMD_DEVTYPE_HAL, QMD_FMT_X8R8G8B8, 0, QMD_RTYPE_TEXTURE, QMD_FMT_R8G8B8),
      QMD_ERR_NOTAVAILABLE);
  IQMDeviceTexture* t = nullptr;
  EXPECT_EQ(dev_->CreateTexture(4, 4, 1, 0, QMD_FMT_R8G8B8, QMD_POOL_MANAGED, &t), QMD_ERR_INVALIDCALL);
  EXPECT_EQ(t, nullptr);
}

TEST_F(GLDeviceTest, StartsInTheDeviceDefaults) {
  IQMDevice* fresh = nullptr;
  // A second device on the same window never saw SetUp's SetRenderState calls, so it shows the
  // untouched defaults.
  ASSERT_EQ(d3d_->CreateDevice(0, QMD_DEVTYPE_HAL, window_, 0, &params_, &fresh), QMD_OK);
  std::uint32_t v = 0;
  struct {
    std::uint32_t stage, type, value;
  } stages[] = {{0, QMD_TSS_COLOROP, QMD_TOP_MODULATE}, {1, QMD_TSS_COLOROP, QMD_TOP_DISABLE},
                {7, QMD_TSS_COLOROP, QMD_TOP_DISABLE},  {0, QMD_TSS_ALPHAOP, QMD_TOP_SELECTARG1},
                {3, QMD_TSS_TEXCOORDINDEX, 3},          {0, QMD_TSS_COLORARG1, QMD_TA_TEXTURE}};
  // Stage 3 defaults to texture coordinate set 3, not 0.
  for (auto& s : stages) {
    ASSERT_EQ(fresh->GetTextureStageState(s.stage, s.type, &v), QMD_OK);
    EXPECT_EQ(v, s.value) << "stage " << s.stage << " state " << s.type;
  }
  struct {
    std::uint32_t state, value;
  } states[] = {{QMD_RS_FILLMODE, 3},
                {QMD_RS_ZWRITEENABLE, 1},
                {QMD_RS_SRCBLEND, 2},
                {QMD_RS_DESTBLEND, 1},
                {QMD_RS_BLENDOP, 1},
                {QMD_RS_DIFFUSEMATERIALSOURCE, 1},
                {QMD_RS_SPECULARMATERIALSOURCE, 2},
                {QMD_RS_TEXTUREFACTOR, 0xFFFFFFFFu},
                {QMD_RS_ALPHAREF, 0},
                {QMD_RS_CULLMODE, 3}};
  // Render-state defaults are compared as raw numbers.
  for (auto& s : states) {
    ASSERT_EQ(fresh->GetRenderState(s.state, &v), QMD_OK);
    EXPECT_EQ(v, s.value) << "state " << s.state;
  }
  // Released here because TearDown only releases dev_.
  fresh->Release();
}

TEST_F(GLDeviceTest, TexturesOfEveryFormatReadBackTheirColours) {
  // Each format is drawn from a 2 x 2 texture: red top-left, green top-right, blue bottom-left and
  // the keyed pixel bottom-right. The tolerance is about one step of the narrowest channel: 8 for
  // 5 bits (255 / 31), 17 for 4 bits (255 / 15) and 1 for 8 bits.
  struct Case {
    std::uint32_t format;
    bool alpha;
    int tolerance;
  } cases[] = {{QMD_FMT_R5G6B5, false, 8},   {QMD_FMT_X1R5G5B5, false, 8}, {QMD_FMT_A1R5G5B5, true, 8},
               {QMD_FMT_A4R4G4B4, true, 17}, {QMD_FMT_X8R8G8B8, false, 1}, {QMD_FMT_A8R8G8B8, true, 1}};
  // Red, green, blue, and one pixel whose channels all differ, half transparent.
  const std::vector<Rgba> texels = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 136, 0, 0}};
  // Clamping stops the quad's edges from wrapping to the opposite texel. Pixel 4 of 32 maps to u
  // of about 0.14, before texel 0's centre at 0.25, so only one texel contributes even with linear
  // filtering.
  dev_->SetSamplerState(0, QMD_SAMP_ADDRESSU, QMD_TADDRESS_CLAMP);
  dev_->SetSamplerState(0, QMD_SAMP_ADDRESSV, QMD_TADDRESS_CLAMP);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    IQMDeviceTexture* t = MakeTexture(c.format, texels, 2);
    ASSERT_NE(t, nullptr);
    dev_->SetTexture(0, t);
    // Only the texture's colour reaches the screen, without the vertex diffuse.
    dev_->SetTextureStageState(0, QMD_TSS_COLOROP, QMD_TOP_SELECTARG1);
    dev_->SetTextureStageState(0, QMD_TSS_COLORARG1, QMD_TA_TEXTURE);
    ClearTo(0xFF000000u);
    FullQuad();
    const int at[4][2] = {{4, 4}, {28, 4}, {4, 28}, {28, 28}};
    // The sample points sit one per quadrant, matching texels 0 to 3 in order. For example,
    // X1R5G5B5 stores green 136 as 17 of 31, which reads back near 140, within 8.
    for (int i = 0; i < 4; ++i) ExpectNear(Pixel(at[i][0], at[i][1]), texels[i], c.tolerance, "colour");
    // The alpha channel shown as grey.
    dev_->SetTextureStageState(0, QMD_TSS_COLORARG1, QMD_TA_TEXTURE | QMD_TA_ALPHAREPLICATE);
    FullQuad();
    // Formats without alpha read as opaque. The bottom-right texel, stored with alpha 0, therefore
    // shows white for them and black for formats that keep alpha. The red texel at (4, 4) is
    // opaque in every format.
    const int alpha = c.alpha ? 0 : 255;
    EXPECT_NEAR(Pixel(28, 28).r, alpha, c.tolerance) << "alpha";
    EXPECT_NEAR(Pixel(4, 4).r, 255, c.tolerance) << "alpha";
    // Unbound before release, so no stage still holds the texture.
    dev_->SetTexture(0, nullptr);
    t->Release();
  }
}

// A white texture is modulated by the lit colour on the default stage. With the material's diffuse
// black and the global ambient white, the lit colour is whatever the ambient source supplies.
TEST_F(GLDeviceTest, MaterialAmbientTintsAWhiteTextureOnTheDefaultStage) {
  IQMDeviceTexture* white = MakeTexture(QMD_FMT_A8R8G8B8, std::vector<Rgba>(4, {255, 255, 255, 255}), 2);
  dev_->SetTexture(0, white);
  dev_->SetRenderState(QMD_RS_LIGHTING, 1);
  dev_->SetRenderState(QMD_RS_AMBIENT, 0x00FFFFFFu);
  SQMDMaterial m;
  m.ambient = {1.0f, 0.5f, 0.25f, 1.0f};
  m.diffuse = {0.0f, 0.0f, 0.0f, 1.0f};
  dev_->SetMaterial(&m);

  // First with the ambient tracking the vertex colour, then back to the material:
  // the material must win again.
  dev_->SetRenderState(QMD_RS_AMBIENTMATERIALSOURCE, QMD_MCS_COLOR1);
  ClearTo(0xFF000000u);
  FullQuad(0.5f, 0xFF00FF00u);
  // The green vertex colour becomes the ambient, so green shows.
  ExpectNear(Pixel(16, 16), {0, 255, 0, 255}, 2, "ambient from the vertex");
  dev_->SetRenderState(QMD_RS_AMBIENTMATERIALSOURCE, QMD_MCS_MATERIAL);
  ClearTo(0xFF000000u);
  FullQuad(0.5f, 0xFF00FF00u);
  // Material ambient (1, 0.5, 0.25) times 255 gives 255, 127.5 and 63.75, which read back as 255,
  // 128 and 64 within 2.
  ExpectNear(Pixel(16, 16), {255, 128, 64, 255}, 2, "ambient from the material");

  // Lit alpha is the diffuse alpha, here the vertex's: 0 fails the alpha test.
  dev_->SetRenderState(QMD_RS_ALPHATESTENABLE, 1);
  dev_->SetRenderState(QMD_RS_ALPHAFUNC, QMD_CMP_GREATER);
  dev_->SetRenderState(QMD_RS_ALPHAREF, 128);
  dev_->SetTextureStageState(0, QMD_TSS_ALPHAOP, QMD_TOP_MODULATE);
  // Alpha becomes texture alpha 255 times vertex diffuse alpha 0. That is 0, not greater than 128,
  // so the fragment is discarded and the black clear stays.
  dev_->SetTextureStageState(0, QMD_TSS_ALPHAARG2, QMD_TA_DIFFUSE);
  ClearTo(0xFF000000u);
  FullQuad(0.5f, 0x0000FF00u);
  ExpectNear(Pixel(16, 16), {0, 0, 0, 255}, 0, "transparent vertex");
  dev_->SetTexture(0, nullptr);
  white->Release();
}

TEST_F(GLDeviceTest, TextureStagesCombineAsTheDeviceDefinesThem) {
  const Rgba texel = {200, 100, 50, 128}, diffuse = {40, 80, 160, 255};
  IQMDeviceTexture* t = MakeTexture(QMD_FMT_A8R8G8B8, std::vector<Rgba>(4, texel), 2);
  // ARGB with red 255, green 0 and blue 128, as the texture factor case expects.
  dev_->SetRenderState(QMD_RS_TEXTUREFACTOR, 0x40FF0080u);
  const std::uint32_t packed = 0xFF2850A0u;  // diffuse as a vertex colour
  struct Stage {
    std::uint32_t op, arg1, arg2;
  };
  // Expected values follow from texel (200, 100, 50) and diffuse (40, 80, 160). Modulate gives 200
  // * 40 / 255 = 31.4, and likewise 31 in every channel; 2x doubles to 63; add gives 240, 180,
  // 210; subtract clamps 50 - 160 to 0; blending by alpha 128 / 255 gives 200 * 0.502 + 40 * 0.498
  // = 120. The listed alpha is not compared.
  struct Case {
    const char* what;
    Stage s0, s1;  // s1.op 0: stage 1 stays disabled
    Rgba expected;
  } cases[] = {
      {"modulate", {QMD_TOP_MODULATE, QMD_TA_TEXTURE, QMD_TA_DIFFUSE}, {}, {31, 31, 31, 0}},
      {"modulate 2x", {QMD_TOP_MODULATE2X, QMD_TA_TEXTURE, QMD_TA_DIFFUSE}, {}, {63, 63, 63, 0}},
      {"select arg 2", {QMD_TOP_SELECTARG2, QMD_TA_TEXTURE, QMD_TA_DIFFUSE}, {}, diffuse},
      {"add", {QMD_TOP_ADD, QMD_TA_TEXTURE, QMD_TA_DIFFUSE}, {}, {240, 180, 210, 0}},
      {"subtract", {QMD_TOP_SUBTRACT, QMD_TA_TEXTURE, QMD_TA_DIFFUSE}, {}, {160, 20, 0, 0}},
      {"blend by texture alpha",
       {QMD_TOP_BLENDTEXTUREALPHA, QMD_TA_TEXTURE, QMD_TA_DIFFUSE},
       {},
       {120, 90, 105, 0}},
      {"texture factor", {QMD_TOP_SELECTARG1, QMD_TA_TFACTOR, QMD_TA_CURRENT}, {}, {255, 0, 128, 0}},
      {"complement", {QMD_TOP_SELECTARG1, QMD_TA_TEXTURE | QMD_TA_COMPLEMENT, 0}, {}, {55, 155, 205, 0}},
      {"alpha replicated",
       {QMD_TOP_SELECTARG1, QMD_TA_TEXTURE | QMD_TA_ALPHAREPLICATE, 0},
       {},
       {128, 128, 128, 0}},
      {"second stage adds diffuse",
       {QMD_TOP_SELECTARG1, QMD_TA_TEXTURE, 0},
       {QMD_TOP_ADD, QMD_TA_CURRENT, QMD_TA_DIFFUSE},
       {240, 180, 210, 0}},
      {"a stage without a texture reads white",
       {QMD_TOP_SELECTARG1, QMD_TA_TEXTURE, 0},
       {QMD_TOP_MODULATE, QMD_TA_TEXTURE, QMD_TA_CURRENT},
       {200, 100, 50, 0}},
  };
  dev_->SetTexture(0, t);
  for (const Case& c : cases) {
    dev_->SetTextureStageState(0, QMD_TSS_COLOROP, c.s0.op);
    dev_->SetTextureStageState(0, QMD_TSS_COLORARG1, c.s0.arg1);
    dev_->SetTextureStageState(0, QMD_TSS_COLORARG2, c.s0.arg2);
    // A zero op in the table means stage 1 stays disabled. Its arguments are still written, as 0
    // when the case leaves them out.
    dev_->SetTextureStageState(1, QMD_TSS_COLOROP, c.s1.op ? c.s1.op : QMD_TOP_DISABLE);
    dev_->SetTextureStageState(1, QMD_TSS_COLORARG1, c.s1.arg1);
    dev_->SetTextureStageState(1, QMD_TSS_COLORARG2, c.s1.arg2);
    // The vertex carries only coordinate set 0, so stage 1 is pointed at it rather than at its own
    // set.
    dev_->SetTextureStageState(1, QMD_TSS_TEXCOORDINDEX, 0);
    ClearTo(0xFF000000u);
    FullQuad(0.5f, packed);
    // Tolerance 2 absorbs rounding, such as 31.4 becoming 31.
    ExpectNear(Pixel(16, 16), c.expected, 2, c.what);
  }
  dev_->SetTexture(0, nullptr);
  t->Release();
}

TEST_F(GLDeviceTest, AlphaTestHidesKeyedPixels) {
  const Rgba key = {255, 0, 255, 0}, red = {255, 0, 0, 255};
  // Magenta with alpha 0 is the key. Texels 1 and 2 carry it, so the top-right and bottom-left
  // quadrants fail the alpha test against 0x80, and the blue clear shows there.
  IQMDeviceTexture* t = MakeTexture(QMD_FMT_A8R8G8B8, {red, key, key, red}, 2);
  dev_->SetTexture(0, t);
  dev_->SetRenderState(QMD_RS_ALPHATESTENABLE, 1);
  dev_->SetRenderState(QMD_RS_ALPHAFUNC, QMD_CMP_GREATER);
  dev_->SetRenderState(QMD_RS_ALPHAREF, 0x80);
  ClearTo(0xFF0000FFu);
  FullQuad();
  ExpectNear(Pixel(4, 4), {255, 0, 0, 255}, 0, "kept");
  ExpectNear(Pixel(28, 4), {0, 0, 255, 255}, 0, "keyed: background shows");
  ExpectNear(Pixel(4, 28), {0, 0, 255, 255}, 0, "keyed: background shows");
  ExpectNear(Pixel(28, 28), {255, 0, 0, 255}, 0, "kept");
  dev_->SetTexture(0, nullptr);
  t->Release();
}

TEST_F(GLDeviceTest, DepthRangeIsZeroToOne) {
  // With depth cleared to 1, four quads are drawn over one another without clearing in between,
  // and each is checked at the centre.
  dev_->SetRenderState(QMD_RS_ZENABLE, 1);
  ClearTo(0xFF000000u);
  FullQuad(-0.5f, 0xFFFF0000u);  // in front of the near plane: clipped
  // Under OpenGL's default -1..1 depth range, z = -0.5 would be kept; this device maps 0..1, so
  // the quad is clipped.
  ExpectNear(Pixel(16, 16), {0, 0, 0, 255}, 0, "z < 0 is clipped");
  FullQuad(0.9f, 0xFF00FF00u);
  ExpectNear(Pixel(16, 16), {0, 255, 0, 255}, 0, "z = 0.9 is drawn");
  FullQuad(0.95f, 0xFFFF0000u);  // behind: fails LESSEQUAL
  ExpectNear(Pixel(16, 16), {0, 255, 0, 255}, 0, "farther is hidden");
  FullQuad(0.1f, 0xFF0000FFu);
  ExpectNear(Pixel(16, 16), {0, 0, 255, 255}, 0, "nearer wins");
}

TEST_F(GLDeviceTest, CullModeNamesTheWindingOnScreen) {
  // Vertices 0, 1, 2 of the strip run top-left, top-right, bottom-left: clockwise on screen.
  struct Case {
    std::uint32_t cull;
    bool drawn;
  } cases[] = {{QMD_CULL_NONE, true}, {QMD_CULL_CCW, true}, {QMD_CULL_CW, false}};
  // Only clockwise culling removes the quad, both strip triangles together, leaving the centre
  // black.
  for (const Case& c : cases) {
    dev_->SetRenderState(QMD_RS_CULLMODE, c.cull);
    ClearTo(0xFF000000u);
    FullQuad(0.5f, 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(16, 16).r, c.drawn ? 255 : 0) << "cull mode " << c.cull;
  }
}

TEST_F(GLDeviceTest, ScreenCameraPutsPixelRowsTopDown) {
  // The renderer's 2D camera: y flipped in the view, orthographic projection.
  CQMMatrix view;
  // With translation in the bottom row, these two entries map y to 32 - y. So y = 2 becomes 30,
  // near the top of the 0..32 orthographic range, which is row 2 counted from the top.
  view.m[1][1] = -1.0f;
  view.m[3][1] = static_cast<float>(kSize);
  const CQMMatrix proj = QMMatrixOrthoOffCenterLH(0, kSize, 0, kSize, -100.0f, 100.0f);
  SQMDMatrix v, p;
  // Copied element for element into the device's matrix type.
  std::memcpy(v.m, view.m, sizeof(v.m));
  std::memcpy(p.m, proj.m, sizeof(p.m));
  dev_->SetTransform(QMD_TS_VIEW, &v);
  dev_->SetTransform(QMD_TS_PROJECTION, &p);
  ClearTo(0xFF000000u);
  Quad(4, 2, 12, 6, 0.0f, 0xFFFFFFFFu);  // pixels x 4..11, y 2..5
  // One pixel inside each corner is lit and one pixel past each edge is not, pinning the rectangle
  // to columns 4..11 and rows 2..5.
  EXPECT_EQ(Pixel(4, 2).r, 255);
  EXPECT_EQ(Pixel(11, 5).r, 255);
  EXPECT_EQ(Pixel(3, 2).r, 0);
  EXPECT_EQ(Pixel(4, 1).r, 0);
  EXPECT_EQ(Pixel(12, 5).r, 0);
  EXPECT_EQ(Pixel(11, 6).r, 0);
}

TEST_F(GLDeviceTest, IndexedDrawsCheckEveryIndex) {
  IQMDeviceIndexBuffer* ib = nullptr;
  // Six 16-bit indices, 12 bytes.
  ASSERT_EQ(dev_->CreateIndexBuffer(6 * 2, QMD_USAGE_WRITEONLY, QMD_FMT_INDEX16, QMD_POOL_MANAGED, &ib),
            QMD_OK);
  const std::uint16_t good[6] = {0, 1, 2, 2, 1, 3};
  void* p = nullptr;
  ASSERT_EQ(ib->Lock(0, 0, &p, 0), QMD_OK);
  std::memcpy(p, good, sizeof(good));
  ib->Unlock();
  Quad(-1, 1, 1, -1, 0.5f, 0xFFFFFFFFu);  // leaves four vertices in the buffer
  ClearTo(0xFF000000u);
  ASSERT_EQ(dev_->SetIndices(ib), QMD_OK);
  // Two triangles from indices 0..5 over vertices 0..3 cover the whole back buffer.
  EXPECT_EQ(dev_->DrawIndexedPrimitive(QMD_PT_TRIANGLELIST, 0, 0, 4, 0, 2), QMD_OK);
  EXPECT_EQ(Pixel(16, 16).r, 255);
  // A range past the indices, a base that pushes index 3 past the vertices,
  // a plain draw past the vertices, and an index past them.
  EXPECT_EQ(dev_->DrawIndexedPrimitive(QMD_PT_TRIANGLELIST, 0, 0, 4, 3, 2), QMD_ERR_INVALIDCALL);
  // Base 1 turns index 3 into vertex 4, but only vertices 0..3 exist.
  EXPECT_EQ(dev_->DrawIndexedPrimitive(QMD_PT_TRIANGLELIST, 1, 0, 4, 0, 2), QMD_ERR_INVALIDCALL);
  // One triangle from indices 0, 1, 2 with base 1 uses vertices 1..3, which is in range.
  EXPECT_EQ(dev_->DrawIndexedPrimitive(QMD_PT_TRIANGLELIST, 1, 0, 3, 0, 1), QMD_OK);
  // Starting at vertex 2, one list triangle needs vertices 2..4.
  EXPECT_EQ(dev_->DrawPrimitive(QMD_PT_TRIANGLELIST, 2, 1), QMD_ERR_INVALIDCALL);
  const std::uint16_t bad[6] = {0, 1, 2, 2, 1, 4};
  ASSERT_EQ(ib->Lock(0, 0, &p, 0), QMD_OK);
  std::memcpy(p, bad, sizeof(bad));
  ib->Unlock();
  // The last index, 4, names a vertex past the four in the buffer, so the draw is refused even
  // though its counts are in range.
  EXPECT_EQ(dev_->DrawIndexedPrimitive(QMD_PT_TRIANGLELIST, 0, 0, 4, 0, 2), QMD_ERR_INVALIDCALL);
  dev_->SetIndices(nullptr);
  ib->Release();
}

TEST_F(GLDeviceTest, ResetKeepsResourcesAndResizesTheBackBuffer) {
  IQMDeviceTexture* t = MakeTexture(QMD_FMT_R5G6B5, std::vector<Rgba>(4, {0, 255, 0, 255}), 2);
  SQMDPresentParameters bigger = params_;
  bigger.backBufferWidth = 48;
  bigger.backBufferHeight = 40;
  // Only the size changes; the texture created before Reset is bound and drawn after it.
  ASSERT_EQ(dev_->Reset(&bigger), QMD_OK);
  dev_->SetTexture(0, t);
  ClearTo(0xFF000000u);
  FullQuad();
  // Height 40 is passed so the GL row flip uses the new size. (47, 0) and (0, 39) are opposite
  // corners of 48 x 40.
  ExpectNear(Pixel(47, 0, 40), {0, 255, 0, 255}, 0, "corner of the new size");
  ExpectNear(Pixel(0, 39, 40), {0, 255, 0, 255}, 0, "corner of the new size");
  EXPECT_EQ(dev_->Present(), QMD_OK);
  dev_->SetTexture(0, nullptr);
  t->Release();
}

TEST_F(GLDeviceTest, PresentScalesOntoTheWindowKeepingAspectInFullScreen) {
  // Left half red, right half green, on a back buffer twice as wide as high.
  SQMDPresentParameters wide = params_;
  wide.backBufferWidth = 32;
  wide.backBufferHeight = 16;
  struct Case {
    int windowed;
    int top, bottom;  // rows of the 64 x 64 window the picture covers
  } cases[] = {{1, 0, 64}, {0, 16, 48}};
  // The window is shown and events are pumped for about 200 ms, so it is mapped before its pixels
  // are read.
  SDL_ShowWindow(window_);
  for (int i = 0; i < 20; ++i) {
    SDL_PumpEvents();
    SDL_Delay(10);
  }
  for (const Case& c : cases) {
    wide.windowed = c.windowed;
    ASSERT_EQ(dev_->Reset(&wide), QMD_OK);
    ClearTo(0xFF00FF00u);
    Quad(-1, 1, 0, -1, 0.5f, 0xFFFF0000u);
    // Twice: the first frame after the window appears may not reach it.
    ASSERT_EQ(dev_->Present(), QMD_OK);
    ASSERT_EQ(dev_->Present(), QMD_OK);
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window_, &wm));
    // XSync waits until the X server has handled pending requests, so the captured image holds the
    // presented frame.
    XSync(wm.info.x11.display, False);
    XImage* shot = XGetImage(wm.info.x11.display, wm.info.x11.window, 0, 0, 64, 64, AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    // Reads red, green and blue from bits 16..23, 8..15 and 0..7 of each captured pixel.
    auto windowPixel = [shot](int x, int y) {
      const unsigned long p = XGetPixel(shot, x, y);
      return Rgba{static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
                  static_cast<int>(p & 0xFF), 255};
    };
    const int middle = (c.top + c.bottom) / 2;
    ExpectNear(windowPixel(10, middle), {255, 0, 0, 255}, 0, "left half");
    ExpectNear(windowPixel(54, middle), {0, 255, 0, 255}, 0, "right half");
    // The left half spans back-buffer columns 0..15, scaled by 2 to window columns 0..31, so
    // column 31 is red and column 32 green.
    ExpectNear(windowPixel(31, c.top), {255, 0, 0, 255}, 0, "first row of the picture");
    ExpectNear(windowPixel(32, c.bottom - 1), {0, 255, 0, 255}, 0, "last row of the picture");
    // Bars exist only in the full-screen case.
    if (c.top > 0) {
      ExpectNear(windowPixel(10, c.top - 1), {0, 0, 0, 255}, 0, "bar above");
      ExpectNear(windowPixel(54, c.bottom), {0, 0, 0, 255}, 0, "bar below");
    }
    XDestroyImage(shot);
  }
}

TEST_F(GLDeviceTest, ResourcesOutlivingTheDeviceStayHarmless) {
  // The texture is still bound to stage 0 when the device is released. Its lock, the buffer's lock
  // and both later releases must still succeed.
  IQMDeviceTexture* t = MakeTexture(QMD_FMT_A8R8G8B8, std::vector<Rgba>(4, {1, 2, 3, 4}), 2);
  IQMDeviceVertexBuffer* vb = nullptr;
  // FVF 0 gives a plain 64-byte buffer.
  ASSERT_EQ(dev_->CreateVertexBuffer(64, 0, 0, QMD_POOL_MANAGED, &vb), QMD_OK);
  dev_->SetTexture(0, t);
  QMD_SafeRelease(dev_);
  SQMDLockedRect lr;
  EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), QMD_OK);
  EXPECT_EQ(t->UnlockRect(0), QMD_OK);
  void* p = nullptr;
  EXPECT_EQ(vb->Lock(0, 0, &p, 0), QMD_OK);
  EXPECT_EQ(vb->Unlock(), QMD_OK);
  t->Release();
  vb->Release();
}

}  // namespace
