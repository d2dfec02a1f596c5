#pragma once
// One registry hive: a SQLite database of keys and values.
//
// Tables: keys (id, parent, name, fold, class, written) with the root key as
// id 1, and vals (key, name, fold, type, data). `fold` is the upper-cased
// name that lookups use, so names compare without regard to case but keep
// the case they were created with. Key ids are never reused, so a handle to
// a deleted key can tell that its key is gone.
//
// The database runs in WAL mode with a busy time-out; every change happens
// inside Write(), which takes the database's write lock before it reads
// anything, so two processes writing at once wait for each other instead of
// failing half-way. The object serialises its own callers with a mutex.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>
#include <sys/types.h>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

struct sqlite3;
struct sqlite3_stmt;

class CRegistryHive {
 public:
  using KeyId = std::int64_t;
  static constexpr KeyId kRootKey = 1;

  struct KeyEntry {
    KeyId id = 0;
    WString name;
    WString keyClass;
    ULONGLONG writeTime = 0;  // FILETIME ticks (100 ns since 1601)
  };
  struct ValueEntry {
    WString name;
    DWORD type = 0;
    std::vector<BYTE> data;
  };
  struct KeyStats {
    WString keyClass;
    DWORD subKeys = 0;
    DWORD maxSubKeyChars = 0;
    DWORD maxClassChars = 0;
    DWORD values = 0;
    DWORD maxValueNameChars = 0;
    DWORD maxValueBytes = 0;
    ULONGLONG writeTime = 0;
  };

  // Opens the database at `path`, creating it (file `fileMode`, missing
  // folders `folderMode`) when it does not exist. A file this process may
  // not write is opened for reading only; one that the system fails to
  // open otherwise (no file number left, an input/output error) is not
  // opened at all. Answers null and a Windows error when the database
  // cannot be used at all, with the system's error behind it in
  // `systemError` (0 when the system told none).
  static std::unique_ptr<CRegistryHive> Open(const std::string& path, mode_t fileMode, mode_t folderMode,
                                             DWORD* error, int* systemError = nullptr);
  ~CRegistryHive();
  CRegistryHive(const CRegistryHive&) = delete;
  CRegistryHive& operator=(const CRegistryHive&) = delete;

  bool IsWritable() const { return m_writable; }

  // Runs `work` as one transaction: committed when it answers 0, rolled back
  // otherwise. Calls nest; only the outermost one begins and ends. A
  // transaction that the system failed (an input/output error, a full disk)
  // has the system's error in `systemError`, else 0 there.
  DWORD Read(const std::function<DWORD()>& work, int* systemError = nullptr);
  DWORD Write(const std::function<DWORD()>& work, int* systemError = nullptr);

  // The operations below run inside Read() or Write().
  // ERROR_SUCCESS when the key is there, ERROR_KEY_DELETED when it is not,
  // or the error that kept it from being read.
  DWORD FindKey(KeyId key);
  // ERROR_SUCCESS when the database has the root key of a hive,
  // ERROR_INVALID_DATA when it is some other database, or the error that
  // kept it from being read.
  DWORD FindRootKey();
  DWORD FindChild(KeyId parent, WStringView name, KeyId* child);
  DWORD CreateChild(KeyId parent, WStringView name, WStringView keyClass, KeyId* child);
  DWORD GetValue(KeyId key, WStringView name, ValueEntry* value);
  DWORD SetValue(KeyId key, WStringView name, DWORD type, const BYTE* data, DWORD bytes);
  DWORD DeleteValue(KeyId key, WStringView name);
  DWORD CountChildren(KeyId key, DWORD* count);
  // Removes a key without children, with its values.
  DWORD DeleteKey(KeyId key);
  // Removes everything below the key, and the key itself unless keepKey.
  DWORD DeleteTree(KeyId key, bool keepKey);
  DWORD ChildAt(KeyId key, DWORD index, KeyEntry* entry);
  DWORD ValueAt(KeyId key, DWORD index, ValueEntry* value);
  DWORD Children(KeyId key, std::vector<KeyEntry>* entries);
  DWORD Values(KeyId key, std::vector<ValueEntry>* values);
  DWORD Stats(KeyId key, KeyStats* stats);
  // The key's name as it was created.
  DWORD Name(KeyId key, WString* name);

 private:
  CRegistryHive(sqlite3* db, bool writable);
  DWORD Exec(const char* sql);
  // Runs a prepared statement that answers no rows (or whose rows are not
  // wanted): SQLite's result, and as a Windows error.
  int Step(const char* sql);
  DWORD StepOnce(const char* sql);
  DWORD BeginRead();
  // Keeps the system's error behind the step that has just failed, if the
  // system failed it.
  void KeepSystemError();
  sqlite3_stmt* Statement(const char* sql);
  DWORD Touch(KeyId key);
  DWORD Run(bool write, const std::function<DWORD()>& work, int* systemError);

  sqlite3* m_db;
  bool m_writable;
  int m_systemError = 0;
  std::recursive_mutex m_lock;
  int m_depth = 0;
  std::unordered_map<const char*, sqlite3_stmt*> m_statements;
};

// The Windows error code for a SQLite result.
DWORD WinErrorFromSqlite(int result);
// The same for a result of the database `db`, from the system's own error
// when the system failed it (a folder that may not be written, a full
// disk), so that the caller can say why.
DWORD HiveError(sqlite3* db, int result);
// That system's error, or 0 when the system did not fail the result.
int HiveSystemError(sqlite3* db, int result);
