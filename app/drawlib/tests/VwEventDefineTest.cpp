// The event sink on a view that prepares its context as the editing view
// does, and what parts do through it: handle geometry, hit tests, the
// rubber-band test, invalidation and XOR drag feedback on a real surface.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/VwGroupParts.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/tests/PartsTestSupport.h"
#include "platform/gdi/bitmaps/PngWriter.h"
#include "testing/TestOutput.h"

namespace {

std::string OutputPath(const char* name) { return testing_support::TestOutputPath(name); }

}  // namespace

TEST(VwEventDefine, PageClampingAndDefaults) {
  CVwEventDefine sink;
  DPOINT p{5000, -4500};
  sink.ClampPointToPage(&p);
  EXPECT_TRUE(p.x == 4000 && p.y == -4000);
  DPOINT offset{300, 0};
  const DRECT bounds{-3900, 0, 3900, 100};
  sink.ClampOffsetToPage(&offset, &bounds);
  EXPECT_TRUE(offset.x == 100 && offset.y == 0);
  DPOINT wide{-50, 0};
  const DRECT tooWide{-4100, 0, 4200, 100};
  sink.SnapOffset(&wide, &tooWide, 1);
  EXPECT_EQ(tooWide.right + wide.x, 4000);
  DRECT margins{10, 10, 10, 10};
  const DRECT nearEdge{-3995, -3000, 3998, 3000};
  sink.ClampRectToPage(&margins, &nearEdge);
  EXPECT_TRUE(margins.left == 5 && margins.right == 2 && margins.top == 10 && margins.bottom == 10);
  EXPECT_EQ(sink.GetResolution(), 254.0);
  EXPECT_EQ(sink.m_bContextMenu, 1);
  EXPECT_EQ(sink.IsDetailEditing(nullptr), 1);
  // Without a view nothing is drawn, captured or invalidated.
  EXPECT_EQ(sink.CaptureMouse(), nullptr);
  EXPECT_EQ(sink.InvalidateDRect(nullptr, TRUE), 0);
}

TEST(VwEventDefine, ConversionsFollowTheViewsMapping) {
  TestView view(320, 100);
  view.m_scroll = {1234, 567};
  CVwEventDefine sink;
  sink.SetView(&view);
  DPOINT size{254, 254};
  sink.SizeLPtoDP(&size);
  EXPECT_TRUE(size.x == 96 && size.y == 96);
  DPOINT centre{0, 0};
  sink.PointLPtoDP(&centre);
  EXPECT_NEAR(centre.x, 4000 * 96 / 254.0 - 1234, 1);
  sink.PointDPtoLP(&centre);
  EXPECT_NEAR(centre.x, 0, 2);

  CVwRectParts part;
  DetailSink detail(1, &view);
  DetailSink frameMode(0, &view);
  DPOINT small{};
  DPOINT large{};
  detail.GetHandleSize(&small, &part);
  frameMode.GetHandleSize(&large, &part);
  EXPECT_NEAR(small.x / large.x, 0.75, 0.05);  // whole logical units
  TestView halfZoom(320, 50);
  DetailSink zoomedOut(0, &halfZoom);
  DPOINT halved{};
  zoomedOut.GetHandleSize(&halved, &part);
  EXPECT_NEAR(halved.x / large.x, 2.0, 0.1);
}

TEST(VwEventDefine, OnlyASingleSelectionStartsEditing) {
  CVwPartsContainer container(nullptr);
  auto* a = new CTestHookParts;
  auto* b = new CTestHookParts;
  container.AddPart(a);
  container.AddPart(b);
  container.Select(a, 0);
  container.Select(b, 0);
  CVwEventDefine sink;
  sink.OnEditRequest(&container);
  EXPECT_EQ(a->m_editRequests + b->m_editRequests, 0);
  container.Deselect(b);
  sink.OnEditRequest(&container);
  EXPECT_EQ(a->m_editRequests, 1);
}

TEST(VwPartsHitTest, TurnedPartIsHitByItsUprightBoxPlusTheHandleMargin) {
  TestView view;
  DetailSink frameMode(0, &view);
  DetailSink detail(1, &view);
  // A long thin bar turned by 45 degrees: the left-top corner of its upright
  // box lies well outside the bar itself.
  std::unique_ptr<CVwRectParts> bar(MakeRect(-1000, -50, 1000, 50, 45));
  DPOINT frame[4];
  bar->GetFrame(frame, 0);
  DRECT box{};
  BoundingDRect(&box, frame, 4);
  DPOINT margin{};
  frameMode.GetHandleSize(&margin, bar.get());
  EXPECT_EQ(bar->HitTest(box.left + 20, box.top + 20, &frameMode), 1);
  EXPECT_EQ(bar->HitTest(box.left - margin.x, box.top, &frameMode), 1);
  // The frame grows by 1.5 handle sizes in its own axes before the upright
  // box is taken: at 45 degrees that box reaches about 2.1 sizes further.
  EXPECT_EQ(bar->HitTest(box.left - 2 * margin.x, box.top, &frameMode), 1);
  EXPECT_EQ(bar->HitTest(box.left - 3 * margin.x, box.top, &frameMode), 0);
  EXPECT_EQ(bar->HitTest(box.left + 20, box.top + 20, &detail), 0);
  EXPECT_EQ(bar->HitTest(0, 0, &detail), 1);
  // Rubber band: wholly inside needs the whole grown box; touching is enough
  // otherwise.
  const DRECT around{box.left - 500, box.top - 500, box.right + 500, box.bottom + 500};
  const DRECT corner{box.left - 500, box.top - 500, box.left + 10, box.top + 10};
  EXPECT_EQ(bar->IsInsideRect(around, &frameMode, 1), 1);
  EXPECT_EQ(bar->IsInsideRect(corner, &frameMode, 1), 0);
  EXPECT_EQ(bar->IsInsideRect(corner, &frameMode, 0), 1);
  // Without a sink the frame alone counts.
  EXPECT_EQ(bar->HitTest(box.left + 20, box.top + 20, nullptr), 0);
}

TEST(VwPartsHitTest, HighestHandleWinsWhereHandlesOverlap) {
  TestView view;
  DetailSink sink(0, &view);
  std::unique_ptr<CVwRectParts> tiny(MakeRect(0, 0, 20, 20));
  int handle = -1;
  EXPECT_EQ(tiny->HitTestHandle(10, 10, &handle, &sink), 1);
  EXPECT_EQ(handle, 7);
  EXPECT_EQ(tiny->HitTestHandle(-3, -3, &handle, &sink), 1);
  EXPECT_EQ(handle, 7);  // handles 0, 1, 6, 7 all cover the left-top corner
  std::unique_ptr<CVwRectParts> large(MakeRect(0, 0, 2000, 2000));
  EXPECT_EQ(large->HitTestHandle(2000, 1000, &handle, &sink), 1);
  EXPECT_EQ(handle, 3);
  EXPECT_EQ(large->HitTestHandle(1000, 1000, &handle, &sink), 0);
}

TEST(VwPartsHitTest, InvalidationCoversTheGrownBoxInDevicePixels) {
  TestView view;
  DetailSink sink(0, &view);
  std::unique_ptr<CVwRectParts> part(MakeRect(0, 0, 254, 254));
  part->Invalidate(&sink, 1);
  ASSERT_EQ(view.m_invalidated.size(), 1u);
  const RECT r = view.m_invalidated[0];
  // 160 is the page centre at 10 pixels per inch (157.48 truncated plus one).
  EXPECT_LE(r.left, 157);
  EXPECT_GE(r.right, 167);
  sink.InvalidateDRect(nullptr, TRUE);
  EXPECT_EQ(view.m_invalidated.back().left, -1);
  CVwEventDefine noView;
  part->Invalidate(&noView, 1);
  EXPECT_EQ(view.m_invalidated.size(), 2u);
}

TEST(VwPartsFeedback, XorFeedbackDrawnTwiceLeavesTheSurfaceUnchanged) {
  TestView view(320, 10);
  DetailSink sink(1, &view);
  auto group = std::make_unique<CVwGroupParts>();
  group->AddChild(MakeRect(-2000, -1000, -500, 500));
  group->AddChild(MakeRect(500, 500, 2500, 1500, 20));
  std::unique_ptr<CVwRectParts> turned(MakeRect(-1500, -1500, 1500, 0, 30));
  CVwParts polyline;
  for (DPOINT p : {DPOINT{-3000, 3000}, DPOINT{0, 2000}, DPOINT{3000, 3000}}) polyline.AddPoint(p);

  const std::vector<uint32_t> blank = view.Snapshot();
  CVwParts* parts[] = {turned.get(), group.get(), &polyline};
  for (CVwParts* part : parts) {
    const struct {
      const char* name;
      std::function<void()> draw;
    } feedbacks[] = {
        {"handle", [&] { part->DrawHandleFeedback(&sink, 2, 300, 200); }},
        {"scale", [&] { part->DrawScaleFeedback(&sink, 1.5, 0.5, 0, 0); }},
        {"rotate", [&] { part->DrawRotateFeedback(&sink, 25); }},
    };
    for (const auto& f : feedbacks) {
      SCOPED_TRACE(f.name);
      f.draw();
      EXPECT_NE(view.Snapshot(), blank);
      f.draw();
      EXPECT_EQ(view.Snapshot(), blank);
    }
  }
  const DPOINT offset{250, -250};
  CVwPartsContainer container(nullptr);
  CVwParts* moved = MakeRect(-500, -500, 500, 500, 10);
  container.AddPart(moved);
  container.Select(moved, 0);
  sink.DrawMoveFeedback(&container, offset);
  EXPECT_NE(view.Snapshot(), blank);
  sink.DrawMoveFeedback(&container, offset);
  EXPECT_EQ(view.Snapshot(), blank);
  sink.DrawRubberBandRect({-1000, -1000}, {1200, 800});
  EXPECT_NE(view.Snapshot(), blank);
  sink.DrawRubberBandRect({1200, 800}, {-1000, -1000});
  EXPECT_EQ(view.Snapshot(), blank);
}

// The turn's outline is the part's frame turned by its angle plus the
// drag: a wide frame (200 x 50 pixels) turned a quarter is outlined tall,
// and a frame at 30 degrees turned back by 30 is outlined upright. The
// dotted outline marks every edge of the expected box and nothing where
// the other box would lie.
TEST(VwPartsFeedback, TheTurnsOutlineIsTheFrameAtTheNewAngle) {
  const DRECT wide{-2540, -635, 2540, 635};
  const DRECT tall{-635, -2540, 635, 2540};
  const struct {
    const char* name;
    double angle, degrees;
    DRECT expected, elsewhere;
  } cases[] = {
      {"upright turned a quarter", 0, 90, tall, wide},
      {"turned back upright", 30, -30, wide, tall},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestView view(320, 10);
    DetailSink sink(1, &view);
    std::unique_ptr<CVwRectParts> part(MakeRect(wide.left, wide.top, wide.right, wide.bottom, c.angle));
    const std::vector<uint32_t> blank = view.Snapshot();
    part->DrawRotateFeedback(&sink, c.degrees);
    const std::vector<uint32_t> drawn = view.Snapshot();
    // Pixels changed in the device rectangle [x0, x1] x [y0, y1].
    const auto changed = [&](int x0, int y0, int x1, int y1) {
      int count = 0;
      for (int y = std::max(y0, 0); y <= std::min(y1, 319); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, 319); ++x)
          count += drawn[static_cast<size_t>(y) * 320 + x] != blank[static_cast<size_t>(y) * 320 + x];
      return count;
    };
    const auto device = [&](const DRECT& r) {
      DPOINT a{r.left, r.top}, b{r.right, r.bottom};
      sink.PointLPtoDP(&a);
      sink.PointLPtoDP(&b);
      return RECT{static_cast<LONG>(a.x), static_cast<LONG>(a.y), static_cast<LONG>(b.x), static_cast<LONG>(b.y)};
    };
    const RECT e = device(c.expected), o = device(c.elsewhere);
    // Each edge of the expected box, a band of three pixels along its
    // middle half: a dotted line marks about every other pixel.
    const int w = e.right - e.left, h = e.bottom - e.top;
    EXPECT_GE(changed(e.left - 1, e.top + h / 4, e.left + 1, e.bottom - h / 4), h / 8) << "left";
    EXPECT_GE(changed(e.right - 1, e.top + h / 4, e.right + 1, e.bottom - h / 4), h / 8) << "right";
    EXPECT_GE(changed(e.left + w / 4, e.top - 1, e.right - w / 4, e.top + 1), w / 8) << "top";
    EXPECT_GE(changed(e.left + w / 4, e.bottom - 1, e.right - w / 4, e.bottom + 1), w / 8) << "bottom";
    // The far edges of the other box lie outside the expected one.
    const bool otherIsWide = o.right - o.left > w;
    if (otherIsWide) {
      EXPECT_EQ(changed(o.left - 1, o.top + 3, o.left + 1, o.bottom - 3), 0) << "other box's left edge";
      EXPECT_EQ(changed(o.right - 1, o.top + 3, o.right + 1, o.bottom - 3), 0) << "other box's right edge";
    } else {
      EXPECT_EQ(changed(o.left + 3, o.top - 1, o.right - 3, o.top + 1), 0) << "other box's top edge";
      EXPECT_EQ(changed(o.left + 3, o.bottom - 1, o.right - 3, o.bottom + 1), 0) << "other box's bottom edge";
    }
    EXPECT_EQ(changed(e.left + 3, e.top + 3, e.right - 3, e.bottom - 3), 0) << "inside";
  }
}

TEST(VwPartsFeedback, PartsAndHandlesDrawOnTheView) {
  TestView view(320, 10);
  DetailSink sink(0, &view);
  std::unique_ptr<CVwRectParts> turned(MakeRect(-2500, -1000, 1500, 1500, 30));
  auto group = std::make_unique<CVwGroupParts>();
  group->AddChild(MakeRect(1800, -3000, 3000, -2000));
  group->AddChild(MakeRect(2200, -2500, 3600, -1000));
  {
    CDC* dc = view.GetClientDC();
    view.OnPrepareDC(dc);
    turned->Draw(dc, &sink);
    turned->DrawHandles(dc, &sink);
    group->Draw(dc, &sink);
    group->DrawHandles(dc, &sink);
    view.ReleaseClientDC(dc);
  }
  const std::vector<uint32_t> pixels = view.Snapshot();
  const auto pixelAt = [&](CVwParts* part, int handle) {
    DPOINT h{};
    part->GetHandlePoint(&h, &sink, handle);
    sink.PointLPtoDP(&h);
    return pixels[static_cast<size_t>(h.y) * 320 + static_cast<size_t>(h.x)];
  };
  // Handle 0 is red, and every other handle black; of the eight handles
  // of an upright frame, handle 6 is blue. A turned part shows only the
  // four corners of its bounding box (handles 0 to 3).
  struct Case {
    CVwParts* part;
    int handle;
    uint32_t colour;
  };
  for (const Case c : {Case{turned.get(), 0, 0xFF0000u}, Case{turned.get(), 1, 0x000000u},
                       Case{turned.get(), 3, 0x000000u}, Case{group.get(), 0, 0xFF0000u},
                       Case{group.get(), 6, 0x0000FFu}, Case{group.get(), 2, 0x000000u}}) {
    EXPECT_EQ(pixelAt(c.part, c.handle), c.colour) << (c.part == group.get() ? "group " : "part ") << c.handle;
  }
  turned->DrawRotateFeedback(&sink, -20);
  EXPECT_NE(view.Snapshot(), pixels) << "the turn's outline shows";
  WriteSurfacePng(view.Surface(), OutputPath("drawlib_turned_part_handles.png"));
}
