/*
 * Splits an INI file into lines on Load and joins them again on Save, together with the encoding,
 * the line end and whether the last line had one. No index is kept: a lookup parses the lines
 * again, first for the section's header, then for the key between that header and SectionEnd. The
 * line numbers these helpers return hold only until the next insert or erase. Changes stay in
 * memory until Save is called.
 */
#include "platform/system/files/IniFile.h"

#include <cerrno>
#include <cstdio>

#include "platform/base/strings/CodePage.h"
#include "platform/base/types/WinError.h"
#include "platform/system/files/AtomicFile.h"

namespace {

bool IsBlank(WCHAR c) { return c == u' ' || c == u'\t'; }

WStringView Trim(WStringView text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Joins two bytes to a character, low byte first, from `start` on; an odd last byte is dropped.
// The casts to BYTE keep a byte such as 0xE9 from being sign-extended into the other half where
// char is signed.
WString DecodeUtf16(const std::string& bytes, std::size_t start) {
  WString text;
  for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
    text.push_back(static_cast<WCHAR>(static_cast<BYTE>(bytes[i]) | (static_cast<BYTE>(bytes[i + 1]) << 8)));
  }
  return text;
}

std::string EncodeUtf16(WStringView text) {
  std::string bytes = "\xFF\xFE";
  for (const WCHAR c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

}  // namespace

// The object is reset before anything is read, so a failed load leaves no lines, the ANSI encoding
// and CR LF line ends.
DWORD CIniFile::Load(const std::string& path, int* systemError) {
  *this = CIniFile();
  if (systemError) *systemError = 0;
  std::FILE* file = std::fopen(path.c_str(), "rbe");
  if (!file) {
    if (systemError) *systemError = errno;
    return WinErrorFromErrno(errno);
  }
  std::string bytes;
  char block[4096];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof(block), file)) > 0) bytes.append(block, got);
  // errno is taken before fclose, which may set it anew.
  const int readError = std::ferror(file) != 0 ? errno : 0;
  std::fclose(file);
  if (readError != 0) {
    if (systemError) *systemError = readError;
    return ERROR_READ_FAULT;
  }

  WString text;
  // The mark is cut off the text here, and Save puts it back by m_encoding. Left in, it would
  // become part of the first line and hide a section header there.
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    m_encoding = Encoding::Utf16;
    text = DecodeUtf16(bytes, 2);
  } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    m_encoding = Encoding::Utf8;
    text = Utf8ToUtf16(std::string_view(bytes).substr(3));
  } else {
    text = AnsiToWide(bytes);
  }

  bool newlineSeen = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    // CR LF counts as one line end, a lone CR or LF as one too. For "a\r\nb" the pair is found at
    // 1, line "a" is stored, and the next line starts at 3.
    const bool pair = text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
    // The first line end found becomes the one that Save writes between lines.
    if (!newlineSeen) {
      m_newline = pair ? u"\r\n" : WString(1, text[i]);
      newlineSeen = true;
    }
    m_lines.emplace_back(text, start, i - start);
    if (pair) ++i;
    start = i + 1;
  }
  // True when nothing follows the last line end, which includes an empty file. Otherwise the rest
  // is stored as a last line, and Save writes no line end after it.
  m_endsWithNewline = start == text.size();
  if (start < text.size()) m_lines.emplace_back(text, start);
  return ERROR_SUCCESS;
}

DWORD CIniFile::Save(const std::string& path) const {
  WString text;
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    text += m_lines[i];
    if (i + 1 < m_lines.size() || m_endsWithNewline) text += m_newline;
  }
  std::string bytes;
  switch (m_encoding) {
    case Encoding::Utf16: bytes = EncodeUtf16(text); break;
    case Encoding::Utf8: bytes = "\xEF\xBB\xBF" + Utf16ToUtf8(text); break;
    case Encoding::Ansi: bytes = WideToAnsi(text); break;
  }
  return ReplaceFileContents(path, bytes);
}

// Text after the first ']' is ignored, and a header without one runs to the end of the line: "[
// Fonts ] x" and "[Fonts" both name the section Fonts.
std::optional<WString> CIniFile::SectionHeader(WStringView line) {
  line = Trim(line);
  if (line.empty() || line.front() != u'[') return std::nullopt;
  line.remove_prefix(1);
  if (const std::size_t close = line.find(u']'); close != WStringView::npos) line = line.substr(0, close);
  return WString(Trim(line));
}

// Splits at the first '=', so "a=b=c" has the key "a" and the value "b=c"; a line without '=' is a
// key with an empty value. The entry's views point into the caller's line and must not outlive it
// or a change to it.
std::optional<CIniFile::Entry> CIniFile::KeyLine(WStringView line) {
  line = Trim(line);
  if (line.empty() || line.front() == u';' || line.front() == u'[') return std::nullopt;
  const std::size_t equals = line.find(u'=');
  if (equals == WStringView::npos) return Entry{line, WStringView()};
  return Entry{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

std::optional<std::size_t> CIniFile::FindSection(WStringView section) const {
  const WStringView wanted = Trim(section);
  for (std::size_t i = 0; i < m_lines.size(); ++i) {
    if (const auto header = SectionHeader(m_lines[i]); header && WStrEqualI(*header, wanted)) return i;
  }
  return std::nullopt;
}

// Whatever header comes next ends the section, even one of the same name, so the keys under a
// repeated header belong to a section that FindSection does not reach.
std::size_t CIniFile::SectionEnd(std::size_t header) const {
  std::size_t end = header + 1;
  while (end < m_lines.size() && !SectionHeader(m_lines[end])) ++end;
  return end;
}

std::optional<std::size_t> CIniFile::FindKey(std::size_t header, WStringView key) const {
  const WStringView wanted = Trim(key);
  const std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    if (const auto entry = KeyLine(m_lines[i]); entry && WStrEqualI(entry->key, wanted)) return i;
  }
  return std::nullopt;
}

std::optional<WString> CIniFile::Value(WStringView section, WStringView key) const {
  const auto header = FindSection(section);
  if (!header) return std::nullopt;
  const auto line = FindKey(*header, key);
  if (!line) return std::nullopt;
  // FindKey returns only lines that KeyLine accepted, so the result can be used without a test.
  WStringView value = KeyLine(m_lines[*line])->value;
  // Two characters are needed so that a lone quote is not taken for both the opening and the
  // closing one. Blanks inside the quotes survive: the value " a " in quotes keeps them.
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return WString(value);
}

std::vector<WString> CIniFile::SectionNames() const {
  std::vector<WString> names;
  for (const WString& line : m_lines) {
    const auto header = SectionHeader(line);
    if (!header) continue;
    bool seen = false;
    // Names keep the file's order and the spelling of their first appearance.
    for (const WString& name : names) seen = seen || WStrEqualI(name, *header);
    if (!seen) names.push_back(*header);
  }
  return names;
}

std::vector<WString> CIniFile::KeyNames(WStringView section) const {
  std::vector<WString> names;
  const auto header = FindSection(section);
  if (!header) return names;
  const std::size_t end = SectionEnd(*header);
  for (std::size_t i = *header + 1; i < end; ++i) {
    const auto entry = KeyLine(m_lines[i]);
    if (!entry) continue;
    bool seen = false;
    for (const WString& name : names) seen = seen || WStrEqualI(name, entry->key);
    if (!seen) names.emplace_back(entry->key);
  }
  return names;
}

// Unlike KeyNames, this keeps repeated keys, and unlike Value, it leaves quotes in place.
std::vector<WString> CIniFile::SectionLines(WStringView section) const {
  std::vector<WString> lines;
  const auto header = FindSection(section);
  if (!header) return lines;
  const std::size_t end = SectionEnd(*header);
  for (std::size_t i = *header + 1; i < end; ++i) {
    const auto entry = KeyLine(m_lines[i]);
    if (!entry) continue;
    WString line(entry->key);
    // KeyLine gives an empty value for both "key" and "key=", so the line itself is searched to
    // keep the two apart.
    if (m_lines[i].find(u'=') != WString::npos) line += u"=" + WString(entry->value);
    lines.push_back(std::move(line));
  }
  return lines;
}

// The value is stored as given, without trimming or added quotes. A section that is missing is
// appended at the end of the file with its key.
void CIniFile::SetValue(WStringView section, WStringView key, WStringView value) {
  const WString line = WString(Trim(key)) + u"=" + WString(value);
  const auto header = FindSection(section);
  if (!header) {
    m_lines.push_back(u"[" + WString(Trim(section)) + u"]");
    m_lines.push_back(line);
    return;
  }
  // The new line is built in full before it is assigned, which matters because the key's view
  // points into the line being replaced.
  if (const auto existing = FindKey(*header, key)) {
    // The key keeps its spelling; only its value changes.
    m_lines[*existing] = WString(KeyLine(m_lines[*existing])->key) + u"=" + WString(value);
    return;
  }
  // A new key goes after the section's last non-empty line, so blank lines
  // that separate it from the next section stay where they are.
  std::size_t at = SectionEnd(*header);
  while (at > *header + 1 && Trim(m_lines[at - 1]).empty()) --at;
  // With "[a]", "x=1", "" and "[b]", the section ends at 3, the search steps back over the blank
  // line to 2, and the new key lands right after "x=1". The search stops below the header, so a
  // section without keys gets its first one there.
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), line);
}

// Removes only the first match; a later line with the same key in that section then becomes the
// one that counts.
bool CIniFile::DeleteKey(WStringView section, WStringView key) {
  const auto header = FindSection(section);
  if (!header) return false;
  const auto line = FindKey(*header, key);
  if (!line) return false;
  m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*line));
  return true;
}

bool CIniFile::DeleteSection(WStringView section) {
  bool removed = false;
  // Each section of that name goes, with its comments and blank lines. The header is searched for
  // again in each round because the erase shifts the lines behind it.
  while (const auto header = FindSection(section)) {
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*header),
                  m_lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(*header)));
    removed = true;
  }
  return removed;
}
