// The engine's texts are bytes in the Windows-1252 code page; SDL and X11
// want UTF-8.
#pragma once

#include <string>

std::string QMWindows1252ToUtf8(const char* text);
