#pragma once
// CGradationChooser: the grid of the eight preset gradations (two rows of
// four, GradationPresets) that the text colour and shadow pages show in
// their pattern box in gradation mode. Each swatch is drawn with the page's
// current colours; clicking one writes its shape, angle and centre into the
// fill. The cells are squares at most, a unit apart, centred vertically when
// the box is high for its width.

#include "app/text/disclabel/TextBlocks.h"
#include "platform/framework/types/Rect.h"

class CDC;

class CGradationChooser {
 public:
  static constexpr int kRows = 2;
  static constexpr int kColumns = 4;

  // Forgets the selection.
  void Reset();
  // Lays the cells out in the box (page coordinates, the pattern box's
  // window shrunk by a pixel on each side).
  void Layout(const CRect& box);
  // Selects the first cell whose preset has the fill's shape and the
  // integer parts of its angle and centre; none when no preset does.
  void Match(const TEXTFILL& fill);
  // The cell under a point (page coordinates), -1 outside every cell.
  int CellAt(CPoint point) const;
  // Selects the cell and writes its preset into the fill; false (nothing
  // changed) for no cell (-1).
  bool Choose(int cell, TEXTFILL* fill);
  // Chooses the cell under the point; false for a point in no cell.
  bool Click(CPoint point, TEXTFILL* fill) { return Choose(CellAt(point), fill); }
  // White box, the swatches in the fill's stops between the start and end
  // colours, and a frame round every cell once one is selected: black round
  // the selected one, white round the others.
  void Draw(CDC* dc, const TEXTFILL& fill, COLORREF start, COLORREF end) const;

  const CRect& Box() const { return m_box; }
  // The cell's rectangle in page coordinates.
  CRect CellRect(int cell) const;
  // The selected cell (row x 4 + column), -1 for none.
  int Selected() const { return m_row < 0 ? -1 : m_row * kColumns + m_column; }

 private:
  CRect m_box;
  CRect m_cells[kRows * kColumns];
  int m_row = -1;
  int m_column = -1;
};
