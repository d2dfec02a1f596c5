#pragma once
// How documents reach the user in a program with windows: the framework's
// message boxes, the Save As file dialog (filtered by the first document
// template when the document gives no filter) and the application's
// recent-file list. The application object installs it.

#include "platform/framework/documents/DocumentHost.h"

class CWindowDocumentHost : public CDocumentHost {
 public:
  int MessageBox(LPCSTR text, UINT type) override;
  int MessageBoxW(WStringView text, UINT type) override;
  BOOL PromptSaveFileName(CString& path, LPCSTR filter, LPCSTR defaultExtension, LPCSTR initialFolder) override;
  void AddToRecentFileList(LPCSTR path) override;
};
