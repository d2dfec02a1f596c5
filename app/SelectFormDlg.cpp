/*
 * Shows the jacket layouts in a list and previews the selected one. The constructor filters the
 * forms and OnInitDialog adds one list entry for each in the same order, so a list index is also
 * an index into m_forms. A selection runs through OnSelChange, which sets m_pForm, refills the
 * property texts and invalidates the preview; OnPaint then draws from m_pForm and m_nLabel. A
 * click in the preview goes through LabelAt and changes only m_nLabel. The form pointers are
 * borrowed, so the list given to the constructor must outlive their use.
 */
#include "app/SelectFormDlg.h"

#include <cstdlib>

#include "app/document/application/LbxApp.h"
#include "app/document/sheetdefinitions/SheetDefinition.h"
#include "app/res/resource.h"
#include "platform/ui/controlclasses/ListBox.h"
#include "platform/ui/frames/PaintDC.h"

BEGIN_MESSAGE_MAP(CSelectFormDlg, CDialog)
ON_LBN_SELCHANGE(IDC_LAYOUT_LIST, &CSelectFormDlg::OnSelChange)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

CString StringOfNumber(const CString& number) {
  CString text;
  // The text is tried as a decimal string resource id first: "120" loads string 120. When no such
  // string loads, the text itself is shown.
  if (!text.LoadString(static_cast<UINT>(std::atoi(number)))) text = number;
  return text;
}

}  // namespace

CSelectFormDlg::CSelectFormDlg(const FormList& forms, CWnd* parent) : CDialog(IDD_SELECT_LAYOUT, parent) {
  for (const auto& form : forms) {
    // Null entries are dropped here, which lets the other methods dereference m_forms without a
    // check.
    if (form && form->definition.groupName == sheet_group::kJacket) m_forms.push_back(form.get());
  }
}

CRect CSelectFormDlg::GetPreviewRect(BOOL inner) const {
  CRect area;
  if (CWnd* preview = GetDlgItem(IDC_LAYOUT_PREVIEW)) {
    // GetWindowRect gives screen coordinates, while painting and mouse points use the dialog's
    // client coordinates. A control of 200 by 100 pixels yields 196 by 96, or 176 by 76 for the
    // inner rectangle.
    preview->GetWindowRect(&area);
    ScreenToClient(&area);
  }
  area.DeflateRect(2, 2);
  if (inner) area.DeflateRect(10, 10);
  return area;
}

void CSelectFormDlg::ShowOnly(int shown, std::initializer_list<int> group) {
  for (const int id : group) {
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(id == shown ? SW_SHOW : SW_HIDE);
  }
}

BOOL CSelectFormDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_LAYOUT_LIST, this);
  CListBox* list = &m_list;
  list->ResetContent();
  int selected = 0;
  for (std::size_t i = 0; i < m_forms.size(); ++i) {
    list->AddString(StringOfNumber(m_forms[i]->definition.productName));
    // Forms are matched by product name, not by address; with equal names the last one is
    // preselected.
    if (m_pForm != nullptr && m_forms[i]->definition.productName == m_pForm->definition.productName) {
      selected = static_cast<int>(i);
    }
  }
  // Only one of the paper texts is shown.
  const int sheetType = CLbxApp::GetCurrent()->m_nSheetType;
  ShowOnly(sheetType == 0 ? IDC_PAPER_A4 : sheetType == 1 ? IDC_PAPER_LETTER : IDC_PAPER_BOTH,
           {IDC_PAPER_A4, IDC_PAPER_LETTER, IDC_PAPER_BOTH});
  if (!m_forms.empty()) {
    list->SetCurSel(selected);
    // SetCurSel sends no selection message, so the handler is called directly to fill in the
    // properties.
    OnSelChange();
  }
  return TRUE;
}

void CSelectFormDlg::OnSelChange() {
  if (!m_list.m_hWnd) return;
  m_nListIndex = m_list.GetCurSel();
  // GetCurSel returns -1 when nothing is selected; the previous form and texts then stay.
  if (m_nListIndex < 0 || m_nListIndex >= static_cast<int>(m_forms.size())) return;
  m_pForm = m_forms[static_cast<std::size_t>(m_nListIndex)];
  // A label index belongs to one form, so each newly selected form starts at its first label.
  m_nLabel = 0;
  const CSheetDefinition& sheet = m_pForm->definition;
  ShowOnly(m_pForm->orientation != 0 ? IDC_PORTRAIT : IDC_LANDSCAPE, {IDC_PORTRAIT, IDC_LANDSCAPE});
  const int labels = sheet.GetLabelCount();
  CString imposition;
  imposition.Format("%d", labels);
  SetDlgItemText(IDC_IMPOSITION, imposition);
  DRECT first{};
  DRECT second{};
  sheet.GetLabelRect(0, &first);
  CString format;
  CString size;
  if (labels < 2) {
    // The format comes from a control's text and must hold conversions matching the values passed:
    // width and height here, two such pairs below. A span of 1200 is passed as 120.
    GetDlgItemText(IDC_FACE_SIZE_ONE, format);
    size.Format(format, (first.right - first.left) / 10, (first.bottom - first.top) / 10);
  } else {
    sheet.GetLabelRect(1, &second);
    GetDlgItemText(IDC_FACE_SIZE_TWO, format);
    size.Format(format, (first.right - first.left) / 10, (first.bottom - first.top) / 10,
                (second.right - second.left) / 10, (second.bottom - second.top) / 10);
  }
  SetDlgItemText(IDC_FACE_SIZE, size);
  SetDlgItemText(IDC_LAYOUT_DESCRIPTION, StringOfNumber(sheet.sheetSurfaces));
  CRect area = GetPreviewRect(FALSE);
  InvalidateRect(&area, TRUE);
}

void CSelectFormDlg::OnPaint() {
  CPaintDC dc(this);
  const CRect outer = GetPreviewRect(FALSE);
  dc.FillSolidRect(&outer, RGB(255, 255, 255));
  // The background is already white at this point, so without a form the preview is blank rather
  // than stale.
  if (m_pForm == nullptr) return;
  const CRect inner = GetPreviewRect(TRUE);
  const int saved = dc.SaveDC();
  m_pForm->definition.PrepareDC(&dc, inner);
  m_pForm->definition.DrawLayout(&dc, inner, m_pForm->orientation, FALSE, TRUE, &m_nLabel);
  dc.RestoreDC(saved);
}

int CSelectFormDlg::LabelAt(CPoint point) {
  if (m_pForm == nullptr || !GetPreviewRect(TRUE).PtInRect(point)) return -1;
  const CSheetDefinition& sheet = m_pForm->definition;
  // With a single label there is nothing to pick, and m_nLabel keeps its value.
  if (sheet.GetLabelCount() <= 1) return -1;
  CClientDC dc(this);
  // The same preparation and rectangle as in OnPaint, so that the label rectangles land where they
  // were drawn.
  sheet.PrepareDC(&dc, GetPreviewRect(TRUE));
  sheet.GetCenter(&dc);
  for (int i = 0; i < sheet.GetLabelCount(); ++i) {
    DRECT label{};
    if (!sheet.GetLabelRect(i, &label)) continue;
    CRect r(static_cast<int>(label.left), static_cast<int>(label.top), static_cast<int>(label.right),
            static_cast<int>(label.bottom));
    dc.LPtoDP(&r);
    // The mapping can swap top and bottom, and PtInRect finds no point in an inverted rectangle.
    r.NormalizeRect();
    if (r.PtInRect(point)) return i;
  }
  return -1;
}

void CSelectFormDlg::OnLButtonDown(UINT flags, CPoint point) {
  const int label = LabelAt(point);
  if (label >= 0) {
    m_nLabel = label;
    CRect area = GetPreviewRect(FALSE);
    InvalidateRect(&area, TRUE);
  }
  CDialog::OnLButtonDown(flags, point);
}

void CSelectFormDlg::OnOK() {
  // Keeps the dialog open, so that IDOK from here means m_pForm is set.
  if (m_pForm == nullptr) return;
  EndDialog(IDOK);
}
