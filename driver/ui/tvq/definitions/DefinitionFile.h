#pragma once
// The reader of the driver's definition files: line-oriented text in the
// ANSI code page (single- or double-byte) with named sections of key lines
// ("key = value, value, ...") and conditional blocks ("#if WIN32" ...
// "#endif") that choose lines by platform. A file is parsed once into a
// table of sections, keys and value lists; then the value list of one key
// and the keys of one section in order can be asked.
//
// Names, keys and values are bytes of the file's code page and are never
// converted; the tables compare them byte by byte as unsigned bytes, case
// counting, a prefix first, which is the order keys are enumerated in
// ("1", "10", "2").
//
// Every public operation answers a utility code (TvqResult.h): 0, or 2 (no
// data), 3 (a header without "]", a key line without "="), 7 (a directive
// out of order or unknown, an unknown symbol, a key repeated in a section),
// 1 (memory) or 12 (anything else).

#include <map>
#include <string>
#include <vector>

#include "platform/base/types/WinTypes.h"

class CDefinitionFile {
 public:
  using ValueList = std::vector<std::string>;
  using KeyTable = std::map<std::string, ValueList>;
  using SectionTable = std::map<std::string, KeyTable>;

  CDefinitionFile();
  virtual ~CDefinitionFile();
  CDefinitionFile(const CDefinitionFile&) = delete;
  CDefinitionFile& operator=(const CDefinitionFile&) = delete;

  // Builds the table from length bytes. Lines before a failing line stay
  // in the table; the caller treats the table as failed.
  LONG Parse(const BYTE* data, LONG length);
  // found false when the section or key is missing (values untouched).
  LONG GetValues(const std::string& section, const std::string& key, ValueList* values, bool* found);
  // Takes a snapshot of the section's keys; found when it has at least one.
  LONG FirstKey(const std::string& section, bool* found);
  // The key at the cursor of the snapshot; last once the cursor has passed
  // the last key.
  LONG NextKey(std::string* key, ValueList* values, bool* last);

  const SectionTable& Sections() const { return m_sections; }
  // Replaces (or adds) a whole section.
  void SetSection(const std::string& name, const KeyTable& keys);
  void ClearSections() { m_sections.clear(); }

 protected:
  SectionTable& MutableSections() { return m_sections; }

 private:
  // A line of the file, without its line end; a NUL hides the rest.
  using Line = std::string;
  struct Token {
    char stop = 0;  // the stop byte, 0 for none
    bool blankStops = false;
    bool doubledStop = false;
    char terminator = 0;  // 0 for none
  };

  static std::vector<Line> SplitLines(const BYTE* data, LONG length);
  void ProcessLine(const char* line);
  void ProcessDirective(const char* p);
  void ApplyDirective(LONG directive, LONG symbolValue);
  void ParseKeyLine(const char* p);
  const char* ParseValueList(const char* p, ValueList* values);
  // Copies bytes up to NUL, the terminator, the stop byte or a blank (as the
  // token says) and answers where it stopped; behind a blank the following
  // blanks are skipped.
  static const char* ReadToken(const char* p, const Token& token, std::string* out);

  SectionTable m_sections;
  LONG m_activeMask = 7;
  LONG m_remainingMask = 0;
  LONG m_lastDirective = 3;
  std::map<std::string, LONG> m_symbols;
  std::map<std::string, LONG> m_directives;
  std::string m_currentSection;
  KeyTable m_snapshot;
  KeyTable::const_iterator m_cursor;
  bool m_enumerating = false;
};

// The character rules of the ANSI code page the reader splits and tokenises by.
bool IsLeadBytePair(const char* p);
bool IsBlankChar(char c);
const char* SkipBlanks(const char* p);
