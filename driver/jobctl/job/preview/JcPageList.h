#pragma once
// The page list of a preview: a temporary file ("JCP" names) in the job's
// spool folder that starts with the 32-byte magic "OndixPrintDriver" and
// holds one 72-byte entry per sheet (a poster's page takes one entry per
// tile, all with its name), and the spool files it names, opened and
// mapped one at a time.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

constexpr std::size_t kPageListMagicBytes = 32;
constexpr std::size_t kPageListEntryBytes = 72;
constexpr std::size_t kPageListNameChars = 32;  // with the terminator

struct PageListEntry {
  DWORD sheet = 0;  // the page's sheet number, +1 for each further tile
  DWORD blank = 0;  // 1: the page has no records
  WString name;     // file name and extension of the page's first file

  // Field by field, little-endian; a name of 32 characters or more does not fit.
  bool Write(BYTE out[kPageListEntryBytes]) const;
  static PageListEntry Read(const BYTE in[kPageListEntryBytes]);
};

class JcPageListFile {
 public:
  JcPageListFile() = default;
  ~JcPageListFile();
  JcPageListFile(const JcPageListFile&) = delete;
  JcPageListFile& operator=(const JcPageListFile&) = delete;

  // Makes the file with a temporary name in `folder` (or the system's
  // temporary folder, then the Windows folder), for this process only.
  bool Create(const WString& folder);
  bool IsOpen() const { return m_fd >= 0; }
  const WString& Path() const { return m_path; }
  // Appends `count` entries for a page, the sheet number rising by one.
  bool Append(PageListEntry entry, DWORD count);
  // The entries as the file holds them now; false when it cannot be read
  // or is not a page list.
  bool ReadAll(std::vector<PageListEntry>* entries) const;
  // Closes and deletes the file.
  void Remove();

 private:
  int m_fd = -1;
  WString m_path;
};

// A spool file of the job opened for reading and writing, exclusively, and
// mapped whole; files of 4 GiB or more are refused.
class JcSpoolFile {
 public:
  JcSpoolFile() = default;
  ~JcSpoolFile();
  JcSpoolFile(const JcSpoolFile&) = delete;
  JcSpoolFile& operator=(const JcSpoolFile&) = delete;

  bool Open(const std::string& path);
  BYTE* Data() const { return m_view; }
  std::size_t Size() const { return m_size; }
  void Close();

 private:
  int m_fd = -1;
  BYTE* m_view = nullptr;
  std::size_t m_size = 0;
};

// The path of `name` in `folder`; empty when the name is not a bare file
// name (it could reach another folder) or the path passes 259 characters.
std::string JcSpoolPath(const WString& folder, WStringView name);
