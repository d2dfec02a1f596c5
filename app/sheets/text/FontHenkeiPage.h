#pragma once
// CFontHenkeiPage: the " Distortion " page (dialog 663) of the text sheet.
// The user chooses "Distort" or "Do not Distort" and, for distorted text,
// one of the 61 distortion shapes from a grid of their pictures (bitmaps
// 261-321), three to a row, that scrolls by rows. It holds the layout mode
// and the distortion block of TEXTLAYOUT while the sheet is open; the text
// part bends the letters itself. While "Distort" is chosen the grid's frame
// is a tab stop: the arrow keys, Home, End, Page Up and Page Down choose the
// shape as a click does, scrolling to it.

#include "app/sheets/text/FontSheetPage.h"
#include "app/sheets/text/TextSheetBlocks.h"
#include "platform/gdi/api/GdiObject.h"
#include "platform/ui/dialogs/ChoiceFrame.h"

class CFontHenkeiPage : public CFontSheetPage {
 public:
  static constexpr int kShapes = kEnvelopePresetCount;
  static constexpr int kColumns = 3;
  static constexpr int kRows = (kShapes + kColumns - 1) / kColumns;
  static constexpr WORD kFullStrength = 100;

  explicit CFontHenkeiPage(CFontSheet* sheet);

  // The page's portion of the sheet's records.
  TEXT_DISTORTION_BLOCK m_block;

  // "Do not Distort" is chosen.
  bool IsNotDistorting() const { return m_nDistort == 1; }
  // The check at OK and when the page is left: no shape without "Distort",
  // full strength with it. It never refuses.
  BOOL Check();

  // The grid: its rectangle (page coordinates), the size of a cell, the
  // rows it shows and the first of them.
  const CRect& GridRect() const { return m_grid; }
  CSize CellSize() const { return {m_cellWidth, m_cellHeight}; }
  int VisibleRows() const { return m_nVisibleRows; }
  int FirstRow() const { return m_nFirstRow; }
  CScrollBar& GridBar() { return m_gridBar; }
  // The shape under a point of the grid, -1 outside it.
  int ShapeAt(CPoint point) const;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void PaintPage(CDC* dc) override;
  void OnPageScroll(UINT message, UINT code, int position, CScrollBar* bar) override;

  void OnDistortChoice();
  void OnLButtonDown(UINT flags, CPoint point);

  DECLARE_MESSAGE_MAP()

 private:
  void LayOutGrid();
  void UpdateEnabling();
  void InvalidateGrid();
  // A shape of the grid becomes the chosen one (a click on it, or a key).
  void ChooseShape(int shape);
  // A key the grid's frame took.
  void OnGridKey(UINT key);
  // The grid shows rows from `row` on (clamped), its scroll bar with it.
  void ScrollGridTo(int row);

  int m_nDistort = 1;  // 0 "Distort", 1 "Do not Distort"
  int m_nLastShape = 0;
  int m_nFirstRow = 0;
  CRect m_grid;
  int m_cellWidth = 0;
  int m_cellHeight = 0;
  int m_nVisibleRows = 0;
  int m_nMaxFirstRow = 0;
  CScrollBar m_gridBar;
  // The grid's frame (1109), which has the keyboard for the grid.
  CChoiceFrame m_gridFrame;
  CBitmap m_shapes[kShapes];
};
