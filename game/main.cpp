// Z7Lines: the game program. The application object registers itself when it
// is constructed, before main runs; main hands over to the window loop.
#include "engine/frame/QMWinMain.h"
#include "game/LinesApp.h"

static CLinesApp s_application;

int main() { return QMRunWinMain(); }
