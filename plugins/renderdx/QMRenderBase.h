// The device-independent half of the renderer: the world, view and projection
// matrices with their stacks, and the primitive-count rule. The matrix
// operations only change the stored matrices; the device half sends them to
// the device in its ...MatrixUpdate operations.
#pragma once

#include "engine/render/QMRender.h"

class CQMRenderBase : public IQMRender {
public:
  CQMRenderBase() = default;
  // Stacks are copied node by node, so each object frees only its own.
  CQMRenderBase(const CQMRenderBase& other);
  CQMRenderBase& operator=(const CQMRenderBase&) = delete;
  ~CQMRenderBase() override;

  std::int32_t GetPrimitiveCount(EQMRC_PrimitiveType type, std::uint32_t elementCount) override;

  void SetWorldMatrix(IQMCamera* camera) override;
  void SetWorldMatrix(const CQMMatrix* matrix) override;
  void TranslateWorldMatrix(const CQMVector3* v) override;
  void MultiplyWorldMatrix(const CQMMatrix* matrix) override;
  std::uint32_t PushWorldMatrix() override;
  void PopWorldMatrix() override;

  void SetViewMatrix(IQMCamera* camera) override;
  void SetViewMatrix(const CQMMatrix* matrix) override;
  void TranslateViewMatrix(const CQMVector3* v) override;
  void MultiplyViewMatrix(const CQMMatrix* matrix) override;
  std::uint32_t PushViewMatrix() override;
  void PopViewMatrix() override;

  void SetProjectionMatrix(IQMCamera* camera) override;
  void SetProjectionMatrix(const CQMMatrix* matrix) override;
  std::uint32_t PushProjectionMatrix() override;
  void PopProjectionMatrix() override;

  const CQMMatrix& WorldMatrix() const { return world_; }
  const CQMMatrix& ViewMatrix() const { return view_; }
  const CQMMatrix& ProjectionMatrix() const { return projection_; }

protected:
  struct SMatrixNode {
    CQMMatrix matrix;
    SMatrixNode* next;
  };

  static std::uint32_t Push(SMatrixNode*& stack, const CQMMatrix& m);
  static void Pop(SMatrixNode*& stack, CQMMatrix& m);
  static void FreeStack(SMatrixNode*& stack);
  static SMatrixNode* CopyStack(const SMatrixNode* stack);

  bool enabled_ = false;
  SMatrixNode* worldStack_ = nullptr;
  SMatrixNode* viewStack_ = nullptr;
  SMatrixNode* projectionStack_ = nullptr;
  CQMMatrix world_;
  CQMMatrix view_;
  CQMMatrix projection_;
};
