// Building blocks shared by the device implementations: reference counting,
// resources whose pixels and vertices live in system memory (as managed-pool
// resources do; a device copies them onward when they are unlocked), and the
// device state with the fixed-function defaults a freshly created device has.
#pragma once

#include <atomic>
#include <vector>

#include "platform/device/QMDevice.h"

template <typename TInterface>
class TQMDeviceObject : public TInterface {
 public:
  std::uint32_t AddRef() override { return ++refs_; }
  std::uint32_t Release() override {
    const std::uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<std::uint32_t> refs_{1};
};

// Row pitch of a level: rows are packed, no padding.
inline std::int32_t QMD_Pitch(std::uint32_t format, std::uint32_t width) {
  return static_cast<std::int32_t>(width) * QMD_FormatBytes(format);
}

// Number of levels of a full chain down to 1 x 1.
std::uint32_t QMD_FullChainLevels(std::uint32_t width, std::uint32_t height);

class CQMDeviceTextureMem : public TQMDeviceObject<IQMDeviceTexture> {
 public:
  struct Level {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
    bool locked = false;
    std::uint32_t lockFlags = 0;
  };

  // levels 0 is the full chain. Sizes of 0 or an unstored format leave it empty;
  // callers check IsValid().
  CQMDeviceTextureMem(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                      std::uint32_t format, std::uint32_t pool);
  bool IsValid() const { return !levels_.empty(); }

  std::uint32_t GetLevelCount() override { return static_cast<std::uint32_t>(levels_.size()); }
  QMDRESULT GetLevelDesc(std::uint32_t level, SQMDSurfaceDesc* desc) override;
  QMDRESULT GetSurfaceLevel(std::uint32_t level, IQMDeviceSurface** surface) override;
  QMDRESULT LockRect(std::uint32_t level, SQMDLockedRect* locked, const SQMDRect* rect,
                     std::uint32_t flags) override;
  QMDRESULT UnlockRect(std::uint32_t level) override;

  std::uint32_t Format() const { return format_; }
  const Level& GetLevel(std::uint32_t level) const { return levels_[level]; }

 protected:
  // Refuse a lock before it happens (QMD_OK lets it through).
  virtual QMDRESULT BeforeLock(std::uint32_t /*level*/) { return QMD_OK; }
  // The level's pixels changed (not called for read-only locks).
  virtual void LevelChanged(std::uint32_t /*level*/) {}

  std::vector<Level> levels_;
  std::uint32_t format_ = QMD_FMT_UNKNOWN;
  std::uint32_t usage_ = 0;
  std::uint32_t pool_ = 0;
};

// One level of a texture seen as a surface; locks go through the texture.
class CQMDeviceLevelSurface : public TQMDeviceObject<IQMDeviceSurface> {
 public:
  CQMDeviceLevelSurface(IQMDeviceTexture* texture, std::uint32_t level);
  ~CQMDeviceLevelSurface() override;
  QMDRESULT GetDesc(SQMDSurfaceDesc* desc) override { return texture_->GetLevelDesc(level_, desc); }
  QMDRESULT LockRect(SQMDLockedRect* locked, const SQMDRect* rect, std::uint32_t flags) override {
    return texture_->LockRect(level_, locked, rect, flags);
  }
  QMDRESULT UnlockRect() override { return texture_->UnlockRect(level_); }

 private:
  IQMDeviceTexture* texture_;
  std::uint32_t level_;
};

// A surface of its own pixels, never drawn with.
class CQMDevicePlainSurface : public TQMDeviceObject<IQMDeviceSurface> {
 public:
  CQMDevicePlainSurface(std::uint32_t width, std::uint32_t height, std::uint32_t format, std::uint32_t pool);
  QMDRESULT GetDesc(SQMDSurfaceDesc* desc) override;
  QMDRESULT LockRect(SQMDLockedRect* locked, const SQMDRect* rect, std::uint32_t flags) override;
  QMDRESULT UnlockRect() override;

 protected:
  virtual QMDRESULT BeforeLock() { return QMD_OK; }

 private:
  SQMDSurfaceDesc desc_;
  std::vector<std::uint8_t> pixels_;
  bool locked_ = false;
};

// Vertex and index buffers share this: bytes, one lock at a time.
template <typename TInterface>
class TQMDeviceBufferMem : public TQMDeviceObject<TInterface> {
 public:
  explicit TQMDeviceBufferMem(std::uint32_t length) : bytes_(length) {}

  QMDRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) override {
    if (!data) return QMD_ERR_INVALIDCALL;
    *data = nullptr;
    if (locked_ || offset > bytes_.size()) return QMD_ERR_INVALIDCALL;
    if (size == 0) size = static_cast<std::uint32_t>(bytes_.size()) - offset;
    if (size > bytes_.size() - offset) return QMD_ERR_INVALIDCALL;
    const QMDRESULT refused = BeforeLock();
    if (refused != QMD_OK) return refused;
    locked_ = true;
    lockFlags_ = flags;
    *data = bytes_.data() + offset;
    return QMD_OK;
  }
  QMDRESULT Unlock() override {
    if (!locked_) return QMD_ERR_INVALIDCALL;
    locked_ = false;
    if (!(lockFlags_ & QMD_LOCK_READONLY)) Changed();
    return QMD_OK;
  }
  std::uint32_t GetLength() override { return static_cast<std::uint32_t>(bytes_.size()); }

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  bool IsLocked() const { return locked_; }

 protected:
  virtual QMDRESULT BeforeLock() { return QMD_OK; }
  virtual void Changed() {}

  std::vector<std::uint8_t> bytes_;
  bool locked_ = false;
  std::uint32_t lockFlags_ = 0;
};

class CQMDeviceVertexBufferMem : public TQMDeviceBufferMem<IQMDeviceVertexBuffer> {
 public:
  CQMDeviceVertexBufferMem(std::uint32_t length, std::uint32_t fvf) : TQMDeviceBufferMem(length), fvf_(fvf) {}
  std::uint32_t Fvf() const { return fvf_; }

 private:
  std::uint32_t fvf_;
};

class CQMDeviceIndexBufferMem : public TQMDeviceBufferMem<IQMDeviceIndexBuffer> {
 public:
  CQMDeviceIndexBufferMem(std::uint32_t length, std::uint32_t format)
      : TQMDeviceBufferMem(length), format_(format) {}
  std::uint32_t GetFormat() override { return format_; }

 private:
  std::uint32_t format_;
};

class CQMDeviceDeclarationMem : public TQMDeviceObject<IQMDeviceVertexDeclaration> {
 public:
  explicit CQMDeviceDeclarationMem(const SQMDVertexElement* elements);
  const std::vector<SQMDVertexElement>& Elements() const { return elements_; }

 private:
  std::vector<SQMDVertexElement> elements_;  // without the end marker
};

// Everything a device remembers between calls, with the defaults of a fresh
// device: stage 0 modulates texture and diffuse colour, stages 1 to 7 are
// disabled, each stage reads the coordinate set of its own number, lighting
// is on, culling removes counter-clockwise faces, and so on.
struct SQMDeviceState {
  SQMDeviceState();
  ~SQMDeviceState();
  SQMDeviceState(const SQMDeviceState&) = delete;
  SQMDeviceState& operator=(const SQMDeviceState&) = delete;

  std::uint32_t renderStates[QMD_RS_LIMIT];
  std::uint32_t stageStates[QMD_MAX_STAGES][QMD_TSS_LIMIT];
  std::uint32_t samplerStates[QMD_MAX_STAGES][QMD_SAMP_LIMIT];
  SQMDMatrix world, view, projection;
  SQMDMatrix textureMatrix[QMD_MAX_STAGES];
  SQMDLight lights[QMD_MAX_LIGHTS];
  bool lightEnabled[QMD_MAX_LIGHTS] = {};
  SQMDMaterial material;
  // Bound objects, each holding one reference.
  IQMDeviceTexture* textures[QMD_MAX_STAGES] = {};
  IQMDeviceVertexBuffer* streams[QMD_MAX_STREAMS] = {};
  std::uint32_t streamOffsets[QMD_MAX_STREAMS] = {};
  std::uint32_t streamStrides[QMD_MAX_STREAMS] = {};
  IQMDeviceIndexBuffer* indices = nullptr;
  IQMDeviceVertexDeclaration* declaration = nullptr;
  std::uint32_t fvf = 0;
  bool inScene = false;
};

// The state-keeping half of a device: argument checks, Get* answers and
// bindings. Implementations override the Set* calls, call these first and act
// on success.
class CQMDeviceBase : public TQMDeviceObject<IQMDevice> {
 public:
  QMDRESULT BeginScene() override;
  QMDRESULT EndScene() override;
  QMDRESULT TestCooperativeLevel() override { return QMD_OK; }
  QMDRESULT SetTransform(std::uint32_t kind, const SQMDMatrix* matrix) override;
  QMDRESULT GetTransform(std::uint32_t kind, SQMDMatrix* matrix) override;
  QMDRESULT SetLight(std::uint32_t index, const SQMDLight* light) override;
  QMDRESULT LightEnable(std::uint32_t index, int enable) override;
  QMDRESULT SetMaterial(const SQMDMaterial* material) override;
  QMDRESULT GetMaterial(SQMDMaterial* material) override;
  QMDRESULT SetRenderState(std::uint32_t state, std::uint32_t value) override;
  QMDRESULT GetRenderState(std::uint32_t state, std::uint32_t* value) override;
  QMDRESULT SetTexture(std::uint32_t stage, IQMDeviceTexture* texture) override;
  QMDRESULT SetTextureStageState(std::uint32_t stage, std::uint32_t type, std::uint32_t value) override;
  QMDRESULT GetTextureStageState(std::uint32_t stage, std::uint32_t type, std::uint32_t* value) override;
  QMDRESULT SetSamplerState(std::uint32_t sampler, std::uint32_t type, std::uint32_t value) override;
  QMDRESULT GetSamplerState(std::uint32_t sampler, std::uint32_t type, std::uint32_t* value) override;
  QMDRESULT SetFVF(std::uint32_t fvf) override;
  QMDRESULT SetVertexDeclaration(IQMDeviceVertexDeclaration* declaration) override;
  QMDRESULT SetStreamSource(std::uint32_t stream, IQMDeviceVertexBuffer* buffer, std::uint32_t offset,
                            std::uint32_t stride) override;
  QMDRESULT SetIndices(IQMDeviceIndexBuffer* buffer) override;

  const SQMDeviceState& State() const { return state_; }

 protected:
  // Checks shared by both draw calls: a vertex source and sane counts.
  QMDRESULT CheckDraw(std::uint32_t type, std::uint32_t primitiveCount, bool indexed) const;

  SQMDeviceState state_;
};

// Vertices used by primitiveCount primitives of a type, 0 for an unknown type.
std::uint32_t QMD_VerticesFor(std::uint32_t type, std::uint32_t primitiveCount);
