/*
 * CQM3DDesktop loads the renderer plug-in, makes the renderer through its exported factory and
 * enables it on a window; every failure after loading goes through ReleaseAll, so a failed attach
 * leaves no library or renderer behind, and DetachFromWindow undoes a successful one the same way.
 */
#include "engine/render/QM3DDesktop.h"

#include "platform/window/QMLibrary.h"
#include "platform/window/QMWinUser.h"

CQM3DDesktop::CQM3DDesktop(IQMIODrive& drive) : drive_(&drive) {}

CQM3DDesktop::~CQM3DDesktop() {
  if (attached_) {
    MessageBoxA(nullptr, "There is a 3D-Desktop not detached from a window!", "Warning", MB_ICONEXCLAMATION);
  }
}

QMRESULT CQM3DDesktop::AttachToWindow(std::int32_t kind, HWND window, SQMRCRenderProperties properties) {
  if (attached_) return QM_E_ALREADY;
  if (kind == QMRENDERER_OTHER) return QM_E_NOTSUPPORTED;
  if (kind != QMRENDERER_DIRECTX) return QM_E_INVALIDARG;

  // The development path is tried first, so a plug-in in the build tree wins over one beside the
  // program.
  library_ = LoadLibraryA(QMRENDER_LIBRARY_DEVELOPMENT);
  if (!library_) library_ = LoadLibraryA(QMRENDER_LIBRARY);
  if (!library_) return QM_E_LIBNOTFOUND;

  const auto factory = reinterpret_cast<QMCreateRendererFn>(GetProcAddress(library_, QMRENDER_FACTORY_NAME));
  if (!factory) {
    // Nothing else holds the library; keeping it would leak it.
    ReleaseAll();
    return QM_E_ENTRYNOTFOUND;
  }
  renderer_ = factory(*drive_);
  if (!renderer_) {
    ReleaseAll();
    return QM_E_CREATE;
  }
  if (!renderer_->EnableRenderer(window, properties)) {
    ReleaseAll();
    return QM_E_FAIL;
  }
  // State is recorded only after enabling succeeds; width and height keep 640 by 480 until then,
  // and ReleaseAll does not reset them.
  window_ = window;
  width_ = properties.width;
  height_ = properties.height;
  fullScreen_ = properties.IsFullScreen();
  attached_ = true;
  return QM_OK;
}

IQMRender* CQM3DDesktop::GetRenderer() {
  if (!attached_) return nullptr;
  renderer_->AddRef();
  return renderer_;
}

void CQM3DDesktop::DetachFromWindow() {
  if (attached_) ReleaseAll();
}

void CQM3DDesktop::ReleaseAll() {
  // The renderer's code lives in the library: release first, unload after.
  if (renderer_) {
    renderer_->Release();
    renderer_ = nullptr;
  }
  if (library_) {
    FreeLibrary(library_);
    library_ = nullptr;
  }
  window_ = nullptr;
  attached_ = false;
}
