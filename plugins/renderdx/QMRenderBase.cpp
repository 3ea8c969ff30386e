/*
 * Keeps the world, view and projection matrices, each with a stack of saved copies held as a
 * singly linked list whose head is the latest push. The Set, Translate and Multiply calls change
 * only the stored matrix and ignore null arguments. Push saves the current matrix on its list, and
 * Pop writes the head back and frees it. The copy constructor duplicates each list in order and
 * the destructor frees all three, so every node belongs to one object only.
 */
#include "plugins/renderdx/QMRenderBase.h"

#include "engine/render/QMCamera.h"

#include <new>

CQMRenderBase::CQMRenderBase(const CQMRenderBase& other)
    : IQMRender(other),
      enabled_(other.enabled_),
      worldStack_(CopyStack(other.worldStack_)),
      viewStack_(CopyStack(other.viewStack_)),
      projectionStack_(CopyStack(other.projectionStack_)),
      world_(other.world_),
      view_(other.view_),
      projection_(other.projection_) {}

CQMRenderBase::~CQMRenderBase() {
  FreeStack(worldStack_);
  FreeStack(viewStack_);
  FreeStack(projectionStack_);
}

std::int32_t CQMRenderBase::GetPrimitiveCount(EQMRC_PrimitiveType type, std::uint32_t elementCount) {
  // Counts beyond the signed range cannot describe a buffer.
  if (elementCount > 0x7FFFFFFFu) return -1;
  // Values up to 0x7FFFFFFF pass through unchanged, so the cast cannot wrap to a negative count.
  return QMRC_GetPrimitiveCount(type, static_cast<std::int32_t>(elementCount));
}

std::uint32_t CQMRenderBase::Push(SMatrixNode*& stack, const CQMMatrix& m) {
  // The new node takes a copy of m and links to the old head. On allocation failure stack is left
  // untouched and the caller gets QMRC_PUSH_NOMEMORY.
  SMatrixNode* node = new (std::nothrow) SMatrixNode{m, stack};
  if (!node) return QMRC_PUSH_NOMEMORY;
  stack = node;
  return QMRC_PUSH_DONE;
}

void CQMRenderBase::Pop(SMatrixNode*& stack, CQMMatrix& m) {
  // On an empty stack m keeps its current value, so an extra Pop leaves the matrix as it is.
  if (!stack) return;
  SMatrixNode* node = stack;
  m = node->matrix;
  stack = node->next;
  delete node;
}

void CQMRenderBase::FreeStack(SMatrixNode*& stack) {
  while (stack) {
    SMatrixNode* next = stack->next;
    delete stack;
    stack = next;
  }
}

CQMRenderBase::SMatrixNode* CQMRenderBase::CopyStack(const SMatrixNode* stack) {
  SMatrixNode* head = nullptr;
  // tail always points at the link still to be filled, so nodes are appended in source order:
  // A→B→C copies to A'→B'→C', not reversed.
  SMatrixNode** tail = &head;
  for (; stack; stack = stack->next) {
    *tail = new SMatrixNode{stack->matrix, nullptr};
    tail = &(*tail)->next;
  }
  return head;
}

void CQMRenderBase::SetWorldMatrix(IQMCamera* camera) {
  // The world matrix is taken from the camera's view matrix.
  if (camera) world_ = *camera->GetViewMatrix();
}
void CQMRenderBase::SetWorldMatrix(const CQMMatrix* matrix) {
  if (matrix) world_ = *matrix;
}
void CQMRenderBase::TranslateWorldMatrix(const CQMVector3* v) {
  if (v) world_.Translate(*v);
}
void CQMRenderBase::MultiplyWorldMatrix(const CQMMatrix* matrix) {
  if (matrix) world_ *= *matrix;
}
std::uint32_t CQMRenderBase::PushWorldMatrix() { return Push(worldStack_, world_); }
void CQMRenderBase::PopWorldMatrix() { Pop(worldStack_, world_); }

void CQMRenderBase::SetViewMatrix(IQMCamera* camera) {
  if (camera) view_ = *camera->GetViewMatrix();
}
void CQMRenderBase::SetViewMatrix(const CQMMatrix* matrix) {
  if (matrix) view_ = *matrix;
}
void CQMRenderBase::TranslateViewMatrix(const CQMVector3* v) {
  if (v) view_.Translate(*v);
}
void CQMRenderBase::MultiplyViewMatrix(const CQMMatrix* matrix) {
  if (matrix) view_ *= *matrix;
}
std::uint32_t CQMRenderBase::PushViewMatrix() { return Push(viewStack_, view_); }
void CQMRenderBase::PopViewMatrix() { Pop(viewStack_, view_); }

void CQMRenderBase::SetProjectionMatrix(IQMCamera* camera) {
  if (camera) projection_ = *camera->GetProjectionMatrix();
}
void CQMRenderBase::SetProjectionMatrix(const CQMMatrix* matrix) {
  if (matrix) projection_ = *matrix;
}
std::uint32_t CQMRenderBase::PushProjectionMatrix() { return Push(projectionStack_, projection_); }
void CQMRenderBase::PopProjectionMatrix() { Pop(projectionStack_, projection_); }
