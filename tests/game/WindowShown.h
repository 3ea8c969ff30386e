// What the X server shows in a program window, read once the server has
// taken every request the program sent (presented frames included). Apart
// from the tests that include it, as Xlib's macros clash with GoogleTest's.
#pragma once

#include <vector>

#include "platform/window/QMWinTypes.h"

class CTestDisplay;

// 0xRRGGBB, row by row; empty when the window cannot be read.
std::vector<unsigned long> ShownPixels(CTestDisplay& display, HWND hwnd);
