/*
 * Answers questions about document paths, mostly from the text alone by looking for the last '/'
 * or '.'. Only FindWritableFolder and IsLabelDocumentFile touch the disk, the first by making a
 * file, the second to rule out folders and to look into "vkq" files.
 */
#include "app/document/application/DocumentPaths.h"

#include "app/document/olderformats/OlderChunkReader.h"
#include "platform/base/strings/CodePage.h"
#include "platform/framework/core/Exception.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr LPCSTR kCurrentExtension = "kv4";
constexpr LPCSTR kProbeFileName = "This file is created by Ondix Kavelo.tmp";
}  // namespace

CString GetFolderOfPath(const CString& path) {
  const int slash = path.ReverseFind('/');
  if (slash < 0) return CString();
  // For "/a.kv4" the slash is at 0 and Left(0) would be empty, which means no folder; the root is
  // therefore answered by name.
  return slash == 0 ? CString("/") : path.Left(slash);
}

CString GetFileNameOfPath(const CString& path) {
  const int slash = path.ReverseFind('/');
  return slash < 0 ? CString() : path.Mid(slash + 1);
}

CString GetLowerExtension(const CString& path) {
  // Without a dot ReverseFind gives -1 and Mid(0) takes the whole path. A dot in a folder name
  // counts too: "/a.b/c" gives "b/c".
  CString extension = path.Mid(path.ReverseFind('.') + 1);
  extension.MakeLower();
  return extension;
}

BOOL IsOlderDocumentFile(const CString& path) {
  const CString extension = GetLowerExtension(path);
  return extension == "kv1" || extension == "kv2" || extension == "kv3";
}

CString ForceCurrentExtension(CString& path) {
  const int dot = path.ReverseFind('.');
  const int slash = path.ReverseFind('/');
  // A dot before the last slash belongs to a folder, so "/a.b/c" becomes "/a.b/c.kv4" and not
  // "/a.kv4".
  if (dot < 0 || dot < slash) {
    path += ".kv4";
  } else if (path.Mid(dot + 1).CompareNoCase(kCurrentExtension) != 0) {
    path = path.Left(dot) + ".kv4";
  }
  return CString(kCurrentExtension);
}

CString FindWritableFolder(const CString& folder, const CString& fallback) {
  if (folder.IsEmpty()) return fallback;
  CString probe = folder;
  if (probe.Right(1) != "/") probe += '/';
  probe += kProbeFileName;
  // Really making a file also finds obstacles that permission bits do not show, such as a
  // read-only file system.
  const int fd = ::open(probe, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fallback;
  const bool written = ::write(fd, "", 0) == 0;
  ::close(fd);
  const bool removed = ::unlink(probe) == 0;
  return written && removed ? folder : fallback;
}

BOOL IsLabelDocumentFile(const CString& path) {
  const CString extension = GetLowerExtension(path);
  // The slash in this set also turns away paths whose last dot lies in a folder name.
  if (extension.IsEmpty() || strpbrk(extension, "#%;/\\") != nullptr) return FALSE;
  // A folder is none, whatever its name ends in.
  struct stat st {};
  // A path that does not exist passes this test, so a "kv4" name counts as a document before its
  // file is there.
  if (::stat(path, &st) == 0 && S_ISDIR(st.st_mode)) return FALSE;
  if (extension == "kv1" || extension == "kv2" || extension == "kv3" || extension == kCurrentExtension) return TRUE;
  if (extension != "vkq") return FALSE;
  // A file that cannot be read as an older document is none.
  try {
    const int flag = ReadOlderDocumentApplicationFlag(path);
    return flag == 2 || flag == 4;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
}

CString SetTrailingSeparator(const CString& path, BOOL add) {
  if (path == "/") return path;
  const bool ends = !path.IsEmpty() && path[path.GetLength() - 1] == '/';
  if (add) return ends ? path : path + "/";
  return ends ? path.Left(path.GetLength() - 1) : path;
}

int FindPathSeparator(const CString& path, BOOL first) {
  const int length = path.GetLength();
  int found = -1;
  for (int i = 0; i < length; ++i) {
    const BYTE c = static_cast<BYTE>(path[i]);
    // The scan runs forward because a trail byte can only be told from its lead byte. A lead byte
    // without a valid trail counts as a single byte, so a '/' right after it is still found.
    if (IsDBCSLeadByte(c) && i + 1 < length && _ismbbtrail(static_cast<BYTE>(path[i + 1]))) {
      ++i;
      continue;
    }
    if (c != '/') continue;
    if (first) return i;
    found = i;
  }
  return found;
}
