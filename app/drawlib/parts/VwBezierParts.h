#pragma once
// A smooth curve through points placed one by one: a chain of cubic Bezier
// segments whose anchors are the user's points and whose handles the part
// computes so that the curve runs smoothly through every anchor. Open, it
// carries arrow heads at its ends; closed, it is filled.
//
// Control points: one point (the first anchor) before the second anchor;
// with n segments, 3n + 4 points: anchor k is point 3k, points 3k + 1 and
// 3k + 2 the handles of the segment from anchor k, points 3n + 1 and 3n + 2
// the handles of the closing segment back to anchor 0, and point 3n + 3 a
// copy of anchor 0.
//
// Archive record: the shared head of CVwFigPointParts, DWORD segment count
// n, the fill picture with fill mode 4. The handles are stored, not
// recomputed; a record whose point count is not 3n + 4 (or 1 with n 0) is
// refused.

#include <vector>

#include "app/drawlib/parts/VwFigPointParts.h"

class CVwBezierParts : public CVwFigPointParts {
  DECLARE_SERIAL(CVwBezierParts)
 public:
  CVwBezierParts();
  CVwBezierParts(const CVwBezierParts& src);
  ~CVwBezierParts() override;

  void Serialize(CArchive& ar) override;
  void FreePoints() override;
  // Locked: nothing. Moves anchor index (0..n) and recomputes its handles.
  void MovePoint(CVwEventDefine* sink, int index, double dx, double dy) override;
  // Appends an anchor unless it repeats the last one.
  void AddPoint(DPOINT p) override;
  void ToggleClosed() override;
  int GetHandleCount(CVwEventDefine* sink) override;
  DPOINT* GetHandlePoint(DPOINT* out, CVwEventDefine* sink, int index) override;
  void DrawScaleFeedback(CVwEventDefine* sink, double sx, double sy, double ax, double ay) override;
  void DrawHandleFeedback(CVwEventDefine* sink, int index, double dx, double dy) override;
  void DrawRotateFeedback(CVwEventDefine* sink, double degrees) override;
  void Draw(CDC* dc, CVwEventDefine* sink) override;
  void DrawOutline(CDC* dc, const DPOINT* extra) override;
  CVwParts* Clone(int flag) override;

  int GetSegmentCount() const { return m_nSegments; }

  // Handle computation on a control point list of 3n + 4 points.
  static void SmoothAround(DPOINT* points, int n, int k, bool closed);
  static void SmoothAnchor(DPOINT* points, int n, int k, bool closed);
  static void SmoothEndHandles(DPOINT* points, int n, bool closed);
  // points with an anchor appended (the list grows from 1 or 3n + 4 points).
  static void AppendAnchor(std::vector<DPOINT>& points, int* n, DPOINT p, bool closed);

 private:
  // The curve with the context's attributes: closed and filled with two or
  // more segments, else the open chain without its closing segment.
  void DrawCurve(CVwFDC& fdc, const std::vector<DPOINT>& points, int n) const;
  std::vector<DPOINT> Points() const { return {m_pPoints.get(), m_pPoints.get() + m_nPoints}; }
  // A copy with anchor index moved as MovePoint moves it.
  std::vector<DPOINT> MovedCopy(int index, double dx, double dy) const;

  int m_nSegments = 0;
};
