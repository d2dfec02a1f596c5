// The application's current printer and its print dialogs.

#include "platform/base/runtime/GlobalMemory.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/ui/printing/PrintDialog.h"
#include "platform/ui/printing/PrinterBlocks.h"
#include "platform/ui/application/WinApp.h"

// The stored selection is refreshed first, and a null m_hDevNames forces a fresh look-up of the
// defaults. The handles put into pd are the application's own, not copies, so freeing them through
// pd would leave m_hDevNames and m_hDevMode dangling.
BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLGA* pd) {
  UpdatePrinterSelection(m_hDevNames == nullptr);
  if (!m_hDevNames) return FALSE;
  pd->hDevNames = m_hDevNames;
  pd->hDevMode = m_hDevMode;
  return TRUE;
}

// A block that is passed in again is not freed, so selecting the current handles once more keeps
// them valid.
void CWinApp::SelectPrinter(HGLOBAL devNames, HGLOBAL devMode, BOOL freeOld) {
  if (freeOld) {
    if (m_hDevNames && m_hDevNames != devNames) GlobalFree(m_hDevNames);
    if (m_hDevMode && m_hDevMode != devMode) GlobalFree(m_hDevMode);
  }
  m_hDevNames = devNames;
  m_hDevMode = devMode;
}

BOOL CWinApp::CreatePrinterDC(CDC& dc) {
  HDC printer = AfxCreateDC(m_hDevNames, m_hDevMode);
  // The new context is made before the old one is deleted, so a failure leaves dc as it was.
  if (!printer) return FALSE;
  dc.DeleteDC();
  dc.Attach(printer);
  dc.m_bPrinting = TRUE;
  return TRUE;
}

void CWinApp::UpdatePrinterSelection(BOOL forceDefaults) {
  DevNamesText current;
  if (!forceDefaults && ReadDevNames(m_hDevNames, &current)) {
    // Only a selection marked as the default printer follows a change of the default; one without
    // the mark stays.
    if (!(current.flags & DN_DEFAULTPRN)) return;
    CPrintDialog defaults(FALSE);
    if (!defaults.GetDefaults()) return;
    if (defaults.GetDeviceName() != current.device || defaults.GetPortName() != current.port ||
        defaults.GetDriverName() != current.driver) {
      SelectPrinter(defaults.m_pd.hDevNames, defaults.m_pd.hDevMode);
    } else {
      // Device, port and driver are unchanged, so the stored blocks stay and the fresh ones are
      // released here.
      GlobalFree(defaults.m_pd.hDevNames);
      GlobalFree(defaults.m_pd.hDevMode);
    }
    return;
  }
  CPrintDialog defaults(FALSE);
  defaults.GetDefaults();
  SelectPrinter(defaults.m_pd.hDevNames, defaults.m_pd.hDevMode);
}

INT_PTR CWinApp::DoPrintDialog(CPrintDialog* pd) {
  UpdatePrinterSelection(FALSE);
  pd->m_pd.hDevMode = m_hDevMode;
  pd->m_pd.hDevNames = m_hDevNames;
  const INT_PTR response = pd->DoModal();
  // The dialog may have replaced the blocks: the ones it answers are ours.
  m_hDevMode = pd->m_pd.hDevMode;
  m_hDevNames = pd->m_pd.hDevNames;
  return response;
}

void CWinApp::OnFilePrintSetup() {
  CPrintDialog dialog(TRUE);
  DoPrintDialog(&dialog);
}
