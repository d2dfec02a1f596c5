/*
 * Gathers flattened character contours in one point buffer and paints outlines through GDI paths,
 * either with pen and brush or as a gradation clipped to their shape. Allocate has to succeed
 * before AddContour, which writes straight into the buffer. Contours lie end to end, so a reader
 * finds each start by summing the perContour counts before it. The gradation fill takes its path
 * from a callback and so also serves outlines that are not held here.
 */
#include "app/text/arttext/ArtOutlines.h"

#include <algorithm>
#include <new>

#include "app/drawlib/geometry/BezierFlattening.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/dc/VwFDC.h"
#include "app/text/glyphs/TextContext.h"
#include "platform/gdi/devicecontext/DC.h"

bool ART_OUTLINES::Allocate() {
  try {
    points.assign(kMaxPoints, DPOINT{0, 0});
  } catch (const std::bad_alloc&) {
    return false;
  }
  pointCount = 0;
  contourCount = 0;
  return true;
}

bool ART_OUTLINES::AddContour(CDC* dc, const DPOINT* bezier, int count) {
  if (contourCount >= kMaxContours) return false;
  // With 98000 points stored the room is 2000 rather than 5000, which keeps the flattener inside
  // the buffer.
  const int room = std::min(kMaxContourPoints, kMaxPoints - pointCount);
  SIZE step{IsPrinterContext(dc) ? kPrinterStep : kScreenStep, 0};
  dc->DPtoLP(&step);
  // The flattener gives up beyond its coarsest step; a screen step that
  // converts to more than that starts there instead of failing at once.
  const int first = std::clamp<int>(std::abs(step.cx), 1, kMaxFlattenStep);
  const int made = FlattenBezierToFit(bezier, count, points.data() + pointCount, room, first);
  if (made <= 0) return false;
  perContour[contourCount++] = made;
  pointCount += made;
  return true;
}

void ART_OUTLINES::Round() {
  for (int i = 0; i < pointCount; ++i)
    points[i] = {static_cast<double>(RoundHalfAway(points[i].x)), static_cast<double>(RoundHalfAway(points[i].y))};
}

std::vector<POINT> ART_OUTLINES::IntegerPoints() const {
  std::vector<POINT> out(static_cast<std::size_t>(pointCount));
  for (int i = 0; i < pointCount; ++i) out[i] = {RoundHalfAway(points[i].x), RoundHalfAway(points[i].y)};
  return out;
}

CArtDrawingObjects::CArtDrawingObjects(CDC* dc, const CArtShared& shared, const ARTTEXTSTYLE& style, bool withBrush)
    : m_pDC(dc) {
  m_pOldPen = shared.CreateOutlinePen(&m_pen, style) ? dc->SelectObject(&m_pen) : dc->SelectStockObject(NULL_PEN);
  if (withBrush && shared.CreateFillBrush(&m_brush, style)) {
    m_pOldBrush = dc->SelectObject(&m_brush);
  } else {
    m_pOldBrush = dc->SelectStockObject(NULL_BRUSH);
  }
  if (style.fillKind == ARTTEXTSTYLE::kSolid) dc->SetBkMode(TRANSPARENT);
  if (style.fillKind == ARTTEXTSTYLE::kHatch) {
    dc->SetBkColor(style.fillColor);
    dc->SetBkMode(OPAQUE);
  }
}

CArtDrawingObjects::~CArtDrawingObjects() {
  // This body runs before the pen and brush members are destroyed, so neither is still selected
  // when its GDI object is deleted.
  m_pDC->SelectObject(m_pOldBrush);
  m_pDC->SelectObject(m_pOldPen);
}

void AddPolygonsToPath(CDC* dc, const ART_OUTLINES& outlines) {
  const std::vector<POINT> points = outlines.IntegerPoints();
  std::size_t at = 0;
  for (int c = 0; c < outlines.contourCount; ++c) {
    const int n = outlines.perContour[c];
    if (n >= 2) {
      dc->Polyline(points.data() + at, n);
      dc->CloseFigure();
    }
    // The offset moves on even for a skipped contour of one point; otherwise every later contour
    // would start at the wrong point.
    at += static_cast<std::size_t>(n);
  }
}

void StrokeAndFillPolygons(CDC* dc, const ART_OUTLINES& outlines) {
  if (outlines.pointCount == 0) return;
  // All contours go into one path so that the context's polygon fill mode weighs inner ones
  // against outer ones; filled one by one, the hole in a letter could be painted over.
  dc->BeginPath();
  AddPolygonsToPath(dc, outlines);
  dc->EndPath();
  dc->StrokeAndFillPath();
  dc->AbortPath();
}

void FillPathWithGradation(CDC* dc, const CArtShared& shared, const ARTTEXTSTYLE& style,
                           const std::function<void()>& addPath) {
  const int saved = dc->SaveDC();
  dc->BeginPath();
  addPath();
  dc->EndPath();
  const HRGN made = PathToRegion(dc->GetSafeHdc());
  dc->AbortPath();
  if (made != nullptr) {
    CRgn region;
    region.Attach(made);
    RECT box{};
    region.GetRgnBox(&box);
    dc->DPtoLP(&box);
    // Clipping takes the region in device units as it stands, while box was converted to logical
    // units for drawing. RGN_AND keeps a clip that is already in force.
    ExtSelectClipRgn(dc->GetSafeHdc(), region, RGN_AND);
    FIG_FILL fill{};
    shared.ToFigAttributes(nullptr, &fill, style, IsPrinterContext(dc));
    CVwFDC fdc(dc->GetSafeHdc());
    fdc.SetAttributes(nullptr, nullptr, &fill, nullptr);
    DRECT r{static_cast<double>(box.left), static_cast<double>(box.top), static_cast<double>(box.right),
            static_cast<double>(box.bottom)};
    // Where the logical y axis points up, the converted box has its top value above its bottom
    // value, so the sides are put in order first.
    NormalizeDRect(&r);
    fdc.Rectangle(r.left, r.top, r.right, r.bottom, 0, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Drops the added clip, which would otherwise confine later drawing to these characters.
  dc->RestoreDC(saved);
}
