// A plug-in whose factory makes nothing.
#include "engine/render/QMRender.h"

__attribute__((visibility("default"))) IQMRender* CreateRenderer(IQMIODrive&) { return nullptr; }
