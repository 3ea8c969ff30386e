// Elements and a font for GUI tests that write what they receive into one
// shared log, so a test reads the order of events across the tree.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/gui/QMFont.h"
#include "engine/gui/QMGUIControl.h"
#include "engine/gui/QMGUIElement.h"

using CEventLog = std::vector<std::string>;

// Turns an event into one log line. Moves print the coordinates the element received.
// Notifications print their code and sender id, and drags add their new and previous positions,
// e.g. "w note 20 from 7 at 30 5 was 5 5". Any other type prints its number.
inline std::string DescribeEvent(const std::string& name, const CQMGUIEvent& e) {
  switch (e.type) {
    case QMGUI_EVENT_MOVE: {
      const auto& m = static_cast<const CQMGUIMouseEvent&>(e);
      return name + " move " + std::to_string(m.x) + " " + std::to_string(m.y);
    }
    case QMGUI_EVENT_ENTER:
      return name + " enter";
    case QMGUI_EVENT_LEAVE:
      return name + " leave";
    case QMGUI_EVENT_DOWN:
      return name + " down";
    case QMGUI_EVENT_UP:
      return name + " up";
    case QMGUI_EVENT_NOTIFY: {
      const auto& n = static_cast<const CQMGUINotification&>(e);
      std::string s = name + " note " + std::to_string(n.code) + " from " + std::to_string(n.id);
      // Drag notifications share the NOTIFY type, so only a dynamic_cast tells them apart.
      if (const auto* d = dynamic_cast<const CQMGUIDragNotification*>(&e)) {
        s += " at " + std::to_string(d->x) + " " + std::to_string(d->y) + " was " +
             std::to_string(d->previousX) + " " + std::to_string(d->previousY);
      }
      return s;
    }
    default:
      return name + " type " + std::to_string(e.type);
  }
}

// Logs draws and events and never calls the base class. The constructor makes it visible, so tests
// need not call SetVisible.
class CLoggingWindow : public CQMGUIWindow {
 public:
  CLoggingWindow(CEventLog& log, const std::string& name, CQMGUIDesktop* desktop, std::int32_t x,
                 std::int32_t y, std::int32_t w, std::int32_t h)
      : CQMGUIWindow(desktop, x, y, w, h), log_(log), name_(name) {
    visible_ = true;
  }
  void Draw(IQMRender*) override { log_.push_back(name_ + " draw"); }
  void HandleEvent(CQMGUIEvent& e) override { log_.push_back(DescribeEvent(name_, e)); }

 private:
  CEventLog& log_;
  std::string name_;
};

class CLoggingChild : public CQMGUIChildElement {
 public:
  // Passes 0 as the base's second argument and attaches itself to the parent. The order of
  // construction is therefore the order of children, which decides which overlapping child is hit
  // first.
  CLoggingChild(CEventLog& log, const std::string& name, CQMGUIElement* parent, std::int32_t x,
                std::int32_t y, std::int32_t w, std::int32_t h)
      : CQMGUIChildElement(parent, 0, x, y, w, h, true), log_(log), name_(name) {
    parent->AddChild(this);
  }
  void Draw(IQMRender*) override { log_.push_back(name_ + " draw"); }
  void HandleEvent(CQMGUIEvent& e) override { log_.push_back(DescribeEvent(name_, e)); }

 private:
  CEventLog& log_;
  std::string name_;
};

// A control whose events are logged before the state machine sees them.
class CLoggingControl : public CQMGUIControl {
 public:
  CLoggingControl(CEventLog& log, const std::string& name, CQMGUIElement* parent, std::int32_t id,
                  const CQMMath_Rectagle& rect)
      : CQMGUIControl(parent, id, rect, true), log_(log), name_(name) {
    parent->AddChild(this);
  }
  void Draw(IQMRender*) override { log_.push_back(name_ + " draw"); }
  // The raw event is logged first, and only then does the base state machine run. Any
  // notifications it sends to the owner therefore follow in the log.
  void HandleEvent(CQMGUIEvent& e) override {
    log_.push_back(DescribeEvent(name_, e));
    CQMGUIControl::HandleEvent(e);
  }

 private:
  CEventLog& log_;
  std::string name_;
};

// Logs colours and the formatted text; measures 4 pixels per byte, 6 high.
class CLoggingFont : public IQMFont {
 public:
  explicit CLoggingFont(CEventLog& log) : log_(log) {}
  void SetColor(const SQMRCColorRGBf& c) override {
    char s[96];
    // %g prints 1.0 as "1" and other values to six significant digits, which matches the expected
    // strings.
    std::snprintf(s, sizeof(s), "font colour %g %g %g %g", c.r, c.g, c.b, c.a);
    log_.push_back(s);
  }
  void DrawText(std::int32_t x, std::int32_t y, const char* format, ...) override {
    char text[256];
    va_list args;
    va_start(args, format);
    // Formats the text as printf would, so a caption of "100%% sure" logs as "100% sure". Output
    // is cut at 255 bytes.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    log_.push_back("font text " + std::to_string(x) + " " + std::to_string(y) + " " + text);
  }
  // Fixed metrics. "PLAY %d%s" is 9 bytes, so it measures 36 by 6.
  CQMSize MeasureText(const CQMString& text) override { return {4 * text.GetLength(), 6}; }

 private:
  CEventLog& log_;
};
