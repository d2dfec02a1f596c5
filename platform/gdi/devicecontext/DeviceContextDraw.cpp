// Lines, curves, closed figures and area fills.
#include <algorithm>
#include <cmath>

#include "platform/gdi/devices/CurveGeometry.h"
#include "platform/gdi/devicecontext/DeviceContext.h"
#include "platform/gdi/api/GdiObjectTable.h"
#include "platform/gdi/devices/PixelOps.h"
#include "platform/gdi/regions/ScanConverter.h"

namespace {

// Turns drawing calls in logical coordinates into device figures. A typical call logs itself with
// RecordCall and maps its points; then, if a path is open, the shape methods add to the path
// instead of painting, and otherwise they fill a FigureDraw with pen, brush, outline and fill and
// hand it to Draw. The rectangle and region fills hide the pen and describe their area as whole
// pixels. The current position in m_state stays in logical units and links MoveTo with the calls
// that continue from it.
enum ArcKind { kArc, kPie, kChord, kArcTo };

std::vector<LONG> Args(std::initializer_list<LONG> values) { return std::vector<LONG>(values); }

std::vector<LONG> PointArgs(const POINT* points, int count) {
  std::vector<LONG> out;
  for (int i = 0; i < count; ++i) {
    out.push_back(points[i].x);
    out.push_back(points[i].y);
  }
  return out;
}

// An ellipse in device pixel-centre coordinates.
struct EllipseShape {
  double cx, cy, rx, ry;
};

// The ellipse a figure's bounding box (device, normalised) describes: its
// outline runs through the centres of the box's first and last pixels.
// Worked in doubles: the sum or difference of two coordinates can pass the
// int range.
// How far an inside-frame pen moves a figure's outline in from its box, on
// each axis: half the pen's width across and half its height down.
struct FrameInset {
  double x = 0.0, y = 0.0;
};

// The inset is zero unless the pen is both geometric and PS_INSIDEFRAME. A pen 5 wide gives 2: in
// a box from 0 to 11 the outline then runs from 2 to 8, and the pen's two pixels on either side
// reach 0 and 10, the box's first and last pixels.
FrameInset InsideFrame(const PenSpec& pen) {
  if (pen.style != PS_INSIDEFRAME || !pen.geometric) return {};
  return FrameInset{(pen.width - 1) / 2, (pen.Height() - 1) / 2};
}

// A box from 0 to 10 has its centre at 4.5 and a radius of 4.5, so the outline spans 0 to 9. An
// empty box, or an inset larger than the radius, would make the radius negative; it is held at
// zero.
EllipseShape BoxEllipse(const RECT& box, FrameInset inset) {
  const double l = box.left, t = box.top, r = box.right, b = box.bottom;
  return EllipseShape{(l + r - 1) / 2.0, (t + b - 1) / 2.0, std::max(0.0, (r - 1 - l) / 2.0 - inset.x),
                      std::max(0.0, (b - 1 - t) / 2.0 - inset.y)};
}

// Pixels inside a box-shaped figure (ellipse, rounded rectangle): within the
// pen's outline when there is one, else the box less its right and bottom
// edges.
// Only the pixels within `limit` (what can be seen) are made.
Region BoxFillRegion(const RECT& box, double cornerW, double cornerH, bool withPen, FrameInset inset,
                     const RECT& limit) {
  // For a box from 0 to 10 without inset, the bounds are 0.5 to 9.5 with a pen and 0 to 9 without
  // one. The inset counts only in the first case, so the fill follows the outline inward.
  if (withPen) {
    return RoundRectRegion(box.left + 0.5 + inset.x, box.top + 0.5 + inset.y, box.right - 0.5 - inset.x,
                           box.bottom - 0.5 - inset.y, cornerW, cornerH, limit);
  }
  return RoundRectRegion(box.left, box.top, box.right - 1, box.bottom - 1, cornerW, cornerH, limit);
}

// The outline of a rectangle of whole pixels, for devices that fill
// polygons rather than pixel regions.
DeviceFigure RectFigure(const RECT& r) {
  // These corners lie on pixel edges, so right and bottom are used as they are, without the minus
  // one that outlines through pixel centres need. A rectangle from 0 to 10 is ten units wide.
  return DeviceFigure{{{double(r.left), double(r.top)},
                       {double(r.right), double(r.top)},
                       {double(r.right), double(r.bottom)},
                       {double(r.left), double(r.bottom)}},
                      true};
}

// Sets a figure's area to the region's pixels, with the same area as
// polygons for devices that fill polygons.
void SetFillArea(FigureDraw& figure, Region area) {
  // The rectangles must be read before the next line moves the region away.
  for (const RECT& r : area.Rects()) figure.fill.push_back(RectFigure(r));
  figure.fillRegion = std::move(area);
}

}  // namespace

// Maps two opposite corners and sorts them, so left <= right and top <= bottom hold even when the
// caller swaps corners or an axis has a negative scale. Equal coordinates give an empty box.
RECT DeviceContext::NormalizedDeviceBox(int l, int t, int r, int b) const {
  POINT a = LogicalToDevice(POINT{l, t}), c = LogicalToDevice(POINT{r, b});
  return RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

Region DeviceContext::RegionToDevice(const Region& logical) const {
  // At scale 1 the mapping is a plain shift, which keeps the region's shape: a viewport origin of
  // 20 and a window origin of 5 move it by 15. A scale of -1 does not qualify, because the
  // rectangles must then be mirrored one by one.
  if (ScaleX() == 1.0 && ScaleY() == 1.0) {
    Region out(logical);
    out.Offset(m_state.viewportOrg.x - m_state.windowOrg.x, m_state.viewportOrg.y - m_state.windowOrg.y);
    return out;
  }
  std::vector<RECT> rects;
  for (const RECT& r : logical.Rects()) rects.push_back(NormalizedDeviceBox(r.left, r.top, r.right, r.bottom));
  return Region::FromRects(rects);
}

BOOL DeviceContext::MoveTo(int x, int y, POINT* previous) {
  // The old position has to be handed out before it is overwritten.
  if (previous) *previous = m_state.currentPos;
  m_state.currentPos = POINT{x, y};
  if (InPath()) PathMoveTo(DevPoint(m_state.currentPos));
  RecordCall("MoveToEx", Args({x, y}), DevicePoints(&m_state.currentPos, 1));
  return TRUE;
}

BOOL DeviceContext::LineTo(int x, int y) {
  // Kept because currentPos moves to the new end before the figure is built.
  POINT from = m_state.currentPos;
  POINT to{x, y};
  RecordCall("LineTo", Args({x, y}), DevicePoints(&to, 1));
  if (InPath()) {
    PathLineTo(DevPoint(to));
    m_state.currentPos = to;
    return TRUE;
  }
  m_state.currentPos = to;
  FigureDraw figure;
  figure.pen = CurrentPenSpec();
  figure.outline.push_back(DeviceFigure{{DevPoint(from), DevPoint(to)}, false});
  Draw(figure);
  return TRUE;
}

BOOL DeviceContext::Polyline(const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  RecordCall("Polyline", PointArgs(points, count), DevicePoints(points, count));
  DeviceFigure line;
  for (int i = 0; i < count; ++i) line.points.push_back(DevPoint(points[i]));
  // Polyline starts its own figure in the path and leaves currentPos alone, unlike PolylineTo.
  if (InPath()) {
    PathMoveTo(line.points[0]);
    for (int i = 1; i < count; ++i) PathLineTo(line.points[static_cast<size_t>(i)]);
    return TRUE;
  }
  FigureDraw figure;
  figure.pen = CurrentPenSpec();
  figure.outline.push_back(std::move(line));
  Draw(figure);
  return TRUE;
}

BOOL DeviceContext::PolylineTo(const POINT* points, int count) {
  if (!points || count < 1) return FALSE;
  RecordCall("PolylineTo", PointArgs(points, count), DevicePoints(points, count));
  DeviceFigure line;
  // The line starts at the current position, so a single point is enough. It sits at index 0, and
  // the path branch below starts at index 1 because it continues the figure already there.
  line.points.push_back(DevPoint(m_state.currentPos));
  for (int i = 0; i < count; ++i) line.points.push_back(DevPoint(points[i]));
  if (InPath()) {
    for (size_t i = 1; i < line.points.size(); ++i) PathLineTo(line.points[i]);
    m_state.currentPos = points[count - 1];
    return TRUE;
  }
  // Updated only after the old position has gone into the line, and in logical units, as the
  // caller gave it.
  m_state.currentPos = points[count - 1];
  FigureDraw figure;
  figure.pen = CurrentPenSpec();
  figure.outline.push_back(std::move(line));
  Draw(figure);
  return TRUE;
}

BOOL DeviceContext::PolyPolyline(const POINT* points, const DWORD* counts, int polylines) {
  if (!points || !counts || polylines <= 0) return FALSE;
  FigureDraw figure;
  figure.pen = CurrentPenSpec();
  size_t total = 0;
  // All polylines share one point array, and total is the offset of the current one: counts of 3
  // and 2 put the second at index 3. One count below 2 rejects the whole call before anything is
  // recorded, added to the path or drawn.
  for (int i = 0; i < polylines; ++i) {
    if (counts[i] < 2) return FALSE;
    DeviceFigure line;
    for (DWORD k = 0; k < counts[i]; ++k) line.points.push_back(DevPoint(points[total + k]));
    total += counts[i];
    figure.outline.push_back(std::move(line));
  }
  RecordCall("PolyPolyline", PointArgs(points, static_cast<int>(total)), DevicePoints(points, static_cast<int>(total)));
  if (InPath()) {
    for (const DeviceFigure& f : figure.outline) {
      PathMoveTo(f.points[0]);
      for (size_t i = 1; i < f.points.size(); ++i) PathLineTo(f.points[i]);
    }
    return TRUE;
  }
  Draw(figure);
  return TRUE;
}

BOOL DeviceContext::PolyBezier(const POINT* points, int count) {
  // One start point plus three points for each curve, so valid counts are 4, 7, 10 and so on.
  if (!points || count < 4 || (count - 1) % 3 != 0) return FALSE;
  RecordCall("PolyBezier", PointArgs(points, count), DevicePoints(points, count));
  std::vector<DevicePoint> dev;
  for (int i = 0; i < count; ++i) dev.push_back(DevPoint(points[i]));
  if (InPath()) {
    PathMoveTo(dev[0]);
    // The start point already went in through PathMoveTo; the rest are control and end points, all
    // marked PT_BEZIERTO.
    std::vector<DevicePoint> rest(dev.begin() + 1, dev.end());
    PathAddFigure(rest, std::vector<BYTE>(rest.size(), PT_BEZIERTO));
    return TRUE;
  }
  DeviceFigure line;
  line.points.push_back(dev[0]);
  // Neighbouring curves share a point, hence the step of 3: with 7 points the first curve uses 0
  // to 3 and the second 3 to 6.
  for (size_t i = 0; i + 3 < dev.size(); i += 3) FlattenBezier(line.points, dev[i], dev[i + 1], dev[i + 2], dev[i + 3]);
  FigureDraw figure;
  figure.pen = CurrentPenSpec();
  figure.outline.push_back(std::move(line));
  Draw(figure);
  return TRUE;
}

BOOL DeviceContext::PolyBezierTo(const POINT* points, int count) {
  if (!points || count < 3 || count % 3 != 0) return FALSE;
  RecordCall("PolyBezierTo", PointArgs(points, count), DevicePoints(points, count));
  // Putting the current position in front turns 3n points into the 3n + 1 that the curve loop
  // expects. This must happen before currentPos is moved to the last point.
  std::vector<DevicePoint> dev{DevPoint(m_state.currentPos)};
  for (int i = 0; i < count; ++i) dev.push_back(DevPoint(points[i]));
  if (InPath()) {
    std::vector<DevicePoint> rest(dev.begin() + 1, dev.end());
    PathAddFigure(rest, std::vector<BYTE>(rest.size(), PT_BEZIERTO));
    m_state.currentPos = points[count - 1];
    return TRUE;
  }
  m_state.currentPos = points[count - 1];
  DeviceFigure line;
  line.points.push_back(dev[0]);
  for (size_t i = 0; i + 3 < dev.size(); i += 3) FlattenBezier(line.points, dev[i], dev[i + 1], dev[i + 2], dev[i + 3]);
  FigureDraw figure;
  figure.pen = CurrentPenSpec();
  figure.outline.push_back(std::move(line));
  Draw(figure);
  return TRUE;
}

BOOL DeviceContext::Polygon(const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  RecordCall("Polygon", PointArgs(points, count), DevicePoints(points, count));
  DeviceFigure shape;
  shape.closed = true;
  for (int i = 0; i < count; ++i) shape.points.push_back(DevPoint(points[i]));
  if (InPath()) {
    // The points go in without explicit types, and CloseFigure adds the edge back to the first
    // point.
    PathAddFigure(shape.points, {});
    return CloseFigure();
  }
  FigureDraw figure;
  figure.pen = CurrentPenSpec();
  figure.brush = BrushSource(m_state.brush);
  figure.fillMode = m_state.polyFillMode;
  // Fill takes a copy and outline then takes the original, so the two lines cannot change places.
  figure.fill.push_back(shape);
  figure.outline.push_back(std::move(shape));
  Draw(figure);
  return TRUE;
}

BOOL DeviceContext::PolyPolygon(const POINT* points, const INT* counts, int polygons) {
  if (!points || !counts || polygons <= 0) return FALSE;
  FigureDraw figure;
  size_t total = 0;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 2) return FALSE;
    DeviceFigure shape;
    shape.closed = true;
    for (int k = 0; k < counts[i]; ++k) shape.points.push_back(DevPoint(points[total + static_cast<size_t>(k)]));
    total += static_cast<size_t>(counts[i]);
    // The polygons are collected in a single figure, so one Draw call receives them all together
    // with one fill mode. Their offsets into points are accumulated as in PolyPolyline.
    figure.fill.push_back(std::move(shape));
  }
  RecordCall("PolyPolygon", PointArgs(points, static_cast<int>(total)), DevicePoints(points, static_cast<int>(total)),
             std::to_string(polygons));
  if (InPath()) {
    for (const DeviceFigure& f : figure.fill) {
      PathAddFigure(f.points, {});
      CloseFigure();
    }
    return TRUE;
  }
  // Copied rather than moved, since the fill needs the same polygons as the outline.
  figure.outline = figure.fill;
  figure.pen = CurrentPenSpec();
  figure.brush = BrushSource(m_state.brush);
  figure.fillMode = m_state.polyFillMode;
  Draw(figure);
  return TRUE;
}

BOOL DeviceContext::Rectangle(int l, int t, int r, int b) {
  RecordCall("Rectangle", Args({l, t, r, b}), DeviceRect(l, t, r, b));
  RECT box = NormalizedDeviceBox(l, t, r, b);
  // The figure's corners are the first and the last pixel of the box: a
  // filled rectangle leaves out its right and bottom edges.
  auto corners = [&](FrameInset inset) {
    double x0 = box.left + inset.x, y0 = box.top + inset.y, x1 = box.right - 1 - inset.x,
           y1 = box.bottom - 1 - inset.y;
    return DeviceFigure{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true};
  };
  if (InPath()) {
    // A path takes the plain box; the pen's inset applies only when drawing directly.
    PathAddFigure(corners({}).points, {});
    return CloseFigure();
  }
  FigureDraw figure;
  figure.pen = CurrentPenSpec();
  figure.brush = BrushSource(m_state.brush);
  figure.fill.push_back(corners({}));
  // The region excludes its own right and bottom, so a box from 0 to 10 fills pixels 0 to 8 while
  // the outline passes through 0 and 9. An inside-frame pen moves the outline only, not this area.
  figure.fillRegion = Region(RECT{box.left, box.top, box.right - 1, box.bottom - 1});
  figure.outline.push_back(corners(InsideFrame(figure.pen)));
  Draw(figure);
  return TRUE;
}

BOOL DeviceContext::RoundRect(int l, int t, int r, int b, int w, int h) {
  RecordCall("RoundRect", Args({l, t, r, b, w, h}), DeviceRect(l, t, r, b));
  RECT box = NormalizedDeviceBox(l, t, r, b);
  double cw = std::fabs(w * ScaleX()), ch = std::fabs(h * ScaleY());
  PenSpec pen = CurrentPenSpec();
  const FrameInset inset = InsideFrame(pen);
  EllipseShape e = BoxEllipse(box, inset);
  // The corner radii cannot exceed the shape's own radii. Corners as wide and as high as the box
  // therefore leave no straight edges and give an ellipse.
  double rx = std::min(cw / 2, e.rx), ry = std::min(ch / 2, e.ry);
  double x0 = e.cx - e.rx, y0 = e.cy - e.ry, x1 = e.cx + e.rx, y1 = e.cy + e.ry;
  if (InPath()) {
    // The path starts at the lower end of the top right corner and runs counterclockwise on
    // screen: top right, top left, bottom left, bottom right. Straight lines join the arcs, and
    // CloseFigure supplies the last one, up the right side.
    std::vector<DevicePoint> pts{{x1, y0 + ry}};
    std::vector<BYTE> types{PT_MOVETO};
    auto arc = [&](double cx, double cy, double start) {
      size_t before = pts.size();
      AppendArcBeziers(pts, cx, cy, rx, ry, start, M_PI / 2);
      // Gives the points just added by the arc the curve type; earlier entries keep theirs. It has
      // to run after each arc, before the next PT_LINETO is pushed, or types and points would fall
      // out of step.
      types.resize(pts.size(), PT_BEZIERTO);
      (void)before;
    };
    arc(x1 - rx, y0 + ry, 0);
    pts.push_back({x0 + rx, y0});
    types.push_back(PT_LINETO);
    arc(x0 + rx, y0 + ry, M_PI / 2);
    pts.push_back({x0, y1 - ry});
    types.push_back(PT_LINETO);
    arc(x0 + rx, y1 - ry, M_PI);
    pts.push_back({x1 - rx, y1});
    types.push_back(PT_LINETO);
    arc(x1 - rx, y1 - ry, 3 * M_PI / 2);
    PathAddFigure(pts, types);
    return CloseFigure();
  }
  DeviceFigure outline;
  outline.closed = true;
  // Same order as the path branch. The straight edges need no points of their own, because
  // consecutive points of the outline are joined, including the last with the first.
  AppendEllipseArc(outline.points, x1 - rx, y0 + ry, rx, ry, 0, M_PI / 2);
  AppendEllipseArc(outline.points, x0 + rx, y0 + ry, rx, ry, M_PI / 2, M_PI / 2);
  AppendEllipseArc(outline.points, x0 + rx, y1 - ry, rx, ry, M_PI, M_PI / 2);
  AppendEllipseArc(outline.points, x1 - rx, y1 - ry, rx, ry, 3 * M_PI / 2, M_PI / 2);
  FigureDraw figure;
  figure.pen = pen;
  figure.brush = BrushSource(m_state.brush);
  figure.fill.push_back(outline);
  figure.fillRegion = BoxFillRegion(box, cw, ch, pen.visible, inset, VisibleBounds());
  figure.outline.push_back(std::move(outline));
  Draw(figure);
  return TRUE;
}

BOOL DeviceContext::Ellipse(int l, int t, int r, int b) {
  RecordCall("Ellipse", Args({l, t, r, b}), DeviceRect(l, t, r, b));
  RECT box = NormalizedDeviceBox(l, t, r, b);
  PenSpec pen = CurrentPenSpec();
  const FrameInset inset = InsideFrame(pen);
  // In a path the ellipse fills the box whatever the pen is.
  EllipseShape e = BoxEllipse(box, InPath() ? FrameInset{} : inset);
  if (InPath()) {
    std::vector<DevicePoint> pts{{e.cx + e.rx, e.cy}};
    std::vector<BYTE> types{PT_MOVETO};
    AppendArcBeziers(pts, e.cx, e.cy, e.rx, e.ry, 0, 2 * M_PI);
    types.resize(pts.size(), PT_BEZIERTO);
    PathAddFigure(pts, types);
    return CloseFigure();
  }
  DeviceFigure outline;
  outline.closed = true;
  AppendEllipseArc(outline.points, e.cx, e.cy, e.rx, e.ry, 0, 2 * M_PI);
  // A full turn ends on the point where it began. The closed flag already joins the ends, so the
  // repeated point is dropped.
  outline.points.pop_back();
  FigureDraw figure;
  figure.pen = pen;
  figure.brush = BrushSource(m_state.brush);
  figure.fill.push_back(outline);
  // Corners as wide and high as the box turn the rounded rectangle into an ellipse.
  figure.fillRegion = BoxFillRegion(box, box.right - box.left, box.bottom - box.top, pen.visible, inset, VisibleBounds());
  figure.outline.push_back(std::move(outline));
  Draw(figure);
  return TRUE;
}

BOOL DeviceContext::Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return DrawArcFigure(kArc, l, t, r, b, x1, y1, x2, y2);
}

BOOL DeviceContext::ArcTo(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return DrawArcFigure(kArcTo, l, t, r, b, x1, y1, x2, y2);
}

BOOL DeviceContext::Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return DrawArcFigure(kPie, l, t, r, b, x1, y1, x2, y2);
}

BOOL DeviceContext::Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return DrawArcFigure(kChord, l, t, r, b, x1, y1, x2, y2);
}

// Shared by Arc, ArcTo, Pie and Chord. The two given points need not lie on the ellipse: each only
// sets a direction from the centre, and the angles of those directions give the start and sweep of
// the arc. ArcTo alone draws from the current position and moves it.
BOOL DeviceContext::DrawArcFigure(int kind, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  // Indexed by ArcKind, so the order must match that enum.
  static const char* const names[] = {"Arc", "Pie", "Chord", "ArcTo"};
  std::vector<LONG> device = DeviceRect(l, t, r, b);
  std::vector<LONG> more = DeviceRect(x1, y1, x2, y2);
  device.insert(device.end(), more.begin(), more.end());
  RecordCall(names[kind], Args({l, t, r, b, x1, y1, x2, y2}), device);
  RECT box = NormalizedDeviceBox(l, t, r, b);
  EllipseShape e = BoxEllipse(box, {});
  DevicePoint p1 = DevPoint(POINT{x1, y1}), p2 = DevPoint(POINT{x2, y2});
  double a1 = EllipseRayAngle(e.cx, e.cy, e.rx, e.ry, p1.x, p1.y);
  double a2 = EllipseRayAngle(e.cx, e.cy, e.rx, e.ry, p2.x, p2.y);
  double sweep;
  // The sweep is made positive for counterclockwise and negative for clockwise. From 350 to 10
  // degrees counterclockwise the difference is -340, and adding 360 gives 20. Equal angles give a
  // full turn, not an empty arc.
  if (m_state.arcDirection == AD_COUNTERCLOCKWISE) {
    sweep = a2 - a1;
    if (sweep <= 0) sweep += 2 * M_PI;
  } else {
    sweep = a2 - a1;
    if (sweep >= 0) sweep -= 2 * M_PI;
  }
  // Device y grows downward while angles grow counterclockwise, so the sine is subtracted.
  DevicePoint start{e.cx + e.rx * std::cos(a1), e.cy - e.ry * std::sin(a1)};
  DevicePoint end{e.cx + e.rx * std::cos(a1 + sweep), e.cy - e.ry * std::sin(a1 + sweep)};
  DevicePoint endLogical = DeviceToLogicalExact(end.x, end.y);
  // ArcTo's new position is the arc's real end on the ellipse, mapped back and rounded to logical
  // units, not the point the caller passed.
  const POINT arcEnd{static_cast<LONG>(std::lround(endLogical.x)), static_cast<LONG>(std::lround(endLogical.y))};
  if (InPath()) {
    std::vector<DevicePoint> pts;
    std::vector<BYTE> types;
    if (kind == kPie) {
      pts.push_back({e.cx, e.cy});
      types.push_back(PT_MOVETO);
      pts.push_back(start);
      types.push_back(PT_LINETO);
    } else if (kind == kArcTo) {
      // A line rather than a move, so the arc stays connected to the figure already in the path.
      pts.push_back(start);
      types.push_back(PT_LINETO);
    } else {
      pts.push_back(start);
      types.push_back(PT_MOVETO);
    }
    AppendArcBeziers(pts, e.cx, e.cy, e.rx, e.ry, a1, sweep);
    types.resize(pts.size(), PT_BEZIERTO);
    PathAddFigure(pts, types);
    if (kind == kPie || kind == kChord) CloseFigure();
    if (kind == kArcTo) m_state.currentPos = arcEnd;
    return TRUE;
  }
  DeviceFigure outline;
  // Starting at the centre and closing the outline gives a pie its two straight sides: centre to
  // arc start, and arc end to centre. A chord has no centre point, so closing it joins the arc's
  // ends directly.
  if (kind == kPie) outline.points.push_back({e.cx, e.cy});
  if (kind == kArcTo) outline.points.push_back(DevPoint(m_state.currentPos));
  AppendEllipseArc(outline.points, e.cx, e.cy, e.rx, e.ry, a1, sweep);
  FigureDraw figure;
  figure.pen = CurrentPenSpec();
  if (kind == kPie || kind == kChord) {
    outline.closed = true;
    figure.brush = BrushSource(m_state.brush);
    figure.fill.push_back(outline);
  }
  figure.outline.push_back(std::move(outline));
  Draw(figure);
  // Must stay after the outline is built, which starts from the old position.
  if (kind == kArcTo) m_state.currentPos = arcEnd;
  return TRUE;
}

int DeviceContext::FillRect(const RECT& rect, HBRUSH brush) {
  RecordCall("FillRect", Args({rect.left, rect.top, rect.right, rect.bottom}),
             DeviceRect(rect.left, rect.top, rect.right, rect.bottom));
  // The call is recorded even if the handle is not a brush; it then returns 0 and paints nothing.
  if (!GdiFind<BrushObject>(brush)) return 0;
  PaintRect(rect, BrushSource(brush));
  return 1;
}

// Covers the entire box, including the last row and column that Rectangle leaves to its outline.
// R2_COPYPEN is passed explicitly, so the paint replaces what was there.
void DeviceContext::PaintRect(const RECT& rect, const PaintSource& paint) {
  RECT box = NormalizedDeviceBox(rect.left, rect.top, rect.right, rect.bottom);
  FigureDraw figure;
  figure.pen.visible = false;
  figure.brush = paint;
  SetFillArea(figure, Region(box));
  Draw(figure, R2_COPYPEN);
}

void DeviceContext::FillSolidRect(const RECT& rect, COLORREF color) {
  RecordCall("FillSolidRect", Args({rect.left, rect.top, rect.right, rect.bottom, static_cast<LONG>(color)}),
             DeviceRect(rect.left, rect.top, rect.right, rect.bottom));
  // The background colour stays changed after the call, so later drawing that uses it is affected.
  m_state.bkColor = color;
  PaintRect(rect, PaintSource::Solid(ResolveColor(color)));
}

int DeviceContext::FrameRect(const RECT& rect, HBRUSH brush) {
  RecordCall("FrameRect", Args({rect.left, rect.top, rect.right, rect.bottom}),
             DeviceRect(rect.left, rect.top, rect.right, rect.bottom));
  if (!GdiFind<BrushObject>(brush)) return 0;
  // Tested in logical coordinates before mapping, since NormalizedDeviceBox would turn a reversed
  // rectangle into a proper one.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return 1;
  Region frame(NormalizedDeviceBox(rect.left, rect.top, rect.right, rect.bottom));
  // The frame is one logical unit thick, not one pixel: at scale 3 it is three pixels wide.
  frame.Subtract(Region(NormalizedDeviceBox(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1)));
  FigureDraw figure;
  figure.pen.visible = false;
  figure.brush = BrushSource(brush);
  SetFillArea(figure, std::move(frame));
  Draw(figure, R2_COPYPEN);
  return 1;
}

BOOL DeviceContext::InvertRect(const RECT& rect) {
  RecordCall("InvertRect", Args({rect.left, rect.top, rect.right, rect.bottom}),
             DeviceRect(rect.left, rect.top, rect.right, rect.bottom));
  FigureDraw figure;
  figure.pen.visible = false;
  // The colour has no effect, because R2_NOT inverts the destination without looking at the
  // source.
  figure.brush = PaintSource::Solid(0);
  SetFillArea(figure, Region(NormalizedDeviceBox(rect.left, rect.top, rect.right, rect.bottom)));
  Draw(figure, R2_NOT);
  return TRUE;
}

BOOL DeviceContext::DrawFocusRect(const RECT& rect) {
  RecordCall("DrawFocusRect", Args({rect.left, rect.top, rect.right, rect.bottom}),
             DeviceRect(rect.left, rect.top, rect.right, rect.bottom));
  RECT box = NormalizedDeviceBox(rect.left, rect.top, rect.right, rect.bottom);
  if (box.right <= box.left || box.bottom <= box.top) return TRUE;
  // A one-pixel frame whose every other pixel is inverted; drawing it again
  // restores the pixels.
  Region frame(box);
  frame.Subtract(Region(RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}));
  auto pixels = std::make_shared<std::vector<uint32_t>>(4, 0x00FFFFFFu);
  // A 2 by 2 checkerboard: only the pixels at (0,0) and (1,1) are painted. XOR with white flips
  // their colour bits.
  auto opaque = std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{1, 0, 0, 1});
  FigureDraw figure;
  figure.pen.visible = false;
  figure.brush.kind = PaintSource::Kind::Pattern;
  figure.brush.width = figure.brush.height = 2;
  figure.brush.pixels = pixels;
  figure.brush.opaque = opaque;
  // Anchoring the pattern to the box means that a second call with the same rectangle hits the
  // same pixels, which the restoring depends on.
  figure.brush.originX = box.left;
  figure.brush.originY = box.top;
  SetFillArea(figure, std::move(frame));
  Draw(figure, R2_XORPEN);
  return TRUE;
}

BOOL DeviceContext::PatBlt(int x, int y, int w, int h, DWORD rop) {
  RecordCall("PatBlt", Args({x, y, w, h, static_cast<LONG>(rop)}), DeviceRect(x, y, x + w, y + h));
  // PatBlt has no source bitmap, so operations that read one are refused.
  if (Rop3UsesSource(rop)) return FALSE;
  FigureDraw figure;
  figure.pen.visible = false;
  figure.brush = Rop3UsesPattern(rop) ? BrushSource(m_state.brush) : PaintSource::Solid(0);
  // Without a brush the figure still gets a solid source, so the raster operation has something to
  // combine with the destination.
  if (figure.brush.kind == PaintSource::Kind::None) figure.brush = PaintSource::Solid(0);
  // A negative width or height is fine, because the corners are sorted: x 10 with w -4 covers 6 to
  // 10 at scale 1.
  RECT box = NormalizedDeviceBox(x, y, x + w, y + h);
  SetFillArea(figure, Region(box));
  Draw(figure, Rop2FromPatternRop3(rop));
  return TRUE;
}

BOOL DeviceContext::FillRgn(HRGN rgn, HBRUSH brush) {
  RegionObject* region = GdiFind<RegionObject>(rgn);
  if (!region || !GdiFind<BrushObject>(brush)) return FALSE;
  RecordCall("FillRgn", {}, {});
  FigureDraw figure;
  figure.pen.visible = false;
  figure.brush = BrushSource(brush);
  // The region is read as logical coordinates here, unlike a clip region, which is already in
  // device pixels.
  SetFillArea(figure, RegionToDevice(region->region));
  Draw(figure, R2_COPYPEN);
  return TRUE;
}

BOOL DeviceContext::PaintRgn(HRGN rgn) {
  RegionObject* region = GdiFind<RegionObject>(rgn);
  if (!region) return FALSE;
  RecordCall("PaintRgn", {}, {});
  FigureDraw figure;
  figure.pen.visible = false;
  figure.brush = BrushSource(m_state.brush);
  SetFillArea(figure, RegionToDevice(region->region));
  // No raster operation is passed, unlike in FillRgn, so Draw's default applies.
  Draw(figure);
  return TRUE;
}

BOOL DeviceContext::InvertRgn(HRGN rgn) {
  RegionObject* region = GdiFind<RegionObject>(rgn);
  if (!region) return FALSE;
  RecordCall("InvertRgn", {}, {});
  FigureDraw figure;
  figure.pen.visible = false;
  figure.brush = PaintSource::Solid(0);
  SetFillArea(figure, RegionToDevice(region->region));
  Draw(figure, R2_NOT);
  return TRUE;
}

BOOL DeviceContext::FrameRgn(HRGN rgn, HBRUSH brush, int w, int h) {
  RegionObject* region = GdiFind<RegionObject>(rgn);
  if (!region || !GdiFind<BrushObject>(brush)) return FALSE;
  RecordCall("FrameRgn", Args({w, h}), {});
  Region outer = RegionToDevice(region->region);
  // At least one pixel, so a zero width or a small scale still leaves a visible frame.
  int dw = std::max(1, static_cast<int>(std::lround(std::fabs(w * ScaleX()))));
  int dh = std::max(1, static_cast<int>(std::lround(std::fabs(h * ScaleY()))));
  // The frame is what erosion by the brush size takes off the region.
  Region inner(outer);
  // A pixel stays in inner only if its neighbours up to dw away on both sides are in the region.
  // For columns 0 to 10 and dw 2, the shifts leave 2 to 8, so the frame is two pixels on each
  // side. Each distance is needed: shifting by dw alone could jump over a narrow hole.
  for (int d = 1; d <= dw; ++d) {
    Region left(outer), right(outer);
    left.Offset(-d, 0);
    right.Offset(d, 0);
    inner.Intersect(left);
    inner.Intersect(right);
  }
  for (int d = 1; d <= dh; ++d) {
    // Shifts outer again, not inner, so the distance is measured straight along columns and never
    // diagonally.
    Region up(outer), down(outer);
    up.Offset(0, -d);
    down.Offset(0, d);
    inner.Intersect(up);
    inner.Intersect(down);
  }
  outer.Subtract(inner);
  FigureDraw figure;
  figure.pen.visible = false;
  figure.brush = BrushSource(brush);
  SetFillArea(figure, std::move(outer));
  Draw(figure, R2_COPYPEN);
  return TRUE;
}

COLORREF DeviceContext::SetPixel(int x, int y, COLORREF color) {
  RecordCall("SetPixel", Args({x, y, static_cast<LONG>(color)}), {});
  POINT d = LogicalToDevice(POINT{x, y});
  FigureDraw figure;
  figure.pen.visible = false;
  figure.brush = PaintSource::Solid(ResolveColor(color));
  // Exactly one device pixel, whatever the scale.
  SetFillArea(figure, Region(RECT{d.x, d.y, d.x + 1, d.y + 1}));
  Draw(figure, R2_COPYPEN);
  return ResolveColor(color);
}

COLORREF DeviceContext::GetPixel(int x, int y) {
  POINT d = LogicalToDevice(POINT{x, y});
  // A pixel outside the effective clip cannot be read, even if the device holds it.
  if (!EffectiveClip().Contains(d.x, d.y)) return CLR_INVALID;
  std::optional<PixelView> view = m_device->Pixels();
  // Devices without a pixel view also give CLR_INVALID. The range test has to come before the
  // index is computed below.
  if (!view || d.x < 0 || d.y < 0 || d.x >= view->width || d.y >= view->height) return CLR_INVALID;
  // The row is widened to size_t before multiplying, so large surfaces do not overflow int. Bits
  // outside the colour are masked off before conversion.
  return ColorRefFromPixel(view->data[static_cast<size_t>(d.y) * view->stride + d.x] & kPixelColorBits);
}
