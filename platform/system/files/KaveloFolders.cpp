/*
 * Works out the machine's and the user's folders from the environment, with a fallback for each,
 * and makes folders on request. Nothing is remembered, so a changed variable counts from the next
 * call. Asking for a root, config or data folder does not create it.
 */
#include "platform/system/files/KaveloFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/base/types/WinError.h"

#ifndef KAVELO_DEFAULT_ROOT
#error "KAVELO_DEFAULT_ROOT must be set by the build"
#endif

namespace {

// An unset variable and an empty one look the same to the callers, and both lead to the fallback.
std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// XDG asks that relative values be ignored.
std::string XdgFolder(const char* variable, const char* fallbackUnderHome) {
  std::string value = EnvironmentValue(variable);
  if (!value.empty() && value.front() == '/') return value;
  return JoinPath(UserHomeFolder(), fallbackUnderHome);
}

}  // namespace

std::string UserHomeFolder() {
  std::string home = EnvironmentValue("HOME");
  if (!home.empty()) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

std::string XdgConfigHome() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

std::string XdgDataHome() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string KaveloMachineRoot() {
  std::string root = EnvironmentValue("KAVELO_ROOT");
  return root.empty() ? std::string(KAVELO_DEFAULT_ROOT) : root;
}

std::string KaveloUserConfigFolder() { return JoinPath(XdgConfigHome(), "kavelo"); }

std::string KaveloUserDataFolder() { return JoinPath(XdgDataHome(), "kavelo"); }

std::string KaveloUserPrivateFolder(const std::string& name) {
  const std::string folder = JoinPath(KaveloUserDataFolder(), name);
  if (CreateFolderChain(folder, kUserFolderMode) != ERROR_SUCCESS) return {};
  struct stat info {};
  // CreateFolderChain follows links and accepts one that leads to a folder; lstat looks at the
  // name itself, so a link is refused here.
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) return {};
  // A folder with 0755 has 055 left under the mask and is set to 0700; one with 0700 is left
  // alone.
  if ((info.st_mode & 077) != 0 && chmod(folder.c_str(), kUserFolderMode) != 0) return {};
  return folder;
}

// Works upwards until a folder exists, then makes the missing ones on the way back. For "/a/b/c"
// with only "/a" there, it makes "/a/b" and then "/a/b/c", both with `mode` less the process's
// umask.
DWORD CreateFolderChain(const std::string& path, mode_t mode) {
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? ERROR_SUCCESS : ERROR_DIRECTORY;
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    if (const DWORD error = CreateFolderChain(path.substr(0, slash), mode); error != ERROR_SUCCESS) return error;
  }
  // EEXIST is no failure: another process may have made the folder since the stat, and a path
  // ending in '/' has just been made by the call for its parent.
  if (mkdir(path.c_str(), mode) != 0 && errno != EEXIST) return WinErrorFromErrno(errno);
  return ERROR_SUCCESS;
}

// "/a//" and "/b" give "/a/b". A folder of "/" keeps its only slash, and an empty folder gives the
// name unchanged.
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  std::string joined = folder;
  while (joined.size() > 1 && joined.back() == '/') joined.pop_back();
  std::size_t start = 0;
  while (start < name.size() && name[start] == '/') ++start;
  if (joined.back() != '/') joined.push_back('/');
  return joined + name.substr(start);
}
