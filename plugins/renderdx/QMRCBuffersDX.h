// The renderer's geometry buffers on the device: single-stream vertex
// buffers (one interleaved array), multi-stream vertex buffers (one array per
// component, each in its fixed stream) and index buffers. Every device buffer
// is write-only in the managed pool. Locking a vertex buffer ends its current
// binding in its own state; it must be made current again before drawing.
#pragma once

#include "engine/render/QMRCBuffers.h"

class IQMDevice;
class IQMDeviceVertexBuffer;
class IQMDeviceIndexBuffer;
class IQMDeviceVertexDeclaration;

// Bytes per vertex and the device's vertex-format code of a single-stream
// format; both 0 for formats a single-stream buffer refuses.
std::uint32_t QMRC_VertexStride(std::int32_t format);
std::uint32_t QMRC_VertexFormatCode(std::int32_t format);

class CQMRCVertexBufferSS : public IQMRCVertexBufferSS {
 public:
  // Null when the format or count is refused or the device refuses the buffer.
  static CQMRCVertexBufferSS* Create(IQMDevice* device, std::int32_t format, std::uint32_t count);
  ~CQMRCVertexBufferSS() override;

  bool MakeCurrent() override;
  bool Unbind(bool stateOnly) override;
  std::uint32_t AddRef() override { return ++refs_; }
  std::uint32_t Release() override;
  std::uint32_t GetVertexCount() override { return count_; }
  bool Lock(SQMRCVertexBufferSSLock& lock) override;
  bool Unlock() override;
  std::int32_t GetFormat() override { return format_; }

  bool IsCurrent() const { return current_; }
  bool IsLocked() const { return locked_; }

 private:
  CQMRCVertexBufferSS(IQMDevice* device, std::int32_t format, std::uint32_t count);

  std::uint32_t refs_ = 1;
  std::int32_t format_;
  std::uint32_t count_;
  bool created_ = false, locked_ = false, current_ = false;
  IQMDevice* device_;
  IQMDeviceVertexBuffer* buffer_ = nullptr;
};

class CQMRCVertexBufferMS : public IQMRCVertexBufferMS {
 public:
  static constexpr int kStreams = 5;  // position, normal, colour, set 0, set 1

  // Null without a position, or when the device refuses a buffer or the declaration.
  static CQMRCVertexBufferMS* Create(IQMDevice* device, std::int32_t format, std::uint32_t count);
  ~CQMRCVertexBufferMS() override;

  bool MakeCurrent() override;
  bool Unbind(bool stateOnly) override;
  std::uint32_t AddRef() override { return ++refs_; }
  std::uint32_t Release() override;
  std::uint32_t GetVertexCount() override { return count_; }
  // Locks the components asked for in lock.streams; fails, locking nothing,
  // when the buffer lacks one, or when more vertices are asked for than it holds.
  bool Lock(SQMRCVertexBufferMSLock& lock) override;
  bool Unlock() override;
  std::int32_t GetFormat() override { return format_; }

  bool IsCurrent() const { return current_; }
  bool IsLocked() const { return locked_; }

 private:
  CQMRCVertexBufferMS(IQMDevice* device, std::int32_t format, std::uint32_t count);
  void UnlockStreams(std::int32_t bits);

  std::uint32_t refs_ = 1;
  std::int32_t format_;
  std::uint32_t count_;
  bool created_ = false, locked_ = false, current_ = false;
  std::int32_t lockedStreams_ = 0;
  IQMDevice* device_;
  IQMDeviceVertexBuffer* buffers_[kStreams] = {};
  IQMDeviceVertexDeclaration* declaration_ = nullptr;
};

class CQMRCIndexBuffer : public IQMRCIndexBuffer {
 public:
  explicit CQMRCIndexBuffer(IQMDevice* device);  // not created yet

  std::uint32_t AddRef() override { return ++refs_; }
  std::uint32_t Release() override;
  std::uint32_t GetIndexCount() override { return count_; }
  std::int32_t GetIndexFormat() override { return format_; }
  bool Lock(SQMRCIndexBufferLock& lock) override;
  std::int32_t Unlock() override;
  bool Create(std::int32_t indexFormat, std::uint32_t indexCount) override;
  bool IsCreated() override { return created_; }
  bool Destroy() override;
  ~CQMRCIndexBuffer() override;
  bool MakeCurrent() override;
  bool Unbind(bool stateOnly) override;

  bool IsCurrent() const { return current_; }
  bool IsLocked() const { return locked_; }

 private:
  std::uint32_t refs_ = 1;
  bool created_ = false, locked_ = false, current_ = false;
  std::uint32_t count_ = 0;
  std::int32_t format_ = 0;
  IQMDeviceIndexBuffer* buffer_ = nullptr;
  IQMDevice* device_;
};
