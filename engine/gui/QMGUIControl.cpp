/*
 * Tracks one control's pointer state from the desktop's events and reports entered, clicked,
 * released and dragged notifications to its owner through Notify. pressed_ links the down, move
 * and up events, and last_ records the pointer in control coordinates for both the press position
 * and drag deltas.
 */
#include "engine/gui/QMGUIControl.h"

CQMGUIControl::CQMGUIControl(CQMGUIElement* parent, std::int32_t id, const CQMMath_Rectagle& rect,
                             bool visible)
    : CQMGUIChildElement(parent, id, rect.x, rect.y, rect.width, rect.height, visible) {}

void CQMGUIControl::Notify(std::int32_t code) {
  if (!owner_) return;
  CQMGUINotification n(code, id_);
  owner_->HandleEvent(n);
}

void CQMGUIControl::HandleEvent(CQMGUIEvent& event) {
  switch (event.type) {
    case QMGUI_EVENT_MOVE: {
      auto* move = dynamic_cast<CQMGUIMouseEvent*>(&event);
      if (!move) return;
      if (pressed_ && owner_) {
        // The drag carries the new position and the previous one, so the owner can take the
        // difference before last_ is updated.
        CQMGUIDragNotification n(QMGUI_NOTIFY_DRAGGED, id_, move->x, move->y, last_.x, last_.y);
        owner_->HandleEvent(n);
      }
      last_ = {move->x, move->y};
      return;
    }
    case QMGUI_EVENT_ENTER:
      if (pressed_) {
        state_ = QMGUI_STATE_PRESSED;  // back onto the held control
      } else {
        state_ = QMGUI_STATE_HOVER;
        Notify(QMGUI_NOTIFY_ENTERED);
      }
      return;
    case QMGUI_EVENT_LEAVE:
      state_ = QMGUI_STATE_NORMAL;
      return;
    case QMGUI_EVENT_MOVEBY: {
      auto* by = dynamic_cast<CQMGUIMouseEvent*>(&event);
      if (!by) return;
      // With x_ = 10 and an event x of 14, last_.x grows by 4.
      last_.x -= x_ - by->x;
      last_.y -= y_ - by->y;
      return;
    }
    case QMGUI_EVENT_DOWN:
      press_ = last_;
      state_ = QMGUI_STATE_PRESSED;
      pressed_ = true;
      SetCapture(true);
      return;
    case QMGUI_EVENT_UP:
      if (!pressed_) return;
      pressed_ = false;
      SetCapture(false);
      // Still over the control (the pointer did not leave before release).
      if (state_ != QMGUI_STATE_NORMAL) {
        state_ = QMGUI_STATE_HOVER;
        Notify(QMGUI_NOTIFY_CLICKED);
      }
      // Released follows every press, whether or not it clicked.
      Notify(QMGUI_NOTIFY_RELEASED);
      return;
    default:
      return;
  }
}
