/*
 * Wraps CDrvFile for reading one existing file: the constructor opens it or throws, so a
 * constructed object always starts with an open file.
 */
#include "driver/ui/tvq/definitions/UtilFile.h"

#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/tvq/interface/TvqException.h"
#include "driver/ui/tvq/interface/TvqResult.h"

CUtilFile::CUtilFile(LPCWSTR path) {
  if (path) SafeStrCopyNW(m_path, kOdUtilPathChars, path, kOdUtilPathChars - 1);
  m_file.SetFileName(m_path);
  if (!m_file.Create(GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    throw OdUtilException(odutil::kCannotOpen);
}

LONG CUtilFile::GetSize() {
  const LONG size = static_cast<LONG>(m_file.GetSize());
  if (size < 0) throw OdUtilException(odutil::kCannotRead);
  return size;
}

LONG CUtilFile::Read(LONG count, void* buffer, LONG* bytesRead) {
  // Unlike the constructor and GetSize, Read answers its codes instead of throwing; CUtilFileImage
  // turns a failing one into an exception.
  if (count < 0 || !buffer) return odutil::kBadArgument;
  const DWORD read = m_file.Read(buffer, static_cast<DWORD>(count), nullptr);
  if (read == 0xFFFFFFFF) return odutil::kCannotRead;
  // The count can be below the one asked for, so callers take their length from here.
  if (bytesRead) *bytesRead = static_cast<LONG>(read);
  return odutil::kOk;
}

void CUtilFile::Close() { m_file.Close(); }

bool UtilFileExists(LPCWSTR path) { return path && path[0] && CDrvFile::Exists(path); }

bool UtilIsEmptyPath(LPCWSTR path) { return !path || path[0] == 0; }
