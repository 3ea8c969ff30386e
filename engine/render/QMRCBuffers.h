// Geometry buffers the renderer creates on request (IQMRender's
// CreateVertexBufferSS/MS and CreateIndexBuffer). The game fills them through
// Lock/Unlock and draws them by making them current on the renderer.
#pragma once

#include <cstdint>

// Vertex format: a bit set; a single-stream buffer interleaves the components
// in this order.
enum EQMRC_VertexFormat : std::int32_t {
  QMRC_VF_POSITION = 1,  // x, y, z floats; required
  QMRC_VF_NORMAL = 2,    // x, y, z floats
  QMRC_VF_DIFFUSE = 4,   // packed colour, alpha in the top byte
  QMRC_VF_TEX0 = 8,      // u, v floats
  QMRC_VF_TEX1 = 16,     // u, v floats; only together with QMRC_VF_TEX0
};

// Index formats.
constexpr std::int32_t QMRC_INDEX16 = 1;
constexpr std::int32_t QMRC_INDEX32 = 2;

// The vertex of format 15 (position, normal, colour, one coordinate set).
struct SQMRCVertex15 {
  float x, y, z;
  float nx, ny, nz;
  std::uint32_t diffuse;
  float u, v;
};
static_assert(sizeof(SQMRCVertex15) == 36, "36-byte vertex");

struct SQMRCVertexBufferSSLock {
  std::uint32_t vertexCount = 0;
  std::int32_t vertexFormat = 0;
  void* vertices = nullptr;
};

struct SQMRCVertexBufferMSLock {
  std::uint32_t vertexCount = 0;  // in: 0 for all
  std::int32_t streams = 0;       // in: components to lock (format bits); out: those locked
  float* position = nullptr;
  float* normal = nullptr;
  std::uint32_t* diffuse = nullptr;
  float* tex0 = nullptr;
  float* tex1 = nullptr;
};

struct SQMRCIndexBufferLock {
  std::uint32_t indexCount = 0;  // in: how many to lock, 0 for all; out: how many locked
  std::int32_t indexFormat = 0;
  void* indices = nullptr;
};

class IQMRCVertexBuffer {
public:
  // Releases the device buffers and the device.
  virtual ~IQMRCVertexBuffer() = default;
  // Binds the buffer to the device's streams.
  virtual bool MakeCurrent() = 0;
  // stateOnly: forget being current without telling the device.
  virtual bool Unbind(bool stateOnly) = 0;
  virtual std::uint32_t AddRef() = 0;
  // Deletes the object at 0.
  virtual std::uint32_t Release() = 0;
  virtual std::uint32_t GetVertexCount() = 0;
};

class IQMRCVertexBufferSS : public IQMRCVertexBuffer {
public:
  virtual bool Lock(SQMRCVertexBufferSSLock& lock) = 0;
  virtual bool Unlock() = 0;
  virtual std::int32_t GetFormat() = 0;
};

class IQMRCVertexBufferMS : public IQMRCVertexBuffer {
public:
  virtual bool Lock(SQMRCVertexBufferMSLock& lock) = 0;
  virtual bool Unlock() = 0;
  virtual std::int32_t GetFormat() = 0;
};

class IQMRCIndexBuffer {
public:
  virtual std::uint32_t AddRef() = 0;
  // Deletes the object at 0.
  virtual std::uint32_t Release() = 0;
  virtual std::uint32_t GetIndexCount() = 0;
  virtual std::int32_t GetIndexFormat() = 0;
  virtual bool Lock(SQMRCIndexBufferLock& lock) = 0;
  // 0 after unlocking; 1 when the buffer was neither created nor locked.
  virtual std::int32_t Unlock() = 0;
  virtual bool Create(std::int32_t indexFormat, std::uint32_t indexCount) = 0;
  virtual bool IsCreated() = 0;
  virtual bool Destroy() = 0;
  virtual ~IQMRCIndexBuffer() = default;
  // The buffer as the device's index source; true at once when already current.
  virtual bool MakeCurrent() = 0;
  // stateOnly: forget being current without telling the device.
  virtual bool Unbind(bool stateOnly) = 0;
};
