#pragma once
// The label application's document host: the framework's message boxes,
// Save As dialog and recent files, the wait box while a document is read,
// and the print-position offsets of the application's printers. The shell
// application installs it in place of the framework's host.

#include <memory>

#include "app/document/application/LbxDocumentHost.h"
#include "platform/ui/application/WindowDocumentHost.h"

class CWaitDlg;

class CAppDocumentHost : public CLbxDocumentHost {
 public:
  CAppDocumentHost();
  ~CAppDocumentHost() override;

  int MessageBox(LPCSTR text, UINT type) override;
  int MessageBoxW(WStringView text, UINT type) override;
  BOOL PromptSaveFileName(CString& path, LPCSTR filter, LPCSTR defaultExtension, LPCSTR initialFolder) override;
  void AddToRecentFileList(LPCSTR path) override;
  void ShowWaitBox(BOOL show) override;
  BOOL GetPrintPositionOffset(LPCSTR printer, int offsets[2], int* minimum, int* maximum) override;
  BOOL SetPrintPositionOffset(LPCSTR printer, int horizontal, int vertical) override;
  // The "Adjust Print Position" dialog over the window that has the input.
  BOOL RunPrintPositionDialog(int* horizontal, int* vertical, int minimum, int maximum) override;

 private:
  CWindowDocumentHost m_window;
  std::unique_ptr<CWaitDlg> m_wait;
};
