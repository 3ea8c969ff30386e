// The 3D desktop loading the real renderer plug-in and drawing through it on
// OpenGL (Mesa's software renderer under Xvfb).
#include "engine/render/QM3DDesktop.h"

#include "engine/drive/QMFolderDrive.h"
#include "engine/render/QMRCTextureContainer.h"
#include "platform/window/QMScriptedWindowSystem.h"
#include "tests/render/PluginFolder.h"

#include <GL/gl.h>
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace {

class PluginGLTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Ok());
    QMSetWindowSystem(&windows_);
    folder_.Install(std::string(Z7_BIN_DIR) + "QMRenderDirectX.so");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("plug-in", 0, 0, 256, 210, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
    QMSetWindowSystem(nullptr);
  }

  CQMScriptedWindowSystem windows_;
  CPluginFolder folder_;
  CQMFolderDrive drive_;
  SDL_Window* window_ = nullptr;
};

TEST_F(PluginGLTest, LoadsThePluginByItsFactoryAndDraws) {
  SQMRCRenderProperties p;
  p.width = 64;
  p.height = 48;
  CQM3DDesktop desktop(drive_);
  // No window to draw on: the renderer will not enable and the library goes.
  EXPECT_EQ(desktop.AttachToWindow(QMRENDERER_DIRECTX, nullptr, p), QM_E_FAIL);
  EXPECT_FALSE(desktop.HasLibrary());
  EXPECT_FALSE(QMIsLibraryLoaded(folder_.PluginPath()));

  // The plug-in opens its own log in the working folder as it is loaded,
  // which empties an old one.
  PutFile(folder_.WorkingFolder() + "qmDXlogfile.txt", "an old log");
  ASSERT_EQ(desktop.AttachToWindow(QMRENDERER_DIRECTX, window_, p), QM_OK);
  EXPECT_EQ(GetFile(folder_.WorkingFolder() + "qmDXlogfile.txt"), "");
  IQMRender* renderer = desktop.GetRenderer();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->GetDrive(), &drive_);
  EXPECT_NE(renderer->GetTextureContainer(), nullptr);
  EXPECT_EQ(renderer->GetRenderState(QMRC_RS_ALPHAREFERENCE), 128u);

  renderer->Clear(QMRC_CLEAR_TARGET | QMRC_CLEAR_ZBUFFER, {0.0f, 0.0f, 1.0f, 1.0f}, 1.0f, 0);
  renderer->Begin();
  renderer->Start2D();
  renderer->DrawRectagle2D({0, 0, 1, 1});
  renderer->End2D();
  renderer->End();
  std::uint8_t topLeft[4] = {}, next[4] = {};
  glReadPixels(0, 47, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, topLeft);
  glReadPixels(1, 47, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, next);
  // The quad's one pixel takes its corners' colours, not the blue background.
  EXPECT_GT(topLeft[1], 100);
  EXPECT_LT(topLeft[2], 200);
  EXPECT_EQ(next[0], 0);
  EXPECT_EQ(next[1], 0);
  EXPECT_EQ(next[2], 255);

  EXPECT_EQ(renderer->Release(), 1u);
  desktop.DetachFromWindow();
  EXPECT_FALSE(QMIsLibraryLoaded(folder_.PluginPath()));
  EXPECT_TRUE(windows_.boxes.empty());
}

// Everything but the factory stays inside the plug-in; in particular its own
// log and string classes never bind to the program's.
TEST(PluginExports, OnlyTheFactoryIsVisible) {
  void* plugin = dlopen(Z7_BIN_DIR "QMRenderDirectX.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(plugin, nullptr) << dlerror();
  EXPECT_NE(dlsym(plugin, QMRENDER_FACTORY_NAME), nullptr);
  for (const char* hidden : {"_ZN16CQMRenderDirectX7ReleaseEv", "_ZN10CQMLogFile11GetInstanceEv",
                             "_ZN9CQMStringC1EPKc", "_Z18QMCreateGLDirect3Dj"})
    EXPECT_EQ(dlsym(plugin, hidden), nullptr) << hidden;
  dlclose(plugin);
}

}  // namespace
