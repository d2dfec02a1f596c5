// Editing the frame of an art-text part: handle drags that stop at the
// smallest frame the text allows, resizes that stretch the path or the
// envelope (and may scale the font), scaling, the standard ratio and the
// fit to the last layout.

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/text/arttext/ArtShared.h"
#include "app/text/arttext/Text3D.h"
#include "app/text/glyphs/TextContext.h"
#include "app/text/arttext/VwArtTextParts.h"

namespace {

// An envelope's content is never smaller than this.
constexpr double kEnvelopeMinimum = 50;
// The smallest path content: this many times the largest advance and the
// font height.
constexpr double kContentFactor = 1.5;
// The font size a Shift drag measures the smallest frame with.
constexpr WORD kSmallestSize = 10;

DPOINT SizeOf(const DRECT& r) { return {r.right - r.left, r.bottom - r.top}; }

}  // namespace

DPOINT CVwArtTextParts::ContentMinimum(CDC* dc, const ARTTEXTSTYLE& style) const {
  if (m_bDeformed) return {kEnvelopeMinimum, kEnvelopeMinimum};
  ARTTEXTSTYLE measured = style;
  const CArtShared shared(m_dScale);
  shared.Measure(dc, &measured);
  double widest = 0;
  for (int i = 0; i < measured.charCount; ++i) widest = std::max(widest, static_cast<double>(measured.advances[i]));
  return {kContentFactor * widest, kContentFactor * shared.FontHeight(measured)};
}

DRECT CVwArtTextParts::MinimumFrame(CVwEventDefine* sink, int handle, const DRECT& f) {
  DPOINT least{};
  WithMeasuringDC(sink, [&](CDC* dc) { least = ContentMinimum(dc, m_style); });
  DRECT r = f;
  if (handle == 0 || handle == 6 || handle == 7) r.left = f.right - least.x;
  if (handle == 0 || handle == 1 || handle == 2) r.top = f.bottom - least.y;
  if (handle == 2 || handle == 3 || handle == 4) r.right = f.left + least.x;
  if (handle == 4 || handle == 5 || handle == 6) r.bottom = f.top + least.y;
  if (m_style.IsThreeD()) {
    // The extruded size of that box.
    DPOINT corners[8];
    DRectToCorners(r.left, r.top, r.right, r.bottom, corners);
    const int perContour[1] = {4};
    DPOINT size = least;
    CText3D solid;
    solid.GetBounds(m_style, r.left, r.top, &size, corners, 4, perContour, 1);
    r.right = r.left + size.x;
    r.bottom = r.top + size.y;
  }
  return r;
}

void CVwArtTextParts::MoveHandle(CVwEventDefine* sink, UINT mouseFlags, int* handle, DPOINT* offset, DPOINT) {
  if (!ShowsAllHandles(sink) || m_nPoints != 2) return;
  m_nDragKeys = mouseFlags;
  const ARTTEXTSTYLE style = m_style;
  const DPOINT points[2] = {m_pPoints[0], m_pPoints[1]};
  const int rotatedCount = m_nRotated;
  std::unique_ptr<DPOINT[]> rotated;
  if (m_pRotated) rotated.reset(new DPOINT[rotatedCount]);
  if (rotated) std::copy(m_pRotated.get(), m_pRotated.get() + rotatedCount, rotated.get());

  // With Shift the font follows the frame: the smallest frame is that of
  // the smallest font.
  if (!m_bDeformed && (mouseFlags & kShiftKey)) m_style.size = kSmallestSize;
  const DRECT f = PointBounds();
  const DRECT least = MinimumFrame(sink, *handle, f);
  m_style = style;

  DPOINT factors{1, 1};
  DPOINT anchor{};
  if (HandleScale(*handle, offset->x, offset->y, m_dAngle, &factors, &anchor)) {
    ScaleAlongAxes(GetPoints(), anchor, factors.x, factors.y, m_dAngle);
    ApplyTransformedPoints(1);
  }
  const DPOINT now = SizeOf(PointBounds());
  const DPOINT need = SizeOf(least);
  const int h = *handle;
  if (now.x < need.x) {
    if (h == 0 || h == 6 || h == 7) offset->x = least.left - f.left;
    if (h == 2 || h == 3 || h == 4) offset->x = least.right - f.right;
  }
  if (now.y < need.y) {
    if (h == 0 || h == 1 || h == 2) offset->y = least.top - f.top;
    if (h == 4 || h == 5 || h == 6) offset->y = least.bottom - f.bottom;
  }
  // The part stays as it was; only the offset may have been cut.
  m_pPoints[0] = points[0];
  m_pPoints[1] = points[1];
  if (rotated && m_nRotated == rotatedCount) std::copy(rotated.get(), rotated.get() + rotatedCount, m_pRotated.get());
}

void CVwArtTextParts::FitEngine(CDC* dc, double sx, double sy) {
  const DPOINT size = SizeOf(PointBounds());
  CopyStyleToEngine();
  if (m_bDeformed) {
    m_envelope.FitToSize(dc, std::abs(sx), std::abs(sy), size.x, size.y);
    return;
  }
  // A turned part, or a drag with Shift, scales the font with the frame.
  const BOOL scaleFont = m_dAngle != 0 || (m_nDragKeys & kShiftKey) != 0;
  m_path.FitToSize(dc, std::abs(sx), std::abs(sy), size.x, size.y, scaleFont);
  if (scaleFont) m_style = m_path.Style();
}

void CVwArtTextParts::MovePoint(CVwEventDefine* sink, int index, double dx, double dy) {
  if (m_bLocked || m_nPoints != 2) return;
  DPOINT factors{1, 1};
  DPOINT anchor{};
  if (!HandleScale(index, dx, dy, m_dAngle, &factors, &anchor)) return;
  ScaleAlongAxes(GetPoints(), anchor, factors.x, factors.y, m_dAngle);
  ApplyTransformedPoints(1);
  if (factors.x == 1 && factors.y == 1) return;
  WithMeasuringDC(sink, [&](CDC* dc) { FitEngine(dc, factors.x, factors.y); });
}

void CVwArtTextParts::Scale(CVwEventDefine* sink, double sx, double sy, double ax, double ay) {
  DPOINT* p = GetPoints();
  if (sink != nullptr && !ShowsAllHandles(sink)) {
    // A turned part outside the detail mode keeps its proportions.
    const double k = std::min(sx, sy);
    RotateDPoints(DegreesToUnrotateRadians(m_dAngle), ax, ay, p, m_nPoints);
    ScalePoints(ax, ay, p, k, k);
    RotateDPoints(DegreesToRadians(m_dAngle), ax, ay, p, m_nPoints);
    sx = sy = k;
  } else {
    DPOINT least{};
    WithMeasuringDC(nullptr, [&](CDC* dc) { least = ContentMinimum(dc, m_style); });
    const DPOINT size = SizeOf(PointBounds());
    if (size.x > 0) sx = std::max(sx, least.x / size.x);
    if (size.y > 0) sy = std::max(sy, least.y / size.y);
    ScalePoints(ax, ay, p, sx, sy);
  }
  ApplyTransformedPoints(1);
  WithMeasuringDC(sink, [&](CDC* dc) { FitEngine(dc, sx, sy); });
}

void CVwArtTextParts::RestoreStandardRatio() {
  if (m_nPoints != 2) return;
  DPOINT corners[4];
  GetFrame(corners, 0);
  DRECT before{};
  BoundingDRect(&before, corners, 4);
  WithMeasuringDC(nullptr, [&](CDC* dc) {
    if (m_bDeformed) {
      m_envelope.Setup(dc, m_style, m_dScale);
    } else {
      m_path.Setup(dc, m_style, m_dScale);
    }
  });
  SetFrameSize(ShownSize());
  GetFrame(corners, 0);
  DRECT after{};
  BoundingDRect(&after, corners, 4);
  // The turned frame keeps its top-left extent.
  const DPOINT shift{before.left - after.left, before.top - after.top};
  for (int i = 0; i < 2; ++i) m_pPoints[i] = {m_pPoints[i].x + shift.x, m_pPoints[i].y + shift.y};
  UpdateTransformedPoints();
}

void CVwArtTextParts::FitToContent(const DPOINT*) { SetFrameSize(ShownSize()); }
