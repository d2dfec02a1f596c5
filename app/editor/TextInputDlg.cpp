/*
 * Runs a modal prompt for the text of a label part. AskForText shows the dialog, OnOK copies the
 * edit control into m_text while the window still exists, and the text then goes to the part
 * without its carriage returns.
 */
#include "app/editor/TextInputDlg.h"

#include <vector>

#include "app/res/resource.h"
#include "app/text/CDWTextParts.h"
#include "app/text/RodurevTextParts.h"
#include "platform/base/CodePage.h"

CTextInputDlg::CTextInputDlg(CWnd* parent) : CDialog(IDD_TEXT_INPUT, parent) {}

BOOL CTextInputDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ::SetDlgItemTextW(m_hWnd, IDC_TEXT_INPUT, m_text.c_str());
  return TRUE;
}

void CTextInputDlg::OnOK() {
  const HWND edit = ::GetDlgItem(m_hWnd, IDC_TEXT_INPUT);
  // One unit more than the length, for the terminating null.
  std::vector<WCHAR> buffer(static_cast<size_t>(::GetWindowTextLengthW(edit)) + 1, 0);
  ::GetWindowTextW(edit, buffer.data(), static_cast<int>(buffer.size()));
  m_text = buffer.data();
  CDialog::OnOK();
}

BOOL CTextInputDlg::AskForText(CWnd* parent, CRodurevTextParts* part) {
  CTextInputDlg dialog(parent);
  if (dialog.DoModal() != IDOK || dialog.m_text.empty()) return FALSE;
  // Line breaks reach the part as line feeds alone.
  WString text;
  for (const WCHAR c : dialog.m_text) {
    if (c != u'\r') text.push_back(c);
  }
  // A wide part takes the UTF-16 text as it is; other parts get it converted to ANSI.
  if (auto* wide = dynamic_cast<CCDWTextParts*>(part)) {
    wide->SetWideText(text);
  } else {
    part->SetText(CString(WideToAnsi(text).c_str()));
  }
  return TRUE;
}
