// CQMRCMaterialContainer: lighting materials in a fixed number of slots,
// shared by use count and found again by exact value. A material record on
// the drive is the tag 21004 followed by the ambient, diffuse and specular
// colours, four floats each (52 bytes, little-endian).
#pragma once

#include <vector>

#include "engine/drive/QMIODrive.h"
#include "engine/render/QMRCMaterialContainer.h"
#include "platform/device/QMDeviceTypes.h"

class IQMDevice;

// Results of SaveMaterial and LoadMaterial.
constexpr std::uint32_t QMRC_MATERIAL_OK = 1;
constexpr std::uint32_t QMRC_MATERIAL_E_IO = 6;     // read, tag write or add failed; bad index
constexpr std::uint32_t QMRC_MATERIAL_E_WRITE = 7;  // writing the colours failed
constexpr std::uint32_t QMRC_MATERIAL_E_TAG = 8;    // not a material record
constexpr std::uint32_t QMRC_MATERIAL_TAG = 21004;
constexpr std::uint32_t QMRC_MATERIAL_TAG_ALT = 21005;  // read as well

class CQMRCMaterial {
 public:
  explicit CQMRCMaterial(IQMDevice* device);  // holds one reference
  ~CQMRCMaterial();
  CQMRCMaterial(const CQMRCMaterial&) = delete;
  CQMRCMaterial& operator=(const CQMRCMaterial&) = delete;

  bool Equals(const SQMRCColorRGBf& ambient, const SQMRCColorRGBf& diffuse,
              const SQMRCColorRGBf& specular) const;
  void Set(const SQMRCColorRGBf& ambient, const SQMRCColorRGBf& diffuse, const SQMRCColorRGBf& specular,
           std::uint8_t flag);
  void SetAmbient(const SQMRCColorRGBf& ambient);
  void Apply();

  std::int32_t useCount = 0;
  bool used = false;
  SQMRCColorRGBf ambient{0, 0, 0, 1}, diffuse{0, 0, 0, 1}, specular{0, 0, 0, 1};
  std::uint8_t flag = 0;

 private:
  void Rebuild();

  IQMDevice* device_;
  SQMDMaterial material_;
};

class CQMRCMaterialContainer : public IQMRCMaterialContainer {
 public:
  // The device gets one reference (and each material one); the drive is not owned.
  CQMRCMaterialContainer(IQMDevice* device, IQMIODrive* drive, std::int32_t capacity);
  ~CQMRCMaterialContainer() override;
  CQMRCMaterialContainer(const CQMRCMaterialContainer&) = delete;
  CQMRCMaterialContainer& operator=(const CQMRCMaterialContainer&) = delete;

  std::uint32_t SaveMaterial(std::int32_t index, SQMIOHandle* file) override;
  std::uint32_t LoadMaterial(std::int32_t& index, SQMIOHandle* file) override;
  std::int32_t AddMaterial(const SQMRCColorRGBf& ambient, const SQMRCColorRGBf& diffuse,
                           const SQMRCColorRGBf& specular, std::uint8_t flag) override;
  void AddRefMaterial(std::int32_t index) override;
  bool ReleaseMaterial(std::int32_t index) override;
  void ApplyMaterial(std::int32_t index) override;
  void SetMaterialAmbient(std::int32_t index, const SQMRCColorRGBf& ambient) override;

  std::int32_t GetUsedCount() const { return usedCount_; }
  // The slot's material, or null when the index is out of range or unused.
  const CQMRCMaterial* GetMaterial(std::int32_t index) const;

 private:
  CQMRCMaterial* Used(std::int32_t index) const;

  std::int32_t usedCount_ = 0;
  IQMIODrive* drive_;
  std::vector<CQMRCMaterial*> materials_;
  IQMDevice* device_;
};
