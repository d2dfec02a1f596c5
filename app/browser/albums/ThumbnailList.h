#pragma once
// The thumbnails of a browser page in display order. The list owns its
// entries (CAlbumObj or CNewAlbumObj).

#include <memory>
#include <vector>

#include "app/browser/albums/AlbumObj.h"

class CThumbnailList {
 public:
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  bool IsEmpty() const { return m_entries.empty(); }
  // The entry at an index, or null outside the list.
  CAlbumObj* GetAt(int index) const;
  void Append(std::unique_ptr<CAlbumObj> entry);
  // Before the first entry whose path compares greater byte by byte (the
  // default locale's collation), or at the end.
  void InsertSorted(std::unique_ptr<CAlbumObj> entry);
  // Deletes the entries from `count` on.
  void Truncate(int count);
  void RemoveAll() { m_entries.clear(); }

 private:
  std::vector<std::unique_ptr<CAlbumObj>> m_entries;
};
