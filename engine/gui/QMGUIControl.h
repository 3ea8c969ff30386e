// CQMGUIControl: the base of the buttons. Turns the desktop's mouse events
// into the states normal (0), hover (1) and pressed (2) and into
// notifications to its owner: entered (3), clicked (18), released (19) and
// dragged (20). Holds the mouse capture from button down to button up.
#pragma once

#include <cstdint>

#include "engine/core/QMMath.h"
#include "engine/gui/QMGUIElement.h"

constexpr std::int32_t QMGUI_STATE_NORMAL = 0;
constexpr std::int32_t QMGUI_STATE_HOVER = 1;
constexpr std::int32_t QMGUI_STATE_PRESSED = 2;

class CQMGUIControl : public CQMGUIChildElement {
 public:
  CQMGUIControl(CQMGUIElement* parent, std::int32_t id, const CQMMath_Rectagle& rect, bool visible);

  // Notifications reach the owner synchronously, from inside this call.
  void HandleEvent(CQMGUIEvent& event) override;

  std::int32_t GetState() const { return state_; }
  bool IsPressed() const { return pressed_; }
  CQMPosition GetLastPosition() const { return last_; }
  CQMPosition GetPressPosition() const { return press_; }

 protected:
  void Notify(std::int32_t code);

  std::int32_t state_ = QMGUI_STATE_NORMAL;
  bool pressed_ = false;
  CQMPosition last_;   // pointer in the control's coordinates, from move events
  CQMPosition press_;  // last_ when the button went down
};
