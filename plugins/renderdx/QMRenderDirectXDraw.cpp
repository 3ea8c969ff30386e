// Buffers, primitive drawing and the 2D primitives.
#include "plugins/renderdx/QMRCBuffersDX.h"
#include "plugins/renderdx/QMRenderDirectX.h"

#include <new>

namespace {

constexpr std::int32_t kPrimitiveVertexFormat =
    QMRC_VF_POSITION | QMRC_VF_NORMAL | QMRC_VF_DIFFUSE | QMRC_VF_TEX0;

// The normal is fixed at (0, 0, -1) for every vertex, and the fields follow the SQMRCVertex15
// order.
SQMRCVertex15 Vertex(float x, float y, float z, std::uint32_t diffuse, float u, float v) {
  return {x, y, z, 0.0f, 0.0f, -1.0f, diffuse, u, v};
}

}  // namespace

IQMRCVertexBufferSS* CQMRenderDirectX::CreateVertexBufferSS(std::int32_t vertexFormat, std::uint32_t vertexCount) {
  // All three creators return null while disabled and build their buffer on device_.
  if (!enabled_) return nullptr;
  return CQMRCVertexBufferSS::Create(device_, vertexFormat, vertexCount);
}

IQMRCVertexBufferMS* CQMRenderDirectX::CreateVertexBufferMS(std::int32_t vertexFormat, std::uint32_t vertexCount) {
  if (!enabled_) return nullptr;
  return CQMRCVertexBufferMS::Create(device_, vertexFormat, vertexCount);
}

IQMRCIndexBuffer* CQMRenderDirectX::CreateIndexBuffer() {
  if (!enabled_) return nullptr;
  return new (std::nothrow) CQMRCIndexBuffer(device_);
}

namespace {

// Makes buffer (or none) current in place of current. Vertex and index
// buffers follow the same steps with their own binding.
template <typename TBuffer>
bool SwitchCurrent(TBuffer*& current, TBuffer* buffer) {
  // Cases: with no current buffer and a null argument, nothing changes and the result is true.
  // With a current buffer and a null argument, it is unbound with false and cleared. With two
  // buffers, the old one is unbound with true, then the new one is made current, even when it is
  // the same buffer.
  if (current) {
    if (!buffer) {
      current->Unbind(false);
      current = nullptr;
      return true;
    }
    current->Unbind(true);
  }
  if (!buffer || buffer->MakeCurrent()) {
    current = buffer;
    return true;
  }
  // The old buffer is already unbound here, so after a failed MakeCurrent no buffer is current.
  current = nullptr;
  return false;
}

}  // namespace

bool CQMRenderDirectX::SetCurrentVertexBuffer(IQMRCVertexBuffer* buffer) {
  return enabled_ && SwitchCurrent(currentVertexBuffer_, buffer);
}

bool CQMRenderDirectX::SetCurrentIndexBuffer(IQMRCIndexBuffer* buffer) {
  return enabled_ && SwitchCurrent(currentIndexBuffer_, buffer);
}

bool CQMRenderDirectX::DrawPrimitive(EQMRC_PrimitiveType type, std::uint32_t startVertex,
                                     std::int32_t primitiveCount) {
  if (!enabled_ || !currentVertexBuffer_) return false;
  const std::uint32_t vertices = currentVertexBuffer_->GetVertexCount();
  // A start beyond the buffer leaves nothing to draw.
  if (startVertex > vertices) return false;
  // The largest count is taken over the vertices after the start. For example, 10 vertices with
  // startVertex 4 gives the count for 6. startVertex equal to the vertex count gives 0 elements.
  const std::int32_t largest = GetPrimitiveCount(type, vertices - startVertex);
  if (primitiveCount > largest) return false;
  // -1 means draw the largest count. Other negative values pass the comparison above and are
  // rejected by count < 1, as is a largest of -1 from GetPrimitiveCount.
  const std::int32_t count = primitiveCount == -1 ? largest : primitiveCount;
  if (count < 1) return false;
  return device_->DrawPrimitive(static_cast<std::uint32_t>(type), startVertex, static_cast<std::uint32_t>(count)) ==
         QMD_OK;
}

bool CQMRenderDirectX::DrawIndexedPrimitive(EQMRC_PrimitiveType type, std::uint32_t baseVertex,
                                            std::uint32_t minIndex, std::int32_t vertexCount,
                                            std::uint32_t startIndex, std::int32_t primitiveCount) {
  if (!enabled_ || !currentIndexBuffer_ || !currentVertexBuffer_) return false;
  // The limit comes from the whole index buffer, whatever startIndex is.
  const std::int32_t largest = GetPrimitiveCount(type, currentIndexBuffer_->GetIndexCount());
  if (primitiveCount != -1 && primitiveCount > largest) return false;
  const std::int32_t count = primitiveCount == -1 ? largest : primitiveCount;
  // An invalid type or index count leaves nothing to draw.
  if (count < 1) return false;
  // -1 takes the current vertex buffer's full vertex count.
  const std::uint32_t vertices =
      vertexCount == -1 ? currentVertexBuffer_->GetVertexCount() : static_cast<std::uint32_t>(vertexCount);
  return device_->DrawIndexedPrimitive(static_cast<std::uint32_t>(type), static_cast<std::int32_t>(baseVertex),
                                       minIndex, vertices, startIndex, static_cast<std::uint32_t>(count)) == QMD_OK;
}

void CQMRenderDirectX::Start2D() {
  if (!enabled_) return;
  // Each matrix is pushed before it is replaced, and End2D pops in reverse. The Update call after
  // each change sends it to the device, because the setters only store.
  PushViewMatrix();
  view_ = *screenCamera_.GetViewMatrix();
  ViewMatrixUpdate();
  PushWorldMatrix();
  // The world matrix becomes a default-constructed CQMMatrix.
  world_ = CQMMatrix();
  WorldMatrixUpdate();
  PushProjectionMatrix();
  projection_ = *screenCamera_.GetProjectionMatrix();
  ProjectionMatrixUpdate();
  // Samplers 0 and 1 switch to point filtering without mipmaps and clamp addressing, so texels map
  // unblurred to pixels.
  for (std::uint32_t sampler = 0; sampler < 2; ++sampler) {
    device_->SetSamplerState(sampler, QMD_SAMP_MINFILTER, QMD_TEXF_POINT);
    device_->SetSamplerState(sampler, QMD_SAMP_MAGFILTER, QMD_TEXF_POINT);
    device_->SetSamplerState(sampler, QMD_SAMP_MIPFILTER, QMD_TEXF_NONE);
    device_->SetSamplerState(sampler, QMD_SAMP_ADDRESSU, QMD_TADDRESS_CLAMP);
    device_->SetSamplerState(sampler, QMD_SAMP_ADDRESSV, QMD_TADDRESS_CLAMP);
    device_->SetSamplerState(sampler, QMD_SAMP_ADDRESSW, QMD_TADDRESS_CLAMP);
  }
}

void CQMRenderDirectX::End2D() {
  if (!enabled_) return;
  PopProjectionMatrix();
  ProjectionMatrixUpdate();
  PopWorldMatrix();
  WorldMatrixUpdate();
  PopViewMatrix();
  ViewMatrixUpdate();
  // Only sampler 0 gets linear filtering back; both samplers keep the clamp addressing set by
  // Start2D.
  device_->SetSamplerState(0, QMD_SAMP_MINFILTER, QMD_TEXF_LINEAR);
  device_->SetSamplerState(0, QMD_SAMP_MAGFILTER, QMD_TEXF_LINEAR);
  device_->SetSamplerState(0, QMD_SAMP_MIPFILTER, QMD_TEXF_LINEAR);
}

void CQMRenderDirectX::DrawQuad(const CQMMath_Rectagle& rect, SQMRCUVCoordinate a, SQMRCUVCoordinate b) {
  if (!enabled_ || !quadBuffer_) return;
  const CQMPosition last = rect.GetLastCorner();
  const float left = static_cast<float>(rect.x);
  const float top = static_cast<float>(rect.y);
  // One past the last corner makes the edges exclusive. A rect at (10, 0) whose last corner is
  // (19, 9) gives left 10, right 20, top 0, bottom 10.
  const float right = static_cast<float>(last.x + 1);
  const float bottom = static_cast<float>(last.y + 1);
  SQMRCVertexBufferSSLock lock;
  if (quadBuffer_->Lock(lock) && lock.vertices) {
    SQMRCVertex15* v = static_cast<SQMRCVertex15*>(lock.vertices);
    // The order top-left, top-right, bottom-left, bottom-right forms two triangles as a strip. a
    // supplies the left and top UVs, b the right and bottom.
    v[0] = Vertex(left, top, 0.0f, 0xFFFF0000u, a.u, a.v);
    v[1] = Vertex(right, top, 0.0f, 0xFF00FF00u, b.u, a.v);
    v[2] = Vertex(left, bottom, 0.0f, 0xFF0000FFu, a.u, b.v);
    v[3] = Vertex(right, bottom, 0.0f, 0x00FFFF00u, b.u, b.v);
    quadBuffer_->Unlock();
  }
  // Drawing uses whatever the quad buffer holds and changes the current vertex buffer, so a caller
  // must set its own buffer again afterwards.
  SetCurrentVertexBuffer(quadBuffer_);
  DrawPrimitive(QMRC_PT_TRIANGLESTRIP, 0, 2);
}

void CQMRenderDirectX::DrawRectagle2D(CQMMath_Rectagle rect, SQMRCUVCoordinate topLeft,
                                      SQMRCUVCoordinate bottomRight) {
  DrawQuad(rect, topLeft, bottomRight);
}

// The full texture, from (0, 0) to (1, 1).
void CQMRenderDirectX::DrawRectagle2D(CQMMath_Rectagle rect) { DrawQuad(rect, {0.0f, 0.0f}, {1.0f, 1.0f}); }

void CQMRenderDirectX::DrawLine(const CQMVector3& from, std::uint32_t fromColor, const CQMVector3& to,
                                std::uint32_t toColor) {
  if (!enabled_ || !lineBuffer_) return;
  SQMRCVertexBufferSSLock lock;
  if (lineBuffer_->Lock(lock) && lock.vertices) {
    SQMRCVertex15* v = static_cast<SQMRCVertex15*>(lock.vertices);
    // Both ends use UV (0, 1). One line-list primitive draws the two vertices.
    v[0] = Vertex(from.x, from.y, from.z, fromColor, 0.0f, 1.0f);
    v[1] = Vertex(to.x, to.y, to.z, toColor, 0.0f, 1.0f);
    lineBuffer_->Unlock();
  }
  SetCurrentVertexBuffer(lineBuffer_);
  DrawPrimitive(QMRC_PT_LINELIST, 0, 1);
}

void CQMRenderDirectX::DrawLine2D(CQMPosition from, CQMPosition to) {
  // z is 0, putting the line in the 2D plane of the screen camera.
  DrawLine({static_cast<float>(from.x), static_cast<float>(from.y), 0.0f}, 0x00010000u,
           {static_cast<float>(to.x), static_cast<float>(to.y), 0.0f}, 0x00000000u);
}

void CQMRenderDirectX::DrawLine3D(CQMVector3 from, CQMVector3 to) { DrawLine(from, 0x00010000u, to, 0x00000100u); }
