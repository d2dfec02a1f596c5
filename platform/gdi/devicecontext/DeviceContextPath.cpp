// Paths: figures recorded between BeginPath and EndPath, in device pixels.
#include <algorithm>
#include <cmath>

#include "platform/gdi/devices/CurveGeometry.h"
#include "platform/gdi/devicecontext/DeviceContext.h"
#include "platform/gdi/api/GdiObjectTable.h"
#include "platform/gdi/regions/ScanConverter.h"

namespace {

// An empty path counts as closed, so a segment added to it first needs a start point, just as one
// after CloseFigure does. Callers must run this test before appending a segment, since it reads
// the last point's flag.
bool FigureClosed(const std::vector<PathPoint>& path) {
  return path.empty() || (path.back().type & PT_CLOSEFIGURE) != 0;
}

}  // namespace

void DeviceContext::PathMoveTo(DevicePoint p) {
  // A move that follows a move replaces it.
  if (!m_state.path.empty() && m_state.path.back().type == PT_MOVETO) {
    m_state.path.back().point = p;
    return;
  }
  // The move is stored even if no segment follows it; a trailing one comes out of PathFigures as a
  // figure of a single point.
  m_state.path.push_back(PathPoint{p, PT_MOVETO});
}

// Reads the current position but does not advance it. After a closed figure, or in an empty path,
// the line gets its own starting move, taken from the current position rounded to whole device
// pixels.
void DeviceContext::PathLineTo(DevicePoint p) {
  if (FigureClosed(m_state.path)) m_state.path.push_back(PathPoint{DevPoint(m_state.currentPos), PT_MOVETO});
  m_state.path.push_back(PathPoint{p, PT_LINETO});
}

// Without types the points form one new figure: a move, then lines. With types, a list that does
// not begin with a move continues the figure still open, so consecutive calls can extend one
// figure.
void DeviceContext::PathAddFigure(const std::vector<DevicePoint>& points, const std::vector<BYTE>& types) {
  if (points.empty()) return;
  if (types.empty()) {
    PathMoveTo(points[0]);
    // No FigureClosed test is needed here, because PathMoveTo has just left a plain move at the
    // end of the path.
    for (size_t i = 1; i < points.size(); ++i) m_state.path.push_back(PathPoint{points[i], PT_LINETO});
    return;
  }
  for (size_t i = 0; i < points.size(); ++i) {
    // Points beyond the end of a shorter type list become lines.
    BYTE type = i < types.size() ? types[i] : PT_LINETO;
    if (type == PT_MOVETO) {
      PathMoveTo(points[i]);
      continue;
    }
    if (FigureClosed(m_state.path)) m_state.path.push_back(PathPoint{DevPoint(m_state.currentPos), PT_MOVETO});
    m_state.path.push_back(PathPoint{points[i], type});
  }
}

// Starting over is allowed from any state; points of an earlier path, open or finished, are
// dropped.
BOOL DeviceContext::BeginPath() {
  RecordCall("BeginPath", {}, {});
  m_state.path.clear();
  m_state.pathState = DcState::PathState::Open;
  return TRUE;
}

// Only an open path can be finished. The calls that consume or read a path insist on Closed, so
// they fail until this one has succeeded.
BOOL DeviceContext::EndPath() {
  RecordCall("EndPath", {}, {});
  if (m_state.pathState != DcState::PathState::Open) return FALSE;
  m_state.pathState = DcState::PathState::Closed;
  return TRUE;
}

BOOL DeviceContext::AbortPath() {
  RecordCall("AbortPath", {}, {});
  m_state.path.clear();
  m_state.pathState = DcState::PathState::None;
  return TRUE;
}

// Closing only marks the last point; no closing line is stored and the current position stays put.
// The mark makes FigureClosed true, so the next segment starts a new figure. A lone move is left
// unmarked, yet the call still succeeds.
BOOL DeviceContext::CloseFigure() {
  if (m_state.pathState != DcState::PathState::Open || m_state.path.empty()) return FALSE;
  if (m_state.path.back().type != PT_MOVETO) m_state.path.back().type |= PT_CLOSEFIGURE;
  return TRUE;
}

// Splits the flat point list into figures at each move and turns curves into line points. With
// closeAll each figure is closed, as filling needs; without it only those marked by CloseFigure
// are, as stroking needs. Every figure returned holds at least one point, which FlattenPath relies
// on.
DeviceFigures DeviceContext::PathFigures(bool closeAll) const {
  DeviceFigures figures;
  const auto& path = m_state.path;
  for (size_t i = 0; i < path.size(); ++i) {
    BYTE type = path[i].type & ~PT_CLOSEFIGURE;
    if (type == PT_MOVETO || figures.empty()) {
      figures.push_back(DeviceFigure{{path[i].point}, closeAll});
      continue;
    }
    DeviceFigure& figure = figures.back();
    // A curve takes three entries: two control points and the end point, starting from the last
    // point already in the figure. With fewer than three entries left, the point is joined by a
    // straight line instead.
    if (type == PT_BEZIERTO && i + 2 < path.size()) {
      FlattenBezier(figure.points, figure.points.back(), path[i].point, path[i + 1].point, path[i + 2].point);
      i += 2;
    } else {
      figure.points.push_back(path[i].point);
    }
    // After a curve, i already stands on its end point, so this reads the close flag of the
    // curve's last entry.
    if (path[i].type & PT_CLOSEFIGURE) figure.closed = true;
  }
  return figures;
}

// Consumes the path: it must be Closed, and afterwards there is none, so a second fill or stroke
// needs a new BeginPath. To do both, use one call with both flags.
BOOL DeviceContext::StrokeFillPath(bool stroke, bool fill) {
  if (m_state.pathState != DcState::PathState::Closed) return FALSE;
  FigureDraw figure;
  if (fill) {
    figure.fill = PathFigures(true);
    figure.fillMode = m_state.polyFillMode;
    figure.brush = BrushSource(m_state.brush);
  }
  if (stroke) {
    figure.outline = PathFigures(false);
    figure.pen = CurrentPenSpec();
  } else {
    figure.pen.visible = false;
  }
  // The figures are already copied into the draw record, so the path can be emptied before
  // drawing.
  m_state.path.clear();
  m_state.pathState = DcState::PathState::None;
  Draw(figure);
  return TRUE;
}

BOOL DeviceContext::FillPath() {
  RecordCall("FillPath", {}, {});
  return StrokeFillPath(false, true);
}

BOOL DeviceContext::StrokePath() {
  RecordCall("StrokePath", {}, {});
  return StrokeFillPath(true, false);
}

BOOL DeviceContext::StrokeAndFillPath() {
  RecordCall("StrokeAndFillPath", {}, {});
  return StrokeFillPath(true, true);
}

// Replaces curves by lines in place. The state remains Closed, so the flattened path can still be
// stroked, filled or read with GetPath.
BOOL DeviceContext::FlattenPath() {
  RecordCall("FlattenPath", {}, {});
  if (m_state.pathState != DcState::PathState::Closed) return FALSE;
  std::vector<PathPoint> flat;
  for (const DeviceFigure& figure : PathFigures(false)) {
    flat.push_back(PathPoint{figure.points[0], PT_MOVETO});
    for (size_t i = 1; i < figure.points.size(); ++i) flat.push_back(PathPoint{figure.points[i], PT_LINETO});
    // PathFigures reports closing per figure, so the flag goes back onto the figure's last point,
    // where FigureClosed and PathFigures look for it.
    if (figure.closed && flat.back().type != PT_MOVETO) flat.back().type |= PT_CLOSEFIGURE;
  }
  m_state.path = std::move(flat);
  return TRUE;
}

// A size of 0 asks for the point count alone. A buffer that is too small gives -1 with nothing
// written. The path itself is kept.
int DeviceContext::GetPath(POINT* points, BYTE* types, int size) const {
  if (m_state.pathState != DcState::PathState::Closed) return -1;
  int count = static_cast<int>(m_state.path.size());
  if (size == 0) return count;
  if (size < count || !points || !types) return -1;
  for (int i = 0; i < count; ++i) {
    const PathPoint& p = m_state.path[static_cast<size_t>(i)];
    // Stored points are device pixels, so they are converted with the mapping in effect now, which
    // may differ from the one they were recorded under.
    DevicePoint l = DeviceToLogicalExact(p.point.x, p.point.y);
    points[i] = POINT{static_cast<LONG>(std::floor(l.x + 0.5)), static_cast<LONG>(std::floor(l.y + 0.5))};
    types[i] = p.type;
  }
  return count;
}

BOOL DeviceContext::SelectClipPath(int mode) {
  RecordCall("SelectClipPath", {mode}, {});
  if (m_state.pathState != DcState::PathState::Closed) return FALSE;
  // Nothing outside the surface is ever drawn, so the clip need not reach it.
  Region area = ScanConvertPolygons(PathFigures(true), m_state.polyFillMode, m_device->Bounds());
  // The path is used up from here on, even if combining the clip then fails.
  m_state.path.clear();
  m_state.pathState = DcState::PathState::None;
  return ClipCombine(area, mode) != ERROR;
}

HRGN DeviceContext::PathToRegion() {
  RecordCall("PathToRegion", {}, {});
  if (m_state.pathState != DcState::PathState::Closed) return nullptr;
  auto object = std::make_unique<RegionObject>();
  // Bounded by kRegionLimit rather than the surface, unlike SelectClipPath, because the region
  // outlives this call and is not tied to drawing here.
  object->region = ScanConvertPolygons(PathFigures(true), m_state.polyFillMode, kRegionLimit);
  m_state.path.clear();
  m_state.pathState = DcState::PathState::None;
  return static_cast<HRGN>(GdiObjectTable::Instance().Add(std::move(object)));
}

BOOL DeviceContext::AddPathOutline(const DevicePoint* points, const BYTE* types, int count, bool logicalUnits) {
  if (!InPath() || !points || !types || count <= 0) return FALSE;
  for (int i = 0; i < count; ++i) {
    DevicePoint p = logicalUnits ? LogicalToDeviceExact(points[i].x, points[i].y) : points[i];
    BYTE type = types[i];
    if ((type & ~PT_CLOSEFIGURE) == PT_MOVETO) {
      PathMoveTo(p);
    } else {
      if (FigureClosed(m_state.path)) m_state.path.push_back(PathPoint{DevPoint(m_state.currentPos), PT_MOVETO});
      // The close flag is stripped here and set again by CloseFigure below, which ignores it on a
      // move.
      m_state.path.push_back(PathPoint{p, static_cast<BYTE>(type & ~PT_CLOSEFIGURE)});
    }
    if (type & PT_CLOSEFIGURE) CloseFigure();
  }
  return TRUE;
}

// The figures are already in device pixels, so no mapping is applied, and the path under
// construction is not touched.
BOOL DeviceContext::FillDeviceFigures(const DeviceFigures& figures, int fillMode, COLORREF color) {
  FigureDraw figure;
  figure.fill = figures;
  figure.fillMode = fillMode;
  figure.brush = PaintSource::Solid(ResolveColor(color));
  figure.pen.visible = false;
  Draw(figure);
  return TRUE;
}

BOOL DeviceContext::PaintDevicePicture(int x, int y, const uint32_t* pixels, int width, int height) {
  if (!pixels) return FALSE;
  // Unlike PaintDeviceMask, no raster operation is passed on; the position is in device pixels in
  // both.
  m_device->PaintPicture(x, y, pixels, width, height, ClipPointer());
  return TRUE;
}

BOOL DeviceContext::PaintDeviceMask(int x, int y, const BYTE* coverage, int width, int height, int stride,
                                    COLORREF color) {
  if (!coverage) return FALSE;
  m_device->PaintMask(x, y, coverage, width, height, stride, ResolveColor(color), m_state.rop2, ClipPointer());
  return TRUE;
}
