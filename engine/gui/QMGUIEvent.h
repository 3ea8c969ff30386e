// The events of the GUI: small polymorphic values passed by reference. The
// type word says which class an event is; receivers still check the class
// before reading the fields of a derived one.
#pragma once

#include <cstdint>

// Event types.
constexpr std::int32_t QMGUI_EVENT_MOVE = 2;
constexpr std::int32_t QMGUI_EVENT_ENTER = 3;
constexpr std::int32_t QMGUI_EVENT_LEAVE = 4;
constexpr std::int32_t QMGUI_EVENT_MOVEBY = 6;
constexpr std::int32_t QMGUI_EVENT_DOWN = 7;
constexpr std::int32_t QMGUI_EVENT_UP = 8;
constexpr std::int32_t QMGUI_EVENT_NOTIFY = 16;

// Notification codes a control sends its owner.
constexpr std::int32_t QMGUI_NOTIFY_ENTERED = 3;    // pointer came onto the control, not while pressed
constexpr std::int32_t QMGUI_NOTIFY_CLICKED = 18;   // released over the control it was pressed on
constexpr std::int32_t QMGUI_NOTIFY_RELEASED = 19;  // every release of a press, after 18
constexpr std::int32_t QMGUI_NOTIFY_DRAGGED = 20;   // moved while pressed

class CQMGUIEvent {
 public:
  explicit CQMGUIEvent(std::int32_t t) : type(t) {}
  virtual ~CQMGUIEvent() = default;
  CQMGUIEvent(const CQMGUIEvent&) = default;
  CQMGUIEvent& operator=(const CQMGUIEvent&) = default;

  std::int32_t type;
};

// Coordinates are in the receiver's space: the screen for the desktop, the
// element's own top-left corner for an element. Enter, leave, down and up
// carry none that mean anything.
class CQMGUIMouseEvent : public CQMGUIEvent {
 public:
  CQMGUIMouseEvent(std::int32_t t, std::int32_t px, std::int32_t py) : CQMGUIEvent(t), x(px), y(py) {}

  std::int32_t x;
  std::int32_t y;
};

class CQMGUINotification : public CQMGUIEvent {
 public:
  CQMGUINotification(std::int32_t c, std::int32_t sender)
      : CQMGUIEvent(QMGUI_EVENT_NOTIFY), code(c), id(sender) {}

  std::int32_t code;
  std::int32_t id;  // of the sending element
};

class CQMGUIDragNotification : public CQMGUINotification {
 public:
  CQMGUIDragNotification(std::int32_t c, std::int32_t sender, std::int32_t cx, std::int32_t cy,
                         std::int32_t px, std::int32_t py)
      : CQMGUINotification(c, sender), x(cx), y(cy), previousX(px), previousY(py) {}

  std::int32_t x;
  std::int32_t y;
  std::int32_t previousX;
  std::int32_t previousY;
};
