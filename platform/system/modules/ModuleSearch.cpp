#include "platform/system/modules/ModuleSearch.h"

#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

#ifndef KAVELO_MODULE_DIR
#define KAVELO_MODULE_DIR "/usr/local/lib/kavelo"
#endif
#ifndef KAVELO_PROGRAM_DIR
#error "KAVELO_PROGRAM_DIR must be set by the build"
#endif

namespace {

// The program's own file as the system tells it at start: /proc/self/exe,
// or where /proc cannot tell (a container or a chroot without it), the
// path the kernel started the program from (AT_EXECFN of its auxiliary
// vector), made whole against the folder it was started in, its links
// followed; empty where neither names a file.
std::string ProgramFileAtStart() {
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length > 0) return std::string(buffer, static_cast<std::size_t>(length));
  const auto* started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  return started && realpath(started, buffer) ? std::string(buffer) : std::string();
}

const std::string& ProgramFile() {
  static const std::string file = ProgramFileAtStart();
  return file;
}

// Read as the program starts, before its main could leave the folder it
// was started in: a relative path names the program only from there.
[[maybe_unused]] const bool g_programFileRead = !ProgramFile().empty();

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[text.size() - suffix.size() + i])) != suffix[i]) return false;
  }
  return true;
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The name with Windows backslashes as slashes.
std::string NativeName(std::string_view name) {
  std::string native(name);
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

std::vector<std::string> SearchFolders() {
  // Never the current folder, where a program run in a folder of another
  // user would load that user's module (ExecutableFolder is never it).
  std::vector<std::string> folders;
  const auto add = [&](std::string_view folder) {
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.emplace_back(folder);
    }
  };
  add(ExecutableFolder());
  if (const char* path = std::getenv("KAVELO_MODULE_PATH")) {
    std::string_view rest(path);
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      add(rest.substr(0, colon));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  add(KAVELO_MODULE_DIR);
  return folders;
}

}  // namespace

std::vector<std::string> ModuleFileNameCandidates(std::string_view fileName, bool dataFile) {
  std::vector<std::string> names{std::string(fileName)};
  std::string stem(fileName);
  if (EndsWithNoCase(stem, ".dll") || EndsWithNoCase(stem, ".exe")) stem.resize(stem.size() - 4);
  for (const std::string& s : {stem, Lower(stem)}) {
    for (const std::string& candidate : {s + ".so", "lib" + s + ".so"}) {
      if (std::find(names.begin(), names.end(), candidate) == names.end()) names.push_back(candidate);
    }
    if (dataFile && std::find(names.begin(), names.end(), s + ".res") == names.end()) names.push_back(s + ".res");
  }
  return names;
}

std::vector<std::string> ModuleSearchFolders(std::string_view name) {
  const std::string native = NativeName(name);
  const std::size_t slash = native.rfind('/');
  if (slash == std::string::npos) return SearchFolders();
  return {slash == 0 ? std::string("/") : native.substr(0, slash)};
}

std::string ResolveModulePath(std::string_view name, bool dataFile) {
  const std::string native = NativeName(name);
  if (native.empty()) return std::string();
  const std::string fileName = native.substr(native.rfind('/') + 1);
  for (const std::string& folder : ModuleSearchFolders(name)) {
    for (const std::string& candidate : ModuleFileNameCandidates(fileName, dataFile)) {
      std::string path = folder == "/" ? "/" + candidate : folder + "/" + candidate;
      if (!IsRegularFile(path)) continue;
      char resolved[PATH_MAX];
      return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
    }
  }
  return std::string();
}

std::string ExecutablePath() { return ProgramFile(); }

std::string ExecutableFolder() {
  const std::string& path = ProgramFile();
  if (path.empty()) return ProgramFolder();
  const std::size_t slash = path.rfind('/');
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string ProgramFolder() { return KAVELO_PROGRAM_DIR; }
