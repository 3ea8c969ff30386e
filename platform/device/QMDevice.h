// The graphics device as the renderer plug-in sees it: a creator object
// ("the graphics interface") that answers format and capability questions and
// creates the device, the device itself, and its resources. Every object is
// reference-counted; the creating call hands out one reference.
//
// Two implementations: the OpenGL device (QMGLDevice.h), and the recording
// device (QMRecordingDevice.h) that tests use to see every call.
//
// All operations answer QMD_OK or a QMD_ERR_ code. Out-pointers are set to null
// on failure.
#pragma once

#include "platform/device/QMDeviceTypes.h"

class IQMDeviceUnknown {
 public:
  virtual ~IQMDeviceUnknown() = default;
  virtual std::uint32_t AddRef() = 0;
  // Deletes the object when the count reaches 0; returns the new count.
  virtual std::uint32_t Release() = 0;
};

// One level of a texture, or a plain off-screen surface.
class IQMDeviceSurface : public IQMDeviceUnknown {
 public:
  virtual QMDRESULT GetDesc(SQMDSurfaceDesc* desc) = 0;
  // rect null locks the whole surface. A second lock without an unlock fails.
  virtual QMDRESULT LockRect(SQMDLockedRect* locked, const SQMDRect* rect, std::uint32_t flags) = 0;
  virtual QMDRESULT UnlockRect() = 0;
};

class IQMDeviceTexture : public IQMDeviceUnknown {
 public:
  virtual std::uint32_t GetLevelCount() = 0;
  virtual QMDRESULT GetLevelDesc(std::uint32_t level, SQMDSurfaceDesc* desc) = 0;
  // The surface shares the texture's pixels; it holds a reference to the texture.
  virtual QMDRESULT GetSurfaceLevel(std::uint32_t level, IQMDeviceSurface** surface) = 0;
  virtual QMDRESULT LockRect(std::uint32_t level, SQMDLockedRect* locked, const SQMDRect* rect,
                             std::uint32_t flags) = 0;
  virtual QMDRESULT UnlockRect(std::uint32_t level) = 0;
};

class IQMDeviceVertexBuffer : public IQMDeviceUnknown {
 public:
  // size 0 locks from offset to the end.
  virtual QMDRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) = 0;
  virtual QMDRESULT Unlock() = 0;
  virtual std::uint32_t GetLength() = 0;
};

class IQMDeviceIndexBuffer : public IQMDeviceUnknown {
 public:
  virtual QMDRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) = 0;
  virtual QMDRESULT Unlock() = 0;
  virtual std::uint32_t GetLength() = 0;
  virtual std::uint32_t GetFormat() = 0;  // QMD_FMT_INDEX16 or QMD_FMT_INDEX32
};

class IQMDeviceVertexDeclaration : public IQMDeviceUnknown {};

class IQMDirect3D;

class IQMDevice : public IQMDeviceUnknown {
 public:
  // The creator object, with one reference added.
  virtual QMDRESULT GetDirect3D(IQMDirect3D** creator) = 0;
  virtual QMDRESULT GetDisplayMode(std::uint32_t swapChain, SQMDDisplayMode* mode) = 0;
  virtual QMDRESULT GetDeviceCaps(SQMDCaps* caps) = 0;
  virtual QMDRESULT TestCooperativeLevel() = 0;
  // New back-buffer size and presentation; every resource survives.
  virtual QMDRESULT Reset(SQMDPresentParameters* params) = 0;
  // The back buffer onto the whole client area of the device window.
  virtual QMDRESULT Present() = 0;
  virtual QMDRESULT BeginScene() = 0;
  virtual QMDRESULT EndScene() = 0;
  // rects null (count 0) clears the whole target. color is packed a<<24|r<<16|g<<8|b.
  virtual QMDRESULT Clear(std::uint32_t count, const SQMDRect* rects, std::uint32_t flags,
                          std::uint32_t color, float z, std::uint32_t stencil) = 0;

  virtual QMDRESULT SetTransform(std::uint32_t kind, const SQMDMatrix* matrix) = 0;
  virtual QMDRESULT GetTransform(std::uint32_t kind, SQMDMatrix* matrix) = 0;
  virtual QMDRESULT SetLight(std::uint32_t index, const SQMDLight* light) = 0;
  virtual QMDRESULT LightEnable(std::uint32_t index, int enable) = 0;
  virtual QMDRESULT SetMaterial(const SQMDMaterial* material) = 0;
  virtual QMDRESULT GetMaterial(SQMDMaterial* material) = 0;
  virtual QMDRESULT SetRenderState(std::uint32_t state, std::uint32_t value) = 0;
  virtual QMDRESULT GetRenderState(std::uint32_t state, std::uint32_t* value) = 0;
  // texture null unbinds the stage. The device holds a reference while bound.
  virtual QMDRESULT SetTexture(std::uint32_t stage, IQMDeviceTexture* texture) = 0;
  virtual QMDRESULT SetTextureStageState(std::uint32_t stage, std::uint32_t type, std::uint32_t value) = 0;
  virtual QMDRESULT GetTextureStageState(std::uint32_t stage, std::uint32_t type, std::uint32_t* value) = 0;
  virtual QMDRESULT SetSamplerState(std::uint32_t sampler, std::uint32_t type, std::uint32_t value) = 0;
  virtual QMDRESULT GetSamplerState(std::uint32_t sampler, std::uint32_t type, std::uint32_t* value) = 0;

  // levels 0 makes the whole chain down to 1 x 1.
  virtual QMDRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                  std::uint32_t usage, std::uint32_t format, std::uint32_t pool,
                                  IQMDeviceTexture** texture) = 0;
  virtual QMDRESULT CreateOffscreenPlainSurface(std::uint32_t width, std::uint32_t height,
                                                std::uint32_t format, std::uint32_t pool,
                                                IQMDeviceSurface** surface) = 0;
  virtual QMDRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                                       std::uint32_t pool, IQMDeviceVertexBuffer** buffer) = 0;
  virtual QMDRESULT CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t format,
                                      std::uint32_t pool, IQMDeviceIndexBuffer** buffer) = 0;
  // elements end with QMD_DECL_END.
  virtual QMDRESULT CreateVertexDeclaration(const SQMDVertexElement* elements,
                                            IQMDeviceVertexDeclaration** declaration) = 0;

  // The vertex layout is the last one set: a flexible format or a declaration.
  virtual QMDRESULT SetFVF(std::uint32_t fvf) = 0;
  virtual QMDRESULT SetVertexDeclaration(IQMDeviceVertexDeclaration* declaration) = 0;
  // buffer null unbinds the stream.
  virtual QMDRESULT SetStreamSource(std::uint32_t stream, IQMDeviceVertexBuffer* buffer, std::uint32_t offset,
                                    std::uint32_t stride) = 0;
  virtual QMDRESULT SetIndices(IQMDeviceIndexBuffer* buffer) = 0;
  virtual QMDRESULT DrawPrimitive(std::uint32_t type, std::uint32_t startVertex,
                                  std::uint32_t primitiveCount) = 0;
  virtual QMDRESULT DrawIndexedPrimitive(std::uint32_t type, std::int32_t baseVertex, std::uint32_t minIndex,
                                         std::uint32_t vertexCount, std::uint32_t startIndex,
                                         std::uint32_t primitiveCount) = 0;
};

// The creator object: display mode, format support, capabilities, devices.
class IQMDirect3D : public IQMDeviceUnknown {
 public:
  virtual QMDRESULT GetAdapterDisplayMode(std::uint32_t adapter, SQMDDisplayMode* mode) = 0;
  // QMD_OK when a resource of that type may have the format, else QMD_ERR_NOTAVAILABLE.
  virtual QMDRESULT CheckDeviceFormat(std::uint32_t adapter, std::uint32_t deviceType,
                                      std::uint32_t adapterFormat, std::uint32_t usage,
                                      std::uint32_t resourceType, std::uint32_t checkFormat) = 0;
  virtual QMDRESULT GetDeviceCaps(std::uint32_t adapter, std::uint32_t deviceType, SQMDCaps* caps) = 0;
  // window is the program's SDL_Window*, made with OpenGL support.
  virtual QMDRESULT CreateDevice(std::uint32_t adapter, std::uint32_t deviceType, void* window,
                                 std::uint32_t behaviorFlags, SQMDPresentParameters* params,
                                 IQMDevice** device) = 0;
};

// How the renderer obtains its creator object; null when sdkVersion is not ours.
using QMDirect3DCreateFn = IQMDirect3D* (*)(std::uint32_t sdkVersion);

// Releases *p and nulls it.
template <typename T>
void QMD_SafeRelease(T*& p) {
  if (p) {
    p->Release();
    p = nullptr;
  }
}
