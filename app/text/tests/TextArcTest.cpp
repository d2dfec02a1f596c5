// The arc of disc-label text: the circle, bending and straightening with the
// bulge handle (the lens rule), disc-centred arcs and their limits,
// mirroring, characters on the band, hit tests and the sector polygon.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/tests/PartsTestSupport.h"
#include "app/drawlib/tools/VwToolManager.h"
#include "platform/ui/window/Messages.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "app/text/tests/TextTestSupport.h"

namespace {

constexpr double kPi = 3.141592653589793;

TEST(TextArcGeometry, CircleThroughThreePoints) {
  DPOINT c{};
  double r = 0;
  ASSERT_EQ(CircleFromThreePoints({-100, 0}, {0, -100}, {100, 0}, &c, &r), 1);
  EXPECT_NEAR(c.x, 0, 1e-9);
  EXPECT_NEAR(c.y, 0, 1e-9);
  EXPECT_NEAR(r, 100, 1e-9);
  EXPECT_EQ(CircleFromThreePoints({0, 0}, {5, 5}, {10, 10}, &c, &r), 0);  // collinear
  EXPECT_EQ(CircleFromThreePoints({1, 1}, {1, 1}, {1, 1}, &c, &r), 0);
  ASSERT_EQ(CircleFromThreePoints({0, 0}, {0, 10}, {0, 0}, &c, &r), 1);  // a diameter
  EXPECT_EQ(c.y, 5);
  EXPECT_EQ(r, 5);
}

TEST(TextArcGeometry, SectorQuartersAndPolygon) {
  EXPECT_EQ(ArcSector(0.1), 5);
  EXPECT_EQ(ArcSector(kPi / 2), 1);
  EXPECT_EQ(ArcSector(kPi), 2);
  EXPECT_EQ(ArcSector(3 * kPi / 2), 3);
  EXPECT_EQ(ArcSector(1.9 * kPi), 4);
  const DRECT box{-100, -100, 100, 100};
  DPOINT out[6];
  // Within the top quarter, the sweep passing through it: two points.
  EXPECT_EQ(ArcSectorPolygon(kPi / 3, kPi / 2, 2 * kPi / 3, box, out), 2);
  // From the right over the top to the left: right-top and left-top corners.
  EXPECT_EQ(ArcSectorPolygon(0.1, kPi / 2, kPi - 0.1, box, out), 4);
  EXPECT_EQ(out[1].x, 100);
  EXPECT_EQ(out[1].y, -100);
  EXPECT_EQ(out[2].x, -100);
  // Across angle 0 within the right quarter: no corner.
  EXPECT_EQ(ArcSectorPolygon(1.9 * kPi, 0, 0.1, box, out), 2);
  // Same quarter the long way round: all four corners.
  EXPECT_EQ(ArcSectorPolygon(2 * kPi / 3, 0, kPi / 3, box, out), 6);
}

class TextArc : public ::testing::Test {
 protected:
  std::unique_ptr<CRodurevTextParts> Straight(DRECT frame = {-500, -50, 500, 50}) {
    auto part = MakeText("Disc Title", "DejaVu Sans", 240, frame);
    return part;
  }
  TextTestApp m_app;
  CVwEventDefine m_sink;  // a page of 8000 x 8000, no view
};

TEST_F(TextArc, BulgeDragWithinTheLensStaysStraight) {
  auto part = Straight();
  EXPECT_EQ(part->IsArcDrag(&m_sink, 8, 0, -10), 0);
  part->MovePoint(&m_sink, 8, 0, -10);
  EXPECT_EQ(part->Layout().mode, TEXTLAYOUT::kStraight);
  EXPECT_EQ(part->GetPointArray()[0].x, -500);
}

TEST_F(TextArc, BulgeDragAboveBendsAndBackStraightens) {
  auto part = Straight();
  EXPECT_EQ(part->IsArcDrag(&m_sink, 8, 0, -300), 1);
  part->MovePoint(&m_sink, 8, 0, -300);
  ASSERT_EQ(part->Layout().mode, TEXTLAYOUT::kArc);
  EXPECT_EQ(part->Layout().arcSide, 0);  // the text stands on the outside, over the top
  DPOINT b{};
  part->GetArcHandlePoint(&b, 0);
  EXPECT_NEAR(b.x, 0, 1e-9);
  EXPECT_NEAR(b.y, -300, 1e-6);
  TEXT_ARC_BAND band{};
  ASSERT_TRUE(part->GetArcBand(&band, 0));
  // The circle through (-500, 0), (0, -300) and (500, 0).
  EXPECT_NEAR(band.centre.y, (500.0 * 500 - 300.0 * 300) / 600, 1e-6);
  // Dragging the bulge back into the frame straightens the text.
  part->MovePoint(&m_sink, 8, 0, 300);
  EXPECT_EQ(part->Layout().mode, TEXTLAYOUT::kStraight);
}

TEST_F(TextArc, BulgeBelowReadsAlongTheBottom) {
  auto part = Straight();
  part->MovePoint(&m_sink, 8, 0, 400);
  ASSERT_EQ(part->Layout().mode, TEXTLAYOUT::kArc);
  EXPECT_EQ(part->Layout().arcSide, 1);
}

TEST_F(TextArc, DiscCentredArcIsLimitedToTheDisc) {
  auto part = Straight({-1000, 2950, 1000, 3050});
  part->SetDiscCentred(TRUE);
  ASSERT_EQ(part->SetArcLayout(0), 1);
  EXPECT_EQ(part->Layout().arcSide, 1);  // below the disc centre: along the bottom
  TEXT_ARC_BAND band{};
  ASSERT_TRUE(part->GetArcBand(&band, 0));
  EXPECT_NEAR(band.centre.x, 0, 1e-9);
  EXPECT_NEAR(band.centre.y, 0, 1e-9);

  // Dragged out to a radius of 5000, it is held at 4000.
  DPOINT b{};
  part->GetArcHandlePoint(&b, 0);
  part->MovePoint(&m_sink, 8, 0, 5000 - b.y);
  part->GetArcHandlePoint(&b, 0);
  EXPECT_NEAR(std::hypot(b.x, b.y), 4000, 1e-6);
  ASSERT_TRUE(part->GetArcBand(&band, 0));
  EXPECT_NEAR(band.centre.x, 0, 1e-6);
  EXPECT_NEAR(band.centre.y, 0, 1e-6);
  EXPECT_EQ(part->ExcludeFromRubberBand(), 1);
}

TEST_F(TextArc, ADiscCentredArcDraggedOntoTheCentreKeepsItsLastArc) {
  // The select tool's drag of the bulge handle, narrow and wide texts alike.
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "wide" : "narrow");
    const DRECT frame{-1000, 2950, 1000, 3050};
    std::unique_ptr<CRodurevTextParts> made;
    if (wide) {
      made = MakeWide(u"Disc Title", "DejaVu Sans", 240, frame);
    } else {
      made = Straight(frame);
    }
    CRodurevTextParts* part = made.get();
    part->SetDiscCentred(TRUE);
    ASSERT_EQ(part->SetArcLayout(0), 1);
    TestView view;
    CVwToolManager tools;
    tools.SetEventSink(&view, &m_sink);
    CVwPartsContainer face(nullptr);
    face.AddPart(made.release());
    face.Select(part, 0);
    const auto drag = [&](DPOINT to) {
      DPOINT b{};
      part->GetArcHandlePoint(&b, 0);
      tools.OnLButtonDown(&face, MK_LBUTTON, b.x, b.y);
      tools.OnMouseMove(&face, MK_LBUTTON, (b.x + to.x) / 2, (b.y + to.y) / 2);
      tools.OnMouseMove(&face, MK_LBUTTON, to.x, to.y);
      tools.OnLButtonUp(&face, 0, to.x, to.y);
    };
    const auto radius = [&] {
      DPOINT b{};
      part->GetArcHandlePoint(&b, 0);
      return std::hypot(b.x, b.y);
    };
    // A drag to a smaller circle is taken.
    drag({0, 2000});
    ASSERT_NEAR(radius(), 2000, 1e-6);
    for (const DPOINT to : {DPOINT{0, 0}, DPOINT{0.3, 0.4}}) {
      SCOPED_TRACE(to.x);
      drag(to);
      EXPECT_NEAR(radius(), 2000, 1e-6) << "refused: the arc stays";
      EXPECT_EQ(part->Layout().mode, TEXTLAYOUT::kArc);
      TEXT_ARC_BAND band{};
      ASSERT_TRUE(part->GetArcBand(&band, 1));
      const double r = (band.outerRadius + band.innerRadius) / 2;
      EXPECT_EQ(part->HitTest(band.centre.x, band.centre.y + r, &m_sink), 1) << "it can still be caught";
    }
  }
}

TEST_F(TextArc, DiscCentredArcWiderThanThePageIsCut) {
  auto part = Straight({-5000, -3050, 5000, -2950});
  part->SetDiscCentred(TRUE);
  part->Layout().mode = TEXTLAYOUT::kArc;
  part->Layout().arcCentreX = 5000;
  part->Layout().arcCentreY = 3050;
  part->AdjustArcPosition();
  const DPOINT* p = part->GetPointArray();
  EXPECT_EQ(p[0].x, -4000);
  EXPECT_EQ(p[1].x, 4000);
  TEXT_ARC_BAND band{};
  ASSERT_TRUE(part->GetArcBand(&band, 0));
  EXPECT_NEAR(band.centre.x, 0, 1e-9);
  EXPECT_NEAR(band.centre.y, 0, 1e-9);
}

TEST_F(TextArc, MirroringFlipsTheArcOfHorizontalTextInYOnly) {
  auto part = Straight();
  part->MovePoint(&m_sink, 8, 0, -300);
  const double y = part->Layout().arcCentreY;
  const DPOINT* p = part->GetPointArray();
  const double h = p[1].y - p[0].y;
  part->MirrorX();
  EXPECT_EQ(part->Layout().arcSide, 0);
  EXPECT_EQ(part->Layout().arcCentreY, y);
  part->MirrorY();
  EXPECT_EQ(part->Layout().arcSide, 1);
  EXPECT_NEAR(part->Layout().arcCentreY, h - y, 1e-9);
}

TEST_F(TextArc, HitTestFollowsTheBand) {
  auto part = Straight();
  part->MovePoint(&m_sink, 8, 0, -300);
  TEXT_ARC_BAND band{};
  ASSERT_TRUE(part->GetArcBand(&band, 1));
  const double r = (band.outerRadius + band.innerRadius) / 2;
  const DPOINT top{band.centre.x, band.centre.y - r};
  EXPECT_EQ(part->HitTest(top.x, top.y, &m_sink), 1);
  EXPECT_EQ(part->HitTest(band.centre.x, band.centre.y - band.innerRadius / 2, &m_sink), 0);  // the gap
  EXPECT_EQ(part->HitTest(band.centre.x, band.centre.y + r, &m_sink), 0);  // beyond the sweep

  // A band across angle 0: the sweep wraps.
  auto vertical = Straight({-50, -500, 50, 500});
  vertical->SetAttribute(TextAttributeId::kVertical, 1, 0);
  const DRECT tall{-50, -500, 50, 500};  // turning the text turned the frame too
  vertical->SetFrameDRect(&tall);
  vertical->MovePoint(&m_sink, 8, 300, 0);
  ASSERT_EQ(vertical->Layout().mode, TEXTLAYOUT::kArc);
  ASSERT_TRUE(vertical->GetArcBand(&band, 1));
  EXPECT_GT(band.startAngle, band.endAngle);
  const double rv = (band.outerRadius + band.innerRadius) / 2;
  EXPECT_EQ(vertical->HitTest(band.centre.x + rv, band.centre.y, &m_sink), 1);
}

TEST_F(TextArc, CharactersBeyondTheBandAreLeftOut) {
  auto part = MakeText("A very long title that cannot fit", "DejaVu Sans", 240, {-100, -50, 100, 50});
  part->MovePoint(&m_sink, 8, 0, -60);
  ASSERT_EQ(part->Layout().mode, TEXTLAYOUT::kArc);
  part->Format().alignment = TEXTFORMAT::kEnd;
  CDC dc;
  dc.Attach(CreateCompatibleDC(nullptr));
  LayOut(*part, &dc, 1);
  const TEXT_TRANSFORM t = part->PassTransform();
  double turn = 0;
  const DPOINT first = part->GetArcCharacterPosition(&dc, 0, 0, 1, 0, &t, &turn);
  EXPECT_EQ(first.x, CRodurevTextParts::kOffBand);
  const int n = part->CountLineCharacters(0);
  const DPOINT last = part->GetArcCharacterPosition(&dc, 0, n - 1, 1, 0, &t, &turn);
  EXPECT_NE(last.x, CRodurevTextParts::kOffBand);
  // Justified text is never cut.
  part->Format().alignment = TEXTFORMAT::kJustified;
  EXPECT_NE(part->GetArcCharacterPosition(&dc, 0, 0, 1, 0, &t, &turn).x, CRodurevTextParts::kOffBand);
  dc.DeleteDC();
}

TEST_F(TextArc, CentredTextOnTopIsCentredOnTheBulge) {
  auto part = MakeText("ABBA", "DejaVu Sans", 240, {-600, -50, 600, 50});
  part->Format().alignment = TEXTFORMAT::kCentre;
  part->MovePoint(&m_sink, 8, 0, -400);
  CDC dc;
  dc.Attach(CreateCompatibleDC(nullptr));
  LayOut(*part, &dc, 1);
  double turnFirst = 0;
  double turnLast = 0;
  part->GetArcCharacterPosition(&dc, 0, 0, 1, 0, nullptr, &turnFirst);
  part->GetArcCharacterPosition(&dc, 0, 3, 1, 0, nullptr, &turnLast);
  // Reading clockwise over the top: the first character leans left (a
  // positive turn), the last right, by the same amount.
  const double a = turnFirst > kPi ? turnFirst - 2 * kPi : turnFirst;
  const double b = turnLast > kPi ? turnLast - 2 * kPi : turnLast;
  EXPECT_GT(a, 0);
  EXPECT_LT(b, 0);
  EXPECT_NEAR(a, -b, 1e-9);
  dc.DeleteDC();
}

}  // namespace
