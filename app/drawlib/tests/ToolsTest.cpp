// The tools driven as the view drives them: creation drags with their
// Shift rules, selection by click and rubber band, moves with the Ctrl
// copy, handle drags, arrow keys, rotation, the point tool's clicks and
// placement, and Escape leaving both the parts and the screen as they were.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/VwBezierParts.h"
#include "app/drawlib/parts/VwLineParts.h"
#include "app/drawlib/tests/PartsTestSupport.h"
#include "app/drawlib/tools/VwToolManager.h"
#include "platform/ui/window/Messages.h"

namespace {

// A sink that counts the undo snapshots and answers a chosen tool after a
// creation (the select tool unless told otherwise).
class ToolSink : public CVwEventDefine {
 public:
  void SaveUndoState() override { ++m_undoSnapshots; }
  // The manager asks this once a part has been made, so a test can choose between going back to
  // the select tool and staying with the current one.
  int GetToolAfterCreate(CVwToolManager*, CVwPartsContainer*, CVwParts*) override { return m_toolAfterCreate; }
  int GetToolAfterCancel(CVwToolManager*) override { return CVwTool::kSelect; }
  int m_undoSnapshots = 0;
  int m_toolAfterCreate = CVwTool::kSelect;
};

// A page of 8000 units on a 320-pixel view: 25 units a pixel.
class Tools : public ::testing::Test {
 protected:
  Tools() : container(nullptr) { manager.SetEventSink(&view, &sink); }

  // One complete drag as the window would report it, with the button flag set on the moves. The
  // halfway move makes the tool draw feedback that the second move has to replace.
  void Drag(DPOINT from, DPOINT to, UINT flags = 0) {
    manager.OnLButtonDown(&container, flags, from.x, from.y);
    manager.OnMouseMove(&container, flags | MK_LBUTTON, (from.x + to.x) / 2, (from.y + to.y) / 2);
    manager.OnMouseMove(&container, flags | MK_LBUTTON, to.x, to.y);
    manager.OnLButtonUp(&container, flags, to.x, to.y);
  }
  // The head of the list is the topmost part, where a newly created or copied part is expected.
  CVwParts* Top() const { return static_cast<CVwParts*>(container.GetParts().GetHead()); }
  int Count() const { return static_cast<int>(container.GetParts().GetCount()); }
  // The returned pointer is for checks only and is good for as long as the container holds the
  // part.
  CVwRectParts* AddRect(double l, double t, double r, double b) {
    CVwRectParts* part = MakeRect(l, t, r, b);
    container.AddPart(part);
    return part;
  }

  // Members are destroyed in reverse order, so the view and the sink, whose addresses the manager
  // was given, outlive it.
  TestView view;
  ToolSink sink;
  CVwToolManager manager;
  CVwPartsContainer container;
};

TEST_F(Tools, RectangleToolCreatesFromTheDragWithTheShiftRules) {
  struct Case {
    const char* name;
    bool line;
    DPOINT to;
    UINT flags;
    DRECT frame;
  };
  const Case cases[] = {
      {"a plain drag", false, {1000, 600}, 0, {0, 0, 1000, 600}},
      {"Shift makes a square of the smaller side", false, {1000, 600}, MK_SHIFT, {0, 0, 600, 600}},
      {"up and left", false, {-800, -500}, 0, {-800, -500, 0, 0}},
      {"a line with Shift keeps the larger component", true, {300, 900}, MK_SHIFT, {0, 0, 0, 900}},
      {"a tie keeps the horizontal", true, {700, 700}, MK_SHIFT, {0, 0, 700, 0}},
  };
  for (const Case& c : cases) {
    container.DeleteAll();
    CVwRectParts* part = c.line ? static_cast<CVwRectParts*>(new CVwLineParts) : new CVwRectParts;
    // Set anew for each case, because the sink sends the manager back to the select tool after the
    // creation before it.
    manager.SetTool(&container, CVwTool::kRectangle, part, nullptr, nullptr);
    Drag({0, 0}, c.to, c.flags);
    ASSERT_EQ(Count(), 1) << c.name;
    DPOINT corners[4];
    Top()->GetFrame(corners, 0);
    DRECT box{};
    // The box puts the corners in order, so a drag up and left can be compared in the same way as
    // one down and right.
    BoundingDRect(&box, corners, 4);
    EXPECT_NEAR(box.left, c.frame.left, 1.01) << c.name;
    EXPECT_NEAR(box.top, c.frame.top, 1.01) << c.name;
    EXPECT_NEAR(box.right, c.frame.right, 1.01) << c.name;
    EXPECT_NEAR(box.bottom, c.frame.bottom, 1.01) << c.name;
    EXPECT_TRUE(container.IsSelected(Top())) << c.name;
    EXPECT_EQ(manager.GetCurrentKind(), CVwTool::kSelect) << c.name << ": the sink chose the select tool";
  }
  // One snapshot for each of the five creations; choosing tools and clearing the container take
  // none.
  EXPECT_EQ(sink.m_undoSnapshots, 5);
  EXPECT_FALSE(view.m_captured);
}

TEST_F(Tools, AClickWithoutADragCreatesNothingAndContinuingKeepsTheTool) {
  // With this answer the manager stays with the rectangle tool after a creation, so the second
  // drag below needs no new SetTool.
  sink.m_toolAfterCreate = CVwTool::kRectangle;
  manager.SetTool(&container, CVwTool::kRectangle, new CVwRectParts, nullptr, nullptr);
  manager.OnLButtonDown(&container, 0, 100, 100);
  manager.OnLButtonUp(&container, 0, 100, 100);
  // The press and release were at the same point, so there is no extent to make a part from.
  EXPECT_EQ(Count(), 0);
  Drag({0, 0}, {500, 500});
  Drag({600, 600}, {900, 900});
  EXPECT_EQ(Count(), 2) << "one template makes any number of parts";
  EXPECT_EQ(manager.GetCurrentKind(), CVwTool::kRectangle);
}

TEST_F(Tools, ClickingSelectsShiftTogglesAndTheRubberBandSelectsWhatItTouches) {
  CVwRectParts* a = AddRect(-2000, -2000, -1000, -1000);
  CVwRectParts* b = AddRect(1000, 1000, 2000, 2000);
  manager.OnLButtonDown(&container, 0, -1500, -1500);
  manager.OnLButtonUp(&container, 0, -1500, -1500);
  EXPECT_TRUE(container.IsSelected(a));
  // Shift adds the second part to the selection; without it the click would have replaced the
  // first.
  manager.OnLButtonDown(&container, MK_SHIFT, 1500, 1500);
  manager.OnLButtonUp(&container, MK_SHIFT, 1500, 1500);
  EXPECT_TRUE(container.IsSelected(a) && container.IsSelected(b));
  manager.OnLButtonDown(&container, MK_SHIFT, 1500, 1500);
  manager.OnLButtonUp(&container, MK_SHIFT, 1500, 1500);
  EXPECT_FALSE(container.IsSelected(b)) << "Shift-click on a selected part deselects it";
  // A band from empty space over the second part only.
  Drag({500, 500}, {1200, 1200});
  // A plain band starts a new selection. It covers only the corner of the second part from 1000 to
  // 1200, and touching is enough.
  EXPECT_FALSE(container.IsSelected(a));
  EXPECT_TRUE(container.IsSelected(b));
  // With Shift only parts wholly inside count.
  Drag({-2500, -2500}, {1200, 1200}, MK_SHIFT);
  // This band holds the first part entirely but again only a corner of the second, which was
  // selected before and now drops out.
  EXPECT_TRUE(container.IsSelected(a));
  EXPECT_FALSE(container.IsSelected(b));
}

TEST_F(Tools, MovesBelowOneUnitChangeNothingAndCtrlCopies) {
  CVwRectParts* a = AddRect(0, 0, 1000, 1000);
  // The movement is 0.6 by 0.9, longer than one unit along the diagonal but shorter on each axis.
  // The axes are therefore judged separately, and a move too small takes no snapshot either.
  Drag({500, 500}, {500.6, 500.9});
  EXPECT_EQ(FrameOf(a).left, 0);
  EXPECT_EQ(sink.m_undoSnapshots, 0);
  Drag({500, 500}, {501, 500});
  EXPECT_EQ(FrameOf(a).left, 1) << "a move of exactly one unit moves";
  // Starts at 501 to stay inside the part that has just moved.
  Drag({501, 500}, {1001, 800}, MK_CONTROL);
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(FrameOf(a).left, 1) << "the original stays";
  EXPECT_FALSE(container.IsSelected(a));
  CVwParts* copy = Top();
  EXPECT_TRUE(container.IsSelected(copy));
  // The offset of 500 by 300 is applied to the copy alone: 1 + 500 = 501 and 0 + 300 = 300.
  EXPECT_EQ(FrameOf(copy).left, 501);
  EXPECT_EQ(FrameOf(copy).top, 300);
}

TEST_F(Tools, HandleDragsKeepProportionsOrStraightenLinesWithShift) {
  CVwRectParts* a = AddRect(0, 0, 1000, 500);
  container.Select(a, 0);
  // The right-bottom corner (handle 4) pulled out further right than down.
  Drag({1000, 500}, {2000, 600}, MK_SHIFT);
  DRECT f = FrameOf(a);
  // The pull downwards stretches the height by a factor of 1.2 and the one to the right the width
  // by 2. The smaller factor rules, so 1000 by 500 becomes 1200 by 600.
  EXPECT_NEAR((f.right - f.left) / (f.bottom - f.top), 2.0, 0.01) << "aspect kept";
  EXPECT_NEAR(f.right, 1200, 2);

  container.DeleteAll();
  auto* line = new CVwLineParts;
  const DRECT ends{0, 0, 1000, 300};
  line->SetFrameDRect(&ends);
  container.AddPart(line);
  container.Select(line, 0);
  DPOINT end{};
  // The line's ends are handles 0 and 1. Asking for the position lets the press land exactly on
  // the second end.
  line->GetHandlePoint(&end, &sink, 1);
  Drag(end, {end.x + 200, end.y + 1500}, MK_SHIFT);
  DPOINT from{};
  DPOINT to{};
  line->GetHandlePoint(&from, &sink, 0);
  line->GetHandlePoint(&to, &sink, 1);
  // Seen from the fixed end, the pointer stops at (1200, 1800). The vertical distance is the
  // larger, so Shift drops the horizontal one.
  EXPECT_NEAR(from.x, to.x, 1) << "closer to vertical: a vertical line";
}

TEST_F(Tools, ClickingAHandleWithoutMovingAndEscapeLeaveTheScreenAndThePartsAsTheyWere) {
  CVwRectParts* a = AddRect(-1000, -1000, 1000, 500);
  container.Select(a, 0);
  const DRECT before = FrameOf(a);
  // Taken after the selection, so the handles belong to the screen that has to come back.
  const auto screen = view.Snapshot();
  manager.OnLButtonDown(&container, 0, 1000, 500);
  manager.OnLButtonUp(&container, 0, 1000, 500);
  EXPECT_EQ(view.Snapshot(), screen) << "the press feedback was erased";

  // Escape in the middle of each kind of drag.
  const DPOINT presses[] = {{1000, 500}, {0, 0}, {3000, 3000}};
  for (const DPOINT press : presses) {
    manager.OnLButtonDown(&container, 0, press.x, press.y);
    // Without this check a press that started nothing would leave the later comparisons with
    // little to prove.
    ASSERT_NE(manager.GetCurrentTool()->GetState(), CVwTool::kIdle);
    manager.OnMouseMove(&container, MK_LBUTTON, press.x - 700, press.y - 300);
    // The second move has to remove the feedback of the first, so leftovers from either would show
    // after Escape.
    manager.OnMouseMove(&container, MK_LBUTTON, press.x - 900, press.y - 400);
    EXPECT_NE(view.Snapshot(), screen) << "feedback is on the screen";
    manager.OnKeyDown(&container, VK_ESCAPE, 1, 0);
    EXPECT_EQ(view.Snapshot(), screen) << "Escape erased the feedback of the press at " << press.x;
    // The button is still down when Escape is pressed. Its release must not complete the abandoned
    // drag.
    manager.OnLButtonUp(&container, 0, press.x - 900, press.y - 400);
    const DRECT after = FrameOf(a);
    EXPECT_TRUE(EqualDRect(&before, &after));
  }
  EXPECT_EQ(sink.m_undoSnapshots, 0);
  EXPECT_FALSE(view.m_captured);
}

TEST_F(Tools, ArrowKeysMoveTheSelectionByOneUnit) {
  CVwRectParts* a = AddRect(0, 0, 100, 100);
  AddRect(500, 500, 600, 600);
  container.Select(a, 0);
  manager.OnKeyDown(&container, VK_RIGHT, 1, 0);
  manager.OnKeyDown(&container, VK_RIGHT, 1, 0);
  manager.OnKeyDown(&container, VK_UP, 1, 0);
  EXPECT_EQ(FrameOf(a).left, 2);
  // Vertical positions grow downwards, so the up key gives -1.
  EXPECT_EQ(FrameOf(a).top, -1);
  EXPECT_EQ(sink.m_undoSnapshots, 3);
  // At the page's edge the step is limited.
  CVwRectParts* edge = AddRect(3950, 0, 4000, 100);
  // A null part clears the whole selection; otherwise the keys would move the first part too.
  container.Deselect(nullptr);
  container.Select(edge, 0);
  manager.OnKeyDown(&container, VK_RIGHT, 1, 0);
  EXPECT_EQ(FrameOf(edge).right, 4000);
  // Locked parts do not move and take no snapshot.
  edge->SetLocked(TRUE);
  // The count is taken here because the step at the edge came after the last check of it.
  const int snapshots = sink.m_undoSnapshots;
  manager.OnKeyDown(&container, VK_LEFT, 1, 0);
  EXPECT_EQ(sink.m_undoSnapshots, snapshots);
}

TEST_F(Tools, TheRotateToolTurnsBySingleAxesWithShiftAndHandsBackTheSelectTool) {
  CVwRectParts* a = AddRect(-1000, -500, 1000, 500);
  container.Select(a, 0);
  manager.SetTool(&container, CVwTool::kRotate, nullptr, nullptr, nullptr);
  DPOINT corner{};
  a->GetHandlePoint(&corner, &sink, 4);
  // Straight up from the right-bottom corner with a little sideways
  // movement that Shift drops.
  manager.OnLButtonDown(&container, 0, corner.x, corner.y);
  // Shift keeps only the larger component, so the pointer counts as being at (1000, -1000) and not
  // at (1100, -1000).
  manager.OnMouseMove(&container, MK_LBUTTON | MK_SHIFT, corner.x + 100, corner.y - 1500);
  manager.OnLButtonUp(&container, MK_SHIFT, corner.x + 100, corner.y - 1500);
  // The expected angle below holds only if the drag began at this corner with the centre at the
  // origin.
  ASSERT_NEAR(corner.x, 1000, 1e-9);
  ASSERT_NEAR(corner.y, 500, 1e-9);
  // About the centre, from (1000, 500) to (1000, -1000): from 26.57 degrees
  // below the axis to 45 above it, counter-clockwise on the page.
  const double expected = 45.0 + std::atan(0.5) * 180 / kPi;
  EXPECT_NEAR(a->GetAngle(), expected, 0.5);
  EXPECT_EQ(sink.m_undoSnapshots, 1);
  EXPECT_EQ(manager.GetCurrentKind(), CVwTool::kSelect);
}

TEST_F(Tools, ThePointToolCollectsClicksAndEscapeDropsThemButStays) {
  manager.SetTool(&container, CVwTool::kPoint, new CVwBezierParts, nullptr, nullptr);
  // Taken with the tool set but nothing clicked, since the screen must return to this state twice.
  const auto screen = view.Snapshot();
  manager.OnLButtonDown(&container, 0, 0, 0);
  manager.OnLButtonUp(&container, 0, 0, 0);
  // Moves without a button stretch the rubber segment from the last clicked point to the pointer.
  manager.OnMouseMove(&container, 0, 800, 200);
  manager.OnLButtonDown(&container, 0, 800, 200);
  manager.OnLButtonUp(&container, 0, 800, 200);
  manager.OnMouseMove(&container, 0, 900, 900);
  manager.OnKeyDown(&container, VK_ESCAPE, 1, 0);
  EXPECT_EQ(Count(), 0);
  // Escape gives up the collected points but not the tool or its template, so the second round
  // below starts without another SetTool.
  EXPECT_EQ(manager.GetCurrentKind(), CVwTool::kPoint);
  EXPECT_EQ(view.Snapshot(), screen);

  manager.OnLButtonDown(&container, 0, 0, 0);
  manager.OnLButtonUp(&container, 0, 0, 0);
  manager.OnMouseMove(&container, 0, 800, 200);
  manager.OnLButtonDown(&container, 0, 800, 200);
  manager.OnLButtonUp(&container, 0, 800, 200);
  // A double click arrives after an ordinary press and release at the same place, as the window
  // would send it. It ends the collecting and makes the part.
  manager.OnLButtonDblClk(&container, 0, 800, 200);
  ASSERT_EQ(Count(), 1);
  EXPECT_TRUE(Top()->IsKindOf(RUNTIME_CLASS(CVwBezierParts)));
  EXPECT_TRUE(container.IsSelected(Top()));
  EXPECT_EQ(view.Snapshot(), screen) << "the rubber segment went";
}

TEST_F(Tools, APlacedPartIsCentredOnThePointAndLandsWithinThePage) {
  auto* part = new CVwRectParts;
  const DPOINT at{0, 0};
  // Passing a point together with the part puts the tool into placing: the part follows the
  // pointer and one press sets it down.
  manager.SetTool(&container, CVwTool::kPoint, part, &at, nullptr);
  EXPECT_TRUE(manager.IsPlacing());
  manager.OnMouseMove(&container, 0, 5000, 200);
  // The pointer is 1000 units beyond the page's right edge, so a part centred on it would lie
  // outside without the limit.
  manager.OnLButtonDown(&container, 0, 5000, 200);
  ASSERT_EQ(Count(), 1);
  const DRECT f = FrameOf(Top());
  EXPECT_LE(f.right, 4000) << "placed within the page";
  // After a placement the point tool's next clicks collect points again.
  manager.SetTool(&container, CVwTool::kPoint, new CVwBezierParts, nullptr, nullptr);
  // Without a point in the call the manager leaves placing mode, even though the tool is of the
  // same kind.
  EXPECT_FALSE(manager.IsPlacing());
}

}  // namespace
