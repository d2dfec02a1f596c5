#pragma once
// The double-precision drawing context through which parts draw on the
// screen and on the printer alike. Coordinates, lengths and widths are
// doubles in the logical units of the caller's mapping (0.1 mm, y down);
// the context turns them into drawing calls, rounding half away from zero.
//
// It carries one set of attributes (line, arrow heads, fill, gradation,
// fill image, gamma, draw flags) that the caller writes and then checks
// with ValidateAttributes. Open figures draw the styled line and their
// arrow heads; closed figures are turned into a point list, filled by the
// fill mode and then outlined as a closed styled line (never with heads).
//
// The context attaches the caller's handle for the length of one drawing
// call and detaches it again: it never deletes the device context.

#include <vector>

#include "app/drawlib/dc/GradationBitmapCache.h"
#include "app/drawlib/geometry/Geometry.h"
#include "platform/gdi/devicecontext/DC.h"

class CFDC : public CDC {
 public:
  // Line kinds and fill modes the context knows.
  static constexpr int kLineNone = 0;
  static constexpr int kLineSolid = 1;
  static constexpr int kLineLastKind = 5;
  static constexpr int kFillNone = 0;
  static constexpr int kFillSolid = 1;
  static constexpr int kFillHatch = 2;
  static constexpr int kFillGradation = 3;
  static constexpr int kFillImage = 4;
  static constexpr int kMaxStops = 8;
  static constexpr COLORREF kNoColor = 0xFFFFFFFF;
  // Arrow position bits.
  static constexpr DWORD kArrowStart = 1;
  static constexpr DWORD kArrowEnd = 2;

  // Raises CResourceException for a null handle.
  explicit CFDC(HDC hdc);
  ~CFDC() override;
  CFDC(const CFDC&) = delete;
  CFDC& operator=(const CFDC&) = delete;

  // Non-zero flags paint bitmap fills with the masking sequence instead of
  // a copy clipped to the figure. Answers the previous flags.
  DWORD SetDrawFlags(DWORD flags);
  // Brings out-of-range attributes back into range and sorts the gradation
  // stops by position.
  void ValidateAttributes();

  // Open figures; each answers 1 when a line was drawn (0 for line kind 0
  // or the line colour kNoColor).
  int DrawPolyline(const DPOINT* points, int count, BOOL closed);
  int Line(double x1, double y1, double x2, double y2);
  int Polyline(const DPOINT* points, int count);
  int PolyBezier(const DPOINT* points, int count);
  // The open arc of the ellipse in the rectangle from the ray through
  // (x1, y1) counter-clockwise to the ray through (x2, y2), all turned by
  // angle degrees about (cx, cy).
  int Arc(double left, double top, double right, double bottom, double x1, double y1, double x2, double y2,
          double angle, double cx, double cy);
  // One head with its tip at (x, y); (dx, dy) points from the tip into the
  // line.
  void DrawArrowHead(double x, double y, double dx, double dy);
  void DrawArcArrowHeads(double left, double top, double right, double bottom, double x1, double y1, double x2,
                         double y2, double angle, double cx, double cy);

  // Points of the ellipse round (cx, cy) from one angle to another
  // (degrees), turned by angle degrees about (rcx, rcy), appended to buffer
  // unless equal to its last point. Answers the new point count.
  int AppendEllipsePoints(std::vector<DPOINT>& buffer, double cx, double cy, double rx, double ry, double from,
                          double to, double angle, double rcx, double rcy);
  // The outline of an arc, and of a pie (through the centre) withCentre.
  int BuildArcOutline(std::vector<DPOINT>& buffer, double left, double top, double right, double bottom, double x1,
                      double y1, double x2, double y2, double angle, double rcx, double rcy, BOOL withCentre);
  // The box of the same arc or pie before it is turned.
  DRECT GetArcBounds(const DRECT& rect, double x1, double y1, double x2, double y2, BOOL withCentre);

  // Fills (nothing for fill mode 0 or face colour kNoColor). The frame is
  // the figure's own rectangle before it was turned by angle degrees about
  // (cx, cy); it orients gradations.
  void FillPolygon(const DPOINT* points, int count, double left, double top, double right, double bottom,
                   double angle, double cx, double cy);
  void FillPolyPolygon(const DPOINT* points, const int* counts, int polygons, double left, double top, double right,
                       double bottom, double angle, double cx, double cy);
  // Paints the gradation over the first rectangle (the figure's box).
  void FillGradation(double left, double top, double right, double bottom, double frameLeft, double frameTop,
                     double frameRight, double frameBottom, double angle, double cx, double cy);
  // Stretches the fill image over the rectangle.
  void FillImage(double left, double top, double right, double bottom);
  // The gradation colour of a value out of a full length.
  COLORREF GradationColor(double fullLength, double value) const;

  // Closed figures: filled, then outlined.
  void Rectangle(double left, double top, double right, double bottom, double angle, double cx, double cy);
  void RoundRect(double left, double top, double right, double bottom, double cornerWidth, double cornerHeight,
                 double angle, double cx, double cy);
  void Ellipse(double left, double top, double right, double bottom, double angle, double cx, double cy);
  void Pie(double left, double top, double right, double bottom, double x1, double y1, double x2, double y2,
           double angle, double cx, double cy);
  void Chord(double left, double top, double right, double bottom, double x1, double y1, double x2, double y2,
             double angle, double cx, double cy);
  void Polygon(const DPOINT* points, int count, double angle);
  void ClosedBezier(const DPOINT* points, int count, double angle);
  void PolyPolygon(const DPOINT* points, const int* counts, int polygons, double angle);
  void DrawPolyOutlines(const DPOINT* points, const int* counts, int polygons);

  // Attributes: written by the caller, then ValidateAttributes.
  double m_dGamma = 1.0;
  int m_nLineKind = kLineSolid;
  double m_dLineWidth = 0.0;
  COLORREF m_crLine = 0;
  int m_nArrowShape = 0;
  DWORD m_dwArrowPos = 0;
  double m_dArrowAngle = 30.0;
  double m_dArrowLength = 10.0;
  int m_nFillMode = kFillNone;
  int m_nHatch = 0;
  COLORREF m_crFace = 0;
  COLORREF m_crBack = 0xFFFFFF;
  int m_nGradShape = 0;
  int m_nGradDibSize = 256;
  double m_dGradAngle = 0.0;
  double m_dGradOffsetX = 0.0;
  double m_dGradOffsetY = 0.0;
  int m_nStopCount = 2;
  int m_nStopPos[kMaxStops] = {0, 100};
  COLORREF m_crStop[kMaxStops] = {0, 0xFFFFFF};
  // Packed bitmap of fill mode 4; not owned.
  HGLOBAL m_hFillImage = nullptr;

 private:
  // One segment of a styled line through the context's own dash pattern;
  // the pattern runs on from the previous segment.
  void DashSegment(double x1, double y1, double x2, double y2);
  void ResetDashes();
  // Device pen style of the line kind.
  DWORD DevicePenStyle() const;
  // The step for flattening curves: 6 device pixels in logical units.
  int FlattenStep() const;
  // Curves flattened into out; the control points when flattening fails.
  void FlattenForDrawing(const DPOINT* points, int count, std::vector<DPOINT>& out) const;
  void HeadsOfPolyline(const DPOINT* points, int count);
  void FillFigures(const DPOINT* points, const int* counts, int polygons, double left, double top, double right,
                double bottom, double angle, double cx, double cy);
  void BuildPercentTable();
  // What decides the pixels of a gradation bitmap of side pixels over the
  // box, and the bitmap itself (header and rows); the percent table must
  // be built.
  GradationBitmapCache::Key GradationKey(int side, double left, double top, double right, double bottom,
                                         double frameLeft, double frameTop, double frameRight, double frameBottom,
                                         double angle, double cx, double cy) const;
  GradationBitmapCache::Bitmap PaintGradation(int side, double left, double top, double right, double bottom,
                                              double frameLeft, double frameTop, double frameRight,
                                              double frameBottom, double angle, double cx, double cy) const;
  // The bitmap over (trunc(l), trunc(t), trunc(w), trunc(h)), copied or
  // painted with the masking sequence; paintBlack blackens the destination
  // for the masking sequence.
  template <class PaintBlack>
  void StretchFill(const void* bits, const BITMAPINFO* info, int x, int y, int w, int h, PaintBlack paintBlack);
  void ArcEndAngles(double left, double top, double right, double bottom, double x1, double y1, double x2, double y2,
                    double* start, double* end) const;

  DWORD m_dwDrawFlags = 0;
  // Dash machine state.
  int m_bPenDown = 1;
  const int* m_pDashRow = nullptr;
  int m_nDashIndex = 0;
  double m_dDashRemain = 0.0;
  // Gradation lookup: stop index for each percent.
  int m_nPercent[101] = {};
};

// Rounds each coordinate half away from zero.
POINT RoundDPoint(const DPOINT& p);
