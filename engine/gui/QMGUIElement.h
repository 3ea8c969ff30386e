// The element tree of the GUI desktop. Rectangles are in logical-screen
// pixels, each relative to its parent (a window's to the screen). Elements do
// not own their children; whoever created an element deletes it.
#pragma once

#include <cstdint>

#include "engine/core/QMMath.h"
#include "engine/core/QMString.h"
#include "engine/gui/QMGUIElementList.h"
#include "engine/gui/QMGUIEvent.h"
#include "engine/gui/QMGUISize.h"

class CQMGUIDesktop;
class IQMRender;

class CQMGUIElement {
 public:
  CQMGUIElement(CQMGUIDesktop* desktop, CQMGUIElement* parent, std::int32_t id, std::int32_t x,
                std::int32_t y, std::int32_t width, std::int32_t height, bool visible);
  CQMGUIElement(const CQMGUIElement&) = delete;
  CQMGUIElement& operator=(const CQMGUIElement&) = delete;

  // The two slots, in this order. The root fills its rectangle, at its
  // absolute position, untextured, in whatever material is current.
  virtual void Draw(IQMRender* renderer);
  // The root ignores every event.
  virtual void HandleEvent(CQMGUIEvent& event);
  // After the slots, so they keep their places; virtual so a tree can be
  // taken down through base pointers too.
  virtual ~CQMGUIElement() = default;

  CQMPosition GetPosition() const { return {x_, y_}; }
  CQMSize GetSize() const { return {width_, height_}; }
  CQMMath_Rectagle GetRect() const { return {x_, y_, width_, height_}; }
  // Own position plus every ancestor's.
  CQMPosition GetAbsolutePosition() const;
  void SetPosition(std::int32_t x, std::int32_t y) {
    x_ = x;
    y_ = y;
  }
  void SetSize(std::int32_t width, std::int32_t height) {
    width_ = width;
    height_ = height;
  }

  // Appends, so later children draw over earlier ones and are hit after them.
  // False when the list node cannot be allocated.
  bool AddChild(CQMGUIElement* child);
  const CQMGUIElementList& GetChildren() const { return children_; }

  // Asks the desktop to route every mouse event to this element (on) or to
  // stop doing so; the desktop honours it only for the hovered element.
  void SetCapture(bool on);

  // This element's Draw, then each visible child's tree in list order.
  void DrawTree(IQMRender* renderer);

  CQMGUIDesktop* GetDesktop() const { return desktop_; }
  CQMGUIElement* GetParent() const { return parent_; }
  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  std::int32_t GetId() const { return id_; }
  // Shown verbatim by the desktop's tooltip; empty shows none.
  const CQMString& GetTooltip() const { return tooltip_; }
  void SetTooltip(const CQMString& text) { tooltip_ = text; }

 protected:
  CQMGUIDesktop* desktop_;
  CQMGUIElement* parent_;
  CQMGUIElementList children_;
  bool visible_;
  std::int32_t id_;
  CQMString tooltip_;
  std::int32_t x_;
  std::int32_t y_;
  std::int32_t width_;
  std::int32_t height_;
};

// An element inside another. Its notifications go to its owner, the parent
// given at construction. The creator adds it to the parent with AddChild.
class CQMGUIChildElement : public CQMGUIElement {
 public:
  CQMGUIChildElement(CQMGUIElement* parent, std::int32_t id, std::int32_t x, std::int32_t y,
                     std::int32_t width, std::int32_t height, bool visible);

  CQMGUIElement* GetOwner() const { return owner_; }

 protected:
  CQMGUIElement* owner_;
};

// A top-level element: registers itself with the desktop, starts hidden, and
// receives the notifications of the controls it owns in its HandleEvent.
class CQMGUIWindow : public CQMGUIElement {
 public:
  CQMGUIWindow(CQMGUIDesktop* desktop, std::int32_t x, std::int32_t y, std::int32_t width,
               std::int32_t height);
};
