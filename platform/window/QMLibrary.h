// Run-time loading of shared libraries, with the other platform's names.
// A name ending in ".dll" is looked for as ".so". A bare file name is looked
// for beside the running program first, then on the system's library path;
// a name with a folder in it ("\" or "/" both separate) is taken from the
// working directory.
#pragma once

#include "platform/window/QMWinTypes.h"

HMODULE LoadLibraryA(LPCSTR fileName);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);
