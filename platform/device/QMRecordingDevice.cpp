/*
 * Implements a recording creator object, device, textures, surfaces and buffers, all holding one
 * shared CQMDeviceRecorder, so a test keeps a single handle and sees every line in call order.
 * Most calls append their text line before checking arguments, so even invalid calls show up; a
 * few return early on a null out-pointer without logging. Refusable operations then ask Check
 * whether to fail, and the remaining work goes to the in-memory base classes that keep state and
 * memory. A refusal countdown is spent only by calls that reach Check.
 */
#include "platform/device/QMRecordingDevice.h"

#include <cstdio>

// Builds a call line from a name and decimal arguments separated by comma and space, so
// ("DrawPrimitive", {4, 0, 2}) gives DrawPrimitive(4, 0, 2) and an empty list gives
// DrawPrimitive(). Unsigned 32-bit arguments widen into long long without changing value, so
// 0x80000000 prints as 2147483648, while a negative base vertex keeps its sign.
std::string QMD_CallText(const char* name, std::initializer_list<long long> args) {
  std::string text = name;
  text += '(';
  bool first = true;
  for (long long a : args) {
    char number[32];
    // 32 bytes hold the separator, a sign, up to 19 digits and the terminator.
    std::snprintf(number, sizeof(number), "%s%lld", first ? "" : ", ", a);
    text += number;
    first = false;
  }
  text += ')';
  return text;
}

CQMDeviceRecorder::CQMDeviceRecorder() {
  // The map stores true for unsupported. Other formats are judged by QMD_FormatBytes alone until a
  // test marks them.
  unsupported_[QMD_FMT_R8G8B8] = true;
  caps_.maxTextureWidth = 2048;
  caps_.maxTextureHeight = 2048;
  caps_.maxSimultaneousTextures = QMD_MAX_STAGES;
  caps_.maxActiveLights = QMD_MAX_LIGHTS;
  caps_.maxStreams = QMD_MAX_STREAMS;
  // This mode is what both the device's GetDisplayMode and the creator's GetAdapterDisplayMode
  // hand out.
  displayMode_ = {640, 480, 60, QMD_FMT_X8R8G8B8};
}

// This is a prefix match, so Count("Lock") also counts LockRect lines and Count("SetTexture") also
// counts SetTextureStageState. Adding the opening parenthesis, as in "SetTexture(", limits it to
// one call name.
int CQMDeviceRecorder::Count(const std::string& prefix) const {
  int n = 0;
  for (const std::string& c : calls_)
    if (c.compare(0, prefix.size(), prefix) == 0) ++n;
  return n;
}

// A format is supported only when QMD_FormatBytes gives it a size and no true entry marks it off.
// A missing entry counts as supported, and SetFormatSupported(f, true) stores false rather than
// erasing the entry.
bool CQMDeviceRecorder::IsFormatSupported(std::uint32_t format) const {
  if (QMD_FormatBytes(format) == 0) return false;
  auto it = unsupported_.find(format);
  return it == unsupported_.end() || !it->second;
}

void CQMDeviceRecorder::SetMaxTextureSize(std::uint32_t width, std::uint32_t height) {
  caps_.maxTextureWidth = width;
  caps_.maxTextureHeight = height;
}

// Replaces any earlier refusal of the same op, restarting its countdown.
void CQMDeviceRecorder::Refuse(const std::string& op, int after, QMDRESULT code) {
  refusals_[op] = {after, code};
}

// One step of the countdown is spent per Check. After Refuse("Present", 2), the first two Presents
// succeed and leave after at 0; every later one returns the code until Allow erases the entry.
QMDRESULT CQMDeviceRecorder::Check(const std::string& op) {
  auto it = refusals_.find(op);
  if (it == refusals_.end()) return QMD_OK;
  if (it->second.after > 0) {
    --it->second.after;
    return QMD_OK;
  }
  return it->second.code;
}

namespace {

// Turns a pointer into 1 or 0, so call lines show only whether an object was passed and never an
// address.
long long Ptr(const void* p) {
  return p ? 1 : 0;
}

class CQMRecordingTexture : public CQMDeviceTextureMem {
 public:
  CQMRecordingTexture(QMDeviceRecorderPtr rec, std::uint32_t w, std::uint32_t h, std::uint32_t levels,
                      std::uint32_t usage, std::uint32_t format, std::uint32_t pool)
      : CQMDeviceTextureMem(w, h, levels, usage, format, pool), rec_(std::move(rec)) {}

 protected:
  QMDRESULT BeforeLock(std::uint32_t level) override {
    // The lock is logged before the refusal check, so a refused lock still appears. Textures and
    // surfaces share the op name LockRect, so one Refuse covers both.
    rec_->Record(QMD_CallText("LockRect", {level}));
    return rec_->Check("LockRect");
  }
  void LevelChanged(std::uint32_t level) override { rec_->Record(QMD_CallText("UnlockRect", {level})); }

 private:
  QMDeviceRecorderPtr rec_;
};

class CQMRecordingSurface : public CQMDevicePlainSurface {
 public:
  CQMRecordingSurface(QMDeviceRecorderPtr rec, std::uint32_t w, std::uint32_t h, std::uint32_t format,
                      std::uint32_t pool)
      : CQMDevicePlainSurface(w, h, format, pool), rec_(std::move(rec)) {}

 protected:
  QMDRESULT BeforeLock() override {
    // Surfaces write fixed text instead of a level number, so Count("LockRect") counts surface and
    // texture locks together.
    rec_->Record("LockRect(surface)");
    return rec_->Check("LockRect");
  }

 private:
  QMDeviceRecorderPtr rec_;
};

// Recording wrapper shared by vertex and index buffers. Arguments after kind go unchanged to the
// memory base class, and kind is the word shown inside the Lock(...) and Unlock(...) lines.
template <typename TBase>
class TQMRecordingBuffer : public TBase {
 public:
  template <typename... A>
  TQMRecordingBuffer(QMDeviceRecorderPtr rec, const char* kind, A... args)
      : TBase(args...), rec_(std::move(rec)), kind_(kind) {}

 protected:
  QMDRESULT BeforeLock() override {
    rec_->Record(std::string("Lock(") + kind_ + ")");
    // Both buffer kinds are refused through the one op name Lock, which is separate from LockRect.
    return rec_->Check("Lock");
  }
  void Changed() override { rec_->Record(std::string("Unlock(") + kind_ + ")"); }

 private:
  QMDeviceRecorderPtr rec_;
  // Points at the string literal passed by CreateVertexBuffer or CreateIndexBuffer, which lasts
  // for the whole program.
  const char* kind_;
};

class CQMRecordingDevice : public CQMDeviceBase {
 public:
  CQMRecordingDevice(QMDeviceRecorderPtr rec, const SQMDPresentParameters* params) : rec_(std::move(rec)) {
    // Without params, the stored parameters keep their zero defaults.
    if (params) params_ = *params;
  }

  // Each call makes a new creator on the same recorder rather than returning the one that made
  // this device.
  QMDRESULT GetDirect3D(IQMDirect3D** creator) override {
    if (!creator) return QMD_ERR_INVALIDCALL;
    rec_->Record("GetDirect3D()");
    *creator = QMCreateRecordingDirect3D(rec_);
    return QMD_OK;
  }
  QMDRESULT GetDisplayMode(std::uint32_t swapChain, SQMDDisplayMode* mode) override {
    rec_->Record(QMD_CallText("GetDisplayMode", {swapChain}));
    // The line is logged before validation, so a null mode or a nonzero swap chain still leaves a
    // line.
    if (!mode || swapChain != 0) return QMD_ERR_INVALIDCALL;
    *mode = rec_->DisplayMode();
    return QMD_OK;
  }
  QMDRESULT GetDeviceCaps(SQMDCaps* caps) override {
    rec_->Record("GetDeviceCaps()");
    if (!caps) return QMD_ERR_INVALIDCALL;
    *caps = rec_->Caps();
    return QMD_OK;
  }
  QMDRESULT Reset(SQMDPresentParameters* params) override {
    // A null params pointer returns before logging, because the line is built from its fields.
    if (!params) return QMD_ERR_INVALIDCALL;
    rec_->Record(QMD_CallText("Reset", {params->backBufferWidth, params->backBufferHeight, params->windowed,
                                        params->presentationInterval}));
    const QMDRESULT r = rec_->Check("Reset");
    if (r == QMD_OK) params_ = *params;
    return r;
  }
  QMDRESULT Present() override {
    rec_->Record("Present()");
    // Present only logs and asks for a refusal, so a test can make it fail with any code, such as
    // QMD_ERR_DEVICELOST.
    return rec_->Check("Present");
  }
  QMDRESULT BeginScene() override {
    rec_->Record("BeginScene()");
    return CQMDeviceBase::BeginScene();
  }
  QMDRESULT EndScene() override {
    rec_->Record("EndScene()");
    return CQMDeviceBase::EndScene();
  }
  QMDRESULT Clear(std::uint32_t count, const SQMDRect* rects, std::uint32_t flags, std::uint32_t color,
                  float z, std::uint32_t stencil) override {
    // Colour is printed as 8 hex digits and z with %g, so Clear(0, nullptr, QMD_CLEAR_TARGET |
    // QMD_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0) logs Clear(0, 3, 0xFF000000, 1, 0). The rectangle
    // pointer is not logged, and Clear cannot be refused.
    char text[96];
    std::snprintf(text, sizeof(text), "Clear(%u, %u, 0x%08X, %g, %u)", count, flags, color, z, stencil);
    rec_->Record(text);
    if (count != 0 && !rects) return QMD_ERR_INVALIDCALL;
    return QMD_OK;
  }
  QMDRESULT SetTransform(std::uint32_t kind, const SQMDMatrix* matrix) override {
    rec_->Record(QMD_CallText("SetTransform", {kind}));
    return CQMDeviceBase::SetTransform(kind, matrix);
  }
  QMDRESULT SetLight(std::uint32_t index, const SQMDLight* light) override {
    rec_->Record(QMD_CallText("SetLight", {index}));
    return CQMDeviceBase::SetLight(index, light);
  }
  QMDRESULT LightEnable(std::uint32_t index, int enable) override {
    rec_->Record(QMD_CallText("LightEnable", {index, enable}));
    return CQMDeviceBase::LightEnable(index, enable);
  }
  QMDRESULT SetMaterial(const SQMDMaterial* material) override {
    rec_->Record("SetMaterial()");
    return CQMDeviceBase::SetMaterial(material);
  }
  QMDRESULT SetRenderState(std::uint32_t state, std::uint32_t value) override {
    rec_->Record(QMD_CallText("SetRenderState", {state, value}));
    return CQMDeviceBase::SetRenderState(state, value);
  }
  QMDRESULT SetTexture(std::uint32_t stage, IQMDeviceTexture* texture) override {
    rec_->Record(QMD_CallText("SetTexture", {stage, Ptr(texture)}));
    return CQMDeviceBase::SetTexture(stage, texture);
  }
  QMDRESULT SetTextureStageState(std::uint32_t stage, std::uint32_t type, std::uint32_t value) override {
    rec_->Record(QMD_CallText("SetTextureStageState", {stage, type, value}));
    return CQMDeviceBase::SetTextureStageState(stage, type, value);
  }
  QMDRESULT SetSamplerState(std::uint32_t sampler, std::uint32_t type, std::uint32_t value) override {
    rec_->Record(QMD_CallText("SetSamplerState", {sampler, type, value}));
    return CQMDeviceBase::SetSamplerState(sampler, type, value);
  }

  QMDRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                          std::uint32_t usage, std::uint32_t format, std::uint32_t pool,
                          IQMDeviceTexture** texture) override {
    // The out-pointer is cleared first, so every later failure leaves it null.
    if (!texture) return QMD_ERR_INVALIDCALL;
    *texture = nullptr;
    rec_->Record(QMD_CallText("CreateTexture", {width, height, levels, usage, format, pool}));
    // Format and size checks come before Check, so an unsupported or oversized request does not
    // spend the CreateTexture countdown.
    if (!rec_->IsFormatSupported(format) || width > rec_->Caps().maxTextureWidth ||
        height > rec_->Caps().maxTextureHeight)
      return QMD_ERR_INVALIDCALL;
    const QMDRESULT r = rec_->Check("CreateTexture");
    if (r != QMD_OK) return r;
    auto* t = new CQMRecordingTexture(rec_, width, height, levels, usage, format, pool);
    // The memory base class can still reject the request; the new object is then released and the
    // caller gets an invalid-call result.
    if (!t->IsValid()) {
      t->Release();
      return QMD_ERR_INVALIDCALL;
    }
    *texture = t;
    return QMD_OK;
  }
  QMDRESULT CreateOffscreenPlainSurface(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                        std::uint32_t pool, IQMDeviceSurface** surface) override {
    if (!surface) return QMD_ERR_INVALIDCALL;
    *surface = nullptr;
    rec_->Record(QMD_CallText("CreateOffscreenPlainSurface", {width, height, format, pool}));
    // Surfaces are checked only for nonzero size and a format size; the recorder's format marks
    // and texture size caps do not apply to them.
    if (width == 0 || height == 0 || QMD_FormatBytes(format) == 0) return QMD_ERR_INVALIDCALL;
    const QMDRESULT r = rec_->Check("CreateOffscreenPlainSurface");
    if (r != QMD_OK) return r;
    *surface = new CQMRecordingSurface(rec_, width, height, format, pool);
    return QMD_OK;
  }
  QMDRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                               std::uint32_t pool, IQMDeviceVertexBuffer** buffer) override {
    if (!buffer) return QMD_ERR_INVALIDCALL;
    *buffer = nullptr;
    rec_->Record(QMD_CallText("CreateVertexBuffer", {length, usage, fvf, pool}));
    // Usage and pool are logged but not given to the buffer, which receives only the length and
    // the vertex format.
    if (length == 0) return QMD_ERR_INVALIDCALL;
    const QMDRESULT r = rec_->Check("CreateVertexBuffer");
    if (r != QMD_OK) return r;
    *buffer = new TQMRecordingBuffer<CQMDeviceVertexBufferMem>(rec_, "vertices", length, fvf);
    return QMD_OK;
  }
  QMDRESULT CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t format,
                              std::uint32_t pool, IQMDeviceIndexBuffer** buffer) override {
    if (!buffer) return QMD_ERR_INVALIDCALL;
    *buffer = nullptr;
    rec_->Record(QMD_CallText("CreateIndexBuffer", {length, usage, format, pool}));
    if (length == 0 || (format != QMD_FMT_INDEX16 && format != QMD_FMT_INDEX32)) return QMD_ERR_INVALIDCALL;
    const QMDRESULT r = rec_->Check("CreateIndexBuffer");
    if (r != QMD_OK) return r;
    *buffer = new TQMRecordingBuffer<CQMDeviceIndexBufferMem>(rec_, "indices", length, format);
    return QMD_OK;
  }
  QMDRESULT CreateVertexDeclaration(const SQMDVertexElement* elements,
                                    IQMDeviceVertexDeclaration** declaration) override {
    if (!declaration) return QMD_ERR_INVALIDCALL;
    *declaration = nullptr;
    std::string text = "CreateVertexDeclaration(";
    // Elements are printed up to, but not including, the 0xFF end marker. A null list logs
    // CreateVertexDeclaration() and then fails.
    for (const SQMDVertexElement* e = elements; e && e->stream != 0xFF; ++e) {
      char element[48];
      std::snprintf(element, sizeof(element), "%s{%u %u %u %u %u %u}", e == elements ? "" : " ", e->stream,
                    e->offset, e->type, e->method, e->usage, e->usageIndex);
      text += element;
    }
    rec_->Record(text + ")");
    if (!elements) return QMD_ERR_INVALIDCALL;
    const QMDRESULT r = rec_->Check("CreateVertexDeclaration");
    if (r != QMD_OK) return r;
    *declaration = new CQMDeviceDeclarationMem(elements);
    return QMD_OK;
  }
  QMDRESULT SetFVF(std::uint32_t fvf) override {
    char text[32];
    // The FVF is logged in hex with at least three digits, so XYZ|DIFFUSE|TEX1 appears as
    // SetFVF(0x142).
    std::snprintf(text, sizeof(text), "SetFVF(0x%03X)", fvf);
    rec_->Record(text);
    return CQMDeviceBase::SetFVF(fvf);
  }
  QMDRESULT SetVertexDeclaration(IQMDeviceVertexDeclaration* declaration) override {
    rec_->Record(QMD_CallText("SetVertexDeclaration", {Ptr(declaration)}));
    return CQMDeviceBase::SetVertexDeclaration(declaration);
  }
  QMDRESULT SetStreamSource(std::uint32_t stream, IQMDeviceVertexBuffer* buffer, std::uint32_t offset,
                            std::uint32_t stride) override {
    rec_->Record(QMD_CallText("SetStreamSource", {stream, Ptr(buffer), offset, stride}));
    // The refusal is checked before the base class is called, so a refused call leaves the
    // previous stream binding untouched.
    const QMDRESULT r = rec_->Check("SetStreamSource");
    if (r != QMD_OK) return r;
    return CQMDeviceBase::SetStreamSource(stream, buffer, offset, stride);
  }
  QMDRESULT SetIndices(IQMDeviceIndexBuffer* buffer) override {
    rec_->Record(QMD_CallText("SetIndices", {Ptr(buffer)}));
    return CQMDeviceBase::SetIndices(buffer);
  }
  QMDRESULT DrawPrimitive(std::uint32_t type, std::uint32_t startVertex,
                          std::uint32_t primitiveCount) override {
    rec_->Record(QMD_CallText("DrawPrimitive", {type, startVertex, primitiveCount}));
    // CheckDraw's validation comes first; only a draw it passes reaches the refusal check and
    // spends its countdown.
    const QMDRESULT r = CheckDraw(type, primitiveCount, false);
    return r != QMD_OK ? r : rec_->Check("DrawPrimitive");
  }
  QMDRESULT DrawIndexedPrimitive(std::uint32_t type, std::int32_t baseVertex, std::uint32_t minIndex,
                                 std::uint32_t vertexCount, std::uint32_t startIndex,
                                 std::uint32_t primitiveCount) override {
    rec_->Record(QMD_CallText("DrawIndexedPrimitive",
                              {type, baseVertex, minIndex, vertexCount, startIndex, primitiveCount}));
    const QMDRESULT r = CheckDraw(type, primitiveCount, true);
    return r != QMD_OK ? r : rec_->Check("DrawIndexedPrimitive");
  }

 private:
  QMDeviceRecorderPtr rec_;
  SQMDPresentParameters params_;
};

class CQMRecordingDirect3D : public TQMDeviceObject<IQMDirect3D> {
 public:
  explicit CQMRecordingDirect3D(QMDeviceRecorderPtr rec) : rec_(std::move(rec)) {}

  QMDRESULT GetAdapterDisplayMode(std::uint32_t adapter, SQMDDisplayMode* mode) override {
    rec_->Record(QMD_CallText("GetAdapterDisplayMode", {adapter}));
    if (!mode || adapter != QMD_ADAPTER_DEFAULT) return QMD_ERR_INVALIDCALL;
    *mode = rec_->DisplayMode();
    // The mode is written before the refusal check, so a refused call still fills it in.
    return rec_->Check("GetAdapterDisplayMode");
  }
  QMDRESULT CheckDeviceFormat(std::uint32_t adapter, std::uint32_t deviceType, std::uint32_t adapterFormat,
                              std::uint32_t usage, std::uint32_t resourceType,
                              std::uint32_t format) override {
    rec_->Record(
        QMD_CallText("CheckDeviceFormat", {adapter, deviceType, adapterFormat, usage, resourceType, format}));
    if (adapter != QMD_ADAPTER_DEFAULT) return QMD_ERR_INVALIDCALL;
    // Only the recorder's format marks decide the answer; usage, resource type and adapter format
    // are logged but not checked, and this query cannot be refused.
    return rec_->IsFormatSupported(format) ? QMD_OK : QMD_ERR_NOTAVAILABLE;
  }
  QMDRESULT GetDeviceCaps(std::uint32_t adapter, std::uint32_t deviceType, SQMDCaps* caps) override {
    rec_->Record(QMD_CallText("GetDeviceCaps", {adapter, deviceType}));
    if (!caps || adapter != QMD_ADAPTER_DEFAULT) return QMD_ERR_INVALIDCALL;
    *caps = rec_->Caps();
    return QMD_OK;
  }
  QMDRESULT CreateDevice(std::uint32_t adapter, std::uint32_t deviceType, void* window,
                         std::uint32_t behavior, SQMDPresentParameters* params, IQMDevice** device) override {
    if (!device) return QMD_ERR_INVALIDCALL;
    *device = nullptr;
    rec_->Record(QMD_CallText("CreateDevice", {adapter, deviceType, Ptr(window), behavior}));
    // The window pointer is logged only as 1 or 0, and params are copied by the new device's
    // constructor.
    if (!params || adapter != QMD_ADAPTER_DEFAULT) return QMD_ERR_INVALIDCALL;
    const QMDRESULT r = rec_->Check("CreateDevice");
    if (r != QMD_OK) return r;
    *device = QMCreateRecordingDevice(rec_, params);
    return QMD_OK;
  }

 private:
  QMDeviceRecorderPtr rec_;
};

}  // namespace

// Each call returns a new creator that shares the given recorder.
IQMDirect3D* QMCreateRecordingDirect3D(QMDeviceRecorderPtr recorder) {
  return new CQMRecordingDirect3D(std::move(recorder));
}

// Builds a device directly on the recorder without going through a creator, and logs nothing for
// the construction itself.
IQMDevice* QMCreateRecordingDevice(QMDeviceRecorderPtr recorder, const SQMDPresentParameters* params) {
  return new CQMRecordingDevice(std::move(recorder), params);
}
