/*
 * Keeps a fixed set of texture slots, made once by Init, and loads, creates, counts and binds
 * textures in them by slot index. Each load or create first runs the image's format and size codes
 * through Convert, which reads a per-class conversion table: ResetTable fills it as an identity
 * map, Init clamps its size codes to the device limit, and UpdateConversionTable rewrites formats
 * the device lacks. The loaded count and level-0 byte total grow on each successful load or
 * create, and shrink when ReleaseTexture drops a slot's last holder. Stage bindings and the
 * stage-state cache let repeated settings skip the device. Until Init succeeds, slot, binding and
 * state calls do nothing or fail.
 */
#include "plugins/renderdx/QMRCTextureContainerDX.h"

#include <algorithm>
#include <new>

#include "engine/core/QMLogFile.h"
#include "platform/device/QMDevice.h"
#include "plugins/renderdx/QMIMGLoader.h"

namespace {

// Device codes of the eight cached texture-stage states.
constexpr std::uint32_t kStageStateCodes[QMRC_TSS_COUNT] = {
    QMD_TSS_COLOROP,   QMD_TSS_COLORARG1, QMD_TSS_COLORARG2,     QMD_TSS_ALPHAOP,
    QMD_TSS_ALPHAARG1, QMD_TSS_ALPHAARG2, QMD_TSS_TEXCOORDINDEX, QMD_TSS_TEXTURETRANSFORMFLAGS};

// Starting cache values, in the same index order as kStageStateCodes; the cache is compared
// against these, not read from the device.
constexpr std::uint32_t kInitialStageStates[QMRC_TSS_COUNT] = {QMRC_TOP_SELECTARG1,
                                                               QMRC_TA_TEXTURE,
                                                               QMRC_TA_CURRENT,
                                                               QMRC_TOP_SELECTARG1,
                                                               QMRC_TA_TEXTURE,
                                                               QMRC_TA_CURRENT,
                                                               0,
                                                               QMRC_TTF_DISABLE};

// Stage indices run from 0 to QMRC_STAGES - 1; negatives are refused before any array access.
bool ValidStage(std::int32_t stage) {
  return stage >= 0 && stage < QMRC_STAGES;
}

}  // namespace

// A negative capacity becomes 0, so Init then makes no slots and FreeSlot always answers -1.
CQMRCTextureContainer::CQMRCTextureContainer(IQMIODrive* drive, std::int32_t capacity)
    : capacity_(std::max(capacity, 0)), drive_(drive) {
  for (auto& stage : stageStates_)
    std::copy(std::begin(kInitialStageStates), std::end(kInitialStageStates), stage);
  // -1 in bound_ means no texture on that stage, which is what LogRenderstates prints.
  std::fill(std::begin(bound_), std::end(bound_), -1);
  ResetTable();
}

CQMRCTextureContainer::~CQMRCTextureContainer() {
  for (CQMRCTexture* t : textures_) delete t;  // each frees its device texture
  QMD_SafeRelease(device_);
}

// Every entry starts as identity: format f at size code s maps to f at s. Alpha rules return to
// their defaults.
void CQMRCTextureContainer::ResetTable() {
  for (Class& c : classes_) {
    for (int f = 0; f < QMIMG_FORMAT_COUNT; ++f)
      for (std::uint32_t s = 0; s < QMRC_SIZECODE_COUNT; ++s)
        c.entries[f][s] = {static_cast<EQMIMG_Format>(f), static_cast<std::uint8_t>(s)};
    c.alpha = SQMRCAlphaRule();
  }
}

bool CQMRCTextureContainer::Init(IQMDevice* device) {
  // A second Init is refused, so slots are never made twice.
  if (initialised_ || !device) return false;
  IQMDirect3D* d3d = nullptr;
  SQMDDisplayMode mode;
  if (device->GetDirect3D(&d3d) != QMD_OK || device->GetDisplayMode(0, &mode) != QMD_OK) {
    // Either call may have failed after d3d was set, so it is released on both paths.
    QMD_SafeRelease(d3d);
    return false;
  }
  bool supported[QMIMG_FORMAT_COUNT] = {};
  // Index 0 is never probed and stays false, so the empty format is never reported as supported.
  for (int f = 1; f < QMIMG_FORMAT_COUNT; ++f)
    supported[f] = d3d->CheckDeviceFormat(QMD_ADAPTER_DEFAULT, QMD_DEVTYPE_HAL, mode.format, 0,
                                          QMD_RTYPE_TEXTURE, QMRC_DeviceFormat(f)) == QMD_OK;
  d3d->Release();

  SQMDCaps caps;
  if (device->GetDeviceCaps(&caps) != QMD_OK) return false;
  // The code of the smaller side limit, rounded down to a power of two.
  std::uint32_t side = std::min(caps.maxTextureWidth, caps.maxTextureHeight);
  std::uint32_t largest = 0;
  // Counts halvings until the side reaches zero, capped at the last valid code. A 256-pixel side
  // gives 128, 64, 32, 16, 8, 4, 2, 1, 0, so 9 halvings; any side below 256 gives fewer and Init
  // fails.
  while (side > 0 && largest < QMRC_SIZECODE_COUNT - 1) {
    side >>= 1;
    ++largest;
  }
  if (largest < 9) return false;
  if (!supported[QMIMG_R5G6B5] || !supported[QMIMG_A1R5G5B5] || !supported[QMIMG_A4R4G4B4]) return false;

  // The flags and limit are stored only once the device has passed both checks.
  std::copy(std::begin(supported), std::end(supported), supported_);
  largestSizeCode_ = largest;
  // A texture never asks the device for more than it can make.
  for (Class& c : classes_)
    for (auto& format : c.entries)
      for (Entry& e : format)
        e.sizeCode = static_cast<std::uint8_t>(std::min<std::uint32_t>(e.sizeCode, largest));

  // Slots are made into a local vector so that a failed allocation deletes every slot made so far
  // and leaves textures_ empty.
  std::vector<CQMRCTexture*> textures;
  textures.reserve(static_cast<std::size_t>(capacity_));
  for (std::int32_t i = 0; i < capacity_; ++i) {
    auto* t = new (std::nothrow) CQMRCTexture(device);
    if (!t) {
      for (CQMRCTexture* made : textures) delete made;
      return false;
    }
    textures.push_back(t);
  }
  textures_.swap(textures);
  // The device is referenced only on success; each slot also takes its own reference in its
  // constructor.
  device->AddRef();
  device_ = device;
  initialised_ = true;
  // Must follow initialised_ = true, because UpdateConversionTable does nothing before that.
  UpdateConversionTable();
  return true;
}

void CQMRCTextureContainer::SetClassOptions(std::uint32_t textureClass, std::int32_t alphaMode,
                                            std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  if (textureClass >= QMRC_TEXTURE_CLASSES) return;
  classes_[textureClass].alpha = {alphaMode, red, green, blue};
}

void CQMRCTextureContainer::UpdateConversionTable() {
  if (!initialised_) return;
  // Rewrites rows for size codes 1 and up of classes whose alpha mode shares a bit with modeBits.
  // With ~0, only classes whose mode is 0 are left alone. Rows already rewritten are not restored
  // by later calls.
  auto replace = [&](EQMIMG_Format from, EQMIMG_Format to, std::int32_t modeBits) {
    for (Class& c : classes_) {
      if ((c.alpha.mode & modeBits) == 0) continue;
      for (std::uint32_t s = 1; s < QMRC_SIZECODE_COUNT; ++s) c.entries[from][s].format = to;
    }
  };
  // Later rules overwrite earlier ones.
  if (!supported_[QMIMG_R8G8B8]) {
    replace(QMIMG_R8G8B8, QMIMG_R5G6B5, 0xFF);
    // Runs after the R5G6B5 rule, so classes whose mode matches both masks end with this target.
    replace(QMIMG_R8G8B8, supported_[QMIMG_A8R8G8B8] ? QMIMG_A8R8G8B8 : QMIMG_A1R5G5B5, 0xFC);
  }
  if (!supported_[QMIMG_A8R8G8B8]) replace(QMIMG_A8R8G8B8, QMIMG_A4R4G4B4, ~0);
  // When both this rule and the one above apply, this one runs last, so R5G6B5 is left in the
  // A8R8G8B8 rows.
  if (!supported_[QMIMG_X8R8G8B8]) replace(QMIMG_A8R8G8B8, QMIMG_R5G6B5, ~0);
}

EQMIMG_Format CQMRCTextureContainer::GetTargetFormat(std::uint32_t textureClass, EQMIMG_Format format,
                                                     std::uint32_t sizeCode) const {
  // Out-of-range arguments give QMIMG_NONE rather than an index past the table.
  if (textureClass >= QMRC_TEXTURE_CLASSES || format <= QMIMG_NONE || format >= QMIMG_FORMAT_COUNT ||
      sizeCode >= QMRC_SIZECODE_COUNT)
    return QMIMG_NONE;
  return classes_[textureClass].entries[format][sizeCode].format;
}

// Does no bounds checks; LoadTexture and CreateTexture must pass a valid class, a format and
// nonzero codes within the table.
void CQMRCTextureContainer::Convert(std::uint32_t textureClass, EQMIMG_Format& format,
                                    std::uint32_t& widthCode, std::uint32_t& heightCode) const {
  const Class& c = classes_[textureClass];
  const std::uint32_t requested = std::max(widthCode, heightCode);
  // The larger side picks the row. The size limit is then read from the target format's row, not
  // the source format's row.
  const EQMIMG_Format target = c.entries[format][requested].format;
  const std::uint32_t targetCode = c.entries[target][requested].sizeCode;
  // Both sides lose the same number of codes, so the aspect ratio holds. Example: width code 11,
  // height 10, and a table clamped to 9: reduction is 2, giving 9 and 8. A side never drops below
  // code 1.
  const std::uint32_t reduction = requested > targetCode ? requested - targetCode : 0;
  widthCode = widthCode > reduction ? widthCode - reduction : 1;
  heightCode = heightCode > reduction ? heightCode - reduction : 1;
  format = target;
}

CQMRCTexture* CQMRCTextureContainer::Slot(std::int32_t index) const {
  if (!initialised_ || index < 0 || index >= static_cast<std::int32_t>(textures_.size())) return nullptr;
  return textures_[static_cast<std::size_t>(index)];
}

std::int32_t CQMRCTextureContainer::FreeSlot() const {
  // The count check answers a full container without scanning the slots.
  if (!initialised_ || loadedCount_ >= capacity_) return -1;
  for (std::size_t i = 0; i < textures_.size(); ++i)
    if (!textures_[i]->IsLoaded()) return static_cast<std::int32_t>(i);
  return -1;
}

void CQMRCTextureContainer::AddRefTexture(std::int32_t index) {
  if (CQMRCTexture* t = Slot(index)) t->AddRef();
}

bool CQMRCTextureContainer::ReleaseTexture(std::int32_t index) {
  CQMRCTexture* t = Slot(index);
  // Releasing an empty or invalid slot changes no counters and answers false.
  if (!t || !t->IsLoaded()) return false;
  // The bytes count until the texture is really gone, however many holders it had.
  const std::uint32_t bytes = t->GetBytes();
  // Bytes are read before Release because a final Release unloads the slot, and GetBytes then
  // answers 0.
  const bool stillLoaded = t->Release();
  if (!stillLoaded) {
    // The min keeps the unsigned total from wrapping if it ever holds less than this texture's
    // bytes.
    textureBytes_ -= std::min(bytes, textureBytes_);
    --loadedCount_;
  }
  return stillLoaded;
}

CQMRCTexture* CQMRCTextureContainer::GetTexture(std::int32_t index) {
  CQMRCTexture* t = Slot(index);
  if (!t || !t->IsLoaded()) return nullptr;
  // The caller now holds a reference and must give it back through ReleaseTexture.
  t->AddRef();
  return t;
}

std::int32_t CQMRCTextureContainer::FindTexture(const CQMRCTextureID& id) {
  if (!initialised_) return -1;
  for (std::size_t i = 0; i < textures_.size(); ++i)
    if (textures_[i]->Matches(id)) return static_cast<std::int32_t>(i);
  return -1;
}

std::int32_t CQMRCTextureContainer::LoadTexture(std::uint32_t textureClass, const CQMRCTextureID& id) {
  // The class is checked here because Convert indexes the table without checks.
  if (textureClass >= QMRC_TEXTURE_CLASSES || !drive_) return -1;
  const std::int32_t index = FreeSlot();
  if (index < 0) return -1;

  CQMRCTextureID source = id;
  SQMIMGInfo info;
  auto readHeader = [&](const CQMRCTextureID& which) {
    QMRESULT r = QM_OK;
    IQMIMGLoader* loader = QMIMG_LoaderFor(which.GetName(), r);
    return loader &&
           loader->ReadHeader(*drive_, CQMIOPath(which.GetDirectory()), which.GetName(), info) == QM_OK;
  };
  // The header is read only for the size and format. If the name fails, the same directory is
  // tried with SetExtension(name, "JPG").
  if (!readHeader(source)) {
    source.Set(id.GetDirectory(), SetExtension(id.GetName(), "JPG"));
    if (!readHeader(source)) {
      CQMLogFile::GetInstance().Write("Textrue not found: %s%s \n\n", id.GetDirectory().GetText(),
                                      id.GetName().GetText());
      return -1;
    }
  }
  // A code of 0 means the size is unusable, and Convert and the device need nonzero codes.
  std::uint32_t widthCode = QMRC_SizeCode(info.width), heightCode = QMRC_SizeCode(info.height);
  if (widthCode == 0 || heightCode == 0) return -1;
  EQMIMG_Format format = info.format;
  Convert(textureClass, format, widthCode, heightCode);

  CQMRCTexture* t = textures_[static_cast<std::size_t>(index)];
  // The slot is loaded under source, which after the JPG fallback differs from id. Levels 0 asks
  // for the whole chain.
  t->LoadImage(*drive_, source, format, widthCode, heightCode, 0, classes_[textureClass].alpha);
  if (!t->IsLoaded()) return -1;
  // The counters change only after the slot reports loaded, so a failed load leaves them
  // untouched.
  textureBytes_ += t->GetBytes();
  ++loadedCount_;
  return index;
}

std::int32_t CQMRCTextureContainer::CreateTexture(std::uint32_t textureClass, EQMIMG_Format format,
                                                  std::uint32_t widthCode, std::uint32_t heightCode,
                                                  std::uint32_t levelChoice) {
  // levelChoice goes to the device as a level count, with 0 meaning the whole chain.
  if (levelChoice >= QMRC_SIZECODE_COUNT || textureClass >= QMRC_TEXTURE_CLASSES) return -1;
  if (format <= QMIMG_NONE || format >= QMIMG_FORMAT_COUNT || widthCode == 0 || heightCode == 0 ||
      widthCode >= QMRC_SIZECODE_COUNT || heightCode >= QMRC_SIZECODE_COUNT)
    return -1;
  const std::int32_t index = FreeSlot();
  if (index < 0) return -1;
  // Convert may lower both size codes and change the format, so the texture can be smaller than
  // requested.
  Convert(textureClass, format, widthCode, heightCode);
  CQMRCTexture* t = textures_[static_cast<std::size_t>(index)];
  if (!t->CreateEmpty(format, widthCode, heightCode, levelChoice)) return -1;
  textureBytes_ += t->GetBytes();
  ++loadedCount_;
  return index;
}

void CQMRCTextureContainer::GetTextureID(CQMRCTextureID& id, std::int32_t index) {
  if (CQMRCTexture* t = Slot(index))
    id = t->GetID();
  else
    id.Set("", "*nothing*");
}

std::uint32_t CQMRCTextureContainer::GetTextureWidth(std::int32_t index) {
  CQMRCTexture* t = Slot(index);
  return t ? t->GetWidth() : 0;
}

std::uint32_t CQMRCTextureContainer::GetTextureHeight(std::int32_t index) {
  CQMRCTexture* t = Slot(index);
  return t ? t->GetHeight() : 0;
}

bool CQMRCTextureContainer::IsTextureLoaded(std::int32_t index) {
  CQMRCTexture* t = Slot(index);
  return t && t->IsLoaded();
}

void CQMRCTextureContainer::PrepareTextures() {
  if (!drive_) return;
  // Only loaded slots are visited, and only when a drive was given.
  for (CQMRCTexture* t : textures_)
    if (t->IsLoaded()) t->Prepare(*drive_);
}

void CQMRCTextureContainer::UnbindStage(std::int32_t stage) {
  if (!initialised_ || !ValidStage(stage)) return;
  // The device is cleared before the cache, so bound_ follows the device.
  device_->SetTexture(static_cast<std::uint32_t>(stage), nullptr);
  bound_[stage] = -1;
}

void CQMRCTextureContainer::BindTexture(std::int32_t stage, std::int32_t index) {
  if (!initialised_ || !ValidStage(stage)) return;
  // -1 is the only index that unbinds. Any other invalid or empty index leaves the stage as it
  // was.
  if (index == -1) {
    UnbindStage(stage);
    return;
  }
  CQMRCTexture* t = Slot(index);
  // bound_ changes only when the device accepted the texture.
  if (!t || !t->BindToStage(static_cast<std::uint32_t>(stage))) return;
  bound_[stage] = index;
}

QMRESULT CQMRCTextureContainer::SetTextureStageState(std::int32_t stage, std::int32_t state,
                                                     std::uint32_t value) {
  if (!initialised_) return QM_E_NOTINIT;
  // Errors are checked in a fixed order: not initialised, then bad state, then bad stage.
  if (state < 0 || state >= QMRC_TSS_COUNT) return QM_E_FAIL;
  if (!ValidStage(stage)) return QM_E_INVALIDARG;
  // A value equal to the cache skips the device. Because the cache starts from
  // kInitialStageStates, a device holding other values is not corrected by setting those starting
  // values.
  if (stageStates_[stage][state] == value) return QM_OK;
  stageStates_[stage][state] = value;
  // The device call's result is not checked; the cache already holds the new value.
  device_->SetTextureStageState(static_cast<std::uint32_t>(stage), kStageStateCodes[state], value);
  return QM_OK;
}

QMRESULT CQMRCTextureContainer::SetTextureMatrix(std::int32_t stage, const CQMMatrix* matrix) {
  if (!initialised_) return QM_E_NOTINIT;
  if (!matrix) return QM_E_NULLARG;
  if (!ValidStage(stage)) return QM_E_INVALIDARG;
  SQMDMatrix m;
  // All 16 elements are copied in row-major order from the engine matrix to the device matrix.
  std::copy(&matrix->m[0][0], &matrix->m[0][0] + 16, &m.m[0][0]);
  // Stage n goes to the transform code n above QMD_TS_TEXTURE0.
  device_->SetTransform(QMD_TS_TEXTURE0 + static_cast<std::uint32_t>(stage), &m);
  return QM_OK;
}

bool CQMRCTextureContainer::StageStateText(std::int32_t state, std::uint32_t value, CQMString& text) const {
  const auto v = static_cast<std::int32_t>(value);
  switch (state) {
    case QMRC_TSS_COLOROP:
    case QMRC_TSS_ALPHAOP:
      return QMFindNameByValue(QMRC_TextureOperationNames, v, text) == QM_OK;
    case QMRC_TSS_COLORARG1:
    case QMRC_TSS_COLORARG2:
    case QMRC_TSS_ALPHAARG1:
    case QMRC_TSS_ALPHAARG2: {
      const std::uint32_t flags = QMRC_TA_COMPLEMENT | QMRC_TA_ALPHAREPLICATE;
      // Flag bits are stripped before the name lookup. For example, QMRC_TA_TEXTURE |
      // QMRC_TA_COMPLEMENT prints the TEXTURE name followed by " | COMPLEMENT".
      const std::uint32_t base = value & ~flags;
      // Bases beyond QMRC_TA_TEMP are refused without a lookup.
      if (base > QMRC_TA_TEMP) return false;
      if (QMFindNameByValue(QMRC_TextureArgumentNames, static_cast<std::int32_t>(base), text) != QM_OK)
        return false;
      if (value & QMRC_TA_COMPLEMENT) text.Append(" | COMPLEMENT");
      if (value & QMRC_TA_ALPHAREPLICATE) text.Append(" | ALPHAREPLICATE");
      return true;
    }
    case QMRC_TSS_TEXCOORDINDEX:
    case QMRC_TSS_TEXTURETRANSFORMSOURCE:
      text = CQMString::Format("%d", v);
      return true;
    // States with no case here answer false, so LogRenderstates prints its BAD line for them.
    default:
      return false;
  }
}

void CQMRCTextureContainer::LogRenderstates() {
  CQMLogFile& log = CQMLogFile::GetInstance();
  if (!initialised_) {
    log.WriteString("WARNING:TEXTURECONTAINER NOT INITIALIZED <- LogRenderstates() \n\n");
    return;
  }
  log.WriteString("START::TEXTURE-RENDERSTATES-------------------------------------------- \n\n");
  for (std::int32_t stage = 0; stage < QMRC_STAGES; ++stage) {
    log.Write("\nSTAGE %d: \n\n", stage);
    // Prints the cached slot index, or -1 for an empty stage.
    log.Write("TEXTUREID: %d \n\n", bound_[stage]);
    for (std::int32_t state = 0; state < QMRC_TSS_COUNT; ++state) {
      CQMString name(""), value("");
      if (QMFindNameByValue(QMRC_TextureStageStateTypeNames, state, name) == QM_OK &&
          StageStateText(state, stageStates_[stage][state], value))
        log.Write("%s : %s \n", name.GetText(), value.GetText());
      else
        log.Write("%s : %s \n", "BAD TEXTURE RENDER STATES", "");
    }
  }
  log.WriteString("\n END::TEXTURE-RENDERSTATES---------------------------------------------- \n\n");
}
