// A text box's frame on the editing view: scaling (the text rescales with
// it), handle drags that rescale or re-wrap the text, mirroring, fitting
// the frame to the text, the draw frame that allows for shadows, slants and
// outlines, invalidation and the outline.

#include <algorithm>
#include <cmath>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "app/text/glyphs/TextContext.h"
#include "app/text/textbox/VwTextParts.h"

namespace {

// The part invalidates its draw frame grown by this many handle sizes.
constexpr double kInvalidateHandleSizes = 1.5;
// Italic characters of a style without a slant angle of its own lean by
// this much in the draw frame.
constexpr double kItalicDegrees = 14.0;

}  // namespace

void CVwTextParts::Scale(CVwEventDefine* sink, double sx, double sy, double ax, double ay) {
  DPOINT* pts = GetPoints();
  if (sink == nullptr || ShowsAllHandles(sink)) {
    if (std::abs(std::abs(sx) - std::abs(sy)) < 0.01) sy = sx;
    ScalePoints(ax, ay, pts, sx, sy);
  } else {
    // A turned part scales by the smaller factor along its own axes.
    sx = sy = std::min(sx, sy);
    ScaleAlongAxes(pts, {ax, ay}, sx, sy, m_dAngle);
  }
  ApplyTransformedPoints(1);
  WithMeasuringDC(sink, [&](CDC* dc) {
    WorkScope work(this);
    if (work.Work() != nullptr) ScaleText(dc, std::abs(sx), std::abs(sy));
  });
}

void CVwTextParts::ResizeByHandle(int handle, double dx, double dy, double* sx, double* sy) {
  DPOINT offset{dx, dy};
  DPOINT factors{1, 1};
  DPOINT anchor{};
  ComputeHandleScale(&factors, handle, &offset, &anchor);
  DPOINT* pts = GetPoints();
  ScaleAlongAxes(pts, anchor, factors.x, factors.y, m_dAngle);
  // Mirrored content scales from the other side of the frame; moving the
  // frame back along the mirrored axes keeps the dragged edge under the
  // mouse, as pictures and disc-label text do.
  for (int i = 0; i < m_nPoints; ++i) {
    if (m_wMirror & kMirrorX) pts[i].x -= offset.x;
    if (m_wMirror & kMirrorY) pts[i].y -= offset.y;
  }
  ApplyTransformedPoints(1);
  *sx = std::abs(factors.x);
  *sy = std::abs(factors.y);
}

void CVwTextParts::MovePoint(CVwEventDefine* sink, int index, double dx, double dy) {
  if (m_bLocked) return;
  m_nSubstitutedHandle = -1;
  double sx = 1;
  double sy = 1;
  ResizeByHandle(index, dx, dy, &sx, &sy);
  if (sx == 1 && sy == 1) return;
  const DWORD mode = m_dwDragMode;
  WithMeasuringDC(sink, [&](CDC* dc) {
    WorkScope work(this);
    if (work.Work() == nullptr) return;
    if ((mode & kDragKeepAspect) || !(mode & kDragRewrap)) {
      ScaleText(dc, sx, (mode & kDragKeepAspect) ? sx : sy);
    } else {
      Reflow();
    }
  });
  m_dwDragMode = 0;
}

void CVwTextParts::MoveHandle(CVwEventDefine* sink, UINT mouseFlags, int* handle, DPOINT* offset, DPOINT) {
  if (!ShowsAllHandles(sink)) return;
  m_dwDragMode = mouseFlags;
  const bool rewrap = (mouseFlags & kDragRewrap) && !(mouseFlags & kDragKeepAspect);
  if (!rewrap) {
    if (m_nSubstitutedHandle != -1) *handle = m_nSubstitutedHandle;
    return;
  }
  const int h = *handle;
  // The extent across the lines follows the text.
  if (IsHorizontal() ? (h == 1 || h == 5) : (h == 3 || h == 7)) {
    *offset = {0, 0};
    return;
  }
  int substitute = h;
  if (IsHorizontal()) {
    if (h == 3) substitute = 4;
    if (h == 7) substitute = 6;
  } else {
    if (h == 5) substitute = 6;
    if (h == 1) substitute = 0;
  }
  *handle = substitute;
  m_nSubstitutedHandle = substitute;
}

void CVwTextParts::Mirror(CVwEventDefine*, int flag) {
  if (m_bLocked) return;
  m_wMirror ^= flag ? kMirrorX : kMirrorY;
  if ((m_wMirror & (kMirrorX | kMirrorY)) == (kMirrorX | kMirrorY) && m_dAngle == 180) {
    m_wMirror &= static_cast<WORD>(~(kMirrorX | kMirrorY));
    CVwRectParts::SetAngle(0);
  }
}

void CVwTextParts::RestoreStandardRatio() {
  if (m_bLocked) return;
  DPOINT before[4];
  GetFrame(before, 0);
  const DRECT start = FrameRect();
  {
    WorkScope work(this);
    if (work.Work() != nullptr) {
      if (m_layout.alignment == TEXTBOXLAYOUT::kStart) FitFrameToLines();
      FitFrameAcross(1);
    }
  }
  DRECT f = FrameRect();
  const DPOINT shift{start.left - f.left, start.top - f.top};
  f = {f.left + shift.x, f.top + shift.y, f.right + shift.x, f.bottom + shift.y};
  SetFrameRect(f);
  // The turned frame's box keeps its left-top corner where it was.
  DPOINT after[4];
  GetFrame(after, 0);
  DRECT oldBox{};
  DRECT newBox{};
  BoundingDRect(&oldBox, before, 4);
  BoundingDRect(&newBox, after, 4);
  Move(oldBox.left - newBox.left, oldBox.top - newBox.top);
}

void CVwTextParts::Invalidate(CVwEventDefine* sink, int) { InvalidateDrawFrame(this, sink, kInvalidateHandleSizes); }

void CVwTextParts::DrawOutline(CDC* dc, const DPOINT*) {
  DPOINT corners[4];
  GetFrame(corners, 0);
  DrawContentFrameOutline(dc, corners, m_wMirror);
}

void CVwTextParts::GetDrawFrame(DPOINT out[4], double margin) {
  int largestSize = 0;
  int widestOutline = 0;
  DRECT shadow{0, 0, 0, 0};  // the smallest (left, top) and largest (right, bottom) offsets
  DRECT slant{0, 0, 0, 0};   // the largest lean per side, degrees
  double unit = 0;
  {
    WorkScope work(this);
    const TEXTBOX_CONTENT* w = work.Work();
    for (int s = 0; w != nullptr && s < w->styleCount; ++s) {
      const TEXTBOXSTYLE& style = w->styles[s];
      largestSize = std::max<int>(largestSize, style.size);
      widestOutline = std::max<int>(widestOutline, style.outlineWidth);
      if (style.shadowOn) {
        shadow.left = std::min<double>(shadow.left, style.shadowX);
        shadow.right = std::max<double>(shadow.right, style.shadowX);
        shadow.top = std::min<double>(shadow.top, style.shadowY);
        shadow.bottom = std::max<double>(shadow.bottom, style.shadowY);
      }
      if (style.flags & TEXTBOXSTYLE::kItalic) {
        const double a = style.slantMode != 0 ? style.slantAngle : kItalicDegrees;
        const double lean = std::abs(a);
        if (IsHorizontal()) {
          (a > 0 ? slant.right : slant.left) = std::max(a > 0 ? slant.right : slant.left, lean);
        } else if (a > 0) {
          slant.left = std::max(slant.left, lean);
          slant.bottom = std::max(slant.bottom, lean);
        } else if (a < 0) {
          slant.right = std::max(slant.right, lean);
          slant.top = std::max(slant.top, lean);
        }
      }
    }
    if (w != nullptr && w->styleCount > 0) unit = TextSizeToUnits(w->styles[0], largestSize);
  }
  if (m_wMirror & kMirrorX) {
    shadow = {-shadow.right, shadow.top, -shadow.left, shadow.bottom};
    std::swap(slant.left, slant.right);
  }
  if (m_wMirror & kMirrorY) {
    shadow = {shadow.left, -shadow.bottom, shadow.right, -shadow.top};
    std::swap(slant.top, slant.bottom);
  }
  const auto lean = [&](double degrees) { return std::tan(DegreesToRadians(degrees)) * unit; };
  DRECT box = FrameRect();
  box.left += shadow.left * unit / 100 - lean(slant.left);
  box.top += shadow.top * unit / 100 - lean(slant.top);
  box.right += shadow.right * unit / 100 + lean(slant.right);
  box.bottom += shadow.bottom * unit / 100 + lean(slant.bottom);
  // Half the outline pen, whose width is in tenths of a millimetre.
  const double pen = m_dResolution * widestOutline / 254.0;
  InflateDRectXY(&box, pen / 2 + margin, pen / 2 + margin);
  // The extents were mirrored above; what is left is the turn the
  // characters take, which a single mirror reverses.
  const DRECT f = FrameRect();
  DRectToCorners(box.left, box.top, box.right, box.bottom, out);
  const WORD bits = m_wMirror & (kMirrorX | kMirrorY);
  const double angle = bits == kMirrorX || bits == kMirrorY ? -m_dAngle : m_dAngle;
  if (angle != 0)
    RotateDPoints(DegreesToRadians(angle), (f.left + f.right) / 2, (f.top + f.bottom) / 2, out, 4);
}
