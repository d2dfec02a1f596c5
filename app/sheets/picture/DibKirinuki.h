#pragma once
// CDibKirinuki: the " Clipping " page (template 659) for the picture of a
// face background. It lays the shape of the label the editing view shows
// (a disc with its hole, a rectangle or a rounded rectangle) over the
// picture as a box, which the user moves and resizes, keeping its
// proportions, to choose the part of the picture that fills the label;
// and turns the picture in whole degrees. The box is kept in the block as
// percentages of the label's largest box on the picture (the reference
// box) and offsets of its centre, the angle as the block's rotation.

#include <vector>

#include "app/sheets/picture/DibPage.h"

class CLbxDoc;
class CVwPartsContainer;

class CDibKirinuki : public CDibPage {
 public:
  // The kinds of clip shapes.
  enum ShapeKind { kEllipse = 0, kRoundRect = 1, kIgnored = 2, kRectangle = 3 };
  struct ClipShape {
    int kind;
    CRect rect;  // tenths of a millimetre (the sheet's unit) about the label's centre
  };

  // Takes the editing view of the application's main window, if any.
  CDibKirinuki();

  // The label shown: its document, the view's face and the view's
  // background colour (no document: no view).
  void SetView(CLbxDoc* document, CVwPartsContainer* container, COLORREF canvas);

  int m_nAngle = 0;

  const std::vector<ClipShape>& GetClipShapes() const { return m_shapes; }
  const CRect& GetClipBox() const { return m_clip; }
  const CRect& GetReferenceBox() const { return m_reference; }
  const CRect& GetImageRect() const { return m_image; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  void OnAngleChange();
  void OnResetButton();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnPaint();

  void BuildClipShapes();
  void AddClipShape(int code, LONG left, LONG top, LONG right, LONG bottom);
  // The union of the shapes that count.
  CRect ShapeBounds() const;
  void LayoutBoxes();
  // The clip box of the block's percentages.
  CRect BoxFromBlock() const;
  void BlockFromBox();
  // The label's region placed in the box (null handle: nothing to mask).
  void BuildLabelRegion(const CRect& box, CRgn* region) const;
  CRect ResizeKeepingAspect(CPoint point) const;
  CRect MovedBox(CPoint point) const;
  // The block's rotation as whole degrees 0-359.
  int BlockAngle() const;
  void SetAngle(int degrees);
  bool Dragging() const;
  void XorTracker(bool handles);
  void EndDrag();

  CLbxDoc* m_pDoc = nullptr;
  CVwPartsContainer* m_pContainer = nullptr;
  COLORREF m_crCanvas = 0;
  std::vector<ClipShape> m_shapes;
  CRect m_preview;
  CRect m_image;
  CRect m_reference;
  CRect m_clip;
  CRect m_clipStart;
  CPoint m_ptStart;
  int m_nHandle = -1;

  DECLARE_MESSAGE_MAP()
};
