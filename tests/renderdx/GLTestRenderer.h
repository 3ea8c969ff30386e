// The renderer on OpenGL in a hidden window, for tests that draw and read the
// frame back (Mesa's software renderer under the test command's X server).
#pragma once

#include <cstdint>
#include <string>

class CQMRenderDirectX;
class IQMIODrive;
struct SDL_Window;

class CGLTestRenderer {
 public:
  // False, with the reason in error, when SDL, the window or the renderer fails.
  bool Open(IQMIODrive& drive, int width, int height, std::string& error);
  // Releases the test's reference to the renderer and closes the window;
  // answers the references left, which should be none.
  std::uint32_t Close();
  CQMRenderDirectX* Get() const { return renderer_; }
  SDL_Window* Window() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  CQMRenderDirectX* renderer_ = nullptr;
  bool sdl_ = false;
};
