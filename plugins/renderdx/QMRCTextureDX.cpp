/*
 * Holds one renderer texture slot that moves between empty and loaded. Loading creates a device
 * texture with MakeDeviceTexture, fills its levels with FillLevels and, only if both succeed, sets
 * the ID and a use count of 1 in MarkLoaded. LoadImage reads pixels through a drive loader,
 * LoadFile reads by file name, and CreateEmpty makes a blank texture. AddRef and Release count
 * holders, and the last Release calls Unload, which returns the slot to its empty state. The
 * device reference is held from construction until destruction, across any number of loads.
 */
#include "plugins/renderdx/QMRCTextureDX.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/QMLogFile.h"
#include "engine/drive/QMIOPathMap.h"
#include "platform/device/QMDevice.h"
#include "plugins/renderdx/QMIMGLoader.h"
#include "plugins/renderdx/QMRCFormats.h"
#include "plugins/renderdx/QMRCSurface.h"

namespace {

// The ID an empty slot carries, set by the constructor and by Unload.
const char* const kNothing = "*nothing*";
// The directory recorded in the ID of every LoadFile texture, whatever path was read.
const char* const kFileDirectory = "textures\\other\\";
const char* const kDiskRoot = "QMResources\\";
// Files the disk path of LoadFile reads whole; no texture file comes near.
constexpr long kMaxDiskFile = 32L * 1024 * 1024;

// Compares the text after the last dot with TGA, ignoring case. A name without a dot is not Targa.
bool IsTarga(const CQMString& name) {
  const int dot = name.ReverseFind('.');
  return dot >= 0 && strcasecmp(name.GetAt(dot + 1), "TGA") == 0;
}

bool ReadDiskFile(const CQMString& path, std::vector<std::uint8_t>& bytes) {
  FILE* f = std::fopen(QMIOMapPath(path.GetText()).c_str(), "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(f) : -1;
  // Empty files, files over the limit and failed seeks are refused before any allocation.
  ok = ok && size > 0 && size <= kMaxDiskFile && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(size));
    // A short read fails the whole load.
    ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  }
  // The file is closed on every path once it has been opened.
  std::fclose(f);
  return ok;
}

}  // namespace

CQMRCTexture::CQMRCTexture(IQMDevice* device) : id_("", kNothing), device_(device) {
  if (device_) device_->AddRef();
}

CQMRCTexture::~CQMRCTexture() {
  QMD_SafeRelease(texture_);
  QMD_SafeRelease(device_);
}

// Ignored on an empty slot, so a stale holder cannot revive it.
void CQMRCTexture::AddRef() {
  if (loaded_) ++useCount_;
}

bool CQMRCTexture::Matches(const CQMRCTextureID& id) {
  return loaded_ && id_.Matches(id);
}

const CQMRCTextureID& CQMRCTexture::GetID() {
  return id_;
}

bool CQMRCTexture::IsLoaded() {
  return loaded_;
}

bool CQMRCTexture::Load(IQMIODrive& drive, const CQMRCTextureID& id, EQMIMG_Format format,
                        std::uint32_t widthCode, std::uint32_t heightCode, std::uint32_t levels) {
  return LoadImage(drive, id, format, widthCode, heightCode, levels, SQMRCAlphaRule());
}

bool CQMRCTexture::LoadFile(IQMIODrive& drive, const CQMString& name) {
  if (loaded_) return false;
  SQMIMGInfo info;
  std::vector<std::uint8_t> pixels;
  EQMIMG_Format format;
  std::uint32_t levels;
  // Targa files are read through the drive with an empty directory, so the name must carry its own
  // path.
  if (IsTarga(name)) {
    // Both passes read the one file the caller named.
    if (QMIMG_TargaLoader().ReadPixels(drive, CQMIOPath(""), name, true, info, pixels) != QM_OK) return false;
    // Three-byte pixels go to A8R8G8B8; other formats are kept as read.
    format = info.format == QMIMG_R8G8B8 ? QMIMG_A8R8G8B8 : info.format;
    levels = 2;
  } else {
    std::vector<std::uint8_t> bytes;
    if (!ReadDiskFile(CQMString(kDiskRoot) + name, bytes)) return false;
    if (QMIMG_DecodeJpeg(bytes.data(), static_cast<std::uint32_t>(bytes.size()), true, info, pixels) != QM_OK)
      return false;
    format = info.format;
    levels = 0;
  }
  const std::uint32_t wc = QMRC_SizeCode(info.width), hc = QMRC_SizeCode(info.height);
  // The image must already be exactly the size its codes map back to, because LoadFile does no
  // scaling to a new size.
  if (wc == 0 || hc == 0 || QMRC_SizeOf(wc) != info.width || QMRC_SizeOf(hc) != info.height) return false;
  if (!MakeDeviceTexture(format, wc, hc, levels)) return false;
  // Unload releases the device texture made above, so a failed fill leaves the slot empty.
  if (!FillLevels(pixels, info.width, info.height, SQMRCAlphaRule())) {
    Unload();
    return false;
  }
  MarkLoaded(CQMRCTextureID(kFileDirectory, name));
  return true;
}

bool CQMRCTexture::LoadImage(IQMIODrive& drive, const CQMRCTextureID& id, EQMIMG_Format format,
                             std::uint32_t widthCode, std::uint32_t heightCode, std::uint32_t levels,
                             const SQMRCAlphaRule& alpha) {
  // A loaded slot must be released to empty before it can be loaded again.
  if (loaded_) return false;
  bool ok = false;
  QMRESULT r = QM_OK;
  IQMIMGLoader* loader = QMIMG_LoaderFor(id.GetName(), r);
  SQMIMGInfo info;
  std::vector<std::uint8_t> pixels;
  if (loader &&
      loader->ReadPixels(drive, CQMIOPath(id.GetDirectory()), id.GetName(), true, info, pixels) == QM_OK &&
      MakeDeviceTexture(format, widthCode, heightCode, levels)) {
    // The image is scaled to the requested size codes. The format and codes come from the caller,
    // which in the container means after Convert.
    ok = FillLevels(pixels, info.width, info.height, alpha);
    if (!ok) Unload();
  }
  if (ok) MarkLoaded(id);
  // Both outcomes are logged with the name only.
  CQMLogFile::GetInstance().Write(ok ? "Textrue loaded: %s \n\n" : "Textrue not found: %s \n\n",
                                  id.GetName().GetText());
  return ok;
}

bool CQMRCTexture::CreateEmpty(EQMIMG_Format format, std::uint32_t widthCode, std::uint32_t heightCode,
                               std::uint32_t levels) {
  if (loaded_ || format == QMIMG_NONE || widthCode == 0 || heightCode == 0) return false;
  if (!MakeDeviceTexture(format, widthCode, heightCode, levels)) return false;
  MarkLoaded(CQMRCTextureID("", "DYNAMIC"));
  return true;
}

bool CQMRCTexture::BindToStage(std::uint32_t stage) {
  if (!loaded_ || !device_) return false;
  return device_->SetTexture(stage, texture_) == QMD_OK;
}

// MarkLoaded sets the count to 1. For example, one AddRef makes 2, the first Release makes 1 and
// answers true, and the second makes 0, unloads and answers false.
bool CQMRCTexture::Release() {
  if (!loaded_) return false;
  if (--useCount_ > 0) return true;
  Unload();
  return false;
}

void CQMRCTexture::Prepare(IQMIODrive&) {}

// Level 0 only: bytes per pixel times width times height. For example, 256 by 128 at 2 bytes per
// pixel gives 65536. An empty slot gives 0.
std::uint32_t CQMRCTexture::GetBytes() {
  if (!loaded_) return 0;
  return static_cast<std::uint32_t>(QMIMG_BytesPerPixel(format_)) * QMRC_SizeOf(widthCode_) *
         QMRC_SizeOf(heightCode_);
}

std::uint32_t CQMRCTexture::GetWidth() {
  return QMRC_SizeOf(widthCode_);
}

std::uint32_t CQMRCTexture::GetHeight() {
  return QMRC_SizeOf(heightCode_);
}

std::uint32_t CQMRCTexture::GetLevelCount() {
  return levels_;
}

IQMRCSurface* CQMRCTexture::GetSurface(std::uint32_t level) {
  if (!texture_ || level >= levels_) return nullptr;
  IQMDeviceSurface* s = nullptr;
  if (texture_->GetSurfaceLevel(level, &s) != QMD_OK) return nullptr;
  // The caller owns the new surface object.
  return new CQMRCSurface(device_, s);
}

std::uint32_t CQMRCTexture::GetSurfaces(IQMRCSurface** surfaces, std::uint32_t capacity) {
  if (!surfaces) return 0;
  std::uint32_t n = 0;
  // Stops at the first level that cannot be fetched. Entries past the returned count are left as
  // they were.
  for (; n < capacity && n < levels_; ++n) {
    surfaces[n] = GetSurface(n);
    if (!surfaces[n]) break;
  }
  return n;
}

bool CQMRCTexture::MakeDeviceTexture(EQMIMG_Format format, std::uint32_t widthCode, std::uint32_t heightCode,
                                     std::uint32_t levels) {
  // Refuses when a device texture already exists, so a loaded slot is never overwritten.
  if (!device_ || texture_ || widthCode == 0 || heightCode == 0 || widthCode >= QMRC_SIZECODE_COUNT ||
      heightCode >= QMRC_SIZECODE_COUNT)
    return false;
  const std::uint32_t code = QMRC_DeviceFormat(format);
  if (code == 0) return false;
  // 0 levels means the larger size code is used as the level count.
  if (levels == 0) levels = std::max(widthCode, heightCode);
  if (device_->CreateTexture(QMRC_SizeOf(widthCode), QMRC_SizeOf(heightCode), levels, 0, code,
                             QMD_POOL_MANAGED, &texture_) != QMD_OK) {
    texture_ = nullptr;
    return false;
  }
  format_ = format;
  widthCode_ = widthCode;
  heightCode_ = heightCode;
  // levels_ is taken from what the device made, which FillLevels then walks, and may differ from
  // the count asked for.
  levels_ = static_cast<std::uint8_t>(texture_->GetLevelCount());
  return true;
}

bool CQMRCTexture::FillLevels(const std::vector<std::uint8_t>& pixels, std::uint32_t width,
                              std::uint32_t height, const SQMRCAlphaRule& alpha) {
  std::uint32_t w = QMRC_SizeOf(widthCode_), h = QMRC_SizeOf(heightCode_);
  std::vector<std::uint8_t> scaled;
  // Each level is box-filtered from the full source image, not from the level above. The source is
  // used directly only when its size matches the level.
  for (std::uint32_t level = 0; level < levels_; ++level) {
    const std::uint8_t* source = pixels.data();
    if (w != width || h != height) {
      // 4 bytes per pixel: the source pixels are 32-bit.
      scaled.resize(static_cast<std::size_t>(w) * h * 4);
      QMRC_BoxFilter(pixels.data(), width, height, scaled.data(), w, h);
      source = scaled.data();
    }
    SQMDLockedRect lr;
    // A lock failure stops with earlier levels filled; callers then Unload.
    if (texture_->LockRect(level, &lr, nullptr, 0) != QMD_OK) return false;
    QMRC_ConvertImage(source, w, h, format_, alpha, static_cast<std::uint8_t*>(lr.bits), lr.pitch);
    texture_->UnlockRect(level);
    // Each side halves and stops at 1. For example, 256 by 64 goes through 128 by 32 down to 4 by
    // 1, then 2 by 1, then 1 by 1.
    w = std::max(1u, w / 2);
    h = std::max(1u, h / 2);
  }
  return true;
}

void CQMRCTexture::MarkLoaded(const CQMRCTextureID& id) {
  id_ = id;
  // The count is 0 here, from construction or Unload, so a fresh load starts at 1.
  ++useCount_;
  loaded_ = true;
}

// Resets every field MarkLoaded and MakeDeviceTexture set, so the slot can be loaded again.
void CQMRCTexture::Unload() {
  QMD_SafeRelease(texture_);
  loaded_ = false;
  useCount_ = 0;
  widthCode_ = heightCode_ = 0;
  format_ = QMIMG_NONE;
  levels_ = 0;
  id_.Set("", kNothing);
}
