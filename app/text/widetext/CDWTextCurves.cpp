// The path route of a wide-character text part: a cluster's recorded path
// read back as cubic figures, mirrored with the part, mapped into the
// envelope, stroked or gathered into the pass's region, and the region
// filled through the drawing context with the pass's fill.

#include <algorithm>
#include <vector>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/FigAttributes.h"
#include "app/drawlib/dc/VwFDC.h"
#include "app/drawlib/bitmaps/VwImageItem.h"
#include "app/text/widetext/CDWTextParts.h"
#include "app/text/glyphs/TextContext.h"

namespace {

// Reads a path recorded on a device context back as floating-point cubic figures, and plays such
// figures into a new path that is stroked or turned into a region. Between the two, the points may
// be mirrored or mapped through an envelope; they stay doubles until playback, so rounding comes
// after the mapping. The counts list splits the flat point list into figures, and the two must
// stay in step. FillRegion works last, on the region that the clusters of a pass have built up.
DPOINT Third(DPOINT p, DPOINT q) { return {(2 * p.x + q.x) / 3, (2 * p.y + q.y) / 3}; }

std::vector<POINT> Rounded(const CURVE_FIGURES& figures) {
  std::vector<POINT> out(figures.points.size());
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = {RoundHalfAway(figures.points[i].x), RoundHalfAway(figures.points[i].y)};
  return out;
}

// The figures as one path on the context, each from its first point.
void AddFiguresToPath(CDC* dc, const CURVE_FIGURES& figures) {
  const std::vector<POINT> points = Rounded(figures);
  std::size_t at = 0;
  for (int count : figures.counts) {
    // PolyBezier wants one start point and three points per segment, so a count is 4, 7, 10 and so
    // on. It ignores the current position, which keeps the figures apart.
    dc->PolyBezier(points.data() + at, count);
    at += static_cast<std::size_t>(count);
  }
}

}  // namespace

// Lines become cubics with control points at their thirds, so later steps handle one kind of
// segment: a line from (0, 0) to (9, 3) gets the controls (3, 1) and (6, 2).
void CCDWTextParts::PathToCurves(const POINT* points, const BYTE* types, int count, double dx, double dy,
                                 CURVE_FIGURES* out) {
  out->Clear();
  std::size_t start = 0;
  bool open = false;
  auto close = [&]() {
    // A figure closed without coming back to its start gets the closing
    // line, so that stroking it outlines the whole contour.
    const DPOINT first = out->points[start];
    const DPOINT last = out->points.back();
    // For the corners (0, 0), (9, 0), (9, 9) this adds (6, 6), (3, 3), (0, 0), which makes ten
    // points in the figure.
    if (last.x != first.x || last.y != first.y) {
      out->points.push_back(Third(last, first));
      out->points.push_back(Third(first, last));
      out->points.push_back(first);
    }
    out->counts.push_back(static_cast<int>(out->points.size() - start));
    open = false;
  };
  for (int i = 0; i < count; ++i) {
    const DPOINT p{points[i].x + dx, points[i].y + dy};
    const BYTE kind = types[i] & static_cast<BYTE>(~PT_CLOSEFIGURE);
    if (kind == PT_MOVETO) {
      // A move ends the figure before it. One with segments is closed; a lone start point is cut
      // off again, as it would make a count of 1.
      if (open && out->points.size() - start > 1) close();
      if (open) out->points.resize(start);
      start = out->points.size();
      out->points.push_back(p);
      open = true;
    } else if (!open) {
      continue;  // a path always starts with a move; anything before it is ignored
    } else if (kind == PT_LINETO) {
      // Copied first, because back() is a different point after the next push_back.
      const DPOINT q = out->points.back();
      out->points.push_back(Third(q, p));
      out->points.push_back(Third(p, q));
      out->points.push_back(p);
    } else if (kind == PT_BEZIERTO) {
      out->points.push_back(p);
    }
    if ((types[i] & PT_CLOSEFIGURE) && open) close();
  }
  if (open && out->points.size() - start > 1) {
    close();
  } else if (open) {
    out->points.resize(start);
  }
}

bool CCDWTextParts::GetPathCurves(CDC* dc, double dx, double dy, CURVE_FIGURES* out) {
  out->Clear();
  // With a size of 0, GetPath only reports the number of points, or -1 when the context holds no
  // finished path. The caller must therefore have called EndPath.
  const int n = dc->GetPath(nullptr, nullptr, 0);
  if (n <= 0) return false;
  std::vector<POINT> points(static_cast<std::size_t>(n));
  std::vector<BYTE> types(static_cast<std::size_t>(n));
  const int got = dc->GetPath(points.data(), types.data(), n);
  if (got <= 0) return false;
  PathToCurves(points.data(), types.data(), got, dx, dy, out);
  return !out->Empty();
}

void CCDWTextParts::MirrorCurvePoints(CURVE_FIGURES* figures, const TEXT_TRANSFORM& t) const {
  if ((t.mirror & (kMirrorX | kMirrorY)) == 0 || m_nPoints < 1) return;
  // The centre in t is relative to the part's first point, while the figures already include the
  // position. With a first point at 100 and t.cx of 50 the axis is at 150, and x = 130 goes to
  // 170.
  const double cx = m_pPoints[0].x + t.cx;
  const double cy = m_pPoints[0].y + t.cy;
  for (DPOINT& p : figures->points) {
    if (t.mirror & kMirrorX) p.x = 2 * cx - p.x;
    if (t.mirror & kMirrorY) p.y = 2 * cy - p.y;
  }
}

void CCDWTextParts::StrokeCurves(CDC* dc, const CURVE_FIGURES& figures) {
  if (figures.Empty()) return;
  dc->BeginPath();
  AddFiguresToPath(dc, figures);
  dc->EndPath();
  dc->StrokePath();
}

bool CCDWTextParts::AddCurvesToRegion(CDC* dc, CRgn* region, bool* haveRegion, const CURVE_FIGURES& figures) {
  if (figures.Empty()) return false;
  dc->BeginPath();
  AddFiguresToPath(dc, figures);
  dc->EndPath();
  // The region comes out in device units, whatever the mapping of the context; FillRegion relies
  // on that when it converts the box.
  const HRGN made = PathToRegion(dc->GetSafeHdc());
  dc->AbortPath();
  if (made == nullptr) return false;
  CRgn cluster;
  cluster.Attach(made);
  if (!*haveRegion) {
    // CombineRgn needs an existing destination, so the first cluster is joined to an empty region.
    region->CreateRectRgn(0, 0, 0, 0);
    *haveRegion = true;
  }
  region->CombineRgn(region, &cluster, RGN_OR);
  return true;
}

FIG_FILL CCDWTextParts::MakeFillRecord(CDC* dc, int shadowPass, const TEXT_GRADATION& gradation) const {
  FIG_FILL fill{};
  MakeDrawingFill(dc, &fill, gradation);
  const TEXTFILL& pass = PassFill(shadowPass);
  // Set after MakeDrawingFill, so that the pass's own kind, hatch and colours win over what it
  // stored.
  fill.mode = pass.kind;
  fill.hatch = static_cast<int>(pass.hatch);
  fill.faceColor = pass.faceColor;
  fill.backColor = pass.backColor;
  return fill;
}

void CCDWTextParts::FillRegion(CDC* dc, CRgn* region, int shadowPass) {
  const int saved = dc->SaveDC();
  RECT box{};
  region->GetRgnBox(&box);
  dc->DPtoLP(&box);
  // RGN_AND keeps the clip the caller has set, such as the arc's sector, and RestoreDC takes the
  // text's shape out of it again.
  ExtSelectClipRgn(dc->GetSafeHdc(), *region, RGN_AND);
  TEXT_GRADATION gradation{};
  MakeGradation(&gradation, shadowPass, GetMirrorFlags());
  const FIG_FILL fill = MakeFillRecord(dc, shadowPass, gradation);
  const TEXTFILL& pass = PassFill(shadowPass);
  const HGLOBAL picture =
      pass.kind == TEXTFILL::kImage && pass.image != nullptr ? pass.image->GetDibHandle() : nullptr;
  {
    CVwFDC fdc(dc->GetSafeHdc());
    fdc.m_dGamma = IsPrinterContext(dc) ? CLbxApp::GetCurrent()->m_dPrintGamma : 1.0;
    fdc.SetDrawFlags(DrawFlags());
    fdc.SetAttributes(nullptr, nullptr, &fill, picture);
    DRECT r{static_cast<double>(box.left), static_cast<double>(box.top), static_cast<double>(box.right),
            static_cast<double>(box.bottom)};
    // The conversion to logical units can swap top and bottom when the axes run in opposite
    // directions.
    NormalizeDRect(&r);
    fdc.Rectangle(r.left, r.top, r.right, r.bottom, 0, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  dc->RestoreDC(saved);
}

void CCDWTextParts::PrepareClusterEnvelope(CDC* dc, const TEXT_TRANSFORM& t, ENVELOPE_RECORD* record,
                                           const DRECT& box, int shadowPass) {
  PrepareEnvelope(dc, t, record, box);
  // Written after PrepareEnvelope, so these offsets are the ones that hold. On a display a shadow
  // displacement of 0.4 counts as 2 units, while a printer keeps 0.4.
  record->offset[0] = m_nPoints > 0 ? m_pPoints[0].x : 0;
  record->offset[1] = m_nPoints > 0 ? m_pPoints[0].y : 0;
  if (shadowPass && GetTextStyle().shadowOn) {
    const DPOINT d = ShadowOffset();
    record->offset[0] += AtLeastTwoUnits(dc, d.x);
    record->offset[1] += AtLeastTwoUnits(dc, d.y);
  }
}

int CCDWTextParts::MapClusterIntoEnvelope(DPOINT origin, DPOINT extent, ENVELOPE_RECORD* record,
                                          CURVE_FIGURES* figures) {
  DRECT b{};
  BoundingDRect(&b, figures->points.data(), static_cast<int>(figures->points.size()));
  // The cell is the cluster's box as fractions of the whole block: an origin of 40, a box from 2
  // to 18 and an extent of 200 give 0.21 and 0.29. The figures must be recorded at (0, 0) and not
  // be empty, and neither extent may be 0.
  record->cell[0] = (origin.x + b.left) / extent.x;
  record->cell[1] = (origin.y + b.top) / extent.y;
  record->cell[2] = (origin.x + b.right) / extent.x;
  record->cell[3] = (origin.y + b.bottom) / extent.y;
  return CHenkeiPrc::MapPointsIntoEnvelope(*record, b.left, b.top, b.right, b.bottom, figures->points.data(),
                                           figures->counts.data(), static_cast<int>(figures->counts.size()));
}
