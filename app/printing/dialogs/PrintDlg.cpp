/*
 * Carries the steps that a disc-label and a jacket print dialog share, from filling the printer
 * list to ending the dialog with IDOK. The derived class calls FillPrinterList and
 * SelectStartingPrinter while it starts, and ends its OnOK with FinishPrint. m_tvq holds the
 * settings of the opened printer, and the set-up dialog run from here works on that same object.
 * m_bOwnSettings is cleared once the dialog hides for another one, which tells a derived OnOK not
 * to write its own values over those chosen there.
 */
#include "app/printing/dialogs/PrintDlg.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "app/document/application/LbxApp.h"
#include "app/printing/dialogs/PrintSetupDlg.h"
#include "app/printing/res/PrintingIds.h"
#include "app/res/resource.h"
#include "app/sheets/shared/PageSupport.h"
#include "platform/base/strings/CodePage.h"
#include "platform/framework/collections/StringList.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/controlclasses/ComboBox.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/application/WinApp.h"

void TellSettingsFailure(const CString& printer, const CVwTvq& tvq) {
  CString format;
  if (!format.LoadString(IDS_PRINTER_SETTINGS_FAILED)) format = "The settings of the printer %s cannot be opened:\n%s";
  CString text;
  text.Format(format, static_cast<LPCSTR>(printer), WideToAnsi(Utf8ToUtf16(tvq.OpenFailure())).c_str());
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

BEGIN_MESSAGE_MAP(CPrintDlg, CDialog)
ON_EN_CHANGE(IDC_COPIES, &CPrintDlg::OnCopiesChange)
ON_EN_KILLFOCUS(IDC_COPIES, &CPrintDlg::OnCopiesKillFocus)
END_MESSAGE_MAP()

CPrintDlg::CPrintDlg(UINT templateId, CPrintDialog* printDialog, CWnd* parent)
    : CDialog(templateId, parent), m_pPrintDialog(printDialog) {}

CPrintDlg::~CPrintDlg() = default;

void CPrintDlg::ApplyPrinterDefaults(CVwTvq*) {}

BOOL CPrintDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_bOwnSettings = TRUE;
  return TRUE;
}

BOOL CPrintDlg::FillPrinterList(CComboBox* printers) {
  printers->ResetContent();
  CStringList names;
  CLbxApp::GetCurrent()->GetPrinterList(&names, FALSE);
  for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) printers->AddString(names.GetNext(pos));
  CString other;
  if (!other.LoadString(IDS_OTHER_PRINTER)) other = "Other Printer";
  printers->AddString(other);
  // The answer goes by the names, not by the list, which holds the "Other Printer" line even when
  // no printer was found.
  return names.IsEmpty() ? FALSE : TRUE;
}

CString CPrintDlg::SelectedText(CComboBox* combo) {
  CString text;
  const int at = combo->GetCurSel();
  if (at >= 0) combo->GetLBText(at, text);
  return text;
}

BOOL CPrintDlg::SelectStartingPrinter(CComboBox* printers) {
  CWinApp* app = AfxGetApp();
  if (!app || !m_pPrintDialog || !app->GetPrinterDeviceDefaults(&m_pPrintDialog->m_pd)) {
    AfxMessageBox(IDS_PRINTER_INFO_FAILED);
    EndDialog(IDCANCEL);
    return FALSE;
  }
  // Lines are compared byte for byte: the combo box's own search ignores case.
  auto lineOf = [printers](const CString& name) {
    for (int i = 0; !name.IsEmpty() && i < printers->GetCount(); ++i) {
      CString line;
      printers->GetLBText(i, line);
      if (line == name) return i;
    }
    return -1;
  };
  const int device = lineOf(m_pPrintDialog->GetDeviceName());
  if (device >= 0) {
    printers->SetCurSel(device);
  } else {
    // lineOf gives -1 for an empty or unlisted name, and max(-1, 0) = 0 then takes the first line.
    printers->SetCurSel(std::max(lineOf(CLbxApp::GetCurrent()->m_strPrinterName), 0));
  }
  // The result is TRUE even when this printer does not open; whether it did shows in
  // m_tvq.IsSupportedPrinter().
  OpenPrinter(SelectedText(printers));
  return TRUE;
}

BOOL CPrintDlg::OpenPrinter(const CString& printer) {
  if (m_tvq.OpenByName(printer, nullptr)) return TRUE;
  if (!m_tvq.OpenFailure().empty()) {
    EnablePrinterControls(FALSE);
    TellSettingsFailure(printer, m_tvq);
  }
  return FALSE;
}

BOOL CPrintDlg::ValidateCopies(int* copies) {
  // DDX_Text stores the number before DDV_MinMaxInt refuses it, so the typed value is already in
  // *copies to be clamped. copies must point to the member bound to the copies box, or
  // UpdateData(FALSE) would not show the corrected number.
  if (UpdateData(TRUE)) return TRUE;
  *copies = std::clamp(*copies, static_cast<int>(kFewestCopies), static_cast<int>(kMostCopies));
  UpdateData(FALSE);
  return FALSE;
}

void CPrintDlg::OnCopiesChange() { KeepCopiesInRange(false); }

void CPrintDlg::OnCopiesKillFocus() {
  // A click on a button that prints takes the keyboard from the box before
  // it prints: the box keeps what was typed for that button's check, which
  // tells the range and prints nothing, where one taken as the box is left
  // would print without a word.
  const HWND to = ::GetFocus();
  // Only a control directly in this dialog counts; when the focus went to another window or
  // nowhere, the box is checked.
  if (to != nullptr && ::GetParent(to) == m_hWnd) {
    for (const int prints : {IDOK, IDC_TEST_PRINT, IDC_MANUAL_PRINT}) {
      if (::GetDlgCtrlID(to) == prints) return;
    }
  }
  KeepCopiesInRange(true);
}

void CPrintDlg::KeepCopiesInRange(bool leaving) {
  if (!IsWindowVisible()) return;
  CString text;
  GetDlgItemText(IDC_COPIES, text);
  const std::string_view typed(text.GetString());
  // The box takes digits alone; anything else is Print's to refuse.
  if (typed.find_first_not_of("0123456789") != std::string_view::npos) return;
  // An empty box reads as none.
  std::uint64_t copies = 0;
  // For an empty box from_chars reports invalid_argument and copies stays 0, so it counts as none,
  // and only when leaving. A number too long for 64 bits also leaves copies at 0, which is why the
  // error code is tested for it and why tooMany is asked before none below.
  const std::errc read = std::from_chars(typed.data(), typed.data() + typed.size(), copies).ec;
  const bool tooMany = read == std::errc::result_out_of_range || (read == std::errc() && copies > kMostCopies);
  const bool none = leaving && copies == 0;
  if (!tooMany && !none) return;
  // Sets off OnCopiesChange again, which finds the new value in range and returns.
  SetDlgItemInt(IDC_COPIES, static_cast<UINT>(tooMany ? kMostCopies : kFewestCopies), FALSE);
  TellValueAdjustedAtBox(GetDlgItem(IDC_COPIES));
}

void CPrintDlg::HideForOtherDialog() {
  // In front before the hiding: Windows would otherwise pick the next window to activate, which
  // may be another program's.
  if (CWnd* main = AfxGetMainWnd()) ::SetForegroundWindow(main->m_hWnd);
  m_bOwnSettings = FALSE;
  ShowWindow(SW_HIDE);
}

BOOL CPrintDlg::RunPrinterSetup(CComboBox* printers, int* copies) {
  if (!ValidateCopies(copies)) return FALSE;
  CLbxApp* lbx = CLbxApp::GetCurrent();
  if (printers->GetCurSel() >= 0 && m_tvq.IsSupportedPrinter()) {
    m_tvq.SetCopies(*copies);
    lbx->SetCurrentPrinter(&m_tvq);
  }
  HideForOtherDialog();
  CPrintSetupDlg setup(TRUE, CPrintDialog::kDefaultFlags, this);
  setup.m_pTvq = &m_tvq;
  CWinApp* app = AfxGetApp();
  if (!app || app->DoPrintDialog(&setup) != IDOK) {
    // The dialog is already hidden, so a cancelled set-up has to end it.
    EndDialog(IDCANCEL);
    return FALSE;
  }
  if (m_tvq.IsSupportedPrinter()) lbx->SetCurrentPrinter(&m_tvq);
  return TRUE;
}

void CPrintDlg::FinishPrint() {
  CWinApp* app = AfxGetApp();
  if (!app || !m_pPrintDialog || !app->GetPrinterDeviceDefaults(&m_pPrintDialog->m_pd)) return;
  if (m_pPrintDialog->m_pd.hDC || m_pPrintDialog->CreatePrinterDC()) {
    EndDialog(IDOK);
    return;
  }
  AfxMessageBox(IDS_CANNOT_PRINT);
  EndDialog(IDCANCEL);
}
