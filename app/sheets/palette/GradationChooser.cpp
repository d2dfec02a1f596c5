/*
 * Shows preset gradations as a grid of swatches and turns a choice into fields of a TEXTFILL.
 * Layout must run before drawing or hit testing, because CellAt and Draw read the rectangles it
 * stores. The selection comes from Match, for a fill that already has values, or from Choose,
 * which also writes the preset into the fill. Cell numbers run row by row and double as indexes
 * into GradationPresets.
 */
#include "app/sheets/palette/GradationChooser.h"

#include <algorithm>

#include "app/drawlib/dc/GradationPresets.h"
#include "app/drawlib/dc/VwFDC.h"
#include "platform/gdi/devicecontext/DC.h"

namespace {

// Swatches are drawn with gradation bitmaps of this side.
constexpr int kSwatchBitmapSize = 32;

}  // namespace

void CGradationChooser::Reset() {
  m_row = -1;
  m_column = -1;
}

// Splits the width into 29 units, four cells of 6 and five gaps of 1, and the height into 15. A
// 290 x 300 box gives u = 10 and v = 20; the cell height of 120 is cut to the width of 60, v falls
// to 10, and the margin (300 - 150) / 2 = 75 puts the rows at 85 and 155.
void CGradationChooser::Layout(const CRect& box) {
  m_box = box;
  const double width = box.Width();
  const double height = box.Height();
  const double u = width / 29;
  const int cw = static_cast<int>(6 * u);
  double v = height / 15;
  int ch = static_cast<int>(6 * v);
  if (ch > cw) {
    ch = cw;
    v = cw / 6.0;
  }
  const double margin = (height - 15 * v) / 2;
  for (int r = 0; r < kRows; ++r) {
    for (int k = 0; k < kColumns; ++k) {
      const int left = static_cast<int>(u * (1 + 7 * k) + 0.5);
      const int top = static_cast<int>(v * (1 + 7 * r) + margin + 0.5);
      m_cells[r * kColumns + k] = CRect(box.left + left, box.top + top, box.left + left + cw, box.top + top + ch);
    }
  }
}

CRect CGradationChooser::CellRect(int cell) const { return cell >= 0 && cell < kRows * kColumns ? m_cells[cell] : CRect(); }

void CGradationChooser::Match(const TEXTFILL& fill) {
  // Clearing first means that a fill fitting no preset ends with no selection, not with the
  // previous one.
  Reset();
  for (int i = 0; i < kRows * kColumns; ++i) {
    const GRADATION_PRESET& p = GradationPresets[static_cast<size_t>(i)];
    if (p.shape == fill.gradShape && p.angle == static_cast<int>(fill.gradAngle) &&
        p.centreX == static_cast<int>(fill.centreX) && p.centreY == static_cast<int>(fill.centreY)) {
      m_row = i / kColumns;
      m_column = i % kColumns;
      return;
    }
  }
}

int CGradationChooser::CellAt(CPoint point) const {
  if (!m_box.PtInRect(point)) return -1;
  for (int i = 0; i < kRows * kColumns; ++i) {
    if (m_cells[i].PtInRect(point)) return i;
  }
  return -1;
}

bool CGradationChooser::Choose(int cell, TEXTFILL* fill) {
  if (cell < 0 || cell >= kRows * kColumns) return false;
  // Cell 6 becomes row 1, column 2, from which Selected() rebuilds 1 * 4 + 2 = 6.
  m_row = cell / kColumns;
  m_column = cell % kColumns;
  const GRADATION_PRESET& p = GradationPresets[static_cast<size_t>(cell)];
  fill->gradShape = p.shape;
  fill->gradAngle = p.angle;
  fill->centreX = p.centreX;
  fill->centreY = p.centreY;
  return true;
}

void CGradationChooser::Draw(CDC* dc, const TEXTFILL& fill, COLORREF start, COLORREF end) const {
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(&m_box);
  dc->FillSolidRect(&m_box, RGB(255, 255, 255));
  FIG_FILL swatch{};
  swatch.mode = CFDC::kFillGradation;
  // Two stops are the least that work, because the first and last are overwritten below with the
  // start and end colours. A stopCount of 0 gives just those two, while 3 keeps the fill's own
  // middle stop.
  const int stops = std::clamp<int>(fill.stopCount, 2, TEXTFILL::kStops);
  swatch.grad.dibSize = kSwatchBitmapSize;
  swatch.grad.stopCount = stops;
  for (int i = 0; i < stops; ++i) {
    swatch.grad.stopPos[i] = fill.stopPos[i];
    swatch.grad.stopColor[i] = fill.stopColor[i];
  }
  swatch.grad.stopPos[0] = 0;
  swatch.grad.stopColor[0] = start;
  swatch.grad.stopPos[stops - 1] = 100;
  swatch.grad.stopColor[stops - 1] = end;
  const FIG_PEN noLine{0, 0, 0};
  CVwFDC fdc(dc->GetSafeHdc());
  for (int i = 0; i < kRows * kColumns; ++i) {
    const GRADATION_PRESET& p = GradationPresets[static_cast<size_t>(i)];
    swatch.grad.shape = p.shape;
    swatch.grad.angle = -static_cast<double>(p.angle);
    swatch.grad.offsetX = p.centreX;
    swatch.grad.offsetY = p.centreY;
    fdc.SetAttributes(&noLine, nullptr, &swatch, nullptr);
    fdc.ValidateAttributes();
    const CRect& c = m_cells[i];
    fdc.Rectangle(c.left, c.top, c.right, c.bottom, 0, (c.left + c.right) / 2.0, (c.top + c.bottom) / 2.0);
  }
  // The frames reach 2 pixels outside their cells, so they get a pass of their own after the last
  // swatch.
  if (Selected() >= 0) {
    for (int i = 0; i < kRows * kColumns; ++i) {
      const FIG_PEN frame{1, 2, i == Selected() ? RGB(0, 0, 0) : RGB(255, 255, 255)};
      fdc.SetAttributes(&frame, nullptr, nullptr, nullptr);
      fdc.ValidateAttributes();
      CRect c = m_cells[i];
      c.InflateRect(2, 2);
      fdc.Rectangle(c.left, c.top, c.right, c.bottom, 0, (c.left + c.right) / 2.0, (c.top + c.bottom) / 2.0);
    }
  }
  dc->RestoreDC(saved);
}
