// The program's binding to the renderer plug-in: loads the library at run
// time, makes the renderer through the library's factory, enables it on the
// game window and hands it out. The program never links against the plug-in.
#pragma once

#include "engine/core/QMResult.h"
#include "engine/render/QMRender.h"
#include "platform/window/QMWinTypes.h"

class IQMIODrive;

// Renderer kinds: the plug-in on the graphics device, and a second kind that
// is not available.
constexpr std::int32_t QMRENDERER_DIRECTX = 1;
constexpr std::int32_t QMRENDERER_OTHER = 2;

// Where the plug-in is looked for, in this order: a development layout two
// folders up from the working directory, then beside the program.
constexpr const char* QMRENDER_LIBRARY_DEVELOPMENT = "../../dll/QMRenderDirectX.dll";
constexpr const char* QMRENDER_LIBRARY = "QMRenderDirectX.dll";

class CQM3DDesktop {
public:
  explicit CQM3DDesktop(IQMIODrive& drive);
  // Never detaches: an attached desktop only warns, since the renderer may
  // still be referenced elsewhere and its library must stay loaded.
  virtual ~CQM3DDesktop();
  CQM3DDesktop(const CQM3DDesktop&) = delete;
  CQM3DDesktop& operator=(const CQM3DDesktop&) = delete;

  // QM_OK; QM_E_ALREADY, QM_E_NOTSUPPORTED (kind 2), QM_E_INVALIDARG (other
  // kinds), QM_E_LIBNOTFOUND, QM_E_ENTRYNOTFOUND, QM_E_CREATE (the factory
  // made nothing) or QM_E_FAIL (the renderer would not enable).
  QMRESULT AttachToWindow(std::int32_t kind, HWND window, SQMRCRenderProperties properties);
  // With a reference added for the caller; null when not attached.
  IQMRender* GetRenderer();
  // Releases the renderer, then unloads its library.
  void DetachFromWindow();

  bool IsAttached() const { return attached_; }
  HWND GetWindow() const { return window_; }
  std::int32_t GetWidth() const { return width_; }
  std::int32_t GetHeight() const { return height_; }
  bool IsFullScreen() const { return fullScreen_; }
  bool HasLibrary() const { return library_ != nullptr; }

private:
  void ReleaseAll();

  HMODULE library_ = nullptr;
  IQMRender* renderer_ = nullptr;
  HWND window_ = nullptr;
  IQMIODrive* drive_;
  std::int32_t width_ = 640;
  std::int32_t height_ = 480;
  bool fullScreen_ = false;
  bool attached_ = false;
};
