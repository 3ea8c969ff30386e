/*
 * Keeps the GL context that a device and its textures and buffers share, and mirrors each
 * texture's and buffer's memory copy in a GL object. A resource registers with the context once
 * its GL object exists. Destroy makes the context current, has each registered resource delete its
 * GL objects through DropGL, then deletes the context. After that MakeCurrent fails and every
 * later GL call of a resource is skipped. Textures re-upload a level on LevelChanged, and buffers
 * re-upload their whole contents on Changed.
 */
#include "platform/device/gl/QMGLContext.h"


#include "platform/device/gl/QMGLMapping.h"

bool CQMGLContext::MakeCurrent() {
  if (!context_) return false;
  // When the context is already current no SDL call is made; each GL entry point of the device and
  // the resources calls this first.
  if (SDL_GL_GetCurrentContext() == context_) return true;
  return SDL_GL_MakeCurrent(window_, context_) == 0;
}

void CQMGLContext::Destroy() {
  if (!context_) return;
  MakeCurrent();
  // DropGL may not unregister while we walk the set.
  std::set<IQMGLResource*> resources;
  // After the swap resources_ is empty, so an Unregister made later by a resource destructor
  // erases nothing.
  resources.swap(resources_);
  for (IQMGLResource* r : resources) r->DropGL();
  // Unbinds only when this context is the current one, so another current context is left alone.
  if (SDL_GL_GetCurrentContext() == context_) SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(context_);
  // From here MakeCurrent returns false, and a second Destroy, such as the destructor's, returns
  // at once.
  context_ = nullptr;
}

// ---------------------------------------------------------------- textures

CQMGLTexture::CQMGLTexture(QMGLContextPtr context, std::uint32_t width, std::uint32_t height,
                           std::uint32_t levels, std::uint32_t usage, std::uint32_t format,
                           std::uint32_t pool)
    : CQMDeviceTextureMem(width, height, levels, usage, format, pool), context_(std::move(context)) {
  const SQMGLPixelFormat pf = QMGL_PixelFormat(format);
  // A format with no GL mapping or an unusable context leaves no GL object and no levels;
  // CreateTexture checks IsValid afterwards.
  if (!IsValid() || pf.internalFormat == 0 || !context_->MakeCurrent()) {
    levels_.clear();  // the device answers the failure
    return;
  }
  glGenTextures(1, &name_);
  glBindTexture(GL_TEXTURE_2D, name_);
  // Rows are read tightly packed, so a 3-pixel-wide level of 4-byte pixels takes 12 bytes a row
  // with no padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  for (std::uint32_t i = 0; i < levels_.size(); ++i) {
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), pf.internalFormat,
                 static_cast<GLsizei>(levels_[i].width), static_cast<GLsizei>(levels_[i].height), 0,
                 pf.format, pf.type, levels_[i].pixels.data());
  }
  // Only the levels that exist, so a short chain is still complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  // Three levels give a maximum level of 2, so GL never samples an undefined level 3.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels_.size()) - 1);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Any GL error during creation undoes it: the name is freed and the texture is never registered.
  if (glGetError() != GL_NO_ERROR) {
    glDeleteTextures(1, &name_);
    name_ = 0;
    levels_.clear();
    return;
  }
  context_->Register(this);
}

CQMGLTexture::~CQMGLTexture() {
  // After Destroy, MakeCurrent fails and DropGL has already zeroed name_, so nothing is deleted
  // twice.
  if (name_ && context_->MakeCurrent()) glDeleteTextures(1, &name_);
  context_->Unregister(this);
}

void CQMGLTexture::DropGL() {
  if (name_) glDeleteTextures(1, &name_);
  name_ = 0;
}

void CQMGLTexture::LevelChanged(std::uint32_t level) {
  if (!name_ || !context_->MakeCurrent()) return;
  const SQMGLPixelFormat pf = QMGL_PixelFormat(format_);
  GLint bound = 0;
  // The active unit's binding is saved here and restored at the end, so the device's own binding
  // survives.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glBindTexture(GL_TEXTURE_2D, name_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  const Level& l = levels_[level];
  glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(l.width),
                  static_cast<GLsizei>(l.height), pf.format, pf.type, l.pixels.data());
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

void CQMGLTexture::ApplySampler(const std::uint32_t* ss) {
  // A chain of one level never mip-maps, whatever the sampler asks.
  const std::uint32_t mip = levels_.size() > 1 ? ss[QMD_SAMP_MIPFILTER] : QMD_TEXF_NONE;
  const GLint want[4] = {QMGL_MinFilter(ss[QMD_SAMP_MINFILTER], mip), QMGL_MagFilter(ss[QMD_SAMP_MAGFILTER]),
                         QMGL_Wrap(ss[QMD_SAMP_ADDRESSU]), QMGL_Wrap(ss[QMD_SAMP_ADDRESSV])};
  static const GLenum kParams[4] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S,
                                    GL_TEXTURE_WRAP_T};
  for (int i = 0; i < 4; ++i) {
    // applied_ starts at -1, which no GL enum equals, so the first call sends all four; later
    // calls send only changes. The caller must have this texture bound on the active unit.
    if (applied_[i] == want[i]) continue;
    glTexParameteri(GL_TEXTURE_2D, kParams[i], want[i]);
    applied_[i] = want[i];
  }
}

// ---------------------------------------------------------------- buffers

template <typename TBase>
template <typename... A>
TQMGLBuffer<TBase>::TQMGLBuffer(QMGLContextPtr context, A... args)
    : TBase(args...), context_(std::move(context)) {
  // With no usable context name_ stays 0 and the buffer is not registered; the device's create
  // calls report that as out of video memory.
  if (!context_->MakeCurrent()) return;
  glGenBuffers(1, &name_);
  glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
  glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(this->bytes_.size()), this->bytes_.data(),
               GL_DYNAMIC_DRAW);
  glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
  context_->Register(this);
}

template <typename TBase>
TQMGLBuffer<TBase>::~TQMGLBuffer() {
  if (name_ && context_->MakeCurrent()) glDeleteBuffers(1, &name_);
  context_->Unregister(this);
}

template <typename TBase>
void TQMGLBuffer<TBase>::DropGL() {
  if (name_) glDeleteBuffers(1, &name_);
  name_ = 0;
}

template <typename TBase>
void TQMGLBuffer<TBase>::Changed() {
  if (!name_ || !context_->MakeCurrent()) return;
  // Element-array bindings belong to the vertex array state; go through a
  // neutral target so the device's own bindings are left alone.
  glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
  // The whole byte array is re-sent at offset 0 with the size glBufferData used, so the store is
  // never grown.
  glBufferSubData(GL_COPY_WRITE_BUFFER, 0, static_cast<GLsizeiptr>(this->bytes_.size()), this->bytes_.data());
  glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

// The member templates are defined in this file, so both buffer kinds and their two-argument
// constructors are instantiated explicitly.
template class TQMGLBuffer<CQMDeviceVertexBufferMem>;
template class TQMGLBuffer<CQMDeviceIndexBufferMem>;
template TQMGLBuffer<CQMDeviceVertexBufferMem>::TQMGLBuffer(QMGLContextPtr, std::uint32_t, std::uint32_t);
template TQMGLBuffer<CQMDeviceIndexBufferMem>::TQMGLBuffer(QMGLContextPtr, std::uint32_t, std::uint32_t);
