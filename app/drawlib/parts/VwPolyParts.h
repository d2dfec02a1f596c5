#pragma once
// A polyline or polygon through any number of points, placed point by point
// or drawn freehand. Closed, the last point joins the first and the inside
// is filled; open, it carries arrow heads at its ends. Polygon parts are
// removed from a label when it loads, but the part itself is complete.
//
// Archive record: the shared head of CVwFigPointParts, DWORD freehand flag,
// the fill picture with fill mode 4. The point-count list of several
// polygons is not stored: a loaded part is one polygon.

#include <vector>

#include "app/drawlib/parts/VwFigPointParts.h"

class CVwPolyParts : public CVwFigPointParts {
  DECLARE_SERIAL(CVwPolyParts)
 public:
  static constexpr int kSeveralPolygons = 2;

  CVwPolyParts();
  CVwPolyParts(const CVwPolyParts& src);
  ~CVwPolyParts() override;

  void Serialize(CArchive& ar) override;
  void FreePoints() override;
  void ToggleClosed() override;
  int DragsHandleExactly() override;
  void DrawScaleFeedback(CVwEventDefine* sink, double sx, double sy, double ax, double ay) override;
  void DrawHandleFeedback(CVwEventDefine* sink, int index, double dx, double dy) override;
  void DrawRotateFeedback(CVwEventDefine* sink, double degrees) override;
  void Draw(CDC* dc, CVwEventDefine* sink) override;
  void DrawOutline(CDC* dc, const DPOINT* extra) override;
  CVwParts* Clone(int flag) override;

  // Replaces the points by integer ones. With counts, the points form
  // `number` polygons of counts[i] points each; without, they are one
  // polygon of `number` points.
  void SetPolyPoints(const POINT* points, int number, const int* counts);

  void SetFreehand(BOOL freehand) { m_bFreehand = freehand; }
  int GetPolygonKind() const { return m_nPolyKind; }

 private:
  // The outline in the tracking style: a polygon when closed with more than
  // two points, else a polyline.
  void DrawTrackingOutline(CVwFDC& fdc, const std::vector<DPOINT>& points) const;

  BOOL m_bFreehand = FALSE;
  int m_nPolyKind = 0;
  int m_nPolyCount = 0;
  std::vector<int> m_counts;
};
