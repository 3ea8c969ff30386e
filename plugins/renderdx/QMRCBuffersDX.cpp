/*
 * Vertex and index buffers over IQMDevice. The single-stream buffer interleaves every component of
 * a vertex in one device buffer described by a format code. The multi-stream buffer keeps one
 * device buffer per component on streams 0 to 4, tied together by a vertex declaration. Each class
 * holds a device reference, frees itself when Release brings its count to zero, and tracks
 * created_, locked_ and current_. Lock clears current_, so the next MakeCurrent binds again.
 * Vertex buffers refuse MakeCurrent while locked, and Unbind can forget the binding without
 * touching the device.
 */
#include "plugins/renderdx/QMRCBuffersDX.h"

#include "platform/device/QMDevice.h"

namespace {

// Stream s carries the component of kStreamBits[s]. Position and normal are three floats, diffuse
// is a 4-byte colour, and each texture set is two floats.
constexpr std::uint32_t kStreamStrides[CQMRCVertexBufferMS::kStreams] = {12, 12, 4, 8, 8};
constexpr std::int32_t kStreamBits[CQMRCVertexBufferMS::kStreams] = {
    QMRC_VF_POSITION, QMRC_VF_NORMAL, QMRC_VF_DIFFUSE, QMRC_VF_TEX0, QMRC_VF_TEX1};

// TEX1 is allowed only together with TEX0, because the format code counts texture sets rather than
// naming them.
bool ValidSingleStream(std::int32_t format) {
  if (format == 0 || !(format & QMRC_VF_POSITION)) return false;
  return !(format & QMRC_VF_TEX1) || (format & QMRC_VF_TEX0);
}

// count * stride, or 0 when it does not fit 32 bits.
std::uint32_t Bytes(std::uint32_t count, std::uint32_t stride) {
  // Example: count 0x40000000 at stride 8 is 2^33, so the result is 0, and callers treat 0 as
  // failure.
  const std::uint64_t n = static_cast<std::uint64_t>(count) * stride;
  return n > 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(n);
}

void UnbindStreams(IQMDevice* device) {
  // All five streams are cleared, including stream 0 used by the single-stream buffer.
  for (std::uint32_t s = 0; s < CQMRCVertexBufferMS::kStreams; ++s) device->SetStreamSource(s, nullptr, 0, 0);
}

}  // namespace

// Example: POSITION|DIFFUSE|TEX0 gives 12+4+8 = 24.
std::uint32_t QMRC_VertexStride(std::int32_t format) {
  if (!ValidSingleStream(format)) return 0;
  std::uint32_t stride = 12;
  if (format & QMRC_VF_NORMAL) stride += 12;
  if (format & QMRC_VF_DIFFUSE) stride += 4;
  if (format & QMRC_VF_TEX0) stride += 8;
  if (format & QMRC_VF_TEX1) stride += 8;
  return stride;
}

std::uint32_t QMRC_VertexFormatCode(std::int32_t format) {
  if (!ValidSingleStream(format)) return 0;
  std::uint32_t code = QMD_FVF_XYZ;
  if (format & QMRC_VF_NORMAL) code |= QMD_FVF_NORMAL;
  if (format & QMRC_VF_DIFFUSE) code |= QMD_FVF_DIFFUSE;
  // ValidSingleStream guarantees TEX0 whenever TEX1 is set, so TEX1 means two texture sets.
  if (format & QMRC_VF_TEX1)
    code |= QMD_FVF_TEX2;
  else if (format & QMRC_VF_TEX0)
    code |= QMD_FVF_TEX1;
  return code;
}

// ---------------------------------------------------------------- single stream

CQMRCVertexBufferSS::CQMRCVertexBufferSS(IQMDevice* device, std::int32_t format, std::uint32_t count)
    : format_(format), count_(count), device_(device) {
  // The device is dereferenced here, which is why Create rejects a null device before
  // constructing.
  device_->AddRef();
}

CQMRCVertexBufferSS* CQMRCVertexBufferSS::Create(IQMDevice* device, std::int32_t format,
                                                 std::uint32_t count) {
  const std::uint32_t stride = QMRC_VertexStride(format);
  const std::uint32_t length = Bytes(count, stride);
  // Every refusal happens before anything is allocated.
  if (!device || stride == 0 || count == 0 || length == 0) return nullptr;
  auto* b = new CQMRCVertexBufferSS(device, format, count);
  if (device->CreateVertexBuffer(length, QMD_USAGE_WRITEONLY, QMRC_VertexFormatCode(format), QMD_POOL_MANAGED,
                                 &b->buffer_) != QMD_OK) {
    // The half-built object is released rather than returned, so its destructor drops the device
    // reference.
    b->Release();
    return nullptr;
  }
  // created_ is set only after the device buffer exists; MakeCurrent and Lock refuse until then.
  b->created_ = true;
  return b;
}

CQMRCVertexBufferSS::~CQMRCVertexBufferSS() {
  // A buffer destroyed while still locked is unlocked before it is released.
  if (locked_) buffer_->Unlock();
  QMD_SafeRelease(buffer_);
  QMD_SafeRelease(device_);
}

std::uint32_t CQMRCVertexBufferSS::Release() {
  // When the count reaches zero the object deletes itself and must not be touched again.
  const std::uint32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

bool CQMRCVertexBufferSS::MakeCurrent() {
  // A locked buffer cannot be bound. current_ skips the device calls when this buffer is already
  // bound.
  if (!created_ || locked_) return false;
  if (current_) return true;
  if (device_->SetFVF(QMRC_VertexFormatCode(format_)) != QMD_OK ||
      device_->SetStreamSource(0, buffer_, 0, QMRC_VertexStride(format_)) != QMD_OK) {
    // On failure stream 0 is cleared, so no half-made binding stays on the device.
    device_->SetStreamSource(0, nullptr, 0, 0);
    return false;
  }
  current_ = true;
  return true;
}

// With stateOnly, only the flag is dropped and the device bindings stay; either way, the next
// MakeCurrent binds again.
bool CQMRCVertexBufferSS::Unbind(bool stateOnly) {
  current_ = false;
  if (!stateOnly) UnbindStreams(device_);
  return true;
}

bool CQMRCVertexBufferSS::Lock(SQMRCVertexBufferSSLock& lock) {
  if (!created_ || locked_) return false;
  // Clearing current_ forces MakeCurrent to bind again after Unlock.
  current_ = false;
  void* data = nullptr;
  // Offset 0 and size 0 lock the whole buffer, with QMD_LOCK_DISCARD.
  if (buffer_->Lock(0, 0, &data, QMD_LOCK_DISCARD) != QMD_OK) return false;
  lock.vertexCount = count_;
  lock.vertexFormat = format_;
  lock.vertices = data;
  locked_ = true;
  return true;
}

bool CQMRCVertexBufferSS::Unlock() {
  if (!locked_) return false;
  buffer_->Unlock();
  locked_ = false;
  return true;
}

// ---------------------------------------------------------------- multi stream

CQMRCVertexBufferMS::CQMRCVertexBufferMS(IQMDevice* device, std::int32_t format, std::uint32_t count)
    : format_(format), count_(count), device_(device) {
  device_->AddRef();
}

CQMRCVertexBufferMS* CQMRCVertexBufferMS::Create(IQMDevice* device, std::int32_t format,
                                                 std::uint32_t count) {
  // Only position is required; every other bit present in format gets its own stream.
  if (!device || !(format & QMRC_VF_POSITION) || count == 0) return nullptr;
  auto* b = new CQMRCVertexBufferMS(device, format, count);
  // Each element sits at offset 0 of its own stream; the two texture sets differ only in usage
  // index 0 and 1.
  static const SQMDVertexElement kElements[kStreams] = {
      {0, 0, QMD_DECLTYPE_FLOAT3, QMD_DECLMETHOD_DEFAULT, QMD_DECLUSAGE_POSITION, 0},
      {1, 0, QMD_DECLTYPE_FLOAT3, QMD_DECLMETHOD_DEFAULT, QMD_DECLUSAGE_NORMAL, 0},
      {2, 0, QMD_DECLTYPE_D3DCOLOR, QMD_DECLMETHOD_DEFAULT, QMD_DECLUSAGE_COLOR, 0},
      {3, 0, QMD_DECLTYPE_FLOAT2, QMD_DECLMETHOD_DEFAULT, QMD_DECLUSAGE_TEXCOORD, 0},
      {4, 0, QMD_DECLTYPE_FLOAT2, QMD_DECLMETHOD_DEFAULT, QMD_DECLUSAGE_TEXCOORD, 1}};
  // One slot beyond kStreams holds the end marker.
  SQMDVertexElement elements[kStreams + 1];
  int n = 0;
  for (int s = 0; s < kStreams; ++s) {
    if (!(format & kStreamBits[s])) continue;
    const std::uint32_t length = Bytes(count, kStreamStrides[s]);
    if (length == 0 || device->CreateVertexBuffer(length, QMD_USAGE_WRITEONLY, 0, QMD_POOL_MANAGED,
                                                  &b->buffers_[s]) != QMD_OK) {
      // The slot is nulled before Release, so the destructor does not release something the device
      // never handed back.
      b->buffers_[s] = nullptr;
      b->Release();
      return nullptr;
    }
    // Elements are packed for the present streams only, so n is at most kStreams.
    elements[n++] = kElements[s];
  }
  elements[n] = QMD_DECL_END;
  if (device->CreateVertexDeclaration(elements, &b->declaration_) != QMD_OK) {
    b->declaration_ = nullptr;
    b->Release();
    return nullptr;
  }
  b->created_ = true;
  return b;
}

CQMRCVertexBufferMS::~CQMRCVertexBufferMS() {
  // lockedStreams_ is 0 unless locked, so this unlocks only what a Lock left locked.
  UnlockStreams(lockedStreams_);
  for (auto*& buffer : buffers_) QMD_SafeRelease(buffer);
  QMD_SafeRelease(declaration_);
  QMD_SafeRelease(device_);
}

std::uint32_t CQMRCVertexBufferMS::Release() {
  const std::uint32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

// bits holds QMRC_VF flags, mapped to stream indices through kStreamBits.
void CQMRCVertexBufferMS::UnlockStreams(std::int32_t bits) {
  for (int s = 0; s < kStreams; ++s)
    if ((bits & kStreamBits[s]) && buffers_[s]) buffers_[s]->Unlock();
}

bool CQMRCVertexBufferMS::MakeCurrent() {
  if (!created_ || locked_) return false;
  if (current_) return true;
  bool ok = device_->SetVertexDeclaration(declaration_) == QMD_OK;
  // All five streams are set, absent ones to null with stride 0, which clears bindings left by
  // another buffer.
  for (std::uint32_t s = 0; ok && s < kStreams; ++s)
    ok = device_->SetStreamSource(s, buffers_[s], 0, buffers_[s] ? kStreamStrides[s] : 0) == QMD_OK;
  if (!ok) {
    UnbindStreams(device_);
    return false;
  }
  current_ = true;
  return true;
}

bool CQMRCVertexBufferMS::Unbind(bool stateOnly) {
  current_ = false;
  if (!stateOnly) UnbindStreams(device_);
  return true;
}

bool CQMRCVertexBufferMS::Lock(SQMRCVertexBufferMSLock& lock) {
  if (!created_ || locked_) return false;
  current_ = false;
  // On entry lock.streams selects the streams; on return it holds the ones actually locked.
  const std::int32_t wanted = lock.streams;
  lock.position = lock.normal = lock.tex0 = lock.tex1 = nullptr;
  lock.diffuse = nullptr;
  // On failure, what was locked so far is unlocked and every output is cleared; locked_ stays
  // false.
  auto fail = [&](std::int32_t lockedSoFar) {
    UnlockStreams(lockedSoFar);
    lock.position = lock.normal = lock.tex0 = lock.tex1 = nullptr;
    lock.diffuse = nullptr;
    lock.streams = 0;
    return false;
  };
  // A vertexCount of 0 means all vertices; any value larger than the buffer fails.
  if (lock.vertexCount > count_) return fail(0);
  std::int32_t done = 0;
  for (int s = 0; s < kStreams; ++s) {
    if (!(wanted & kStreamBits[s])) continue;
    void* data = nullptr;
    // A stream asked for but absent from the format has a null buffer, so the lock fails.
    if (!buffers_[s] || buffers_[s]->Lock(0, 0, &data, QMD_LOCK_DISCARD) != QMD_OK) return fail(done);
    done |= kStreamBits[s];
    // Stream 4, the only case left, is the second texture set.
    switch (s) {
      case 0:
        lock.position = static_cast<float*>(data);
        break;
      case 1:
        lock.normal = static_cast<float*>(data);
        break;
      case 2:
        lock.diffuse = static_cast<std::uint32_t*>(data);
        break;
      case 3:
        lock.tex0 = static_cast<float*>(data);
        break;
      default:
        lock.tex1 = static_cast<float*>(data);
        break;
    }
  }
  lock.streams = done;
  if (lock.vertexCount == 0) lock.vertexCount = count_;
  // Remembered so that Unlock and the destructor unlock exactly these streams.
  lockedStreams_ = done;
  locked_ = true;
  return true;
}

bool CQMRCVertexBufferMS::Unlock() {
  if (!locked_) return false;
  UnlockStreams(lockedStreams_);
  lockedStreams_ = 0;
  locked_ = false;
  return true;
}

// ---------------------------------------------------------------- indices

CQMRCIndexBuffer::CQMRCIndexBuffer(IQMDevice* device) : device_(device) {
  // A null device is tolerated here; Create then refuses.
  if (device_) device_->AddRef();
}

CQMRCIndexBuffer::~CQMRCIndexBuffer() {
  if (locked_) buffer_->Unlock();
  QMD_SafeRelease(buffer_);
  QMD_SafeRelease(device_);
}

std::uint32_t CQMRCIndexBuffer::Release() {
  const std::uint32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

// Create can run once per object, and again only after Destroy.
bool CQMRCIndexBuffer::Create(std::int32_t indexFormat, std::uint32_t indexCount) {
  if (created_ || locked_ || !device_) return false;
  if (indexFormat != QMRC_INDEX16 && indexFormat != QMRC_INDEX32) return false;
  // Example: 1000 indices at 32 bits make 4000 bytes. A count of 0 gives 0 and fails.
  const std::uint32_t length = Bytes(indexCount, indexFormat == QMRC_INDEX32 ? 4 : 2);
  if (length == 0) return false;
  if (device_->CreateIndexBuffer(length, QMD_USAGE_WRITEONLY,
                                 indexFormat == QMRC_INDEX32 ? QMD_FMT_INDEX32 : QMD_FMT_INDEX16,
                                 QMD_POOL_MANAGED, &buffer_) != QMD_OK) {
    buffer_ = nullptr;
    return false;
  }
  format_ = indexFormat;
  count_ = indexCount;
  created_ = true;
  return true;
}

bool CQMRCIndexBuffer::Lock(SQMRCIndexBufferLock& lock) {
  if (!created_ || locked_) return false;
  // 0 means all indices. Since Create made sure count_*size fits 32 bits, count*size below cannot
  // overflow.
  const std::uint32_t count = lock.indexCount == 0 ? count_ : lock.indexCount;
  if (count > count_) return false;
  void* data = nullptr;
  const std::uint32_t size = format_ == QMRC_INDEX32 ? 4 : 2;
  // Only the first count indices are locked.
  if (buffer_->Lock(0, count * size, &data, QMD_LOCK_DISCARD) != QMD_OK) return false;
  lock.indexCount = count;
  lock.indexFormat = format_;
  lock.indices = data;
  locked_ = true;
  return true;
}

std::int32_t CQMRCIndexBuffer::Unlock() {
  // Returns 0 on success and 1 when not created or not locked.
  if (!created_ || !locked_) return 1;
  buffer_->Unlock();
  locked_ = false;
  return 0;
}

bool CQMRCIndexBuffer::Destroy() {
  if (!created_ || locked_) return false;
  // A bound buffer is cleared from the device first, so the device does not keep the released
  // buffer.
  if (current_) Unbind(false);
  QMD_SafeRelease(buffer_);
  created_ = false;
  // The object returns to its pre-Create state and can be created again.
  count_ = 0;
  format_ = 0;
  return true;
}

bool CQMRCIndexBuffer::MakeCurrent() {
  if (!created_) return false;
  if (current_) return true;
  if (device_->SetIndices(buffer_) != QMD_OK) return false;
  current_ = true;
  return true;
}

bool CQMRCIndexBuffer::Unbind(bool stateOnly) {
  current_ = false;
  // The device pointer can be null here, because the constructor accepts one.
  if (!stateOnly && device_) device_->SetIndices(nullptr);
  return true;
}
