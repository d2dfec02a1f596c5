/*
 * Keeps the one host that documents talk to and falls back to a console host while none is
 * installed.
 */
#include "platform/framework/documents/DocumentHost.h"

#include <cstdio>

#include "platform/base/strings/CodePage.h"
#include "platform/framework/types/String.h"

namespace {

class CConsoleDocumentHost : public CDocumentHost {
 public:
  int MessageBox(LPCSTR text, UINT type) override {
    std::fprintf(stderr, "%s\n", text);
    // The mask drops the icon bits, so only the set of buttons picks the answer. MB_YESNOCANCEL
    // falls to the default, which makes SaveModified answer FALSE.
    switch (type & MB_TYPEMASK) {
      case MB_OK: return IDOK;
      case MB_YESNO: return IDNO;
      default: return IDCANCEL;
    }
  }
  int MessageBoxW(WStringView text, UINT type) override { return MessageBox(Utf16ToUtf8(text).c_str(), type); }
  BOOL PromptSaveFileName(CString&, LPCSTR, LPCSTR, LPCSTR) override { return FALSE; }
  void AddToRecentFileList(LPCSTR) override {}
};

CConsoleDocumentHost g_consoleHost;
CDocumentHost* g_host = nullptr;

}  // namespace

int CDocumentHost::MessageBoxW(WStringView text, UINT type) { return MessageBox(WideToAnsi(text).c_str(), type); }

CDocumentHost* AfxGetDocumentHost() { return g_host != nullptr ? g_host : &g_consoleHost; }

CDocumentHost* AfxSetDocumentHost(CDocumentHost* host) {
  // Never null, so the result can be passed back later to restore the earlier host.
  CDocumentHost* previous = AfxGetDocumentHost();
  g_host = host;
  return previous;
}
