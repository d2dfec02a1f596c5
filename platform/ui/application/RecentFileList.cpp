#include "platform/ui/application/RecentFileList.h"

#include <algorithm>
#include <cstdio>

#include "platform/base/strings/FileNames.h"
#include "platform/ui/frames/CmdUI.h"
#include "platform/ui/frames/Menu.h"
#include "platform/ui/application/WinApp.h"

CRecentFileList::CRecentFileList(UINT firstId, LPCTSTR section, LPCTSTR entryFormat, int size)
    : m_firstId(firstId), m_section(section), m_entryFormat(entryFormat), m_size(std::max(size, 0)) {}

void CRecentFileList::Add(LPCTSTR path) {
  if (!path || !*path || m_size == 0) return;
  const CString name = path;
  std::erase(m_names, name);
  m_names.insert(m_names.begin(), name);
  if (static_cast<int>(m_names.size()) > m_size) m_names.resize(static_cast<size_t>(m_size));
}

void CRecentFileList::Remove(int index) {
  if (index >= 0 && index < GetCount()) m_names.erase(m_names.begin() + index);
}

void CRecentFileList::ReadList(CWinApp& app) {
  m_names.clear();
  for (int i = 0; i < m_size; ++i) {
    char entry[32];
    std::snprintf(entry, sizeof entry, m_entryFormat, i + 1);
    const CString name = app.GetProfileString(m_section, entry, "");
    if (!name.IsEmpty()) m_names.push_back(name);
  }
}

void CRecentFileList::WriteList(CWinApp& app) const {
  for (int i = 0; i < m_size; ++i) {
    char entry[32];
    std::snprintf(entry, sizeof entry, m_entryFormat, i + 1);
    if (i < GetCount()) {
      app.WriteProfileString(m_section, entry, m_names[static_cast<size_t>(i)]);
    } else {
      app.WriteProfileString(m_section, entry, nullptr);
    }
  }
}

CString CRecentFileList::MenuText(int index, int maxLength) const {
  // The path as a person reads it.
  CString path = FileNameToAnsi((*this)[index].GetString()).c_str();
  if (path.GetLength() > maxLength) {
    // Keep the first folder and as much of the end as fits.
    const int firstSlash = path.Find('/', 1);
    const CString head = firstSlash > 0 ? path.Left(firstSlash + 1) : CString();
    CString tail = path.Mid(path.ReverseFind('/'));
    for (int cut = path.ReverseFind('/') - 1; cut > firstSlash; --cut) {
      if (path[cut] == '/' && head.GetLength() + 3 + path.GetLength() - cut <= maxLength) tail = path.Mid(cut);
    }
    path = head + "..." + tail;
  }
  // An ampersand of the name must not become a mnemonic.
  path.Replace("&", "&&");
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "&%d ", index + 1);
  return CString(prefix) + path;
}

void CRecentFileList::UpdateMenu(CCmdUI* cmdUI) {
  if (m_names.empty()) {
    if (!m_originalText.IsEmpty()) cmdUI->SetText(m_originalText);
    cmdUI->Enable(FALSE);
    return;
  }
  CMenu* menu = cmdUI->m_pMenu;
  if (!menu) return;
  if (m_originalText.IsEmpty()) {
    char text[256] = {};
    menu->GetMenuString(cmdUI->m_nID, text, sizeof text, MF_BYCOMMAND);
    m_originalText = text;
  }
  for (int i = 0; i < m_size; ++i) menu->DeleteMenu(m_firstId + static_cast<UINT>(i), MF_BYCOMMAND);
  for (int i = 0; i < GetCount(); ++i) {
    menu->InsertMenu(cmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, m_firstId + static_cast<UINT>(i), MenuText(i));
  }
  // The last item added, and the menu's new length.
  cmdUI->m_nIndex--;
  cmdUI->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
  cmdUI->m_bEnableChanged = TRUE;
}
