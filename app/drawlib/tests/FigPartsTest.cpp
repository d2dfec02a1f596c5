// Behaviour of the line, figure, polygon and Bezier parts: geometry edits,
// handles, drawing through the parts' context and the print gamma.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/parts/VwBezierParts.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "app/drawlib/parts/VwLineParts.h"
#include "app/drawlib/parts/VwPolyParts.h"
#include "app/drawlib/tests/DrawTestSupport.h"
#include "app/drawlib/tests/PartsTestSupport.h"
#include "platform/gdi/devicecontext/DC.h"

namespace {

// Drives line, figure, polygon and Bezier parts through the calls an editor makes, namely clicks,
// drags, mirroring, scaling and turning, and compares the resulting points. Drawing is checked
// through a context that records its calls, or through a real bitmap where pixels matter.
// Coordinates have y growing downwards, so a negative y is up. Event sinks switch behaviour on:
// the detail flag brings out extra handles and a state word other than 0 selects the masked
// drawing. Printing is simulated by setting the flag on the context.
void ExpectPoint(const DPOINT& p, double x, double y, double tolerance = 1e-9) {
  EXPECT_NEAR(p.x, x, tolerance);
  EXPECT_NEAR(p.y, y, tolerance);
}

// A CDC over a recording context.
class RecordingCdc {
 public:
  RecordingCdc() { dc.Attach(rec.hdc); }
  // The handle belongs to rec. Without the Detach, the CDC destructor would delete it and rec
  // would then be left with a dead handle.
  ~RecordingCdc() { dc.Detach(); }
  RecordingDc rec;
  CDC dc;
};

// Returns the coordinates as a flat list x0, y0, x1, y1 and so on, or an empty list if nothing was
// drawn as a polyline. Callers that index into it must check the size first.
std::vector<LONG> FirstPolyline(const RecordingDc& rec) {
  const std::vector<DcCall> lines = rec.Named("Polyline");
  return lines.empty() ? std::vector<LONG>{} : lines[0].logical;
}

}  // namespace

TEST(VwLineParts, OneClickLineAndHandleDragKeepsItsLength) {
  CVwLineParts line;
  line.AddPoint({10, 10});
  ExpectPoint(line.GetPointArray()[0], 10, 10);
  ExpectPoint(line.GetPointArray()[1], 10, 10);
  EXPECT_EQ(line.GetHandleCount(nullptr), 2);
  // Both ends still lie on (10, 10). MoveHandle corrects the offset in place so that the dragged
  // end stays at least one unit from the other along the longer direction. It does not move the
  // end itself, so all three drags start from the same place.
  int handle = 1;
  DPOINT offset = {0.3, 0.2};
  line.MoveHandle(nullptr, 0, &handle, &offset, {});
  ExpectPoint(offset, 1, 0.2);  // wider than high: one unit along x
  offset = {-0.1, -0.4};
  line.MoveHandle(nullptr, 0, &handle, &offset, {});
  // Higher than wide, so y is stretched to one unit and keeps its sign.
  ExpectPoint(offset, -0.1, -1);
  offset = {5, 0};
  line.MoveHandle(nullptr, 0, &handle, &offset, {});
  ExpectPoint(offset, 5, 0);
}

TEST(VwLineParts, SetAngleTurnsAboutTheMiddle) {
  CVwLineParts line;
  line.AddPoint({-50, 0});
  line.MovePoint(nullptr, 1, 100, 0);
  // The line from (-50, 0) to (50, 0) turns about (0, 0). The end goes up to y = -50, so positive
  // angles run counter-clockwise on the page.
  line.SetAngle(90);
  ExpectPoint(line.GetPointArray()[0], 0, 50, 1e-9);
  ExpectPoint(line.GetPointArray()[1], 0, -50, 1e-9);
  EXPECT_NEAR(line.GetAngle(), 90, 1e-9);
  // The turn is held in the two points themselves, so the line does not count as rotated.
  EXPECT_EQ(line.IsRotated(), 0);
  line.SetLocked(TRUE);
  // A locked line ignores the new angle.
  line.SetAngle(0);
  EXPECT_NEAR(line.GetAngle(), 90, 1e-9);
}

TEST(VwLineParts, DrawFrameGrowsForThePenAndTheHead) {
  CVwLineParts line;
  line.AddPoint({0, 0});
  line.MovePoint(nullptr, 1, 100, 0);
  const FIG_PEN pen = {1, 10, 0};
  const FIG_ARROW arrow = {0, 2, 1, 30, 2, 0};
  line.SetAttribute(FigAttributeId::kPen, reinterpret_cast<INT_PTR>(&pen), 0);
  line.SetAttribute(FigAttributeId::kArrow, reinterpret_cast<INT_PTR>(&arrow), 0);
  DPOINT frame[4];
  line.GetDrawFrame(frame, 0);
  // Pen and arrow head together need 36 units around the line.
  ExpectPoint(frame[0], -36, -36);
  line.GetDrawFrame(frame, 50);
  // The requested margin and the 36 are not added, which would give -86; the larger one wins.
  ExpectPoint(frame[0], -50, -50);
}

TEST(VwLineParts, HitBandFollowsTheSegment) {
  CVwLineParts line;
  line.AddPoint({-1000, -1000});
  line.MovePoint(nullptr, 1, 2000, 2000);
  TestView view;
  DetailSink sink(0, &view);
  EXPECT_EQ(line.HitTest(0, 0, &sink), 1);
  // This point is about 707 units from the diagonal although the bounding box contains it. A test
  // against the box alone would report a hit.
  EXPECT_EQ(line.HitTest(500, -500, &sink), 0);  // inside the box, off the band
  EXPECT_EQ(line.HitTest(1030, 1030, &sink), 1);  // just beyond the end
}

TEST(VwLineParts, DrawsItsPenAndHeadsAndPrintsThroughTheGamma) {
  CLbxApp app;
  app.m_dPrintGamma = 2.0;
  CVwLineParts line;
  line.AddPoint({0, 0});
  line.MovePoint(nullptr, 1, 100, 0);
  const FIG_PEN pen = {1, 0, RGB(128, 64, 0)};
  const FIG_ARROW arrow = {0, 2, 1, 30, 1, 0};
  line.SetAttribute(FigAttributeId::kPen, reinterpret_cast<INT_PTR>(&pen), 0);
  line.SetAttribute(FigAttributeId::kArrow, reinterpret_cast<INT_PTR>(&arrow), 0);
  RecordingCdc out;
  line.Draw(&out.dc, nullptr);
  // The recorder prints colours as blue, green, red: RGB(128, 64, 0) reads 004080.
  EXPECT_EQ(out.rec.Named("SelectObject")[0].detail, "pen 0 0 004080");
  // The 30 degrees span the whole head, 15 to each side of the line. About 10 back from the tip at
  // (100, 0), that is some 2.7 off the line, rounded to 3.
  EXPECT_EQ(out.rec.Named("MoveToEx").back().logical, (std::vector<LONG>{90, 3}));  // head of length 10
  out.rec.Clear();
  out.dc.m_bPrinting = TRUE;
  line.Draw(&out.dc, nullptr);
  // The gamma 2.0 takes the square root of each channel's share of 255: 128 becomes 181 (B5), 64
  // becomes 128 (80) and 0 stays 0.
  EXPECT_EQ(out.rec.Named("SelectObject")[0].detail, "pen 0 0 0080B5");
  // The correction applies to what is drawn. If it reached the stored pen, each printing would
  // lighten the line further.
  EXPECT_EQ(line.Pen().color, RGB(128, 64, 0));
}

TEST(VwFigParts, NewFigureIsARoundedRectangleWithoutRoundness) {
  CVwFigParts figure;
  EXPECT_EQ(figure.GetShape(), CVwFigParts::kRoundRect);
  const DRECT frame = {0, 0, 100, 50};
  figure.SetFrameDRect(&frame);
  RecordingCdc out;
  figure.Draw(&out.dc, nullptr);
  // With a roundness of zero the corners need no curve, so four points are drawn, running from the
  // top left down the left side.
  EXPECT_EQ(out.rec.Named("Polygon")[0].logical, (std::vector<LONG>{0, 0, 0, 50, 100, 50, 100, 0}));
}

TEST(VwFigParts, StarPointsAndTheirMirror) {
  CVwFigParts figure;
  const DRECT frame = {-100, -100, 100, 100};
  figure.SetFrameDRect(&frame);
  FIG_SHAPE shape = figure.ShapeRecord();
  shape.isStar = 1;
  figure.SetAttribute(FigAttributeId::kShape, reinterpret_cast<INT_PTR>(&shape), 0);
  // Five corners by default, each followed by an inner one, give ten points. The frame's half size
  // is 100, so 38 percent is a radius of 38.
  std::vector<DPOINT> points = figure.BuildPolygonPoints(frame, 0, {0, 0});
  ASSERT_EQ(points.size(), 10u);
  ExpectPoint(points[0], 0, -100);                               // the top corner first
  EXPECT_NEAR(std::hypot(points[1].x, points[1].y), 38, 1.0);    // inner corners at 38 percent
  EXPECT_GT(points[1].x, 0);                                     // clockwise on the page

  figure.SetShape(CVwFigParts::kPolygon);
  figure.Mirror(nullptr, 0);
  points = figure.BuildPolygonPoints(frame, 0, {0, 0});
  ExpectPoint(points[0], 0, 100, 1e-9);  // upside down
  CVwFigParts turned;
  turned.SetShape(CVwFigParts::kPolygon);
  turned.SetFrameDRect(&frame);
  turned.SetAngle(30);
  turned.Mirror(nullptr, 0);
  // Flipping upside down takes the angle to 180 - 30 = 150.
  EXPECT_EQ(turned.GetAngle(), 150);
}

TEST(VwFigParts, ToggleClosedCyclesTheArcShapes) {
  CVwFigParts figure;
  // Shapes 4, 5 and 6 follow one another in a ring. Shape 0 is no arc and must stay as it is.
  const std::pair<int, int> cycle[] = {{4, 5}, {5, 6}, {6, 4}, {0, 0}};
  for (const auto& [from, to] : cycle) {
    figure.SetShape(from);
    figure.ToggleClosed();
    EXPECT_EQ(figure.GetShape(), to);
  }
}

TEST(VwFigParts, RoundnessHandle) {
  CVwFigParts figure;
  const DRECT frame = {0, 0, 200, 100};
  figure.SetFrameDRect(&frame);
  DetailSink detail(1);
  DetailSink plain(0);
  // The ninth handle, for the roundness, exists only while the sink asks for detail.
  EXPECT_EQ(figure.GetHandleCount(&detail), 9);
  EXPECT_EQ(figure.GetHandleCount(&plain), 8);
  DPOINT handle{};
  figure.GetHandlePoint(&handle, &detail, CVwFigParts::kRoundnessHandle);
  ExpectPoint(handle, 200, 0);
  figure.MovePoint(&detail, CVwFigParts::kRoundnessHandle, -50, 25);
  // Roundness is a percentage of half the frame's side: 50 of 100 across and 25 of 50 down both
  // give 50.
  ExpectPoint(figure.ShapeRecord().roundness, 50, 50);
  figure.MovePoint(&detail, CVwFigParts::kRoundnessHandle, -500, 500);  // past the centre
  // The values stop at 100, where the handle reaches the centre of the frame.
  ExpectPoint(figure.ShapeRecord().roundness, 100, 100);
  // Without detail the call must change nothing; otherwise this drag would take the handle back to
  // the corner and the roundness to 0.
  figure.MovePoint(&plain, CVwFigParts::kRoundnessHandle, 500, -500);  // not while not detailed
  ExpectPoint(figure.ShapeRecord().roundness, 100, 100);
}

TEST(VwFigParts, ArcsAreMadeByCreationClicks) {
  CVwFigParts figure;
  figure.SetShape(CVwFigParts::kArc);
  figure.AddPoint({-100, 100});
  // The drag ends above its start, so the frame has to be put in order with the smaller y on top.
  figure.MovePoint(nullptr, 2, 200, -200);  // the creating drag: frame (-100,-100)-(100,100)
  EXPECT_EQ(figure.NextCreateStep(nullptr), 1);
  figure.AddPoint({100, 0});
  // Arc points are stored in thousandths of the half size, measured from the centre: 100 of 100 is
  // 1000. They therefore need no change when the frame is resized.
  ExpectPoint(figure.ShapeRecord().arcPoint1, 1000, 0);
  // Until the second click the figure is a whole pie.
  RecordingCdc out;
  figure.Draw(&out.dc, nullptr);
  EXPECT_FALSE(out.rec.Named("Polygon").empty());
  // A null argument moves on to the next step; any other pointer just asks whether a click is
  // still expected.
  EXPECT_EQ(figure.NextCreateStep(&figure), 1);  // asks without advancing
  figure.MovePoint(nullptr, -1, 0, -100);
  ExpectPoint(figure.ShapeRecord().arcPoint2, 0, -1000);
  EXPECT_EQ(figure.NextCreateStep(&figure), 0);
  // The arc runs counter-clockwise from the second click (up) to the first
  // (right): three quarters of the circle, open.
  out.rec.Clear();
  figure.Draw(&out.dc, nullptr);
  const std::vector<LONG> arc = FirstPolyline(out.rec);
  ASSERT_GE(arc.size(), 4u);
  EXPECT_EQ((std::vector<LONG>{arc[0], arc[1]}), (std::vector<LONG>{0, -100}));
  EXPECT_EQ((std::vector<LONG>{arc[arc.size() - 2], arc.back()}), (std::vector<LONG>{100, 0}));
  // Clears the arc points, so that a new creation starts again from the whole pie.
  figure.ResetCreateSteps();
  ExpectPoint(figure.ShapeRecord().arcPoint1, 0, 0);
}

TEST(VwFigParts, MirrorOfArcsSwapsEndsAndHeads) {
  CVwFigParts figure;
  figure.SetShape(CVwFigParts::kArc);
  FIG_SHAPE shape = figure.ShapeRecord();
  shape.arcPoint1 = {1000, 0};
  shape.arcPoint2 = {0, -1000};
  figure.SetAttribute(FigAttributeId::kShape, reinterpret_cast<INT_PTR>(&shape), 0);
  const FIG_ARROW arrow = {0, 1, 1, 30, 1, 0};
  figure.SetAttribute(FigAttributeId::kArrow, reinterpret_cast<INT_PTR>(&arrow), 0);
  // Negating x alone gives (-1000, 0) and (0, -1000), but a mirror image also reverses the
  // direction of travel. The arc is drawn counter-clockwise from the second point to the first, so
  // the two must change places to cover the mirrored part.
  figure.Mirror(nullptr, 1);
  ExpectPoint(figure.ShapeRecord().arcPoint1, 0, -1000);
  ExpectPoint(figure.ShapeRecord().arcPoint2, -1000, 0);
  EXPECT_EQ(figure.GetMirrorFlags(), CVwRectParts::kMirrorX);
}

TEST(VwFigParts, GradationFollowsTheMirrorFlags) {
  CVwFigParts figure;
  FIG_GRAD grad{};
  grad.shape = 0;
  grad.angle = 30;
  figure.MirrorGradation(&grad, CVwRectParts::kMirrorX | CVwRectParts::kMirrorY);
  EXPECT_EQ(grad.angle, 210);  // 180 - 30, then 360 - 150
  grad = {};
  grad.shape = 1;
  grad.offsetX = 20;
  grad.offsetY = 30;
  figure.MirrorGradation(&grad, CVwRectParts::kMirrorY);
  // Shape 1 is placed by offsets in percent of the box, so the flip gives 100 - 30 = 70.
  EXPECT_EQ(grad.offsetY, 70);
}

TEST(VwFigParts, PrintingCorrectsColoursAndGradationStops) {
  CLbxApp app;
  app.m_dPrintGamma = 2.0;
  CVwFigParts figure;
  figure.SetShape(CVwFigParts::kRectangle);
  const DRECT frame = {0, 0, 40, 40};
  figure.SetFrameDRect(&frame);
  FIG_FILL fill = figure.Fill();
  fill.mode = 1;
  fill.faceColor = RGB(128, 64, 0);
  figure.SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&fill), 0);
  ImageDc image(60, 60);
  CDC dc;
  dc.Attach(image.hdc);
  dc.m_bPrinting = TRUE;
  figure.Draw(&dc, nullptr);
  // The handle belongs to the image, which is destroyed after dc. Detaching keeps the CDC
  // destructor from deleting it.
  dc.Detach();
  // Same gamma as for the line: 128 becomes 181 and 64 becomes 128.
  EXPECT_EQ(image.At(20, 20), RGB(181, 128, 0));
  EXPECT_EQ(figure.Fill().faceColor, RGB(128, 64, 0));
}

TEST(VwFigParts, DrawFlagsComeFromTheSink) {
  CVwFigParts figure;
  const DRECT frame = {0, 0, 40, 40};
  figure.SetFrameDRect(&frame);
  FIG_FILL fill = figure.Fill();
  fill.mode = 3;
  figure.SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&fill), 0);
  DetailSink sink(0);
  // A state word other than 0 asks for the masked drawing.
  sink.m_nState = 1;
  RecordingCdc out;
  figure.Draw(&out.dc, &sink);
  const std::vector<DcCall> stretches = out.rec.Named("StretchDIBits");
  ASSERT_EQ(stretches.size(), 2u);  // inverted in twice: the masking sequence
  EXPECT_EQ(stretches[0].logical[6], 64);  // the screen's gradation bitmap
}

TEST(VwPolyParts, ClosedWithTwoPointsDrawsOpenWithHeads) {
  CVwPolyParts polygon;
  const POINT points[2] = {{0, 0}, {100, 0}};
  polygon.SetPolyPoints(points, 2, nullptr);
  polygon.ToggleClosed();
  const FIG_ARROW arrow = {3, 3, 1, 30, 1, 0};
  polygon.SetAttribute(FigAttributeId::kArrow, reinterpret_cast<INT_PTR>(&arrow), 0);
  RecordingCdc out;
  polygon.Draw(&out.dc, nullptr);
  // Two points enclose no area, so the closed flag is ignored and no line runs back to the start.
  // Being open, the line gets its round heads, one ellipse at each end.
  EXPECT_EQ(FirstPolyline(out.rec), (std::vector<LONG>{0, 0, 100, 0}));
  EXPECT_EQ(out.rec.Named("Ellipse").size(), 2u);
}

TEST(VwPolyParts, MirrorAndScaleKeepTheBox) {
  CVwPolyParts polygon;
  const POINT points[3] = {{0, 0}, {100, 0}, {20, 50}};
  polygon.SetPolyPoints(points, 3, nullptr);
  FIG_FILL fill = polygon.Fill();
  fill.grad.shape = 1;
  fill.grad.offsetX = 20;
  polygon.SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&fill), 0);
  polygon.Mirror(nullptr, 1);
  ExpectPoint(polygon.GetPointArray()[2], 80, 50);
  // Mirroring within the box 0 to 100 maps x to 100 - x. The gradation centre at 20 percent has to
  // move to 80 as well, or the fill would not match the outline.
  EXPECT_EQ(polygon.Fill().grad.offsetX, 80);
  // Mirrored, the points have x = 100, 0 and 80. Scaling by -1 about the edge at 0 shifts them by
  // the box width to 0, -100 and -20; negating them would give -80 for the last one.
  polygon.Scale(nullptr, -1, 1, 0, 0);  // to the left of the edge, unmirrored
  ExpectPoint(polygon.GetPointArray()[1], -100, 0);
  ExpectPoint(polygon.GetPointArray()[2], -20, 50);
}

TEST(VwPolyParts, RotateTurnsTheGradation) {
  CVwPolyParts polygon;
  const POINT points[3] = {{0, 0}, {100, 0}, {20, 50}};
  polygon.SetPolyPoints(points, 3, nullptr);
  FIG_FILL fill = polygon.Fill();
  fill.mode = 3;
  fill.grad.angle = 10;
  polygon.SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&fill), 0);
  polygon.Rotate(40, nullptr);
  // 10 - 40 = -30, brought back into the range of a full turn as 330.
  EXPECT_EQ(polygon.Fill().grad.angle, 330);
}

TEST(VwPolyParts, SeveralPolygonsDrawTogetherUntilStored) {
  CVwPolyParts polygon;
  const POINT points[7] = {{0, 0}, {10, 0}, {10, 10}, {20, 20}, {30, 20}, {30, 30}, {20, 30}};
  const int counts[2] = {3, 4};
  // With a counts array the second argument is the number of polygons, here one of 3 points and
  // one of 4.
  polygon.SetPolyPoints(points, 2, counts);
  polygon.ToggleClosed();
  FIG_FILL fill = polygon.Fill();
  fill.mode = 1;
  polygon.SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&fill), 0);
  RecordingCdc out;
  polygon.Draw(&out.dc, nullptr);
  EXPECT_EQ(out.rec.Named("PolyPolygon").size(), 1u);
  const Bytes bytes = StoreBytes([&](CArchive& ar) { polygon.Serialize(ar); });
  CVwPolyParts back;
  LoadingArchive in(bytes);
  // The division into polygons is not in the record, so the seven points come back as a single
  // polygon.
  back.Serialize(in.ar());
  out.rec.Clear();
  back.Draw(&out.dc, nullptr);
  EXPECT_TRUE(out.rec.Named("PolyPolygon").empty());
  EXPECT_EQ(out.rec.Named("Polygon").size(), 2u);  // fill and outline of one polygon
}

TEST(VwBezierParts, ThreeAnchorsAreSmoothedAndDrawnThroughTheAnchors) {
  CVwBezierParts curve;
  curve.AddPoint({0, 0});
  curve.AddPoint({0, 0});  // a second click on the same spot adds nothing
  EXPECT_EQ(curve.GetPointCount(), 1);
  curve.AddPoint({100, 100});
  // One segment gives 3 * 1 + 4 = 7 points, since the segment that closes the curve is kept even
  // while the curve is open.
  ASSERT_EQ(curve.GetPointCount(), 7);
  ExpectPoint(curve.GetPointArray()[1], 0, 0);  // two anchors: a straight segment
  ExpectPoint(curve.GetPointArray()[2], 100, 100);
  curve.AddPoint({200, 0});
  ASSERT_EQ(curve.GetPointCount(), 10);
  const DPOINT* p = curve.GetPointArray();
  const double half = std::sqrt(2.0) * 50;  // half the distance to each neighbour
  // About (29.3, 100): the handles of a middle anchor lie parallel to the line joining its
  // neighbours, which is level here.
  ExpectPoint(p[2], 100 - half, 100);       // parallel to the outer chord
  ExpectPoint(p[4], 100 + half, 100);
  const double third = std::sqrt(2.0) * 100 / 3;
  const double toward = std::hypot(100 - half, 100);
  // An end anchor's handle points toward the nearest handle of the middle anchor and is a third of
  // the anchor distance long, 47.1 units, which puts it at about (13.3, 45.2).
  ExpectPoint(p[1], (100 - half) / toward * third, 100 / toward * third);
  ExpectPoint(p[5], 200 - (100 - half) / toward * third, 100 / toward * third);
  ExpectPoint(p[7], 200, 0);  // the open curve's closing segment is straight
  ExpectPoint(p[8], 0, 0);
  ExpectPoint(p[9], 0, 0);

  RecordingCdc out;
  curve.Draw(&out.dc, nullptr);
  const std::vector<LONG> line = FirstPolyline(out.rec);
  ASSERT_GE(line.size(), 6u);
  EXPECT_EQ((std::vector<LONG>{line[0], line[1]}), (std::vector<LONG>{0, 0}));
  EXPECT_EQ((std::vector<LONG>{line[line.size() - 2], line.back()}), (std::vector<LONG>{200, 0}));
  bool throughMiddle = false;
  // The curve must pass through the middle anchor exactly, so that point has to be among the drawn
  // ones even after rounding.
  for (size_t i = 0; i + 1 < line.size(); i += 2) throughMiddle |= line[i] == 100 && line[i + 1] == 100;
  EXPECT_TRUE(throughMiddle);
  // Between the anchors the curve bends away from the straight chord.
  bool bends = false;
  // The chord from (0, 0) to (100, 100) has y equal to x; a lead of more than 20 shows that the
  // handles take effect.
  for (size_t i = 0; i + 1 < line.size(); i += 2) bends |= line[i] < 100 && line[i + 1] > line[i] + 20;
  EXPECT_TRUE(bends);
}

TEST(VwBezierParts, ClosedCurves) {
  CVwBezierParts curve;
  curve.AddPoint({0, 0});
  curve.AddPoint({100, 0});
  curve.ToggleClosed();
  FIG_FILL fill = curve.Fill();
  fill.mode = 1;
  curve.SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&fill), 0);
  RecordingCdc out;
  curve.Draw(&out.dc, nullptr);
  EXPECT_TRUE(out.rec.Named("Polygon").empty());  // one segment draws open
  EXPECT_EQ(FirstPolyline(out.rec), (std::vector<LONG>{0, 0, 100, 0}));

  // A third anchor gives the curve an area, so the closed flag now takes effect.
  curve.AddPoint({50, 80});
  out.rec.Clear();
  curve.Draw(&out.dc, nullptr);
  EXPECT_EQ(out.rec.Named("Polygon").size(), 2u);  // filled and outlined

  curve.MovePoint(nullptr, 0, -10, 5);
  const int n = curve.GetSegmentCount();
  ExpectPoint(curve.GetPointArray()[0], -10, 5);
  // The first anchor is held twice, at 0 and at 3n + 3 (9 for two segments). Both must move
  // together or the closed curve would come apart.
  ExpectPoint(curve.GetPointArray()[3 * n + 3], -10, 5);
  DetailSink detail(1);
  // There is one handle per anchor; the control points between them do not count, so handle 2 is
  // the third anchor.
  EXPECT_EQ(curve.GetHandleCount(&detail), 3);
  DPOINT anchor{};
  curve.GetHandlePoint(&anchor, &detail, 2);
  ExpectPoint(anchor, 50, 80);
}
