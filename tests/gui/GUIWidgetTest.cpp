// The control state machine through the desktop, and the drawing of the
// three kinds of button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/QMGUIDesktop.h"
#include "engine/gui/QMGUIImageButton.h"
#include "engine/gui/QMGUITextButton.h"
#include "engine/gui/QMGUIToggleButton.h"
#include "tests/gui/GUITestElements.h"
#include "tests/gui/RecordingRender.h"

namespace {

// The clock stays at 0, so no tooltip delay can ever pass.
DWORD Never() {
  return 0;
}

// A case runs its steps through the desktop, then checks the notes the window logged, the button's
// state and which element is hovered.
struct SStateCase {
  const char* what;
  std::vector<std::string> steps;  // "M x y" move, "D" down, "U" up
  std::vector<std::string> notes;  // what the owner received
  // Expected GetState() value after the steps.
  std::int32_t state;
  // "button", "other", "window" or "none".
  const char* hovered;
};

TEST(GUIControlTest, StateMachineTable) {
  const SStateCase cases[] = {
      {"down, up",
       {"M 25 35", "D", "U"},
       {"w note 3 from 7", "w note 18 from 7", "w note 19 from 7"},
       1,
       "button"},
      {"down, leave, up",
       {"M 25 35", "D", "M 50 35", "U"},
       {"w note 3 from 7", "w note 20 from 7 at 30 5 was 5 5", "w note 19 from 7"},
       0,
       "window"},
      // Held, the other button sees nothing; on release hover moves to it.
      {"down, onto another, up",
       {"M 25 35", "D", "M 65 35", "U"},
       {"w note 3 from 7", "w note 20 from 7 at 45 5 was 5 5", "w note 3 from 8", "w note 19 from 7"},
       0,
       "other"},
      {"down, leave, enter, up",
       {"M 25 35", "D", "M 50 35", "M 26 36", "U"},
       {"w note 3 from 7", "w note 20 from 7 at 30 5 was 5 5", "w note 20 from 7 at 6 6 was 30 5",
        "w note 18 from 7", "w note 19 from 7"},
       1,
       "button"},
      {"move while pressed",
       {"M 25 35", "D", "M 27 36", "M 29 38"},
       {"w note 3 from 7", "w note 20 from 7 at 7 6 was 5 5", "w note 20 from 7 at 9 8 was 7 6"},
       2,
       "button"},
      // While held, the column and row just past the control still count as inside.
      {"held on the far edge",
       {"M 25 35", "D", "M 35 45", "U"},
       {"w note 3 from 7", "w note 20 from 7 at 15 15 was 5 5", "w note 18 from 7", "w note 19 from 7"},
       1,
       "button"},
      {"up without down", {"M 25 35", "U"}, {"w note 3 from 7"}, 1, "button"},
  };
  for (const SStateCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case builds its own renderer, desktop and tree, so no state carries over between rows.
    CRecordingRender render;
    CQMGUIDesktop desktop(&render, Never);
    CEventLog log;
    CLoggingWindow window(log, "w", &desktop, 0, 0, 100, 100);
    // Plain controls log nothing themselves. Only the owning window logs, and it records the
    // notifications the controls send it.
    CQMGUIControl button(&window, 7, {20, 30, 15, 15}, true);
    CQMGUIControl other(&window, 8, {60, 30, 15, 15}, true);
    window.AddChild(&button);
    window.AddChild(&other);
    for (const std::string& step : c.steps) {
      std::int32_t x = 0, y = 0;
      // A step that parses as "M x y" is a move. Any other step is a down if it equals "D" and an
      // up otherwise.
      if (std::sscanf(step.c_str(), "M %d %d", &x, &y) == 2) {
        CQMGUIMouseEvent e(QMGUI_EVENT_MOVE, x, y);
        desktop.HandleEvent(e);
      } else {
        CQMGUIMouseEvent e(step == "D" ? QMGUI_EVENT_DOWN : QMGUI_EVENT_UP, 0, 0);
        desktop.HandleEvent(e);
      }
    }
    // Keeps only the notification lines. The enter and move events the window may also log are
    // dropped.
    CEventLog notes;
    for (const std::string& line : log) {
      if (line.find(" note ") != std::string::npos) notes.push_back(line);
    }
    EXPECT_EQ(notes, c.notes);
    EXPECT_EQ(button.GetState(), c.state);
    const std::string hovered = desktop.GetHovered() == &button   ? "button"
                                : desktop.GetHovered() == &other  ? "other"
                                : desktop.GetHovered() == &window ? "window"
                                                                  : "none";
    EXPECT_EQ(hovered, c.hovered);
    // Capture must follow the press: held means captured and released means free, in every row.
    EXPECT_EQ(desktop.IsCaptured(), button.IsPressed());
  }
}

// The renderer is null because nothing is drawn.
TEST(GUIControlTest, PressRemembersTheLastPositionAndMoveByShiftsIt) {
  CQMGUIDesktop desktop(nullptr, Never);
  CEventLog log;
  CLoggingWindow window(log, "w", &desktop, 0, 0, 100, 100);
  CQMGUIControl button(&window, 7, {20, 30, 15, 15}, true);
  window.AddChild(&button);
  CQMGUIMouseEvent move(QMGUI_EVENT_MOVE, 25, 35);
  desktop.HandleEvent(move);
  CQMGUIMouseEvent down(QMGUI_EVENT_DOWN, 0, 0);
  desktop.HandleEvent(down);
  // The press position is the hover point in button coordinates: (25-20, 35-30) = (5, 5).
  EXPECT_EQ(button.GetPressPosition().x, 5);
  EXPECT_EQ(button.GetPressPosition().y, 5);
  CQMGUIMouseEvent by(QMGUI_EVENT_MOVEBY, 22, 29);  // last -= (20, 30) - (22, 29)
  // Sent straight to the button, without the desktop. (5, 5) minus (20-22, 30-29) gives (7, 4).
  button.HandleEvent(by);
  EXPECT_EQ(button.GetLastPosition().x, 7);
  EXPECT_EQ(button.GetLastPosition().y, 4);
}

class GUIButtonDrawTest : public ::testing::Test {
 protected:
  // The window at (100, 50) holds the panel at (7, 8). Buttons go on the panel. The 256 by 128
  // texture size is the divisor for every UV below.
  GUIButtonDrawTest() : font(render.calls) {
    window.SetVisible(true);
    panel.SetVisible(true);
    window.AddChild(&panel);
    render.textures.width = 256;
    render.textures.height = 128;
  }
  // Goes straight to the element, without desktop routing or hit testing.
  static void Send(CQMGUIElement& e, std::int32_t type) {
    CQMGUIMouseEvent ev(type, 0, 0);
    e.HandleEvent(ev);
  }
  // Draws one element alone, so neither the tree nor a tooltip adds calls.
  std::vector<std::string> DrawCalls(CQMGUIElement& e) {
    render.Take();
    e.Draw(&render);
    return render.Take();
  }

  CRecordingRender render;
  CQMGUIDesktop desktop{&render, Never};
  CLoggingFont font;
  CQMGUIWindow window{&desktop, 100, 50, 200, 200};
  CQMGUIChildElement panel{&window, 1, 7, 8, 100, 100, true};
};

TEST_F(GUIButtonDrawTest, TextButtonColourFollowsStateAndCaptionIsAFormat) {
  // The caption is used as a format string, so "%%" comes out as a single "%".
  CQMGUITextButton button(&panel, 3, &font, "100%% sure", {10, 20, 80, 20}, true);
  // Only the owner's own position counts, not the window's.
  EXPECT_EQ(DrawCalls(button),
            (std::vector<std::string>{"font colour 1 1 1 1", "font text 20 31 100% sure"}));
  Send(button, QMGUI_EVENT_ENTER);
  EXPECT_EQ(DrawCalls(button).at(0), "font colour 0.0392157 0.0392157 1 1");
  Send(button, QMGUI_EVENT_DOWN);
  EXPECT_EQ(DrawCalls(button).at(0), "font colour 1 0 0 1");
}

TEST_F(GUIButtonDrawTest, ImageButtonDrawsTheLookOfItsState) {
  SQMGUIImageButtonStyle style;
  style.texture = 5;
  style.normal = {16, 32, 15, 15, true};
  style.pressed = {0, 0, 16, 8, true};  // no hover image
  render.Take();
  {
    CQMGUIImageButton button(&panel, 4, &font, "PLAY", {10, 20, 15, 15}, style, true);
    // Building the button takes one reference on its texture.
    EXPECT_EQ(render.Take(), (std::vector<std::string>{"AddRefTexture 5"}));
    const SQMGUIImageCoordinates& n = button.GetCoordinates(0);
    // The top-left corner gets half a texel: (16+0.5)/256 and (32+0.5)/128. The bottom-right does
    // not: (16+15)/256 and (32+15)/128.
    EXPECT_FLOAT_EQ(n.topLeft.u, 16.5f / 256);
    EXPECT_FLOAT_EQ(n.topLeft.v, 32.5f / 128);
    EXPECT_FLOAT_EQ(n.bottomRight.u, 31.0f / 256);
    EXPECT_FLOAT_EQ(n.bottomRight.v, 47.0f / 128);
    // Index 1 reads as zeros, since no hover look was given.
    EXPECT_EQ(button.GetCoordinates(1).bottomRight.u, 0.0f);

    // At the absolute position: window (100, 50) + panel (7, 8) + button (10, 20).
    EXPECT_EQ(DrawCalls(button),
              (std::vector<std::string>{"font colour 1 1 1 1", "BindTexture 0 -1", "BindTexture 0 5",
                                        "DrawRectagle2D 117 78 15 15 0.0644531 0.253906 0.121094 0.367188",
                                        "BindTexture 0 -1"}));
    Send(button, QMGUI_EVENT_ENTER);
    // Without a hover look, no texture is bound and the caption is drawn instead.
    EXPECT_EQ(DrawCalls(button),
              (std::vector<std::string>{"font colour 1 1 1 1", "BindTexture 0 -1", "font text 120 81 PLAY"}));
    Send(button, QMGUI_EVENT_DOWN);
    // The pressed UVs are 0.5/256, 0.5/128, 16/256 and 8/128.
    EXPECT_EQ(DrawCalls(button),
              (std::vector<std::string>{"font colour 1 1 1 1", "BindTexture 0 -1", "BindTexture 0 5",
                                        "DrawRectagle2D 117 78 15 15 0.00195312 0.00390625 0.0625 0.0625",
                                        "BindTexture 0 -1"}));
    // With the pressed look marked absent, a pressed button draws no image at all.
    style.pressed.present = false;
    CQMGUIImageButton bare(&panel, 5, &font, "PLAY", {10, 20, 15, 15}, style, true);
    Send(bare, QMGUI_EVENT_DOWN);
    EXPECT_EQ(DrawCalls(bare), (std::vector<std::string>{"font colour 1 1 1 1", "BindTexture 0 -1"}));
  }
  // Both buttons release texture 5 when the scope ends, one reference each.
  EXPECT_EQ(render.Take(), (std::vector<std::string>{"ReleaseTexture 5", "ReleaseTexture 5"}));
}

TEST_F(GUIButtonDrawTest, ToggleButtonUsesTheWhileOnLooksAndNoCaption) {
  SQMGUIToggleButtonStyle style;
  style.texture = 6;
  SQMGUIImage* looks[] = {&style.normal,  &style.normalOn, &style.hover,
                          &style.hoverOn, &style.pressed,  &style.pressedOn};
  // Look i starts at u = i*16, so the first UV tells which look was drawn.
  for (int i = 0; i < 6; ++i) *looks[i] = {i * 16, 0, 16, 16, true};
  CQMGUIToggleButton button(&panel, 11, &font, "STOP", {10, 20, 15, 15}, style, true);
  struct Case {
    std::int32_t event;  // brings the control into the state
    bool on;
    int look;
  };
  const Case cases[] = {{QMGUI_EVENT_LEAVE, false, 0}, {QMGUI_EVENT_LEAVE, true, 1},
                        {QMGUI_EVENT_ENTER, false, 2}, {QMGUI_EVENT_ENTER, true, 3},
                        {QMGUI_EVENT_DOWN, false, 4},  {QMGUI_EVENT_DOWN, true, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look);
    Send(button, c.event);
    // on is set after the event, so the case's value holds whatever the event did to it.
    button.on = c.on;
    const std::vector<std::string> calls = DrawCalls(button);
    // Five calls and no "font text" among the checked ones: the caption "STOP" is not drawn.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[2], "BindTexture 0 6");
    char want[64];
    // For example, look 3 expects (48+0.5)/256 printed by %g. Only this prefix of the line is
    // compared.
    std::snprintf(want, sizeof(want), "DrawRectagle2D 117 78 15 15 %g", (c.look * 16 + 0.5f) / 256);
    EXPECT_EQ(calls[3].rfind(want, 0), 0u) << calls[3];
    EXPECT_EQ(calls[4], "BindTexture 0 -1");
  }
}

}  // namespace
