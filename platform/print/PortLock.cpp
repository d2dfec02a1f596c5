#include "platform/print/PortLock.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <string_view>

#include "platform/base/strings/NameHash.h"
#include "platform/base/types/WinError.h"
#include "platform/system/files/SharedLockFile.h"
#include "platform/system/kernelobjects/SharedMemorySegment.h"

namespace {

constexpr std::string_view kLockFilePrefix = "kavelo-port.";

std::string Hex(unsigned long long value) {
  char text[24];
  std::snprintf(text, sizeof(text), "%llx", value);
  return text;
}

// What a port reaches, as a name: the same for every name of one port.
std::string PortIdentity(const std::string& port, bool command) {
  if (command) {
    // Port names compare regardless of case, as the printer store compares them.
    std::string lower;
    for (const char c : port) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return "command." + Hex(NameHash(lower));
  }
  struct stat node {};
  if (stat(port.c_str(), &node) == 0 && !S_ISREG(node.st_mode) && !S_ISDIR(node.st_mode)) {
    return "node." + Hex(node.st_dev) + "." + Hex(node.st_ino);
  }
  // A port file is replaced by every job, which makes it a new file: it
  // goes by the place the name leads to, its links followed.
  std::string file = port;
  if (char resolved[PATH_MAX]; realpath(port.c_str(), resolved)) file = resolved;
  const std::size_t slash = file.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  struct stat place {};
  if (stat(folder.c_str(), &place) != 0) return "name." + Hex(NameHash(port));
  return "file." + Hex(place.st_dev) + "." + Hex(place.st_ino) + "." + Hex(NameHash(name));
}

// Removes this user's lock files that nobody holds: what its jobs killed
// while they held their port left. Each goes locked, as a job lets go of
// its own.
void RemoveUnheldLockFiles() {
  DIR* folder = opendir(kSharedObjectFolder);
  if (!folder) return;
  while (const dirent* entry = readdir(folder)) {
    if (std::string_view(entry->d_name).substr(0, kLockFilePrefix.size()) != kLockFilePrefix) continue;
    CSharedLockFile::RemoveUnheld(std::string(kSharedObjectFolder) + "/" + entry->d_name);
  }
  closedir(folder);
}

}  // namespace

std::string CPortLock::LockFilePath(const std::string& port, bool command) {
  return std::string(kSharedObjectFolder) + "/" + std::string(kLockFilePrefix) + PortIdentity(port, command);
}

DWORD CPortLock::Acquire(const std::string& port, bool command, const std::function<bool()>& wanted,
                         std::string* place) {
  RemoveUnheldLockFiles();
  const DWORD error = m_file.Take(LockFilePath(port, command), "the port's lock file", kWaitStepMs, wanted, place);
  if (error != ERROR_SUCCESS) return error == ERROR_CANCELLED ? ERROR_PRINT_CANCELLED : error;
  // A job cancelled as the port came free is no more to send.
  return wanted() ? ERROR_SUCCESS : ERROR_PRINT_CANCELLED;
}
