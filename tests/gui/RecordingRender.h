// A renderer for GUI tests: implements the renderer interface and its
// containers, draws nothing, and keeps every call the GUI makes as a line of
// text ("BindTexture 0 3"), so tests can compare exact call sequences. Draw
// calls also keep the vertices they would have drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/QMBitmapFont.h"
#include "engine/render/QMRCBuffers.h"
#include "engine/render/QMRCMaterialContainer.h"
#include "engine/render/QMRCTextureContainer.h"
#include "engine/render/QMRender.h"

// Declared ahead because the buffer and both containers keep references back to the renderer.
class CRecordingRender;

class CRecordingVertexBuffer : public IQMRCVertexBufferSS {
 public:
  CRecordingVertexBuffer(CRecordingRender& log, std::int32_t format, std::uint32_t count);
  bool MakeCurrent() override { return true; }
  bool Unbind(bool) override { return true; }
  std::uint32_t AddRef() override { return ++refs; }
  std::uint32_t Release() override;
  std::uint32_t GetVertexCount() override { return static_cast<std::uint32_t>(data.size()); }
  bool Lock(SQMRCVertexBufferSSLock& lock) override;
  bool Unlock() override;
  std::int32_t GetFormat() override { return format; }

  CRecordingRender& log;
  std::int32_t format;
  std::vector<SQMRCVertex9> data;
  // Starts at 1 for the creator's reference. Release deletes the buffer when this reaches 0.
  std::uint32_t refs = 1;
  bool locked = false;
  // When true, Lock fails, so tests can check that a failed lock is handled.
  bool refuseLock = false;
};

class CRecordingTextures : public IQMRCTextureContainer {
 public:
  explicit CRecordingTextures(CRecordingRender& log) : log_(log) {}
  void SetClassOptions(std::uint32_t, std::int32_t, std::uint8_t, std::uint8_t, std::uint8_t) override {}
  void UpdateConversionTable() override {}
  void LogRenderstates() override {}
  void AddRefTexture(std::int32_t index) override;
  bool ReleaseTexture(std::int32_t index) override;
  CQMRCTexture* GetTexture(std::int32_t) override { return nullptr; }
  std::int32_t FindTexture(const CQMRCTextureID&) override { return -1; }
  std::int32_t LoadTexture(std::uint32_t textureClass, const CQMRCTextureID& id) override;
  std::int32_t CreateTexture(std::uint32_t, EQMIMG_Format, std::uint32_t, std::uint32_t,
                             std::uint32_t) override {
    return -1;
  }
  std::int32_t GetTextureCount() override { return 0; }
  void GetTextureID(CQMRCTextureID&, std::int32_t) override {}
  std::uint32_t GetTextureWidth(std::int32_t) override { return width; }
  std::uint32_t GetTextureHeight(std::int32_t) override { return height; }
  // Only the index LoadTexture hands out counts as loaded.
  bool IsTextureLoaded(std::int32_t index) override { return index == loadResult; }
  void PrepareTextures() override {}
  void UnbindStage(std::int32_t stage) override;
  void BindTexture(std::int32_t stage, std::int32_t index) override;
  QMRESULT SetTextureStageState(std::int32_t stage, std::int32_t state, std::uint32_t value) override;
  QMRESULT SetTextureMatrix(std::int32_t, const CQMMatrix*) override { return QM_OK; }
  std::uint32_t GetTextureBytes() override { return 0; }

  // What LoadTexture answers, and the size every texture reports.
  std::int32_t loadResult = 3;
  // Every texture reports this size, so UV arithmetic in tests divides by 256 and 128.
  std::uint32_t width = 256;
  std::uint32_t height = 128;
  // References taken minus references given back.
  std::int32_t references = 0;

 private:
  CRecordingRender& log_;
};

class CRecordingMaterials : public IQMRCMaterialContainer {
 public:
  explicit CRecordingMaterials(CRecordingRender& log) : log_(log) {}
  std::uint32_t SaveMaterial(std::int32_t, SQMIOHandle*) override { return 1; }
  std::uint32_t LoadMaterial(std::int32_t&, SQMIOHandle*) override { return 6; }
  std::int32_t AddMaterial(const SQMRCColorRGBf& ambient, const SQMRCColorRGBf& diffuse,
                           const SQMRCColorRGBf& specular, std::uint8_t flag) override;
  void AddRefMaterial(std::int32_t index) override;
  bool ReleaseMaterial(std::int32_t index) override;
  void ApplyMaterial(std::int32_t index) override;
  void SetMaterialAmbient(std::int32_t index, const SQMRCColorRGBf& ambient) override;

  // The index the next AddMaterial returns. -1 makes AddMaterial fail.
  std::int32_t nextIndex = 1;
  std::int32_t references = 0;

 private:
  CRecordingRender& log_;
};

// One DrawPrimitive: the primitive count and the vertices it covers.
struct SRecordedDraw {
  std::int32_t primitives = 0;
  std::vector<SQMRCVertex9> vertices;
};

class CRecordingRender : public IQMRender {
 public:
  // The containers only store the reference, so passing *this before the body runs is fine.
  CRecordingRender() : textures(*this), materials(*this) {}
  ~CRecordingRender() override;

  void Log(const std::string& line) { calls.push_back(line); }
  // The calls recorded so far, forgetting them.
  std::vector<std::string> Take();
  // How many recorded calls start with prefix.
  int Count(const std::string& prefix) const;

  std::uint32_t AddRef() override { return ++refs; }
  // Counts down only and never deletes, because tests own the renderer as an ordinary object.
  std::uint32_t Release() override { return --refs; }
  void LogRenderstates() override {}
  IQMIODrive* GetDrive() override { return nullptr; }
  // Clearing hasContainers makes both getters return null, so the no-container paths can be
  // tested.
  IQMRCMaterialContainer* GetMaterialContainer() override { return hasContainers ? &materials : nullptr; }
  IQMRCTextureContainer* GetTextureContainer() override { return hasContainers ? &textures : nullptr; }
  bool DrawIndexedPrimitive(EQMRC_PrimitiveType, std::uint32_t, std::uint32_t, std::int32_t, std::uint32_t,
                            std::int32_t) override {
    return false;
  }
  bool DrawPrimitive(EQMRC_PrimitiveType type, std::uint32_t start, std::int32_t count) override;
  std::int32_t GetPrimitiveCount(EQMRC_PrimitiveType, std::uint32_t) override { return -1; }
  bool SetCurrentVertexBuffer(IQMRCVertexBuffer* buffer) override;
  bool SetCurrentIndexBuffer(IQMRCIndexBuffer*) override { return false; }
  IQMRCVertexBufferMS* CreateVertexBufferMS(std::int32_t, std::uint32_t) override { return nullptr; }
  IQMRCVertexBufferSS* CreateVertexBufferSS(std::int32_t format, std::uint32_t count) override;
  IQMRCIndexBuffer* CreateIndexBuffer() override { return nullptr; }
  bool EnableRenderer(QMWindowHandle, SQMRCRenderProperties) override { return false; }
  bool ResetRenderer(SQMRCRenderProperties) override { return false; }
  bool IsLostRenderer() override { return false; }
  void DisableRenderer() override {}
  void Flip() override {}
  void Clear(std::int32_t, SQMRCColorRGBf, float, std::uint32_t) override {}
  void Begin() override {}
  void End() override {}
  void Start2D() override {}
  void End2D() override {}
  void DrawRectagle2D(CQMMath_Rectagle rect, SQMRCUVCoordinate topLeft,
                      SQMRCUVCoordinate bottomRight) override;
  void DrawRectagle2D(CQMMath_Rectagle rect) override;
  void DrawLine2D(CQMPosition, CQMPosition) override {}
  void DrawLine3D(CQMVector3, CQMVector3) override {}
  bool SetRenderState(EQMRCRenderStateTypes state, std::uint32_t value) override;
  std::uint32_t GetRenderState(EQMRCRenderStateTypes) override { return 0; }
  SQMRCRenderStates GetRenderStates() override { return {}; }
  void SetRenderStates(const SQMRCRenderStates&) override {}
  void SetWorldMatrix(IQMCamera*) override {}
  void SetWorldMatrix(const CQMMatrix*) override {}
  void TranslateWorldMatrix(const CQMVector3*) override {}
  void MultiplyWorldMatrix(const CQMMatrix*) override {}
  void WorldMatrixUpdate() override {}
  std::uint32_t PushWorldMatrix() override { return QMRC_PUSH_DONE; }
  void PopWorldMatrix() override {}
  void SetViewMatrix(IQMCamera*) override {}
  void SetViewMatrix(const CQMMatrix*) override {}
  void TranslateViewMatrix(const CQMVector3*) override {}
  void MultiplyViewMatrix(const CQMMatrix*) override {}
  void ViewMatrixUpdate() override {}
  std::uint32_t PushViewMatrix() override { return QMRC_PUSH_DONE; }
  void PopViewMatrix() override {}
  void SetProjectionMatrix(IQMCamera*) override {}
  void SetProjectionMatrix(const CQMMatrix*) override {}
  void ProjectionMatrixUpdate() override {}
  std::uint32_t PushProjectionMatrix() override { return QMRC_PUSH_DONE; }
  void PopProjectionMatrix() override {}

  CRecordingTextures textures;
  CRecordingMaterials materials;
  bool hasContainers = true;
  bool refuseBuffers = false;
  std::uint32_t refs = 1;
  std::vector<std::string> calls;
  // One entry per DrawPrimitive, in call order.
  std::vector<SRecordedDraw> draws;
  // Every id passed to LoadTexture, including failed loads.
  std::vector<CQMRCTextureID> loadedIds;
  std::vector<SQMRCColorRGBf> addedMaterials;  // ambient, diffuse, specular of each AddMaterial
  // Cleared by the buffer's final Release.
  CRecordingVertexBuffer* lastBuffer = nullptr;
  // Buffers created minus buffers fully released. Anything left above 0 after a test means a
  // buffer was never released.
  std::int32_t liveBuffers = 0;
  // Set only by SetCurrentVertexBuffer and cleared when that buffer is released.
  CRecordingVertexBuffer* current = nullptr;
};
