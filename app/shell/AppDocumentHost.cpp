#include "app/shell/AppDocumentHost.h"

#include "app/document/application/LbxApp.h"
#include "app/printing/OptionOffset.h"
#include "app/shell/ShellApp.h"
#include "app/shell/WaitDlg.h"

CAppDocumentHost::CAppDocumentHost() = default;

CAppDocumentHost::~CAppDocumentHost() = default;

int CAppDocumentHost::MessageBox(LPCSTR text, UINT type) { return m_window.MessageBox(text, type); }

int CAppDocumentHost::MessageBoxW(WStringView text, UINT type) { return m_window.MessageBoxW(text, type); }

BOOL CAppDocumentHost::PromptSaveFileName(CString& path, LPCSTR filter, LPCSTR defaultExtension,
                                          LPCSTR initialFolder) {
  return m_window.PromptSaveFileName(path, filter, defaultExtension, initialFolder);
}

void CAppDocumentHost::AddToRecentFileList(LPCSTR path) { m_window.AddToRecentFileList(path); }

void CAppDocumentHost::ShowWaitBox(BOOL show) {
  if (!show) {
    m_wait.reset();
    return;
  }
  if (m_wait) return;
  CWinApp* app = AfxGetApp();
  m_wait = std::make_unique<CWaitDlg>(app != nullptr ? app->m_pMainWnd : nullptr);
}

BOOL CAppDocumentHost::GetPrintPositionOffset(LPCSTR printer, int offsets[2], int* minimum, int* maximum) {
  return CLbxApp::GetCurrent()->GetPrintPositionOffset(printer, offsets, minimum, maximum);
}

BOOL CAppDocumentHost::SetPrintPositionOffset(LPCSTR printer, int horizontal, int vertical) {
  return CLbxApp::GetCurrent()->SetPrintPositionOffset(printer, horizontal, vertical);
}

BOOL CAppDocumentHost::RunPrintPositionDialog(int* horizontal, int* vertical, int minimum, int maximum) {
  // The dialog belongs to the window that has the input (the print dialog
  // it is opened from), which it keeps from input until it ends and then
  // gives the input back to, never to the main window under that one.
  CWinApp* app = AfxGetApp();
  CWnd* main = app != nullptr ? app->m_pMainWnd : nullptr;
  COptionOffset dialog(main != nullptr ? CWnd::FromHandle(::GetLastActivePopup(main->m_hWnd)) : nullptr);
  dialog.m_nHorizontal = *horizontal;
  dialog.m_nVertical = *vertical;
  dialog.m_nLowest = minimum;
  dialog.m_nHighest = maximum;
  if (dialog.DoModal() != IDOK) return FALSE;
  *horizontal = dialog.m_nHorizontal;
  *vertical = dialog.m_nVertical;
  return TRUE;
}
