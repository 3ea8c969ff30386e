// WinMain on a real SDL window, on a private X server: the window it makes
// and a key typed with xdotool reaching the application as a KeyDown event.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "../platform/window/TestDisplay.h"
#include "engine/frame/QMWinMain.h"
#include "platform/window/QMSDLWindowSystem.h"
#include "platform/window/QMWinUser.h"

namespace {

// Application that records the real window's title and sizes on its first idle call, then types
// 'p' into the window with xdotool and waits for the key to arrive as an event.
class CDisplayApp : public CQMWinMain {
 public:
  std::string title;
  int clientWidth = 0, clientHeight = 0, realWidth = 0, realHeight = 0;
  std::uint32_t key = 0;
  int idles = 0;
  bool typed = false;
  Uint32 start = 0;

  bool GetWindowSize(int& w, int& h) override {
    w = 512;
    h = 420;
    return true;
  }
  bool GetWindowPosition(int& x, int& y) override {
    x = 80;
    y = 60;
    return true;
  }
  bool OnEvent(EQMWinEvent event, void* p) override {
    if (event == QMWINEVENT_WINDOWREADY) start = SDL_GetTicks();
    // A key is only taken once the xdotool command has run, so an earlier key event cannot end the
    // test. The key that is taken ends the loop through PostQuitMessage.
    if (event == QMWINEVENT_KEYDOWN && typed) {
      key = *static_cast<std::uint32_t*>(p);
      PostQuitMessage(0);
    }
    return false;
  }
  void OnIdle() override {
    // Only the first idle call measures and types; later calls just wait for the key or the
    // timeout.
    if (++idles == 1) {
      title = SDL_GetWindowTitle(m_hWnd);
      GetClientSize(clientWidth, clientHeight);
      SDL_GetWindowSize(m_hWnd, &realWidth, &realHeight);
      const std::string id = std::to_string(QMSDLNativeWindowId(m_hWnd));
      typed = CTestDisplay::Run("xdotool windowfocus --sync " + id + " key p");
    }
    // Counted from WindowReady, five seconds without the key ends the loop, so the test fails
    // instead of hanging.
    if (SDL_GetTicks() - start > 5000) SetQuit();  // the key never came
    SDL_Delay(1);
  }
};

TEST(WinMainDisplayTest, RealWindowWithTheTitleAndSizeDeliversTypedKeys) {
  CTestDisplay display;
  ASSERT_TRUE(display.Start());
  int result = -1;
  {
    CDisplayApp app;
    result = WinMain(reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr)), nullptr, nullptr, SW_SHOWDEFAULT);
    EXPECT_EQ(app.title, "Z7 Zuved");
    EXPECT_EQ(app.clientWidth, 512);
    EXPECT_EQ(app.clientHeight, 420);
    EXPECT_EQ(app.realWidth, 512);
    EXPECT_EQ(app.realHeight, 420);
    EXPECT_TRUE(app.typed);
    // Typing a lower-case p is expected to arrive as the key code 'P'.
    EXPECT_EQ(app.key, static_cast<std::uint32_t>('P'));
    // Once WinMain returns, the window has been destroyed and the handle cleared.
    EXPECT_EQ(app.GetHWnd(), nullptr);
  }
  EXPECT_EQ(result, 0);
}

}  // namespace
