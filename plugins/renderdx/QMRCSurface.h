// IQMRCSurface: a rectangle of pixels on the device, either one level of a
// texture (a texture's GetSurface) or a plain off-screen surface of its own
// (Create). Operations answer QM_ result codes.
#pragma once

#include <cstdint>

#include "engine/core/QMMath.h"
#include "engine/core/QMResult.h"
#include "engine/render/QMRefCounted.h"

class IQMDevice;
class IQMDeviceSurface;

class IQMRCSurface : public IQMRefCounted {
 public:
  virtual QMRESULT GetInfo(EQMIMG_Format& format, std::uint32_t& width, std::uint32_t& height) = 0;
  virtual bool IsCreated() = 0;
  virtual bool IsLocked() = 0;
  // Bytes per pixel x width x height; 0 without a surface.
  virtual std::uint32_t GetBytes() = 0;
  // QM_E_NOTINIT without a surface, QM_E_LOCKED when locked, QM_E_LOCKREFUSED when the device refuses.
  virtual QMRESULT Lock(std::int32_t& pitch, void*& pixels) = 0;
  // QM_E_NOTLOCKED when not locked.
  virtual QMRESULT Unlock() = 0;
  // A plain off-screen surface: QM_E_ALREADY when one exists, QM_E_INVALIDARG for a
  // zero argument, QM_E_FILETYPE when the device refuses.
  virtual QMRESULT Create(EQMIMG_Format format, std::uint32_t width, std::uint32_t height) = 0;
  virtual QMRESULT Destroy() = 0;
  // Not supported: QM_E_NOTSUPPORTED.
  virtual QMRESULT CopyFrom(IQMRCSurface* source) = 0;
  virtual QMRESULT Fill(std::uint32_t color) = 0;
};

class CQMRCSurface : public IQMRCSurface {
 public:
  // The device gets one reference; surface (may be null) is taken over with
  // the reference the caller holds.
  CQMRCSurface(IQMDevice* device, IQMDeviceSurface* surface);
  ~CQMRCSurface() override;
  CQMRCSurface(const CQMRCSurface&) = delete;
  CQMRCSurface& operator=(const CQMRCSurface&) = delete;

  std::uint32_t AddRef() override { return ++refs_; }
  std::uint32_t Release() override;
  QMRESULT GetInfo(EQMIMG_Format& format, std::uint32_t& width, std::uint32_t& height) override;
  bool IsCreated() override { return surface_ != nullptr; }
  bool IsLocked() override { return locked_; }
  std::uint32_t GetBytes() override;
  QMRESULT Lock(std::int32_t& pitch, void*& pixels) override;
  QMRESULT Unlock() override;
  QMRESULT Create(EQMIMG_Format format, std::uint32_t width, std::uint32_t height) override;
  QMRESULT Destroy() override;
  QMRESULT CopyFrom(IQMRCSurface*) override { return QM_E_NOTSUPPORTED; }
  QMRESULT Fill(std::uint32_t) override { return QM_E_NOTSUPPORTED; }

 private:
  std::uint32_t refs_ = 1;
  IQMDevice* device_;
  IQMDeviceSurface* surface_;
  bool locked_ = false;
};
