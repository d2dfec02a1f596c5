#include "platform/system/registry/RegistryHive.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/base/types/WinError.h"
#include "platform/system/files/KaveloFolders.h"
#include "platform/system/registry/HiveFileSystem.h"

namespace {

// Several processes share a hive; a writer waits this long for another's
// transaction before it gives up.
constexpr int kBusyTimeoutMs = 15000;
// How long a reader waits before it tries again for the index of the log
// that another process is rebuilding.
constexpr auto kIndexPause = std::chrono::milliseconds(2);

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS keys("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " parent INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " fold TEXT NOT NULL,"
    " class TEXT NOT NULL DEFAULT '',"
    " written INTEGER NOT NULL,"
    " UNIQUE(parent, fold));"
    "CREATE TABLE IF NOT EXISTS vals("
    " key INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " fold TEXT NOT NULL,"
    " type INTEGER NOT NULL,"
    " data BLOB NOT NULL,"
    " PRIMARY KEY(key, fold));"
    "INSERT OR IGNORE INTO keys(id, parent, name, fold, written) VALUES(1, 0, '', '', 0);";

std::string Fold(WStringView name) {
  WString upper(name);
  for (WCHAR& c : upper) c = WCharToUpper(c);
  return Utf16ToUtf8(upper);
}

ULONGLONG NowAsFileTime() {
  using namespace std::chrono;
  // FILETIME counts 100 ns ticks from 1601-01-01; the Unix epoch is 11644473600 s later.
  const auto sinceEpoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  return static_cast<ULONGLONG>(sinceEpoch / 100) + 116444736000000000ULL;
}

WString ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? Utf8ToUtf16(text) : WString();
}

// The current row of a "SELECT id, name, class, written FROM keys" statement.
CRegistryHive::KeyEntry KeyFromRow(sqlite3_stmt* statement) {
  CRegistryHive::KeyEntry entry;
  entry.id = sqlite3_column_int64(statement, 0);
  entry.name = ColumnText(statement, 1);
  entry.keyClass = ColumnText(statement, 2);
  entry.writeTime = static_cast<ULONGLONG>(sqlite3_column_int64(statement, 3));
  return entry;
}

// The current row of a "SELECT name, type, data FROM vals" statement.
CRegistryHive::ValueEntry ValueFromRow(sqlite3_stmt* statement) {
  CRegistryHive::ValueEntry value;
  value.name = ColumnText(statement, 0);
  value.type = static_cast<DWORD>(sqlite3_column_int64(statement, 1));
  const auto* bytes = static_cast<const BYTE*>(sqlite3_column_blob(statement, 2));
  value.data.assign(bytes, bytes + sqlite3_column_bytes(statement, 2));
  return value;
}

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Resets a cached statement however the step that uses it ends.
class StatementScope {
 public:
  explicit StatementScope(sqlite3_stmt* statement) : m_statement(statement) {}
  ~StatementScope() {
    if (m_statement) {
      sqlite3_reset(m_statement);
      sqlite3_clear_bindings(m_statement);
    }
  }
  StatementScope(const StatementScope&) = delete;
  StatementScope& operator=(const StatementScope&) = delete;

 private:
  sqlite3_stmt* m_statement;
};

}  // namespace

int HiveSystemError(sqlite3* db, int result) {
  const int code = result & 0xFF;
  const int system = db ? sqlite3_system_errno(db) : 0;
  return code == SQLITE_CANTOPEN || code == SQLITE_IOERR || code == SQLITE_FULL ? system : 0;
}

DWORD HiveError(sqlite3* db, int result) {
  const int system = HiveSystemError(db, result);
  return system != 0 ? WinErrorFromErrno(system) : WinErrorFromSqlite(result);
}

DWORD WinErrorFromSqlite(int result) {
  switch (result & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW: return ERROR_SUCCESS;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return ERROR_ACCESS_DENIED;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ERROR_LOCK_VIOLATION;
    case SQLITE_NOMEM: return ERROR_OUTOFMEMORY;
    case SQLITE_FULL: return ERROR_DISK_FULL;
    case SQLITE_CANTOPEN: return ERROR_FILE_NOT_FOUND;
    // A damaged or foreign file: its data cannot be used.
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT: return ERROR_INVALID_DATA;
    case SQLITE_IOERR: return ERROR_WRITE_FAULT;
    default: return ERROR_GEN_FAILURE;
  }
}

std::unique_ptr<CRegistryHive> CRegistryHive::Open(const std::string& path, mode_t fileMode, mode_t folderMode,
                                                   DWORD* error, int* systemError) {
  *error = ERROR_SUCCESS;
  if (systemError) *systemError = 0;
  int system = 0;
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (slash != std::string::npos && slash > 0) CreateFolderChain(folder, folderMode);

  // The file is made here, with our mode, before SQLite sees it: its -wal
  // and -shm companions then take the same mode.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, fileMode);
  const bool made = fd >= 0;
  if (!made && errno == EEXIST) fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  const int openError = errno;
  bool writable = fd >= 0;
  // Only a file this process may not write is one to read alone: any other
  // failure (no file number left) is the system's, told as it is, never as
  // settings that may only be read.
  const bool readOnly = openError == EACCES || openError == EPERM || openError == EROFS;
  if (fd >= 0) {
    close(fd);
  } else {
    const bool readable = access(path.c_str(), R_OK) == 0;
    const int accessError = errno;
    if (!readable || !readOnly) {
      // A file that is not there because it could not be made fails for
      // the reason it could not be made (a folder that may not be written).
      system = readable || (accessError == ENOENT && openError != ENOENT) ? openError : accessError;
      *error = WinErrorFromErrno(system);
      if (systemError) *systemError = system;
      return nullptr;
    }
  }

  sqlite3* db = nullptr;
  const int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_FULLMUTEX;
  errno = 0;
  int result = sqlite3_open_v2(path.c_str(), &db, flags, HiveFileSystemName());
  std::unique_ptr<CRegistryHive> hive;
  if (result == SQLITE_OK && writable && sqlite3_db_readonly(db, "main") == 1) {
    // SQLite opens for reading a file it failed to open for writing, for
    // whatever reason: one this process has just opened for writing failed
    // for the system's (whose error SQLite leaves behind).
    system = errno;
    *error = system != 0 ? WinErrorFromErrno(system) : ERROR_GEN_FAILURE;
    sqlite3_close(db);
  } else if (result != SQLITE_OK) {
    *error = HiveError(db, result);
    system = HiveSystemError(db, result);
    sqlite3_close(db);
  } else {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    hive.reset(new CRegistryHive(db, writable));
    if (writable) {
      // WAL lets readers go on while one process writes. When another
      // process is switching a brand-new file at this very moment the pragma
      // may fail; the database then stays in rollback mode, which is just as
      // safe.
      hive->Exec("PRAGMA journal_mode=WAL");
      hive->Exec("PRAGMA synchronous=NORMAL");
      *error = hive->Write([&] { return hive->Exec(kSchema); }, &system);
    } else {
      *error = hive->Read([&] { return hive->FindRootKey(); }, &system);
      // The log beside the database is read through an index file that its
      // first reader makes there: in a folder this process may not write
      // into, none can be made, and nothing can be read, for the reason the
      // folder may not be written. (An index another process holds is no
      // such reason.)
      if (*error != ERROR_SUCCESS && *error != ERROR_INVALID_DATA && *error != ERROR_LOCK_VIOLATION &&
          access(folder.c_str(), W_OK) != 0) {
        system = errno;
        *error = WinErrorFromErrno(system);
      }
    }
  }
  if (*error == ERROR_SUCCESS) return hive;
  hive.reset();
  // A file made here that never took its tables (a full disk) goes again
  // with its companions: left behind it would read as a whole, empty store.
  // (One that another process holds locked is that process's to finish.)
  if (made && *error != ERROR_LOCK_VIOLATION) {
    for (const char* suffix : {"", "-wal", "-shm"}) unlink((path + suffix).c_str());
  }
  if (systemError) *systemError = system;
  return nullptr;
}

CRegistryHive::CRegistryHive(sqlite3* db, bool writable) : m_db(db), m_writable(writable) {}

CRegistryHive::~CRegistryHive() {
  for (auto& [sql, statement] : m_statements) sqlite3_finalize(statement);
  sqlite3_close(m_db);
}

DWORD CRegistryHive::Exec(const char* sql) { return HiveError(m_db, sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr)); }

sqlite3_stmt* CRegistryHive::Statement(const char* sql) {
  auto found = m_statements.find(sql);
  if (found != m_statements.end()) return found->second;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) return nullptr;
  m_statements.emplace(sql, statement);
  return statement;
}

int CRegistryHive::Step(const char* sql) {
  sqlite3_stmt* s = Statement(sql);
  if (!s) return sqlite3_errcode(m_db);
  StatementScope scope(s);
  return sqlite3_step(s);
}

DWORD CRegistryHive::StepOnce(const char* sql) { return HiveError(m_db, Step(sql)); }

// A read takes its snapshot as it begins. The first process to open a hive
// after all that had it open have ended empties the index of its log and
// rebuilds it; a process that may not write the index cannot rebuild it,
// and SQLite answers it SQLITE_READONLY_RECOVERY at once meanwhile, where
// it waits for a lock. Such a read begins again until the index is whole,
// as long as a writer waits for a lock, and then finds the hive locked.
DWORD CRegistryHive::BeginRead() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  for (;;) {
    if (const DWORD error = StepOnce("BEGIN"); error != ERROR_SUCCESS) return error;
    const int result = Step("PRAGMA schema_version");
    if (result == SQLITE_ROW) return ERROR_SUCCESS;
    const bool rebuilding = sqlite3_extended_errcode(m_db) == SQLITE_READONLY_RECOVERY;
    const DWORD error = HiveError(m_db, result);
    KeepSystemError();
    StepOnce("ROLLBACK");
    if (!rebuilding) return error;
    if (std::chrono::steady_clock::now() >= until) return ERROR_LOCK_VIOLATION;
    std::this_thread::sleep_for(kIndexPause);
  }
}

void CRegistryHive::KeepSystemError() {
  // SQLite keeps no word of the system's for a step that the system failed
  // (an input/output error as the log is written); the system's error is
  // the one the step left, as SQLite itself takes it where it keeps one.
  // (Every transaction begins with none.) A read that the system failed
  // with an input/output error may leave SQLite with data it takes for
  // damaged: that is the system's failure too, not a damaged file.
  const int system = errno;
  const int code = sqlite3_extended_errcode(m_db) & 0xFF;
  const bool damaged = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
  if (m_systemError == 0 && (code == SQLITE_IOERR || code == SQLITE_CANTOPEN || (damaged && system == EIO))) {
    m_systemError = system;
  }
}

DWORD CRegistryHive::Run(bool write, const std::function<DWORD()>& work, int* systemError) {
  std::lock_guard guard(m_lock);
  if (systemError) *systemError = 0;
  if (write && !m_writable) return ERROR_ACCESS_DENIED;
  if (m_depth > 0) {
    ++m_depth;
    const DWORD result = work();
    --m_depth;
    return result;
  }
  // Every call is a transaction of its own, so each read sees what other
  // processes committed before it. The statements are prepared once.
  m_systemError = 0;
  errno = 0;
  DWORD result = write ? StepOnce("BEGIN IMMEDIATE") : BeginRead();
  if (result == ERROR_SUCCESS) {
    ++m_depth;
    result = work();
    --m_depth;
    if (result == ERROR_SUCCESS) result = StepOnce("COMMIT");
    // (What failed is kept before the rollback answers.)
    if (result != ERROR_SUCCESS) {
      KeepSystemError();
      StepOnce("ROLLBACK");
    }
  } else {
    KeepSystemError();
  }
  if (systemError) *systemError = m_systemError;
  return result;
}

DWORD CRegistryHive::Read(const std::function<DWORD()>& work, int* systemError) {
  return Run(false, work, systemError);
}

DWORD CRegistryHive::Write(const std::function<DWORD()>& work, int* systemError) {
  return Run(true, work, systemError);
}

DWORD CRegistryHive::FindKey(KeyId key) {
  sqlite3_stmt* s = Statement("SELECT 1 FROM keys WHERE id = ?");
  if (!s) return HiveError(m_db, sqlite3_errcode(m_db));
  StatementScope scope(s);
  sqlite3_bind_int64(s, 1, key);
  const int result = sqlite3_step(s);
  if (result == SQLITE_ROW) return ERROR_SUCCESS;
  return result == SQLITE_DONE ? ERROR_KEY_DELETED : HiveError(m_db, result);
}

DWORD CRegistryHive::FindRootKey() {
  sqlite3_stmt* s = Statement("SELECT 1 FROM keys WHERE id = ?");
  if (!s) {
    // A database without the tables of a hive is some other database.
    const int result = sqlite3_errcode(m_db);
    return (result & 0xFF) == SQLITE_ERROR ? ERROR_INVALID_DATA : HiveError(m_db, result);
  }
  StatementScope scope(s);
  sqlite3_bind_int64(s, 1, kRootKey);
  const int result = sqlite3_step(s);
  if (result == SQLITE_ROW) return ERROR_SUCCESS;
  return result == SQLITE_DONE ? ERROR_INVALID_DATA : HiveError(m_db, result);
}

DWORD CRegistryHive::FindChild(KeyId parent, WStringView name, KeyId* child) {
  sqlite3_stmt* s = Statement("SELECT id FROM keys WHERE parent = ? AND fold = ?");
  if (!s) return ERROR_INVALID_DATA;
  StatementScope scope(s);
  sqlite3_bind_int64(s, 1, parent);
  BindText(s, 2, Fold(name));
  const int result = sqlite3_step(s);
  if (result == SQLITE_ROW) {
    *child = sqlite3_column_int64(s, 0);
    return ERROR_SUCCESS;
  }
  return result == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : WinErrorFromSqlite(result);
}

DWORD CRegistryHive::CreateChild(KeyId parent, WStringView name, WStringView keyClass, KeyId* child) {
  sqlite3_stmt* s = Statement("INSERT INTO keys(parent, name, fold, class, written) VALUES(?, ?, ?, ?, ?)");
  if (!s) return ERROR_INVALID_DATA;
  StatementScope scope(s);
  sqlite3_bind_int64(s, 1, parent);
  BindText(s, 2, Utf16ToUtf8(name));
  BindText(s, 3, Fold(name));
  BindText(s, 4, Utf16ToUtf8(keyClass));
  sqlite3_bind_int64(s, 5, static_cast<sqlite3_int64>(NowAsFileTime()));
  const int result = sqlite3_step(s);
  if (result != SQLITE_DONE) return WinErrorFromSqlite(result);
  *child = sqlite3_last_insert_rowid(m_db);
  return Touch(parent);
}

DWORD CRegistryHive::Touch(KeyId key) {
  sqlite3_stmt* s = Statement("UPDATE keys SET written = ? WHERE id = ?");
  if (!s) return ERROR_INVALID_DATA;
  StatementScope scope(s);
  sqlite3_bind_int64(s, 1, static_cast<sqlite3_int64>(NowAsFileTime()));
  sqlite3_bind_int64(s, 2, key);
  return WinErrorFromSqlite(sqlite3_step(s));
}

DWORD CRegistryHive::GetValue(KeyId key, WStringView name, ValueEntry* value) {
  sqlite3_stmt* s = Statement("SELECT name, type, data FROM vals WHERE key = ? AND fold = ?");
  if (!s) return ERROR_INVALID_DATA;
  StatementScope scope(s);
  sqlite3_bind_int64(s, 1, key);
  BindText(s, 2, Fold(name));
  const int result = sqlite3_step(s);
  if (result == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
  if (result != SQLITE_ROW) return WinErrorFromSqlite(result);
  *value = ValueFromRow(s);
  return ERROR_SUCCESS;
}

DWORD CRegistryHive::SetValue(KeyId key, WStringView name, DWORD type, const BYTE* data, DWORD bytes) {
  // An existing value keeps its name's case and its place in the enumeration.
  sqlite3_stmt* s = Statement(
      "INSERT INTO vals(key, name, fold, type, data) VALUES(?, ?, ?, ?, ?)"
      " ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
  if (!s) return ERROR_INVALID_DATA;
  StatementScope scope(s);
  sqlite3_bind_int64(s, 1, key);
  BindText(s, 2, Utf16ToUtf8(name));
  BindText(s, 3, Fold(name));
  sqlite3_bind_int64(s, 4, type);
  static const BYTE kNoData = 0;
  sqlite3_bind_blob(s, 5, bytes ? data : &kNoData, static_cast<int>(bytes), SQLITE_TRANSIENT);
  const int result = sqlite3_step(s);
  if (result != SQLITE_DONE) return WinErrorFromSqlite(result);
  return Touch(key);
}

DWORD CRegistryHive::DeleteValue(KeyId key, WStringView name) {
  sqlite3_stmt* s = Statement("DELETE FROM vals WHERE key = ? AND fold = ?");
  if (!s) return ERROR_INVALID_DATA;
  StatementScope scope(s);
  sqlite3_bind_int64(s, 1, key);
  BindText(s, 2, Fold(name));
  const int result = sqlite3_step(s);
  if (result != SQLITE_DONE) return WinErrorFromSqlite(result);
  if (sqlite3_changes(m_db) == 0) return ERROR_FILE_NOT_FOUND;
  return Touch(key);
}

DWORD CRegistryHive::CountChildren(KeyId key, DWORD* count) {
  sqlite3_stmt* s = Statement("SELECT COUNT(*) FROM keys WHERE parent = ?");
  if (!s) return ERROR_INVALID_DATA;
  StatementScope scope(s);
  sqlite3_bind_int64(s, 1, key);
  const int result = sqlite3_step(s);
  if (result != SQLITE_ROW) return WinErrorFromSqlite(result);
  *count = static_cast<DWORD>(sqlite3_column_int64(s, 0));
  return ERROR_SUCCESS;
}

DWORD CRegistryHive::DeleteKey(KeyId key) {
  if (key == kRootKey) return ERROR_ACCESS_DENIED;
  sqlite3_stmt* parentQuery = Statement("SELECT parent FROM keys WHERE id = ?");
  if (!parentQuery) return ERROR_INVALID_DATA;
  KeyId parent = 0;
  {
    StatementScope scope(parentQuery);
    sqlite3_bind_int64(parentQuery, 1, key);
    if (sqlite3_step(parentQuery) != SQLITE_ROW) return ERROR_KEY_DELETED;
    parent = sqlite3_column_int64(parentQuery, 0);
  }
  for (const char* sql : {"DELETE FROM vals WHERE key = ?", "DELETE FROM keys WHERE id = ?"}) {
    sqlite3_stmt* s = Statement(sql);
    if (!s) return ERROR_INVALID_DATA;
    StatementScope scope(s);
    sqlite3_bind_int64(s, 1, key);
    if (const int result = sqlite3_step(s); result != SQLITE_DONE) return WinErrorFromSqlite(result);
  }
  return Touch(parent);
}

DWORD CRegistryHive::DeleteTree(KeyId key, bool keepKey) {
  std::vector<KeyEntry> children;
  if (const DWORD error = Children(key, &children); error != ERROR_SUCCESS) return error;
  for (const KeyEntry& child : children) {
    if (const DWORD error = DeleteTree(child.id, false); error != ERROR_SUCCESS) return error;
  }
  if (!keepKey) return DeleteKey(key);
  sqlite3_stmt* s = Statement("DELETE FROM vals WHERE key = ?");
  if (!s) return ERROR_INVALID_DATA;
  StatementScope scope(s);
  sqlite3_bind_int64(s, 1, key);
  if (const int result = sqlite3_step(s); result != SQLITE_DONE) return WinErrorFromSqlite(result);
  return Touch(key);
}

DWORD CRegistryHive::Children(KeyId key, std::vector<KeyEntry>* entries) {
  sqlite3_stmt* s = Statement("SELECT id, name, class, written FROM keys WHERE parent = ? AND id <> 1 ORDER BY fold");
  if (!s) return ERROR_INVALID_DATA;
  StatementScope scope(s);
  sqlite3_bind_int64(s, 1, key);
  entries->clear();
  int result;
  while ((result = sqlite3_step(s)) == SQLITE_ROW) entries->push_back(KeyFromRow(s));
  return result == SQLITE_DONE ? ERROR_SUCCESS : WinErrorFromSqlite(result);
}

DWORD CRegistryHive::Values(KeyId key, std::vector<ValueEntry>* values) {
  sqlite3_stmt* s = Statement("SELECT name, type, data FROM vals WHERE key = ? ORDER BY rowid");
  if (!s) return ERROR_INVALID_DATA;
  StatementScope scope(s);
  sqlite3_bind_int64(s, 1, key);
  values->clear();
  int result;
  while ((result = sqlite3_step(s)) == SQLITE_ROW) values->push_back(ValueFromRow(s));
  return result == SQLITE_DONE ? ERROR_SUCCESS : WinErrorFromSqlite(result);
}

DWORD CRegistryHive::ChildAt(KeyId key, DWORD index, KeyEntry* entry) {
  sqlite3_stmt* s = Statement(
      "SELECT id, name, class, written FROM keys WHERE parent = ? AND id <> 1 ORDER BY fold LIMIT 1 OFFSET ?");
  if (!s) return ERROR_INVALID_DATA;
  StatementScope scope(s);
  sqlite3_bind_int64(s, 1, key);
  sqlite3_bind_int64(s, 2, index);
  const int result = sqlite3_step(s);
  if (result == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
  if (result != SQLITE_ROW) return WinErrorFromSqlite(result);
  *entry = KeyFromRow(s);
  return ERROR_SUCCESS;
}

DWORD CRegistryHive::ValueAt(KeyId key, DWORD index, ValueEntry* value) {
  sqlite3_stmt* s = Statement("SELECT name, type, data FROM vals WHERE key = ? ORDER BY rowid LIMIT 1 OFFSET ?");
  if (!s) return ERROR_INVALID_DATA;
  StatementScope scope(s);
  sqlite3_bind_int64(s, 1, key);
  sqlite3_bind_int64(s, 2, index);
  const int result = sqlite3_step(s);
  if (result == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
  if (result != SQLITE_ROW) return WinErrorFromSqlite(result);
  *value = ValueFromRow(s);
  return ERROR_SUCCESS;
}

DWORD CRegistryHive::Name(KeyId key, WString* name) {
  sqlite3_stmt* s = Statement("SELECT name FROM keys WHERE id = ?");
  if (!s) return ERROR_INVALID_DATA;
  StatementScope scope(s);
  sqlite3_bind_int64(s, 1, key);
  if (sqlite3_step(s) != SQLITE_ROW) return ERROR_KEY_DELETED;
  *name = ColumnText(s, 0);
  return ERROR_SUCCESS;
}

DWORD CRegistryHive::Stats(KeyId key, KeyStats* stats) {
  sqlite3_stmt* s = Statement("SELECT class, written FROM keys WHERE id = ?");
  if (!s) return ERROR_INVALID_DATA;
  {
    StatementScope scope(s);
    sqlite3_bind_int64(s, 1, key);
    if (sqlite3_step(s) != SQLITE_ROW) return ERROR_KEY_DELETED;
    stats->keyClass = ColumnText(s, 0);
    stats->writeTime = static_cast<ULONGLONG>(sqlite3_column_int64(s, 1));
  }
  std::vector<KeyEntry> children;
  if (const DWORD error = Children(key, &children); error != ERROR_SUCCESS) return error;
  std::vector<ValueEntry> values;
  if (const DWORD error = Values(key, &values); error != ERROR_SUCCESS) return error;
  stats->subKeys = static_cast<DWORD>(children.size());
  stats->maxSubKeyChars = stats->maxClassChars = 0;
  for (const KeyEntry& child : children) {
    stats->maxSubKeyChars = std::max(stats->maxSubKeyChars, static_cast<DWORD>(child.name.size()));
    stats->maxClassChars = std::max(stats->maxClassChars, static_cast<DWORD>(child.keyClass.size()));
  }
  stats->values = static_cast<DWORD>(values.size());
  stats->maxValueNameChars = stats->maxValueBytes = 0;
  for (const ValueEntry& value : values) {
    stats->maxValueNameChars = std::max(stats->maxValueNameChars, static_cast<DWORD>(value.name.size()));
    stats->maxValueBytes = std::max(stats->maxValueBytes, static_cast<DWORD>(value.data.size()));
  }
  return ERROR_SUCCESS;
}
