/*
 * Reads a text of bracketed sections and "key = value, value" lines into tables, leaving out
 * blocks meant for other platforms. Parse cuts the bytes into lines and hands each to ProcessLine,
 * where directives change the platform masks, headers change the current section, and other lines
 * add a key to it. Errors are raised as exceptions inside and leave Parse and the lookup calls as
 * result codes. Afterwards GetValues looks up one key, while FirstKey followed by repeated NextKey
 * calls walks a section.
 */
#include "driver/ui/tvq/definitions/DefinitionFile.h"

#include <new>

#include "driver/ui/tvq/interface/TvqException.h"
#include "driver/ui/tvq/interface/TvqResult.h"
#include "platform/base/strings/CodePage.h"

namespace {

constexpr LONG kIf = 0, kElif = 1, kElse = 2, kEndif = 3;
// Three platform bits: 1, 2 and 4.
constexpr LONG kAllPlatforms = 7;
// This system's platform is bit 0 of the masks.
constexpr LONG kThisPlatform = 1;
constexpr BYTE kEndOfFile = 0x1A;

// Runs an operation and turns what it raises into its utility code.
template <class F>
LONG Guarded(F&& f) {
  try {
    f();
    return odutil::kOk;
  } catch (const OdUtilException& e) {
    return e.GetCode();
  } catch (const std::bad_alloc&) {
    return odutil::kNoMemory;
  } catch (...) {
    return odutil::kOther;
  }
}

}  // namespace

// A lead byte that is last in the string does not count as a pair, so stepping two bytes at a time
// cannot jump over the terminating zero.
bool IsLeadBytePair(const char* p) { return IsDBCSLeadByte(static_cast<BYTE>(p[0])) && p[1] != 0; }

bool IsBlankChar(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b == 0x20 || (b >= 0x09 && b <= 0x0D);
}

const char* SkipBlanks(const char* p) {
  while (*p && !IsLeadBytePair(p) && IsBlankChar(*p)) ++p;
  return p;
}

// MAC's 6 includes MACOSX's 4, while only WIN32 has the bit of kThisPlatform, so of the three
// symbols only that one opens a block that is read here.
CDefinitionFile::CDefinitionFile()
    : m_symbols{{"WIN32", 1}, {"MACOSX", 4}, {"MAC", 6}},
      m_directives{{"if", kIf}, {"elif", kElif}, {"else", kElse}, {"endif", kEndif}} {}

CDefinitionFile::~CDefinitionFile() = default;

// Replaces the whole section rather than merging keys into it; the next Parse drops it again.
void CDefinitionFile::SetSection(const std::string& name, const KeyTable& keys) { m_sections[name] = keys; }

// The old sections are cleared before the arguments are checked, so a refused call leaves the
// tables empty. An error in a later line keeps the keys stored before it.
LONG CDefinitionFile::Parse(const BYTE* data, LONG length) {
  return Guarded([&] {
    m_sections.clear();
    // Every parse starts outside any section: lines before the first header
    // of this file belong to the section with the empty name.
    m_currentSection.clear();
    if (!data || length <= 0) throw OdUtilException(odutil::kBadArgument);
    const std::vector<Line> lines = SplitLines(data, length);
    m_activeMask = kAllPlatforms;
    m_remainingMask = 0;
    m_lastDirective = kEndif;
    for (const Line& line : lines) ProcessLine(line.c_str());
  });
}

// CR, LF and the pair CR LF each end one line. Empty lines in between are kept, but a last line
// without a line break is added only if it has text.
std::vector<CDefinitionFile::Line> CDefinitionFile::SplitLines(const BYTE* data, LONG length) {
  std::vector<Line> lines;
  Line current;
  for (LONG i = 0; i < length; ++i) {
    const BYTE b = data[i];
    // Both bytes of a double-byte character are copied together, so the second is never tested as
    // a line break or end mark.
    if (IsDBCSLeadByte(b) && i + 1 < length && data[i + 1] != 0) {
      current.push_back(static_cast<char>(b));
      current.push_back(static_cast<char>(data[++i]));
      continue;
    }
    // The mark is skipped wherever it stands and does not end the reading.
    if (b == kEndOfFile) continue;
    if (b == '\n' || b == '\r') {
      if (b == '\r' && i + 1 < length && data[i + 1] == '\n') ++i;
      lines.push_back(std::move(current));
      // A moved-from string has no specified content, so it is emptied before the next line is
      // gathered.
      current.clear();
      continue;
    }
    current.push_back(static_cast<char>(b));
  }
  if (!current.empty()) lines.push_back(std::move(current));
  return lines;
}

// Stops on the ending character without consuming it, so the caller can test what ended the token,
// or finds the zero at the end of the line.
const char* CDefinitionFile::ReadToken(const char* p, const Token& token, std::string* out) {
  if (!p) throw OdUtilException(odutil::kBadArgument);
  out->clear();
  while (*p) {
    if (IsLeadBytePair(p)) {
      out->append(p, 2);
      p += 2;
      continue;
    }
    if (token.terminator && *p == token.terminator) break;
    if (token.stop && *p == token.stop) {
      // With doubledStop, two stop characters in a row stand for one and reading goes on: with a
      // quote as the stop, a""b is read as a"b.
      if (token.doubledStop && p[1] == token.stop) {
        out->push_back(token.stop);
        p += 2;
        continue;
      }
      break;
    }
    // Blanks after the token are skipped here, so the caller sees the next meaningful character:
    // "ab = 1" gives "ab" and a pointer to the equals sign.
    if (token.blankStops && IsBlankChar(*p)) return SkipBlanks(p);
    out->push_back(*p++);
  }
  return p;
}

void CDefinitionFile::ProcessLine(const char* line) {
  const char* p = SkipBlanks(line);
  // Directives come before the platform test, because an #else or #endif has to be seen inside a
  // skipped block too.
  if (*p == '#') {
    ProcessDirective(p + 1);
    return;
  }
  // Inside a block meant for another platform nothing else is looked at.
  if (!(m_activeMask & kThisPlatform)) return;
  if (*p == '[') {
    std::string name;
    const char* end = ReadToken(p + 1, Token{']', false, false, 0}, &name);
    // Reaching the end of the line without a closing bracket is an error. Text after the bracket
    // is ignored, and a repeated header goes on filling the same section.
    if (*end != ']') throw OdUtilException(odutil::kSyntax);
    m_currentSection = name;
    return;
  }
  ParseKeyLine(p);
}

void CDefinitionFile::ProcessDirective(const char* p) {
  static const Token kWord{0, true, false, ';'};
  std::string word;
  p = ReadToken(SkipBlanks(p), kWord, &word);
  const auto directive = m_directives.find(word);
  if (directive == m_directives.end()) throw OdUtilException(odutil::kDirective);
  const LONG next = directive->second;
  // Conditional blocks do not nest: "if" opens a block only after "endif".
  const bool allowed = m_lastDirective == kEndif  ? next == kIf
                       : m_lastDirective == kElse ? next == kEndif
                                                  : next != kIf;
  if (!allowed) throw OdUtilException(odutil::kDirective);
  m_lastDirective = next;
  std::string symbol;
  ReadToken(SkipBlanks(p), kWord, &symbol);
  LONG value = 0;
  if (next == kIf || next == kElif) {
    const auto found = m_symbols.find(symbol);
    // An unknown symbol is an error, not a false condition.
    if (found == m_symbols.end()) throw OdUtilException(odutil::kDirective);
    value = found->second;
  }
  ApplyDirective(next, value);
}

// Keeps the platforms of the current branch and those no branch has taken yet. For "#if WIN32",
// "#elif MACOSX", "#else" the active mask goes 1, 4, 2 and the remaining mask 6, 2, 0; "#endif"
// makes all platforms active again.
void CDefinitionFile::ApplyDirective(LONG directive, LONG value) {
  switch (directive) {
    case kIf:
      m_activeMask = value & kAllPlatforms;
      m_remainingMask = kAllPlatforms & ~value;
      break;
    case kElif:
      // The symbol's own value, not cut down by what earlier branches took.
      m_activeMask = value & kAllPlatforms;
      m_remainingMask &= ~value;
      break;
    case kElse:
      m_activeMask = m_remainingMask;
      m_remainingMask = 0;
      break;
    default:
      m_activeMask = kAllPlatforms;
      m_remainingMask = 0;
      break;
  }
}

void CDefinitionFile::ParseKeyLine(const char* p) {
  if (*p == 0 || *p == ';') return;
  std::string key;
  p = SkipBlanks(ReadToken(p, Token{'=', true, false, ';'}, &key));
  // A key is a single word: in "a b = 1" the token ends at the blank, the next character is "b",
  // and the line is refused.
  if (*p != '=') throw OdUtilException(odutil::kSyntax);
  ValueList values;
  ParseValueList(SkipBlanks(p + 1), &values);
  // A line such as "= 1" is checked for form but stores nothing.
  if (key.empty()) return;
  KeyTable& keys = m_sections[m_currentSection];
  // A key may occur once per section, even when the section's header is repeated; a second one
  // stops the parse and the first value stays.
  if (!keys.emplace(key, std::move(values)).second) throw OdUtilException(odutil::kDirective);
}

// Reads values up to a semicolon or the end of the line: a, "b, c", d gives three values, and a,,b
// has an empty one in the middle. Text after a value that does not start with a comma ends the
// list.
const char* CDefinitionFile::ParseValueList(const char* p, ValueList* values) {
  for (;;) {
    p = SkipBlanks(p);
    if (*p == 0 || *p == ';') return p;
    std::string value;
    if (*p == '"') {
      p = ReadToken(p + 1, Token{'"', false, true, 0}, &value);
      // A missing closing quote is accepted, and the value then runs to the end of the line.
      if (*p == '"') ++p;
    } else {
      p = ReadToken(p, Token{',', true, false, ';'}, &value);
    }
    values->push_back(std::move(value));
    p = SkipBlanks(p);
    if (*p != ',') return p;
    p = SkipBlanks(p + 1);
    // A comma at the very end of the line adds one empty value; a comma followed by a semicolon
    // does not.
    if (*p == 0) {
      values->emplace_back();
      return p;
    }
  }
}

// A missing section or key is not an error: the code is kOk, found stays false and values is left
// untouched.
LONG CDefinitionFile::GetValues(const std::string& section, const std::string& key, ValueList* values, bool* found) {
  *found = false;
  return Guarded([&] {
    const auto s = m_sections.find(section);
    if (s == m_sections.end()) return;
    const auto k = s->second.find(key);
    if (k == s->second.end()) return;
    *values = k->second;
    *found = true;
  });
}

LONG CDefinitionFile::FirstKey(const std::string& section, bool* found) {
  *found = false;
  return Guarded([&] {
    m_enumerating = false;
    const auto s = m_sections.find(section);
    if (s == m_sections.end()) return;
    // The walk runs over a copy, so a later SetSection or Parse cannot invalidate the cursor.
    m_snapshot = s->second;
    if (m_snapshot.empty()) return;
    m_cursor = m_snapshot.begin();
    m_enumerating = true;
    *found = true;
  });
}

// The last flag arrives together with the final key, so the caller stops after using it; one more
// call, or a call without a successful FirstKey, returns kBadArgument.
LONG CDefinitionFile::NextKey(std::string* key, ValueList* values, bool* last) {
  *last = true;
  if (!m_enumerating || m_cursor == m_snapshot.end()) return odutil::kBadArgument;
  return Guarded([&] {
    *key = m_cursor->first;
    *values = m_cursor->second;
    ++m_cursor;
    *last = m_cursor == m_snapshot.end();
  });
}
