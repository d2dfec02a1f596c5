#include "platform/system/registry/HiveFileSystem.h"

#include <sqlite3.h>

#include <cerrno>
#include <mutex>

namespace {

constexpr char kName[] = "kavelo-hive";

sqlite3_vfs* g_system = nullptr;
sqlite3_vfs g_hive{};

// Whether the reason a file could not be opened for writing is a right this
// process lacks: then it is one to read alone.
bool MayOnlyRead(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// The system's open, which tries a file it cannot open for writing again
// for reading (the error of the first try is the one it leaves), except
// that a log opened so for another reason is closed again and not opened.
// (The database asks the system for its last error to tell why.)
int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  errno = 0;
  int opened = 0;
  const int result = g_system->xOpen(g_system, name, file, flags, &opened);
  const int refused = errno;
  if (outFlags) *outFlags = opened;
  const bool readAlone = (flags & SQLITE_OPEN_READWRITE) && (opened & SQLITE_OPEN_READONLY);
  if (result != SQLITE_OK || !(flags & SQLITE_OPEN_WAL) || !readAlone || refused == 0 || MayOnlyRead(refused)) {
    return result;
  }
  file->pMethods->xClose(file);
  file->pMethods = nullptr;
  errno = refused;
  return SQLITE_CANTOPEN;
}

}  // namespace

const char* HiveFileSystemName() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    g_system = sqlite3_vfs_find(nullptr);
    g_hive = *g_system;
    g_hive.pNext = nullptr;
    g_hive.zName = kName;
    g_hive.xOpen = Open;
    sqlite3_vfs_register(&g_hive, 0);
  });
  return kName;
}
