// Filling a browser page from a folder: through its thumbnail cache, or
// through its album file.

#include <unistd.h>

#include "app/browser/albums/PictureFolder.h"
#include "app/browser/albums/ThumbnailCache.h"
#include "app/browser/sheet/ViewerPropertyPage.h"
#include "app/document/application/DocumentPaths.h"
#include "app/drawlib/view/WaitCursor.h"
#include "app/res/resource.h"

BOOL CViewerPropertyPage::LoadFolderWithCache(const CString& folder, LPCSTR cacheName) {
  ClearEntries();
  const CString base = SetTrailingSeparator(folder, TRUE);
  if (!ReadThumbnailCacheFile(base, cacheName, m_entries)) {
    ClearEntries();
    if (!BuildEntries(base)) return FALSE;
    SaveThumbnailCache(base, cacheName, m_entries);
  }
  Relayout(TRUE);
  return TRUE;
}

void CViewerPropertyPage::LoadPictureFolder(const CString& folder) {
  CWaitCursorScope wait;
  ClearEntries();
  const CString base = SetTrailingSeparator(folder, TRUE);
  // A cache that cannot be read counts as none: the pages that show a
  // user's folders cannot rebuild it, so they go through the album file.
  if (::access(base + kThumbsCacheName, F_OK) == 0 && LoadFolderWithCache(folder, kThumbsCacheName)) return;
  ClearEntries();
  LoadFolderThroughAlbum(folder, m_entries, m_bKeepUnreadable);
  ShowPictureNote();
  Relayout(TRUE);
}

void CViewerPropertyPage::ShowPictureNote() {
  if (!m_hWnd || !::GetDlgItem(m_hWnd, IDC_VIEWER_NOTE)) return;
  const CAlbumObj* entry = CurrentEntry();
  const WString note = entry && entry->IsUnreadable() ? CannotShowPictureText(entry->m_strPath, entry->m_nLoadResult)
                                                     : UnreadablePicturesNote(m_entries);
  ::SetDlgItemTextW(m_hWnd, IDC_VIEWER_NOTE, note.c_str());
}

void CViewerPropertyPage::ChangeFolder(const CString& folder) {
  if (folder.IsEmpty() || folder == m_strFolder) return;
  m_strFolder = folder;
  AddRecentFolder(folder);
  EndPreview();
  LoadPictureFolder(folder);
  InvalidateGrid(FALSE);
}

void CViewerPropertyPage::ChangeToRecentFolder() {
  const int selected = m_comboRecent.GetCurSel();
  if (selected >= 0) ChangeFolder(RecentFolder(selected));
}
