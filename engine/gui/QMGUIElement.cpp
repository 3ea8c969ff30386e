/*
 * Implements the element tree: positions are summed up the parent chain for drawing, children sit
 * in a list that DrawTree walks after the element's own Draw, and capture requests are forwarded
 * to the desktop, which a child takes from its parent at construction.
 */
#include "engine/gui/QMGUIElement.h"

#include "engine/gui/QMGUIDesktop.h"
#include "engine/render/QMRender.h"

CQMGUIElement::CQMGUIElement(CQMGUIDesktop* desktop, CQMGUIElement* parent, std::int32_t id, std::int32_t x,
                             std::int32_t y, std::int32_t width, std::int32_t height, bool visible)
    : desktop_(desktop),
      parent_(parent),
      visible_(visible),
      id_(id),
      tooltip_(""),
      x_(x),
      y_(y),
      width_(width),
      height_(height) {}

void CQMGUIElement::Draw(IQMRender* renderer) {
  if (!renderer) return;
  const CQMPosition a = GetAbsolutePosition();
  renderer->DrawRectagle2D(CQMMath_Rectagle{a.x, a.y, width_, height_});
}

void CQMGUIElement::HandleEvent(CQMGUIEvent&) {}

CQMPosition CQMGUIElement::GetAbsolutePosition() const {
  CQMPosition p{x_, y_};
  // A child at (5, 5) in a window at (10, 20) lands at (15, 25).
  for (const CQMGUIElement* e = parent_; e; e = e->parent_) {
    p.x += e->x_;
    p.y += e->y_;
  }
  return p;
}

bool CQMGUIElement::AddChild(CQMGUIElement* child) {
  return children_.AddTail(child);
}

void CQMGUIElement::SetCapture(bool on) {
  if (desktop_) desktop_->SetCapture(this, on);
}

void CQMGUIElement::DrawTree(IQMRender* renderer) {
  Draw(renderer);
  for (const SQMGUIElementNode* n = children_.GetHead(); n; n = n->next) {
    // A hidden child hides its whole subtree, since DrawTree is not called for it.
    if (n->element && n->element->visible_) n->element->DrawTree(renderer);
  }
}

CQMGUIChildElement::CQMGUIChildElement(CQMGUIElement* parent, std::int32_t id, std::int32_t x, std::int32_t y,
                                       std::int32_t width, std::int32_t height, bool visible)
    : CQMGUIElement(parent ? parent->GetDesktop() : nullptr, parent, id, x, y, width, height, visible),
      owner_(parent) {}

CQMGUIWindow::CQMGUIWindow(CQMGUIDesktop* desktop, std::int32_t x, std::int32_t y, std::int32_t width,
                           std::int32_t height)
    : CQMGUIElement(desktop, nullptr, -1, x, y, width, height, false) {
  // Windows get id -1 and start hidden; the desktop lists each one as soon as it is built, the
  // newest at the head.
  if (desktop_) desktop_->AddWindow(this);
}
