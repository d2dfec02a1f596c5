/*
 * Lets the user choose a cut-out shape from a grid and set its size and offset by dragging a box
 * over the preview. The block holds percentages of the picture and m_box holds pixels;
 * BoxFromBlock and BlockFromBox convert between them, and both need m_image from LayoutPreview
 * first. A drag lives as long as the mouse capture: button down starts it, moves go through
 * DraggedBox, and EndDrag closes it. The box is drawn in exclusive-or, so a drawing must be taken
 * off with the same box and handle setting before either changes.
 */
#include "app/sheets/picture/DibFrame.h"

#include <algorithm>

#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/bitmaps/DibCutOut.h"
#include "app/res/resource.h"
#include "app/sheets/picture/BoxTracker.h"
#include "app/sheets/shared/PageSupport.h"
#include "app/sheets/shared/SheetNumbers.h"
#include "platform/base/types/MulDiv.h"
#include "platform/framework/documents/Document.h"
#include "platform/gdi/api/GdiObject.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/resources/AfxResource.h"
#include "platform/ui/resources/IconResources.h"
#include "platform/ui/frames/PaintDC.h"

namespace {

constexpr int kIconSide = 32;
constexpr int kSquareShape = 5;
// Blue, as a COLORREF keeps red in the lowest byte.
constexpr COLORREF kSelectedFrame = 0xFF0000;

bool InRange(const CString& text, int low, int high) {
  if (text.IsEmpty()) return false;
  const double value = ReadNumber(text);
  return value >= low && value <= high;
}

// Box and picture centres are halved the same way, so a box equal to the picture has an offset of
// exactly 0.
int Centre(int near, int far) { return (near + far) / 2; }

// Sets a value of the block with its text, when it changed.
void Put(LONG* value, CString* text, int now) {
  if (*value == now) return;
  *value = now;
  *text = Formatted("%d", now);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDibFrame, CDibPage)
ON_BN_CLICKED(IDC_SCOOP_RESET, &CDibFrame::OnResetButton)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_PAINT()
END_MESSAGE_MAP()

CDibFrame::CDibFrame() : CDibPage(IDD_DIB_FRAME) {}

// The square comes first in the grid although its number is 5, which moves the shapes below it one
// cell along: cells 1 to 4 hold shapes 1 to 4, cell 5 holds shape 6. Cells past the last shape
// give 0, no shape.
int CDibFrame::ShapeOfCell(int cell) {
  if (cell == 0) return kSquareShape;
  if (cell >= 1 && cell <= 4) return cell;
  if (cell >= 5 && cell < kCutOutShapeCount) return cell + 1;
  return 0;
}

// Undoes ShapeOfCell: shape 5 gives cell 0, shape 6 gives cell 5. No shape, or an unknown number,
// gives -1.
int CDibFrame::CellOfShape(int shape) {
  if (shape == kSquareShape) return 0;
  if (shape >= 1 && shape <= 4) return shape;
  if (shape > kSquareShape && shape <= kCutOutShapeCount) return shape - 1;
  return -1;
}

BOOL CDibFrame::OnInitDialog() {
  CDibPage::OnInitDialog();
  m_icons.Create(kIconSide, kIconSide, ILC_COLOR8 | ILC_MASK, kCutOutShapeCount, 4);
  // Icons are added in cell order, because DrawShapeGrid uses the cell as the image index. Their
  // resource ids run in shape order, with shape 1 at IDI_CUTOUT_FIRST.
  for (int cell = 0; cell < kCutOutShapeCount; ++cell) {
    const int shape = ShapeOfCell(cell);
    m_icons.Add(LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_CUTOUT_FIRST - 1 + shape)));
  }
  m_strWidth = Formatted("%d", static_cast<int>(m_pAdjust->cutOutWidth));
  m_strHeight = Formatted("%d", static_cast<int>(m_pAdjust->cutOutHeight));
  m_strOffsetX = Formatted("%d", static_cast<int>(m_pAdjust->cutOutOffsetX));
  m_strOffsetY = Formatted("%d", static_cast<int>(m_pAdjust->cutOutOffsetY));
  UpdateData(FALSE);
  // The layout comes first, as BoxFromBlock measures against m_image.
  LayoutPreview();
  BoxFromBlock();
  m_gridFrame.Take(this, IDC_CUTOUT_GRID, [this](UINT key) { OnGridKey(key); });
  return TRUE;
}

void CDibFrame::LayoutPreview() {
  m_preview = PreviewRect(this);
  m_image = ImageRect();
}

void CDibFrame::BoxFromBlock() {
  const int w = m_image.Width();
  const int h = m_image.Height();
  m_box = m_image;
  // Half of the missing percentage comes off each side, hence 200. In a picture 200 pixels wide, a
  // width of 50 takes 200 * 50 / 200 = 50 from either side and leaves 100; an offset of 10 then
  // moves the box 20 pixels right.
  m_box.DeflateRect(MulDiv(w, 100 - m_pAdjust->cutOutWidth, 200), MulDiv(h, 100 - m_pAdjust->cutOutHeight, 200));
  m_box.OffsetRect(MulDiv(w, m_pAdjust->cutOutOffsetX, 100), MulDiv(h, m_pAdjust->cutOutOffsetY, 100));
}

// The way back from pixels to percentages. In a picture from 0 to 200, a box from 70 to 170 gives
// a width of 50, and its centre, 120 against 100, an offset of 10. An empty picture leaves the
// block alone, since its size is the divisor.
void CDibFrame::BlockFromBox() {
  const int w = m_image.Width();
  const int h = m_image.Height();
  if (w <= 0 || h <= 0) return;
  Put(&m_pAdjust->cutOutWidth, &m_strWidth, MulDiv(100, m_box.Width(), w));
  Put(&m_pAdjust->cutOutHeight, &m_strHeight, MulDiv(100, m_box.Height(), h));
  Put(&m_pAdjust->cutOutOffsetX, &m_strOffsetX,
      MulDiv(100, Centre(m_box.left, m_box.right) - Centre(m_image.left, m_image.right), w));
  Put(&m_pAdjust->cutOutOffsetY, &m_strOffsetY,
      MulDiv(100, Centre(m_box.top, m_box.bottom) - Centre(m_image.top, m_image.bottom), h));
}

CRect CDibFrame::GridRect() const {
  const CRect marker = ControlRect(this, IDC_CUTOUT_GRID);
  // Only the marker's top left corner counts; the size comes from the constants, so hit-testing
  // does not depend on how large the marker is.
  return CRect(marker.left, marker.top, marker.left + kGridWidth, marker.top + kGridHeight);
}

CRect CDibFrame::CellFrame(int cell) const {
  const CRect grid = GridRect();
  const int x = grid.left + 5 + kPitch * (cell % kColumns);
  const int y = grid.top + 5 + kPitch * (cell / kColumns);
  // The extra pixel makes neighbouring frames share a border line: the last column of one cell is
  // the first of the next.
  return CRect(x, y, x + kPitch + 1, y + kPitch + 1);
}

int CDibFrame::CellAt(CPoint point) const {
  const CRect grid = GridRect();
  const int dx = point.x - grid.left - 5;
  const int dy = point.y - grid.top - 5;
  // Tested before dividing, because integer division rounds towards zero and a point just left of
  // or above the cells would land in column or row 0.
  if (dx < 0 || dy < 0) return -1;
  const int column = dx / kPitch;
  const int row = dy / kPitch;
  if (column >= kColumns || row >= kRows) return -1;
  return row * kColumns + column;
}

// Space with no shape chosen takes cell 0, the square; with one chosen it names the current cell,
// which ChooseCell passes over.
void CDibFrame::OnGridKey(UINT key) {
  const int current = CellOfShape(m_pAdjust->cutOutShape);
  // The cells with a shape come first, one after another.
  ChooseCell(key == VK_SPACE ? std::max(current, 0)
                             : ChoiceAfterKey(current, kCutOutShapeCount, kColumns, kRows, key));
}

void CDibFrame::ChooseCell(int cell) {
  if (cell < 0) return;
  const int shape = ShapeOfCell(cell);
  if (shape == 0 || shape == m_pAdjust->cutOutShape) return;
  m_pAdjust->cutOutShape = static_cast<SHORT>(shape);
  RefreshPreview();
  auto invalidateCell = [this](int c) {
    CRect square = CellFrame(c);
    square.DeflateRect(1, 1, 1, 1);
    square.InflateRect(3, 3);
    InvalidateRect(&square, TRUE);
  };
  invalidateCell(cell);
  // With no earlier choice recorded here, the cell that may carry the old mark is not known, so
  // the whole grid is redrawn.
  if (m_nLastCell >= 0) {
    invalidateCell(m_nLastCell);
  } else {
    const CRect whole = GridRect();
    InvalidateRect(&whole, TRUE);
  }
  m_nLastCell = cell;
}

// Puts the box back over the full picture; the chosen shape stays.
void CDibFrame::OnResetButton() {
  m_pAdjust->cutOutWidth = 100;
  m_pAdjust->cutOutHeight = 100;
  m_pAdjust->cutOutOffsetX = 0;
  m_pAdjust->cutOutOffsetY = 0;
  m_strWidth = "100";
  m_strHeight = "100";
  m_strOffsetX = "0";
  m_strOffsetY = "0";
  LayoutPreview();
  BoxFromBlock();
  RefreshPreview();
}

// The capture itself is the drag's state, so losing it to another window ends the drag with no
// flag left behind.
bool CDibFrame::Dragging() const { return m_hWnd != nullptr && ::GetCapture() == m_hWnd; }

// Draws straight to the window, outside OnPaint. Calls must come in matching pairs, or a stray
// outline stays on the preview.
void CDibFrame::XorOutline(const CRect& box, bool handles) {
  CClientDC dc(this);
  box_tracker::Draw(&dc, box, m_preview, handles);
}

void CDibFrame::OnLButtonDown(UINT flags, CPoint point) {
  if (GridRect().PtInRect(point)) {
    const int cell = CellAt(point);
    ChooseCell(cell);
    // A click on an empty cell does not bring the keyboard to the grid.
    if (cell >= 0 && ShapeOfCell(cell) != 0) m_gridFrame.TakeKeyboard();
  } else if (!Dragging() && m_pAdjust->cutOutShape != 0) {
    const int handle = box_tracker::HitTestHandle(m_box, point);
    if (handle >= 0 || m_box.PtInRect(point)) {
      // -1 stands for moving the whole box. Handles are tested before the inside, since half of
      // each square reaches into the box.
      m_nHandle = handle;
      m_boxStart = m_box;
      m_ptStart = point;
      SetCapture();
      if (handle >= 0) {
        ::SetCursor(::LoadCursorW(nullptr, box_tracker::ResizeCursorForHandle(handle)));
      } else {
        box_tracker::SetProgramCursor(IDC_CURSOR_DRAG, IDC_SIZEALL);
      }
      // Takes off the box with its handles, as OnPaint left it, and puts back the bare outline
      // that moves during the drag.
      XorOutline(m_box, true);
      XorOutline(m_box, false);
    }
  }
  CDibPage::OnLButtonDown(flags, point);
}

CRect CDibFrame::DraggedBox(CPoint point) const {
  const int w = m_image.Width();
  const int h = m_image.Height();
  // Built from the box and point at the start of the drag, so rounding or refused steps do not add
  // up over the moves.
  CRect candidate = m_boxStart;
  if (m_nHandle < 0) {
    candidate.OffsetRect(point.x - m_ptStart.x, point.y - m_ptStart.y);
  } else {
    switch (m_nHandle) {
      case 0: candidate.left = point.x; candidate.top = point.y; break;
      case 1: candidate.top = point.y; break;
      case 2: candidate.right = point.x; candidate.top = point.y; break;
      case 3: candidate.right = point.x; break;
      case 4: candidate.right = point.x; candidate.bottom = point.y; break;
      case 5: candidate.bottom = point.y; break;
      case 6: candidate.left = point.x; candidate.bottom = point.y; break;
      default: candidate.left = point.x; break;
    }
  }
  // Limits are tested in the percentages the block will hold. In a picture 200 wide, a centred box
  // may move 100 pixels (50 %) but not 110 (55 %).
  auto offsetOk = [](int near, int far, int imageNear, int imageFar, int size) {
    const int offset = MulDiv(100, Centre(near, far) - Centre(imageNear, imageFar), size);
    return offset >= -50 && offset <= 50;
  };
  // An edge dragged past its opposite gives a negative percentage, so this also keeps the box from
  // turning inside out.
  auto sizeOk = [](int near, int far, int size) {
    const int percent = MulDiv(100, far - near, size);
    return percent >= 10 && percent <= 100;
  };
  // Starts from the current box, so an axis that is refused stays where it is while the other
  // follows the mouse.
  CRect box = m_box;
  // Each axis takes the candidate's edges only where they are allowed.
  const bool resizing = m_nHandle >= 0;
  if (offsetOk(candidate.left, candidate.right, m_image.left, m_image.right, w) &&
      (!resizing || sizeOk(candidate.left, candidate.right, w))) {
    box.left = candidate.left;
    box.right = candidate.right;
  }
  if (offsetOk(candidate.top, candidate.bottom, m_image.top, m_image.bottom, h) &&
      (!resizing || sizeOk(candidate.top, candidate.bottom, h))) {
    box.top = candidate.top;
    box.bottom = candidate.bottom;
  }
  if (!resizing) {
    // A box whose size came out of range is brought to the nearest limit.
    const int wide = MulDiv(100, box.Width(), w);
    // In a picture 200 wide, a box of 10 pixels is 5 % and is widened to 20 with its left edge
    // held.
    if (wide < 10) box.right = box.left + MulDiv(w, 10, 100);
    if (wide > 100) box.right = box.left + w;
    const int high = MulDiv(100, box.Height(), h);
    if (high < 10) box.bottom = box.top + MulDiv(h, 10, 100);
    if (high > 100) box.bottom = box.top + h;
  }
  return box;
}

void CDibFrame::OnMouseMove(UINT flags, CPoint point) {
  if (!Dragging()) {
    const int handle = box_tracker::HitTestHandle(m_box, point);
    ::SetCursor(::LoadCursorW(nullptr, handle >= 0 ? box_tracker::ResizeCursorForHandle(handle) : IDC_ARROW));
  } else if (m_image.Width() > 0 && m_image.Height() > 0) {
    const CRect box = DraggedBox(point);
    if (!box.EqualRect(&m_box)) {
      // The old outline must go before m_box changes, as only drawing the same box again removes
      // it. The block and its texts follow each step; the preview refresh waits for the button's
      // release.
      XorOutline(m_box, false);
      m_box = box;
      XorOutline(m_box, false);
      BlockFromBox();
    }
  }
  CDibPage::OnMouseMove(flags, point);
}

// Swaps the bare outline for the box with handles, the reverse of the drag's start. The capture
// must be given up before the next paint, because OnPaint leaves the handles out while Dragging is
// true.
void CDibFrame::EndDrag() {
  XorOutline(m_box, false);
  XorOutline(m_box, true);
  ::ReleaseCapture();
  BlockFromBox();
}

void CDibFrame::OnLButtonUp(UINT flags, CPoint point) {
  if (Dragging()) {
    EndDrag();
    RefreshPreview();
  }
  CDibPage::OnLButtonUp(flags, point);
}

void CDibFrame::OnRButtonDown(UINT flags, CPoint point) {
  if (Dragging()) {
    // The drag is called off: the box goes back to where it was.
    XorOutline(m_box, false);
    // Changed between the two drawings, so the outline EndDrag takes off is the one at the
    // starting box. EndDrag then puts that box's percentages back into the block.
    m_box = m_boxStart;
    XorOutline(m_box, false);
    EndDrag();
  }
  CDibPage::OnRButtonDown(flags, point);
}

void CDibFrame::DrawShapeGrid(CDC* dc) {
  const CRect grid = GridRect();
  if (CWnd* marker = GetDlgItem(IDC_CUTOUT_GRID)) {
    // Fits the marker to the drawn grid without moving it; SWP_NOREDRAW keeps this from asking for
    // a repaint in the middle of painting.
    marker->SetWindowPos(nullptr, 0, 0, kGridWidth, kGridHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);
  }
  dc->FillSolidRect(&grid, RGB(255, 255, 255));
  CBrush black(RGB(0, 0, 0));
  dc->FrameRect(&grid, &black);
  for (int cell = 0; cell < kColumns * kRows; ++cell) {
    if (ShapeOfCell(cell) == 0) continue;
    const CRect frame = CellFrame(cell);
    m_icons.Draw(dc, cell, CPoint(frame.left + 2, frame.top + 2), ILD_TRANSPARENT);
    if (ShapeOfCell(cell) == m_pAdjust->cutOutShape) {
      // Two frames, one inside the other, make a mark two pixels thick within the cell's border.
      CRect inner = frame;
      inner.DeflateRect(1, 1);
      CBrush blue(kSelectedFrame);
      dc->FrameRect(&inner, &blue);
      inner.DeflateRect(1, 1);
      dc->FrameRect(&inner, &blue);
      // The keyboard's focus lies on the chosen shape's mark.
      if (m_gridFrame.HasKeyboard()) dc->DrawFocusRect(&inner);
    } else {
      dc->FrameRect(&frame, &black);
    }
  }
  // With no shape chosen, it lies round the whole grid.
  if (m_gridFrame.HasKeyboard() && CellOfShape(m_pAdjust->cutOutShape) < 0) {
    CRect focus = grid;
    focus.DeflateRect(2, 2);
    dc->DrawFocusRect(&focus);
  }
}

// Whitens the part of the box that the shape cuts away, so the picture shows through the shape;
// the picture outside the box stays visible. The block is copied so that line, transparency and
// levels can be neutralised for the outline without touching the real settings.
void CDibFrame::DrawShapeMask(CDC* dc) {
  IMAGE_ATTR shape = *m_pAdjust;
  shape.frameLine = 0;
  shape.transparentOn = 0;
  shape.brightness = 0;
  shape.contrast = 0;
  shape.washOut = 0;
  shape.gamma = 1.0;
  CRgn cut;
  CDIB outline;
  // With no region the mask is skipped and the picture shows whole.
  if (!outline.MakeCutOutRegion(&cut, &m_image, &shape, 0, 0) || cut.GetSafeHandle() == nullptr) return;
  CRgn outside;
  outside.CreateRectRgnIndirect(&m_preview);
  // For a cut lying inside the preview, exclusive-or leaves the preview less the cut: the area to
  // whiten.
  outside.CombineRgn(&outside, &cut, RGN_XOR);
  const int saved = dc->SaveDC();
  dc->SelectClipRgn(&outside);
  CRect area;
  area.IntersectRect(&m_box, &m_preview);
  dc->FillSolidRect(&area, RGB(255, 255, 255));
  // Lifts the clip, which would otherwise cut into the box drawn next.
  dc->RestoreDC(saved);
}

void CDibFrame::DrawTracker(CDC* dc, bool handles) { box_tracker::Draw(dc, m_box, m_preview, handles); }

void CDibFrame::OnPaint() {
  CPaintDC dc(this);
  DrawShapeGrid(&dc);
  dc.FillSolidRect(&m_preview, RGB(255, 255, 255));
  if (HasPicture()) m_pDib->Draw(&dc, &m_image, TRUE, FALSE);
  const int shape = m_pAdjust->cutOutShape;
  // A square needs no mask, as the box already is its outline.
  if (shape != 0 && shape != kSquareShape) DrawShapeMask(&dc);
  // Last, because the exclusive-or inverts the finished pixels beneath. During a drag the handles
  // are left out to match the bare outline that the next move takes off.
  if (shape != 0) DrawTracker(&dc, !Dragging());
}

BOOL CDibFrame::OnKillActive() {
  UpdateData(TRUE);
  // The limits count only with a shape chosen; without one the numbers are stored unchecked. Both
  // checks come before the first write, so a refusal leaves the block as it was and keeps the page
  // open.
  if (m_pAdjust->cutOutShape != 0) {
    if (!InRange(m_strWidth, 10, 100) || !InRange(m_strHeight, 10, 100)) {
      AfxMessageBox(AfxLoadStringOr(IDS_CUTOUT_SIZE_RANGE, "Please select a size between 10 and 100 %."), MB_OK);
      return FALSE;
    }
    if (!InRange(m_strOffsetX, -50, 50) || !InRange(m_strOffsetY, -50, 50)) {
      AfxMessageBox(AfxLoadStringOr(IDS_OFFSET_RANGE, "Please select an offset setting between -50 and 50."), MB_OK);
      return FALSE;
    }
  }
  m_pAdjust->cutOutWidth = static_cast<LONG>(ReadNumber(m_strWidth));
  m_pAdjust->cutOutHeight = static_cast<LONG>(ReadNumber(m_strHeight));
  m_pAdjust->cutOutOffsetX = static_cast<LONG>(ReadNumber(m_strOffsetX));
  m_pAdjust->cutOutOffsetY = static_cast<LONG>(ReadNumber(m_strOffsetY));
  return TRUE;
}
