/*
 * Turns the alias text into lookup lists: the text is cut into lines, each line into a key and its
 * families, and the current section decides where they are stored. The process-wide table is built
 * on first use from a path picked out of the environment and the program folders, and stays as it
 * is afterwards. Lookups only read it, so the pointers and references they hand out last as long
 * as the table.
 */
#include "platform/gdi/text/fonts/FontAliasTable.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "platform/base/runtime/GrowingBuffer.h"
#include "platform/system/files/KaveloFolders.h"
#include "platform/system/files/ToolFiles.h"
#include "platform/system/modules/ModuleSearch.h"

namespace {

// Also drops a carriage return, so a file with CRLF line ends parses the same. The result is a
// view into the caller's text.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Empty items are dropped: "A, ,B" gives A and B, and a list of commas alone gives nothing, which
// makes Parse skip the line.
std::vector<std::string> SplitFamilies(std::string_view list) {
  std::vector<std::string> out;
  while (!list.empty()) {
    const auto comma = list.find(',');
    const auto item = Trim(list.substr(0, comma));
    if (!item.empty()) out.emplace_back(item);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return out;
}

}  // namespace

FontAliasTable FontAliasTable::Parse(std::string_view text) {
  FontAliasTable table;
  // Lines before the first header are Top, where only three keys count. An unknown header such as
  // [other] has no '=' and is skipped, leaving the section as it was.
  enum class Section { Top, Metric, Substitute } section = Section::Top;
  while (!text.empty()) {
    const auto eol = text.find('\n');
    auto line = Trim(text.substr(0, eol));
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line == "[metric]") {
      section = Section::Metric;
      continue;
    }
    if (line == "[substitute]") {
      section = Section::Substitute;
      continue;
    }
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const auto key = Trim(line.substr(0, eq));
    auto families = SplitFamilies(line.substr(eq + 1));
    // Each stored alias thus has at least one family; enumeration takes the first without
    // checking.
    if (key.empty() || families.empty()) continue;
    if (section == Section::Top) {
      if (key == "default") table.m_sans = std::move(families);
      else if (key == "serif") table.m_serif = std::move(families);
      else if (key == "monospace") table.m_monospace = std::move(families);
      continue;
    }
    table.m_aliases.push_back(FontAlias{Utf8ToUtf16(key), std::move(families), section == Section::Metric});
  }
  return table;
}

const FontAliasTable& FontAliasTable::Installed() {
  static const FontAliasTable table = [] {
    // Read as a program reads its input: a folder, an empty file or a read
    // that fails is told with the file and why (the table is never empty).
    GrowingBuffer text;
    FontAliasTable unread;
    if (!ReadToolInput(InstalledPath(), &text, &unread.m_failure)) return unread;
    return Parse(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  }();
  return table;
}

std::string FontAliasTable::InstalledPath() {
  constexpr const char* kName = "font-aliases.txt";
  if (const char* dir = std::getenv("KAVELO_DATA_DIR"); dir && *dir) return JoinPath(JoinPath(dir, "fonts"), kName);
  // A program that lies elsewhere (the driver's, in the machine's driver
  // folder) reads the table of the folder the programs were put in; one
  // beside the program that cannot be read is not passed over.
  const std::string beside = JoinPath(ExecutableFolder(), kName);
  const std::string programs = JoinPath(ProgramFolder(), kName);
  struct stat info {};
  // Only a file known to be absent gives way; when neither exists, the path beside the program is
  // the one reported.
  if (stat(beside.c_str(), &info) != 0 && errno == ENOENT && stat(programs.c_str(), &info) == 0) return programs;
  return beside;
}

const FontAlias* FontAliasTable::Find(WStringView face) const {
  for (const auto& alias : m_aliases) {
    // The first entry wins when a face is listed twice.
    if (WStrEqualI(alias.face, face)) return &alias;
  }
  return nullptr;
}

const std::vector<std::string>& FontAliasTable::Generic(GenericFamily which) const {
  switch (which) {
    case GenericFamily::Serif:
      return m_serif;
    case GenericFamily::Monospace:
      return m_monospace;
    case GenericFamily::Sans:
      break;
  }
  return m_sans;
}
