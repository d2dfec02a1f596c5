// Closed figures: each becomes a point list that is filled by the fill mode
// and then outlined as a closed styled line.

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/dc/FDC.h"

void CFDC::Rectangle(double left, double top, double right, double bottom, double angle, double cx, double cy) {
  DPOINT corners[4];
  DRectToCorners(left, top, right, bottom, corners);
  RotateDPoints(DegreesToRadians(NormalizeDegrees(angle)), cx, cy, corners, 4);
  // The corners are already turned, but the frame is passed unturned along with the angle, because
  // gradations are oriented by it. The fill comes before the outline, or it would cover the inner
  // half of a wide line.
  FillPolygon(corners, 4, left, top, right, bottom, angle, cx, cy);
  DrawPolyline(corners, 4, TRUE);
}

void CFDC::RoundRect(double left, double top, double right, double bottom, double cornerWidth, double cornerHeight,
                     double angle, double cx, double cy) {
  // Radii are held to half the sides so that opposite corners cannot overlap: a 100 by 40
  // rectangle with corners of 60 by 60 gets rx 30 and ry 20. Negative sizes give square corners.
  const double rx = cornerWidth < 0.0 ? 0.0 : std::min((right - left) / 2.0, cornerWidth / 2.0);
  const double ry = cornerHeight < 0.0 ? 0.0 : std::min((bottom - top) / 2.0, cornerHeight / 2.0);
  std::vector<DPOINT> points;
  points.reserve(400);
  // The corners run counter-clockwise from the top left, and the straight sides are simply the
  // joins between one corner's last point and the next one's first. Another order would make the
  // outline cross itself. With both radii 0 each corner collapses to a single point.
  AppendEllipsePoints(points, left + rx, top + ry, rx, ry, 90.0, 180.0, angle, cx, cy);
  AppendEllipsePoints(points, left + rx, bottom - ry, rx, ry, 180.0, 270.0, angle, cx, cy);
  AppendEllipsePoints(points, right - rx, bottom - ry, rx, ry, 270.0, 360.0, angle, cx, cy);
  AppendEllipsePoints(points, right - rx, top + ry, rx, ry, 0.0, 90.0, angle, cx, cy);
  const int count = static_cast<int>(points.size());
  FillPolygon(points.data(), count, left, top, right, bottom, angle, cx, cy);
  DrawPolyline(points.data(), count, TRUE);
}

void CFDC::Ellipse(double left, double top, double right, double bottom, double angle, double cx, double cy) {
  std::vector<DPOINT> points;
  points.reserve(370);
  AppendEllipsePoints(points, (left + right) / 2.0, (top + bottom) / 2.0, (right - left) / 2.0, (bottom - top) / 2.0,
                      0.0, 360.0, angle, cx, cy);
  const int count = static_cast<int>(points.size());
  FillPolygon(points.data(), count, left, top, right, bottom, angle, cx, cy);
  DrawPolyline(points.data(), count, TRUE);
}

void CFDC::Pie(double left, double top, double right, double bottom, double x1, double y1, double x2, double y2,
               double angle, double cx, double cy) {
  std::vector<DPOINT> points;
  // The outline comes back turned, while the frame below is measured unturned, as FillPolygon
  // expects.
  const int count = BuildArcOutline(points, left, top, right, bottom, x1, y1, x2, y2, angle, cx, cy, TRUE);
  // The gradation spans the pie's own box, not the whole ellipse's.
  const DRECT frame = GetArcBounds({left, top, right, bottom}, x1, y1, x2, y2, TRUE);
  FillPolygon(points.data(), count, frame.left, frame.top, frame.right, frame.bottom, angle, cx, cy);
  DrawPolyline(points.data(), count, TRUE);
}

void CFDC::Chord(double left, double top, double right, double bottom, double x1, double y1, double x2, double y2,
                 double angle, double cx, double cy) {
  std::vector<DPOINT> points;
  const int count = BuildArcOutline(points, left, top, right, bottom, x1, y1, x2, y2, angle, cx, cy, FALSE);
  // Without the centre the closing line is the chord itself. For the upper half of a 200 by 100
  // ellipse the frame is 200 by 50.
  const DRECT frame = GetArcBounds({left, top, right, bottom}, x1, y1, x2, y2, FALSE);
  FillPolygon(points.data(), count, frame.left, frame.top, frame.right, frame.bottom, angle, cx, cy);
  DrawPolyline(points.data(), count, TRUE);
}

// The points are drawn as given: the angle turns none of them and only goes on to the fill, with
// their box and its middle.
void CFDC::Polygon(const DPOINT* points, int count, double angle) {
  if (count < 2) return;
  DRECT box;
  BoundingDRect(&box, points, count);
  const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
  FillPolygon(points, count, box.left, box.top, box.right, box.bottom, angle, cx, cy);
  DrawPolyline(points, count, TRUE);
}

void CFDC::ClosedBezier(const DPOINT* points, int count, double angle) {
  if (count < 4) return;
  std::vector<DPOINT> flat;
  // The box is then taken from the flattened curve, not from control points that may lie well
  // outside it.
  FlattenForDrawing(points, count, flat);
  Polygon(flat.data(), static_cast<int>(flat.size()), angle);
}

void CFDC::PolyPolygon(const DPOINT* points, const int* counts, int polygons, double angle) {
  if (polygons <= 0) return;
  int total = 0;
  for (int i = 0; i < polygons; ++i) {
    // One figure of fewer than two points drops the whole set before anything is painted.
    if (counts[i] < 2) return;
    total += counts[i];
  }
  DRECT box;
  // One box spans all the figures, so a gradation runs across them together.
  BoundingDRect(&box, points, total);
  const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
  FillPolyPolygon(points, counts, polygons, box.left, box.top, box.right, box.bottom, angle, cx, cy);
  DrawPolyOutlines(points, counts, polygons);
}

void CFDC::DrawPolyOutlines(const DPOINT* points, const int* counts, int polygons) {
  for (int i = 0; i < polygons; ++i) {
    DrawPolyline(points, counts[i], TRUE);
    // The figures lie end to end in one array: with counts 4 and 3 the second starts at point 4.
    points += counts[i];
  }
}
