/*
 * Lets the user pick a label of the sheet and paste one label's contents onto another without
 * touching the document before OK. OnInitDialog copies the document's containers into m_copies,
 * OnPaste changes those copies, RenderPreview draws the sheet from them, and OnOK writes them back
 * if something was pasted. m_pView has to be set before the dialog is shown; without a view or
 * document there are no copies and no preview.
 */
#include "app/editor/dialogs/ChangeLabelDlg.h"

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/editor/view/LbxView.h"
#include "app/res/resource.h"
#include "platform/ui/frames/PaintDC.h"

BEGIN_MESSAGE_MAP(CChangeLabelDlg, CDialog)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_BN_CLICKED(IDC_COPY_FACE, &CChangeLabelDlg::OnCopy)
ON_BN_CLICKED(IDC_PASTE_FACE, &CChangeLabelDlg::OnPaste)
END_MESSAGE_MAP()

CChangeLabelDlg::CChangeLabelDlg(CWnd* parent) : CDialog(IDD_EDITING_FACE, parent) {}

CChangeLabelDlg::~CChangeLabelDlg() = default;

// The callers shrink by 2 for the background, 4 for the focus rectangle and 12 for the sheet.
// RenderPreview, PrepareSheetDC and LabelAt have to use the same 12, or the picture, the outline
// and the clicks no longer match.
CRect CChangeLabelDlg::PreviewArea(int shrink) const {
  CRect area;
  if (CWnd* preview = GetDlgItem(IDC_LAYOUT_PREVIEW)) {
    preview->GetWindowRect(&area);
    ScreenToClient(&area);
  }
  area.DeflateRect(shrink, shrink);
  return area;
}

BOOL CChangeLabelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_preview.Take(this, IDC_LAYOUT_PREVIEW, [this](UINT key) { OnPreviewKey(key); });
  CLbxDoc* doc = m_pView != nullptr ? m_pView->GetDocument() : nullptr;
  if (doc == nullptr) return TRUE;
  for (const auto& container : doc->containers) {
    auto copy = std::make_unique<CVwPartsContainer>(doc);
    doc->CopyContainer(copy.get(), container.get(), FALSE);
    m_copies.push_back(std::move(copy));
  }
  const CSheetDefinition& sheet = doc->sheet.definition;
  // Copying needs labels of one size.
  const int count = sheet.GetLabelCount();
  // A sheet with a single label has nothing to copy to, so both buttons stay disabled there.
  // Otherwise the widths and heights are compared exactly with those of label 0, and the first
  // difference ends the loop.
  BOOL sameSize = count > 1;
  DRECT first{};
  if (sameSize) sameSize = sheet.GetLabelRect(0, &first);
  for (int i = 1; sameSize && i < count; ++i) {
    DRECT rect{};
    sameSize = sheet.GetLabelRect(i, &rect) && rect.right - rect.left == first.right - first.left &&
               rect.bottom - rect.top == first.bottom - first.top;
  }
  GetDlgItem(IDC_COPY_FACE)->EnableWindow(sameSize);
  GetDlgItem(IDC_PASTE_FACE)->EnableWindow(sameSize && m_nCopySource >= 0);
  RenderPreview();
  return TRUE;
}

void CChangeLabelDlg::RenderPreview() {
  m_pPreview.reset();
  CLbxDoc* doc = m_pView != nullptr ? m_pView->GetDocument() : nullptr;
  if (doc == nullptr) return;
  // The sheet drawn with the working copies in place of the labels.
  doc->containers.swap(m_copies);
  const CRect area = PreviewArea(12);
  m_pPreview = doc->RenderSheetThumbnail(area.Width(), area.Height(), 1, m_pView->GetDrawSink());
  // Gives the document its own containers back. A return between the two swaps would leave it
  // holding the working copies.
  doc->containers.swap(m_copies);
  InvalidateRect(&area, TRUE);
}

// Maps the sheet's logical units into the preview for both OnPaint and LabelAt. The caller has to
// make sure that there is a view with a document.
void CChangeLabelDlg::PrepareSheetDC(CDC* dc) {
  CLbxDoc* doc = m_pView->GetDocument();
  const CRect area = PreviewArea(12);
  doc->sheet.definition.PrepareDC(dc, area);
  doc->sheet.definition.GetCenter(dc);
}

void CChangeLabelDlg::OnPaint() {
  CPaintDC dc(this);
  if (m_pView == nullptr || m_pView->GetDocument() == nullptr) return;
  const CRect outer = PreviewArea(2);
  // The clipping and the sheet's mapping are undone by RestoreDC below, so that the focus
  // rectangle is again drawn in client pixels.
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(&outer);
  dc.FillSolidRect(&outer, CLbxApp::GetCurrent()->m_crViewBack);
  const CRect area = PreviewArea(12);
  if (m_pPreview) {
    const int w = m_pPreview->GetWidth();
    const int h = m_pPreview->GetHeight();
    // The picture may be smaller than the area and is centred: 160 pixels in an area of 200 leave
    // 20 on either side.
    const CRect at(area.left + (area.Width() - w) / 2, area.top + (area.Height() - h) / 2,
                   area.left + (area.Width() - w) / 2 + w, area.top + (area.Height() - h) / 2 + h);
    m_pPreview->Draw(&dc, &at, FALSE, FALSE);
  }
  PrepareSheetDC(&dc);
  DRECT label{};
  if (m_pView->GetDocument()->sheet.definition.GetLabelRect(m_nSelected, &label)) {
    // The outline lies 50 logical units outside the label, so it surrounds the contents instead of
    // covering them.
    CRect r(static_cast<int>(label.left) - 50, static_cast<int>(label.top) - 50, static_cast<int>(label.right) + 50,
            static_cast<int>(label.bottom) + 50);
    CSize pixel(1, 1);
    dc.DPtoLP(&pixel);
    // Rectangle leaves out the right and bottom edges, so the outline grows by one device pixel,
    // converted to logical units; one that is wider than high gets two on the right.
    r.right += std::abs(pixel.cx) * (r.Width() > r.Height() ? 2 : 1);
    r.bottom += std::abs(pixel.cy);
    CPen pen(PS_SOLID, 25, RGB(0, 255, 255));
    CPen* oldPen = dc.SelectObject(&pen);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(&r);
    // The stock brush and the pen are put back before the local pen is destroyed.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
  }
  dc.RestoreDC(saved);
  if (m_preview.HasKeyboard()) {
    const CRect focus = PreviewArea(4);
    dc.DrawFocusRect(&focus);
  }
}

int CChangeLabelDlg::LabelAt(CPoint point) {
  if (m_pView == nullptr || m_pView->GetDocument() == nullptr) return -1;
  if (!PreviewArea(12).PtInRect(point)) return -1;
  CClientDC dc(this);
  PrepareSheetDC(&dc);
  const CSheetDefinition& sheet = m_pView->GetDocument()->sheet.definition;
  for (int i = 0; i < sheet.GetLabelCount(); ++i) {
    DRECT label{};
    if (!sheet.GetLabelRect(i, &label)) continue;
    CRect r(static_cast<int>(label.left), static_cast<int>(label.top), static_cast<int>(label.right),
            static_cast<int>(label.bottom));
    dc.LPtoDP(&r);
    // The mapping may turn an axis round, and PtInRect finds nothing in a rectangle whose edges
    // are swapped. Where labels overlap, the lowest index wins.
    r.NormalizeRect();
    if (r.PtInRect(point)) return i;
  }
  return -1;
}

void CChangeLabelDlg::SelectLabel(int label) {
  // A click or key that hits no label arrives as -1 and keeps the selection. The upper end is not
  // checked here, so callers pass an index below the label count.
  if (label < 0 || label == m_nSelected) return;
  m_nSelected = label;
  CRect area = PreviewArea(2);
  InvalidateRect(&area, TRUE);
}

void CChangeLabelDlg::OnLButtonDown(UINT flags, CPoint point) {
  const int label = LabelAt(point);
  if (label >= 0) {
    SelectLabel(label);
    m_preview.TakeKeyboard();
  }
  CDialog::OnLButtonDown(flags, point);
}

void CChangeLabelDlg::OnLButtonDblClk(UINT flags, CPoint point) {
  const int label = LabelAt(point);
  if (label >= 0) {
    SelectLabel(label);
    // Posted rather than sent, so the dialog closes after the handling of this click has finished.
    PostMessage(WM_COMMAND, IDOK, 0);
  }
  CDialog::OnLButtonDblClk(flags, point);
}

void CChangeLabelDlg::OnPreviewKey(UINT key) {
  if (m_pView == nullptr || m_pView->GetDocument() == nullptr) return;
  // The labels in the sheet's order, one after the other.
  SelectLabel(ChoiceAfterKey(m_nSelected, m_pView->GetDocument()->sheet.definition.GetLabelCount(), 1, 1, key));
}

void CChangeLabelDlg::OnCopy() {
  if (!IsWindowVisible()) return;
  // Just the index is remembered; the contents are read from the working copy when OnPaste runs.
  m_nCopySource = m_nSelected;
  GetDlgItem(IDC_PASTE_FACE)->EnableWindow(m_nCopySource >= 0);
}

void CChangeLabelDlg::OnPaste() {
  if (!IsWindowVisible()) return;
  m_nPasteTarget = m_nSelected;
  CLbxDoc* doc = m_pView != nullptr ? m_pView->GetDocument() : nullptr;
  const auto count = static_cast<int>(m_copies.size());
  // Pasting a label onto itself is no change. The range checks also cover a dialog that has no
  // copies.
  if (doc != nullptr && m_nPasteTarget != m_nCopySource && m_nCopySource >= 0 && m_nCopySource < count &&
      m_nPasteTarget >= 0 && m_nPasteTarget < count) {
    auto copy = std::make_unique<CVwPartsContainer>(doc);
    doc->CopyContainer(copy.get(), m_copies[static_cast<std::size_t>(m_nCopySource)].get(), FALSE);
    // The new container is complete before it replaces the target's old one, which is freed here.
    m_copies[static_cast<std::size_t>(m_nPasteTarget)] = std::move(copy);
    m_bModified = TRUE;
    RenderPreview();
  }
  // A copy serves for one paste: the source is forgotten even when nothing was pasted, and Paste
  // stays disabled until the next Copy.
  m_nCopySource = m_nPasteTarget = -1;
  GetDlgItem(IDC_PASTE_FACE)->EnableWindow(FALSE);
}

void CChangeLabelDlg::OnOK() {
  CLbxDoc* doc = m_pView != nullptr ? m_pView->GetDocument() : nullptr;
  // Without a paste the document is left alone and not marked as modified.
  if (m_bModified && doc != nullptr) {
    for (std::size_t i = 0; i < doc->containers.size() && i < m_copies.size(); ++i) {
      doc->CopyContainer(doc->containers[i].get(), m_copies[i].get(), TRUE);
    }
    // A label of no parts still brings its background and blur, which the
    // copies above do not count as a change.
    doc->SetModifiedFlag(TRUE);
  }
  EndDialog(IDOK);
}
