#pragma once
// CFileDialog: the file open and save dialogs for the framework's classes.
// The filter is in the framework's form: "Labels (*.kv4)|*.kv4|All files|*.*||".

#include <vector>

#include "platform/framework/types/String.h"
#include "platform/ui/commondialogs/CommDlg.h"
#include "platform/ui/frames/Wnd.h"

class CFileDialog {
 public:
  CFileDialog(BOOL open, LPCTSTR defaultExtension = nullptr, LPCTSTR fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr, CWnd* parent = nullptr);

  OPENFILENAMEA m_ofn{};

  virtual ~CFileDialog() = default;
  // IDOK or IDCANCEL.
  virtual INT_PTR DoModal();
  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  CString GetFolderPath() const;
  BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) ? TRUE : FALSE; }

 private:
  BOOL m_bOpenFileDialog;
  std::vector<char> m_file;
  std::vector<char> m_fileTitle;
  std::vector<char> m_filter;
  CString m_defaultExtension;
  CWnd* m_parent;
};
