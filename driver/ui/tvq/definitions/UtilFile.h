#pragma once
// A file opened for reading by the definition-file loader, and the two
// path tests it uses. Open, size and read failures raise OdUtilException
// with utility codes 5 (open), 6 (size or read) and 2 (bad argument).

#include "driver/ui/config/files/DrvFile.h"
#include "driver/ui/tvq/interface/TvqPresetRecords.h"
#include "platform/base/types/WinTypes.h"

class CUtilFile {
 public:
  // Opens the file with read access, sharing read, existing only.
  explicit CUtilFile(LPCWSTR path);
  CUtilFile(const CUtilFile&) = delete;
  CUtilFile& operator=(const CUtilFile&) = delete;

  // The size as a signed 32-bit count; 2 GiB and more raise 6.
  LONG GetSize();
  // 0 and the bytes read; 2 for a negative count or a null buffer.
  LONG Read(LONG count, void* buffer, LONG* bytesRead);
  // A second close does nothing.
  void Close();
  LPCWSTR Path() const { return m_path; }

 private:
  WCHAR m_path[kOdUtilPathChars] = {};
  CDrvFile m_file;
};

bool UtilFileExists(LPCWSTR path);
bool UtilIsEmptyPath(LPCWSTR path);
