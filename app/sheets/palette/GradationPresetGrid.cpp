/*
 * Keeps a grid of preset gradation swatches: where the cells lie, which one is selected and how
 * they are painted. Layout fills the rectangles that CellAt and Draw depend on, so it has to come
 * first. CellAt and PresetCellAfterKey only report a cell; the selection changes when that cell is
 * passed to Select, or when Match finds one. PresetGradation builds the gradation for a swatch,
 * and FillGradationRect paints a gradation in a rectangle outside the grid's own drawing.
 */
#include "app/sheets/palette/GradationPresetGrid.h"

#include "app/drawlib/dc/GradationPresets.h"
#include "app/drawlib/dc/VwFDC.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/ui/dialogs/ChoiceFrame.h"

namespace {

// Swatches and previews are drawn with gradation bitmaps of this side.
constexpr int kSwatchBitmapSize = 32;

void DrawRect(CVwFDC& fdc, const CRect& r) {
  fdc.Rectangle(r.left, r.top, r.right, r.bottom, 0, (r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
}

}  // namespace

void CGradationPresetGrid::Layout(const CRect& box) {
  m_box = box;
  const double width = box.Width();
  const double height = box.Height();
  const double u = width / (kColumns * 7 + 1);
  const int cellWidth = static_cast<int>(6 * u);
  double v = height / (kRows * 7 + 1);
  int cellHeight = static_cast<int>(6 * v);
  if (cellHeight > cellWidth) {
    cellHeight = cellWidth;
    v = cellWidth / 6.0;
  }
  // Half the height left over once v has been cut to suit square cells. In a 145 x 120 box the
  // cells are 30 x 30 and v drops from 8 to 5, so the offset is (120 - 75) / 2 = 22.5 and the rows
  // start 28 and 63 pixels down.
  const double offset = (height - (v + 7 * v * kRows)) / 2;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const int left = box.left + static_cast<int>(u * (1 + 7 * c) + 0.5);
      const int top = box.top + static_cast<int>(offset + v * (1 + 7 * r) + 0.5);
      m_cells[r * kColumns + c] = CRect(left, top, left + cellWidth, top + cellHeight);
    }
  }
}

void CGradationPresetGrid::Match(int shape, int angle, int centreX, int centreY) {
  m_selected = -1;
  for (int i = 0; i < kCells; ++i) {
    const GRADATION_PRESET& p = GradationPresets[static_cast<size_t>(i)];
    if (p.shape == shape && p.angle == angle && p.centreX == centreX && p.centreY == centreY) {
      m_selected = i;
      return;
    }
  }
}

int CGradationPresetGrid::CellAt(CPoint point) const {
  if (!m_box.PtInRect(point)) return -1;
  for (int i = 0; i < kCells; ++i) {
    if (m_cells[i].PtInRect(point)) return i;
  }
  return -1;
}

// The cell must be 0 to kCells - 1, as it indexes the preset table directly.
FIG_GRAD CGradationPresetGrid::PresetGradation(int cell, const FIG_GRAD& stops) {
  const GRADATION_PRESET& p = GradationPresets[static_cast<size_t>(cell)];
  FIG_GRAD grad = stops;
  grad.shape = p.shape;
  grad.dibSize = kSwatchBitmapSize;
  grad.angle = -static_cast<double>(p.angle);
  grad.offsetX = p.centreX;
  grad.offsetY = p.centreY;
  return grad;
}

void CGradationPresetGrid::Draw(CDC* dc, const FIG_GRAD& stops) const {
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(&m_box);
  CVwFDC fdc(dc->GetSafeHdc());
  dc->FillSolidRect(&m_box, RGB(255, 255, 255));
  const FIG_PEN noLine{0, 0, 0};
  for (int i = 0; i < kCells; ++i) {
    FIG_FILL fill{};
    fill.mode = CFDC::kFillGradation;
    fill.grad = PresetGradation(i, stops);
    fdc.SetAttributes(&noLine, nullptr, &fill, nullptr);
    DrawRect(fdc, m_cells[i]);
  }
  // Drawn after the swatches, because a frame is laid round its cell enlarged by 2 pixels and has
  // to stay on top.
  if (m_selected >= 0) {
    for (int i = 0; i < kCells; ++i) {
      const FIG_PEN frame{CFDC::kLineSolid, 2, i == m_selected ? RGB(0, 0, 0) : RGB(255, 255, 255)};
      fdc.SetAttributes(&frame, nullptr, nullptr, nullptr);
      CRect r = m_cells[i];
      r.InflateRect(2, 2);
      DrawRect(fdc, r);
    }
  }
  dc->RestoreDC(saved);
}

int PresetCellAfterKey(int selected, UINT key) {
  // With nothing selected this hands back -1, the same value as for no choice.
  if (key == VK_SPACE) return selected;
  using Grid = CGradationPresetGrid;
  return ChoiceAfterKey(selected, Grid::kCells, Grid::kColumns, Grid::kRows, key);
}

void DrawPresetFocus(CDC* dc, const CRect& box) {
  CRect mark = box;
  mark.DeflateRect(1, 1);
  dc->DrawFocusRect(&mark);
}

// Takes the gradation as it stands, neither negating the angle nor setting the bitmap size; for a
// preset, PresetGradation does both beforehand.
void FillGradationRect(CDC* dc, const CRect& rect, const FIG_GRAD& grad) {
  CVwFDC fdc(dc->GetSafeHdc());
  const FIG_PEN noLine{0, 0, 0};
  FIG_FILL fill{};
  fill.mode = CFDC::kFillGradation;
  fill.grad = grad;
  fdc.SetAttributes(&noLine, nullptr, &fill, nullptr);
  DrawRect(fdc, rect);
}
