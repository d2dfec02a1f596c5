#pragma once
// CAlbumInfo: one node of an album tree (the album page's albums, the
// template page's kinds): a name and either a folder of pictures or named
// sub-albums. A node owns its children.

#include <memory>
#include <vector>

#include "platform/framework/core/Object.h"
#include "platform/framework/types/String.h"

class CAlbumInfo : public CObject {
  DECLARE_SERIAL(CAlbumInfo)
 public:
  CAlbumInfo() = default;
  CAlbumInfo(const CString& name, const CString& folder) : m_strName(name), m_strFolder(folder) {}

  // Takes the node and appends it; the child count follows the list.
  void AddChild(CAlbumInfo* child);
  // The first child of exactly this name (case-sensitive), or null.
  CAlbumInfo* FindChild(const CString& name) const;
  CAlbumInfo* GetChild(int index) const { return m_children[static_cast<size_t>(index)].get(); }
  bool HasChildren() const { return m_nChildCount > 0; }

  int m_nChildCount = 0;
  // The name shown in the album boxes and the tree.
  CString m_strName;
  // The folder of the album's pictures (used when it has no children).
  CString m_strFolder;

 private:
  std::vector<std::unique_ptr<CAlbumInfo>> m_children;
};
