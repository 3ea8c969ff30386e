// SDL keys to the virtual-key codes the engine's key tables use.
#pragma once

// sym is an SDL_Keycode, scancode an SDL_Scancode; 0 for keys without a code.
int QMVirtualKeyFromSDL(int sym, int scancode);
