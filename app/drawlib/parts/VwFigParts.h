#pragma once
// The closed figure of a label face, drawn inside the part's turned and
// possibly mirrored frame: rectangle (0), rounded rectangle (1), regular
// polygon or star (2), ellipse (3), pie (4), chord (5) and open arc with
// arrow heads (6). The application keeps shapes 0, 1 and 3; the others are
// removed from a document after it loads, but the part draws, edits and
// stores all seven.
//
// Shapes 4 to 6 take two extra clicks while they are created: each click's
// direction from the frame's centre (FIG_SHAPE's arc points, length 1000)
// bounds the arc.
//
// Archive record: the rectangle part's record, FIG_PEN (16), FIG_ARROW (24),
// FIG_FILL (116), FIG_SHAPE (64), DWORD shape code, and with fill mode 4 the
// fill picture's record.

#include <vector>

#include "app/drawlib/parts/FigAttributes.h"
#include "app/drawlib/dc/FillImageRef.h"
#include "app/drawlib/parts/VwRectParts.h"

class CVwFDC;

class CVwFigParts : public CVwRectParts {
  DECLARE_SERIAL(CVwFigParts)
 public:
  enum Shape { kRectangle, kRoundRect, kPolygon, kEllipse, kPie, kChord, kArc };
  static constexpr int kRoundnessHandle = 8;

  CVwFigParts();
  CVwFigParts(const CVwFigParts& src);
  ~CVwFigParts() override;

  void Serialize(CArchive& ar) override;
  // Handle 8 drags the corner roundness (shape 1 edited in detail); a
  // negative index places the second arc point at (dx, dy).
  void MovePoint(CVwEventDefine* sink, int index, double dx, double dy) override;
  void RestoreStandardRatio() override;
  void Mirror(CVwEventDefine* sink, int flag) override;
  void AddPoint(DPOINT p) override;
  // Pie, chord, arc, pie again.
  void ToggleClosed() override;
  int GetHandleCount(CVwEventDefine* sink) override;
  DPOINT* GetHandlePoint(DPOINT* out, CVwEventDefine* sink, int index) override;
  int NextCreateStep(void* step) override;
  int ShouldDiscard() override;
  void Invalidate(CVwEventDefine* sink, int flag) override;
  void DrawScaleFeedback(CVwEventDefine* sink, double sx, double sy, double ax, double ay) override;
  // Handle -1 while an arc figure is created: the arc point at (dx, dy).
  void DrawHandleFeedback(CVwEventDefine* sink, int index, double dx, double dy) override;
  void DrawRotateFeedback(CVwEventDefine* sink, double degrees) override;
  void Draw(CDC* dc, CVwEventDefine* sink) override;
  void DrawOutline(CDC* dc, const DPOINT* extra) override;
  void GetDrawFrame(DPOINT out[4], double margin) override;
  CVwParts* Clone(int flag) override;
  void ResetCreateSteps() override;
  int GetAttribute(int id, void* out, int extra) override;
  int SetAttribute(int id, INT_PTR value, int extra) override;

  // Draws the shape in frame turned by angle about centre (the frame's
  // centre when null) with the context's attributes.
  void DrawShape(CVwFDC& fdc, const DRECT& frame, double angle, const DPOINT* centre);
  // The corners of the polygon or star of shape 2.
  std::vector<DPOINT> BuildPolygonPoints(const DRECT& frame, double angle, const DPOINT& centre) const;
  // The direction from the frame's centre to p, scaled to length 1000.
  DPOINT ArcDirection(const DPOINT& p) const;
  // The gradation as the mirror flags show it.
  void MirrorGradation(FIG_GRAD* grad, WORD mirror) const;
  DPOINT GetRoundnessHandle() const;

  int GetShape() const { return m_nShape; }
  void SetShape(int shape) { m_nShape = shape; }
  const FIG_PEN& Pen() const { return m_pen; }
  const FIG_ARROW& Arrow() const { return m_arrow; }
  const FIG_FILL& Fill() const { return m_fill; }
  const FIG_SHAPE& ShapeRecord() const { return m_shape; }
  CFillImageRef& FillImage() { return m_image; }
  // Attaches the picture of fill mode 4 (the part takes the item over) or,
  // with null, detaches it.
  void SetFillImage(CVwImageItem* item) { m_image.Set(item); }

 private:
  DRECT Frame() const;
  // The frame of the working points after a drag, turned back by the angle.
  DRECT FrameOfTurnedCopy(std::vector<DPOINT> copy) const;
  // The roundness a drag of the roundness handle by (dx, dy) gives.
  DPOINT RoundnessAfterDrag(double dx, double dy) const;
  bool IsArcShape() const { return m_nShape >= kPie && m_nShape <= kArc; }

  FIG_PEN m_pen;
  FIG_ARROW m_arrow;
  FIG_FILL m_fill;
  FIG_SHAPE m_shape;
  CFillImageRef m_image;
  int m_nShape = kRoundRect;
  int m_nCreateStep = 0;
};
