// The shipped window system: SDL2 windows with OpenGL support, SDL's event
// queue, SDL's simple message box, and the X11 system tray.
//
// Produced: key downs/ups (with repeats), mouse moves and the three buttons,
// close requests, exposes, and reports of placement and focus changes. An
// interrupt or terminate signal arrives as WM_CLOSE.
// Not produced: character messages, the mouse wheel, double clicks (the
// program's class never asks for them) and dropped files.
#pragma once

#include <memory>

#include "platform/window/QMWindowSystem.h"

std::unique_ptr<IQMWindowSystem> QMCreateSDLWindowSystem();

// The X11 window behind a window and behind a docked notification-area icon
// (0 when there is none), for tools that drive the display from outside.
unsigned long QMSDLNativeWindowId(HWND hwnd);
unsigned long QMSDLTrayIconWindowId(HWND hwnd, UINT id);
