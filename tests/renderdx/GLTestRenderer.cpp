/*
 * Open brings up SDL, a hidden OpenGL window and the renderer in that order, stopping at the first
 * failure with a reason in error. Close releases the renderer, destroys the window and quits SDL,
 * each only if Open got that far, which sdl_ and the null pointers record. The renderer's message
 * box is a lambda that does nothing.
 */
#include "tests/renderdx/GLTestRenderer.h"

#include <SDL.h>

#include "plugins/renderdx/QMRenderDirectX.h"

bool CGLTestRenderer::Open(IQMIODrive& drive, int width, int height, std::string& error) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  sdl_ = true;
  window_ = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  renderer_ = new CQMRenderDirectX(drive);
  renderer_->SetMessageBox([](const char*, const char*, std::uint32_t) {});
  SQMRCRenderProperties p;
  p.width = width;
  p.height = height;
  if (!renderer_->EnableRenderer(window_, p)) {
    error = "the renderer could not be enabled on OpenGL";
    return false;
  }
  return true;
}

std::uint32_t CGLTestRenderer::Close() {
  std::uint32_t left = 0;
  if (renderer_) left = renderer_->Release();
  renderer_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdl_) SDL_Quit();
  sdl_ = false;
  return left;
}
