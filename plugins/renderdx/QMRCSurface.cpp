/*
 * Wraps one device surface behind a reference count and keeps its own lock flag. Create makes a
 * system-memory off-screen surface, and Lock and Unlock map its pixels. Destroy, which the
 * destructor also runs, unlocks the surface before releasing it.
 */
#include "plugins/renderdx/QMRCSurface.h"

#include "platform/device/QMDevice.h"
#include "plugins/renderdx/QMRCFormats.h"

CQMRCSurface::CQMRCSurface(IQMDevice* device, IQMDeviceSurface* surface)
    : device_(device), surface_(surface) {
  if (device_) device_->AddRef();
}

CQMRCSurface::~CQMRCSurface() {
  Destroy();
  QMD_SafeRelease(device_);
}

std::uint32_t CQMRCSurface::Release() {
  const std::uint32_t left = --refs_;
  // Deletes itself at zero, so the caller must not use the object after the last Release.
  if (left == 0) delete this;
  return left;
}

QMRESULT CQMRCSurface::GetInfo(EQMIMG_Format& format, std::uint32_t& width, std::uint32_t& height) {
  format = QMIMG_NONE;
  width = height = 0;
  if (!surface_) return QM_E_NOTINIT;
  SQMDSurfaceDesc desc;
  if (surface_->GetDesc(&desc) != QMD_OK) return QM_E_FAIL;
  // A device code with no image format still returns QM_OK, with the format set to QMIMG_NONE.
  format = QMRC_ImageFormat(desc.format);
  width = desc.width;
  height = desc.height;
  return QM_OK;
}

std::uint32_t CQMRCSurface::GetBytes() {
  EQMIMG_Format format;
  std::uint32_t w, h;
  if (GetInfo(format, w, h) != QM_OK) return 0;
  // The product is 32-bit; for a 4-byte format, 1024 x 1024 gives 4194304.
  return static_cast<std::uint32_t>(QMIMG_BytesPerPixel(format)) * w * h;
}

QMRESULT CQMRCSurface::Lock(std::int32_t& pitch, void*& pixels) {
  pitch = 0;
  pixels = nullptr;
  if (!surface_) return QM_E_NOTINIT;
  if (locked_) return QM_E_LOCKED;
  SQMDLockedRect lr;
  // Locks the whole surface with no flags, and locked_ is set only after the device accepts the
  // lock.
  if (surface_->LockRect(&lr, nullptr, 0) != QMD_OK) return QM_E_LOCKREFUSED;
  locked_ = true;
  pitch = lr.pitch;
  pixels = lr.bits;
  return QM_OK;
}

QMRESULT CQMRCSurface::Unlock() {
  if (!locked_) return QM_E_NOTLOCKED;
  // The device's unlock result is not checked, and the local flag is cleared either way.
  surface_->UnlockRect();
  locked_ = false;
  return QM_OK;
}

QMRESULT CQMRCSurface::Create(EQMIMG_Format format, std::uint32_t width, std::uint32_t height) {
  if (surface_) return QM_E_ALREADY;
  if (format == QMIMG_NONE || width == 0 || height == 0) return QM_E_INVALIDARG;
  const std::uint32_t code = QMRC_DeviceFormat(format);
  if (!device_ || code == 0 ||
      device_->CreateOffscreenPlainSurface(width, height, code, QMD_POOL_SYSTEMMEM, &surface_) != QMD_OK) {
    // Cleared so a failed creation leaves IsCreated false and a later Create can try again.
    surface_ = nullptr;
    return QM_E_FILETYPE;
  }
  return QM_OK;
}

QMRESULT CQMRCSurface::Destroy() {
  if (!surface_) return QM_E_NOTINIT;
  // Unlocks first so the surface is never released while mapped.
  if (locked_) {
    surface_->UnlockRect();
    locked_ = false;
  }
  QMD_SafeRelease(surface_);
  return QM_OK;
}
