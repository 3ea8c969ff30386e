// The desktop's routing: hit testing with its bounds, window order, hover,
// capture, drawing order, the tooltip's delay and its drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/QMGUIDesktop.h"
#include "tests/gui/GUITestElements.h"
#include "tests/gui/RecordingRender.h"

namespace {

// Fake time the desktop reads through TestClock. It is a global, so it keeps its value from one
// test to the next unless a fixture resets it.
DWORD gNow = 0;
DWORD TestClock() {
  return gNow;
}

class GUIDesktopTest : public ::testing::Test {
 protected:
  // Resets the clock for every test. GUITooltipTest then moves it on to 5000 before its first
  // hover.
  GUIDesktopTest() { gNow = 1000; }

  void Move(std::int32_t x, std::int32_t y) {
    CQMGUIMouseEvent e(QMGUI_EVENT_MOVE, x, y);
    desktop.HandleEvent(e);
  }
  // Button events carry (0, 0). They reach whichever element is hovered, as
  // ButtonsGoToTheHoveredElementOnly checks.
  void Button(std::int32_t type) {
    CQMGUIMouseEvent e(type, 0, 0);
    desktop.HandleEvent(e);
  }
  // Hands back the log and empties it, so each expectation sees only the events since the previous
  // take.
  CEventLog TakeLog() {
    CEventLog out;
    out.swap(log);
    return out;
  }

  CRecordingRender render;
  // render is declared above desktop, so it is built before the desktop's constructor receives its
  // address and can record the material that constructor adds.
  CQMGUIDesktop desktop{&render, TestClock};
  CEventLog log;
};

// The window covers x 10..39 and y 20..59 (position plus size minus one). The child sits at (10+5,
// 20+5) and covers 15..24 and 25..34, so (25, 34) falls back to the window.
TEST_F(GUIDesktopTest, HitTestingIncludesTheLastPixelColumnAndRow) {
  CLoggingWindow w(log, "w", &desktop, 10, 20, 30, 40);
  CLoggingChild c(log, "c", &w, 5, 5, 10, 10);
  struct Case {
    std::int32_t x, y;
    const CQMGUIElement* want;
  };
  const Case cases[] = {
      {10, 20, &w}, {39, 59, &w}, {40, 59, nullptr}, {39, 60, nullptr}, {9, 20, nullptr},
      {15, 25, &c}, {24, 34, &c}, {25, 34, &w},      {24, 35, &w},
  };
  for (const Case& k : cases) {
    Move(k.x, k.y);
    EXPECT_EQ(desktop.GetHovered(), k.want) << k.x << ", " << k.y;
  }
}

// Element a covers 100..109 and 50..59. Move(103, 52) sends "a enter", then "a move" in a's
// coordinates, (103-100, 52-50) = (3, 2). Leaving sends the old element's leave before the new
// one's enter, and a second move outside every element sends nothing.
TEST_F(GUIDesktopTest, HoverSendsLeaveThenEnterAndMovesInElementCoordinates) {
  CLoggingWindow w(log, "w", &desktop, 100, 50, 60, 40);
  CLoggingChild a(log, "a", &w, 0, 0, 10, 10);
  CLoggingChild b(log, "b", &w, 20, 0, 10, 10);
  Move(103, 52);
  Move(104, 52);
  Move(125, 57);
  Move(130, 80);
  Move(300, 300);
  Move(301, 300);
  EXPECT_EQ(TakeLog(), (CEventLog{"a enter", "a move 3 2", "a move 4 2", "a leave", "b enter", "b move 5 7",
                                  "b leave", "w enter", "w move 30 30", "w leave"}));
  EXPECT_EQ(desktop.GetHovered(), nullptr);
}

// over was registered after under, so it wins at (30, 30) and (21, 21), where both windows
// overlap. Drawing lists each window and then its children, with over before under.
TEST_F(GUIDesktopTest, WindowRegisteredLastIsHitAndDrawnFirst) {
  CLoggingWindow under(log, "under", &desktop, 0, 0, 50, 50);
  CLoggingWindow over(log, "over", &desktop, 20, 20, 50, 50);
  CLoggingChild child(log, "child", &over, 0, 0, 5, 5);
  CLoggingChild second(log, "second", &over, 0, 0, 5, 5);
  Move(30, 30);
  EXPECT_EQ(desktop.GetHovered(), &over);
  Move(21, 21);
  EXPECT_EQ(desktop.GetHovered(), &child);  // earlier children are hit first
  Move(10, 10);
  EXPECT_EQ(desktop.GetHovered(), &under);
  // Drops the hover events so that only the draw calls are compared.
  TakeLog();
  desktop.Draw();
  EXPECT_EQ(TakeLog(), (CEventLog{"over draw", "child draw", "second draw", "under draw"}));
}

// The hidden over is skipped even though it is newer and covers (5, 5). The hidden inner hides the
// still visible innermost as well, so under stays hovered and only under draws.
TEST_F(GUIDesktopTest, InvisibleElementHidesItsSubtree) {
  CLoggingWindow under(log, "under", &desktop, 0, 0, 50, 50);
  CLoggingWindow over(log, "over", &desktop, 0, 0, 50, 50);
  CLoggingChild child(log, "child", &over, 0, 0, 10, 10);
  CLoggingChild inner(log, "inner", &under, 0, 0, 10, 10);
  CLoggingChild innermost(log, "innermost", &inner, 0, 0, 10, 10);
  over.SetVisible(false);
  inner.SetVisible(false);
  Move(5, 5);
  EXPECT_EQ(desktop.GetHovered(), &under);
  TakeLog();
  desktop.Draw();
  EXPECT_EQ(TakeLog(), (CEventLog{"under draw"}));
}

// x = 100 + 10 + 3 = 113 and y = 50 + 5 + 4 = 59.
TEST_F(GUIDesktopTest, AbsolutePositionAddsEveryAncestor) {
  CLoggingWindow w(log, "w", &desktop, 100, 50, 60, 40);
  CLoggingChild a(log, "a", &w, 10, 5, 30, 30);
  CLoggingChild b(log, "b", &a, 3, 4, 5, 5);
  const CQMPosition p = desktop.GetAbsolutePosition(&b);
  EXPECT_EQ(p.x, 113);
  EXPECT_EQ(p.y, 59);
}

// Plain base elements draw their own rectangles at absolute positions. The child is at (100+10,
// 50+5). The first Take clears what the renderer recorded earlier.
TEST_F(GUIDesktopTest, RootElementFillsItsAbsoluteRectangle) {
  CQMGUIWindow w(&desktop, 100, 50, 60, 40);
  w.SetVisible(true);
  CQMGUIChildElement c(&w, 1, 10, 5, 30, 20, true);
  w.AddChild(&c);
  render.Take();
  desktop.Draw();
  EXPECT_EQ(render.Take(),
            (std::vector<std::string>{"DrawRectagle2D 100 50 60 40", "DrawRectagle2D 110 55 30 20"}));
}

TEST_F(GUIDesktopTest, ButtonsGoToTheHoveredElementOnly) {
  CLoggingWindow w(log, "w", &desktop, 0, 0, 10, 10);
  Button(QMGUI_EVENT_DOWN);  // nothing hovered: dropped
  Move(1, 1);
  Button(QMGUI_EVENT_DOWN);
  Button(QMGUI_EVENT_UP);
  Button(QMGUI_EVENT_ENTER);  // not mouse input of the desktop
  EXPECT_EQ(TakeLog(), (CEventLog{"w enter", "w move 1 1", "w down", "w up"}));
}

// The desktop adds one material and gets index 1, the container's first index. Destroying the
// desktop releases index 1. A desktop without a renderer reports -1.
TEST_F(GUIDesktopTest, TooltipMaterialLivesWithTheDesktop) {
  CRecordingRender r;
  {
    CQMGUIDesktop d(&r, TestClock);
    EXPECT_EQ(d.GetTooltipMaterial(), 1);
    // Each AddMaterial stores three colours, so a size of 3 means exactly one call.
    ASSERT_EQ(r.addedMaterials.size(), 3u);
    EXPECT_FLOAT_EQ(r.addedMaterials[0].r, 0.1f);
    EXPECT_FLOAT_EQ(r.addedMaterials[1].g, 0.1f);
    EXPECT_FLOAT_EQ(r.addedMaterials[2].b, 1.0f);
    EXPECT_EQ(r.Take(), (std::vector<std::string>{"AddMaterial 0"}));
  }
  EXPECT_EQ(r.Take(), (std::vector<std::string>{"ReleaseMaterial 1"}));
  CQMGUIDesktop bare(nullptr, TestClock);
  EXPECT_EQ(bare.GetTooltipMaterial(), -1);
}

class GUITooltipTest : public GUIDesktopTest {
 protected:
  // The button covers 20..34 and 30..44 inside w. The font writes into render.calls, so font calls
  // and render calls interleave in one list. The hover at (25, 35) happens at time 5000, and Take
  // drops everything before it.
  GUITooltipTest()
      : w(log, "w", &desktop, 0, 0, 100, 100), button(log, "b", &w, 1, {20, 30, 15, 15}), font(render.calls) {
    button.SetTooltip("PLAY %d%s");
    desktop.SetFont(&font);
    gNow = 5000;
    Move(25, 35);
    render.Take();
  }
  // The calls of one frame, the tree's drawing (the windows log elsewhere) left out.
  std::vector<std::string> Frame() {
    desktop.Draw();
    return render.Take();
  }

  CLoggingWindow w;
  CLoggingControl button;
  CLoggingFont font;
};

TEST_F(GUITooltipTest, ShowsOnlyAfterTwoSecondsAndDrawsTheTextVerbatim) {
  // 2000 ms after the hover nothing shows yet; at 2001 ms the box appears. The text keeps "%d%s"
  // as written, with no arguments filled in.
  gNow = 7000;
  EXPECT_TRUE(Frame().empty());
  gNow = 7001;
  EXPECT_EQ(Frame(), (std::vector<std::string>{"BindTexture 0 -1", "ApplyMaterial 1",
                                               "DrawRectagle2D 25 23 37 6",  // 9 bytes at 4 pixels, plus one
                                               "font colour 1 1 1 1", "font text 25 23 PLAY %d%s"}));
}

TEST_F(GUITooltipTest, AnyMovementRestartsTheWait) {
  gNow = 7001;
  // Hovering the same point again does not reset the timer, so the tooltip still shows. Moving to
  // (26, 35) at 7001 does reset it, so the box returns only at 9002, 2001 ms later.
  Move(25, 35);  // the same place: not a movement
  EXPECT_FALSE(Frame().empty());
  Move(26, 35);
  EXPECT_TRUE(Frame().empty());
  gNow = 9001;
  EXPECT_TRUE(Frame().empty());
  gNow = 9002;
  EXPECT_FALSE(Frame().empty());
}

TEST_F(GUITooltipTest, NoBoxWithoutTextFontOrHoverOrWhileCaptured) {
  // 4000 ms have passed, so only the other conditions decide. These are empty text, capture during
  // a press, and a missing font.
  gNow = 9000;
  button.SetTooltip("");
  EXPECT_TRUE(Frame().empty());
  button.SetTooltip("PLAY");
  Button(QMGUI_EVENT_DOWN);
  EXPECT_TRUE(desktop.IsCaptured());
  EXPECT_TRUE(Frame().empty());
  Button(QMGUI_EVENT_UP);
  EXPECT_FALSE(Frame().empty());
  desktop.SetFont(nullptr);
  EXPECT_TRUE(Frame().empty());
}

}  // namespace
