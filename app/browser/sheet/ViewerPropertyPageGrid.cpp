// The grid of a browser page: its area, layout, scrolling, hit testing and
// painting.

#include <algorithm>

#include "app/browser/albums/PictureFolder.h"
#include "app/browser/sheet/ViewerPropertyPage.h"
#include "app/browser/sheet/ViewerSheet.h"
#include "app/document/application/DocumentPaths.h"
#include "app/document/application/LbxApp.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/fonts/VwFontList.h"
#include "app/drawlib/metafiles/Wmf.h"
#include "app/res/resource.h"
#include "platform/base/strings/FileNames.h"
#include "platform/base/types/RectFunctions.h"
#include "platform/gdi/api/GdiObject.h"
#include "platform/gdi/text/output/DrawTextLayout.h"
#include "platform/gdi/text/output/GdiText.h"
#include "platform/ui/frames/PaintDC.h"

namespace {

// Turns the inside of a dialog frame into a scrolling grid of thumbnails, or into one enlarged
// picture while the preview is on. Layout, hit testing and painting each work out the area afresh
// from the frame control and hand it to m_grid, which holds the columns, rows and scroll position.
// Scroll bar and wheel input both end in SetScrollPosition, which moves the grid, then the bar,
// then asks for a repaint. Painting reads the entries, the selection and the preview members
// without changing them, so code that changes those has to invalidate the grid itself.
constexpr int kFrameInset = 2;
// The label strip lies this far below the picture.
constexpr int kLabelGap = 4;
// Measured from the picture's bottom like kLabelGap, so the strip is 20 - 4 = 16 pixels high.
// PaintGrid insets the picture 6 pixels from its cell, so the strip runs from 2 pixels above the
// cell's bottom to 14 below it, and the row spacing has to leave that room.
constexpr int kLabelBottom = 20;
constexpr int kLabelFontHeight = 12;
constexpr int kLabelFontWidth = 6;
constexpr COLORREF kSelectionFill = RGB(0, 255, 255);

// A control's window rectangle in the page's client pixels, normalised and
// deflated.
RECT ControlRect(const CWnd* page, int id, int inset) {
  RECT r{0, 0, 0, 0};
  const CWnd* control = page->GetDlgItem(id);
  if (!control) return r;
  control->GetWindowRect(&r);
  page->ScreenToClient(&r);
  // The edges must be in order before the deflation, which would otherwise enlarge a rectangle
  // that is the wrong way round.
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  InflateRect(&r, -inset, -inset);
  return r;
}

RECT Deflated(RECT r, int by) {
  InflateRect(&r, -by, -by);
  return r;
}

// Where the thumbnail of a picture that cannot be read would be: a grey
// square crossed out in red, so that the file is seen to be there.
void DrawUnreadablePicture(CDC* dc, const RECT& image) {
  // Two thirds of the shorter side: a 96 by 72 area gives a square of 48, a cross 3 pixels thick
  // and 12 pixels of margin round it. Below 8 pixels nothing is drawn.
  const int side = std::min(image.right - image.left, image.bottom - image.top) * 2 / 3;
  if (side < 8) return;
  const int cx = (image.left + image.right) / 2;
  const int cy = (image.top + image.bottom) / 2;
  // The far edges are the near ones plus the side, not the centre plus half, so an odd side such
  // as 49 keeps its full width.
  const RECT box{cx - side / 2, cy - side / 2, cx - side / 2 + side, cy - side / 2 + side};
  dc->FillSolidRect(&box, RGB(224, 224, 224));
  CBrush edge;
  edge.CreateSolidBrush(RGB(128, 128, 128));
  dc->FrameRect(&box, &edge);
  CPen cross;
  cross.CreatePen(PS_SOLID, std::max(2, side / 16), RGB(192, 0, 0));
  CPen* previous = dc->SelectObject(&cross);
  const int in = side / 4;
  dc->MoveTo(box.left + in, box.top + in);
  dc->LineTo(box.right - in, box.bottom - in);
  dc->MoveTo(box.right - in, box.top + in);
  dc->LineTo(box.left + in, box.bottom - in);
  // The pen must leave the DC before it is destroyed at the end of this function.
  dc->SelectObject(previous);
}

}  // namespace

void CViewerPropertyPage::GetGridRect(RECT* rect, BOOL withScrollBar) const {
  *rect = ControlRect(this, IDC_VIEWER_GRID, kFrameInset);
  // OnInitDialog asks for the area before the bar exists, hence the handle test. A hidden bar
  // still has its width taken off, so the preview asks for the area with the strip.
  if (!withScrollBar && m_wndScroll.m_hWnd) {
    RECT bar{};
    m_wndScroll.GetWindowRect(&bar);
    rect->right -= bar.right - bar.left;
  }
}

void CViewerPropertyPage::InvalidateGrid(BOOL erase) {
  if (!m_hWnd) return;
  RECT r{};
  GetGridRect(&r, TRUE);
  InvalidateRect(&r, erase);
}

void CViewerPropertyPage::GetFaceFrameRect(RECT* rect) const { *rect = ControlRect(this, IDC_VIEWER_FACE_FRAME, kFrameInset); }

void CViewerPropertyPage::InvalidateFaceFrame(BOOL erase) {
  if (!m_hWnd) return;
  RECT r{};
  GetFaceFrameRect(&r);
  InvalidateRect(&r, erase);
}

void CViewerPropertyPage::Relayout(BOOL force) {
  if (!m_hWnd) return;
  RECT area{};
  GetGridRect(&area, FALSE);
  // HitTest and PaintGrid must deflate the same bar-less area by the same inset, or clicks would
  // land on other cells than those drawn.
  if (m_grid.Relayout(Deflated(area, CThumbnailGrid::kGridInset), m_entries.GetCount(), m_nCurrent, force)) {
    UpdateScrollBar();
  }
}

void CViewerPropertyPage::UpdateScrollBar() {
  if (!m_wndScroll.m_hWnd) return;
  if (m_grid.ScrollMax() == 0) {
    m_wndScroll.EnableWindow(FALSE);
    return;
  }
  m_wndScroll.EnableWindow(TRUE);
  // The range goes first because Windows limits a new position to the range in force.
  m_wndScroll.SetScrollRange(0, m_grid.ScrollMax(), TRUE);
  m_wndScroll.SetScrollPos(m_grid.ScrollPos(), TRUE);
}

int CViewerPropertyPage::HitTest(POINT point) const {
  RECT area{};
  GetGridRect(&area, FALSE);
  return m_grid.HitTest(Deflated(area, CThumbnailGrid::kGridInset), point, m_entries.GetCount());
}

void CViewerPropertyPage::SetScrollPosition(int position, BOOL erase) {
  // Positions count rows and arrive unchecked: a line up at the top asks for -1. The bar is
  // therefore set from what the grid holds afterwards, not from the request.
  if (!m_grid.ScrollTo(position)) return;
  m_wndScroll.SetScrollPos(m_grid.ScrollPos(), TRUE);
  InvalidateGrid(erase);
}

void CViewerPropertyPage::ScrollIntoView(int index) {
  // With 3 columns, entry 7 is in row 7 / 3 = 2. The lower limit of 1 avoids dividing by zero
  // while the grid has no columns.
  const int row = index / std::max(1, m_grid.Columns());
  const int first = FirstRowShowing(row, m_grid.ScrollPos(), m_grid.FullRows());
  if (first != m_grid.ScrollPos()) SetScrollPosition(first, FALSE);
}

void CViewerPropertyPage::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  CPropertyPage::OnVScroll(code, pos, bar);
  if (!bar || bar->m_hWnd != m_wndScroll.m_hWnd) return;
  const int position = m_wndScroll.GetScrollPos();
  int wanted = position;
  switch (code) {
    case SB_LINEUP: wanted = position - 1; break;
    case SB_LINEDOWN: wanted = position + 1; break;
    case SB_PAGEUP: wanted = position - m_grid.Rows(); break;
    case SB_PAGEDOWN: wanted = position + m_grid.Rows(); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: wanted = static_cast<int>(pos); break;
    case SB_TOP: wanted = 0; break;
    case SB_BOTTOM: wanted = m_grid.ScrollMax(); break;
    default: return;
  }
  SetScrollPosition(wanted, FALSE);
}

BOOL CViewerPropertyPage::OnMouseWheel(UINT flags, short delta, CPoint point) {
  const BOOL handled = CPropertyPage::OnMouseWheel(flags, delta, point);
  RECT area{};
  GetGridRect(&area, TRUE);
  POINT client = point;
  ScreenToClient(&client);
  // The wheel message carries screen coordinates, hence the conversion above. A message moves the
  // grid by one row whatever the size of its delta, and a negative delta moves towards the end.
  if (delta != 0 && PtInRect(&area, client)) SetScrollPosition(m_grid.ScrollPos() + (delta < 0 ? 1 : -1), TRUE);
  return handled;
}

void CViewerPropertyPage::OnPaint() {
  CPaintDC dc(this);
  if (GetSheetKind() == CViewerSheet::kTemplateSheet) PaintFaceFrame(&dc);
  PaintGrid(&dc);
}

void CViewerPropertyPage::PaintGrid(CDC* dc) {
  const int saved = dc->SaveDC();
  RECT area{};
  // The preview also covers the strip of the scroll bar, which TogglePreview hides.
  GetGridRect(&area, m_bPreview);
  dc->IntersectClipRect(area.left, area.top, area.right, area.bottom);
  // The grid's frame with the keyboard shows it round the thumbnail with
  // the focus mark, or round the whole area when it shows no thumbnails.
  const BOOL keyboard = m_wndGridFrame.HasKeyboard();
  const RECT wholeFocus = Deflated(area, 1);
  if (m_bPreview) {
    const CAlbumObj* entry = m_pPreviewEntry;
    if (!m_pPreviewBitmap && !m_pPreviewMetafile && !entry) {
      dc->FillRect(&area, CBrush::FromHandle(GetSysColorBrush(COLOR_MENU)));
    } else {
      CBrush hatch;
      hatch.CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 0));
      dc->FillRect(&area, &hatch);
      const RECT inner = Deflated(area, 2);
      // A loaded bitmap is preferred, then a metafile; the entry's own thumbnail is the last
      // resort, and the test above has made sure that it exists here.
      if (m_pPreviewBitmap) {
        RECT r = FitPictureInto(inner, m_pPreviewBitmap->GetWidth(), m_pPreviewBitmap->GetHeight());
        m_pPreviewBitmap->Draw(dc, &r, TRUE, TRUE);
      } else if (m_pPreviewMetafile) {
        RECT r = FitPictureInto(inner, m_pPreviewMetafile->GetWidth(), m_pPreviewMetafile->GetHeight());
        m_pPreviewMetafile->Play(dc, &r);
      } else {
        entry->Draw(dc, FitPictureInto(inner, entry->m_nWidth, entry->m_nHeight), TRUE, TRUE);
      }
    }
    if (keyboard) dc->DrawFocusRect(&wholeFocus);
    dc->RestoreDC(saved);
    return;
  }
  if (m_entries.IsEmpty()) {
    dc->FillRect(&area, CBrush::FromHandle(GetSysColorBrush(COLOR_MENU)));
    if (keyboard) dc->DrawFocusRect(&wholeFocus);
    dc->RestoreDC(saved);
    return;
  }
  // Without the keyboard this is -1, which no index equals, so no cell gets the focus mark.
  const int focused = keyboard ? GetKeyboardEntry() : -1;
  dc->FillSolidRect(&area, RGB(255, 255, 255));
  const RECT grid = Deflated(area, CThumbnailGrid::kGridInset);
  CBrush black, cyan;
  black.CreateSolidBrush(RGB(0, 0, 0));
  cyan.CreateSolidBrush(kSelectionFill);
  for (int row = 0; row < m_grid.Rows(); ++row) {
    for (int column = 0; column < m_grid.Columns(); ++column) {
      // With first visible entry 6 and 3 columns, column 2 of row 1 shows entry 6 + 2 + 3 = 11.
      const int index = m_grid.FirstVisible() + column + m_grid.Columns() * row;
      const CAlbumObj* entry = m_entries.GetAt(index);
      // This leaves only the row; the rows after it start past the end too and stop at once.
      if (!entry) break;
      RECT cell = m_grid.CellRect(grid, column, row);
      if (std::find(m_arrSelection.begin(), m_arrSelection.end(), index) != m_arrSelection.end()) {
        // A 2-pixel black frame round a 4-pixel cyan band.
        dc->FillRect(&cell, &black);
        const RECT band = Deflated(cell, 2);
        dc->FillRect(&band, &cyan);
      }
      // The inset is the 2-pixel frame plus the 4-pixel band, and applies to unselected cells too,
      // so a picture does not move when it is selected.
      const RECT image = Deflated(cell, 6);
      if (entry->IsUnreadable())
        DrawUnreadablePicture(dc, image);
      else
        entry->Draw(dc, FitPictureInto(image, entry->m_nWidth, entry->m_nHeight), TRUE, TRUE);
      const RECT label{image.left, image.bottom + kLabelGap, image.right, image.bottom + kLabelBottom};
      DrawThumbnailLabel(dc, label, entry->m_strPath);
      if (index == focused) dc->DrawFocusRect(&cell);
    }
  }
  dc->RestoreDC(saved);
}

void CViewerPropertyPage::DrawThumbnailLabel(CDC* dc, const RECT& rect, const CString& path) {
  const CVwFontList* fonts = CLbxApp::GetCurrent()->m_pFontList;
  CString face;
  face.LoadString(IDS_ARIAL);
  const ENUMLOGFONTA* known = fonts ? fonts->Find(face) : nullptr;
  // The font list supplies the character set, so without this face in it the thumbnail goes
  // without a label.
  if (!known) return;
  CFont font;
  if (!font.CreateFont(kLabelFontHeight, kLabelFontWidth, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                       known->elfLogFont.lfCharSet, OUT_DEVICE_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH, face)) {
    return;
  }
  // Restoring this state takes the font out of the DC before the font object is destroyed, so the
  // order matters.
  const int saved = dc->SaveDC();
  dc->SelectObject(&font);
  dc->SetTextColor(RGB(0, 0, 0));
  dc->SetBkMode(TRANSPARENT);
  // The file's name as a person reads it, as the other dialogs show it.
  const int separator = FindPathSeparator(path, FALSE);
  const WString name = FileNameToWide((separator >= 0 ? path.Mid(separator + 1) : path).GetString());
  // The widths are measured with the label font, which must already be selected, or the name would
  // be cut for another font.
  const WString label = ShortenLabel(name, rect.right - rect.left, [&](WStringView text) {
    SIZE size{};
    ::GetTextExtentPoint32W(dc->m_hAttribDC, text.data(), static_cast<int>(text.size()), &size);
    return static_cast<int>(size.cx);
  });
  // DT_NOPREFIX below keeps an ampersand in a file name from turning into an underline.
  RECT box = rect;
  ::DrawTextW(dc->m_hDC, label.c_str(), static_cast<int>(label.size()), &box,
              DT_SINGLELINE | DT_NOPREFIX | DT_CENTER | DT_BOTTOM);
  dc->RestoreDC(saved);
}
