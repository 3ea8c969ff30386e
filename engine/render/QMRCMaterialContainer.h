// The renderer's lighting materials, shared by reference count and found again
// by value; referred to by index (-1 none).
#pragma once

#include "engine/core/QMMath.h"

#include <cstdint>

struct SQMIOHandle;

class IQMRCMaterialContainer {
public:
  // Writes the material's record through the drive: 1 done, 6 or 7 when a write fails.
  virtual std::uint32_t SaveMaterial(std::int32_t index, SQMIOHandle* file) = 0;
  // Reads a record and adds it: 1 done, 6 read or add failed, 8 bad record tag.
  virtual std::uint32_t LoadMaterial(std::int32_t& index, SQMIOHandle* file) = 0;
  // Index of the material with exactly these colours (shared), or -1 when full.
  virtual std::int32_t AddMaterial(const SQMRCColorRGBf& ambient, const SQMRCColorRGBf& diffuse,
                                   const SQMRCColorRGBf& specular, std::uint8_t flag) = 0;
  virtual void AddRefMaterial(std::int32_t index) = 0;
  // Answers whether the slot is still used.
  virtual bool ReleaseMaterial(std::int32_t index) = 0;
  virtual void ApplyMaterial(std::int32_t index) = 0;
  virtual void SetMaterialAmbient(std::int32_t index, const SQMRCColorRGBf& ambient) = 0;
  virtual ~IQMRCMaterialContainer() = default;
};
