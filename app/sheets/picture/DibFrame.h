#pragma once
// CDibFrame: the " Scooping " page (template 658) that cuts a picture to
// one of the 54 shapes: the user picks the shape from a grid of icons and
// places its box over the preview by dragging the box and its eight
// handles. The block keeps the shape code and the box as percentages of
// the picture (size 10-100, centre offset -50..50). The grid's frame is a
// tab stop: the arrow keys, Home, End, Page Up and Page Down choose the
// shape as a click does, and Space chooses the first when none is.

#include "app/sheets/picture/DibPage.h"
#include "platform/ui/dialogs/ChoiceFrame.h"
#include "platform/ui/controlclasses/ImageList.h"

class CDibFrame : public CDibPage {
 public:
  static constexpr int kColumns = 8;
  static constexpr int kRows = 7;
  static constexpr int kPitch = 35;
  static constexpr int kGridWidth = 290;
  static constexpr int kGridHeight = 255;

  CDibFrame();

  BOOL OnKillActive() override;

  // The shape of a grid cell (0: the cell has none), and the cell of a
  // shape (-1: none).
  static int ShapeOfCell(int cell);
  static int CellOfShape(int shape);
  // The grid's rectangle and the frame of a cell in page coordinates.
  CRect GridRect() const;
  CRect CellFrame(int cell) const;
  const CRect& GetBox() const { return m_box; }
  const CRect& GetImageRect() const { return m_image; }
  const CString& WidthText() const { return m_strWidth; }
  const CString& HeightText() const { return m_strHeight; }
  const CString& OffsetXText() const { return m_strOffsetX; }
  const CString& OffsetYText() const { return m_strOffsetY; }

 protected:
  BOOL OnInitDialog() override;
  void OnResetButton();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnPaint();

  void LayoutPreview();
  void BoxFromBlock();
  void BlockFromBox();
  // The grid's cell under a point, -1 off the cells.
  int CellAt(CPoint point) const;
  // The shape of a cell becomes the block's (a click on it, or a key).
  void ChooseCell(int cell);
  // A key the grid's frame took.
  void OnGridKey(UINT key);
  void DrawShapeGrid(CDC* dc);
  void DrawShapeMask(CDC* dc);
  void DrawTracker(CDC* dc, bool handles);
  // The outline drawn (or taken away) on the page's window during a drag.
  void XorOutline(const CRect& box, bool handles);
  // The box a drag to the point gives, or the current one on an axis it
  // may not go.
  CRect DraggedBox(CPoint point) const;
  bool Dragging() const;
  void EndDrag();

  CString m_strWidth;
  CString m_strHeight;
  CString m_strOffsetY;
  CString m_strOffsetX;
  CImageList m_icons;
  int m_nLastCell = -1;
  CRect m_preview;
  CRect m_image;
  CRect m_box;
  CRect m_boxStart;
  CPoint m_ptStart;
  int m_nHandle = -1;
  // The grid's frame (1109), which has the keyboard for the grid.
  CChoiceFrame m_gridFrame;

  DECLARE_MESSAGE_MAP()
};
