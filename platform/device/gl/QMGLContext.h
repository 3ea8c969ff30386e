// The GL context of one device and the GL objects made in it. Resources may
// outlive their device; when the device goes, the context deletes every GL
// object still registered and the survivors keep only their memory.
#pragma once

#include <GL/gl.h>
#include <SDL.h>

#include <memory>
#include <set>

#include "platform/device/QMDeviceObjects.h"

class CQMGLContext;

// A resource with GL objects of its own.
class IQMGLResource {
 public:
  virtual ~IQMGLResource() = default;
  // Delete the GL objects now; the context is current.
  virtual void DropGL() = 0;
};

class CQMGLContext {
 public:
  CQMGLContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
  ~CQMGLContext() { Destroy(); }

  // False once the device is gone; GL work is then skipped.
  bool MakeCurrent();
  void Register(IQMGLResource* r) { resources_.insert(r); }
  void Unregister(IQMGLResource* r) { resources_.erase(r); }
  // Drops every resource's GL objects and deletes the context.
  void Destroy();
  SDL_Window* Window() const { return window_; }

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
  std::set<IQMGLResource*> resources_;
};

using QMGLContextPtr = std::shared_ptr<CQMGLContext>;

class CQMGLTexture : public CQMDeviceTextureMem, public IQMGLResource {
 public:
  CQMGLTexture(QMGLContextPtr context, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
               std::uint32_t usage, std::uint32_t format, std::uint32_t pool);
  ~CQMGLTexture() override;
  void DropGL() override;

  GLuint Name() const { return name_; }
  // Brings the texture's GL parameters to a stage's sampler states.
  void ApplySampler(const std::uint32_t* samplerStates);

 protected:
  void LevelChanged(std::uint32_t level) override;

 private:
  QMGLContextPtr context_;
  GLuint name_ = 0;
  GLint applied_[4] = {-1, -1, -1, -1};  // min, mag, wrap s, wrap t
};

template <typename TBase>
class TQMGLBuffer : public TBase, public IQMGLResource {
 public:
  template <typename... A>
  TQMGLBuffer(QMGLContextPtr context, A... args);
  ~TQMGLBuffer() override;
  void DropGL() override;
  GLuint Name() const { return name_; }

 protected:
  void Changed() override;

 private:
  QMGLContextPtr context_;
  GLuint name_ = 0;
};

using CQMGLVertexBuffer = TQMGLBuffer<CQMDeviceVertexBufferMem>;
using CQMGLIndexBuffer = TQMGLBuffer<CQMDeviceIndexBufferMem>;
