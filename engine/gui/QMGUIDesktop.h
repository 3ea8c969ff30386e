// CQMGUIDesktop: the one root of the GUI. Holds the windows, turns the
// application's screen-space mouse events into element events (hover with
// enter and leave, capture while a control is held), draws the tree each
// frame and shows the hovered element's tooltip once the pointer has rested.
#pragma once

#include <cstdint>

#include "engine/core/QMMath.h"
#include "engine/gui/QMGUIElement.h"
#include "engine/gui/QMGUIElementList.h"
#include "engine/gui/QMGUIEvent.h"
#include "platform/QMPlatformTime.h"

class IQMFont;
class IQMRender;
class IQMRCMaterialContainer;

class CQMGUIDesktop {
 public:
  // Milliseconds the pointer must rest before the tooltip shows; resting
  // exactly this long is not enough.
  static constexpr DWORD kTooltipDelay = 2000;
  // The tooltip box sits this far above the hovered element's own y.
  static constexpr std::int32_t kTooltipRise = 7;

  // The renderer is not reference-counted here and must outlive the desktop.
  // Creates the tooltip material when the renderer has a material container.
  explicit CQMGUIDesktop(IQMRender* renderer, QMClockFn clock = timeGetTime);
  ~CQMGUIDesktop();
  CQMGUIDesktop(const CQMGUIDesktop&) = delete;
  CQMGUIDesktop& operator=(const CQMGUIDesktop&) = delete;

  // The tooltip font; not owned.
  void SetFont(IQMFont* font) { font_ = font; }
  // The window registered last is drawn first and hit-tested first. False
  // when the list node cannot be allocated.
  bool AddWindow(CQMGUIElement* window);
  // Mouse input in screen pixels: move (2), down (7), up (8); the rest is
  // ignored, as is a move that is not a CQMGUIMouseEvent.
  void HandleEvent(CQMGUIEvent& event);
  void Draw();
  // Capture requests count only from the hovered element.
  void SetCapture(CQMGUIElement* element, bool on);
  CQMPosition GetAbsolutePosition(const CQMGUIElement* element) const;

  IQMRender* GetRenderer() const { return renderer_; }
  const CQMGUIElementList& GetWindows() const { return windows_; }
  CQMGUIElement* GetHovered() const { return hovered_; }
  bool IsCaptured() const { return captured_; }
  IQMFont* GetFont() const { return font_; }
  std::int32_t GetTooltipMaterial() const { return tooltipMaterial_; }
  // The last pointer position in screen pixels.
  CQMPosition GetLastMouse() const { return {lastMouse_.x, lastMouse_.y}; }

 private:
  void OnMouseMove(CQMPosition p);
  void FindTarget(CQMGUIElement* element, CQMPosition q);
  void Send(CQMGUIElement* element, std::int32_t type, std::int32_t x = 0, std::int32_t y = 0);
  void DrawTooltip();

  IQMRender* renderer_;
  CQMGUIElementList windows_;
  CQMGUIElement* hovered_ = nullptr;
  bool captured_ = false;
  bool inside_ = false;
  CQMGUIMouseEvent lastMouse_{QMGUI_EVENT_MOVE, 0, 0};
  DWORD hoverStart_ = 0;
  IQMFont* font_ = nullptr;
  IQMRCMaterialContainer* materials_ = nullptr;
  std::int32_t tooltipMaterial_ = -1;
  QMClockFn clock_;
};
