/*
 * Fakes a renderer that records every call as a text line instead of drawing. Vertex buffers count
 * references, and on their last release they clear the renderer's pointers to them before deleting
 * themselves. The texture and material containers keep one reference balance each and log every
 * bind, apply and release. DrawPrimitive also copies vertices out of the current buffer when that
 * buffer is not locked, so tests can check geometry as well as call order.
 */
#include "tests/gui/RecordingRender.h"

#include <sstream>

namespace {

// Streams each argument with the ostream defaults, six significant digits. For example, 0.5/256
// prints as 0.00195312.
std::string Line(const char* name, std::initializer_list<double> args) {
  std::ostringstream s;
  s << name;
  for (double a : args) s << ' ' << a;
  return s.str();
}

}  // namespace

// The buffer starts with one reference and counts toward liveBuffers until its last Release.
CRecordingVertexBuffer::CRecordingVertexBuffer(CRecordingRender& l, std::int32_t f, std::uint32_t count)
    : log(l), format(f), data(count) {
  ++log.liveBuffers;
}

std::uint32_t CRecordingVertexBuffer::Release() {
  // Earlier releases only lower the count. The last one logs, clears the renderer's pointers to
  // this buffer and deletes it, so the caller must not use the buffer afterwards.
  if (--refs != 0) return refs;
  log.Log("ReleaseVertexBuffer");
  --log.liveBuffers;
  if (log.lastBuffer == this) log.lastBuffer = nullptr;
  if (log.current == this) log.current = nullptr;
  delete this;
  return 0;
}

bool CRecordingVertexBuffer::Lock(SQMRCVertexBufferSSLock& lock) {
  // Fails on a second Lock before Unlock, or when a test sets refuseLock.
  if (locked || refuseLock) return false;
  locked = true;
  lock.vertexCount = static_cast<std::uint32_t>(data.size());
  lock.vertexFormat = format;
  // Points straight into the buffer's own vector, so writes through the lock land where
  // DrawPrimitive reads.
  lock.vertices = data.data();
  return true;
}

bool CRecordingVertexBuffer::Unlock() {
  // Unlock without a Lock fails.
  if (!locked) return false;
  locked = false;
  return true;
}

void CRecordingTextures::AddRefTexture(std::int32_t index) {
  ++references;
  log_.Log(Line("AddRefTexture", {double(index)}));
}

bool CRecordingTextures::ReleaseTexture(std::int32_t index) {
  --references;
  log_.Log(Line("ReleaseTexture", {double(index)}));
  // One counter serves every index, so this says whether any texture reference remains, not
  // whether this index has one.
  return references > 0;
}

std::int32_t CRecordingTextures::LoadTexture(std::uint32_t textureClass, const CQMRCTextureID& id) {
  log_.loadedIds.push_back(id);
  log_.Log(Line("LoadTexture", {double(textureClass)}));
  // A failed load, -1, takes no reference.
  if (loadResult != -1) ++references;
  return loadResult;
}

void CRecordingTextures::UnbindStage(std::int32_t stage) {
  log_.Log(Line("UnbindStage", {double(stage)}));
}

void CRecordingTextures::BindTexture(std::int32_t stage, std::int32_t index) {
  log_.Log(Line("BindTexture", {double(stage), double(index)}));
}

QMRESULT CRecordingTextures::SetTextureStageState(std::int32_t stage, std::int32_t state,
                                                  std::uint32_t value) {
  log_.Log(Line("SetTextureStageState", {double(stage), double(state), double(value)}));
  return QM_OK;
}

std::int32_t CRecordingMaterials::AddMaterial(const SQMRCColorRGBf& ambient, const SQMRCColorRGBf& diffuse,
                                              const SQMRCColorRGBf& specular, std::uint8_t flag) {
  // Stores ambient, diffuse and specular in call order, three entries per call.
  log_.addedMaterials.push_back(ambient);
  log_.addedMaterials.push_back(diffuse);
  log_.addedMaterials.push_back(specular);
  log_.Log(Line("AddMaterial", {double(flag)}));
  // A nextIndex of -1 makes every add fail without a reference. Otherwise indices count up from
  // nextIndex: 1, 2 and so on.
  if (nextIndex == -1) return -1;
  ++references;
  return nextIndex++;
}

void CRecordingMaterials::AddRefMaterial(std::int32_t index) {
  ++references;
  log_.Log(Line("AddRefMaterial", {double(index)}));
}

bool CRecordingMaterials::ReleaseMaterial(std::int32_t index) {
  --references;
  log_.Log(Line("ReleaseMaterial", {double(index)}));
  return references > 0;
}

void CRecordingMaterials::ApplyMaterial(std::int32_t index) {
  log_.Log(Line("ApplyMaterial", {double(index)}));
}

void CRecordingMaterials::SetMaterialAmbient(std::int32_t index, const SQMRCColorRGBf& c) {
  log_.Log(Line("SetMaterialAmbient", {double(index), c.r, c.g, c.b, c.a}));
}

CRecordingRender::~CRecordingRender() = default;

std::vector<std::string> CRecordingRender::Take() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}

int CRecordingRender::Count(const std::string& prefix) const {
  int n = 0;
  // rfind at position 0 matches only at the start, so this counts the calls that begin with
  // prefix.
  for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

bool CRecordingRender::DrawPrimitive(EQMRC_PrimitiveType type, std::uint32_t start, std::int32_t count) {
  Log(Line("DrawPrimitive", {double(type), double(start), double(count)}));
  SRecordedDraw d;
  d.primitives = count;
  // Copies count*3 vertices from start, stopping at the buffer's end, so three vertices are taken
  // per primitive. A missing or locked buffer still records the draw, with no vertices.
  if (current && !current->locked) {
    const std::size_t n = static_cast<std::size_t>(count) * 3;
    for (std::size_t i = start; i < start + n && i < current->data.size(); ++i)
      d.vertices.push_back(current->data[i]);
  }
  draws.push_back(d);
  return true;
}

bool CRecordingRender::SetCurrentVertexBuffer(IQMRCVertexBuffer* buffer) {
  Log(buffer ? "SetCurrentVertexBuffer" : "SetCurrentVertexBuffer null");
  // Only the most recently created buffer can become current. Any other buffer, or null, leaves
  // nothing current.
  current = buffer == lastBuffer ? lastBuffer : nullptr;
  return true;
}

IQMRCVertexBufferSS* CRecordingRender::CreateVertexBufferSS(std::int32_t format, std::uint32_t count) {
  Log(Line("CreateVertexBufferSS", {double(format), double(count)}));
  // The request is logged before any refusal, so refused creations still appear in calls.
  if (refuseBuffers) return nullptr;
  // Each creation replaces lastBuffer, and the renderer forgets earlier buffers.
  lastBuffer = new CRecordingVertexBuffer(*this, format, count);
  return lastBuffer;
}

void CRecordingRender::DrawRectagle2D(CQMMath_Rectagle r, SQMRCUVCoordinate a, SQMRCUVCoordinate b) {
  Log(Line("DrawRectagle2D",
           {double(r.x), double(r.y), double(r.width), double(r.height), a.u, a.v, b.u, b.v}));
}

void CRecordingRender::DrawRectagle2D(CQMMath_Rectagle r) {
  Log(Line("DrawRectagle2D", {double(r.x), double(r.y), double(r.width), double(r.height)}));
}

bool CRecordingRender::SetRenderState(EQMRCRenderStateTypes state, std::uint32_t value) {
  Log(Line("SetRenderState", {double(state), double(value)}));
  return true;
}
