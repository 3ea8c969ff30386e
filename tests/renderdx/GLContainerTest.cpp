// The containers on the OpenGL device (Mesa's software renderer under Xvfb):
// a colour-keyed Targa loaded through the texture container loses its key
// pixels to the alpha test, and a material's ambient colour tints a white
// texture on the device's default stage, as the game's text is drawn.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "ImageMaker.h"
#include "MemoryDrive.h"
#include "platform/device/gl/QMGLDevice.h"
#include "plugins/renderdx/QMRCMaterialContainerDX.h"
#include "plugins/renderdx/QMRCTextureContainerDX.h"

namespace {

// The back buffer is 16 x 16, so each texel of a 2 x 2 texture stretched over the quad covers an 8
// x 8 block of pixels.
constexpr int kSize = 16;

// 36 bytes a vertex, which is the stride passed to SetStreamSource and the stride BuffersTest
// expects for code 0x152.
struct Vertex {
  float x, y, z, nx, ny, nz;
  std::uint32_t diffuse;
  float u, v;
};

class GLContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("containers", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr);
    d3d_ = QMCreateGLDirect3D(QMD_SDK_VERSION);
    SQMDPresentParameters p;
    p.backBufferWidth = p.backBufferHeight = kSize;
    p.windowed = 1;
    p.enableAutoDepthStencil = 1;
    p.autoDepthStencilFormat = QMD_FMT_D16;
    ASSERT_EQ(d3d_->CreateDevice(0, QMD_DEVTYPE_HAL, window_, 0, &p, &dev_), QMD_OK);
    // The texture container reads its files from the in-memory drive and is initialised on the
    // device before any texture loads.
    textures_ = std::make_unique<CQMRCTextureContainer>(&drive_, 16);
    ASSERT_TRUE(textures_->Init(dev_));
    // Culling and depth testing are off so the quad's winding and depth cannot decide whether it
    // is drawn.
    dev_->SetRenderState(QMD_RS_CULLMODE, QMD_CULL_NONE);
    dev_->SetRenderState(QMD_RS_ZENABLE, 0);
    ASSERT_EQ(dev_->CreateVertexBuffer(4 * sizeof(Vertex), 0, 0x152, QMD_POOL_MANAGED, &quad_), QMD_OK);
  }
  void TearDown() override {
    // The container goes first, then the quad, device and Direct3D object, and the window and SDL
    // only after those.
    textures_.reset();
    QMD_SafeRelease(quad_);
    QMD_SafeRelease(dev_);
    QMD_SafeRelease(d3d_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  // The whole back buffer, texture 0..1 across it, every vertex of one colour.
  void DrawQuad(std::uint32_t diffuse) {
    // Corners at -1 and 1 cover the whole viewport, and texture v runs from 0 at the top to 1 at
    // the bottom.
    const Vertex v[4] = {{-1, 1, 0.5f, 0, 0, -1, diffuse, 0, 0},
                         {1, 1, 0.5f, 0, 0, -1, diffuse, 1, 0},
                         {-1, -1, 0.5f, 0, 0, -1, diffuse, 0, 1},
                         {1, -1, 0.5f, 0, 0, -1, diffuse, 1, 1}};
    void* p = nullptr;
    ASSERT_EQ(quad_->Lock(0, 0, &p, 0), QMD_OK);
    std::memcpy(p, v, sizeof v);
    quad_->Unlock();
    dev_->SetFVF(0x152);
    dev_->SetStreamSource(0, quad_, 0, sizeof(Vertex));
    ASSERT_EQ(dev_->DrawPrimitive(QMD_PT_TRIANGLESTRIP, 0, 2), QMD_OK);
  }
  static std::uint32_t Pixel(int x, int y) {
    std::uint8_t p[4];
    // GL counts rows from the bottom, so y is flipped; alpha is dropped and the result is
    // 0xRRGGBB.
    glReadPixels(x, kSize - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
  }

  SDL_Window* window_ = nullptr;
  IQMDirect3D* d3d_ = nullptr;
  IQMDevice* dev_ = nullptr;
  IQMDeviceVertexBuffer* quad_ = nullptr;
  CMemoryDrive drive_;
  std::unique_ptr<CQMRCTextureContainer> textures_;
};

TEST_F(GLContainerTest, ColourKeyedPixelsFailTheAlphaTest) {
  const std::uint32_t key = 0xFFFF00FFu, red = 0xFFFF0000u;
  // Top row red then key, bottom row key then red, so key pixels land in the top-right and
  // bottom-left blocks.
  drive_.Put("t\\keyed.tga", MakeTarga(2, 2, 24, {red, key, key, red}));
  textures_->SetClassOptions(2, 128, 255, 0, 255);
  textures_->UpdateConversionTable();
  const std::int32_t index = textures_->LoadTexture(2, CQMRCTextureID("t\\", "keyed.tga"));
  ASSERT_GE(index, 0);
  textures_->BindTexture(0, index);
  dev_->SetRenderState(QMD_RS_LIGHTING, 0);
  // Only fragments with alpha above 0x80 pass, and the key pixels fail; the clear colour is blue,
  // so a failed block reads 0x0000FF.
  dev_->SetRenderState(QMD_RS_ALPHATESTENABLE, 1);
  dev_->SetRenderState(QMD_RS_ALPHAFUNC, QMD_CMP_GREATER);
  dev_->SetRenderState(QMD_RS_ALPHAREF, 0x80);
  dev_->Clear(0, nullptr, QMD_CLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
  DrawQuad(0xFFFFFFFFu);
  EXPECT_EQ(Pixel(2, 2), 0xFF0000u);
  EXPECT_EQ(Pixel(13, 2), 0x0000FFu) << "key pixel: the background shows";
  EXPECT_EQ(Pixel(2, 13), 0x0000FFu);
  EXPECT_EQ(Pixel(13, 13), 0xFF0000u);
  textures_->UnbindStage(0);
}

TEST_F(GLContainerTest, MaterialAmbientColoursAWhiteTexture) {
  drive_.Put("t\\white.tga", MakeTarga(2, 2, 32, std::vector<std::uint32_t>(4, 0xFFFFFFFFu)));
  const std::int32_t index = textures_->LoadTexture(0, CQMRCTextureID("t\\", "white.tga"));
  ASSERT_GE(index, 0);
  textures_->BindTexture(0, index);
  CQMRCMaterialContainer materials(dev_, &drive_, 80);
  const std::int32_t yellow = materials.AddMaterial({1, 1, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 0);
  materials.ApplyMaterial(yellow);
  // As the renderer leaves the device: lighting on, white global ambient, vertex colour on.
  dev_->SetRenderState(QMD_RS_LIGHTING, 1);
  // With no light enabled, only the material's ambient times the white global ambient reaches the
  // colour, and the white texture leaves it as it is: yellow ambient gives 0xFFFF00.
  dev_->SetRenderState(QMD_RS_AMBIENT, 0x00FFFFFFu);
  dev_->Clear(0, nullptr, QMD_CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  DrawQuad(0xFF00FF00u);  // the vertex colour feeds only the diffuse part, which no light lights
  EXPECT_EQ(Pixel(8, 8), 0xFFFF00u);
  // The new ambient is applied again before drawing, and the same pixel turns cyan.
  materials.SetMaterialAmbient(yellow, {0, 1, 1, 1});
  materials.ApplyMaterial(yellow);
  DrawQuad(0xFF00FF00u);
  EXPECT_EQ(Pixel(8, 8), 0x00FFFFu);
  textures_->UnbindStage(0);
}

}  // namespace
