/*
 * Translates between the signs of the two shadow offsets and a grid cell from 0 to 8. OnInitDialog
 * derives the opening cell, a click or arrow key passes through OnCommand to PositionClicked, and
 * Apply turns the new cell back into offsets and sends the block to the page. m_nPosition is the
 * shared state: it names the cell whose highlighted picture is showing, so the old picture must be
 * reset before it changes.
 */
#include "app/sheets/text/ShadowPosDialog.h"

#include "app/res/resource.h"
#include "app/sheets/text/FontShadowPage.h"
#include "platform/ui/resources/BitmapResources.h"

namespace {

constexpr int kPositions = 9;

// The row (of a vertical offset) or column (of a horizontal one) of a
// position: 0 before, 1 level, 2 after.
int GridIndex(SHORT offset) { return offset < 0 ? 0 : offset == 0 ? 1 : 2; }

}  // namespace

// The shadow block is copied, so changes reach the page only through Apply. The position stays -1
// until OnInitDialog.
CShadowPosDialog::CShadowPosDialog(const CRect& button, int distance, const TEXT_SHADOW_BLOCK& shadow,
                                   CFontShadowPage* page, CWnd* parent)
    : CDialog(IDD_SHADOW_POSITION, parent), m_button(button), m_nDistance(distance), m_shadow(shadow), m_pPage(page) {}

BOOL CShadowPosDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // Only the signs count here: offsetX 5 with offsetY -5 gives row 0, column 2, position 2, and
  // two zero offsets give 4, the centre.
  m_nPosition = GridIndex(m_shadow.offsetY) * 3 + GridIndex(m_shadow.offsetX);
  m_nOpening = m_nPosition;
  for (int i = 0; i < kPositions; ++i) {
    // Both picture series and the button ids must run consecutively in position order, as the
    // index is simply added to the first id.
    AfxLoadBitmap(m_normal[i], IDB_SHADOW_POSITION_FIRST + i);
    AfxLoadBitmap(m_chosen[i], IDB_SHADOW_POSITION_HOT_FIRST + i);
    CWnd* button = GetDlgItem(IDC_SHADOW_POSITION_FIRST + i);
    BITMAP picture{};
    if (m_normal[i].GetSafeHandle() != nullptr && m_normal[i].GetBitmap(&picture)) {
      // The button fits its picture with two pixels round it, about its
      // old centre.
      CRect r;
      button->GetWindowRect(&r);
      // MoveWindow places a child in its parent's client coordinates, while GetWindowRect answers
      // screen ones.
      ScreenToClient(&r);
      const CPoint centre = r.CenterPoint();
      const int w = picture.bmWidth + 4, h = picture.bmHeight + 4;
      button->MoveWindow(centre.x - w / 2, centre.y - h / 2, w, h);
    }
    ShowPicture(i, i == m_nPosition);
  }
  CheckRadioButton(IDC_SHADOW_POSITION_FIRST, IDC_SHADOW_POSITION_FIRST + kPositions - 1,
                   IDC_SHADOW_POSITION_FIRST + m_nPosition);
  // Below the page's button, or above it when the screen ends first.
  CRect own;
  GetWindowRect(&own);
  int top = m_button.bottom;
  // With the button from 700 to 720, a dialog 100 high and a screen of 768, 820 is too low, so the
  // top becomes 600.
  if (top + own.Height() > GetSystemMetrics(SM_CYSCREEN)) top = m_button.top - own.Height();
  MoveWindow(m_button.left, top, own.Width(), own.Height());
  return TRUE;
}

void CShadowPosDialog::ShowPicture(int position, bool chosen) {
  CBitmap& picture = chosen ? m_chosen[position] : m_normal[position];
  SendDlgItemMessage(IDC_SHADOW_POSITION_FIRST + position, BM_SETIMAGE, IMAGE_BITMAP,
                     reinterpret_cast<LPARAM>(picture.GetSafeHandle()));
}

BOOL CShadowPosDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && id >= IDC_SHADOW_POSITION_FIRST &&
      id < IDC_SHADOW_POSITION_FIRST + kPositions) {
    // Clicks reported while the dialog is still being set up are swallowed, so opening it does not
    // write to the page.
    if (IsWindowVisible()) PositionClicked(id - IDC_SHADOW_POSITION_FIRST);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CShadowPosDialog::PositionClicked(int position) {
  // An arrow key moves through the radio order, which wraps from row to
  // row; the choice follows the grid instead and stops at its edges.
  if (position != m_nPosition && m_nPosition >= 0) {
    const int row = m_nPosition / 3, column = m_nPosition % 3;
    auto down = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
    if (down(VK_LEFT)) {
      // Right from position 2 would reach 3 in the radio order, one row down; here column 2 is the
      // edge and the choice stays at 2, while Down leads to 5.
      position = column > 0 ? m_nPosition - 1 : m_nPosition;
    } else if (down(VK_RIGHT)) {
      position = column < 2 ? m_nPosition + 1 : m_nPosition;
    } else if (down(VK_UP)) {
      position = row > 0 ? m_nPosition - 3 : m_nPosition;
    } else if (down(VK_DOWN)) {
      position = row < 2 ? m_nPosition + 3 : m_nPosition;
    }
  }
  // Windows may already have moved the check and focus to the radio neighbour, so both are set
  // again, even when the position did not change.
  CheckRadioButton(IDC_SHADOW_POSITION_FIRST, IDC_SHADOW_POSITION_FIRST + kPositions - 1,
                   IDC_SHADOW_POSITION_FIRST + position);
  GetDlgItem(IDC_SHADOW_POSITION_FIRST + position)->SetFocus();
  // A click on the current cell or an arrow key at the edge ends here, without a call to the page.
  if (position == m_nPosition) return;
  if (m_nPosition >= 0) ShowPicture(m_nPosition, false);
  ShowPicture(position, true);
  m_nPosition = position;
  Apply();
}

void CShadowPosDialog::Apply() {
  const int row = m_nPosition / 3, column = m_nPosition % 3;
  const auto d = static_cast<SHORT>(m_nDistance);
  m_shadow.on = m_nPosition == kCentre ? 0 : 1;
  // With a distance of 10, position 2 gives offsetX 10 and offsetY -10; the centre gives 0 for
  // both. The block's other fields go to the page as they were received.
  m_shadow.offsetX = static_cast<SHORT>((column - 1) * d);
  m_shadow.offsetY = static_cast<SHORT>((row - 1) * d);
  if (m_pPage != nullptr) m_pPage->SetShadowData(m_shadow);
}

void CShadowPosDialog::OnCancel() {
  // Applied before the base class closes the dialog; the pictures are left alone since they are
  // about to disappear.
  m_nPosition = m_nOpening;
  Apply();
  CDialog::OnCancel();
}
