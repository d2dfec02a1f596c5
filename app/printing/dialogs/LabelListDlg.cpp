/*
 * Shows the saved diameter pairs, lets the user pick or delete one, and hands the picked pair to
 * the caller. OnInitDialog reads the profile into m_slots and adds a row for each used slot; after
 * that a row and its slot are linked only by their order, which OnDelete relies on. OnOK takes the
 * pair back from the text of the row, so the cell format and its parsing belong together.
 */
#include "app/printing/dialogs/LabelListDlg.h"

#include <cstdlib>

#include "app/document/application/LbxApp.h"
#include "app/printing/res/PrintingIds.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

CString Entry(LPCSTR format, int slot) {
  CString name;
  name.Format(format, slot);
  return name;
}

// The number has to stand first: OnOK reads the cell with atoi, which stops at the suffix, so "120
// mm" gives 120.
CString Millimetres(int value) {
  CString suffix;
  if (!suffix.LoadString(IDS_MM_SUFFIX)) suffix = " mm";
  CString text;
  text.Format("%d", value);
  return text + suffix;
}

CString Text(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CLabelListDlg, CDialog)
ON_BN_CLICKED(IDC_DELETE_SETTINGS, &CLabelListDlg::OnDelete)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_SETTINGS_LIST, &CLabelListDlg::OnItemChanged)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CLabelListDlg::CLabelListDlg(CWnd* parent) : CDialog(IDD_LABEL_LIST, parent) {}

void CLabelListDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_SETTINGS_LIST, m_list);
}

BOOL CLabelListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CLbxApp* app = CLbxApp::GetCurrent();
  for (int slot = 0; slot < static_cast<int>(m_slots.size()); ++slot) {
    Slot& s = m_slots[static_cast<std::size_t>(slot)];
    s.name = app->GetProfileString("Printings", Entry("LblInfName%02d", slot), "").Left(255);
    // A missing entry reads -1 just as a deleted one does, so a slot that was never written counts
    // as unused.
    s.inner = static_cast<int>(app->GetProfileInt("Printings", Entry("LblInfInner%02d", slot), -1));
    s.outer = static_cast<int>(app->GetProfileInt("Printings", Entry("LblInfOuter%02d", slot), -1));
  }
  m_list.DeleteAllItems();
  m_list.InsertColumn(0, Text(IDS_COLUMN_NAME), LVCFMT_CENTER, 150);
  m_list.InsertColumn(1, Text(IDS_COLUMN_INNER), LVCFMT_CENTER, 100);
  m_list.InsertColumn(2, Text(IDS_COLUMN_OUTER), LVCFMT_CENTER, 100);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  int row = 0;
  for (const Slot& s : m_slots) {
    if (!s.Used()) continue;
    m_list.InsertItem(row, s.name);
    m_list.SetItemText(row, 1, Millimetres(s.inner));
    m_list.SetItemText(row, 2, Millimetres(s.outer));
    ++row;
  }
  if (row > 0) m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  UpdateButtons();
  // FALSE keeps the focus that UpdateButtons has just set; TRUE would let the dialog move it to
  // its first control.
  return FALSE;
}

int CLabelListDlg::SelectedRow() const { return m_list.GetNextItem(-1, LVNI_SELECTED); }

void CLabelListDlg::UpdateButtons() {
  const bool selected = SelectedRow() >= 0;
  CWnd* apply = GetDlgItem(IDOK);
  CWnd* close = GetDlgItem(IDCANCEL);
  CWnd* remove = GetDlgItem(IDC_DELETE_SETTINGS);
  // The focus moves before the buttons are disabled below. After a deletion it may still be on the
  // Delete button, and a disabled control holding the focus would leave the keyboard dead.
  if (selected) {
    m_list.SetFocus();
    SetDefID(IDOK);
  } else {
    if (close) close->SetFocus();
    SetDefID(IDCANCEL);
  }
  if (apply) apply->EnableWindow(selected);
  if (remove) remove->EnableWindow(selected);
}

void CLabelListDlg::OnItemChanged(NMHDR*, LRESULT* result) {
  UpdateButtons();
  *result = 0;
}

void CLabelListDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (show) UpdateButtons();
}

void CLabelListDlg::OnOK() {
  UpdateData(TRUE);
  const int row = SelectedRow();
  // Without a selected row OK ends as a cancel, and m_nInner and m_nOuter keep their values.
  if (row < 0) {
    EndDialog(IDCANCEL);
    return;
  }
  // The number before " mm".
  m_nInner = std::atoi(m_list.GetItemText(row, 1));
  m_nOuter = std::atoi(m_list.GetItemText(row, 2));
  EndDialog(IDOK);
}

void CLabelListDlg::OnDelete() {
  const int row = SelectedRow();
  if (row < 0) return;
  if (MessageBox(Text(IDS_DELETE_SETTINGS), nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  m_list.DeleteItem(row);
  // The row's slot is the row-th used slot in slot order.
  int used = -1;
  for (int slot = 0; slot < static_cast<int>(m_slots.size()); ++slot) {
    Slot& s = m_slots[static_cast<std::size_t>(slot)];
    // With slots 0, 2 and 5 used and row 1 deleted, slot 0 counts as 0, slot 1 is skipped without
    // counting, and slot 2 counts as 1 and is the one freed.
    if (!s.Used() || ++used != row) continue;
    // The copy in memory is cleared along with the profile, or the next deletion would still count
    // this slot and free the wrong one.
    s = Slot{};
    CLbxApp* app = CLbxApp::GetCurrent();
    app->WriteProfileString("Printings", Entry("LblInfName%02d", slot), "");
    app->WriteProfileInt("Printings", Entry("LblInfInner%02d", slot), -1);
    app->WriteProfileInt("Printings", Entry("LblInfOuter%02d", slot), -1);
    break;
  }
  UpdateButtons();
}
