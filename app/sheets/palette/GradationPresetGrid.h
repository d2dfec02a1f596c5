#pragma once
// CGradationPresetGrid: the eight preset gradations (GradationPresets) as
// swatches in two rows of four inside a pattern box of a page. The cells
// are squares at most, a unit apart, centred vertically when the box is
// high for its width. The swatches show the page's own stops; once a cell
// is selected every cell gets a frame, black round the selected one and
// white round the others. On the keyboard the grid goes as a list of
// pictures does (PresetCellAfterKey).

#include "app/drawlib/parts/FigAttributes.h"
#include "platform/framework/types/Rect.h"

class CDC;

class CGradationPresetGrid {
 public:
  static constexpr int kRows = 2;
  static constexpr int kColumns = 4;
  static constexpr int kCells = kRows * kColumns;

  // Lays the cells out in the box (page coordinates).
  void Layout(const CRect& box);
  // Selects the first cell (row by row) whose preset has the shape, angle
  // and centre; none when no preset does.
  void Match(int shape, int angle, int centreX, int centreY);
  // The cell under a point of the page, -1 in no cell.
  int CellAt(CPoint point) const;
  void Select(int cell) { m_selected = cell; }
  void ClearSelection() { m_selected = -1; }
  int Selected() const { return m_selected; }
  const CRect& Box() const { return m_box; }
  const CRect& CellRect(int cell) const { return m_cells[cell]; }

  // The preset gradation of a cell with the stops of `stops` (count,
  // positions and colours), as the swatches and previews draw it: the
  // angle negated and a gradation bitmap of 32 pixels.
  static FIG_GRAD PresetGradation(int cell, const FIG_GRAD& stops);
  // Clipped to the box: the box in white, every swatch, then the frames
  // when a cell is selected.
  void Draw(CDC* dc, const FIG_GRAD& stops) const;

 private:
  CRect m_box;
  CRect m_cells[kCells];
  int m_selected = -1;
};

// The cell a key pressed on a preset grid chooses, from the selected one
// (-1 for none): the arrows, Home and End go through the two rows of four
// as a list of pictures does, Space chooses the selected one again; -1 for
// any other key, and for Space with none selected.
int PresetCellAfterKey(int selected, UINT key);
// The focus mark of a preset grid whose box has the keyboard, a pixel
// inside the box.
void DrawPresetFocus(CDC* dc, const CRect& box);

// Fills a rectangle of a paint DC with a gradation, without outline.
void FillGradationRect(CDC* dc, const CRect& rect, const FIG_GRAD& grad);
