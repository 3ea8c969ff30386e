// The renderer on the graphics device: device lifecycle, frames, render states
// and their log, buffers and drawing, and the 2D primitives.
//
// The device comes from a creator function, the OpenGL device by default;
// tests hand in the recording device. Message boxes go through a function
// that tests may replace too.
#pragma once

#include "engine/render/QMCamera.h"
#include "engine/render/QMRCBuffers.h"
#include "plugins/renderdx/QMRenderBase.h"
#include "platform/device/QMDevice.h"

#include <functional>

using QMDirect3DFactory = std::function<IQMDirect3D*(std::uint32_t sdkVersion)>;
// type: the message-box style bits (icon); the plug-in only informs.
using QMMessageBoxFn = std::function<void(const char* text, const char* caption, std::uint32_t type)>;

constexpr std::uint32_t QMRC_MB_ICONSTOP = 0x10;

// The device codes of the engine's 20 render states, by state number.
extern const std::uint32_t OurRederstatesToDirectXMapping[QMRC_RS_COUNT];

class CQMRenderDirectX : public CQMRenderBase {
public:
  // The creator of the device on OpenGL.
  static IQMDirect3D* DefaultDirect3D(std::uint32_t sdkVersion);
  // Prints the box on stderr and, with a display, shows it.
  static void DefaultMessageBox(const char* text, const char* caption, std::uint32_t type);

  explicit CQMRenderDirectX(IQMIODrive& drive, QMDirect3DFactory direct3D = DefaultDirect3D);
  // The copy takes the plain state (matrices, stacks, states, properties,
  // supported formats) but none of the device objects: it starts disabled,
  // with its own reference.
  CQMRenderDirectX(const CQMRenderDirectX& other);
  CQMRenderDirectX& operator=(const CQMRenderDirectX&) = delete;
  ~CQMRenderDirectX() override;

  void SetMessageBox(QMMessageBoxFn messageBox) { messageBox_ = std::move(messageBox); }

  std::uint32_t AddRef() override;
  std::uint32_t Release() override;
  void LogRenderstates() override;
  IQMIODrive* GetDrive() override { return drive_; }
  IQMRCMaterialContainer* GetMaterialContainer() override;
  IQMRCTextureContainer* GetTextureContainer() override;
  bool DrawIndexedPrimitive(EQMRC_PrimitiveType type, std::uint32_t baseVertex, std::uint32_t minIndex,
                            std::int32_t vertexCount, std::uint32_t startIndex,
                            std::int32_t primitiveCount) override;
  bool DrawPrimitive(EQMRC_PrimitiveType type, std::uint32_t startVertex, std::int32_t primitiveCount) override;
  bool SetCurrentVertexBuffer(IQMRCVertexBuffer* buffer) override;
  bool SetCurrentIndexBuffer(IQMRCIndexBuffer* buffer) override;
  IQMRCVertexBufferMS* CreateVertexBufferMS(std::int32_t vertexFormat, std::uint32_t vertexCount) override;
  IQMRCVertexBufferSS* CreateVertexBufferSS(std::int32_t vertexFormat, std::uint32_t vertexCount) override;
  IQMRCIndexBuffer* CreateIndexBuffer() override;
  bool EnableRenderer(QMWindowHandle window, SQMRCRenderProperties properties) override;
  bool ResetRenderer(SQMRCRenderProperties properties) override;
  bool IsLostRenderer() override { return lost_; }
  void DisableRenderer() override;
  void Flip() override;
  void Clear(std::int32_t flags, SQMRCColorRGBf color, float depth, std::uint32_t stencil) override;
  void Begin() override;
  void End() override;
  void Start2D() override;
  void End2D() override;
  void DrawRectagle2D(CQMMath_Rectagle rect, SQMRCUVCoordinate topLeft, SQMRCUVCoordinate bottomRight) override;
  void DrawRectagle2D(CQMMath_Rectagle rect) override;
  void DrawLine2D(CQMPosition from, CQMPosition to) override;
  void DrawLine3D(CQMVector3 from, CQMVector3 to) override;
  bool SetRenderState(EQMRCRenderStateTypes state, std::uint32_t value) override;
  std::uint32_t GetRenderState(EQMRCRenderStateTypes state) override;
  SQMRCRenderStates GetRenderStates() override;
  void SetRenderStates(const SQMRCRenderStates& states) override;
  void WorldMatrixUpdate() override;
  void ViewMatrixUpdate() override;
  void ProjectionMatrixUpdate() override;

  // The creator object and the device, each with a reference added for the
  // caller; null when not enabled.
  IQMDirect3D* GetDirect3D();
  IQMDevice* GetDirect3DDevice();
  EQMIMG_Format GetDisplayFormat() const { return displayFormat_; }
  // Gives every device object back; safe to run twice.
  void CleanUp();

  bool IsEnabled() const { return enabled_; }
  bool IsFormatSupported(EQMIMG_Format format) const;
  IQMRCVertexBuffer* CurrentVertexBuffer() const { return currentVertexBuffer_; }
  IQMRCIndexBuffer* CurrentIndexBuffer() const { return currentIndexBuffer_; }
  IQMRCVertexBufferSS* QuadBuffer() const { return quadBuffer_; }
  IQMRCVertexBufferSS* LineBuffer() const { return lineBuffer_; }
  const CQMScreenCamera& ScreenCamera() const { return screenCamera_; }
  const SQMRCRenderProperties& RenderProperties() const { return properties_; }

private:
  void SetTransform(std::uint32_t kind, const CQMMatrix& m);
  void DrawQuad(const CQMMath_Rectagle& rect, SQMRCUVCoordinate a, SQMRCUVCoordinate b);
  void DrawLine(const CQMVector3& from, std::uint32_t fromColor, const CQMVector3& to, std::uint32_t toColor);

  std::int32_t refCount_ = 1;
  IQMIODrive* drive_;
  IQMRCTextureContainer* textureContainer_ = nullptr;
  IQMRCMaterialContainer* materialContainer_ = nullptr;
  IQMDirect3D* direct3D_ = nullptr;
  IQMDevice* device_ = nullptr;
  SQMDPresentParameters createParameters_;
  SQMDPresentParameters resetParameters_;
  bool lost_ = true;
  std::uint8_t supportedFormats_[QMIMG_FORMAT_COUNT] = {};
  IQMRCIndexBuffer* currentIndexBuffer_ = nullptr;
  IQMRCVertexBuffer* currentVertexBuffer_ = nullptr;
  IQMRCVertexBufferSS* quadBuffer_ = nullptr;
  IQMRCVertexBufferSS* lineBuffer_ = nullptr;
  SQMRCRenderStates renderStates_;
  SQMRCRenderProperties properties_;
  EQMIMG_Format displayFormat_ = QMIMG_NONE;
  CQMScreenCamera screenCamera_{640.0f, 480.0f, 1.0f, 1000.0f};

  QMDirect3DFactory direct3DFactory_;
  QMMessageBoxFn messageBox_;
};
