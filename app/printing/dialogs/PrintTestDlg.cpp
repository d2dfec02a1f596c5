/*
 * Runs the plain-paper test dialogs on a wrapper lent by the caller. Opening one fills the source
 * list; a change of source goes to the wrapper, which is then asked for the names of Letter and
 * A4, and a null name disables what depends on that paper. The second dialog also keeps its size
 * in the profile. m_pTvq is used unchecked, so it must be set before the dialog runs.
 */
#include "app/printing/dialogs/PrintTestDlg.h"

#include "app/document/application/LbxApp.h"
#include "app/printing/res/PrintingIds.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

constexpr LONG kLetter = 1;
constexpr LONG kA4 = 9;

void Enable(CWnd* dialog, int id, bool enable) {
  if (CWnd* control = dialog->GetDlgItem(id)) control->EnableWindow(enable);
}

}  // namespace

CPrintTestDlg::CPrintTestDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

void CPrintTestDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_PAPER_SOURCE, m_sources);
}

// Needs m_sources attached, so both dialogs call the base OnInitDialog, with its data exchange,
// first.
void CPrintTestDlg::FillSources() {
  m_sources.ResetContent();
  m_pTvq->FillPaperSourceCombo(&m_sources, TRUE);
  if (LPCSTR current = m_pTvq->GetCurrentPaperSourceName()) m_sources.SelectString(-1, current);
}

// Without a selection an empty name goes to the wrapper.
void CPrintTestDlg::SelectSource() {
  CString source;
  if (m_sources.GetCurSel() >= 0) m_sources.GetLBText(m_sources.GetCurSel(), source);
  m_pTvq->SelectPaperSource(source);
}

// ---- sheet types 0 and 1 ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPrintTest1Dlg, CPrintTestDlg)
ON_CBN_SELCHANGE(IDC_PAPER_SOURCE, &CPrintTest1Dlg::OnSourceChange)
END_MESSAGE_MAP()

CPrintTest1Dlg::CPrintTest1Dlg(CWnd* parent) : CPrintTestDlg(IDD_PRINT_TEST1, parent) {}

BOOL CPrintTest1Dlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const int sheetType = CLbxApp::GetCurrent()->m_nSheetType;
  if (CWnd* a4 = GetDlgItem(IDC_TEST_A4_TEXT)) a4->ShowWindow(sheetType == 0 ? SW_SHOW : SW_HIDE);
  if (CWnd* letter = GetDlgItem(IDC_TEST_LETTER_TEXT)) letter->ShowWindow(sheetType == 1 ? SW_SHOW : SW_HIDE);
  FillSources();
  UpdateData(FALSE);
  return TRUE;
}

void CPrintTest1Dlg::OnSourceChange() {
  UpdateData(TRUE);
  SelectSource();
  // Print needs the paper the visible text asks for.
  bool offered = false;
  CWnd* a4 = GetDlgItem(IDC_TEST_A4_TEXT);
  CWnd* letter = GetDlgItem(IDC_TEST_LETTER_TEXT);
  // The visibility set in OnInitDialog stands for the sheet type here; with neither text visible,
  // OK is disabled.
  if (a4 && a4->IsWindowVisible()) {
    offered = m_pTvq->GetPaperSizeName(kA4) != nullptr;
  } else if (letter && letter->IsWindowVisible()) {
    offered = m_pTvq->GetPaperSizeName(kLetter) != nullptr;
  }
  Enable(this, IDOK, offered);
}

// ---- sheet type 2: Letter or A4 ----------------------------------------------------------

BEGIN_MESSAGE_MAP(CPrintTest2Dlg, CPrintTestDlg)
ON_CBN_SELCHANGE(IDC_PAPER_SOURCE, &CPrintTest2Dlg::OnSourceChange)
END_MESSAGE_MAP()

CPrintTest2Dlg::CPrintTest2Dlg(CWnd* parent) : CPrintTestDlg(IDD_PRINT_TEST2, parent) {}

void CPrintTest2Dlg::DoDataExchange(CDataExchange* dx) {
  CPrintTestDlg::DoDataExchange(dx);
  // Maps the radio group that starts at the Letter button to an index, with -1 for no button
  // checked.
  DDX_Radio(dx, IDC_TEST_LETTER, m_nPaper);
}

BOOL CPrintTest2Dlg::OnInitDialog() {
  CDialog::OnInitDialog();
  FillSources();
  // The profile holds the paper number, not the radio index: 9 selects button 1, and anything
  // else, the default 1 included, selects button 0.
  m_nPaper = CLbxApp::GetCurrent()->GetProfileInt("Printings", "PaperSize", 1) == kA4 ? 1 : 0;
  UpdateData(FALSE);
  return TRUE;
}

void CPrintTest2Dlg::OnSourceChange() {
  UpdateData(TRUE);
  SelectSource();
  const bool letter = m_pTvq->GetPaperSizeName(kLetter) != nullptr;
  const bool a4 = m_pTvq->GetPaperSizeName(kA4) != nullptr;
  if (letter || a4) {
    Enable(this, IDC_TEST_LETTER, letter);
    Enable(this, IDC_TEST_A4, a4);
    Enable(this, IDOK, true);
    // With both sizes offered the user's choice stands. If only A4 is, the Letter button is
    // disabled and m_nPaper becomes 1.
    if (!letter) {
      m_nPaper = 1;
    } else if (!a4) {
      m_nPaper = 0;
    }
  } else {
    Enable(this, IDC_TEST_LETTER, false);
    Enable(this, IDC_TEST_A4, false);
    Enable(this, IDOK, false);
    m_nPaper = -1;
  }
  UpdateData(FALSE);
}

void CPrintTest2Dlg::OnOK() {
  UpdateData(TRUE);
  // Turns the index back into a paper number, so index 1 is stored as 9 and read back as A4 next
  // time.
  const LONG paper = m_nPaper == 1 ? kA4 : kLetter;
  m_pTvq->SetPaperSize(paper);
  CLbxApp::GetCurrent()->WriteProfileInt("Printings", "PaperSize", paper);
  EndDialog(IDOK);
}
