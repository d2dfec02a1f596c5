/*
 * Appends children to an album node and finds them by name in insertion order.
 */
#include "app/browser/albums/AlbumInfo.h"

#include "platform/framework/archive/Archive.h"

IMPLEMENT_SERIAL(CAlbumInfo, CObject, 0)

void CAlbumInfo::AddChild(CAlbumInfo* child) {
  m_children.emplace_back(child);
  // HasChildren reads this count, not the vector.
  m_nChildCount = static_cast<int>(m_children.size());
}

CAlbumInfo* CAlbumInfo::FindChild(const CString& name) const {
  for (const auto& child : m_children) {
    if (child->m_strName == name) return child.get();
  }
  return nullptr;
}
