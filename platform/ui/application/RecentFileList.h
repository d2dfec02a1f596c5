#pragma once
// CRecentFileList: the most recently used files, newest first, kept in the
// profile section "Recent File List" as "File1", "File2"... and shown in a
// menu in place of the item ID_FILE_MRU_FILE1 as "&1 name", "&2 name"...

#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/framework/types/String.h"

class CCmdUI;
class CWinApp;

class CRecentFileList {
 public:
  CRecentFileList(UINT firstId, LPCTSTR section, LPCTSTR entryFormat, int size);

  int GetSize() const { return m_size; }
  int GetCount() const { return static_cast<int>(m_names.size()); }
  const CString& operator[](int index) const { return m_names[static_cast<size_t>(index)]; }

  // Puts a path first (once: an earlier entry of it goes), dropping the
  // oldest entry when the list is full.
  void Add(LPCTSTR path);
  void Remove(int index);
  void ReadList(CWinApp& app);
  void WriteList(CWinApp& app) const;

  // The menu text of an entry: "&n " and the path as a person reads it
  // (every letter of its name), its middle cut out ("/home/.../label.kv4")
  // when it is longer than maxLength characters.
  WString MenuText(int index, int maxLength = 40) const;
  // Replaces the menu item of the first id (and any items of earlier
  // updates) by one item per entry; with no entries the item shows the
  // original text, disabled.
  void UpdateMenu(CCmdUI* cmdUI);

 private:
  UINT m_firstId;
  CString m_section;
  CString m_entryFormat;
  int m_size;
  std::vector<CString> m_names;
  CString m_originalText;
};
