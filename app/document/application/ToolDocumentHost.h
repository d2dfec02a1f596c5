#pragma once
// The document host of a command-line tool: no window to ask or show
// anything in, so every question is answered no and the document's first
// message is kept for the tool to report.

#include <string>

#include "app/document/application/LbxDocumentHost.h"

class CToolDocumentHost : public CLbxDocumentHost {
 public:
  int MessageBox(LPCSTR text, UINT) override {
    if (message.empty()) message = text;
    return IDCANCEL;
  }
  BOOL PromptSaveFileName(CString&, LPCSTR, LPCSTR, LPCSTR) override { return FALSE; }
  void AddToRecentFileList(LPCSTR) override {}
  void ShowWaitBox(BOOL) override {}
  BOOL GetPrintPositionOffset(LPCSTR, int[2], int*, int*) override { return FALSE; }
  BOOL SetPrintPositionOffset(LPCSTR, int, int) override { return FALSE; }
  BOOL RunPrintPositionDialog(int*, int*, int, int) override { return FALSE; }

  std::string message;
};
