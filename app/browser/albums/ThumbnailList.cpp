/*
 * GetAt lends pointers that the vector goes on owning, so Truncate leaves any to the removed
 * entries dangling.
 */
#include "app/browser/albums/ThumbnailList.h"

#include <cstring>

CAlbumObj* CThumbnailList::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_entries[static_cast<size_t>(index)].get();
}

void CThumbnailList::Append(std::unique_ptr<CAlbumObj> entry) { m_entries.push_back(std::move(entry)); }

void CThumbnailList::InsertSorted(std::unique_ptr<CAlbumObj> entry) {
  // The scan steps past equal paths too, so a duplicate lands after those already there.
  auto it = m_entries.begin();
  while (it != m_entries.end() && std::strcmp((*it)->m_strPath, entry->m_strPath) <= 0) ++it;
  m_entries.insert(it, std::move(entry));
}

void CThumbnailList::Truncate(int count) {
  if (count >= 0 && count < GetCount()) m_entries.resize(static_cast<size_t>(count));
}
