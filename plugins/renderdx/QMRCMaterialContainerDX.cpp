/*
 * Keeps a fixed array of device lighting materials, all created up front, and hands out slot
 * indices. AddMaterial reuses a used slot holding the same three colours before it claims a free
 * one, and use counts decide when ReleaseMaterial frees a slot. Every change to a material's
 * colours rebuilds its device material, which Apply then passes to the device. SaveMaterial and
 * LoadMaterial write and read a tag followed by the three colours as raw floats.
 */
#include "plugins/renderdx/QMRCMaterialContainerDX.h"

#include <cstring>

#include "platform/device/QMDevice.h"
#include "plugins/renderdx/QMIMGLoader.h"

namespace {

SQMDColorValue DeviceColor(const SQMRCColorRGBf& c) {
  return {c.r, c.g, c.b, c.a};
}

bool Same(const SQMRCColorRGBf& a, const SQMRCColorRGBf& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Four floats per colour, so the three colours make the 48-byte body of a material record.
constexpr std::uint32_t kColorBytes = 16;

// memcpy lets the byte buffer hold floats at any alignment.
void PutColor(std::uint8_t* at, const SQMRCColorRGBf& c) {
  const float f[4] = {c.r, c.g, c.b, c.a};
  std::memcpy(at, f, kColorBytes);
}

SQMRCColorRGBf GetColor(const std::uint8_t* at) {
  float f[4];
  std::memcpy(f, at, kColorBytes);
  return {f[0], f[1], f[2], f[3]};
}

}  // namespace

CQMRCMaterial::CQMRCMaterial(IQMDevice* device) : device_(device) {
  if (device_) device_->AddRef();
  // Builds the device material at once, so it holds the default colours before any Set.
  Rebuild();
}

CQMRCMaterial::~CQMRCMaterial() {
  QMD_SafeRelease(device_);
}

bool CQMRCMaterial::Equals(const SQMRCColorRGBf& a, const SQMRCColorRGBf& d, const SQMRCColorRGBf& s) const {
  return Same(ambient, a) && Same(diffuse, d) && Same(specular, s);
}

void CQMRCMaterial::Set(const SQMRCColorRGBf& a, const SQMRCColorRGBf& d, const SQMRCColorRGBf& s,
                        std::uint8_t f) {
  ambient = a;
  diffuse = d;
  specular = s;
  flag = f;
  Rebuild();
}

void CQMRCMaterial::SetAmbient(const SQMRCColorRGBf& a) {
  ambient = a;
  Rebuild();
}

void CQMRCMaterial::Apply() {
  if (device_) device_->SetMaterial(&material_);
}

void CQMRCMaterial::Rebuild() {
  material_.diffuse = DeviceColor(diffuse);
  material_.ambient = DeviceColor(ambient);
  material_.specular = DeviceColor(specular);
  // Emissive is fixed at opaque black and power at 0; only the three stored colours reach the
  // device material, and the flag does not.
  material_.emissive = {0, 0, 0, 1};
  material_.power = 0.0f;
}

CQMRCMaterialContainer::CQMRCMaterialContainer(IQMDevice* device, IQMIODrive* drive, std::int32_t capacity)
    : drive_(drive), device_(device) {
  if (device_) device_->AddRef();
  // Every slot gets its own material, each holding a device reference, so capacity is fixed here
  // and AddMaterial returns -1 once all slots are used.
  for (std::int32_t i = 0; i < capacity; ++i) materials_.push_back(new CQMRCMaterial(device));
}

CQMRCMaterialContainer::~CQMRCMaterialContainer() {
  for (CQMRCMaterial* m : materials_) delete m;
  QMD_SafeRelease(device_);
}

CQMRCMaterial* CQMRCMaterialContainer::Used(std::int32_t index) const {
  if (index < 0 || index >= static_cast<std::int32_t>(materials_.size())) return nullptr;
  CQMRCMaterial* m = materials_[static_cast<std::size_t>(index)];
  // Unused slots count as missing, so every index-taking method ignores them just like
  // out-of-range indices.
  return m->used ? m : nullptr;
}

const CQMRCMaterial* CQMRCMaterialContainer::GetMaterial(std::int32_t index) const {
  return Used(index);
}

std::int32_t CQMRCMaterialContainer::AddMaterial(const SQMRCColorRGBf& ambient, const SQMRCColorRGBf& diffuse,
                                                 const SQMRCColorRGBf& specular, std::uint8_t flag) {
  for (std::size_t i = 0; i < materials_.size(); ++i) {
    CQMRCMaterial* m = materials_[i];
    // Colours are compared as exact floats, and the flag is not compared, so a match keeps its
    // earlier flag; adding the same colours twice returns one index with useCount 2.
    if (m->used && m->Equals(ambient, diffuse, specular)) {
      ++m->useCount;
      return static_cast<std::int32_t>(i);
    }
  }
  // No match was found, so the first unused slot from the start is claimed.
  for (std::size_t i = 0; i < materials_.size(); ++i) {
    CQMRCMaterial* m = materials_[i];
    if (m->used) continue;
    m->Set(ambient, diffuse, specular, flag);
    m->useCount = 1;
    m->used = true;
    ++usedCount_;
    return static_cast<std::int32_t>(i);
  }
  return -1;
}

void CQMRCMaterialContainer::AddRefMaterial(std::int32_t index) {
  if (CQMRCMaterial* m = Used(index)) ++m->useCount;
}

bool CQMRCMaterialContainer::ReleaseMaterial(std::int32_t index) {
  CQMRCMaterial* m = Used(index);
  if (!m) return false;
  // Returns true while references remain; the last release frees the slot and returns false, as a
  // bad index does.
  if (--m->useCount > 0) return true;
  m->used = false;
  m->useCount = 0;
  --usedCount_;
  return false;
}

void CQMRCMaterialContainer::ApplyMaterial(std::int32_t index) {
  if (CQMRCMaterial* m = Used(index)) m->Apply();
}

void CQMRCMaterialContainer::SetMaterialAmbient(std::int32_t index, const SQMRCColorRGBf& ambient) {
  if (CQMRCMaterial* m = Used(index)) m->SetAmbient(ambient);
}

std::uint32_t CQMRCMaterialContainer::SaveMaterial(std::int32_t index, SQMIOHandle* file) {
  const CQMRCMaterial* m = Used(index);
  // Bad arguments and a failed tag write both give E_IO; only the colour write has its own code.
  if (!m || !drive_ || !file) return QMRC_MATERIAL_E_IO;
  const std::uint32_t tag = QMRC_MATERIAL_TAG;
  if (drive_->Write(&file, &tag, sizeof(tag)) != QMIO_OK) return QMRC_MATERIAL_E_IO;
  std::uint8_t colors[3 * kColorBytes];
  PutColor(colors, m->ambient);
  PutColor(colors + kColorBytes, m->diffuse);
  PutColor(colors + 2 * kColorBytes, m->specular);
  if (drive_->Write(&file, colors, sizeof(colors)) != QMIO_OK) return QMRC_MATERIAL_E_WRITE;
  return QMRC_MATERIAL_OK;
}

std::uint32_t CQMRCMaterialContainer::LoadMaterial(std::int32_t& index, SQMIOHandle* file) {
  index = -1;
  if (!drive_ || !file) return QMRC_MATERIAL_E_IO;
  auto readAll = [&](void* buffer, std::uint32_t count) {
    return QMIMG_ReadAll(*drive_, &file, buffer, count);
  };
  std::uint32_t tag = 0;
  if (!readAll(&tag, sizeof(tag))) return QMRC_MATERIAL_E_IO;
  // Either tag is accepted, and the body that follows is read the same way.
  if (tag != QMRC_MATERIAL_TAG && tag != QMRC_MATERIAL_TAG_ALT) return QMRC_MATERIAL_E_TAG;
  std::uint8_t colors[3 * kColorBytes];
  if (!readAll(colors, sizeof(colors))) return QMRC_MATERIAL_E_IO;
  // A loaded record goes through AddMaterial, so it may share an existing slot, and a new slot
  // takes flag 0.
  index =
      AddMaterial(GetColor(colors), GetColor(colors + kColorBytes), GetColor(colors + 2 * kColorBytes), 0);
  return index >= 0 ? QMRC_MATERIAL_OK : QMRC_MATERIAL_E_IO;
}
