// The wide registry calls. Each one resolves its handle, then runs as one
// read or write transaction on the handle's hive.

#include "platform/system/registry/Registry.h"

#include <cstring>

#include "platform/base/types/ErrorWords.h"
#include "platform/base/types/WinError.h"
#include "platform/system/registry/RegistryHandles.h"
#include "platform/system/registry/RegistryHive.h"
#include "platform/system/registry/RegistryValueBytes.h"

namespace {

using KeyId = CRegistryHive::KeyId;

constexpr std::size_t kMaxKeyNameChars = 255;
// Both names are in upper case because `Walk` compares them with names that `Upper` has converted.
const WString kSoftware = u"SOFTWARE";
const WString kWow6432Node = u"WOW6432NODE";

WString Upper(WStringView name) {
  WString upper(name);
  for (WCHAR& c : upper) c = WCharToUpper(c);
  return upper;
}

// Splits a sub-key path. Trailing backslashes are ignored; an empty name
// anywhere else makes the path invalid, and a name may hold 255 characters.
DWORD SplitPath(LPCWSTR subKey, std::vector<WString>* names) {
  names->clear();
  // No sub-key is an empty list of names, which `Walk` takes as the handle's own key.
  if (!subKey) return ERROR_SUCCESS;
  WStringView path(subKey);
  while (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
  // `Software\Classes\` gives two names. `a\\b` and `\a` fail, as each has an empty name before a
  // backslash that is not trailing. A path of nothing but backslashes has already shrunk to
  // nothing and gives no names, like a null one.
  while (!path.empty()) {
    const std::size_t slash = path.find(u'\\');
    const WStringView name = path.substr(0, slash);
    if (name.empty()) return ERROR_BAD_PATHNAME;
    if (name.size() > kMaxKeyNameChars) return ERROR_INVALID_PARAMETER;
    names->emplace_back(name);
    if (slash == WStringView::npos) break;
    path.remove_prefix(slash + 1);
  }
  return ERROR_SUCCESS;
}

// Turns generic rights into the registry's own. A request for everything, or for the most allowed,
// shrinks to reading on a hive that cannot be written, so it still succeeds there where an
// explicit request for a write right is refused.
REGSAM NormaliseAccess(REGSAM access, bool writableHive) {
  if (access & GENERIC_READ) access |= KEY_READ;
  if (access & GENERIC_WRITE) access |= KEY_WRITE;
  if (access & (GENERIC_ALL | MAXIMUM_ALLOWED)) access |= writableHive ? KEY_ALL_ACCESS : KEY_READ;
  // The generic bits are dropped once translated, because later calls test a handle only for
  // specific rights.
  return access & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL | MAXIMUM_ALLOWED);
}

bool AsksToWrite(REGSAM access) {
  return (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER)) != 0;
}

// A key of a hive, found from a handle.
struct Located {
  KeyId id = 0;
  std::vector<WString> path;
  // Set when at least one name on the way was made, not only the last; a create call reports it as
  // its disposition.
  bool created = false;
};

// Walks (and with `create`, makes) the names below the handle's key.
// `view32` applies the 32-bit view's redirection of HKLM\Software.
DWORD Walk(CRegistryHive& hive, const RegistryKeyRef& base, std::vector<WString> names, bool view32, bool create,
           WStringView keyClass, Located* out) {
  KeyId id = base.id;
  std::vector<WString> path = base.path;
  // A handle on HKEY_CLASSES_ROOT stands for Software\Classes below its base key, so every walk
  // from it begins with these two names. This is also why a walk with no names of its own can find
  // something missing.
  if (base.classesRoot) names.insert(names.begin(), {u"Software", u"Classes"});
  // Checks the starting key even when there are no names to walk, where nothing further down would
  // notice that it is gone.
  if (const DWORD error = hive.FindKey(id); error != ERROR_SUCCESS) return error;
  // Redirection happens only where Software is the handle's own key or the first name below the
  // root. A handle opened deeper has already taken one side or the other, and its path is left
  // alone.
  if (view32 && base.hive == RegistryHiveKind::Machine && path.size() <= 1) {
    std::vector<WString> full = path;
    for (const WString& name : names) full.push_back(Upper(name));
    // From the root, `Software\App` becomes `Software\WOW6432Node\App`; from a handle on Software,
    // `App` becomes `WOW6432Node\App`. A path that already names WOW6432Node is not redirected
    // twice. The insert position is 1 or 0 to land just after Software in either case.
    if (!full.empty() && full[0] == kSoftware && (full.size() < 2 || full[1] != kWow6432Node)) {
      names.insert(names.begin() + (path.empty() ? 1 : 0), u"WOW6432Node");
    }
  }
  out->created = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    KeyId child = 0;
    DWORD error = hive.FindChild(id, names[i], &child);
    if (error == ERROR_FILE_NOT_FOUND && create) {
      // Only the first new key needs the right to make sub-keys of the
      // handle's key; the rest are made below a key just created.
      if (i == 0 && !(base.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
      // The class belongs to the last name alone: creating `A\B\C` with a class gives it to C,
      // while A and B, if they are new, get an empty one.
      error = hive.CreateChild(id, names[i], i + 1 == names.size() ? keyClass : WStringView(), &child);
      out->created = true;
    }
    if (error != ERROR_SUCCESS) return error;
    id = child;
    // The path is kept in upper case so that a later walk from the new handle can compare its
    // first name with `kSoftware`.
    path.push_back(Upper(names[i]));
  }
  // The key and its path are handed out only when the whole walk succeeded; a failed walk leaves
  // both as the caller had them.
  out->id = id;
  out->path = std::move(path);
  return ERROR_SUCCESS;
}

// A handle with its hive, ready for one call.
struct Session {
  RegistryKeyRef ref;
  // Borrowed from the handle table and not deleted here. `Begin` leaves it null when the hive
  // cannot be opened.
  CRegistryHive* hive = nullptr;
  bool write = false;
};

// This thread's last call on each hive, when the hive itself failed it,
// with the system's error behind it when the system told one (a Windows
// error says less: a folder that is a file and one that is missing are
// both a path not found).
struct HiveFailure {
  // ERROR_SUCCESS means that there is no failure to tell.
  DWORD error = ERROR_SUCCESS;
  bool write = false;
  int systemError = 0;
};
// One slot per hive and per thread, so a failure on one hive does not hide one on the other, and
// threads do not overwrite each other's.
thread_local HiveFailure t_hiveFailures[2];

HiveFailure& FailureOf(RegistryHiveKind kind) { return t_hiveFailures[kind == RegistryHiveKind::Machine ? 0 : 1]; }

// Errors that only the database gives, never a key or value that is not
// there or a right the handle lacks.
bool IsHiveError(DWORD error) {
  // Access denied and file not found are left out because a missing right or a missing key gives
  // them too. When one of them does come from the hive, `Begin` records it directly.
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_WRITE_FAULT:
    case ERROR_INVALID_DATA:
    case ERROR_LOCK_VIOLATION:
    case ERROR_OUTOFMEMORY:
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_GEN_FAILURE: return true;
    default: return false;
  }
}

// Looks the handle up and opens its hive. A hive that cannot be opened
// holds nothing to read and takes no writes; why it cannot is kept for
// RegistryHiveFailure (a hive file that is not there to be read is no
// failure: it holds nothing yet).
DWORD Begin(HKEY key, bool write, Session* session) {
  // An unknown handle names no hive, so this returns before any failure record is touched.
  if (!CRegistryHandles::Instance().Lookup(key, &session->ref)) return ERROR_INVALID_HANDLE;
  session->write = write;
  HiveFailure& failure = FailureOf(session->ref.hive);
  DWORD error = ERROR_SUCCESS;
  int systemError = 0;
  session->hive = CRegistryHandles::Instance().Hive(session->ref.hive, &error, &systemError);
  if (!session->hive) {
    // A missing hive file clears the record for a read but is recorded for a write, which did need
    // the file. Other errors are recorded for both.
    failure = write || error != ERROR_FILE_NOT_FOUND ? HiveFailure{error, write, systemError} : HiveFailure{};
    // The caller gets a simpler answer than the record holds: a write is denied, and a read finds
    // nothing unless the hive is damaged, which is told as it is.
    return write ? ERROR_ACCESS_DENIED : (error == ERROR_INVALID_DATA ? error : ERROR_FILE_NOT_FOUND);
  }
  if (write && !session->hive->IsWritable()) {
    // Recorded here because `IsHiveError` does not count access denied, so `Transact` would not
    // keep it.
    failure = {ERROR_ACCESS_DENIED, true};
    return ERROR_ACCESS_DENIED;
  }
  return ERROR_SUCCESS;
}

// Runs `work` as the session's read or write transaction, and keeps
// whether the hive failed it.
DWORD Transact(Session& session, const std::function<DWORD()>& work) {
  int systemError = 0;
  const DWORD result = session.write ? session.hive->Write(work, &systemError) : session.hive->Read(work, &systemError);
  // An ordinary result such as a missing value clears the record, so an earlier failure of the
  // hive is not blamed for it. When calls are nested by `RegistryWriteAtOnce`, the outer
  // transaction sets the record last.
  FailureOf(session.ref.hive) = IsHiveError(result) ? HiveFailure{result, session.write, systemError} : HiveFailure{};
  return result;
}

// The handle's own key: found for reads, made when missing for writes (only
// HKEY_CLASSES_ROOT can be missing).
DWORD OwnKey(Session& session, bool write, KeyId* id) {
  Located located;
  // There are no names and no 32-bit view here: a handle opened through that view already points
  // at the redirected key. `write` serves as the walk's `create`.
  const DWORD error = Walk(*session.hive, session.ref, {}, false, write, {}, &located);
  *id = located.id;
  return error;
}

// Runs `op(hive, key)` on the handle's own key in one read or write
// transaction, once the handle is known to hold every right in `rights`.
// `makeOwnKey` makes a missing own key first.
template <typename Op>
DWORD OnOwnKey(HKEY key, bool write, REGSAM rights, bool makeOwnKey, Op op) {
  Session session;
  if (const DWORD error = Begin(key, write, &session); error != ERROR_SUCCESS) return error;
  // Every bit of `rights` must be held; having one of two is not enough. The handle's access is
  // known only after `Begin` has looked it up.
  if ((session.ref.access & rights) != rights) return ERROR_ACCESS_DENIED;
  // The key is found and used within the same transaction, so `op` works on the key as it was
  // found.
  auto work = [&] {
    KeyId id = 0;
    if (const DWORD found = OwnKey(session, makeOwnKey, &id); found != ERROR_SUCCESS) return found;
    return op(*session.hive, id);
  };
  return Transact(session, work);
}

DWORD OpenOrCreate(HKEY key, LPCWSTR subKey, REGSAM access, bool create, LPCWSTR keyClass, PHKEY result,
                   LPDWORD disposition) {
  // The result is cleared before anything can fail, so a caller that ignores the error is left
  // with a null handle and not a stale one.
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::vector<WString> names;
  if (const DWORD error = SplitPath(subKey, &names); error != ERROR_SUCCESS) return error;
  Session session;
  // A create runs as a write even if the key turns out to exist, so it needs a writable hive. An
  // open runs as a read, whatever rights it asks for.
  if (const DWORD error = Begin(key, create, &session); error != ERROR_SUCCESS) return error;
  // When both view flags are given, the 64-bit view wins and nothing is redirected.
  const bool view32 = (access & KEY_WOW64_32KEY) != 0 && (access & KEY_WOW64_64KEY) == 0;
  // The view flags are taken out and not kept in the handle, so a later open relative to it has to
  // pass its own flag.
  const REGSAM granted = NormaliseAccess(access & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY), session.hive->IsWritable());
  // An open has only been checked for reading so far. Refusing write rights now tells the caller
  // at once, instead of at the first write through the handle.
  if (AsksToWrite(granted) && !session.hive->IsWritable()) return ERROR_ACCESS_DENIED;

  Located located;
  auto work = [&] {
    return Walk(*session.hive, session.ref, names, view32, create, keyClass ? WStringView(keyClass) : WStringView(),
                &located);
  };
  const DWORD error = Transact(session, work);
  if (error != ERROR_SUCCESS) return error;
  // The parent's `classesRoot` is not copied: the located path already runs through
  // Software\Classes, and with the mark a walk from this handle would add those names again.
  RegistryKeyRef ref;
  ref.hive = session.ref.hive;
  ref.id = located.id;
  ref.access = granted;
  ref.path = std::move(located.path);
  *result = CRegistryHandles::Instance().Add(std::move(ref));
  if (disposition) *disposition = located.created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

// Copies a name into a buffer of `*chars` characters with its terminator.
DWORD DeliverName(WStringView name, LPWSTR buffer, LPDWORD chars) {
  if (!buffer || !chars) return ERROR_INVALID_PARAMETER;
  // `*chars` counts the terminator on the way in but not on the way out. A name of 3 characters
  // needs at least 4 and comes back as 3. When the room is too small, the count and the buffer
  // stay as they were.
  if (*chars <= name.size()) return ERROR_MORE_DATA;
  std::copy(name.begin(), name.end(), buffer);
  buffer[name.size()] = u'\0';
  *chars = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

void DeliverTime(ULONGLONG ticks, FILETIME* time) {
  if (!time) return;
  // A FILETIME holds its 64-bit count of ticks as two 32-bit halves.
  time->dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
  time->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

// A null name and an empty one both mean the key's unnamed value.
WStringView NameOf(LPCWSTR name) { return name ? WStringView(name) : WStringView(); }

// One key of a copied tree, read whole before it is written, so that a copy
// between two hives never holds both databases' locks at once.
struct TreeCopy {
  // Name and class stay empty in the topmost node, since a copy puts that key's contents into a
  // destination that has its own.
  WString name;
  WString keyClass;
  std::vector<CRegistryHive::ValueEntry> values;
  std::vector<TreeCopy> children;
};

DWORD ReadTree(CRegistryHive& hive, KeyId key, TreeCopy* tree) {
  if (const DWORD error = hive.Values(key, &tree->values); error != ERROR_SUCCESS) return error;
  std::vector<CRegistryHive::KeyEntry> children;
  if (const DWORD error = hive.Children(key, &children); error != ERROR_SUCCESS) return error;
  for (const auto& child : children) {
    // The reference stays valid through the recursion, which adds to `copy.children` and not to
    // the vector that holds `copy`.
    TreeCopy& copy = tree->children.emplace_back();
    copy.name = child.name;
    copy.keyClass = child.keyClass;
    if (const DWORD error = ReadTree(hive, child.id, &copy); error != ERROR_SUCCESS) return error;
  }
  return ERROR_SUCCESS;
}

// Merges into what is there: a child that exists is reused and keeps its own class, and nothing is
// removed from the destination. The first error stops the whole walk.
DWORD WriteTree(CRegistryHive& hive, KeyId key, const TreeCopy& tree) {
  for (const auto& value : tree.values) {
    const DWORD error = hive.SetValue(key, value.name, value.type, value.data.data(), static_cast<DWORD>(value.data.size()));
    if (error != ERROR_SUCCESS) return error;
  }
  for (const TreeCopy& child : tree.children) {
    KeyId id = 0;
    DWORD error = hive.FindChild(key, child.name, &id);
    if (error == ERROR_FILE_NOT_FOUND) error = hive.CreateChild(key, child.name, child.keyClass, &id);
    if (error == ERROR_SUCCESS) error = WriteTree(hive, id, child);
    if (error != ERROR_SUCCESS) return error;
  }
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD /*options*/, REGSAM access, PHKEY result) {
  return static_cast<LSTATUS>(OpenOrCreate(key, subKey, access, false, nullptr, result, nullptr));
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD /*reserved*/, LPWSTR keyClass, DWORD /*options*/,
                        REGSAM access, const SECURITY_ATTRIBUTES* /*security*/, PHKEY result, LPDWORD disposition) {
  return static_cast<LSTATUS>(OpenOrCreate(key, subKey, access, true, keyClass, result, disposition));
}

LSTATUS RegCloseKey(HKEY key) {
  // The predefined keys are not the caller's to close, so closing one succeeds without removing
  // anything and it can still be used.
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER || key == HKEY_CLASSES_ROOT) return ERROR_SUCCESS;
  return CRegistryHandles::Instance().Remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD /*reserved*/, LPDWORD type, LPBYTE data,
                         LPDWORD dataBytes) {
  if (data && !dataBytes) return ERROR_INVALID_PARAMETER;
  // The value is copied out first and delivered after the transaction has ended, so filling the
  // caller's buffers does not hold the hive.
  CRegistryHive::ValueEntry value;
  const DWORD error = OnOwnKey(key, false, KEY_QUERY_VALUE, false, [&](CRegistryHive& hive, KeyId id) {
    return hive.GetValue(id, NameOf(valueName), &value);
  });
  if (error != ERROR_SUCCESS) return static_cast<LSTATUS>(error);
  // The type is told before the data is delivered, so the caller has it even if delivering the
  // data fails.
  if (type) *type = value.type;
  return static_cast<LSTATUS>(DeliverRegData(value.data, data, dataBytes));
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD /*reserved*/, DWORD type, const BYTE* data,
                       DWORD dataBytes) {
  // Null data is accepted with a length of zero, which sets an empty value.
  if (!data && dataBytes) return ERROR_INVALID_PARAMETER;
  // Setting a value makes a missing own key first, so a first write to HKEY_CLASSES_ROOT works in
  // a new hive. Deleting a value does not: there would be nothing in the key to delete.
  return static_cast<LSTATUS>(OnOwnKey(key, true, KEY_SET_VALUE, true, [&](CRegistryHive& hive, KeyId id) {
    return hive.SetValue(id, NameOf(valueName), type, data, dataBytes);
  }));
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  return static_cast<LSTATUS>(OnOwnKey(key, true, KEY_SET_VALUE, false, [&](CRegistryHive& hive, KeyId id) {
    return hive.DeleteValue(id, NameOf(valueName));
  }));
}

LSTATUS RegDeleteKeyExW(HKEY key, LPCWSTR subKey, REGSAM view, DWORD /*reserved*/) {
  // The name is required here, whereas `RegDeleteTreeW` takes null to mean the contents of the
  // handle's own key.
  if (!subKey) return ERROR_INVALID_PARAMETER;
  std::vector<WString> names;
  if (const DWORD error = SplitPath(subKey, &names); error != ERROR_SUCCESS) return static_cast<LSTATUS>(error);
  Session session;
  if (const DWORD error = Begin(key, true, &session); error != ERROR_SUCCESS) return static_cast<LSTATUS>(error);
  const bool view32 = (view & KEY_WOW64_32KEY) != 0;
  return static_cast<LSTATUS>(Transact(session, [&] {
    Located located;
    if (const DWORD error = Walk(*session.hive, session.ref, names, view32, false, {}, &located); error != ERROR_SUCCESS)
      return error;
    // Counted in the same write transaction as the deletion, so the count still holds when the key
    // is deleted.
    DWORD children = 0;
    if (const DWORD error = session.hive->CountChildren(located.id, &children); error != ERROR_SUCCESS) return error;
    // A key with sub-keys is not deleted, as on Windows.
    if (children > 0 || located.id == CRegistryHive::kRootKey) return ERROR_ACCESS_DENIED;
    return session.hive->DeleteKey(located.id);
  }));
}

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey) { return RegDeleteKeyExW(key, subKey, 0, 0); }

LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey) {
  std::vector<WString> names;
  if (const DWORD error = SplitPath(subKey, &names); error != ERROR_SUCCESS) return static_cast<LSTATUS>(error);
  Session session;
  if (const DWORD error = Begin(key, true, &session); error != ERROR_SUCCESS) return static_cast<LSTATUS>(error);
  // Without a name the handle's own key is emptied but kept, so the handle still has a key behind
  // it. With a name, the named key goes together with all below it.
  const bool keepKey = !subKey || names.empty();
  return static_cast<LSTATUS>(Transact(session, [&] {
    Located located;
    if (const DWORD error = Walk(*session.hive, session.ref, names, false, false, {}, &located); error != ERROR_SUCCESS)
      return error;
    if (!keepKey && located.id == CRegistryHive::kRootKey) return ERROR_ACCESS_DENIED;
    return session.hive->DeleteTree(located.id, keepKey);
  }));
}

LSTATUS RegCopyTreeW(HKEY source, LPCWSTR subKey, HKEY destination) {
  std::vector<WString> names;
  if (const DWORD error = SplitPath(subKey, &names); error != ERROR_SUCCESS) return static_cast<LSTATUS>(error);
  Session from;
  if (const DWORD error = Begin(source, false, &from); error != ERROR_SUCCESS) return static_cast<LSTATUS>(error);
  // The read ends before the write begins. Besides keeping the locks apart, this lets a key be
  // copied to a place below itself: the copy holds only what was there at the start, so it does
  // not chase the keys it is making.
  TreeCopy tree;
  const DWORD error = Transact(from, [&] {
    Located located;
    if (const DWORD found = Walk(*from.hive, from.ref, names, false, false, {}, &located); found != ERROR_SUCCESS)
      return found;
    return ReadTree(*from.hive, located.id, &tree);
  });
  if (error != ERROR_SUCCESS) return static_cast<LSTATUS>(error);
  // The destination needs both rights because a tree may bring values and keys alike. The source's
  // contents go straight into the destination key; no key named after the source is made.
  return static_cast<LSTATUS>(OnOwnKey(destination, true, KEY_SET_VALUE | KEY_CREATE_SUB_KEY, true,
                                       [&](CRegistryHive& hive, KeyId id) { return WriteTree(hive, id, tree); }));
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD /*reserved*/, LPWSTR keyClass,
                      LPDWORD classChars, FILETIME* lastWriteTime) {
  if (!name || !nameChars) return ERROR_INVALID_PARAMETER;
  CRegistryHive::KeyEntry entry;
  // Each call is a transaction of its own, so keys added or removed between two calls may shift
  // what an index refers to.
  const DWORD error = OnOwnKey(key, false, KEY_ENUMERATE_SUB_KEYS, false,
                               [&](CRegistryHive& hive, KeyId id) { return hive.ChildAt(id, index, &entry); });
  if (error != ERROR_SUCCESS) return static_cast<LSTATUS>(error);
  // The name goes out before the class, so a class buffer that is too small fails the call after
  // the name and its count have been written.
  if (const DWORD copied = DeliverName(entry.name, name, nameChars); copied != ERROR_SUCCESS)
    return static_cast<LSTATUS>(copied);
  // Without a class buffer only the length of the class is told, and a class buffer without a
  // count is ignored.
  if (keyClass && classChars) {
    if (const DWORD copied = DeliverName(entry.keyClass, keyClass, classChars); copied != ERROR_SUCCESS)
      return static_cast<LSTATUS>(copied);
  } else if (classChars) {
    *classChars = static_cast<DWORD>(entry.keyClass.size());
  }
  DeliverTime(entry.writeTime, lastWriteTime);
  return ERROR_SUCCESS;
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD nameChars, LPDWORD /*reserved*/, LPDWORD type,
                      LPBYTE data, LPDWORD dataBytes) {
  if (!valueName || !nameChars || (data && !dataBytes)) return ERROR_INVALID_PARAMETER;
  CRegistryHive::ValueEntry value;
  const DWORD error = OnOwnKey(key, false, KEY_QUERY_VALUE, false,
                               [&](CRegistryHive& hive, KeyId id) { return hive.ValueAt(id, index, &value); });
  if (error != ERROR_SUCCESS) return static_cast<LSTATUS>(error);
  // If the name does not fit, the call ends with the type and the data untouched.
  if (const DWORD copied = DeliverName(value.name, valueName, nameChars); copied != ERROR_SUCCESS)
    return static_cast<LSTATUS>(copied);
  if (type) *type = value.type;
  // By now `*nameChars` holds the length of the name. A caller that tries again with a larger data
  // buffer must first restore it: after a name of 5 characters it is 5, and `DeliverName` needs at
  // least 6.
  return static_cast<LSTATUS>(DeliverRegData(value.data, data, dataBytes));
}

LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classChars, LPDWORD /*reserved*/, LPDWORD subKeys,
                         LPDWORD maxSubKeyChars, LPDWORD maxClassChars, LPDWORD values, LPDWORD maxValueNameChars,
                         LPDWORD maxValueBytes, LPDWORD securityDescriptorBytes, FILETIME* lastWriteTime) {
  if (keyClass && !classChars) return ERROR_INVALID_PARAMETER;
  CRegistryHive::KeyStats stats;
  const DWORD error = OnOwnKey(key, false, KEY_QUERY_VALUE, false,
                               [&](CRegistryHive& hive, KeyId id) { return hive.Stats(id, &stats); });
  if (error != ERROR_SUCCESS) return static_cast<LSTATUS>(error);
  if (keyClass) {
    // Tested here because `DeliverName` does not tell the length it needs. A class of 8 characters
    // with room for 8 returns ERROR_MORE_DATA and the count 8, to which the caller adds one for
    // the terminator. None of the other results are filled in then.
    if (*classChars <= stats.keyClass.size()) {
      *classChars = static_cast<DWORD>(stats.keyClass.size());
      return ERROR_MORE_DATA;
    }
    DeliverName(stats.keyClass, keyClass, classChars);
  } else if (classChars) {
    *classChars = static_cast<DWORD>(stats.keyClass.size());
  }
  // Each of these results is optional, and a null pointer skips it.
  if (subKeys) *subKeys = stats.subKeys;
  if (maxSubKeyChars) *maxSubKeyChars = stats.maxSubKeyChars;
  if (maxClassChars) *maxClassChars = stats.maxClassChars;
  if (values) *values = stats.values;
  if (maxValueNameChars) *maxValueNameChars = stats.maxValueNameChars;
  if (maxValueBytes) *maxValueBytes = stats.maxValueBytes;
  if (securityDescriptorBytes) *securityDescriptorBytes = 0;
  DeliverTime(stats.writeTime, lastWriteTime);
  return ERROR_SUCCESS;
}

LSTATUS RegistryWriteAtOnce(HKEY key, const std::function<LSTATUS()>& work) {
  // The handle serves only to choose the hive and is not checked for rights; each registry call
  // made by `work` checks its own handle. Calls on the other hive are not part of this
  // transaction.
  Session session;
  if (const DWORD error = Begin(key, true, &session); error != ERROR_SUCCESS) return static_cast<LSTATUS>(error);
  // The calls inside find the transaction open on their hive and join it.
  return static_cast<LSTATUS>(Transact(session, [&] { return static_cast<DWORD>(work()); }));
}

DWORD RegistryReadKey(HKEY key, LPCWSTR subKey, WString* name, std::vector<CRegistryHive::ValueEntry>* values,
                      std::vector<WString>* subKeys) {
  std::vector<WString> names;
  if (const DWORD error = SplitPath(subKey, &names); error != ERROR_SUCCESS) return error;
  Session session;
  if (const DWORD error = Begin(key, false, &session); error != ERROR_SUCCESS) return error;
  // Name, values and sub-keys are read in one transaction, so they describe the key at a single
  // moment.
  return Transact(session, [&] {
    Located located;
    if (const DWORD error = Walk(*session.hive, session.ref, names, false, false, {}, &located); error != ERROR_SUCCESS)
      return error;
    if (const DWORD error = session.hive->Name(located.id, name); error != ERROR_SUCCESS) return error;
    if (const DWORD error = session.hive->Values(located.id, values); error != ERROR_SUCCESS) return error;
    // A caller that passes no list for the sub-keys is spared reading them.
    if (!subKeys) return ERROR_SUCCESS;
    std::vector<CRegistryHive::KeyEntry> children;
    if (const DWORD error = session.hive->Children(located.id, &children); error != ERROR_SUCCESS) return error;
    subKeys->clear();
    for (CRegistryHive::KeyEntry& child : children) subKeys->push_back(std::move(child.name));
    return ERROR_SUCCESS;
  });
}

DWORD RegistryHiveFailure(HKEY key, std::string* file, bool* write, std::string* reason) {
  RegistryKeyRef ref;
  // An unknown handle has no hive that could have failed, so it gives the same answer as no
  // failure.
  if (!CRegistryHandles::Instance().Lookup(key, &ref)) return ERROR_SUCCESS;
  // Ask on the thread that made the failed call, and before its next call on the same hive, which
  // may replace the record.
  const HiveFailure& failure = FailureOf(ref.hive);
  if (failure.error == ERROR_SUCCESS) return ERROR_SUCCESS;
  if (file) *file = CRegistryHandles::HivePath(ref.hive);
  if (write) *write = failure.write;
  // The reason is chosen from the most exact source down: the system's own error if there was one,
  // then fixed words for a locked or damaged hive, then words for the Windows error.
  if (reason) {
    // The database's own failures have no words of the system's.
    *reason = failure.systemError != 0                  ? std::strerror(failure.systemError)
              : failure.error == ERROR_LOCK_VIOLATION ? "it is locked by another process"
              : failure.error == ERROR_INVALID_DATA   ? "it is damaged"
                                                      : ErrorReason(failure.error);
  }
  return failure.error;
}

std::string RegistryHiveFailureInWords(HKEY key, const std::string& settings) {
  std::string file, reason;
  bool write = false;
  // An empty string tells the caller that the hive was not at fault, so the error it saw came from
  // the key, the value or the handle.
  if (RegistryHiveFailure(key, &file, &write, &reason) == ERROR_SUCCESS) return {};
  return SettingsFailureInWords(settings, reason, file, write);
}

void RegistryCloseHives() { CRegistryHandles::Instance().CloseHives(); }
