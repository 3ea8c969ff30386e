// A plug-in that exports the factory but draws nothing: its renderer enables
// on any non-null window and, when its last reference goes, closes a null
// file on the drive it was given, so a test's drive sees the moment.
#include "engine/drive/QMIODrive.h"
#include "engine/render/QMRender.h"

namespace {

// The renderer counts its own references and frees itself. Every drawing or creating operation
// does nothing or answers failure, so only loading, enabling and releasing can be tested through
// it.
class CFakeRenderer : public IQMRender {
public:
  explicit CFakeRenderer(IQMIODrive& drive) : drive_(drive) {}
  // Returns the new count. With one reference from the factory, the first AddRef answers 2.
  std::uint32_t AddRef() override { return ++count_; }
  std::uint32_t Release() override {
    if (--count_ != 0) return count_;
    // The null Close is the signal to the drive, sent before delete, while this code still runs
    // inside the loaded library. The watching drive can then check that the library is still
    // loaded.
    drive_.Close(nullptr);
    delete this;
    return 0;
  }
  void LogRenderstates() override {}
  IQMIODrive* GetDrive() override { return &drive_; }
  IQMRCMaterialContainer* GetMaterialContainer() override { return nullptr; }
  IQMRCTextureContainer* GetTextureContainer() override { return nullptr; }
  bool DrawIndexedPrimitive(EQMRC_PrimitiveType, std::uint32_t, std::uint32_t, std::int32_t, std::uint32_t,
                            std::int32_t) override {
    return false;
  }
  bool DrawPrimitive(EQMRC_PrimitiveType, std::uint32_t, std::int32_t) override { return false; }
  std::int32_t GetPrimitiveCount(EQMRC_PrimitiveType, std::uint32_t) override { return -1; }
  bool SetCurrentVertexBuffer(IQMRCVertexBuffer*) override { return false; }
  bool SetCurrentIndexBuffer(IQMRCIndexBuffer*) override { return false; }
  IQMRCVertexBufferMS* CreateVertexBufferMS(std::int32_t, std::uint32_t) override { return nullptr; }
  IQMRCVertexBufferSS* CreateVertexBufferSS(std::int32_t, std::uint32_t) override { return nullptr; }
  IQMRCIndexBuffer* CreateIndexBuffer() override { return nullptr; }
  // Enabling succeeds only when the window handle is not null. A null window therefore makes
  // attaching fail and the library be unloaded.
  bool EnableRenderer(QMWindowHandle window, SQMRCRenderProperties) override { return window != nullptr; }
  bool ResetRenderer(SQMRCRenderProperties) override { return false; }
  bool IsLostRenderer() override { return false; }
  void DisableRenderer() override {}
  void Flip() override {}
  void Clear(std::int32_t, SQMRCColorRGBf, float, std::uint32_t) override {}
  void Begin() override {}
  void End() override {}
  void Start2D() override {}
  void End2D() override {}
  void DrawRectagle2D(CQMMath_Rectagle, SQMRCUVCoordinate, SQMRCUVCoordinate) override {}
  void DrawRectagle2D(CQMMath_Rectagle) override {}
  void DrawLine2D(CQMPosition, CQMPosition) override {}
  void DrawLine3D(CQMVector3, CQMVector3) override {}
  bool SetRenderState(EQMRCRenderStateTypes, std::uint32_t) override { return false; }
  std::uint32_t GetRenderState(EQMRCRenderStateTypes) override { return 0; }
  SQMRCRenderStates GetRenderStates() override { return {}; }
  void SetRenderStates(const SQMRCRenderStates&) override {}
  void SetWorldMatrix(IQMCamera*) override {}
  void SetWorldMatrix(const CQMMatrix*) override {}
  void TranslateWorldMatrix(const CQMVector3*) override {}
  void MultiplyWorldMatrix(const CQMMatrix*) override {}
  void WorldMatrixUpdate() override {}
  std::uint32_t PushWorldMatrix() override { return 1; }
  void PopWorldMatrix() override {}
  void SetViewMatrix(IQMCamera*) override {}
  void SetViewMatrix(const CQMMatrix*) override {}
  void TranslateViewMatrix(const CQMVector3*) override {}
  void MultiplyViewMatrix(const CQMMatrix*) override {}
  void ViewMatrixUpdate() override {}
  std::uint32_t PushViewMatrix() override { return 1; }
  void PopViewMatrix() override {}
  void SetProjectionMatrix(IQMCamera*) override {}
  void SetProjectionMatrix(const CQMMatrix*) override {}
  void ProjectionMatrixUpdate() override {}
  std::uint32_t PushProjectionMatrix() override { return 1; }
  void PopProjectionMatrix() override {}

private:
  IQMIODrive& drive_;
  // Starts at 1: the reference created by the factory belongs to its caller, so one Release
  // destroys the renderer.
  std::uint32_t count_ = 1;
};

}  // namespace

// Default visibility makes the factory findable once the library is loaded. Every call returns a
// new renderer holding one reference and bound to the given drive, which must outlive it.
__attribute__((visibility("default"))) IQMRender* CreateRenderer(IQMIODrive& drive) {
  return new CFakeRenderer(drive);
}
