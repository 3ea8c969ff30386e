/*
 * Reads back what the X server displays for an SDL window, and returns nothing when the window is
 * not on X11.
 */
#include "tests/game/WindowShown.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "tests/platform/window/TestDisplay.h"

std::vector<unsigned long> ShownPixels(CTestDisplay& display, HWND hwnd) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(hwnd, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  // XSync waits until the server has handled every queued request, so the pixels include frames
  // that were already presented.
  XSync(info.info.x11.display, False);
  return display.Pixels(info.info.x11.window);
}
