/*
 * Runs the print dialogs on one PRINTDLGA record, m_pd. The constructor fills it, DoModal or
 * GetDefaults passes it to PrintDlgA, and the getters then read the printer, settings and copies
 * back out of its blocks and flags. While the dialog is up its messages pass through WindowProc,
 * and OK and Cancel go on to the dialog's own procedure.
 */
#include "platform/ui/printing/PrintDialog.h"

#include "platform/base/runtime/GlobalMemory.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/ui/printing/PrinterBlocks.h"
#include "platform/ui/application/WinApp.h"

IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)

namespace {

CString NameOf(HGLOBAL devNames, CString DevNamesText::*field) {
  DevNamesText names;
  return ReadDevNames(devNames, &names) ? names.*field : CString();
}

}  // namespace

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent) {
  m_pParentWnd = parent;
  m_pd.lStructSize = sizeof(PRINTDLGA);
  // The print dialog makes the printer context the job prints into.
  m_pd.Flags = flags | (printSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
  m_pd.nCopies = 1;
  m_pd.nFromPage = 1;
  m_pd.nToPage = 1;
  m_pd.nMinPage = 1;
  m_pd.nMaxPage = 0xFFFF;
}

CPrintDialog::~CPrintDialog() = default;

INT_PTR CPrintDialog::DoModal() {
  HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  if (!owner) {
    CWnd* main = AfxGetMainWnd();
    owner = main ? main->m_hWnd : GetActiveWindow();
  }
  if (owner) owner = GetAncestor(owner, GA_ROOT);
  m_pd.hwndOwner = owner;
  PreTranslateInModalLoops();
  // The next window created becomes this object's window, so the hook must surround the call that
  // creates the dialog.
  AfxHookWindowCreate(this);
  const BOOL chosen = PrintDlgA(&m_pd);
  AfxUnhookWindowCreate();
  // PrintDlgA answers FALSE for a failure as well as for Cancel, so both come back as IDCANCEL.
  return chosen ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults() {
  const DWORD flags = m_pd.Flags;
  m_pd.Flags |= PD_RETURNDEFAULT;
  m_pd.Flags &= ~(PD_RETURNDC | PD_RETURNIC);
  const BOOL got = PrintDlgA(&m_pd);
  // The flags are put back so that a later DoModal still shows the dialog and asks for its
  // context.
  m_pd.Flags = flags;
  return got;
}

CString CPrintDialog::GetDeviceName() const { return NameOf(m_pd.hDevNames, &DevNamesText::device); }
CString CPrintDialog::GetDriverName() const { return NameOf(m_pd.hDevNames, &DevNamesText::driver); }
CString CPrintDialog::GetPortName() const { return NameOf(m_pd.hDevNames, &DevNamesText::port); }

LPDEVMODEA CPrintDialog::GetDevMode() const {
  return m_pd.hDevMode ? static_cast<LPDEVMODEA>(GlobalLock(m_pd.hDevMode)) : nullptr;
}

HDC CPrintDialog::CreatePrinterDC() {
  if (m_pd.hDC) DeleteDC(m_pd.hDC);
  m_pd.hDC = AfxCreateDC(m_pd.hDevNames, m_pd.hDevMode);
  return m_pd.hDC;
}

int CPrintDialog::GetCopies() const {
  // The count lives in one place only: for 3 copies with this flag, dmCopies is 3 and nCopies
  // stays 1.
  if (m_pd.Flags & PD_USEDEVMODECOPIES) {
    const LPDEVMODEA devMode = GetDevMode();
    const int copies = devMode ? devMode->dmCopies : -1;
    // Balances the lock GetDevMode took.
    if (devMode) GlobalUnlock(m_pd.hDevMode);
    return copies;
  }
  return m_pd.nCopies;
}

void CPrintDialog::OnOK() { Default(); }

void CPrintDialog::OnCancel() { Default(); }

BOOL CPrintDialog::HandleInitDialog(WPARAM, LPARAM, LRESULT* result) {
  // The dialog sets its controls (and runs the hook) first.
  *result = Default();
  OnInitDialog();
  return TRUE;
}

LRESULT CPrintDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = CDialog::WindowProc(message, wParam, lParam);
  // A non-zero lParam means a control sent the command. Handling it may have destroyed the window,
  // hence the check.
  if (message == WM_COMMAND && lParam != 0 && ::IsWindow(m_hWnd)) OnChildNotify(message, wParam, lParam, &result);
  return result;
}
