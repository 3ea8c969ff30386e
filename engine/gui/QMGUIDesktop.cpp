/*
 * Routes screen-space mouse input through the window list to one hovered element and draws the
 * GUI. A move hit-tests the windows, then descends through children to the deepest element under
 * the pointer, sending leave and enter as hover changes and a move in that element's coordinates;
 * down and up go to the hovered element alone. While an element holds the capture, moves go only
 * to it, with enter or leave following whether the pointer is within it. The time of the last real
 * pointer movement drives the tooltip.
 */
#include "engine/gui/QMGUIDesktop.h"

#include "engine/gui/QMFont.h"
#include "engine/render/QMRCMaterialContainer.h"
#include "engine/render/QMRCTextureContainer.h"
#include "engine/render/QMRender.h"

namespace {

bool Contains(const CQMGUIElement& e, CQMPosition p) {
  const CQMMath_Rectagle r = e.GetRect();
  const CQMPosition last = r.GetLastCorner();
  return r.x <= p.x && p.x <= last.x && r.y <= p.y && p.y <= last.y;
}

}  // namespace

CQMGUIDesktop::CQMGUIDesktop(IQMRender* renderer, QMClockFn clock)
    : renderer_(renderer), clock_(clock ? clock : timeGetTime) {
  hoverStart_ = clock_();
  if (!renderer_) return;
  materials_ = renderer_->GetMaterialContainer();
  if (!materials_) return;
  const SQMRCColorRGBf dark{0.1f, 0.1f, 0.1f, 1.0f};
  const SQMRCColorRGBf white{1.0f, 1.0f, 1.0f, 1.0f};
  tooltipMaterial_ = materials_->AddMaterial(dark, dark, white, 0);
}

CQMGUIDesktop::~CQMGUIDesktop() {
  if (materials_ && tooltipMaterial_ != -1) materials_->ReleaseMaterial(tooltipMaterial_);
}

bool CQMGUIDesktop::AddWindow(CQMGUIElement* window) {
  return windows_.AddHead(window);
}

void CQMGUIDesktop::Send(CQMGUIElement* element, std::int32_t type, std::int32_t x, std::int32_t y) {
  CQMGUIMouseEvent e(type, x, y);
  element->HandleEvent(e);
}

void CQMGUIDesktop::HandleEvent(CQMGUIEvent& event) {
  switch (event.type) {
    case QMGUI_EVENT_MOVE:
      if (auto* move = dynamic_cast<CQMGUIMouseEvent*>(&event)) OnMouseMove({move->x, move->y});
      break;
    case QMGUI_EVENT_DOWN:
    case QMGUI_EVENT_UP:
      // Down and up carry no position; the element uses the one from its last move.
      if (hovered_) Send(hovered_, event.type);
      break;
    default:
      break;
  }
}

void CQMGUIDesktop::OnMouseMove(CQMPosition p) {
  // Only real movement restarts the tooltip delay; repeated moves to the same spot keep it
  // running.
  if (p.x != lastMouse_.x || p.y != lastMouse_.y) hoverStart_ = clock_();
  lastMouse_.x = p.x;
  lastMouse_.y = p.y;

  if (captured_) {
    const CQMPosition a = GetAbsolutePosition(hovered_);
    // With the element at absolute (100, 50) and size 20 x 10, a pointer at (120, 60) gives (20,
    // 10), still inside; at (121, 60) it leaves.
    const CQMPosition r{p.x - a.x, p.y - a.y};
    const CQMSize size = hovered_->GetSize();
    // Inclusive on both ends: the column just right of the element still
    // counts as inside while it is held.
    const bool insideNow = 0 <= r.x && r.x <= size.width && 0 <= r.y && r.y <= size.height;
    if (!insideNow && inside_) {
      inside_ = false;
      Send(hovered_, QMGUI_EVENT_LEAVE);
    } else if (insideNow && !inside_) {
      inside_ = true;
      Send(hovered_, QMGUI_EVENT_ENTER);
    }
    Send(hovered_, QMGUI_EVENT_MOVE, r.x, r.y);
    return;
  }

  // The head window is the one added last, so it wins where windows overlap; a pointer over no
  // visible window clears the hover.
  for (const SQMGUIElementNode* n = windows_.GetHead(); n; n = n->next) {
    CQMGUIElement* w = n->element;
    if (!w || !w->IsVisible() || !Contains(*w, p)) continue;
    const CQMPosition wp = w->GetPosition();
    FindTarget(w, {p.x - wp.x, p.y - wp.y});
    return;
  }
  if (hovered_) {
    Send(hovered_, QMGUI_EVENT_LEAVE);
    hovered_ = nullptr;
  }
}

void CQMGUIDesktop::FindTarget(CQMGUIElement* element, CQMPosition q) {
  // The first visible child in list order that contains the point is descended into; the deepest
  // such element becomes the hovered one.
  for (const SQMGUIElementNode* n = element->GetChildren().GetHead(); n; n = n->next) {
    CQMGUIElement* c = n->element;
    if (!c || !c->IsVisible() || !Contains(*c, q)) continue;
    const CQMPosition cp = c->GetPosition();
    FindTarget(c, {q.x - cp.x, q.y - cp.y});
    return;
  }
  if (element != hovered_) {
    if (hovered_) Send(hovered_, QMGUI_EVENT_LEAVE);
    hovered_ = element;
    Send(element, QMGUI_EVENT_ENTER);
  }
  Send(element, QMGUI_EVENT_MOVE, q.x, q.y);
}

void CQMGUIDesktop::SetCapture(CQMGUIElement* element, bool on) {
  if (captured_) {
    if (on || element != hovered_) return;
    captured_ = false;
    if (!inside_) {
      // Released outside: hover moves to whatever lies under the pointer.
      CQMGUIMouseEvent again = lastMouse_;
      HandleEvent(again);
    }
    return;
  }
  if (on && element && element == hovered_) {
    captured_ = true;
    inside_ = true;
  }
}

CQMPosition CQMGUIDesktop::GetAbsolutePosition(const CQMGUIElement* element) const {
  return element ? element->GetAbsolutePosition() : CQMPosition{};
}

void CQMGUIDesktop::Draw() {
  for (const SQMGUIElementNode* n = windows_.GetHead(); n; n = n->next) {
    if (n->element && n->element->IsVisible()) n->element->DrawTree(renderer_);
  }
  DrawTooltip();
}

void CQMGUIDesktop::DrawTooltip() {
  if (!hovered_ || captured_ || !font_ || !renderer_) return;
  // DWORD subtraction wraps modulo 2^32, so the elapsed time stays right across a wrap of the
  // clock.
  if (clock_() - hoverStart_ <= kTooltipDelay) return;
  const CQMString& text = hovered_->GetTooltip();
  if (text.GetLength() <= 0) return;

  // Unbinding stage 0 leaves the box untextured, filled in the tooltip material.
  if (IQMRCTextureContainer* textures = renderer_->GetTextureContainer()) textures->BindTexture(0, -1);
  const std::int32_t left = lastMouse_.x;
  const std::int32_t top = hovered_->GetPosition().y - kTooltipRise;
  if (materials_) materials_->ApplyMaterial(tooltipMaterial_);
  const CQMSize size = font_->MeasureText(text);
  renderer_->DrawRectagle2D(CQMMath_Rectagle{left, top, size.width + 1, size.height});
  font_->SetColor(SQMRCColorRGBf{1.0f, 1.0f, 1.0f, 1.0f});
  // The text may come from anywhere: never let it act as a format.
  font_->DrawText(left, top, "%s", text.GetText());
}
