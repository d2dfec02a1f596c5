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

  // The program's table, read once from InstalledPath(). A table that
  // cannot be read is empty (every face then resolves through fontconfig
  // alone) and says why in ReadFailure.
  static const FontAliasTable& Installed();
  // Where the program's table is: font-aliases.txt beside the program, as
  // the build and an installation put it with the program's other data
  // (ExecutableFolder), or under fonts/ of $KAVELO_DATA_DIR when that is set.
  static std::string InstalledPath();

  const FontAlias* Find(WStringView face) const;
  const std::vector<FontAlias>& Aliases() const { return m_aliases; }
  const std::vector<std::string>& Generic(GenericFamily which) const;
  // "cannot read PATH: REASON" for a table that could not be read; empty
  // for one that was.
  const std::string& ReadFailure() const { return m_failure; }

 private:
  std::vector<FontAlias> m_aliases;
  std::vector<std::string> m_sans;
  std::vector<std::string> m_serif;
  std::vector<std::string> m_monospace;
  std::string m_failure;
};
