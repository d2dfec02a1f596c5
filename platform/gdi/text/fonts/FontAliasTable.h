#pragma once
// The table of face names that documents use and the installed families they
// resolve to (data/fonts/font-aliases.txt). Faces compare case-insensitively.

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/strings/WideString.h"

struct FontAlias {
  WString face;
  std::vector<std::string> families;  // UTF-8 family names, in order of preference
  bool metric = false;                // same advances as the first family: enumerated under `face`
};

enum class GenericFamily { Sans, Serif, Monospace };

class FontAliasTable {
 public:
  // Parses the text of an alias file. Lines that are not "face = families"
  // or a section header are ignored.
  static FontAliasTable Parse(std::string_view text);

  // The program's table, read once from the data folder ($KAVELO_DATA_DIR,
  // else the folder the build was configured with). A missing file gives an
  // empty table: every face then resolves through fontconfig alone.
  static const FontAliasTable& Installed();

  const FontAlias* Find(WStringView face) const;
  const std::vector<FontAlias>& Aliases() const { return m_aliases; }
  const std::vector<std::string>& Generic(GenericFamily which) const;

 private:
  std::vector<FontAlias> m_aliases;
  std::vector<std::string> m_sans;
  std::vector<std::string> m_serif;
  std::vector<std::string> m_monospace;
};

// Where the program's data files live.
std::string KaveloDataDir();
