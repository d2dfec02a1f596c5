/*
 * Lets the user pick a distortion shape from a scrolling grid of pictures and keeps the choice in
 * m_block. The grid is painted by the page itself, so its layout, hit test and painting all work
 * from m_grid, the cell size and m_nFirstRow, which LayOutGrid and ScrollGridTo set. Clicks and
 * keys both end in ChooseShape, and scroll messages and keys both move the rows through
 * ScrollGridTo. The distort buttons switch the layout mode, while m_nLastShape remembers the shape
 * to come back to.
 */
#include "app/sheets/text/FontHenkeiPage.h"

#include <algorithm>

#include "app/res/resource.h"
#include "app/sheets/text/FontSheet.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/ui/resources/BitmapResources.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr int kGridBarWidth = 15;
// The shape of a cell when the first picture cannot be had.
constexpr int kFallbackHeight = 50;
// Only the ratio to the height counts: a cell 60 wide becomes 60 * 50 / 100 = 30 high.
constexpr int kFallbackWidth = 100;

}  // namespace

BEGIN_MESSAGE_MAP(CFontHenkeiPage, CFontSheetPage)
  ON_BN_CLICKED(IDC_DISTORT, &CFontHenkeiPage::OnDistortChoice)
  ON_BN_CLICKED(IDC_NO_DISTORT, &CFontHenkeiPage::OnDistortChoice)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CFontHenkeiPage::CFontHenkeiPage(CFontSheet* sheet) : CFontSheetPage(IDD_FONT_HENKEI_PAGE, sheet) {}

void CFontHenkeiPage::DoDataExchange(CDataExchange* dx) {
  CFontSheetPage::DoDataExchange(dx);
  DDX_Radio(dx, IDC_DISTORT, m_nDistort);
}

BOOL CFontHenkeiPage::OnInitDialog() {
  CFontSheetPage::OnInitDialog();
  SetUpPreview();
  if (m_block.mode == TEXTLAYOUT::kEnvelope) {
    m_nDistort = 0;
    // The clamp turns a block without a shape (-1) into shape 0 and keeps the index inside
    // m_shapes.
    m_nLastShape = std::clamp(m_block.Shape(), 0, kShapes - 1);
  } else {
    m_nDistort = 1;
    m_nLastShape = 0;
  }
  // The pictures must be loaded before LayOutGrid, which takes the cell's proportions from the
  // first one. Their resource numbers have to be consecutive.
  for (int i = 0; i < kShapes; ++i) AfxLoadBitmap(m_shapes[i], IDB_DISTORTION_FIRST + i);
  LayOutGrid();
  UpdateData(FALSE);
  m_bInitialised = TRUE;
  return TRUE;
}

// Fits whole cells into the placeholder control and shrinks m_grid to them. For a frame of 200 by
// 200 and pictures of 100 by 50, (200 - 15) / 3 = 61 is made even as 60, the cell height is 30,
// six rows fit and the grid becomes 180 by 180. With 61 shapes there are 21 rows, so the first
// visible row can go up to 15.
void CFontHenkeiPage::LayOutGrid() {
  CWnd* place = GetDlgItem(IDC_SHAPE_GRID);
  place->GetWindowRect(&m_grid);
  ScreenToClient(&m_grid);
  m_cellWidth = (m_grid.Width() - kGridBarWidth) / kColumns;
  if (m_cellWidth % 2 != 0) --m_cellWidth;
  // Cell width and height stay at least 1 because ShapeAt and the row count divide by them.
  m_cellWidth = std::max(m_cellWidth, 1);
  m_grid.right = m_grid.left + kColumns * m_cellWidth;
  BITMAP picture{};
  const bool known = m_shapes[0].GetSafeHandle() != nullptr && m_shapes[0].GetBitmap(&picture) && picture.bmWidth > 0;
  m_cellHeight = known ? m_cellWidth * picture.bmHeight / picture.bmWidth : m_cellWidth * kFallbackHeight / kFallbackWidth;
  m_cellHeight = std::max(m_cellHeight, 1);
  m_nVisibleRows = std::max(m_grid.Height() / m_cellHeight, 1);
  m_grid.bottom = m_grid.top + m_nVisibleRows * m_cellHeight;
  m_nMaxFirstRow = std::max(kRows - m_nVisibleRows, 0);
  const CRect bar(m_grid.right + 1, m_grid.top, m_grid.right + 1 + kGridBarWidth, m_grid.bottom);
  m_gridBar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, bar, this, IDC_SHAPE_SCROLL);
  m_gridBar.SetScrollRange(0, m_nMaxFirstRow);
  m_gridBar.ShowWindow(SW_SHOW);
  // The frame stays on the screen, as the grid's own outline, to be the
  // grid's tab stop.
  place->MoveWindow(&m_grid, FALSE);
  m_gridFrame.Take(this, IDC_SHAPE_GRID, [this](UINT key) { OnGridKey(key); });
}

BOOL CFontHenkeiPage::OnSetActive() {
  // Brings the remembered shape's row to the top, or as near to it as the last full view allows:
  // shape 40 lies in row 13.
  m_nFirstRow = std::min(m_nLastShape / kColumns, m_nMaxFirstRow);
  m_gridBar.SetScrollPos(m_nFirstRow);
  UpdateEnabling();
  ActivatePreview(true);
  UpdateData(FALSE);
  return CFontSheetPage::OnSetActive();
}

BOOL CFontHenkeiPage::OnKillActive() { return Check(); }

void CFontHenkeiPage::UpdateEnabling() {
  // The text page stores autoArch in the sheet when it is left, so this has to be worked out again
  // each time the page becomes active.
  const bool arched = m_pSheet->autoArch == 1;
  GetDlgItem(IDC_DISTORT)->EnableWindow(!arched);
  GetDlgItem(IDC_NO_DISTORT)->EnableWindow(!arched);
  m_gridBar.EnableWindow(!arched && m_nDistort == 0);
  // The grid takes keys only while a click on it chooses.
  m_gridFrame.SetTabStop(m_nDistort == 0);
}

// Leaves m_block.mode alone; OnDistortChoice has already set it when the user changed the choice.
BOOL CFontHenkeiPage::Check() {
  UpdateData(TRUE);
  if (m_nDistort == 1) {
    m_block.SetShape(-1);
  } else {
    m_block.envelope.strength = kFullStrength;
  }
  return TRUE;
}

void CFontHenkeiPage::InvalidateGrid() { InvalidateRect(&m_grid, TRUE); }

void CFontHenkeiPage::OnDistortChoice() {
  UpdateData(TRUE);
  if (m_nDistort == 1) {
    m_block.SetShape(-1);
    m_block.mode = TEXTLAYOUT::kStraight;
  } else {
    // Returning to "Distort" restores the shape that was chosen before, because the other branch
    // clears only the block and not m_nLastShape.
    m_block.SetShape(m_nLastShape);
    m_block.mode = TEXTLAYOUT::kEnvelope;
  }
  UpdateEnabling();
  InvalidateGrid();
  InvalidatePreview();
}

int CFontHenkeiPage::ShapeAt(CPoint point) const {
  // PtInRect leaves out the right and bottom edges, so the column below cannot reach kColumns.
  if (!m_grid.PtInRect(point)) return -1;
  const int row = (point.y - m_grid.top) / m_cellHeight;
  const int column = (point.x - m_grid.left) / m_cellWidth;
  // With first row 5, a click in the third visible row and second column gives (5 + 2) * 3 + 1 =
  // 22. The last row has more cells than shapes, so the result can be kShapes or more and callers
  // must check it.
  return (m_nFirstRow + row) * kColumns + column;
}

void CFontHenkeiPage::OnLButtonDown(UINT flags, CPoint point) {
  CFontSheetPage::OnLButtonDown(flags, point);
  if (m_nDistort != 0) return;
  const int shape = ShapeAt(point);
  if (shape < 0 || shape >= kShapes) return;
  ChooseShape(shape);
  // The grid takes the keyboard even when the click fell on the shape already chosen, where
  // ChooseShape does nothing.
  m_gridFrame.TakeKeyboard();
}

void CFontHenkeiPage::ChooseShape(int shape) {
  if (shape < 0 || shape >= kShapes || shape == m_block.Shape()) return;
  m_nLastShape = shape;
  m_block.SetShape(shape);
  InvalidateGrid();
  InvalidatePreview();
}

void CFontHenkeiPage::OnGridKey(UINT key) {
  if (m_nDistort != 0) return;
  const int shape = ChoiceAfterKey(m_block.Shape(), kShapes, kColumns, m_nVisibleRows, key);
  if (shape < 0) return;
  // Scrolling comes before the choice and does not depend on it, so a key also brings a chosen
  // shape back into view when the shape stays the same.
  ScrollGridTo(FirstRowShowing(shape / kColumns, m_nFirstRow, m_nVisibleRows));
  ChooseShape(shape);
}

void CFontHenkeiPage::OnPageScroll(UINT message, UINT code, int position, CScrollBar* bar) {
  if (message != WM_VSCROLL || bar == nullptr || bar->m_hWnd != m_gridBar.m_hWnd) return;
  int row = m_gridBar.GetScrollPos();
  switch (code) {
    case SB_LINEUP: --row; break;
    case SB_LINEDOWN: ++row; break;
    case SB_PAGEUP: row -= m_nVisibleRows; break;
    case SB_PAGEDOWN: row += m_nVisibleRows; break;
    case SB_TOP: row = 0; break;
    case SB_BOTTOM: row = m_nMaxFirstRow; break;
    case SB_THUMBTRACK: row = position; break;
    // Other codes, such as the end of a scroll, need no work: the tracking messages have already
    // moved the grid.
    default: return;
  }
  ScrollGridTo(row);
}

void CFontHenkeiPage::ScrollGridTo(int row) {
  row = std::clamp(row, 0, m_nMaxFirstRow);
  // A scroll bar control does not keep a new position by itself, so it is set here. The bar and
  // m_nFirstRow are compared separately, and the grid is repainted only when its rows really move.
  if (row != m_gridBar.GetScrollPos()) m_gridBar.SetScrollPos(row);
  if (row != m_nFirstRow) {
    m_nFirstRow = row;
    InvalidateGrid();
  }
}

// Draws the visible cells, or just an empty frame while the text is not distorted.
void CFontHenkeiPage::PaintPage(CDC* dc) {
  CBrush black(RGB(0, 0, 0));
  if (m_nDistort != 0) {
    dc->FrameRect(&m_grid, &black);
    return;
  }
  CDC pictures;
  pictures.CreateCompatibleDC(dc);
  const int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
  bool focusShown = false;
  for (int r = 0; r < m_nVisibleRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const CRect cell(m_grid.left + c * m_cellWidth, m_grid.top + r * m_cellHeight,
                       m_grid.left + (c + 1) * m_cellWidth, m_grid.top + (r + 1) * m_cellHeight);
      const int shape = (m_nFirstRow + r) * kColumns + c;
      BITMAP picture{};
      // The index is tested first, so the blank cells after the last shape never reach into
      // m_shapes; they are filled white below.
      if (shape < kShapes && m_shapes[shape].GetSafeHandle() != nullptr && m_shapes[shape].GetBitmap(&picture)) {
        CBitmap* old = pictures.SelectObject(&m_shapes[shape]);
        dc->StretchBlt(cell.left, cell.top, cell.Width(), cell.Height(), &pictures, 0, 0, picture.bmWidth,
                       picture.bmHeight, SRCCOPY);
        // The bitmap must not stay selected in the memory DC, as a GDI object in use by a DC
        // cannot be deleted properly.
        pictures.SelectObject(old);
      } else {
        dc->FillSolidRect(&cell, RGB(255, 255, 255));
      }
      dc->FrameRect(&cell, &black);
      if (shape == m_block.Shape()) {
        CBrush blue(RGB(0, 0, 255));
        // The two frames lie directly inside one another and together make a mark two units thick.
        for (int inset : {2, 3}) {
          CRect mark(cell.left + inset, cell.top + inset, cell.right - inset + 1, cell.bottom - inset + 1);
          dc->FrameRect(&mark, &blue);
          // The keyboard's focus lies on the chosen shape's mark.
          if (inset == 3 && m_gridFrame.HasKeyboard()) {
            dc->DrawFocusRect(&mark);
            focusShown = true;
          }
        }
      }
    }
  }
  dc->SetStretchBltMode(oldMode);
  // When the chosen shape is scrolled out of view, the focus is drawn round the whole grid so that
  // the user can still see where the keyboard is.
  if (m_gridFrame.HasKeyboard() && !focusShown) {
    CRect focus = m_grid;
    focus.DeflateRect(1, 1);
    dc->DrawFocusRect(&focus);
  }
}
