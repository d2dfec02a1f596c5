#include "app/browser/albums/PictureFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "app/browser/albums/AlbumFile.h"
#include "app/browser/albums/NewAlbumObj.h"
#include "app/browser/albums/PictureLoaders.h"
#include "app/document/application/DocumentPaths.h"
#include "app/drawlib/view/WaitCursor.h"
#include "app/res/resource.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/strings/CodePage.h"
#include "platform/base/strings/FileNames.h"
#include "platform/framework/documents/Document.h"
#include "platform/imaging/LoaderResult.h"

namespace {

// Only what a picture part can read: a GIF would be listed and then fail
// to be placed.
constexpr const char* kPictureExtensions[] = {".BMP", ".JPG", ".PCD", ".PNG", ".TIF", ".EMF", ".WMF"};

// A stored size matches when, taken as a signed 32-bit number and widened,
// it equals the file's size: files of 2 GiB and more never match.
bool SameSize(DWORD stored, long long actual) { return static_cast<long long>(static_cast<int32_t>(stored)) == actual; }

// A photograph is shown the way up its file says (the orientation of a
// JPEG's Exif block or of a TIFF), and so is its thumbnail; one stored
// before thumbnails were made that way may show it sideways. Such
// thumbnails carry this mark in their entry's name, a caption that is
// otherwise always empty, so that an older one is made again once, whatever
// the file's size and time say.
constexpr const char* kShownUprightMark = "upright";

bool TurnsAsItsFileSays(const CString& name) {
  const CString tail = LastFourUpper(name);
  return tail == ".JPG" || tail == ".TIF";
}

// The name an entry for the file carries.
CString EntryName(const CString& name) { return TurnsAsItsFileSays(name) ? kShownUprightMark : ""; }

// Takes out of the old entries the first one for this file that is still
// valid, or null.
std::unique_ptr<CNewAlbumObj> TakeUnchanged(AlbumEntries& old, const CString& name, long long size, CTime modified) {
  for (auto it = old.begin(); it != old.end(); ++it) {
    const CNewAlbumObj& entry = **it;
    if (strcasecmp(GetFileNameOfPath(entry.m_strPath), name) == 0 && SameSize(entry.m_dwFileSize, size) &&
        entry.m_timeModified == modified && entry.m_strName == EntryName(name)) {
      std::unique_ptr<CNewAlbumObj> taken = std::move(*it);
      old.erase(it);
      return taken;
    }
  }
  return nullptr;
}

}  // namespace

bool IsBrowserPicture(LPCSTR name, int* metafile) {
  const CString tail = LastFourUpper(name);
  for (const char* extension : kPictureExtensions) {
    if (tail == extension) {
      if (metafile) *metafile = IsMetafilePath(name) ? 1 : 0;
      return true;
    }
  }
  return false;
}

std::vector<CString> ListFolderFiles(const CString& folder) {
  std::vector<CString> names;
  DIR* dir = ::opendir(folder);
  if (!dir) return names;
  const CString base = SetTrailingSeparator(folder, TRUE);
  while (const dirent* entry = ::readdir(dir)) {
    struct stat st {};
    if (::stat(base + entry->d_name, &st) == 0 && S_ISREG(st.st_mode)) names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  return names;
}

void BuildFolderThumbnails(const CString& folder, CThumbnailList& list) {
  CWaitCursorScope wait;
  for (const CString& name : ListFolderFiles(folder)) {
    int metafile = 0;
    if (!IsBrowserPicture(name, &metafile)) continue;
    CNewAlbumObj loaded;
    if (loaded.LoadFile(folder + name) != 0) continue;
    if (loaded.FitWithin(CNewAlbumObj::kThumbnailSide, CNewAlbumObj::kThumbnailSide) != 0) continue;
    auto entry = std::make_unique<CAlbumObj>();
    HGLOBAL block = loaded.Detach();
    if (!entry->Attach(block)) {
      GlobalFree(block);
      continue;
    }
    entry->m_strPath = folder + name;
    entry->m_bMetafile = metafile;
    list.Append(std::move(entry));
  }
}

void LoadFolderThroughAlbum(const CString& folder, CThumbnailList& list, bool keepUnreadable) {
  const CString base = SetTrailingSeparator(folder, TRUE);
  AlbumEntries old;
  ReadAlbumFile(folder, old);
  bool changed = false;
  for (const CString& name : ListFolderFiles(folder)) {
    int metafile = 0;
    if (!IsBrowserPicture(name, &metafile)) continue;
    const CString path = base + name;
    struct stat st {};
    if (::stat(path, &st) != 0) continue;
    const CTime modified(static_cast<LONGLONG>(st.st_mtime));
    std::unique_ptr<CNewAlbumObj> entry = TakeUnchanged(old, name, st.st_size, modified);
    if (!entry) {
      entry = std::make_unique<CNewAlbumObj>();
      if (entry->LoadFile(path) == 0) {
        // A bitmap that cannot be shrunk stays as it was loaded.
        entry->FitWithin(CNewAlbumObj::kThumbnailSide, CNewAlbumObj::kThumbnailSide);
        entry->m_dwFileSize = static_cast<DWORD>(st.st_size);
        entry->m_timeModified = modified;
        changed = true;
      } else if (!keepUnreadable) {
        continue;
      }
    }
    entry->m_strPath = path;
    entry->m_strName = EntryName(name);
    entry->m_bMetafile = metafile;
    list.InsertSorted(std::move(entry));
  }
  const bool leftOver = !old.empty();
  old.clear();
  if (!list.IsEmpty() && (leftOver || changed)) WriteAlbumFile(folder, list);
}

WString CannotShowPictureText(const CString& path, int loadResult) {
  UINT reason = IDS_PICTURE_CANNOT_BE_READ;
  LPCSTR fallback = "it cannot be read";
  switch (loadResult) {
    case kLoadUnreadable:
      reason = IDS_PICTURE_ENDS_EARLY;
      fallback = "the file ends early or is damaged";
      break;
    case kLoadUnsupported:
      reason = IDS_PICTURE_NOT_SUPPORTED;
      fallback = "it is not a picture of a kind the program reads";
      break;
    case kLoadNoMemory:
      reason = IDS_PICTURE_NO_MEMORY;
      fallback = "there is not enough memory to read it";
      break;
    default:
      break;
  }
  const CString name = GetFileNameOfPath(path);
  CString text;
  text.Format(AfxLoadStringOr(IDS_PICTURE_CANNOT_SHOW, "\"%s\" cannot be shown: %s."), name.GetString(),
              AfxLoadStringOr(reason, fallback).GetString());
  return TextNamingFileToWide(text.GetString(), name.GetString());
}

WString CannotOpenPictureText(const CString& path) {
  CString reason;
  const int file = ::open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    reason = std::strerror(errno);
  } else {
    ::close(file);
    reason = AfxLoadStringOr(IDS_PICTURE_CANNOT_BE_READ, "it cannot be read");
  }
  const CString name = GetFileNameOfPath(path);
  CString text;
  text.Format(AfxLoadStringOr(IDS_PICTURE_CANNOT_OPEN, "\"%s\" cannot be opened: %s."), name.GetString(),
              reason.GetString());
  return TextNamingFileToWide(text.GetString(), name.GetString());
}

WString UnreadablePicturesNote(const CThumbnailList& list) {
  const CAlbumObj* first = nullptr;
  int more = 0;
  for (int i = 0; i < list.GetCount(); ++i) {
    const CAlbumObj* entry = list.GetAt(i);
    if (!entry->IsUnreadable()) continue;
    if (first)
      ++more;
    else
      first = entry;
  }
  if (!first) return WString();
  WString note = CannotShowPictureText(first->m_strPath, first->m_nLoadResult);
  if (more == 1) {
    const CString one = AfxLoadStringOr(IDS_PICTURE_ONE_MORE_UNREADABLE, " One more picture cannot be shown.");
    note += AnsiToWide(one.GetString());
  } else if (more > 1) {
    CString others;
    others.Format(AfxLoadStringOr(IDS_PICTURES_MORE_UNREADABLE, " %d more pictures cannot be shown."), more);
    note += AnsiToWide(others.GetString());
  }
  return note;
}
