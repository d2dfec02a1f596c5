#pragma once
// The straight line of a label face: two control points (start and end),
// a pen and optional arrow heads. It is stored and listed like the
// frame-based parts but behaves as a two-point part: it never keeps a
// rotation angle, its points are its working points, and scaling, turning
// and mirroring move the two points themselves.
//
// Archive record: the rectangle part's record, FIG_PEN (16 bytes),
// FIG_ARROW (24 bytes).

#include "app/drawlib/parts/FigAttributes.h"
#include "app/drawlib/parts/VwRectParts.h"

class CVwLineParts : public CVwRectParts {
  DECLARE_SERIAL(CVwLineParts)
 public:
  CVwLineParts();
  CVwLineParts(const CVwLineParts& src);

  void Serialize(CArchive& ar) override;
  void Scale(CVwEventDefine* sink, double sx, double sy, double ax, double ay) override;
  void MovePoint(CVwEventDefine* sink, int index, double dx, double dy) override;
  void Rotate(double degrees, const DPOINT* centre) override;
  // Locked: nothing. Turns the line about its middle to the direction.
  void SetAngle(double degrees) override;
  void Mirror(CVwEventDefine* sink, int flag) override;
  // Keeps a dragged end at least 1 unit away from the other end.
  void MoveHandle(CVwEventDefine* sink, UINT mouseFlags, int* handle, DPOINT* offset, DPOINT pressPoint) override;
  void AddPoint(DPOINT p) override;
  int GetHandleCount(CVwEventDefine* sink) override;
  DPOINT* GetHandlePoint(DPOINT* out, CVwEventDefine* sink, int index) override;
  int IsLine() override;
  int IsRotated() override;
  void Invalidate(CVwEventDefine* sink, int flag) override;
  void DrawScaleFeedback(CVwEventDefine* sink, double sx, double sy, double ax, double ay) override;
  void DrawHandleFeedback(CVwEventDefine* sink, int index, double dx, double dy) override;
  void DrawRotateFeedback(CVwEventDefine* sink, double degrees) override;
  void Draw(CDC* dc, CVwEventDefine* sink) override;
  void DrawOutline(CDC* dc, const DPOINT* extra) override;
  int ShowsAllHandles(CVwEventDefine* sink) override;
  // The direction from the start to the end, degrees.
  double GetAngle() override;
  DPOINT* GetPoints() override;
  void UpdateTransformedPoints() override;
  void ApplyTransformedPoints(int update) override;
  void GetFrame(DPOINT out[4], double margin) override;
  // A band 1.5 handle sizes round the segment and beyond its ends.
  int GetRegion(CRgn* rgn, CVwEventDefine* sink, int toDevice) override;
  void GetDrawFrame(DPOINT out[4], double margin) override;
  CVwParts* Clone(int flag) override;
  int GetAttribute(int id, void* out, int extra) override;
  // Id 13 takes a COLOR_PAIR array as value and its length as extra.
  int SetAttribute(int id, INT_PTR value, int extra) override;

  const FIG_PEN& Pen() const { return m_pen; }
  const FIG_ARROW& Arrow() const { return m_arrow; }

 private:
  FIG_PEN m_pen;
  FIG_ARROW m_arrow;
};
