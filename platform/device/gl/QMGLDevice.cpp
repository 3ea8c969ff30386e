/*
 * Drives fixed-function OpenGL 2.1 through SDL behind the device interface. CQMGLDirect3D answers
 * adapter queries and creates a device with a fresh compatibility context. The device keeps its
 * state in its base class, where each successful setter only marks it dirty. Each draw checks its
 * arguments, builds a layout of where each vertex component lies, proves the vertices fit their
 * buffers, then sends the whole fixed-function state if dirty and the vertex arrays always.
 * Drawing goes into an offscreen framebuffer the size of the back buffer, which Present blits to
 * the window.
 */
#include "platform/device/gl/QMGLDevice.h"


#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/device/gl/QMGLContext.h"
#include "platform/device/gl/QMGLMapping.h"

namespace {

// Packed colours hold A in the top byte, then R, G, B: 0x80FF0000 gives r 1, g 0, b 0 and a
// 128/255, about 0.502.
void Unpack(std::uint32_t argb, GLfloat out[4]) {
  out[0] = static_cast<GLfloat>((argb >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<GLfloat>((argb >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<GLfloat>(argb & 0xFF) / 255.0f;
  out[3] = static_cast<GLfloat>(argb >> 24) / 255.0f;
}

// Passes the struct's floats from r onwards as four values, so r, g, b and a must stay adjacent in
// that order.
const GLfloat* Color(const SQMDColorValue& c) {
  return &c.r;
}

// Where one vertex component comes from, for the draw at hand.
struct SQMGLAttribute {
  // Zero with present false means the component is not drawn; Fits and ApplyArrays skip it.
  GLuint buffer = 0;
  std::uint32_t offset = 0;  // bytes into the buffer of vertex 0
  std::uint32_t stride = 0;
  // The whole size of the vertex buffer, the bound that Fits checks against.
  std::uint32_t length = 0;  // bytes in the buffer
  // 12 for positions and normals, 4 for a packed colour, 8 for a texture coordinate pair.
  std::uint32_t size = 0;    // bytes of the component itself
  bool present = false;
};

struct SQMGLLayout {
  SQMGLAttribute position, normal, color;
  // Indexed by coordinate set, not by stage; a stage picks its set through the low half of
  // TEXCOORDINDEX.
  SQMGLAttribute texcoord[8];
};

class CQMGLDevice : public CQMDeviceBase {
 public:
  CQMGLDevice(IQMDirect3D* creator, QMGLContextPtr context, const SQMDPresentParameters& params)
      : creator_(creator), context_(std::move(context)), params_(params) {
    // Holds a reference on the creator for the device's whole life; the destructor releases it
    // last.
    creator_->AddRef();
  }

  ~CQMGLDevice() override {
    // Made current so the deletes below reach this context; the bindings are released while the
    // context still lives, so a texture or buffer destroyed by that release still finds it.
    context_->MakeCurrent();
    ReleaseBindings();
    DeleteBackBuffer();
    if (white_) glDeleteTextures(1, &white_);
    // Deletes the GL objects of every resource still registered and then the context; those
    // resources keep only their memory.
    context_->Destroy();
    creator_->Release();
  }

  // GL objects of the device itself and the fixed state it never changes.
  bool Init() {
    // Fails without a usable context, framebuffer support or a complete back buffer; CreateDevice
    // then discards the device.
    if (!context_->MakeCurrent()) return false;
    if (!SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object") &&
        !SDL_GL_ExtensionSupported("GL_EXT_framebuffer_blit"))
      return false;
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    // Units the fixed pipeline may use, kept between 1 and QMD_MAX_STAGES whatever GL reports.
    units_ = std::clamp(units, 1, QMD_MAX_STAGES);
    // A 1x1 opaque white texture for stages without a texture, so modulating by it leaves the
    // other argument unchanged.
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const std::uint32_t white = 0xFFFFFFFFu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Specular is added after texturing, as a separate colour.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    ApplyInterval();
    if (!MakeBackBuffer()) return false;
    // Forces the first draw to send the full state, since none has been sent yet.
    dirty_ = true;
    // Any GL error from the setup above fails Init.
    return glGetError() == GL_NO_ERROR;
  }

  QMDRESULT GetDirect3D(IQMDirect3D** creator) override {
    if (!creator) return QMD_ERR_INVALIDCALL;
    // The caller gets its own reference and must release it.
    creator_->AddRef();
    *creator = creator_;
    return QMD_OK;
  }
  QMDRESULT GetDisplayMode(std::uint32_t swapChain, SQMDDisplayMode* mode) override {
    // Only swap chain 0 exists.
    if (swapChain != 0) return QMD_ERR_INVALIDCALL;
    return creator_->GetAdapterDisplayMode(QMD_ADAPTER_DEFAULT, mode);
  }
  QMDRESULT GetDeviceCaps(SQMDCaps* caps) override {
    return creator_->GetDeviceCaps(QMD_ADAPTER_DEFAULT, QMD_DEVTYPE_HAL, caps);
  }

  QMDRESULT Reset(SQMDPresentParameters* params) override {
    if (!params || params->backBufferWidth == 0 || params->backBufferHeight == 0) return QMD_ERR_INVALIDCALL;
    if (!context_->MakeCurrent()) return QMD_ERR_INVALIDCALL;
    // On failure the old parameters and back buffer are rebuilt so the device keeps drawing, and
    // the caller still gets INVALIDCALL; textures and buffers are untouched, only the framebuffer
    // is remade.
    const SQMDPresentParameters old = params_;
    params_ = *params;
    DeleteBackBuffer();
    if (!MakeBackBuffer()) {
      params_ = old;
      DeleteBackBuffer();
      MakeBackBuffer();
      return QMD_ERR_INVALIDCALL;
    }
    ApplyInterval();
    return QMD_OK;
  }

  QMDRESULT Present() override {
    if (!context_->MakeCurrent()) return QMD_ERR_INVALIDCALL;
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(context_->Window(), &dw, &dh);
    const int bw = static_cast<int>(params_.backBufferWidth), bh = static_cast<int>(params_.backBufferHeight);
    int x0 = 0, y0 = 0, x1 = dw, y1 = dh;
    // Windowed, the back buffer stretches over the whole drawable; full screen keeps its aspect.
    if (!params_.windowed && dw > 0 && dh > 0) {
      // Keep the aspect: bars left and right (or above and below).
      if (static_cast<long long>(dw) * bh > static_cast<long long>(dh) * bw) {
        const int w = static_cast<int>(static_cast<long long>(dh) * bw / bh);
        x0 = (dw - w) / 2;
        x1 = x0 + w;
      } else {
        const int h = static_cast<int>(static_cast<long long>(dw) * bh / bw);
        y0 = (dh - h) / 2;
        y1 = y0 + h;
      }
    }
    // Reads from the back buffer and draws to the window's own framebuffer.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Scissor and colour mask would limit the clear that paints the bars black.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlitFramebuffer(0, 0, bw, bh, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(context_->Window());
    // Later draws and clears go to the back buffer again.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return QMD_OK;
  }

  QMDRESULT Clear(std::uint32_t count, const SQMDRect* rects, std::uint32_t flags, std::uint32_t color,
                  float z, std::uint32_t stencil) override {
    // A count without rects is refused; count 0 clears the whole buffer.
    if (count != 0 && !rects) return QMD_ERR_INVALIDCALL;
    if (!context_->MakeCurrent()) return QMD_ERR_INVALIDCALL;
    GLbitfield mask = 0;
    if (flags & QMD_CLEAR_TARGET) {
      GLfloat c[4];
      Unpack(color, c);
      glClearColor(c[0], c[1], c[2], c[3]);
      // A clear obeys the colour mask, so it is forced on.
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & QMD_CLEAR_ZBUFFER) {
      // Depth is clamped to GL's 0..1 range.
      glClearDepth(std::clamp(z, 0.0f, 1.0f));
      glDepthMask(GL_TRUE);  // a clear ignores the depth-write state
      mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & QMD_CLEAR_STENCIL) {
      glClearStencil(static_cast<GLint>(stencil));
      glStencilMask(0xFF);
      mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (count == 0) {
      glDisable(GL_SCISSOR_TEST);
      glClear(mask);
    } else {
      glEnable(GL_SCISSOR_TEST);
      const int bh = static_cast<int>(params_.backBufferHeight);
      for (std::uint32_t i = 0; i < count; ++i) {
        const SQMDRect& r = rects[i];
        // Empty or inverted rects clear nothing.
        if (r.right <= r.left || r.bottom <= r.top) continue;
        // Device rects run y down from the top and GL scissors y up from the bottom: in a 600-high
        // buffer, top 10 and bottom 110 give y 490 and height 100.
        glScissor(r.left, bh - r.bottom, r.right - r.left, r.bottom - r.top);
        glClear(mask);
      }
      glDisable(GL_SCISSOR_TEST);
    }
    // Depth writes return to the render state at once, because ApplyState only reruns when the
    // device is dirty.
    glDepthMask(state_.renderStates[QMD_RS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    return QMD_OK;
  }

  // Every state change marks the device dirty; the GL state follows at the next draw.
  QMDRESULT SetTransform(std::uint32_t kind, const SQMDMatrix* matrix) override {
    return Dirty(CQMDeviceBase::SetTransform(kind, matrix));
  }
  QMDRESULT SetLight(std::uint32_t index, const SQMDLight* light) override {
    return Dirty(CQMDeviceBase::SetLight(index, light));
  }
  QMDRESULT LightEnable(std::uint32_t index, int enable) override {
    return Dirty(CQMDeviceBase::LightEnable(index, enable));
  }
  QMDRESULT SetMaterial(const SQMDMaterial* material) override {
    return Dirty(CQMDeviceBase::SetMaterial(material));
  }
  QMDRESULT SetRenderState(std::uint32_t state, std::uint32_t value) override {
    return Dirty(CQMDeviceBase::SetRenderState(state, value));
  }
  QMDRESULT SetTexture(std::uint32_t stage, IQMDeviceTexture* texture) override {
    // Only this device's texture type is accepted, which lets ApplyStages static_cast every bound
    // texture.
    if (texture && !dynamic_cast<CQMGLTexture*>(texture)) return QMD_ERR_INVALIDCALL;
    return Dirty(CQMDeviceBase::SetTexture(stage, texture));
  }
  QMDRESULT SetTextureStageState(std::uint32_t stage, std::uint32_t type, std::uint32_t value) override {
    return Dirty(CQMDeviceBase::SetTextureStageState(stage, type, value));
  }
  QMDRESULT SetSamplerState(std::uint32_t sampler, std::uint32_t type, std::uint32_t value) override {
    return Dirty(CQMDeviceBase::SetSamplerState(sampler, type, value));
  }
  QMDRESULT SetFVF(std::uint32_t fvf) override { return Dirty(CQMDeviceBase::SetFVF(fvf)); }
  QMDRESULT SetVertexDeclaration(IQMDeviceVertexDeclaration* declaration) override {
    // BuildLayout static_casts the declaration, so only the memory declaration type is accepted.
    if (declaration && !dynamic_cast<CQMDeviceDeclarationMem*>(declaration)) return QMD_ERR_INVALIDCALL;
    return Dirty(CQMDeviceBase::SetVertexDeclaration(declaration));
  }
  QMDRESULT SetStreamSource(std::uint32_t stream, IQMDeviceVertexBuffer* buffer, std::uint32_t offset,
                            std::uint32_t stride) override {
    // Vertex buffers of another type are refused so BuildLayout's static_cast holds.
    if (buffer && !dynamic_cast<CQMGLVertexBuffer*>(buffer)) return QMD_ERR_INVALIDCALL;
    return Dirty(CQMDeviceBase::SetStreamSource(stream, buffer, offset, stride));
  }
  QMDRESULT SetIndices(IQMDeviceIndexBuffer* buffer) override {
    // Likewise for the index buffer that DrawIndexedPrimitive casts.
    if (buffer && !dynamic_cast<CQMGLIndexBuffer*>(buffer)) return QMD_ERR_INVALIDCALL;
    return Dirty(CQMDeviceBase::SetIndices(buffer));
  }

  QMDRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                          std::uint32_t usage, std::uint32_t format, std::uint32_t pool,
                          IQMDeviceTexture** texture) override {
    // The out pointer is cleared first, so it is null on every failure below.
    if (!texture) return QMD_ERR_INVALIDCALL;
    *texture = nullptr;
    SQMDCaps caps;
    GetDeviceCaps(&caps);
    // Limits come from GetDeviceCaps: 2048 in each direction.
    if (width > caps.maxTextureWidth || height > caps.maxTextureHeight) return QMD_ERR_INVALIDCALL;
    auto* t = new CQMGLTexture(context_, width, height, levels, usage, format, pool);
    // A texture that is not valid after construction is released and refused.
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
    // Plain surfaces live in memory only, but their format must still have a GL mapping.
    if (width == 0 || height == 0 || QMGL_PixelFormat(format).internalFormat == 0) return QMD_ERR_INVALIDCALL;
    *surface = new CQMDevicePlainSurface(width, height, format, pool);
    return QMD_OK;
  }
  QMDRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t, std::uint32_t fvf, std::uint32_t,
                               IQMDeviceVertexBuffer** buffer) override {
    if (!buffer) return QMD_ERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0) return QMD_ERR_INVALIDCALL;
    auto* b = new CQMGLVertexBuffer(context_, length, fvf);
    // A zero name means the GL buffer was not made.
    if (!b->Name()) {
      b->Release();
      return QMD_ERR_OUTOFVIDEOMEMORY;
    }
    *buffer = b;
    return QMD_OK;
  }
  QMDRESULT CreateIndexBuffer(std::uint32_t length, std::uint32_t, std::uint32_t format, std::uint32_t,
                              IQMDeviceIndexBuffer** buffer) override {
    if (!buffer) return QMD_ERR_INVALIDCALL;
    *buffer = nullptr;
    // Only 16- and 32-bit indices, the two sizes DrawIndexedPrimitive reads.
    if (length == 0 || (format != QMD_FMT_INDEX16 && format != QMD_FMT_INDEX32)) return QMD_ERR_INVALIDCALL;
    auto* b = new CQMGLIndexBuffer(context_, length, format);
    if (!b->Name()) {
      b->Release();
      return QMD_ERR_OUTOFVIDEOMEMORY;
    }
    *buffer = b;
    return QMD_OK;
  }
  QMDRESULT CreateVertexDeclaration(const SQMDVertexElement* elements,
                                    IQMDeviceVertexDeclaration** declaration) override {
    if (!declaration) return QMD_ERR_INVALIDCALL;
    *declaration = nullptr;
    if (!elements) return QMD_ERR_INVALIDCALL;
    // The list ends at the element whose stream is 0xFF.
    for (const SQMDVertexElement* e = elements; e->stream != 0xFF; ++e) {
      if (e->stream >= QMD_MAX_STREAMS) return QMD_ERR_INVALIDCALL;
      // Only these four pairs are accepted; BuildLayout relies on it, treating every other usage
      // as a texture coordinate with index below 8.
      const bool known =
          (e->usage == QMD_DECLUSAGE_POSITION && e->type == QMD_DECLTYPE_FLOAT3) ||
          (e->usage == QMD_DECLUSAGE_NORMAL && e->type == QMD_DECLTYPE_FLOAT3) ||
          (e->usage == QMD_DECLUSAGE_COLOR && e->type == QMD_DECLTYPE_D3DCOLOR) ||
          (e->usage == QMD_DECLUSAGE_TEXCOORD && e->type == QMD_DECLTYPE_FLOAT2 && e->usageIndex < 8);
      if (!known) return QMD_ERR_INVALIDCALL;
    }
    *declaration = new CQMDeviceDeclarationMem(elements);
    return QMD_OK;
  }

  QMDRESULT DrawPrimitive(std::uint32_t type, std::uint32_t startVertex,
                          std::uint32_t primitiveCount) override {
    QMDRESULT r = CheckDraw(type, primitiveCount, false);
    if (r != QMD_OK) return r;
    SQMGLLayout layout;
    const std::uint32_t vertices = QMD_VerticesFor(type, primitiveCount);
    // Fits checks from vertex 0 through the last one drawn: startVertex 10 with 6 vertices needs
    // vertices 0..15 in every buffer.
    if (!BuildLayout(layout) || !Fits(layout, 0, static_cast<std::uint64_t>(startVertex) + vertices))
      return QMD_ERR_INVALIDCALL;
    if (!context_->MakeCurrent()) return QMD_ERR_INVALIDCALL;
    // Base vertex 0, since glDrawArrays applies startVertex itself.
    Apply(layout, 0);
    glDrawArrays(QMGL_PrimitiveMode(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(vertices));
    return QMD_OK;
  }

  QMDRESULT DrawIndexedPrimitive(std::uint32_t type, std::int32_t baseVertex, std::uint32_t, std::uint32_t,
                                 std::uint32_t startIndex, std::uint32_t primitiveCount) override {
    // The minimum-index and vertex-count hints are ignored; the real range comes from reading the
    // indices.
    QMDRESULT r = CheckDraw(type, primitiveCount, true);
    if (r != QMD_OK) return r;
    // The index buffer is the type SetIndices accepted, so the static_cast holds.
    auto* ib = static_cast<CQMGLIndexBuffer*>(state_.indices);
    const std::uint32_t indexSize = ib->GetFormat() == QMD_FMT_INDEX32 ? 4 : 2;
    const std::uint32_t n = QMD_VerticesFor(type, primitiveCount);
    const std::uint64_t available = ib->Bytes().size() / indexSize;
    // Negative base vertices are refused, and the indices drawn must lie in the buffer: 60 bytes
    // of 16-bit indices hold 30, so startIndex 25 with 6 indices fails.
    if (baseVertex < 0 || static_cast<std::uint64_t>(startIndex) + n > available) return QMD_ERR_INVALIDCALL;
    // Read the indices themselves: GL must never fetch past a vertex buffer.
    std::uint32_t highest = 0;
    // Byte offset of the first index: startIndex 3 of 16-bit indices is 6 bytes in.
    const std::uint8_t* bytes = ib->Bytes().data() + static_cast<std::size_t>(startIndex) * indexSize;
    for (std::uint32_t i = 0; i < n; ++i) {
      std::uint32_t index = 0;
      if (indexSize == 2) {
        std::uint16_t v;
        // memcpy reads unaligned bytes in the host's byte order.
        std::memcpy(&v, bytes + i * 2, 2);
        index = v;
      } else {
        std::memcpy(&index, bytes + static_cast<std::size_t>(i) * 4, 4);
      }
      highest = std::max(highest, index);
    }
    SQMGLLayout layout;
    // Vertices baseVertex through baseVertex + highest must fit: with highest 7 and base 100,
    // vertices 100..107.
    if (!BuildLayout(layout) ||
        !Fits(layout, static_cast<std::uint32_t>(baseVertex), static_cast<std::uint64_t>(highest) + 1))
      return QMD_ERR_INVALIDCALL;
    if (!context_->MakeCurrent()) return QMD_ERR_INVALIDCALL;
    // The base vertex is folded into each array pointer instead of being passed to GL.
    Apply(layout, static_cast<std::uint32_t>(baseVertex));
    // The element binding is set only for this draw and cleared after it; the last glDrawElements
    // argument is a byte offset into it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib->Name());
    glDrawElements(QMGL_PrimitiveMode(type), static_cast<GLsizei>(n),
                   indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(startIndex) * indexSize));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return QMD_OK;
  }

 private:
  QMDRESULT Dirty(QMDRESULT r) {
    // Only a successful change marks the device dirty.
    if (r == QMD_OK) dirty_ = true;
    return r;
  }

  void ReleaseBindings() {
    for (auto*& t : state_.textures) QMD_SafeRelease(t);
    for (auto*& b : state_.streams) QMD_SafeRelease(b);
    QMD_SafeRelease(state_.indices);
    QMD_SafeRelease(state_.declaration);
  }

  void ApplyInterval() {
    // Immediate presentation turns vertical sync off; any other interval swaps once per refresh.
    SDL_GL_SetSwapInterval(params_.presentationInterval == QMD_PRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
  }

  // Builds the framebuffer each draw renders into: an RGB8 colour renderbuffer and a depth
  // renderbuffer, with stencil only for D24S8. It leaves that framebuffer bound with the viewport
  // covering it and returns whether GL calls it complete.
  bool MakeBackBuffer() {
    const GLsizei w = static_cast<GLsizei>(params_.backBufferWidth);
    const GLsizei h = static_cast<GLsizei>(params_.backBufferHeight);
    if (w <= 0 || h <= 0) return false;
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    // The back buffer has no alpha of its own (X8R8G8B8): destination alpha reads 1.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, w, h);
    const bool stencil = params_.autoDepthStencilFormat == QMD_FMT_D24S8;
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, depth_);
    // Depth precision kept for scaling the depth bias in ApplyState.
    depthBits_ = stencil ? 24 : 16;
    glViewport(0, 0, w, h);
    glDepthRange(0.0, 1.0);
    dirty_ = true;
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }

  void DeleteBackBuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Names are zeroed so this may run twice, as on Reset's failure path followed by the
    // destructor.
    fbo_ = color_ = depth_ = 0;
  }

  static void Fill(SQMGLAttribute& a, const CQMGLVertexBuffer* vb, std::uint32_t offset, std::uint32_t stride,
                   std::uint32_t size) {
    // The buffer's length is read here, at layout time, for Fits.
    a.buffer = vb->Name();
    a.offset = offset;
    a.stride = stride;
    a.length = static_cast<std::uint32_t>(vb->Bytes().size());
    a.size = size;
    a.present = true;
  }

  bool BuildLayout(SQMGLLayout& layout) const {
    if (state_.declaration) {
      const auto* decl = static_cast<const CQMDeviceDeclarationMem*>(state_.declaration);
      for (const SQMDVertexElement& e : decl->Elements()) {
        const auto* vb = static_cast<const CQMGLVertexBuffer*>(state_.streams[e.stream]);
        // An element on an empty stream fails the draw.
        if (!vb) return false;
        // A stream's offset and the element's offset add up; the stride is the stream's.
        const std::uint32_t offset = state_.streamOffsets[e.stream] + e.offset;
        const std::uint32_t stride = state_.streamStrides[e.stream];
        switch (e.usage) {
          case QMD_DECLUSAGE_POSITION:
            Fill(layout.position, vb, offset, stride, 12);
            break;
          case QMD_DECLUSAGE_NORMAL:
            Fill(layout.normal, vb, offset, stride, 12);
            break;
          case QMD_DECLUSAGE_COLOR:
            Fill(layout.color, vb, offset, stride, 4);
            break;
          // CreateVertexDeclaration lets only texture coordinates with usageIndex below 8 reach
          // here.
          default:
            Fill(layout.texcoord[e.usageIndex], vb, offset, stride, 8);
            break;
        }
      }
      // A later element of the same usage replaces an earlier one; a layout without a position is
      // refused.
      return layout.position.present;
    }
    // Without a declaration everything comes from stream 0, position first.
    const auto* vb = static_cast<const CQMGLVertexBuffer*>(state_.streams[0]);
    const std::uint32_t fvf = state_.fvf;
    const std::uint32_t stride = state_.streamStrides[0];
    // The stride must cover the FVF's own vertex size.
    if (!vb || stride < static_cast<std::uint32_t>(QMD_FVFStride(fvf))) return false;
    std::uint32_t at = state_.streamOffsets[0];
    Fill(layout.position, vb, at, stride, 12);
    at += 12;
    if (fvf & QMD_FVF_NORMAL) {
      Fill(layout.normal, vb, at, stride, 12);
      at += 12;
    }
    if (fvf & QMD_FVF_DIFFUSE) {
      Fill(layout.color, vb, at, stride, 4);
      at += 4;
    }
    // Specular bytes are stepped over; no array is set for them.
    if (fvf & QMD_FVF_SPECULAR) at += 4;
    // With normal, diffuse and one texture set, the normal sits at 12, the colour at 24, the
    // texture pair at 28, and the components end at byte 36.
    const std::uint32_t sets =
        std::min<std::uint32_t>((fvf & QMD_FVF_TEXCOUNT_MASK) >> QMD_FVF_TEXCOUNT_SHIFT, 8);
    for (std::uint32_t i = 0; i < sets; ++i) {
      Fill(layout.texcoord[i], vb, at, stride, 8);
      at += 8;
    }
    return true;
  }

  // Whether vertices [first, first + count) lie inside every buffer used.
  static bool Fits(const SQMGLLayout& layout, std::uint32_t first, std::uint64_t count) {
    // Worked in 64 bits: offset 0, stride 32, size 12, first 0 and count 100 reach byte 0 + 99·32
    // + 12 = 3180, which must not pass the length.
    auto fits = [&](const SQMGLAttribute& a) {
      if (!a.present) return true;
      const std::uint64_t last = static_cast<std::uint64_t>(first) + count - 1;
      return a.offset + last * a.stride + a.size <= a.length;
    };
    // Zero vertices read nothing and always fit.
    if (count == 0) return true;
    if (!fits(layout.position) || !fits(layout.normal) || !fits(layout.color)) return false;
    for (const SQMGLAttribute& t : layout.texcoord)
      if (!fits(t)) return false;
    return true;
  }

  static const void* At(const SQMGLAttribute& a, std::uint32_t baseVertex) {
    // With a buffer bound the pointer is a byte offset: offset 12, stride 32 and base vertex 5
    // give 172.
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(a.offset) +
                                         static_cast<std::uintptr_t>(baseVertex) * a.stride);
  }

  void Apply(const SQMGLLayout& layout, std::uint32_t baseVertex) {
    // The full state goes out when dirty, and also when vertex colour appears or disappears,
    // because colour-material tracking depends on it.
    if (dirty_ || layout.color.present != lastHadColor_) ApplyState(layout.color.present);
    lastHadColor_ = layout.color.present;
    dirty_ = false;
    // Arrays are set on every draw: buffers, offsets and base vertex change between draws without
    // marking dirty.
    ApplyArrays(layout, baseVertex);
  }

  void ApplyArrays(const SQMGLLayout& layout, std::uint32_t baseVertex) {
    // Each pointer call captures the buffer bound at that moment, so the right buffer is bound
    // before each one.
    glBindBuffer(GL_ARRAY_BUFFER, layout.position.buffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, static_cast<GLsizei>(layout.position.stride),
                    At(layout.position, baseVertex));
    if (layout.normal.present) {
      glBindBuffer(GL_ARRAY_BUFFER, layout.normal.buffer);
      glEnableClientState(GL_NORMAL_ARRAY);
      glNormalPointer(GL_FLOAT, static_cast<GLsizei>(layout.normal.stride), At(layout.normal, baseVertex));
    } else {
      glDisableClientState(GL_NORMAL_ARRAY);
      // A missing normal or colour is replaced by a constant: a zero normal, or white.
      glNormal3f(0, 0, 0);
    }
    if (layout.color.present) {
      glBindBuffer(GL_ARRAY_BUFFER, layout.color.buffer);
      glEnableClientState(GL_COLOR_ARRAY);
      // Packed colours are the bytes b, g, r, a.
      glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(layout.color.stride),
                     At(layout.color, baseVertex));
    } else {
      glDisableClientState(GL_COLOR_ARRAY);
      glColor4f(1, 1, 1, 1);  // no vertex colour reads as white
    }
    for (int unit = 0; unit < units_; ++unit) {
      glClientActiveTexture(GL_TEXTURE0 + unit);
      // The low 16 bits choose the coordinate set and the high bits hold the generation mode
      // ApplyStages reads; a set of 8 or more, or one absent, gives constant (0, 0, 0, 1).
      const std::uint32_t set = state_.stageStates[unit][QMD_TSS_TEXCOORDINDEX] & 0xFFFF;
      const SQMGLAttribute* a = set < 8 ? &layout.texcoord[set] : nullptr;
      if (a && a->present) {
        glBindBuffer(GL_ARRAY_BUFFER, a->buffer);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, static_cast<GLsizei>(a->stride), At(*a, baseVertex));
      } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glMultiTexCoord4f(GL_TEXTURE0 + unit, 0, 0, 0, 1);
      }
    }
    // Leaves client unit 0 active and no array buffer bound.
    glClientActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }

  void ApplyState(bool vertexColor) {
    const std::uint32_t* rs = state_.renderStates;
    // Binds the back buffer again before anything is drawn.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);

    // Depth.
    if (rs[QMD_RS_ZENABLE])
      glEnable(GL_DEPTH_TEST);
    else
      glDisable(GL_DEPTH_TEST);
    glDepthMask(rs[QMD_RS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    glDepthFunc(QMGL_Compare(rs[QMD_RS_ZFUNC]));
    // The depth bias is stored as float bits; scaled by 2^depthBits, a bias of 0.0001 on a 16-bit
    // buffer gives 6.5536 units.
    const float bias = std::bit_cast<float>(rs[QMD_RS_DEPTHBIAS]);
    if (bias != 0.0f) {
      glEnable(GL_POLYGON_OFFSET_FILL);
      glEnable(GL_POLYGON_OFFSET_LINE);
      glEnable(GL_POLYGON_OFFSET_POINT);
      glPolygonOffset(0.0f, bias * static_cast<float>(1u << depthBits_));
    } else {
      glDisable(GL_POLYGON_OFFSET_FILL);
      glDisable(GL_POLYGON_OFFSET_LINE);
      glDisable(GL_POLYGON_OFFSET_POINT);
    }

    // Faces. The picture keeps its orientation on the way to the window, so a
    // face that winds clockwise on screen winds clockwise for GL too.
    switch (rs[QMD_RS_CULLMODE]) {
      // Cull CW: front faces wind counter-clockwise and the back, clockwise faces are culled;
      // CULL_CCW is the reverse.
      case QMD_CULL_CW:
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
        break;
      case QMD_CULL_CCW:
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        break;
      // Any other value turns culling off.
      default:
        glDisable(GL_CULL_FACE);
        break;
    }
    const std::uint32_t fill = rs[QMD_RS_FILLMODE];
    glPolygonMode(GL_FRONT_AND_BACK, fill == QMD_FILL_POINT       ? GL_POINT
                                     : fill == QMD_FILL_WIREFRAME ? GL_LINE
                                                                  : GL_FILL);
    glShadeModel(rs[QMD_RS_SHADEMODE] == 1 ? GL_FLAT : GL_SMOOTH);

    // Blending and the alpha test.
    if (rs[QMD_RS_ALPHABLENDENABLE])
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    GLenum src = QMGL_BlendFactor(rs[QMD_RS_SRCBLEND]), dst = QMGL_BlendFactor(rs[QMD_RS_DESTBLEND]);
    // The both-alpha modes set the destination too, overriding DESTBLEND.
    if (rs[QMD_RS_SRCBLEND] == QMD_BLEND_BOTHSRCALPHA) {
      src = GL_SRC_ALPHA;
      dst = GL_ONE_MINUS_SRC_ALPHA;
    } else if (rs[QMD_RS_SRCBLEND] == QMD_BLEND_BOTHINVSRCALPHA) {
      src = GL_ONE_MINUS_SRC_ALPHA;
      dst = GL_SRC_ALPHA;
    }
    glBlendFunc(src, dst);
    glBlendEquation(QMGL_BlendEquation(rs[QMD_RS_BLENDOP]));
    if (rs[QMD_RS_ALPHATESTENABLE])
      glEnable(GL_ALPHA_TEST);
    else
      glDisable(GL_ALPHA_TEST);
    // The reference is the low byte over 255: 0x80 gives about 0.502.
    glAlphaFunc(QMGL_Compare(rs[QMD_RS_ALPHAFUNC]),
                static_cast<GLfloat>(rs[QMD_RS_ALPHAREF] & 0xFF) / 255.0f);

    // ApplyTransforms ends in modelview matrix mode, which ApplyStages's texture generation
    // expects.
    ApplyTransforms();
    ApplyLighting(vertexColor);
    ApplyStages();
  }

  void ApplyTransforms() {
    float m[4][4];
    glMatrixMode(GL_PROJECTION);
    QMGL_Projection(state_.projection.m, m);
    glLoadMatrixf(&m[0][0]);
    glMatrixMode(GL_MODELVIEW);
    // Lights are given in world space: GL takes them through the view alone.
    glLoadMatrixf(&state_.view.m[0][0]);
    for (int i = 0; i < QMD_MAX_LIGHTS; ++i) {
      const GLenum light = GL_LIGHT0 + i;
      if (!state_.lightEnabled[i]) {
        glDisable(light);
        continue;
      }
      const SQMDLight& l = state_.lights[i];
      glEnable(light);
      glLightfv(light, GL_DIFFUSE, Color(l.diffuse));
      glLightfv(light, GL_SPECULAR, Color(l.specular));
      glLightfv(light, GL_AMBIENT, Color(l.ambient));
      if (l.type == QMD_LIGHT_DIRECTIONAL) {
        // GL takes the direction towards the light with w 0, so the device's direction is negated.
        const GLfloat towards[4] = {-l.direction.x, -l.direction.y, -l.direction.z, 0.0f};
        glLightfv(light, GL_POSITION, towards);
        // Directional lights get no cone and no attenuation, so nothing lingers from an earlier
        // use of this GL light.
        glLightf(light, GL_SPOT_CUTOFF, 180.0f);
        glLightf(light, GL_CONSTANT_ATTENUATION, 1.0f);
        glLightf(light, GL_LINEAR_ATTENUATION, 0.0f);
        glLightf(light, GL_QUADRATIC_ATTENUATION, 0.0f);
      } else {
        const GLfloat at[4] = {l.position.x, l.position.y, l.position.z, 1.0f};
        glLightfv(light, GL_POSITION, at);
        glLightf(light, GL_CONSTANT_ATTENUATION, l.attenuation0);
        glLightf(light, GL_LINEAR_ATTENUATION, l.attenuation1);
        glLightf(light, GL_QUADRATIC_ATTENUATION, l.attenuation2);
        if (l.type == QMD_LIGHT_SPOT) {
          const GLfloat dir[3] = {l.direction.x, l.direction.y, l.direction.z};
          glLightfv(light, GL_SPOT_DIRECTION, dir);
          // Half of phi, converted from radians to degrees and clamped to GL's 0..90: phi 1.0
          // gives about 28.6.
          glLightf(light, GL_SPOT_CUTOFF, std::clamp(l.phi * 0.5f * 57.29578f, 0.0f, 90.0f));
          // Falloff is clamped to GL's exponent range 0..128.
          glLightf(light, GL_SPOT_EXPONENT, std::clamp(l.falloff, 0.0f, 128.0f));
        } else {
          glLightf(light, GL_SPOT_CUTOFF, 180.0f);
        }
      }
    }
    QMGL_Multiply(state_.world.m, state_.view.m, m);
    // Geometry is then drawn under world times view.
    glLoadMatrixf(&m[0][0]);
  }

  void ApplyLighting(bool vertexColor) {
    const std::uint32_t* rs = state_.renderStates;
    if (rs[QMD_RS_LIGHTING])
      glEnable(GL_LIGHTING);
    else
      glDisable(GL_LIGHTING);
    // GL's own defaults are 0.2 for both ambients: always say what we mean.
    GLfloat ambient[4];
    // The global ambient comes from the render state's packed colour.
    Unpack(rs[QMD_RS_AMBIENT], ambient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, rs[QMD_RS_LOCALVIEWER] ? GL_TRUE : GL_FALSE);
    if (rs[QMD_RS_NORMALIZENORMALS])
      glEnable(GL_NORMALIZE);
    else
      glDisable(GL_NORMALIZE);

    // The material goes out after colour tracking is off: GL keeps the last
    // tracked colour in the material, the device does not.
    glDisable(GL_COLOR_MATERIAL);
    const SQMDMaterial& m = state_.material;
    static const GLfloat kBlack[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, Color(m.ambient));
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, Color(m.diffuse));
    // With specular disabled the material's specular is black, so lights add none.
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, rs[QMD_RS_SPECULARENABLE] ? Color(m.specular) : kBlack);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, Color(m.emissive));
    // Power is clamped to GL's shininess range 0..128.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.power, 0.0f, 128.0f));

    // Vertex colour stands in for the material components that ask for it.
    // GL tracks one of them (or ambient and diffuse together); a vertex
    // without a diffuse colour leaves the material in charge, as the device does.
    if (!rs[QMD_RS_LIGHTING] || !rs[QMD_RS_COLORVERTEX] || !vertexColor) return;
    // Tracking stays off without lighting, without COLORVERTEX or without a colour array.
    const bool diffuse = rs[QMD_RS_DIFFUSEMATERIALSOURCE] == QMD_MCS_COLOR1;
    const bool amb = rs[QMD_RS_AMBIENTMATERIALSOURCE] == QMD_MCS_COLOR1;
    GLenum mode = 0;
    // Priority: diffuse and ambient together, then diffuse, ambient, emissive, specular; with only
    // emissive from colour 1, GL_EMISSION is tracked.
    if (diffuse && amb)
      mode = GL_AMBIENT_AND_DIFFUSE;
    else if (diffuse)
      mode = GL_DIFFUSE;
    else if (amb)
      mode = GL_AMBIENT;
    else if (rs[QMD_RS_EMISSIVEMATERIALSOURCE] == QMD_MCS_COLOR1)
      mode = GL_EMISSION;
    else if (rs[QMD_RS_SPECULARENABLE] && rs[QMD_RS_SPECULARMATERIALSOURCE] == QMD_MCS_COLOR1)
      mode = GL_SPECULAR;
    if (!mode) return;
    glColorMaterial(GL_FRONT_AND_BACK, mode);
    // Enabled after glColorMaterial, so the colour tracks the chosen component from the start.
    glEnable(GL_COLOR_MATERIAL);
  }

  void ApplyStages() {
    GLfloat factor[4];
    // One texture factor serves as the constant colour of every stage.
    Unpack(state_.renderStates[QMD_RS_TEXTUREFACTOR], factor);
    bool active = true;
    for (int unit = 0; unit < units_; ++unit) {
      glActiveTexture(GL_TEXTURE0 + unit);
      const std::uint32_t* ts = state_.stageStates[unit];
      // active turns false at the first stage whose colour op is disable and stays false for the
      // rest.
      active = active && ts[QMD_TSS_COLOROP] != QMD_TOP_DISABLE;
      if (!active) {
        // A disabled stage ends the cascade, whatever follows it.
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);
        continue;
      }
      glEnable(GL_TEXTURE_2D);
      // A stage without a texture reads white from it.
      auto* texture = static_cast<CQMGLTexture*>(state_.textures[unit]);
      if (texture && texture->Name()) {
        glBindTexture(GL_TEXTURE_2D, texture->Name());
        // Bound before ApplySampler, whose parameters go to the bound texture.
        texture->ApplySampler(state_.samplerStates[unit]);
      } else {
        glBindTexture(GL_TEXTURE_2D, white_);
      }
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
      glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
      // QMGL_Combine maps an op and its two arguments to GL combine settings, once for colour and
      // once for alpha.
      SendCombine(QMGL_Combine(ts[QMD_TSS_COLOROP], ts[QMD_TSS_COLORARG1], ts[QMD_TSS_COLORARG2], false),
                  false);
      SendCombine(QMGL_Combine(ts[QMD_TSS_ALPHAOP], ts[QMD_TSS_ALPHAARG1], ts[QMD_TSS_ALPHAARG2], true),
                  true);

      // The high 16 bits of TEXCOORDINDEX: 0 reads coordinates from the vertex, anything else
      // generates them.
      const std::uint32_t generate = ts[QMD_TSS_TEXCOORDINDEX] & 0xFFFF0000u;
      ApplyTexGen(generate);
      float m[4][4];
      // The texture matrix also depends on the transform flags and on whether coordinates are
      // generated.
      QMGL_TextureMatrix(state_.textureMatrix[unit].m, ts[QMD_TSS_TEXTURETRANSFORMFLAGS], generate != 0, m);
      glMatrixMode(GL_TEXTURE);
      glLoadMatrixf(&m[0][0]);
      // Back to modelview, which ApplyTexGen's push and pop on the next unit expect.
      glMatrixMode(GL_MODELVIEW);
    }
    // Unit 0 is left active.
    glActiveTexture(GL_TEXTURE0);
  }

  static void SendCombine(const SQMGLCombine& c, bool alpha) {
    static const GLenum kSourceRGB[3] = {GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB};
    static const GLenum kSourceAlpha[3] = {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA};
    static const GLenum kOperandRGB[3] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
    static const GLenum kOperandAlpha[3] = {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
    // Sets the mode, the three sources with their operands, and the scale for either the colour or
    // the alpha half.
    glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB, c.mode);
    for (int i = 0; i < 3; ++i) {
      glTexEnvi(GL_TEXTURE_ENV, alpha ? kSourceAlpha[i] : kSourceRGB[i], c.source[i]);
      glTexEnvi(GL_TEXTURE_ENV, alpha ? kOperandAlpha[i] : kOperandRGB[i], c.operand[i]);
    }
    glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, c.scale);
  }

  static void ApplyTexGen(std::uint32_t generate) {
    static const GLenum kCoords[3] = {GL_S, GL_T, GL_R};
    static const GLenum kEnables[3] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R};
    if (generate == 0) {
      for (GLenum e : kEnables) glDisable(e);
      return;
    }
    // Any generation mode other than the two named falls back to normal-map coordinates.
    GLint mode = GL_NORMAL_MAP;
    if (generate == QMD_TSS_TCI_CAMERASPACEPOSITION)
      mode = GL_EYE_LINEAR;
    else if (generate == QMD_TSS_TCI_CAMERASPACEREFLECTIONVECTOR)
      mode = GL_REFLECTION_MAP;
    if (mode == GL_EYE_LINEAR) {
      // Eye planes are taken through the modelview of the moment: identity
      // gives the camera-space position itself.
      glPushMatrix();
      glLoadIdentity();
      static const GLfloat kPlanes[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
      for (int i = 0; i < 3; ++i) glTexGenfv(kCoords[i], GL_EYE_PLANE, kPlanes[i]);
      glPopMatrix();
    }
    for (int i = 0; i < 3; ++i) {
      glTexGeni(kCoords[i], GL_TEXTURE_GEN_MODE, mode);
      // S, T and R are all generated.
      glEnable(kEnables[i]);
    }
  }

  IQMDirect3D* creator_;
  QMGLContextPtr context_;
  SQMDPresentParameters params_;
  // fbo_, color_ and depth_ make the back buffer; white_ is the texture for stages without one.
  GLuint fbo_ = 0, color_ = 0, depth_ = 0, white_ = 0;
  int depthBits_ = 16;
  int units_ = 1;
  // Set by each successful state change and by setup; cleared when Apply sends the state.
  bool dirty_ = true;
  // Whether the last draw had vertex colour; a change forces the state out.
  bool lastHadColor_ = false;
};

class CQMGLDirect3D : public TQMDeviceObject<IQMDirect3D> {
 public:
  QMDRESULT GetAdapterDisplayMode(std::uint32_t adapter, SQMDDisplayMode* mode) override {
    // Reports display 0's desktop mode; the format is always X8R8G8B8.
    if (!mode || adapter != QMD_ADAPTER_DEFAULT) return QMD_ERR_INVALIDCALL;
    SDL_DisplayMode dm;
    if (SDL_GetDesktopDisplayMode(0, &dm) != 0) return QMD_ERR_NOTAVAILABLE;
    mode->width = static_cast<std::uint32_t>(dm.w);
    mode->height = static_cast<std::uint32_t>(dm.h);
    mode->refreshRate = static_cast<std::uint32_t>(dm.refresh_rate);
    mode->format = QMD_FMT_X8R8G8B8;
    return QMD_OK;
  }

  QMDRESULT CheckDeviceFormat(std::uint32_t adapter, std::uint32_t, std::uint32_t, std::uint32_t,
                              std::uint32_t resourceType, std::uint32_t format) override {
    if (adapter != QMD_ADAPTER_DEFAULT) return QMD_ERR_INVALIDCALL;
    // Only texture and surface resources are checked; others are not available.
    if (resourceType != QMD_RTYPE_TEXTURE && resourceType != QMD_RTYPE_SURFACE) return QMD_ERR_NOTAVAILABLE;
    // Every stored colour format but three-byte pixels, as typical hardware answers.
    return QMGL_PixelFormat(format).internalFormat != 0 ? QMD_OK : QMD_ERR_NOTAVAILABLE;
  }

  QMDRESULT GetDeviceCaps(std::uint32_t adapter, std::uint32_t, SQMDCaps* caps) override {
    if (!caps || adapter != QMD_ADAPTER_DEFAULT) return QMD_ERR_INVALIDCALL;
    // Answered without a context: a device's size limit is what every GL
    // implementation we meet reaches.
    *caps = {};
    caps->maxTextureWidth = 2048;
    caps->maxTextureHeight = 2048;
    caps->maxSimultaneousTextures = QMD_MAX_STAGES;
    caps->maxActiveLights = QMD_MAX_LIGHTS;
    caps->maxStreams = QMD_MAX_STREAMS;
    return QMD_OK;
  }

  QMDRESULT CreateDevice(std::uint32_t adapter, std::uint32_t, void* window, std::uint32_t,
                         SQMDPresentParameters* params, IQMDevice** device) override {
    if (!device) return QMD_ERR_INVALIDCALL;
    *device = nullptr;
    auto* sdlWindow = static_cast<SDL_Window*>(window);
    if (!params || adapter != QMD_ADAPTER_DEFAULT) return QMD_ERR_INVALIDCALL;
    // The window argument wins; otherwise the device window from the parameters is used.
    if (!sdlWindow && params->deviceWindow) sdlWindow = static_cast<SDL_Window*>(params->deviceWindow);
    // The window must have been made for OpenGL.
    if (!sdlWindow || !(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_OPENGL)) return QMD_ERR_INVALIDCALL;
    // The attributes must be set before the context is created; the compatibility profile keeps
    // the fixed-function calls this device uses.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context) return QMD_ERR_NOTAVAILABLE;
    // Held by shared pointer, so textures and buffers keep it alive after the device goes.
    auto holder = std::make_shared<CQMGLContext>(sdlWindow, context);
    auto* d = new CQMGLDevice(this, holder, *params);
    // A failed Init releases the device and reports the adapter not available.
    if (!d->Init()) {
      d->Release();
      return QMD_ERR_NOTAVAILABLE;
    }
    *device = d;
    return QMD_OK;
  }
};

}  // namespace

IQMDirect3D* QMCreateGLDirect3D(std::uint32_t sdkVersion) {
  // A mismatched SDK version gets no object.
  if (sdkVersion != QMD_SDK_VERSION) return nullptr;
  return new CQMGLDirect3D();
}
