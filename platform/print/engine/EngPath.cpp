// Paths and clips: the engine's path records, their enumeration, and the
// clip objects with their rectangles and path.

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/print/engine/EngObjects.h"
#include "platform/print/engine/EngServices.h"

// Builds paths as runs of line or curve points, cuts clip regions to the surface, and hands both
// to a driver piece by piece. A figure is made by MoveTo, then LineTo or BezierTo, then EndFigure;
// MoveTo ends a figure still open without closing it. Enumeration keeps its cursor in the object,
// so one object supports one enumeration at a time, and it must be restarted after the contents
// change.
void EngPath::MoveTo(POINTFIX point) {
  if (m_open) EndFigure(false);
  records.push_back(Record{PD_BEGINSUBPATH, {point}});
  m_open = true;
}

// Needs an earlier MoveTo, since it reads the last record. Lines extend a line record, including
// the one MoveTo began; after a curve they need a record of their own because the flag covers the
// whole record.
void EngPath::LineTo(const std::vector<POINTFIX>& points) {
  if (points.empty()) return;
  Record& last = records.back();
  if (!(last.flags & PD_BEZIERS)) {
    last.points.insert(last.points.end(), points.begin(), points.end());
  } else {
    records.push_back(Record{0, points});
  }
}

// Points come in threes: two control points and an end point. The curve starts at the last point
// of the preceding record, so a curve straight after MoveTo gets its own record and the start
// point stays in the line record.
void EngPath::BezierTo(const std::vector<POINTFIX>& points) {
  if (points.empty()) return;
  Record& last = records.back();
  if (last.flags & PD_BEZIERS) {
    last.points.insert(last.points.end(), points.begin(), points.end());
  } else {
    records.push_back(Record{PD_BEZIERS, points});
  }
  fl |= PO_BEZIERS;
}

void EngPath::EndFigure(bool closed) {
  if (!m_open || records.empty()) return;
  records.back().flags |= PD_ENDSUBPATH | (closed ? PD_CLOSEFIGURE : 0);
  m_open = false;
  // The count is rebuilt from all records only when a figure ends, so it lags while one is open. A
  // curve record of 6 points counts as 2.
  cCurves = 0;
  for (const Record& record : records) {
    cCurves += (record.flags & PD_BEZIERS) ? static_cast<ULONG>(record.points.size() / 3)
                                           : static_cast<ULONG>(record.points.size());
  }
}

// Covers Bezier control points too, so the box can be larger than the curve itself. A path without
// points gives a zero box.
RECTFX EngPath::Bounds() const {
  RECTFX bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  bool any = false;
  for (const Record& record : records) {
    for (const POINTFIX& p : record.points) {
      bounds.xLeft = std::min(bounds.xLeft, p.x);
      bounds.yTop = std::min(bounds.yTop, p.y);
      bounds.xRight = std::max(bounds.xRight, p.x);
      bounds.yBottom = std::max(bounds.yBottom, p.y);
      any = true;
    }
  }
  return any ? bounds : RECTFX{0, 0, 0, 0};
}

// Leaves the ordered copy and cursor alone, so CLIPOBJ_cEnumStart must run before the new
// rectangles are enumerated. Overlaps are not resolved; the region must arrive disjoint.
void EngClip::Set(const std::vector<RECTL>& region, const RECTL& surface, ULONG uniq) {
  rects.clear();
  for (const RECTL& r : region) {
    // On a 10 by 10 surface, {-5, 0, 20, 10} is cut to {0, 0, 10, 10}; a rectangle wholly outside
    // becomes empty and is dropped.
    RECTL cut{std::max(r.left, surface.left), std::max(r.top, surface.top), std::min(r.right, surface.right),
              std::min(r.bottom, surface.bottom)};
    if (cut.left < cut.right && cut.top < cut.bottom) rects.push_back(cut);
  }
  std::sort(rects.begin(), rects.end(),
            [](const RECTL& a, const RECTL& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; });
  iUniq = uniq;
  iFComplexity = FC_COMPLEX;
  iMode = TC_RECTANGLES;
  if (rects.empty()) {
    // Nothing is visible: a rectangle clip that no pixel passes.
    iDComplexity = DC_RECT;
    rclBounds = RECTL{0, 0, 0, 0};
    return;
  }
  rclBounds = rects.front();
  for (const RECTL& r : rects) {
    rclBounds.left = std::min(rclBounds.left, r.left);
    rclBounds.top = std::min(rclBounds.top, r.top);
    rclBounds.right = std::max(rclBounds.right, r.right);
    rclBounds.bottom = std::max(rclBounds.bottom, r.bottom);
  }
  iDComplexity = rects.size() == 1 ? DC_RECT : DC_COMPLEX;
  if (rects.size() == 1) iFComplexity = FC_RECT;
}

// Sorts a copy, so the right-down order of rects survives. Other directions than the three below
// keep that order. The result is the total number of rectangles.
ULONG CLIPOBJ_cEnumStart(CLIPOBJ* clip, BOOL, ULONG, ULONG direction, ULONG) {
  EngClip* engine = ToEngClip(clip);
  engine->ordered = engine->rects;
  auto byRow = [](bool down, bool right) {
    return [down, right](const RECTL& a, const RECTL& b) {
      if (a.top != b.top) return down ? a.top < b.top : a.top > b.top;
      return right ? a.left < b.left : a.left > b.left;
    };
  };
  switch (direction) {
    case CD_LEFTDOWN: std::sort(engine->ordered.begin(), engine->ordered.end(), byRow(true, false)); break;
    case CD_RIGHTUP: std::sort(engine->ordered.begin(), engine->ordered.end(), byRow(false, true)); break;
    case CD_LEFTUP: std::sort(engine->ordered.begin(), engine->ordered.end(), byRow(false, false)); break;
    default: break;
  }
  engine->cursor = 0;
  return static_cast<ULONG>(engine->ordered.size());
}

BOOL CLIPOBJ_bEnum(CLIPOBJ* clip, ULONG bytes, ULONG* out) {
  EngClip* engine = ToEngClip(clip);
  auto* rects = reinterpret_cast<ENUMRECTS*>(out);
  // After the 4-byte count each rectangle takes 16 bytes, so 36 bytes hold 2. A buffer under 20
  // bytes holds none, and the enumeration does not advance.
  const ULONG room = bytes < sizeof(ULONG) + sizeof(RECTL) ? 0 : (bytes - offsetof(ENUMRECTS, arcl)) / sizeof(RECTL);
  ULONG count = 0;
  while (count < room && engine->cursor < engine->ordered.size()) {
    std::memcpy(&rects->arcl[0] + count, &engine->ordered[engine->cursor], sizeof(RECTL));
    ++count;
    ++engine->cursor;
  }
  rects->c = count;
  // TRUE means more remain; the batch returned with FALSE can still hold rectangles.
  return engine->cursor < engine->ordered.size() ? TRUE : FALSE;
}

// The caller owns the new path and releases it with EngDeletePath. Pixel edges become 28.4 units
// by a factor of 16, so pixel 3 is 48.
PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* clip) {
  auto* path = new EngPath();
  for (const RECTL& r : ToEngClip(clip)->rects) {
    path->MoveTo(POINTFIX{r.left * 16, r.top * 16});
    path->LineTo({POINTFIX{r.right * 16, r.top * 16}, POINTFIX{r.right * 16, r.bottom * 16},
                  POINTFIX{r.left * 16, r.bottom * 16}});
    path->EndFigure(true);
  }
  return path;
}

// The cast back matters: deleting through the plain record would not destroy the engine path's
// vectors.
void EngDeletePath(PATHOBJ* path) { delete ToEngPath(path); }

void PATHOBJ_vEnumStart(PATHOBJ* path) { ToEngPath(path)->cursor = 0; }

BOOL PATHOBJ_bEnum(PATHOBJ* path, PATHDATA* data) {
  EngPath* engine = ToEngPath(path);
  if (engine->cursor >= engine->records.size()) {
    *data = PATHDATA{0, 0, nullptr};
    return FALSE;
  }
  // The last record arrives together with FALSE: three records give TRUE, TRUE, FALSE. The points
  // are not copied, so they hold only while the path is unchanged.
  EngPath::Record& record = engine->records[engine->cursor++];
  *data = PATHDATA{record.flags, static_cast<ULONG>(record.points.size()), record.points.data()};
  return engine->cursor < engine->records.size() ? TRUE : FALSE;
}

void PATHOBJ_vGetBounds(PATHOBJ* path, RECTFX* bounds) { *bounds = ToEngPath(path)->Bounds(); }
