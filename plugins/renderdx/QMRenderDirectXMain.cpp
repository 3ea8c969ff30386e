// The plug-in's entry: its one exported symbol, and its own log, opened when
// the library is loaded into the process.
#include "engine/core/QMLogFile.h"
#include "plugins/renderdx/QMRenderDirectX.h"

#include <new>

__attribute__((visibility("default"))) IQMRender* CreateRenderer(IQMIODrive& drive) {
  return new (std::nothrow) CQMRenderDirectX(drive);
}

namespace {

__attribute__((constructor)) void OpenPluginLog() { CQMLogFile::GetInstance().Open("qmDXlogfile.txt"); }

}  // namespace
