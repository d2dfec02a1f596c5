#include "app/browser/albums/AlbumFile.h"

#include <cstdio>
#include <vector>

#include "app/document/application/DocumentPaths.h"
#include "app/document/application/LbxApp.h"
#include "app/drawlib/view/WaitCursor.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/core/Exception.h"
#include "platform/framework/files/File.h"
#include "platform/system/files/DriveType.h"
#include "platform/system/files/SpecialFolders.h"

namespace {

constexpr int kArchiveBufferSize = 4096;

// The bitmaps inside are stored in the newest document form whatever
// document was read last; the version being read goes back afterwards.
class CurrentDocumentVersion {
 public:
  CurrentDocumentVersion() : m_saved(CLbxApp::GetCurrent()->m_nDocVersion) {
    CLbxApp::GetCurrent()->m_nDocVersion = CLbxApp::kVersionCurrent;
  }
  ~CurrentDocumentVersion() { CLbxApp::GetCurrent()->m_nDocVersion = m_saved; }
  CurrentDocumentVersion(const CurrentDocumentVersion&) = delete;
  CurrentDocumentVersion& operator=(const CurrentDocumentVersion&) = delete;

 private:
  int m_saved;
};

CString AlbumPath(const CString& folder) { return SetTrailingSeparator(folder, TRUE) + kAlbumFileName; }

bool IsDesktop(const CString& folder) {
  char desktop[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathA(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE)) return false;
  return folder == desktop;
}

}  // namespace

BOOL ReadAlbumFile(const CString& folder, AlbumEntries& entries) {
  entries.clear();
  CFile file;
  if (!file.Open(AlbumPath(folder), CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
  CWaitCursorScope wait;
  CurrentDocumentVersion version;
  try {
    if (file.GetLength() == 0) return TRUE;
    CArchive ar(&file, CArchive::load, kArchiveBufferSize);
    const DWORD_PTR count = ar.ReadCount();
    // An element takes at least its two-byte class tag.
    ar.CheckCount(count, sizeof(WORD));
    entries.reserve(count);
    for (DWORD_PTR i = 0; i < count; ++i) {
      // Every element is a new object of this class: a reference back to
      // an earlier one or another class is a damaged file.
      entries.emplace_back(static_cast<CNewAlbumObj*>(ar.ReadNewObject(RUNTIME_CLASS(CNewAlbumObj))));
    }
    ar.Close();
    return TRUE;
  } catch (CException* e) {
    e->Delete();
    entries.clear();
    return FALSE;
  }
}

BOOL WriteAlbumFile(const CString& folder, const CThumbnailList& list) {
  if (!CLbxApp::GetCurrent()->m_bSaveThumbnail) return FALSE;
  if (IsDesktop(folder)) return FALSE;
  // A picture that could not be read is not remembered: it is tried again
  // at the next visit.
  std::vector<const CObject*> stored;
  for (int i = 0; i < list.GetCount(); ++i)
    if (!list.GetAt(i)->IsUnreadable()) stored.push_back(list.GetAt(i));
  if (stored.empty() || GetDriveTypeA(folder) != DRIVE_FIXED) return FALSE;
  const CString target = AlbumPath(folder);
  CFile file;
  if (!file.Open(target, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive)) return FALSE;
  CWaitCursorScope wait;
  CurrentDocumentVersion version;
  try {
    CArchive ar(&file, CArchive::store, kArchiveBufferSize);
    ar.WriteCount(static_cast<DWORD_PTR>(stored.size()));
    for (const CObject* entry : stored) ar.WriteObject(entry);
    ar.Close();
    file.Close();
    return TRUE;
  } catch (CException* e) {
    e->Delete();
    file.Abort();
    std::remove(target);
    return FALSE;
  }
}
