/*
 * Runs the shared preview on a page of the text sheet. SetUpPreview creates the bars and fixes the
 * box; after that each paint reads the bar positions, lets the sheet draw, and brings the bars in
 * step with what was measured. Scroll messages are offered to the preview bars first, and the rest
 * go to the page's OnPageScroll.
 */
#include "app/sheets/text/FontSheetPage.h"

#include "app/res/resource.h"
#include "app/sheets/text/FontSheet.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/frames/PaintDC.h"

BEGIN_MESSAGE_MAP(CFontSheetPage, CPropertyPage)
  ON_WM_PAINT()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_BN_CLICKED(IDC_SHOW_ACTUAL_SIZE, &CFontSheetPage::OnShowActualSize)
END_MESSAGE_MAP()

CFontSheetPage::CFontSheetPage(UINT templateId, CFontSheet* sheet) : CPropertyPage(templateId), m_pSheet(sheet) {}

void CFontSheetPage::DoDataExchange(CDataExchange* dx) { DDX_Check(dx, IDC_SHOW_ACTUAL_SIZE, m_bShowActualSize); }

void CFontSheetPage::InvalidatePreview() {
  if (m_hWnd != nullptr) InvalidateRect(&m_previewBox, TRUE);
}

void CFontSheetPage::SetUpPreview() {
  m_previewBox = m_pSheet->CreatePreviewBars(this, GetDlgItem(IDC_PREVIEW_AREA), &m_sizeBox, &m_hBar, &m_vBar);
  m_bShowActualSize = m_pSheet->showActualSize;
  CheckDlgButton(IDC_SHOW_ACTUAL_SIZE, m_bShowActualSize ? BST_CHECKED : BST_UNCHECKED);
  m_pSheet->SyncPreviewBars(&m_hBar, &m_vBar);
}

void CFontSheetPage::ActivatePreview(bool caretToEnd) {
  // Another page may have changed the setting since this one was last shown.
  m_bShowActualSize = m_pSheet->showActualSize;
  CheckDlgButton(IDC_SHOW_ACTUAL_SIZE, m_bShowActualSize ? BST_CHECKED : BST_UNCHECKED);
  m_pSheet->SyncPreviewBars(&m_hBar, &m_vBar);
  if (caretToEnd && m_pSheet->caretFlag != nullptr) *m_pSheet->caretFlag = 1;
}

void CFontSheetPage::PaintPage(CDC*) {}

void CFontSheetPage::OnPageScroll(UINT, UINT, int, CScrollBar*) {}

void CFontSheetPage::OnPaint() {
  CPaintDC dc(this);
  const int h = m_hBar.m_hWnd != nullptr ? m_hBar.GetScrollPos() : 0;
  const int v = m_vBar.m_hWnd != nullptr ? m_vBar.GetScrollPos() : 0;
  m_pSheet->PaintPreview(&dc, m_previewBox, h, v, m_bShowActualSize);
  // Has to follow PaintPreview, which sets the extent and scroll offsets used here.
  m_pSheet->SyncPreviewBars(&m_hBar, &m_vBar);
  PaintPage(&dc);
}

void CFontSheetPage::OnShowActualSize() {
  m_bShowActualSize = IsDlgButtonChecked(IDC_SHOW_ACTUAL_SIZE) == BST_CHECKED;
  // The sheet still holds the old setting until the repaint, so the new one is passed along.
  m_pSheet->SyncPreviewBars(&m_hBar, &m_vBar, &m_bShowActualSize);
  InvalidatePreview();
}

bool CFontSheetPage::HandlePreviewScroll(UINT code, int position, CScrollBar* bar) {
  // Compares window handles, as the object passed in need not be the page's own member.
  if (bar == nullptr || (bar->m_hWnd != m_hBar.m_hWnd && bar->m_hWnd != m_vBar.m_hWnd)) return false;
  CScrollBar& own = bar->m_hWnd == m_hBar.m_hWnd ? m_hBar : m_vBar;
  if (m_pSheet->ScrollPreview(code, position, &own)) InvalidatePreview();
  // Also true when the bar did not move, so OnPageScroll never gets a preview bar's message.
  return true;
}

// Scroll positions travel as 16 bits; the preview's run below zero.
void CFontSheetPage::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
  // A position of 65436 becomes -100.
  const int pos = static_cast<short>(position);
  if (!HandlePreviewScroll(code, pos, bar)) OnPageScroll(WM_HSCROLL, code, pos, bar);
}

void CFontSheetPage::OnVScroll(UINT code, UINT position, CScrollBar* bar) {
  const int pos = static_cast<short>(position);
  if (!HandlePreviewScroll(code, pos, bar)) OnPageScroll(WM_VSCROLL, code, pos, bar);
}
