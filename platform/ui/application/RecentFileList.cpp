/*
 * Keeps an ordered list of paths in memory and moves it between the profile and a menu. Position 0
 * is the newest entry; it is stored under number 1 and shown as item 1 with the first command id,
 * so index, profile entry and menu id advance together. ReadList replaces what is in memory, and
 * changes reach the profile only through WriteList.
 */
#include "platform/ui/application/RecentFileList.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/base/strings/FileNames.h"
#include "platform/ui/frames/CmdUI.h"
#include "platform/ui/frames/Menu.h"
#include "platform/ui/application/WinApp.h"

CRecentFileList::CRecentFileList(UINT firstId, LPCTSTR section, LPCTSTR entryFormat, int size)
    : m_firstId(firstId), m_section(section), m_entryFormat(entryFormat), m_size(std::max(size, 0)) {}

void CRecentFileList::Add(LPCTSTR path) {
  if (!path || !*path || m_size == 0) return;
  const CString name = path;
  // The copy in name is made first because path may point into a stored entry that this erases.
  // With size 3, adding b to a, b, c gives b, a, c; adding d instead gives d, a, b.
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
    // Gaps close up: with entries 1 and 3 set and 2 empty, the names get indexes 0 and 1.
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

WString CRecentFileList::MenuText(int index, int maxLength) const {
  WString path = FileNameToWide((*this)[index].GetString());
  const auto length = static_cast<std::size_t>(std::max(maxLength, 0));
  if (path.size() > length) {
    // Keep the first folder and as much of the end as fits.
    const std::size_t firstSlash = path.find(u'/', 1);
    const std::size_t lastSlash = path.rfind(u'/');
    const WString head = firstSlash != WString::npos ? path.substr(0, firstSlash + 1) : WString();
    WString tail = lastSlash != WString::npos ? path.substr(lastSlash) : path;
    if (firstSlash != WString::npos && lastSlash != WString::npos) {
      // Walks back from the last slash, so the longest tail that fits wins. For
      // "/home/ann/projects/labels/box.kv4" and length 25, the slash at 18 gives 6 + 3 + 15 = 24
      // and fits, the one at 9 gives 33 and does not: "/home/.../labels/box.kv4". The file name
      // itself stays whole even if it exceeds the limit.
      for (std::size_t cut = lastSlash - 1; cut > firstSlash; --cut) {
        if (path[cut] == u'/' && head.size() + 3 + path.size() - cut <= length) tail = path.substr(cut);
      }
    }
    path = head + u"..." + tail;
  }
  // An ampersand of the name must not become a mnemonic.
  WString shown = u"&" + Utf8ToUtf16(std::to_string(index + 1)) + u" ";
  for (const char16_t c : path) {
    shown += c;
    if (c == u'&') shown += u'&';
  }
  return shown;
}

void CRecentFileList::UpdateMenu(CCmdUI* cmdUI) {
  if (m_names.empty()) {
    if (!m_originalText.IsEmpty()) cmdUI->SetText(m_originalText);
    cmdUI->Enable(FALSE);
    return;
  }
  CMenu* menu = cmdUI->m_pMenu;
  if (!menu) return;
  // Must be read before the item is deleted below, and is kept for later updates.
  if (m_originalText.IsEmpty()) {
    char text[256] = {};
    menu->GetMenuString(cmdUI->m_nID, text, sizeof text, MF_BYCOMMAND);
    m_originalText = text;
  }
  // Runs over m_size, not the count, since an earlier update may have added more items than there
  // are entries now.
  for (int i = 0; i < m_size; ++i) menu->DeleteMenu(m_firstId + static_cast<UINT>(i), MF_BYCOMMAND);
  for (int i = 0; i < GetCount(); ++i) {
    ::InsertMenuW(menu->m_hMenu, cmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, m_firstId + static_cast<UINT>(i),
                  MenuText(i).c_str());
  }
  // The last item added, and the menu's new length.
  cmdUI->m_nIndex--;
  cmdUI->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
  cmdUI->m_bEnableChanged = TRUE;
}
