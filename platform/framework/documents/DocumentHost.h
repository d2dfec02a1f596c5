#pragma once
// Where a document turns to the user and to the application: message boxes,
// the file name of a Save As, and the recent-file list. Documents never open
// a window themselves; the application installs a host that does, and
// without one the console host below answers every question in the way that
// changes nothing (Cancel, No, no file name) after writing the question to
// standard error. Tests install a host of their own to script the answers.

#include "platform/base/strings/WideString.h"
#include "platform/base/types/MessageBoxCodes.h"
#include "platform/base/types/WinTypes.h"

class CString;

class CDocumentHost {
 public:
  virtual ~CDocumentHost() = default;

  // A message box of the MB_ type and icon given; answers IDOK, IDCANCEL,
  // IDYES or IDNO as a message box would.
  virtual int MessageBox(LPCSTR text, UINT type) = 0;
  // The same for a text in UTF-16: one that names a file, whose name the
  // ANSI code page may not hold. A host that cannot show more than the
  // ANSI code page gets the text in it.
  virtual int MessageBoxW(WStringView text, UINT type);
  // Asks for the name to save under. path holds the proposal on entry and
  // the chosen full path on return; filter is in the "Name|*.ext||" form
  // (may be empty), defaultExtension without its dot, initialFolder may be
  // empty. FALSE when the user cancelled.
  virtual BOOL PromptSaveFileName(CString& path, LPCSTR filter, LPCSTR defaultExtension, LPCSTR initialFolder) = 0;
  // A document was opened or saved under this path.
  virtual void AddToRecentFileList(LPCSTR path) = 0;
};

// The host documents use now (the console host when none was installed).
CDocumentHost* AfxGetDocumentHost();
// Installs a host (null: the console host again); answers the previous one.
// The caller keeps the host alive while it is installed.
CDocumentHost* AfxSetDocumentHost(CDocumentHost* host);
