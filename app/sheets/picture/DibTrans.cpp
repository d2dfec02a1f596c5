/*
 * Picks colours off the preview picture into four slots and writes each change straight into the
 * record behind m_pAdjust. The whiten option goes another way: it waits in m_bWhiten and reaches
 * the record when the page is left. Painting and clicking are tied together, since OnPaint stores
 * where the picture and the swatches lie and OnLButtonDown tests the mouse against those stored
 * rectangles.
 */
#include "app/sheets/picture/DibTrans.h"

#include <algorithm>

#include "app/drawlib/bitmaps/Dib.h"
#include "app/res/resource.h"
#include "app/sheets/shared/PageSupport.h"
#include "platform/base/types/MulDiv.h"
#include "platform/gdi/api/GdiObject.h"
#include "platform/ui/resources/AfxResource.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/frames/PaintDC.h"

namespace {

// The top byte is 0 in an RGB colour, so this mark for an unused slot cannot be mistaken for
// white.
constexpr COLORREF kEmpty = 0xFFFFFFFF;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr int kSwatchIds[CDibTrans::kSlots] = {IDC_SWATCH_1, IDC_SWATCH_2, IDC_SWATCH_3, IDC_SWATCH_4};

}  // namespace

BEGIN_MESSAGE_MAP(CDibTrans, CDibPage)
ON_BN_CLICKED(IDC_TRANSPARENT, &CDibTrans::OnSpecify)
ON_BN_CLICKED(IDC_REMOVE_SETTING, &CDibTrans::OnRemove)
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
ON_WM_PAINT()
END_MESSAGE_MAP()

CDibTrans::CDibTrans() : CDibPage(IDD_DIB_TRANS) {}

void CDibTrans::DoDataExchange(CDataExchange* dx) {
  CDibPage::DoDataExchange(dx);
  DDX_Check(dx, IDC_WHITEN, m_bWhiten);
}

BOOL CDibTrans::OnInitDialog() {
  m_bWhiten = m_pAdjust->washOut != 0;
  CDibPage::OnInitDialog();
  // DoDataExchange does not cover this box, so it is set by hand from the record.
  CheckDlgButton(IDC_TRANSPARENT, m_pAdjust->transparentOn ? BST_CHECKED : BST_UNCHECKED);
  ShowSwatches();
  UpdateData(FALSE);
  return TRUE;
}

void CDibTrans::ShowSwatches() {
  ShowControls(this, {IDC_SWATCH_1, IDC_SWATCH_2, IDC_SWATCH_3, IDC_SWATCH_4, IDC_REMOVE_SETTING},
               m_pAdjust->transparentOn != 0);
}

void CDibTrans::InvalidateSwatch(int slot) { InvalidateControl(this, kSwatchIds[slot], FALSE); }

void CDibTrans::OnSpecify() {
  if (!IsWindowVisible()) return;
  const UINT state = IsDlgButtonChecked(IDC_TRANSPARENT);
  // An indeterminate box answers 2; the record takes just 0 or 1.
  if (state > 1) return;
  m_pAdjust->transparentOn = state;
  ShowSwatches();
  RefreshPreview();
  for (int slot = 0; slot < kSlots; ++slot) InvalidateSwatch(slot);
}

BOOL CDibTrans::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  CPoint point;
  ::GetCursorPos(&point);
  ScreenToClient(&point);
  if (m_pAdjust->transparentOn && PreviewRect(this).PtInRect(point)) {
    HCURSOR cursor = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDC_CURSOR_PICKER));
    ::SetCursor(cursor != nullptr ? cursor : ::LoadCursorW(nullptr, IDC_CROSS));
    // TRUE ends the handling here, so the default cursor does not replace the picker.
    return TRUE;
  }
  return CDibPage::OnSetCursor(window, hitTest, message);
}

void CDibTrans::OnLButtonDown(UINT flags, CPoint point) {
  if (m_pAdjust->transparentOn) {
    if (HasPicture() && m_image.PtInRect(point)) {
      // The pixel of the reduced picture under the point, without any
      // adjustment.
      const int x = std::clamp(MulDiv(point.x - m_image.left, m_pDib->GetWidth(), m_image.Width()), 0, m_pDib->GetWidth() - 1);
      // MulDiv rounds to the nearest, so the clamp is needed: 10 rows shown 40 pixels high and
      // clicked at 39 give 9.75, rounded to 10, and row 9 is taken.
      const int y =
          std::clamp(MulDiv(point.y - m_image.top, m_pDib->GetHeight(), m_image.Height()), 0, m_pDib->GetHeight() - 1);
      m_pAdjust->transparent[m_nSelected] = m_pDib->GetPixel(x, y);
      InvalidateSwatch(m_nSelected);
    } else {
      for (int slot = 0; slot < kSlots; ++slot) {
        if (slot != m_nSelected && m_swatches[slot].PtInRect(point)) {
          const int before = m_nSelected;
          m_nSelected = slot;
          // The black border moves, so both the old and the new slot need painting.
          InvalidateSwatch(before);
          InvalidateSwatch(slot);
          break;
        }
      }
    }
  }
  CDibPage::OnLButtonDown(flags, point);
}

void CDibTrans::OnRemove() {
  // The first slot always holds a colour: it goes back to white.
  m_pAdjust->transparent[m_nSelected] = m_nSelected == 0 ? kWhite : kEmpty;
  InvalidateSwatch(m_nSelected);
}

void CDibTrans::OnPaint() {
  CPaintDC dc(this);
  const CRect area = PreviewRect(this);
  dc.FillSolidRect(&area, RGB(255, 255, 255));
  m_image = ImageRect();
  if (HasPicture()) m_pDib->Draw(&dc, &m_image, TRUE, FALSE);
  // The swatch rectangles keep their old values here, which does no harm as OnLButtonDown ignores
  // them while transparency is off.
  if (!m_pAdjust->transparentOn) return;
  CBrush black(RGB(0, 0, 0));
  for (int slot = 0; slot < kSlots; ++slot) {
    CRect r = ControlRect(this, kSwatchIds[slot]);
    r.DeflateRect(1, 1);
    // Stored before the border shrinks it, so the clickable area is the same for a selected slot.
    m_swatches[slot] = r;
    if (slot == m_nSelected) {
      dc.FrameRect(&r, &black);
      r.DeflateRect(1, 1);
      dc.FrameRect(&r, &black);
      r.DeflateRect(1, 1);
    }
    const COLORREF colour = m_pAdjust->transparent[slot];
    if (colour == kEmpty) {
      dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
      CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
      CPen* old = dc.SelectObject(&pen);
      dc.MoveTo(r.left, r.top);
      dc.LineTo(r.right, r.bottom);
      // LineTo leaves out its end point, so this diagonal starts at right - 1 and aims at left - 1
      // to cover both edge columns.
      dc.MoveTo(r.right - 1, r.top);
      dc.LineTo(r.left - 1, r.bottom);
      // The pen must be out of the device context before it is destroyed at the end of this block.
      dc.SelectObject(old);
    } else {
      dc.FillSolidRect(&r, colour);
    }
  }
}

BOOL CDibTrans::OnKillActive() {
  UpdateData(TRUE);
  m_pAdjust->washOut = m_bWhiten ? 1 : 0;
  return TRUE;
}
