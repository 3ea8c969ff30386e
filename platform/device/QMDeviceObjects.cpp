/*
 * Implements the system-memory resources and the state-keeping half of a device. Textures keep one
 * zeroed pixel vector per level, sized from the format's byte count and halved per level; level
 * surfaces forward every call to their texture and hold a reference to it. Locks hand out a
 * pointer into those vectors, and subclasses may refuse a lock through BeforeLock or learn of
 * written pixels through LevelChanged or Changed on unlock. CQMDeviceBase validates arguments and
 * stores every setting in SQMDeviceState, whose bound objects each hold one reference that is
 * released on rebinding or destruction.
 */
#include "platform/device/QMDeviceObjects.h"

#include <algorithm>
#include <cstring>

// Bytes per pixel of the formats kept in memory; any other format answers 0, which leaves a
// texture with no levels and a plain surface with no pixels.
int QMD_FormatBytes(std::uint32_t format) {
  switch (format) {
    case QMD_FMT_R8G8B8:
      return 3;
    case QMD_FMT_A8R8G8B8:
    case QMD_FMT_X8R8G8B8:
      return 4;
    case QMD_FMT_R5G6B5:
    case QMD_FMT_X1R5G5B5:
    case QMD_FMT_A1R5G5B5:
    case QMD_FMT_A4R4G4B4:
      return 2;
    default:
      return 0;
  }
}

// Bytes per vertex of a flexible format: 12 for the position, 12 for a normal, 4 each for diffuse
// and specular, and 8 per texture coordinate set. Example: position, diffuse and one set give 12 +
// 4 + 8 = 24. Without a position the answer is 0.
int QMD_FVFStride(std::uint32_t fvf) {
  if (!(fvf & QMD_FVF_XYZ)) return 0;
  int stride = 12;
  if (fvf & QMD_FVF_NORMAL) stride += 12;
  if (fvf & QMD_FVF_DIFFUSE) stride += 4;
  if (fvf & QMD_FVF_SPECULAR) stride += 4;
  stride += 8 * static_cast<int>((fvf & QMD_FVF_TEXCOUNT_MASK) >> QMD_FVF_TEXCOUNT_SHIFT);
  return stride;
}

// Counts halvings of the larger side until it reaches 1, plus the top level: 256 x 64 walks 256,
// 128, ..., 1 and gives 9 levels; 1 x 1 or 0 x 0 gives 1.
std::uint32_t QMD_FullChainLevels(std::uint32_t width, std::uint32_t height) {
  std::uint32_t side = std::max(width, height);
  std::uint32_t levels = 1;
  while (side > 1) {
    side >>= 1;
    ++levels;
  }
  return levels;
}

// Vertices consumed by n primitives: point, line and triangle lists take n, 2n and 3n, a line
// strip n + 1, triangle strips and fans n + 2; an unknown type gives 0, which CheckDraw rejects.
std::uint32_t QMD_VerticesFor(std::uint32_t type, std::uint32_t n) {
  switch (type) {
    case QMD_PT_POINTLIST:
      return n;
    case QMD_PT_LINELIST:
      return n * 2;
    case QMD_PT_LINESTRIP:
      return n + 1;
    case QMD_PT_TRIANGLELIST:
      return n * 3;
    case QMD_PT_TRIANGLESTRIP:
    case QMD_PT_TRIANGLEFAN:
      return n + 2;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------- textures

CQMDeviceTextureMem::CQMDeviceTextureMem(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                         std::uint32_t usage, std::uint32_t format, std::uint32_t pool)
    : format_(format), usage_(usage), pool_(pool) {
  const int bytes = QMD_FormatBytes(format);
  // Zero sizes or a format without a byte count return with no levels, which IsValid reports as
  // invalid.
  if (width == 0 || height == 0 || bytes == 0) return;
  const std::uint32_t full = QMD_FullChainLevels(width, height);
  // A level count of 0, or one larger than the chain allows, becomes the full chain, so 64 x 16
  // asking for 10 levels gets 7.
  if (levels == 0 || levels > full) levels = full;
  levels_.resize(levels);
  for (std::uint32_t i = 0; i < levels; ++i) {
    Level& l = levels_[i];
    // Each level halves both sides but never below 1: level 3 of 64 x 16 is 8 x 2, and level 5 is
    // 2 x 1.
    l.width = std::max(1u, width >> i);
    l.height = std::max(1u, height >> i);
    // Rows are packed with no padding, matching QMD_Pitch, so a level holds exactly width * height
    // * bytes.
    l.pixels.assign(static_cast<std::size_t>(l.width) * l.height * bytes, 0);
  }
}

QMDRESULT CQMDeviceTextureMem::GetLevelDesc(std::uint32_t level, SQMDSurfaceDesc* desc) {
  if (!desc || level >= levels_.size()) return QMD_ERR_INVALIDCALL;
  desc->format = format_;
  desc->type = QMD_RTYPE_SURFACE;
  desc->usage = usage_;
  desc->pool = pool_;
  desc->width = levels_[level].width;
  desc->height = levels_[level].height;
  return QMD_OK;
}

QMDRESULT CQMDeviceTextureMem::GetSurfaceLevel(std::uint32_t level, IQMDeviceSurface** surface) {
  if (!surface) return QMD_ERR_INVALIDCALL;
  *surface = nullptr;
  if (level >= levels_.size()) return QMD_ERR_INVALIDCALL;
  *surface = new CQMDeviceLevelSurface(this, level);
  return QMD_OK;
}

QMDRESULT CQMDeviceTextureMem::LockRect(std::uint32_t level, SQMDLockedRect* locked, const SQMDRect* rect,
                                        std::uint32_t flags) {
  if (!locked) return QMD_ERR_INVALIDCALL;
  locked->bits = nullptr;
  locked->pitch = 0;
  // A level can be locked only once until UnlockRect; a second lock on the same level fails here,
  // while other levels stay independent.
  if (level >= levels_.size() || levels_[level].locked) return QMD_ERR_INVALIDCALL;
  Level& l = levels_[level];
  std::size_t offset = 0;
  if (rect) {
    // The rectangle must be non-empty and inside the level, with right and bottom exclusive, so
    // {0, 0, width, height} covers the whole level and {0, 0, width + 1, height} fails.
    if (rect->left < 0 || rect->top < 0 || rect->right <= rect->left || rect->bottom <= rect->top ||
        static_cast<std::uint32_t>(rect->right) > l.width ||
        static_cast<std::uint32_t>(rect->bottom) > l.height)
      return QMD_ERR_INVALIDCALL;
    // Byte offset of the rectangle's top-left pixel: with 4-byte pixels on a 64-wide level, top 2
    // and left 3 give 2 * 256 + 3 * 4 = 524.
    offset = static_cast<std::size_t>(rect->top) * QMD_Pitch(format_, l.width) +
             static_cast<std::size_t>(rect->left) * QMD_FormatBytes(format_);
  }
  // BeforeLock runs after validation but before any state changes, so a refusal leaves the level
  // unlocked and the out-values null.
  const QMDRESULT refused = BeforeLock(level);
  if (refused != QMD_OK) return refused;
  l.locked = true;
  l.lockFlags = flags;
  // The pitch is that of the whole level even for a sub-rectangle, so callers step rows from the
  // returned pointer by it.
  locked->pitch = QMD_Pitch(format_, l.width);
  locked->bits = l.pixels.data() + offset;
  return QMD_OK;
}

QMDRESULT CQMDeviceTextureMem::UnlockRect(std::uint32_t level) {
  if (level >= levels_.size() || !levels_[level].locked) return QMD_ERR_INVALIDCALL;
  levels_[level].locked = false;
  // The flags remembered at lock time decide the notice: read-only locks skip LevelChanged, so a
  // subclass copies pixels onward only after writes.
  if (!(levels_[level].lockFlags & QMD_LOCK_READONLY)) LevelChanged(level);
  return QMD_OK;
}

CQMDeviceLevelSurface::CQMDeviceLevelSurface(IQMDeviceTexture* texture, std::uint32_t level)
    : texture_(texture), level_(level) {
  // The reference taken here is dropped in the destructor, keeping the texture's pixels alive for
  // as long as the surface exists.
  texture_->AddRef();
}

CQMDeviceLevelSurface::~CQMDeviceLevelSurface() {
  texture_->Release();
}

CQMDevicePlainSurface::CQMDevicePlainSurface(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                             std::uint32_t pool) {
  desc_.format = format;
  desc_.type = QMD_RTYPE_SURFACE;
  desc_.pool = pool;
  desc_.width = width;
  desc_.height = height;
  // Pixels start zeroed; a format with no byte count gives an empty buffer.
  pixels_.assign(static_cast<std::size_t>(width) * height * QMD_FormatBytes(format), 0);
}

QMDRESULT CQMDevicePlainSurface::GetDesc(SQMDSurfaceDesc* desc) {
  if (!desc) return QMD_ERR_INVALIDCALL;
  *desc = desc_;
  return QMD_OK;
}

QMDRESULT CQMDevicePlainSurface::LockRect(SQMDLockedRect* locked, const SQMDRect* rect, std::uint32_t) {
  if (!locked) return QMD_ERR_INVALIDCALL;
  locked->bits = nullptr;
  locked->pitch = 0;
  if (locked_ || rect) return QMD_ERR_INVALIDCALL;  // whole-surface locks only
  // As with textures, a refusal from BeforeLock leaves the surface unlocked.
  const QMDRESULT refused = BeforeLock();
  if (refused != QMD_OK) return refused;
  locked_ = true;
  locked->pitch = QMD_Pitch(desc_.format, desc_.width);
  locked->bits = pixels_.data();
  return QMD_OK;
}

QMDRESULT CQMDevicePlainSurface::UnlockRect() {
  if (!locked_) return QMD_ERR_INVALIDCALL;
  // Unlocking sends no change notice, since plain surfaces have no hook for written pixels.
  locked_ = false;
  return QMD_OK;
}

CQMDeviceDeclarationMem::CQMDeviceDeclarationMem(const SQMDVertexElement* elements) {
  // Copies elements up to, but not including, the first one whose stream is 0xFF; the list must
  // contain such an element or the loop reads past it.
  for (const SQMDVertexElement* e = elements; e->stream != 0xFF; ++e) elements_.push_back(*e);
}

// ---------------------------------------------------------------- state

SQMDeviceState::SQMDeviceState() {
  // Every state not assigned below starts at 0.
  std::memset(renderStates, 0, sizeof(renderStates));
  std::memset(stageStates, 0, sizeof(stageStates));
  std::memset(samplerStates, 0, sizeof(samplerStates));
  std::uint32_t* rs = renderStates;
  rs[QMD_RS_ZENABLE] = 1;  // an automatic depth buffer exists
  rs[QMD_RS_FILLMODE] = QMD_FILL_SOLID;
  rs[QMD_RS_SHADEMODE] = 2;  // Gouraud
  rs[QMD_RS_ZWRITEENABLE] = 1;
  rs[QMD_RS_SRCBLEND] = QMD_BLEND_ONE;
  rs[QMD_RS_DESTBLEND] = QMD_BLEND_ZERO;
  rs[QMD_RS_CULLMODE] = QMD_CULL_CCW;
  rs[QMD_RS_ZFUNC] = QMD_CMP_LESSEQUAL;
  rs[QMD_RS_ALPHAFUNC] = QMD_CMP_ALWAYS;
  rs[QMD_RS_TEXTUREFACTOR] = 0xFFFFFFFFu;
  rs[QMD_RS_LIGHTING] = 1;
  rs[QMD_RS_COLORVERTEX] = 1;
  rs[QMD_RS_LOCALVIEWER] = 1;
  rs[QMD_RS_DIFFUSEMATERIALSOURCE] = QMD_MCS_COLOR1;
  rs[QMD_RS_SPECULARMATERIALSOURCE] = QMD_MCS_COLOR2;
  rs[QMD_RS_AMBIENTMATERIALSOURCE] = QMD_MCS_MATERIAL;
  rs[QMD_RS_EMISSIVEMATERIALSOURCE] = QMD_MCS_MATERIAL;
  rs[QMD_RS_BLENDOP] = QMD_BLENDOP_ADD;
  for (std::uint32_t s = 0; s < QMD_MAX_STAGES; ++s) {
    std::uint32_t* ts = stageStates[s];
    ts[QMD_TSS_COLOROP] = s == 0 ? QMD_TOP_MODULATE : QMD_TOP_DISABLE;
    ts[QMD_TSS_COLORARG1] = QMD_TA_TEXTURE;
    ts[QMD_TSS_COLORARG2] = QMD_TA_CURRENT;
    ts[QMD_TSS_ALPHAOP] = s == 0 ? QMD_TOP_SELECTARG1 : QMD_TOP_DISABLE;
    ts[QMD_TSS_ALPHAARG1] = QMD_TA_TEXTURE;
    ts[QMD_TSS_ALPHAARG2] = QMD_TA_CURRENT;
    ts[QMD_TSS_TEXCOORDINDEX] = s;
    ts[QMD_TSS_TEXTURETRANSFORMFLAGS] = QMD_TTFF_DISABLE;
    std::uint32_t* ss = samplerStates[s];
    // Samplers wrap all three address modes and use point filtering without mipmap filtering.
    ss[QMD_SAMP_ADDRESSU] = ss[QMD_SAMP_ADDRESSV] = ss[QMD_SAMP_ADDRESSW] = QMD_TADDRESS_WRAP;
    ss[QMD_SAMP_MAGFILTER] = ss[QMD_SAMP_MINFILTER] = QMD_TEXF_POINT;
    ss[QMD_SAMP_MIPFILTER] = QMD_TEXF_NONE;
  }
  for (SQMDLight& l : lights) {
    l.diffuse = {1, 1, 1, 0};
    l.direction = {0, 0, 1};
  }
}

SQMDeviceState::~SQMDeviceState() {
  // Drops the one reference each binding holds; empty slots are null and skipped.
  for (auto*& t : textures) QMD_SafeRelease(t);
  for (auto*& b : streams) QMD_SafeRelease(b);
  QMD_SafeRelease(indices);
  QMD_SafeRelease(declaration);
}

namespace {

// Maps a transform kind to its slot: world, view, projection, or one texture matrix per stage; any
// other kind gives null, which both transform calls reject.
SQMDMatrix* TransformSlot(SQMDeviceState& s, std::uint32_t kind) {
  if (kind == QMD_TS_WORLD) return &s.world;
  if (kind == QMD_TS_VIEW) return &s.view;
  if (kind == QMD_TS_PROJECTION) return &s.projection;
  if (kind >= QMD_TS_TEXTURE0 && kind < QMD_TS_TEXTURE0 + QMD_MAX_STAGES)
    return &s.textureMatrix[kind - QMD_TS_TEXTURE0];
  return nullptr;
}

template <typename T>
void Rebind(T*& slot, T* object) {
  // AddRef comes before Release so rebinding the object already in the slot cannot free it between
  // the two calls.
  if (object) object->AddRef();
  if (slot) slot->Release();
  slot = object;
}

}  // namespace

QMDRESULT CQMDeviceBase::BeginScene() {
  // Scenes do not nest: a second BeginScene, or EndScene without a matching begin, fails and
  // leaves the flag unchanged.
  if (state_.inScene) return QMD_ERR_INVALIDCALL;
  state_.inScene = true;
  return QMD_OK;
}

QMDRESULT CQMDeviceBase::EndScene() {
  if (!state_.inScene) return QMD_ERR_INVALIDCALL;
  state_.inScene = false;
  return QMD_OK;
}

QMDRESULT CQMDeviceBase::SetTransform(std::uint32_t kind, const SQMDMatrix* matrix) {
  SQMDMatrix* slot = TransformSlot(state_, kind);
  if (!slot || !matrix) return QMD_ERR_INVALIDCALL;
  *slot = *matrix;
  return QMD_OK;
}

QMDRESULT CQMDeviceBase::GetTransform(std::uint32_t kind, SQMDMatrix* matrix) {
  SQMDMatrix* slot = TransformSlot(state_, kind);
  if (!slot || !matrix) return QMD_ERR_INVALIDCALL;
  *matrix = *slot;
  return QMD_OK;
}

QMDRESULT CQMDeviceBase::SetLight(std::uint32_t index, const SQMDLight* light) {
  if (index >= QMD_MAX_LIGHTS || !light) return QMD_ERR_INVALIDCALL;
  state_.lights[index] = *light;
  return QMD_OK;
}

QMDRESULT CQMDeviceBase::LightEnable(std::uint32_t index, int enable) {
  if (index >= QMD_MAX_LIGHTS) return QMD_ERR_INVALIDCALL;
  // Any nonzero value enables the light.
  state_.lightEnabled[index] = enable != 0;
  return QMD_OK;
}

QMDRESULT CQMDeviceBase::SetMaterial(const SQMDMaterial* material) {
  if (!material) return QMD_ERR_INVALIDCALL;
  state_.material = *material;
  return QMD_OK;
}

QMDRESULT CQMDeviceBase::GetMaterial(SQMDMaterial* material) {
  if (!material) return QMD_ERR_INVALIDCALL;
  *material = state_.material;
  return QMD_OK;
}

QMDRESULT CQMDeviceBase::SetRenderState(std::uint32_t state, std::uint32_t value) {
  // Render states index a flat array, so any state below QMD_RS_LIMIT is stored without checking
  // its meaning.
  if (state >= QMD_RS_LIMIT) return QMD_ERR_INVALIDCALL;
  state_.renderStates[state] = value;
  return QMD_OK;
}

QMDRESULT CQMDeviceBase::GetRenderState(std::uint32_t state, std::uint32_t* value) {
  if (state >= QMD_RS_LIMIT || !value) return QMD_ERR_INVALIDCALL;
  *value = state_.renderStates[state];
  return QMD_OK;
}

QMDRESULT CQMDeviceBase::SetTexture(std::uint32_t stage, IQMDeviceTexture* texture) {
  if (stage >= QMD_MAX_STAGES) return QMD_ERR_INVALIDCALL;
  Rebind(state_.textures[stage], texture);
  return QMD_OK;
}

QMDRESULT CQMDeviceBase::SetTextureStageState(std::uint32_t stage, std::uint32_t type, std::uint32_t value) {
  if (stage >= QMD_MAX_STAGES || type >= QMD_TSS_LIMIT) return QMD_ERR_INVALIDCALL;
  state_.stageStates[stage][type] = value;
  return QMD_OK;
}

QMDRESULT CQMDeviceBase::GetTextureStageState(std::uint32_t stage, std::uint32_t type, std::uint32_t* value) {
  if (stage >= QMD_MAX_STAGES || type >= QMD_TSS_LIMIT || !value) return QMD_ERR_INVALIDCALL;
  *value = state_.stageStates[stage][type];
  return QMD_OK;
}

QMDRESULT CQMDeviceBase::SetSamplerState(std::uint32_t sampler, std::uint32_t type, std::uint32_t value) {
  if (sampler >= QMD_MAX_STAGES || type >= QMD_SAMP_LIMIT) return QMD_ERR_INVALIDCALL;
  state_.samplerStates[sampler][type] = value;
  return QMD_OK;
}

QMDRESULT CQMDeviceBase::GetSamplerState(std::uint32_t sampler, std::uint32_t type, std::uint32_t* value) {
  if (sampler >= QMD_MAX_STAGES || type >= QMD_SAMP_LIMIT || !value) return QMD_ERR_INVALIDCALL;
  *value = state_.samplerStates[sampler][type];
  return QMD_OK;
}

QMDRESULT CQMDeviceBase::SetFVF(std::uint32_t fvf) {
  state_.fvf = fvf;
  // A flexible format and a declaration exclude each other: setting one drops the other, so the
  // last call decides the vertex layout.
  QMD_SafeRelease(state_.declaration);
  return QMD_OK;
}

QMDRESULT CQMDeviceBase::SetVertexDeclaration(IQMDeviceVertexDeclaration* declaration) {
  Rebind(state_.declaration, declaration);
  // A null declaration only unbinds and leaves fvf unchanged.
  if (declaration) state_.fvf = 0;
  return QMD_OK;
}

QMDRESULT CQMDeviceBase::SetStreamSource(std::uint32_t stream, IQMDeviceVertexBuffer* buffer,
                                         std::uint32_t offset, std::uint32_t stride) {
  if (stream >= QMD_MAX_STREAMS) return QMD_ERR_INVALIDCALL;
  Rebind(state_.streams[stream], buffer);
  // Offset and stride are recorded only while a buffer is bound; unbinding zeroes them.
  state_.streamOffsets[stream] = buffer ? offset : 0;
  state_.streamStrides[stream] = buffer ? stride : 0;
  return QMD_OK;
}

QMDRESULT CQMDeviceBase::SetIndices(IQMDeviceIndexBuffer* buffer) {
  Rebind(state_.indices, buffer);
  return QMD_OK;
}

QMDRESULT CQMDeviceBase::CheckDraw(std::uint32_t type, std::uint32_t primitiveCount, bool indexed) const {
  // Draws need a nonzero count of a known primitive type, a position in the flexible format unless
  // a declaration is bound, stream 0 bound unless a declaration is bound, and an index buffer for
  // indexed draws. Example: SetFVF without the position flag and no declaration fails the second
  // check.
  if (primitiveCount == 0 || QMD_VerticesFor(type, primitiveCount) == 0) return QMD_ERR_INVALIDCALL;
  if (!state_.declaration && !(state_.fvf & QMD_FVF_XYZ)) return QMD_ERR_INVALIDCALL;
  if (!state_.streams[0] && !state_.declaration) return QMD_ERR_INVALIDCALL;
  if (indexed && !state_.indices) return QMD_ERR_INVALIDCALL;
  return QMD_OK;
}
