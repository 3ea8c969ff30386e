// The renderer interface: the contract between the program and the renderer
// plug-in. The plug-in's factory makes the object; everything else is reached
// through these virtual operations, whose declaration order is fixed (the
// program and the plug-in are built separately). Operations that need an
// enabled renderer do nothing, or answer false or null, before EnableRenderer.
#pragma once

#include "engine/core/QMMath.h"
#include "engine/core/QMRenderStates.h"
#include "engine/render/QMRefCounted.h"

#include <cstdint>

struct SDL_Window;
class IQMIODrive;
class IQMCamera;
class IQMRCMaterialContainer;
class IQMRCTextureContainer;
class IQMRCVertexBuffer;
class IQMRCVertexBufferMS;
class IQMRCVertexBufferSS;
class IQMRCIndexBuffer;

// The program's window as the plug-in receives it.
using QMWindowHandle = SDL_Window*;

// Clear flags.
constexpr std::int32_t QMRC_CLEAR_TARGET = 1;
constexpr std::int32_t QMRC_CLEAR_ZBUFFER = 2;
constexpr std::int32_t QMRC_CLEAR_STENCIL = 4;

// Results of the Push...Matrix operations.
constexpr std::uint32_t QMRC_PUSH_DONE = 1;
constexpr std::uint32_t QMRC_PUSH_NOMEMORY = 2;

class IQMRender : public IQMRefCounted {
public:
  virtual void LogRenderstates() = 0;
  virtual IQMIODrive* GetDrive() = 0;
  virtual IQMRCMaterialContainer* GetMaterialContainer() = 0;
  virtual IQMRCTextureContainer* GetTextureContainer() = 0;
  // vertexCount -1: the current vertex buffer's count; primitiveCount -1: as many as the indices make.
  virtual bool DrawIndexedPrimitive(EQMRC_PrimitiveType type, std::uint32_t baseVertex, std::uint32_t minIndex,
                                    std::int32_t vertexCount, std::uint32_t startIndex,
                                    std::int32_t primitiveCount) = 0;
  // primitiveCount -1: as many as fit from startVertex.
  virtual bool DrawPrimitive(EQMRC_PrimitiveType type, std::uint32_t startVertex, std::int32_t primitiveCount) = 0;
  // -1 when type and count do not fit.
  virtual std::int32_t GetPrimitiveCount(EQMRC_PrimitiveType type, std::uint32_t elementCount) = 0;
  // null makes none current.
  virtual bool SetCurrentVertexBuffer(IQMRCVertexBuffer* buffer) = 0;
  virtual bool SetCurrentIndexBuffer(IQMRCIndexBuffer* buffer) = 0;
  // The caller owns the reference it gets.
  virtual IQMRCVertexBufferMS* CreateVertexBufferMS(std::int32_t vertexFormat, std::uint32_t vertexCount) = 0;
  virtual IQMRCVertexBufferSS* CreateVertexBufferSS(std::int32_t vertexFormat, std::uint32_t vertexCount) = 0;
  virtual IQMRCIndexBuffer* CreateIndexBuffer() = 0;
  virtual bool EnableRenderer(QMWindowHandle window, SQMRCRenderProperties properties) = 0;
  virtual bool ResetRenderer(SQMRCRenderProperties properties) = 0;
  virtual bool IsLostRenderer() = 0;
  virtual void DisableRenderer() = 0;
  virtual void Flip() = 0;
  // flags: QMRC_CLEAR_ bits.
  virtual void Clear(std::int32_t flags, SQMRCColorRGBf color, float depth, std::uint32_t stencil) = 0;
  virtual void Begin() = 0;
  virtual void End() = 0;
  // Pixel-space drawing between Start2D and End2D.
  virtual void Start2D() = 0;
  virtual void End2D() = 0;
  virtual void DrawRectagle2D(CQMMath_Rectagle rect, SQMRCUVCoordinate topLeft, SQMRCUVCoordinate bottomRight) = 0;
  virtual void DrawRectagle2D(CQMMath_Rectagle rect) = 0;
  virtual void DrawLine2D(CQMPosition from, CQMPosition to) = 0;
  virtual void DrawLine3D(CQMVector3 from, CQMVector3 to) = 0;
  virtual bool SetRenderState(EQMRCRenderStateTypes state, std::uint32_t value) = 0;
  virtual std::uint32_t GetRenderState(EQMRCRenderStateTypes state) = 0;
  virtual SQMRCRenderStates GetRenderStates() = 0;
  virtual void SetRenderStates(const SQMRCRenderStates& states) = 0;
  // The matrix operations change the stored matrices only; the device sees
  // them through the ...MatrixUpdate operations.
  virtual void SetWorldMatrix(IQMCamera* camera) = 0;
  virtual void SetWorldMatrix(const CQMMatrix* matrix) = 0;
  virtual void TranslateWorldMatrix(const CQMVector3* v) = 0;
  virtual void MultiplyWorldMatrix(const CQMMatrix* matrix) = 0;
  virtual void WorldMatrixUpdate() = 0;
  virtual std::uint32_t PushWorldMatrix() = 0;
  virtual void PopWorldMatrix() = 0;
  virtual void SetViewMatrix(IQMCamera* camera) = 0;
  virtual void SetViewMatrix(const CQMMatrix* matrix) = 0;
  virtual void TranslateViewMatrix(const CQMVector3* v) = 0;
  virtual void MultiplyViewMatrix(const CQMMatrix* matrix) = 0;
  virtual void ViewMatrixUpdate() = 0;
  virtual std::uint32_t PushViewMatrix() = 0;
  virtual void PopViewMatrix() = 0;
  virtual void SetProjectionMatrix(IQMCamera* camera) = 0;
  virtual void SetProjectionMatrix(const CQMMatrix* matrix) = 0;
  virtual void ProjectionMatrixUpdate() = 0;
  virtual std::uint32_t PushProjectionMatrix() = 0;
  virtual void PopProjectionMatrix() = 0;
};

// The plug-in's one export. The program looks it up by its decorated name:
// on this platform the C++ ABI name of IQMRender* CreateRenderer(IQMIODrive&).
using QMCreateRendererFn = IQMRender* (*)(IQMIODrive& drive);
constexpr const char* QMRENDER_FACTORY_NAME = "_Z14CreateRendererR10IQMIODrive";
// The same factory's decorated name on the other platform (standard call);
// kept for reference, an ELF symbol cannot carry it ('@' marks a symbol version).
constexpr const char* QMRENDER_FACTORY_NAME_WINDOWS = "?CreateRenderer@@YGPAVIQMRender@@AAVIQMIODrive@@@Z";
