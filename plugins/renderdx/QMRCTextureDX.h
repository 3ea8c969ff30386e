// CQMRCTexture: one slot of the texture container. A slot exists for the
// container's whole life; it holds a device texture while loaded. Its use
// count is the number of holders; the last release frees the device texture.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/QMMath.h"
#include "engine/drive/QMIODrive.h"
#include "engine/render/QMRCTextureContainer.h"
#include "plugins/renderdx/QMRCPixels.h"

class IQMDevice;
class IQMDeviceTexture;
class IQMRCSurface;

class CQMRCTexture {
 public:
  // Holds one reference to the device.
  explicit CQMRCTexture(IQMDevice* device);
  virtual ~CQMRCTexture();
  CQMRCTexture(const CQMRCTexture&) = delete;
  CQMRCTexture& operator=(const CQMRCTexture&) = delete;

  virtual void AddRef();
  // False when not loaded.
  virtual bool Matches(const CQMRCTextureID& id);
  virtual const CQMRCTextureID& GetID();
  virtual bool IsLoaded();
  // LoadImage with the default alpha handling: the image's own alpha, key magenta.
  virtual bool Load(IQMIODrive& drive, const CQMRCTextureID& id, EQMIMG_Format format,
                    std::uint32_t widthCode, std::uint32_t heightCode, std::uint32_t levels);
  // A file by name alone: Targa files through the drive (2 levels, three-byte
  // pixels as A8R8G8B8), anything else from "QMResources\" + name on disk.
  virtual bool LoadFile(IQMIODrive& drive, const CQMString& name);
  // The image of id scaled into a texture of the given format and size codes
  // (levels 0 = the whole chain). Logs the outcome.
  virtual bool LoadImage(IQMIODrive& drive, const CQMRCTextureID& id, EQMIMG_Format format,
                         std::uint32_t widthCode, std::uint32_t heightCode, std::uint32_t levels,
                         const SQMRCAlphaRule& alpha);
  // An empty texture named "DYNAMIC"; false when loaded or a size or the format is 0.
  virtual bool CreateEmpty(EQMIMG_Format format, std::uint32_t widthCode, std::uint32_t heightCode,
                           std::uint32_t levels);
  virtual bool BindToStage(std::uint32_t stage);
  // One holder less; the last one frees the device texture. Answers whether still loaded.
  virtual bool Release();
  virtual void Prepare(IQMIODrive& drive);
  // Bytes of level 0.
  virtual std::uint32_t GetBytes();
  virtual std::uint32_t GetWidth();
  virtual std::uint32_t GetHeight();
  virtual std::uint32_t GetLevelCount();
  // The level as a surface (a new reference), null beyond the levels.
  virtual IQMRCSurface* GetSurface(std::uint32_t level);
  // Up to capacity levels as surfaces; answers how many were stored.
  virtual std::uint32_t GetSurfaces(IQMRCSurface** surfaces, std::uint32_t capacity);

  std::int32_t GetUseCount() const { return useCount_; }
  EQMIMG_Format GetFormat() const { return format_; }

 private:
  bool MakeDeviceTexture(EQMIMG_Format format, std::uint32_t widthCode, std::uint32_t heightCode,
                         std::uint32_t levels);
  // Every level from a 32-bit image, box-filtered down level by level.
  bool FillLevels(const std::vector<std::uint8_t>& pixels, std::uint32_t width, std::uint32_t height,
                  const SQMRCAlphaRule& alpha);
  void MarkLoaded(const CQMRCTextureID& id);
  void Unload();

  bool loaded_ = false;
  std::int32_t useCount_ = 0;
  CQMRCTextureID id_;
  std::uint32_t widthCode_ = 0;
  std::uint32_t heightCode_ = 0;
  EQMIMG_Format format_ = QMIMG_NONE;
  IQMDevice* device_;
  IQMDeviceTexture* texture_ = nullptr;
  std::uint8_t levels_ = 0;
};
