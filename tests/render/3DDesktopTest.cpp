// The 3D desktop loading plug-in libraries for real: small test libraries are
// put where the plug-in is looked for ("../../dll/" from the working folder).
#include "engine/render/QM3DDesktop.h"

#include "engine/drive/QMFolderDrive.h"
#include "platform/window/QMScriptedWindowSystem.h"
#include "tests/render/PluginFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Notes whether the plug-in library was still loaded when the fake renderer
// went (it closes a null file on its drive as it is deleted).
class CWatchingDrive : public CQMFolderDrive {
public:
  QMIORESULT Close(SQMIOHandle** handle) override {
    if (!handle) {
      ++rendererDeaths;
      void* still = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
      libraryLoadedAtDeath = still != nullptr;
      if (still) dlclose(still);
      return QMIO_OK;
    }
    return CQMFolderDrive::Close(handle);
  }
  std::string library;
  int rendererDeaths = 0;
  bool libraryLoadedAtDeath = false;
};

HWND SomeWindow() {
  static int window;
  return reinterpret_cast<HWND>(&window);
}

SQMRCRenderProperties Properties() {
  SQMRCRenderProperties p;
  p.width = 512;
  p.height = 420;
  p.fullScreen = 1;
  return p;
}

class Desktop3DTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Ok());
    QMSetWindowSystem(&windows_);
    drive_.library = folder_.PluginPath();
  }
  void TearDown() override { QMSetWindowSystem(nullptr); }
  // Puts a test library where the development layout looks for the plug-in.
  void Install(const char* library) { folder_.Install(std::string(Z7_TEST_LIB_DIR) + library); }

  CQMScriptedWindowSystem windows_;
  CPluginFolder folder_;
  CWatchingDrive drive_;
};

TEST_F(Desktop3DTest, AttachesReleasesBeforeUnloadingAndAttachesAgain) {
  Install("test_FakeRenderer.so");
  CQM3DDesktop desktop(drive_);
  EXPECT_EQ(desktop.GetRenderer(), nullptr);
  ASSERT_EQ(desktop.AttachToWindow(QMRENDERER_DIRECTX, SomeWindow(), Properties()), QM_OK);
  EXPECT_TRUE(desktop.IsAttached());
  EXPECT_EQ(desktop.GetWindow(), SomeWindow());
  EXPECT_EQ(desktop.GetWidth(), 512);
  EXPECT_EQ(desktop.GetHeight(), 420);
  EXPECT_TRUE(desktop.IsFullScreen());
  EXPECT_TRUE(QMIsLibraryLoaded(drive_.library));
  EXPECT_EQ(desktop.AttachToWindow(QMRENDERER_DIRECTX, SomeWindow(), Properties()), QM_E_ALREADY);

  // Each GetRenderer adds a reference the caller gives back.
  IQMRender* renderer = desktop.GetRenderer();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->GetDrive(), &drive_);
  EXPECT_EQ(renderer->AddRef(), 3u);
  EXPECT_EQ(renderer->Release(), 2u);
  EXPECT_EQ(renderer->Release(), 1u);

  desktop.DetachFromWindow();
  EXPECT_EQ(drive_.rendererDeaths, 1);
  EXPECT_TRUE(drive_.libraryLoadedAtDeath);
  EXPECT_FALSE(QMIsLibraryLoaded(drive_.library));
  EXPECT_FALSE(desktop.IsAttached());
  EXPECT_EQ(desktop.GetWindow(), nullptr);
  EXPECT_EQ(desktop.GetWidth(), 512);
  EXPECT_EQ(desktop.GetRenderer(), nullptr);
  desktop.DetachFromWindow();
  EXPECT_EQ(drive_.rendererDeaths, 1);

  ASSERT_EQ(desktop.AttachToWindow(QMRENDERER_DIRECTX, SomeWindow(), Properties()), QM_OK);
  desktop.DetachFromWindow();
  EXPECT_TRUE(windows_.boxes.empty());
}

TEST_F(Desktop3DTest, FailuresAnswerTheirCodesAndKeepNothing) {
  CQM3DDesktop desktop(drive_);
  // Kinds are checked before anything is loaded.
  EXPECT_EQ(desktop.AttachToWindow(QMRENDERER_OTHER, SomeWindow(), Properties()), QM_E_NOTSUPPORTED);
  EXPECT_EQ(desktop.AttachToWindow(0, SomeWindow(), Properties()), QM_E_INVALIDARG);
  EXPECT_EQ(desktop.AttachToWindow(3, SomeWindow(), Properties()), QM_E_INVALIDARG);
  // Nothing in either place.
  EXPECT_EQ(desktop.AttachToWindow(QMRENDERER_DIRECTX, SomeWindow(), Properties()), QM_E_LIBNOTFOUND);
  EXPECT_FALSE(desktop.HasLibrary());

  const struct {
    const char* library;
    HWND window;
    QMRESULT code;
  } cases[] = {
      {"test_NoFactory.so", SomeWindow(), QM_E_ENTRYNOTFOUND},
      {"test_NullFactory.so", SomeWindow(), QM_E_CREATE},
      {"test_FakeRenderer.so", nullptr, QM_E_FAIL},  // the renderer will not enable
  };
  for (const auto& c : cases) {
    std::filesystem::remove(drive_.library);
    Install(c.library);
    EXPECT_EQ(desktop.AttachToWindow(QMRENDERER_DIRECTX, c.window, Properties()), c.code) << c.library;
    EXPECT_FALSE(desktop.IsAttached()) << c.library;
    EXPECT_FALSE(desktop.HasLibrary()) << c.library;
    EXPECT_FALSE(QMIsLibraryLoaded(drive_.library)) << c.library;
    EXPECT_EQ(desktop.GetRenderer(), nullptr) << c.library;
  }
  // The renderer that would not enable was released before its library went.
  EXPECT_EQ(drive_.rendererDeaths, 1);
  EXPECT_TRUE(drive_.libraryLoadedAtDeath);
  // And the desktop starts again from loading.
  EXPECT_EQ(desktop.AttachToWindow(QMRENDERER_DIRECTX, SomeWindow(), Properties()), QM_OK);
  desktop.DetachFromWindow();
}

TEST_F(Desktop3DTest, DestroyingAnAttachedDesktopOnlyWarns) {
  Install("test_FakeRenderer.so");
  auto* desktop = new CQM3DDesktop(drive_);
  delete desktop;
  EXPECT_TRUE(windows_.boxes.empty());

  desktop = new CQM3DDesktop(drive_);
  ASSERT_EQ(desktop->AttachToWindow(QMRENDERER_DIRECTX, SomeWindow(), Properties()), QM_OK);
  delete desktop;
  ASSERT_EQ(windows_.boxes.size(), 1u);
  EXPECT_EQ(windows_.boxes[0].text, "There is a 3D-Desktop not detached from a window!");
  EXPECT_EQ(windows_.boxes[0].caption, "Warning");
  EXPECT_EQ(windows_.boxes[0].kind, MB_ICONEXCLAMATION);
  // Neither the renderer nor its library was given back.
  EXPECT_EQ(drive_.rendererDeaths, 0);
  EXPECT_TRUE(QMIsLibraryLoaded(drive_.library));
}

}  // namespace
