#pragma once
// The shared half of the polygon and Bezier parts: parts whose control
// points are the figure itself (no frame, no angle), stroked with a pen,
// with arrow heads at the ends of an open figure and a fill when it is
// closed. Scaling keeps the figure unmirrored, turning also turns a
// gradation, and mirroring mirrors the points within their box and the
// gradation with them.
//
// The records of both parts start alike: the base part's record, FIG_PEN
// (16 bytes), FIG_ARROW (24), FIG_FILL (116), DWORD closed flag, then one
// DWORD of each part's own, then the fill picture's record with fill mode 4.

#include <vector>

#include "app/drawlib/parts/FigAttributes.h"
#include "app/drawlib/dc/FillImageRef.h"
#include "app/drawlib/parts/VwParts.h"

class CVwFDC;

class CVwFigPointParts : public CVwParts {
  DECLARE_DYNAMIC(CVwFigPointParts)
 public:
  CVwFigPointParts();
  CVwFigPointParts(const CVwFigPointParts& src);
  ~CVwFigPointParts() override;

  // Locked: nothing. The box of the points is scaled about the anchor; the
  // points keep their offsets from its left-top scaled by |sx| and |sy|.
  void Scale(CVwEventDefine* sink, double sx, double sy, double ax, double ay) override;
  void Rotate(double degrees, const DPOINT* centre) override;
  void SetAngle(double degrees) override;
  void Mirror(CVwEventDefine* sink, int flag) override;
  int IsPointList() override;
  void Invalidate(CVwEventDefine* sink, int flag) override;
  void GetDrawFrame(DPOINT out[4], double margin) override;
  void ResetCreateSteps() override;
  int GetAttribute(int id, void* out, int extra) override;
  int SetAttribute(int id, INT_PTR value, int extra) override;

  const FIG_PEN& Pen() const { return m_pen; }
  const FIG_ARROW& Arrow() const { return m_arrow; }
  const FIG_FILL& Fill() const { return m_fill; }
  BOOL IsClosed() const { return m_bClosed; }
  CFillImageRef& FillImage() { return m_image; }
  // Attaches the picture of fill mode 4 (the part takes the item over) or,
  // with null, detaches it.
  void SetFillImage(CVwImageItem* item) { m_image.Set(item); }

  // pts (count points) scaled as Scale scales the part.
  static void ScaleInBox(DPOINT* pts, int count, double sx, double sy, double ax, double ay);
  // The stored gradation mirrored in x (flag non-zero) or y.
  static void MirrorGradation(FIG_GRAD* grad, int flag);

 protected:
  // The base part's record, the three records and the closed flag.
  void SerializeHead(CArchive& ar);
  // The fill picture, after the part's own DWORD.
  void SerializeImage(CArchive& ar);
  // A drawing context with the part's attributes; the gradation as drawn.
  void SetUpContext(CVwFDC& fdc, CDC* dc, DWORD drawFlags);
  // A copy of the points turned by degrees about the centre of their box.
  std::vector<DPOINT> TurnedCopy(double degrees) const;
  void CopyImageFrom(const CVwFigPointParts& src, int share) { m_image.CopyFrom(src.m_image, share); }

  FIG_PEN m_pen;
  FIG_ARROW m_arrow;
  FIG_FILL m_fill;
  CFillImageRef m_image;
  BOOL m_bClosed = FALSE;
};
