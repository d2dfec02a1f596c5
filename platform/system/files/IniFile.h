#pragma once
// An INI file held as its lines, read and changed the way the Windows
// profile calls do it.
//
// Sections and keys compare without regard to case; the first of two equal
// sections or keys is the one that counts. Lines before the first section,
// empty lines and lines starting with ';' are kept but hold no key. Values
// lose surrounding blanks; Value() also strips one pair of matching quotes.
// A change rewrites only the lines it concerns, so the rest of the file
// (other sections, comments, the line ends and the encoding) stays as it
// was.
//
// Encodings: a UTF-16LE or UTF-8 file is recognised by its byte-order mark
// and written back the same way; any other file is text in the ANSI code
// page, and so is a new file.

#include <optional>
#include <string>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

class CIniFile {
 public:
  // Reads the file. A file that does not exist gives ERROR_FILE_NOT_FOUND
  // and leaves an empty object, ready to be filled and saved. The system's
  // error behind a failure goes into `systemError` (0 when it told none).
  DWORD Load(const std::string& path, int* systemError = nullptr);
  // Writes the whole file through a temporary file and a rename.
  DWORD Save(const std::string& path) const;

  std::optional<WString> Value(WStringView section, WStringView key) const;
  std::vector<WString> SectionNames() const;
  std::vector<WString> KeyNames(WStringView section) const;
  // The section's key lines as "key=value", blanks around them removed.
  std::vector<WString> SectionLines(WStringView section) const;

  void SetValue(WStringView section, WStringView key, WStringView value);
  // Both answer whether anything was removed.
  bool DeleteKey(WStringView section, WStringView key);
  bool DeleteSection(WStringView section);

 private:
  enum class Encoding { Ansi, Utf8, Utf16 };
  struct Entry {
    WStringView key;
    WStringView value;
  };

  static std::optional<WString> SectionHeader(WStringView line);
  static std::optional<Entry> KeyLine(WStringView line);
  // Index of the first header of the section, or none.
  std::optional<std::size_t> FindSection(WStringView section) const;
  // One past the last line of the section whose header is at `header`.
  std::size_t SectionEnd(std::size_t header) const;
  std::optional<std::size_t> FindKey(std::size_t header, WStringView key) const;

  std::vector<WString> m_lines;
  Encoding m_encoding = Encoding::Ansi;
  WString m_newline = u"\r\n";
  bool m_endsWithNewline = true;
};
