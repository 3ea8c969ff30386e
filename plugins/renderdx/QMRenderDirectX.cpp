/*
 * Drives a graphics device obtained from a creator function and keeps enabled_ as the gate for
 * almost every call. EnableRenderer creates the device, sets the starting states, transforms,
 * light and samplers, then builds the material and texture containers and the quad and line
 * buffers. CleanUp releases these in reverse and is the exit for every failed step. renderStates_
 * mirrors the device's render states so a successful ResetRenderer can push them back. lost_ is
 * set when Present reports a lost device or Reset fails, and is cleared by a successful enable or
 * reset. AddRef and Release count references and delete the object at zero.
 */
#include "plugins/renderdx/QMRenderDirectX.h"

#include "engine/render/QMRCMaterialContainer.h"
#include "engine/render/QMRCTextureContainer.h"
#include "platform/device/gl/QMGLDevice.h"
#include "plugins/renderdx/QMRCFormats.h"
#include "plugins/renderdx/QMRCMaterialContainerDX.h"
#include "plugins/renderdx/QMRCTextureContainerDX.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

IQMDirect3D* CQMRenderDirectX::DefaultDirect3D(std::uint32_t sdkVersion) { return QMCreateGLDirect3D(sdkVersion); }

void CQMRenderDirectX::DefaultMessageBox(const char* text, const char* caption, std::uint32_t type) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  // Without a display there is nobody to show it to; stderr has the text.
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) {
    // Only the icon bits (0xF0) are compared: a type of 0x10 shows an error box, while 0x30 or 0
    // shows a warning.
    const Uint32 flags = (type & 0xF0) == QMRC_MB_ICONSTOP ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING;
    SDL_ShowSimpleMessageBox(flags, caption, text, nullptr);
  }
}

// refCount_ starts at 1 from its initializer. An empty factory makes EnableRenderer fail before
// any device work.
CQMRenderDirectX::CQMRenderDirectX(IQMIODrive& drive, QMDirect3DFactory direct3D)
    : drive_(&drive), direct3DFactory_(std::move(direct3D)), messageBox_(DefaultMessageBox) {}

CQMRenderDirectX::CQMRenderDirectX(const CQMRenderDirectX& other)
    : CQMRenderBase(other),
      drive_(other.drive_),
      createParameters_(other.createParameters_),
      resetParameters_(other.resetParameters_),
      lost_(other.lost_),
      renderStates_(other.renderStates_),
      properties_(other.properties_),
      displayFormat_(other.displayFormat_),
      screenCamera_(other.screenCamera_),
      direct3DFactory_(other.direct3DFactory_),
      messageBox_(other.messageBox_) {
  // supportedFormats_ is a byte array, so a flat copy of its whole size duplicates it.
  std::memcpy(supportedFormats_, other.supportedFormats_, sizeof supportedFormats_);
  // The device objects stay with the original.
  enabled_ = false;
}

CQMRenderDirectX::~CQMRenderDirectX() { CleanUp(); }

std::uint32_t CQMRenderDirectX::AddRef() { return static_cast<std::uint32_t>(++refCount_); }

std::uint32_t CQMRenderDirectX::Release() {
  const std::int32_t count = --refCount_;
  // After delete only the local count is used, so nothing reads the freed object.
  if (count == 0) delete this;
  return static_cast<std::uint32_t>(count);
}

IQMRCMaterialContainer* CQMRenderDirectX::GetMaterialContainer() {
  // Both containers are handed out only while enabled, because CleanUp deletes them.
  return enabled_ ? materialContainer_ : nullptr;
}

IQMRCTextureContainer* CQMRenderDirectX::GetTextureContainer() { return enabled_ ? textureContainer_ : nullptr; }

bool CQMRenderDirectX::IsFormatSupported(EQMIMG_Format format) const {
  // The range check comes first, so a negative or too-large format never indexes the array.
  return format >= 0 && format < QMIMG_FORMAT_COUNT && supportedFormats_[format] != 0;
}

bool CQMRenderDirectX::EnableRenderer(QMWindowHandle window, SQMRCRenderProperties properties) {
  if (enabled_) {
    messageBox_(" This Desktop is allready attached to a window! ", "FATAL ERROR", QMRC_MB_ICONSTOP);
    return false;
  }
  properties_ = properties;
  direct3D_ = direct3DFactory_ ? direct3DFactory_(QMD_SDK_VERSION) : nullptr;
  if (!direct3D_) return false;

  SQMDDisplayMode mode;
  // The adapter's current mode supplies the back-buffer format, which later also sets
  // displayFormat_.
  if (direct3D_->GetAdapterDisplayMode(QMD_ADAPTER_DEFAULT, &mode) != QMD_OK) {
    CleanUp();
    return false;
  }

  const bool fullScreen = properties.IsFullScreen();
  SQMDPresentParameters params;
  params.backBufferWidth = static_cast<std::uint32_t>(properties.width);
  params.backBufferHeight = static_cast<std::uint32_t>(properties.height);
  params.backBufferFormat = mode.format;
  // Two back buffers with flip swapping; full screen presents immediately, windowed waits for the
  // default interval.
  params.backBufferCount = 2;
  params.swapEffect = QMD_SWAPEFFECT_FLIP;
  params.deviceWindow = window;
  params.windowed = fullScreen ? 0 : 1;
  params.enableAutoDepthStencil = 1;
  params.autoDepthStencilFormat = QMD_FMT_D16;
  params.presentationInterval = fullScreen ? QMD_PRESENT_INTERVAL_IMMEDIATE : QMD_PRESENT_INTERVAL_DEFAULT;
  createParameters_ = params;
  // Both copies start equal; ResetRenderer builds from resetParameters_ and changes only size,
  // windowed and interval.
  resetParameters_ = params;

  if (direct3D_->CreateDevice(QMD_ADAPTER_DEFAULT, QMD_DEVTYPE_HAL, window, QMD_CREATE_SOFTWARE_VERTEXPROCESSING,
                              &params, &device_) != QMD_OK ||
      !device_) {
    CleanUp();
    return false;
  }
  displayFormat_ = QMRC_ImageFormat(mode.format);

  // Each state sent here is also recorded in renderStates_. Without this, SetRenderState's
  // same-value shortcut could skip a real change.
  device_->SetRenderState(QMD_RS_ZENABLE, 1);
  renderStates_[QMRC_RS_ZENABLE] = 1;
  device_->SetRenderState(QMD_RS_LIGHTING, 0);
  renderStates_[QMRC_RS_LIGHTENABLE] = 0;
  device_->SetRenderState(QMD_RS_CULLMODE, QMD_CULL_CCW);
  renderStates_[QMRC_RS_CULLMODE] = QMD_CULL_CCW;
  renderStates_[QMRC_RS_ZWRITEENABLE] = 1;

  // SetTransform writes the device only; SetProjectionMatrix also stores the perspective in
  // projection_, so Start2D's push and End2D's pop restore it. The field of view is kPi/4 (45
  // degrees), with aspect 1, near 1 and far 10000.
  SetTransform(QMD_TS_WORLD, QMMatrixRotationY(0.0f));
  const CQMMatrix perspective = QMMatrixPerspectiveFovLH(kPi / 4.0f, 1.0f, 1.0f, 10000.0f);
  SetTransform(QMD_TS_PROJECTION, perspective);
  SetProjectionMatrix(&perspective);

  // The screen camera covers the back buffer in pixels, with depth -100 to 100. Update runs after
  // both setters, before Start2D reads its matrices.
  screenCamera_.SetSize(static_cast<float>(properties.width), static_cast<float>(properties.height));
  screenCamera_.SetDepthRange(-100.0f, 100.0f);
  screenCamera_.Update();

  SQMDLight light;
  light.type = QMD_LIGHT_DIRECTIONAL;
  light.diffuse = {1.0f, 1.0f, 1.0f, 0.5f};
  light.ambient = {0.2f, 0.2f, 0.2f, 0.0f};
  light.specular = {0.0f, 0.0f, 0.0f, 0.0f};
  // (1, -1, 0) normalizes to about (0.707, -0.707, 0). The light goes into slot 0 while lighting
  // is off from the state set above.
  const CQMVector3 direction = QMVec3Normalize({1.0f, -1.0f, 0.0f});
  light.direction = {direction.x, direction.y, direction.z};
  light.range = 1000.0f;
  device_->SetLight(0, &light);

  device_->SetRenderState(QMD_RS_COLORVERTEX, 1);
  device_->SetRenderState(QMD_RS_AMBIENT, 0x00FFFFFFu);
  device_->SetRenderState(QMD_RS_ALPHAFUNC, QMD_CMP_GREATER);
  device_->SetRenderState(QMD_RS_ALPHAREF, 0x80);
  // Samplers 0 and 1 both get linear filtering, which Start2D replaces with point filtering.
  for (std::uint32_t sampler = 0; sampler < 2; ++sampler) {
    device_->SetSamplerState(sampler, QMD_SAMP_MINFILTER, QMD_TEXF_LINEAR);
    device_->SetSamplerState(sampler, QMD_SAMP_MAGFILTER, QMD_TEXF_LINEAR);
    device_->SetSamplerState(sampler, QMD_SAMP_MIPFILTER, QMD_TEXF_LINEAR);
  }

  CQMRCMaterialContainer* materials = new (std::nothrow) CQMRCMaterialContainer(device_, drive_, 80);
  // Each pointer is stored before the combined check, so CleanUp deletes whichever allocation
  // succeeded.
  materialContainer_ = materials;
  CQMRCTextureContainer* textures = new (std::nothrow) CQMRCTextureContainer(drive_, 1000);
  textureContainer_ = textures;
  if (!materials || !textures || !textures->Init(device_)) {
    CleanUp();
    return false;
  }
  // Flags are reduced to 0 or 1.
  for (int f = 0; f < QMIMG_FORMAT_COUNT; ++f) supportedFormats_[f] = textures->GetSupportedFormats()[f] ? 1 : 0;

  // enabled_ must be true here, because CreateVertexBufferSS returns null while disabled. Four
  // vertices serve the quad strip and two the line.
  enabled_ = true;
  quadBuffer_ = CreateVertexBufferSS(15, 4);
  lineBuffer_ = CreateVertexBufferSS(15, 2);
  if (!quadBuffer_ || !lineBuffer_) {
    CleanUp();
    return false;
  }

  // GetRenderStates reads the device only when enabled, so this replaces the cache with the
  // device's actual values.
  renderStates_ = GetRenderStates();
  lost_ = false;
  return true;
}

void CQMRenderDirectX::CleanUp() {
  // Clearing enabled_ first makes every gated method inert during and after teardown.
  enabled_ = false;
  // The current buffers are forgotten without Unbind.
  currentVertexBuffer_ = nullptr;
  currentIndexBuffer_ = nullptr;
  if (quadBuffer_) {
    quadBuffer_->Release();
    quadBuffer_ = nullptr;
  }
  if (lineBuffer_) {
    lineBuffer_->Release();
    lineBuffer_ = nullptr;
  }
  if (textureContainer_) {
    // Stages are unbound before the container that owns the textures is deleted. The containers go
    // before the device they were built with.
    for (int stage = 0; stage < QMD_MAX_STAGES; ++stage) textureContainer_->UnbindStage(stage);
    delete textureContainer_;
    textureContainer_ = nullptr;
  }
  delete materialContainer_;
  materialContainer_ = nullptr;
  if (device_) device_->SetIndices(nullptr);
  QMD_SafeRelease(device_);
  QMD_SafeRelease(direct3D_);
  displayFormat_ = QMIMG_NONE;
}

void CQMRenderDirectX::DisableRenderer() {
  if (!enabled_) return;
  CleanUp();
}

bool CQMRenderDirectX::ResetRenderer(SQMRCRenderProperties properties) {
  if (!enabled_) return false;
  // Width, height, windowed and interval are rebuilt from properties; every other field keeps its
  // enable-time value.
  SQMDPresentParameters params = resetParameters_;
  const bool fullScreen = properties.IsFullScreen();
  params.backBufferWidth = static_cast<std::uint32_t>(properties.width);
  params.backBufferHeight = static_cast<std::uint32_t>(properties.height);
  params.windowed = fullScreen ? 0 : 1;
  params.presentationInterval = fullScreen ? QMD_PRESENT_INTERVAL_IMMEDIATE : QMD_PRESENT_INTERVAL_DEFAULT;
  if (device_->Reset(&params) != QMD_OK) {
    lost_ = true;
    return false;
  }
  lost_ = false;
  // A copy is passed so that SetRenderStates does not read the member it is writing.
  const SQMRCRenderStates states = renderStates_;
  SetRenderStates(states);
  return true;
}

void CQMRenderDirectX::Flip() {
  if (!enabled_) return;
  // Only a lost-device result is recorded; other Present failures are ignored.
  if (device_->Present() == QMD_ERR_DEVICELOST) lost_ = true;
}

void CQMRenderDirectX::Clear(std::int32_t flags, SQMRCColorRGBf color, float depth, std::uint32_t stencil) {
  if (!enabled_) return;
  // Flag bits outside the three clear bits are dropped before the device sees them.
  const std::uint32_t deviceFlags = static_cast<std::uint32_t>(flags) &
                                    (QMD_CLEAR_TARGET | QMD_CLEAR_ZBUFFER | QMD_CLEAR_STENCIL);
  device_->Clear(0, nullptr, deviceFlags, color.Pack(), depth, stencil);
}

void CQMRenderDirectX::Begin() {
  if (enabled_) device_->BeginScene();
}

void CQMRenderDirectX::End() {
  if (enabled_) device_->EndScene();
}

void CQMRenderDirectX::SetTransform(std::uint32_t kind, const CQMMatrix& m) {
  SQMDMatrix d;
  // Both matrices must be the same size for the byte copy. No enabled_ check is made here, so
  // callers must hold a device.
  static_assert(sizeof d.m == sizeof m.m);
  std::memcpy(d.m, m.m, sizeof d.m);
  device_->SetTransform(kind, &d);
}

void CQMRenderDirectX::WorldMatrixUpdate() {
  if (enabled_) SetTransform(QMD_TS_WORLD, world_);
}

void CQMRenderDirectX::ViewMatrixUpdate() {
  if (enabled_) SetTransform(QMD_TS_VIEW, view_);
}

void CQMRenderDirectX::ProjectionMatrixUpdate() {
  if (enabled_) SetTransform(QMD_TS_PROJECTION, projection_);
}

IQMDirect3D* CQMRenderDirectX::GetDirect3D() {
  if (!enabled_ || !direct3D_) return nullptr;
  // The added reference is the caller's to Release, and GetDirect3DDevice follows the same rule.
  direct3D_->AddRef();
  return direct3D_;
}

IQMDevice* CQMRenderDirectX::GetDirect3DDevice() {
  if (!enabled_ || !device_) return nullptr;
  device_->AddRef();
  return device_;
}
