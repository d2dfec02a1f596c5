/*
 * Prepares an OPENFILENAMEA over buffers the object owns, runs the open or save dialog on it, and
 * cuts the parts of the chosen path out by the offsets the dialog leaves there.
 */
#include "platform/ui/commondialogs/FileDialog.h"

#include <cstring>

CFileDialog::CFileDialog(BOOL open, LPCTSTR defaultExtension, LPCTSTR fileName, DWORD flags, LPCTSTR filter, CWnd* parent)
    : m_bOpenFileDialog(open), m_file(4096, 0), m_fileTitle(260, 0), m_defaultExtension(defaultExtension), m_parent(parent) {
  m_ofn.lStructSize = sizeof(m_ofn);
  m_ofn.Flags = flags | OFN_EXPLORER;
  // The record keeps raw pointers into the vectors, so these must not be resized later.
  m_ofn.lpstrFile = m_file.data();
  m_ofn.nMaxFile = static_cast<DWORD>(m_file.size());
  m_ofn.lpstrFileTitle = m_fileTitle.data();
  m_ofn.nMaxFileTitle = static_cast<DWORD>(m_fileTitle.size());
  // One byte less than the buffer, so a longer name is cut and still ends in zero.
  if (fileName) std::strncpy(m_file.data(), fileName, m_file.size() - 1);
  if (defaultExtension) m_ofn.lpstrDefExt = m_defaultExtension;
  if (filter) {
    // The framework's '|' separators become the terminators of the list.
    for (const char* p = filter; *p; ++p) m_filter.push_back(*p == '|' ? '\0' : *p);
    m_filter.push_back('\0');
    m_filter.push_back('\0');
    // Taken after the last push_back, since growing moves the data.
    m_ofn.lpstrFilter = m_filter.data();
    m_ofn.nFilterIndex = 1;
  }
}

INT_PTR CFileDialog::DoModal() {
  HWND owner = m_parent ? m_parent->m_hWnd : GetActiveWindow();
  m_ofn.hwndOwner = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  const BOOL ok = m_bOpenFileDialog ? GetOpenFileNameA(&m_ofn) : GetSaveFileNameA(&m_ofn);
  return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const { return CString(m_ofn.lpstrFile); }

CString CFileDialog::GetFileName() const { return CString(m_ofn.lpstrFile + m_ofn.nFileOffset); }

CString CFileDialog::GetFileExt() const {
  return m_ofn.nFileExtension ? CString(m_ofn.lpstrFile + m_ofn.nFileExtension) : CString();
}

CString CFileDialog::GetFileTitle() const {
  const CString name = GetFileName();
  const int dot = static_cast<int>(name.str().rfind('.'));
  // "a.b.kv4" gives "a.b"; a name without a dot, or with its only dot in front, stays whole.
  return dot > 0 ? name.Left(dot) : name;
}

CString CFileDialog::GetFolderPath() const {
  // Leaves out the separator before the name: "/tmp/a.kv4" has offset 5 and gives "/tmp".
  return m_ofn.nFileOffset > 0 ? CString(m_ofn.lpstrFile, m_ofn.nFileOffset - 1) : CString();
}
