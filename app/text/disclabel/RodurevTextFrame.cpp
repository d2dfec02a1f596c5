// The disc-label text part on the editing view: its frame, handles, hit
// tests, turning, mirroring, scaling, frame-handle drags (which rescale the
// font of a frame that follows its text) and drag feedback. The arc's
// branches are in RodurevTextArc.cpp and RodurevTextArcDrag.cpp.

#include <algorithm>
#include <cmath>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "app/drawlib/parts/VwParts.h"
#include "app/text/disclabel/RodurevTextParts.h"
#include "app/text/glyphs/TextContext.h"

namespace {

// A straight part invalidates its draw frame grown by this many handle
// sizes.
constexpr double kInvalidateHandleSizes = 3.0;
// A part in a group gives its group this many times the margin.
constexpr double kGroupMarginFactor = 4.0;

// A zero angle leaves the points untouched, so upright parts pick up no rounding from a sine and
// cosine.
void TurnAbout(DPOINT* pts, int count, double degrees, DPOINT centre) {
  if (degrees != 0) RotateDPoints(DegreesToRadians(degrees), centre.x, centre.y, pts, count);
}

}  // namespace

// The two ends of the line of text lie at handles 3 and 7 when it runs across and at 1 and 5 when
// it runs down. Each pair is four apart, so the two face each other.
bool CRodurevTextParts::IsEndHandle(int handle) const {
  return IsHorizontal() ? handle == 3 || handle == 7 : handle == 1 || handle == 5;
}

// Handle 8 bends the text in the straight and arc layouts, and on an arc the two end handles do so
// as well. Other handles stretch the frame. DrawHandleFeedback picks its branch by the same test,
// so a change here must be made there too or the outline will not match the result.
void CRodurevTextParts::MovePoint(CVwEventDefine* sink, int index, double dx, double dy) {
  if (m_bLocked) return;
  const bool arcHandle = index == 8 || (m_layout.mode == TEXTLAYOUT::kArc && IsEndHandle(index));
  if (!arcHandle) {
    DragFrameHandle(sink, index, dx, dy);
    return;
  }
  if (!IsArcDrag(sink, index, dx, dy)) {
    // Within the lens the text straightens.
    m_layout.mode = TEXTLAYOUT::kStraight;
    // The mode has to be straight before this call, so that a frame that follows its text is
    // fitted to straight text before an end handle stretches it.
    if (m_format.autoSize == 1) WithMeasuringDC(sink, [&](CDC* dc) { AutoSizeFrame(dc); });
    CheckMultiLine();
    // Once the text is straight, an end handle is an ordinary frame handle and the drag goes on as
    // a stretch. Handle 8 has no place on the frame and has nothing more to do.
    if (index != 8) DragFrameHandle(sink, index, dx, dy);
    return;
  }
  ApplyArcDrag(sink, index, dx, dy);
}

// ComputeHandleScale turns the drag into two factors and the point that stays put, and the points
// are then scaled along the frame's own turned axes. This changes geometry alone; the font is left
// to DragFrameHandle.
void CRodurevTextParts::ScaleByHandle(int handle, double dx, double dy) {
  DPOINT offset{dx, dy};
  DPOINT factors{1, 1};
  DPOINT anchor{};
  // Handles 0 to 7 lie on the frame. The arc handle, 8, has no scale of its own.
  if (handle < 0 || handle > 7) return;
  ComputeHandleScale(&factors, handle, &offset, &anchor);
  DPOINT* pts = GetPoints();
  ScaleAlongAxes(pts, anchor, factors.x, factors.y, m_dAngle);
  // Mirrored content scales from the other side of the frame; the shift
  // keeps the dragged edge under the mouse.
  for (int i = 0; i < m_nPoints; ++i) {
    if (m_wMirror & kMirrorX) pts[i].x += dx;
    if (m_wMirror & kMirrorY) pts[i].y += dy;
  }
  ApplyTransformedPoints(1);
}

// The frame is stretched first, the change in its size is then read back as factors for the font,
// and finally the frame is fitted to the text in its new font. Arc and envelope layouts, frames
// that do not follow their text and parts not yet initialised get the stretch alone.
void CRodurevTextParts::DragFrameHandle(CVwEventDefine* sink, int handle, double dx, double dy) {
  if (m_bLocked) return;
  if (!m_bInitialised) {
    ScaleByHandle(handle, dx, dy);
    return;
  }
  // Taken before the stretch, since both factors compare the frame with its earlier size.
  const DRECT before = FrameRect();
  ScaleByHandle(handle, dx, dy);
  if (m_layout.mode != TEXTLAYOUT::kStraight || m_format.autoSize != 1) return;
  // Marks the stretched frame for repainting before AutoSizeFrame replaces it with the fitted one.
  Invalidate(sink, 1);
  const DRECT after = FrameRect();
  const double oldW = before.right - before.left;
  const double oldH = before.bottom - before.top;
  // A frame with no width or height gives a factor of 1 instead of a division by zero.
  const float sx = oldW != 0 ? static_cast<float>((after.right - after.left) / oldW) : 1.0f;
  const float sy = oldH != 0 ? static_cast<float>((after.bottom - after.top) / oldH) : 1.0f;
  const WORD size = m_style.size;

  // The factors are compared as whole percentages that may differ by one: 1.205 and 1.215 become
  // 120 and 121 and count as proportional. A factor of exactly 1 means one side did not move, so
  // that drag changes the proportions instead.
  if (sx != 1.0f && sy != 1.0f && std::abs(static_cast<int>(100 * sx) - static_cast<int>(100 * sy)) <= 1) {
    // A nearly proportional drag keeps the proportions.
    m_style.size = static_cast<WORD>(std::clamp(static_cast<int>(size * sy), 0, 0xFFFF));
  } else {
    double hs = size;
    double ws = size;
    if (m_style.proportion == 1 && m_style.condensedRatio != 0) {
      // Splits the size into the height and width that CreateTextFont gives it. Condensed, size
      // 200 with ratio 1250 makes hs 250, and the inverse ratio of 800 brings ws back to 200.
      hs = RoundHalfAway(size * m_style.condensedRatio / 1000.0);
      ws = hs * RoundHalfAway(1e6 / m_style.condensedRatio) / 1000.0;
    } else if (m_style.proportion == 2 && m_style.flattenedRatio != 0) {
      // Flattened text swaps the roles: size 200 with ratio 1250 makes ws 250 and hs 200.
      ws = RoundHalfAway(size * m_style.flattenedRatio / 1000.0);
      hs = ws * RoundHalfAway(1e6 / m_style.flattenedRatio) / 1000.0;
    }
    // The floor of 1 keeps both divisions below away from zero.
    const double h = std::max(sy * hs, 1.0);
    const double w = std::max(sx * ws, 1.0);
    int newSize = 0;
    // Height and width that agree after dropping fractions count as natural proportions, so the
    // ratios are no longer needed.
    if (static_cast<int>(h) == static_cast<int>(w)) {
      m_style.proportion = 0;
      newSize = static_cast<int>(h);
    } else {
      int r = 0;
      if (h > w) {
        m_style.proportion = 1;
        // r is the smaller side in thousandths of the larger. With h 300 and w 200, r is 667, the
        // new size 200 and the stored ratio 1499, from which CreateTextFont gets a height of 300
        // again. The floor of 100 limits the distortion to ten to one.
        r = std::max(100, RoundHalfAway(w / h * 1000));
        newSize = RoundHalfAway(RoundHalfAway(h) * r / 1000.0);
      } else {
        m_style.proportion = 2;
        r = std::max(100, RoundHalfAway(h / w * 1000));
        newSize = RoundHalfAway(RoundHalfAway(w) * r / 1000.0);
      }
      const WORD ratio = static_cast<WORD>(std::clamp(RoundHalfAway(1e6 / r), 0, 0xFFFF));
      // Both fields get the same ratio, so the one that the chosen proportion reads is up to date.
      m_style.condensedRatio = ratio;
      m_style.flattenedRatio = ratio;
    }
    m_style.size = static_cast<WORD>(std::clamp(newSize, 0, 0xFFFF));
  }
  // The fitted frame follows the rounded font size, so it can end slightly off the mouse position.
  WithMeasuringDC(sink, [&](CDC* dc) { AutoSizeFrame(dc); });
}

// Turns about the given centre, else about the origin for a part centred on the disc, else about
// the middle of the frame.
void CRodurevTextParts::Rotate(double degrees, const DPOINT* centre) {
  if (m_bLocked) return;
  DPOINT c{};
  if (centre != nullptr) {
    c = *centre;
  } else if (m_bDiscCentred) {
    c = {0, 0};
  } else {
    const DRECT f = FrameRect();
    c = {(f.left + f.right) / 2, (f.top + f.bottom) / 2};
  }
  const WORD bits = m_wMirror & (kMirrorX | kMirrorY);
  // A single mirroring reverses the sense of a turn, so the angle is negated to make the part
  // follow the mouse. Mirroring both ways equals a half turn and leaves the sense as it was.
  const bool once = bits == kMirrorX || bits == kMirrorY;
  CVwRectParts::Rotate(once ? -degrees : degrees, &c);
  // Mirroring both ways and turning by 180 degrees cancel out, so both are dropped and the part is
  // stored upright. The base SetAngle is called directly, which leaves AdjustArcPosition to run
  // once, below.
  if (m_dAngle == 180 && bits == (kMirrorX | kMirrorY)) {
    m_wMirror &= static_cast<WORD>(~(kMirrorX | kMirrorY));
    CVwRectParts::SetAngle(0);
  }
  AdjustArcPosition();
}

void CRodurevTextParts::SetAngle(double degrees) {
  if (m_bLocked) return;
  CVwRectParts::SetAngle(degrees);
  AdjustArcPosition();
}

void CRodurevTextParts::Mirror(CVwEventDefine*, int flag) {
  if (m_bLocked) return;
  if (flag) {
    MirrorX();
  } else {
    MirrorY();
  }
}

// Points and arc centre have to be scaled separately, because the arc centre is stored as an
// offset from the unturned frame's top left corner. It is taken to view coordinates, scaled there,
// and turned back into an offset from the new frame.
void CRodurevTextParts::Scale(CVwEventDefine* sink, double sx, double sy, double ax, double ay) {
  if (m_layout.mode != TEXTLAYOUT::kArc) {
    ScalePoints(ax, ay, GetPoints(), sx, sy);
    ApplyTransformedPoints(1);
    return;
  }
  // Must be measured before anything is scaled, as the last step places the new bounds by the old
  // ones.
  const DRECT oldBounds = GetLayoutBounds(sink);
  DRECT f = FrameRect();
  DPOINT o{f.left + m_layout.arcCentreX, f.top + m_layout.arcCentreY};
  TurnAbout(&o, 1, m_dAngle, {(f.left + f.right) / 2, (f.top + f.bottom) / 2});
  ScalePoints(ax, ay, GetPoints(), sx, sy);
  ApplyTransformedPoints(1);
  // Scales the centre like any other point: with ax 0 and sx 2, an x of 30 becomes 60.
  o = {ax + sx * (o.x - ax), ay + sy * (o.y - ay)};
  f = FrameRect();
  // Undoes the turn about the middle of the new frame, not the old one, since the stored offset
  // belongs to the new frame.
  TurnAbout(&o, 1, -m_dAngle, {(f.left + f.right) / 2, (f.top + f.bottom) / 2});
  m_layout.arcCentreX = o.x - f.left;
  m_layout.arcCentreY = o.y - f.top;
  const DRECT newBounds = GetLayoutBounds(sink);
  // The bounds of the scaled arc need not start where the scaling puts the old corner, so the part
  // is moved until they do.
  const double wantX = ax + sx * (oldBounds.left - ax);
  const double wantY = ay + sy * (oldBounds.top - ay);
  Move(wantX - newBounds.left, wantY - newBounds.top);
}

// The ninth handle, index 8, bends the text and does not exist in an envelope layout.
int CRodurevTextParts::GetHandleCount(CVwEventDefine*) { return m_layout.mode == TEXTLAYOUT::kEnvelope ? 8 : 9; }

DPOINT* CRodurevTextParts::GetHandlePoint(DPOINT* out, CVwEventDefine* sink, int index) {
  if (index == 8) return GetArcHandlePoint(out, 1);
  return CVwRectParts::GetHandlePoint(out, sink, index);
}

DPOINT* CRodurevTextParts::GetOppositeHandlePoint(DPOINT* out, CVwEventDefine* sink, int index) {
  int n = GetHandleCount(sink);
  // The arc handle is left out of the pairing, so that handle 1 faces 5 and 3 faces 7 with nine
  // handles as with eight.
  if (n == 9) n = 8;
  return GetHandlePoint(out, sink, (index + n / 2) % n);
}

int CRodurevTextParts::HitTestHandle(double x, double y, int* index, CVwEventDefine* sink) {
  if (m_bLocked || sink == nullptr) return 0;
  const bool arc = m_layout.mode == TEXTLAYOUT::kArc;
  // Runs from the highest index down, so the arc handle wins where it overlaps a frame handle.
  for (int i = GetHandleCount(sink) - 1; i >= 0; --i) {
    // An arc answers to its two end handles and the arc handle. Straight text of several lines
    // does not offer the arc handle.
    if (arc && i != 8 && !IsEndHandle(i)) continue;
    if (!arc && i == 8 && m_bMultiLine) continue;
    DRECT r{};
    sink->GetHandleRect(&r, this, i);
    if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) {
      *index = i;
      return 1;
    }
  }
  return 0;
}

// Arc text is hit inside its ring segment, not its frame: the distance from the centre is tested
// first, then the angle.
int CRodurevTextParts::HitTest(double x, double y, CVwEventDefine* sink) {
  if (m_layout.mode != TEXTLAYOUT::kArc) return CVwRectParts::HitTest(x, y, sink);
  TEXT_ARC_BAND band{};
  if (!GetArcBand(&band, 1)) return 0;
  const double d = std::hypot(x - band.centre.x, y - band.centre.y);
  if (d > band.outerRadius || d <= band.innerRadius) return 0;
  const double a = LineAngle(band.centre.x, band.centre.y, x, y);
  // When the start is not below the end, the band runs through zero. From 300 to 60, both 350 and
  // 20 hit while 180 misses. Equal angles accept the full circle.
  if (band.startAngle < band.endAngle) return a >= band.startAngle && a <= band.endAngle ? 1 : 0;
  return a >= band.startAngle || a <= band.endAngle ? 1 : 0;
}

int CRodurevTextParts::IsInsideRect(DRECT rect, CVwEventDefine* sink, int wholly) {
  if (m_layout.mode != TEXTLAYOUT::kArc) return CVwRectParts::IsInsideRect(rect, sink, wholly);
  // The caller's rectangle may have been dragged out in any direction, while the comparisons below
  // need its sides in order.
  NormalizeDRect(&rect);
  const DRECT bounds = GetLayoutBounds(sink);
  if (!wholly) {
    DRECT overlap{};
    return IntersectDRect(&overlap, &bounds, &rect);
  }
  return bounds.left >= rect.left && bounds.top >= rect.top && bounds.right <= rect.right &&
                 bounds.bottom <= rect.bottom
             ? 1
             : 0;
}

int CRodurevTextParts::ExcludeFromRubberBand() {
  return m_bDiscCentred && m_layout.mode == TEXTLAYOUT::kArc ? 1 : 0;
}

void CRodurevTextParts::GetFrame(DPOINT out[4], double margin) { GetMirroredContentFrame(out, margin); }

// Builds the box unturned, with room for the effects, then turns it and mirrors it last. Effect
// margins can differ from side to side, so they must be added before the turn.
void CRodurevTextParts::GetDrawFrame(DPOINT out[4], double margin) {
  const DRECT f = FrameRect();
  const DPOINT c{(f.left + f.right) / 2, (f.top + f.bottom) / 2};
  if (m_layout.mode == TEXTLAYOUT::kArc) {
    const DRECT box = ArcDrawBox(margin);
    DRectToCorners(box.left, box.top, box.right, box.bottom, out);
    TurnAbout(out, 4, m_dAngle, c);
    return;
  }
  DRECT box = f;
  // Without a device context the margins hold neither the two-pixel shadow minimum nor the screen
  // slack.
  const DRECT margins = GetEffectMargins(nullptr, 0);
  InflateDRectByRect(&box, &margins);
  InflateDRectXY(&box, margin, margin);
  DRectToCorners(box.left, box.top, box.right, box.bottom, out);
  TurnAbout(out, 4, m_dAngle, c);
  for (int i = 0; i < 4; ++i) {
    // Reflects about the middle of the frame: with c.x at 50, a corner at 20 goes to 80. Coming
    // after the turn, this also reverses its direction, which is why Rotate negates the angle of a
    // part mirrored once.
    if (m_wMirror & kMirrorX) out[i].x = 2 * c.x - out[i].x;
    if (m_wMirror & kMirrorY) out[i].y = 2 * c.y - out[i].y;
  }
}

void CRodurevTextParts::GetGroupFrame(DPOINT out[4], double margin) {
  if (m_layout.mode != TEXTLAYOUT::kArc) {
    GetFrame(out, margin);
    return;
  }
  // The layout bounds are used as they stand, with no turn applied to the corners.
  DRECT bounds = GetLayoutBounds(nullptr);
  const double grow = GetGroup() != nullptr ? kGroupMarginFactor * margin : margin;
  InflateDRectXY(&bounds, grow, grow);
  DRectToCorners(bounds.left, bounds.top, bounds.right, bounds.bottom, out);
}

void CRodurevTextParts::DrawOutline(CDC* dc, const DPOINT*) {
  if (m_layout.mode == TEXTLAYOUT::kArc) {
    DrawArcOutline(dc);
    return;
  }
  DPOINT c[4];
  GetFrame(c, 0);
  DrawContentFrameOutline(dc, c, m_wMirror);
}

void CRodurevTextParts::Invalidate(CVwEventDefine* sink, int flag) {
  if (m_layout.mode == TEXTLAYOUT::kArc) {
    InvalidateArc(sink, flag);
    return;
  }
  InvalidateDrawFrame(this, sink, kInvalidateHandleSizes);
}

// Previews ScaleByHandle on a copy of the corners, so the part's own points stay unchanged until
// the drag ends.
void CRodurevTextParts::DrawFrameDragFeedback(CVwEventDefine* sink, int handle, double dx, double dy) {
  if (handle < 0 || handle > 7) return;
  DPOINT offset{dx, dy};
  DPOINT factors{1, 1};
  DPOINT anchor{};
  ComputeHandleScale(&factors, handle, &offset, &anchor);
  const DRECT f = FrameRect();
  DPOINT corners[4];
  RotateDRectCorners(DegreesToRadians(m_dAngle), f.left, f.top, f.right, f.bottom, corners);
  // The factors apply along the frame's own axes, so the corners are turned upright about the
  // anchor, scaled and turned back. The anchor itself does not move in any of the three steps.
  TurnAbout(corners, 4, -m_dAngle, anchor);
  for (DPOINT& p : corners) p = {anchor.x + factors.x * (p.x - anchor.x), anchor.y + factors.y * (p.y - anchor.y)};
  TurnAbout(corners, 4, m_dAngle, anchor);
  DrawXorFeedback(sink, corners, 4, true);
}

void CRodurevTextParts::DrawHandleFeedback(CVwEventDefine* sink, int index, double dx, double dy) {
  const bool arcHandle = index == 8 || (m_layout.mode == TEXTLAYOUT::kArc && IsEndHandle(index));
  if (!arcHandle) {
    DrawFrameDragFeedback(sink, index, dx, dy);
  } else if (IsArcDrag(sink, index, dx, dy)) {
    DrawArcDragFeedback(sink, index, dx, dy);
  } else {
    // The drag would straighten the text, so the frame is shown, and a zero offset keeps it from
    // being stretched.
    DrawFrameDragFeedback(sink, 4, 0, 0);
  }
}

void CRodurevTextParts::DrawRotateFeedback(CVwEventDefine* sink, double degrees) {
  if (m_layout.mode == TEXTLAYOUT::kArc) {
    DrawArcRotateFeedback(sink, degrees);
    return;
  }
  const WORD bits = m_wMirror & (kMirrorX | kMirrorY);
  // Uses the same sign rule as Rotate, so that the outline turns the way the part will.
  const bool once = bits == kMirrorX || bits == kMirrorY;
  const double angle = NormalizeDegrees(m_dAngle + (once ? -degrees : degrees));
  const DRECT f = FrameRect();
  DPOINT corners[4];
  RotateDRectCorners(DegreesToRadians(angle), f.left, f.top, f.right, f.bottom, corners);
  DrawXorFeedback(sink, corners, 4, true);
}

void CRodurevTextParts::DrawScaleFeedback(CVwEventDefine* sink, double sx, double sy, double ax, double ay) {
  // Text scales in proportion: the outline follows the smaller factor.
  const double m = std::min(sx, sy);
  DPOINT corners[4];
  GetFrame(corners, 0);
  // The point at ax, ay stays put: with ax 10 and m 1.5, an x of 30 goes to 40.
  for (DPOINT& p : corners) p = {ax + m * (p.x - ax), ay + m * (p.y - ay)};
  DrawXorFeedback(sink, corners, 4, true);
}
