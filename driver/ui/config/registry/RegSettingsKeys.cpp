// Key creation and deletion by id, the status-monitor table and the small
// helpers of CRegSettings.

#include <vector>

#include "driver/ui/config/registry/RegSettings.h"
#include "driver/ui/config/registry/RegSettingsTables.h"
#include "driver/ui/config/registry/RegistryViews.h"
#include "driver/ui/config/strings/SafeString.h"
#include "platform/base/types/WinError.h"
#include "platform/system/registry/Registry.h"

namespace {

// Splits "a\b\c" into "a\b" and "c".
void SplitLeaf(const WString& path, WString* parent, WString* leaf) {
  // A path without a separator gives an empty parent and the whole path as leaf, so "Monitors"
  // splits into "" and "Monitors".
  const std::size_t cut = path.find_last_of(u'\\');
  *parent = cut == WString::npos ? WString() : path.substr(0, cut);
  *leaf = cut == WString::npos ? path : path.substr(cut + 1);
}

}  // namespace

LONG CRegSettings::CreateKeyById(LPCWSTR key, DWORD id, DWORD options, DWORD access, const SECURITY_ATTRIBUTES* security,
                                 DWORD* disposition) {
  if (!m_initialised) return ERROR_FILE_NOT_FOUND;
  // Ids 5 to 16, 18 and 19 belong to the status-monitor table and are handed on before the list
  // below is tested, because CreateMonitorKey also applies the skip rule. Id 17 is in neither list
  // and ends as an unknown id.
  if ((id >= 5 && id <= 16) || id == 18 || id == 19) return CreateMonitorKey(key, id, options, access, security, disposition);
  if (id != 0 && id != 1 && id != 2 && id != 3 && id != 4 && id != 100) return ERROR_FILE_NOT_FOUND;
  WString path;
  if (!KeyOfKind(id, key, &path)) return ERROR_FILE_NOT_FOUND;
  // Id 2 is the one kind created under the current user; the other ids that get this far live
  // under the local machine.
  const HKEY hive = id == 2 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  HKEY created = nullptr;
  // The printer-data key (id 4) lies outside SOFTWARE\Ondix, so it always
  // goes through the registry calls.
  const LONG result = CreateKey(hive, path, options, access, security, &created, disposition);
  // The caller never receives the handle, so it is closed here. Close is given the hive and path
  // as well as the handle, and they must be the ones the key was created with.
  if (result == ERROR_SUCCESS) Close(hive, path, created);
  return result;
}

LONG CRegSettings::CreateMonitorKey(LPCWSTR key, DWORD kind, DWORD options, DWORD access,
                                    const SECURITY_ATTRIBUTES* security, DWORD* disposition) {
  if (!m_initialised) return ERROR_FILE_NOT_FOUND;
  // The list keeps kinds 0 to 4 and 17 out of this method even where KeyOfKind could build a path
  // for them.
  const bool known = (kind >= 5 && kind <= 16) || kind == 18 || kind == 19 || kind == regtables::kKindCaller;
  WString path;
  if (!known || !KeyOfKind(kind, key, &path)) return ERROR_FILE_NOT_FOUND;
  // A skipped key counts as success: nothing is created and *disposition is not written, so a
  // caller that reads it should set it beforehand.
  if (SkipsMonitorKey(HKEY_LOCAL_MACHINE, path)) return ERROR_SUCCESS;
  HKEY created = nullptr;
  const LONG result = CreateKey(HKEY_LOCAL_MACHINE, path, options, access, security, &created, disposition);
  if (result == ERROR_SUCCESS) Close(HKEY_LOCAL_MACHINE, path, created);
  return result;
}

LONG CRegSettings::QueryMonitorValue(LPCWSTR key, LPCWSTR valueName, DWORD id, void* buffer, DWORD* size, DWORD view) {
  Target t;
  if (!m_initialised || !MonitorEntry(id, key, valueName, &t)) return ERROR_FILE_NOT_FOUND;
  // The last argument switches on the monitor rule for this read; the view is left to ReadTarget.
  return ReadTarget(t, buffer, size, view, true);
}

LONG CRegSettings::SetMonitorValue(LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD type, const void* data, DWORD size,
                                   DWORD view) {
  Target t;
  // A value that the table marks as not writable is answered like an unknown id, with 2, so
  // callers cannot tell the two cases apart.
  if (!m_initialised || !MonitorEntry(id, key, valueName, &t) || t.type == regtables::kNotWritable)
    return ERROR_FILE_NOT_FOUND;
  // The type argument counts only where the table leaves the type to the caller; otherwise the
  // table's type is written and the argument is ignored.
  if (t.type == regtables::kCallerType) t.type = type;
  return WriteTarget(t, data, size, view, true);
}

LONG CRegSettings::DeleteMonitorValue(LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD view) {
  Target t;
  if (!m_initialised || !MonitorEntry(id, key, valueName, &t)) return ERROR_FILE_NOT_FOUND;
  // DeleteValueOneView has no monitor-rule parameter, unlike ReadTarget and WriteTarget, so the
  // skip test has to stand here, before any view is touched.
  if (SkipsMonitorKey(t.hive, t.path)) return ERROR_SUCCESS;
  return InViews(view, [&](DWORD flag) { return DeleteValueOneView(t, flag); });
}

// Deletes a key in one view only if it holds neither sub-keys nor values. The check is needed
// because RegDeleteKeyW refuses a key with sub-keys but removes one that still has values, along
// with those values.
LONG CRegSettings::DeleteEmptyKey(HKEY hive, const WString& path, DWORD viewFlag) const {
  HKEY key = nullptr;
  LONG result = OpenKey(hive, path, KEY_ALL_ACCESS | viewFlag, &key);
  if (result != ERROR_SUCCESS) return result;
  DWORD subKeys = 0, values = 0;
  // The handle has to be queried through the same route that opened it, the utility module or the
  // registry calls, and the path decides which.
  if (ThroughUtility(hive, path))
    result = m_entries.queryInfoKey ? m_entries.queryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                                                             nullptr, nullptr, nullptr, nullptr)
                                    : kNoUtility;
  else
    result = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr, nullptr, nullptr);
  // The key is closed before the deletion, since Windows removes a deleted key only when its last
  // handle is closed.
  Close(hive, path, key);
  if (result != ERROR_SUCCESS) return result;
  // One value is enough to refuse: subKeys 0 and values 1 gives 5, and the key stays as it was.
  if (subKeys != 0 || values != 0) return ERROR_ACCESS_DENIED;
  return DeleteThroughParent(hive, path, viewFlag);
}

// Deletes the key at `path` through its parent, opened in the same view.
LONG CRegSettings::DeleteThroughParent(HKEY hive, const WString& path, DWORD viewFlag) const {
  WString parentPath, leaf;
  SplitLeaf(path, &parentPath, &leaf);
  HKEY parent = nullptr;
  // RegDeleteKeyW has no parameter for a view, so the view flag goes into the opening of the
  // parent.
  LONG result = OpenKey(hive, parentPath, KEY_ALL_ACCESS | viewFlag, &parent);
  if (result != ERROR_SUCCESS) return result;
  if (ThroughUtility(hive, path))
    result = m_entries.deleteKey ? m_entries.deleteKey(parent, leaf.c_str()) : kNoUtility;
  else
    result = RegDeleteKeyW(parent, leaf.c_str());
  Close(hive, parentPath, parent);
  return result;
}

LONG CRegSettings::DeleteKeyById(LPCWSTR key, DWORD id, DWORD view) {
  if (!m_initialised) return ERROR_FILE_NOT_FOUND;
  // Only the caller's own key is handled here. Other ids go to DeleteMonitorKey, which rejects
  // those it does not know and applies the skip rule.
  if (id != regtables::kKindCaller) return DeleteMonitorKey(key, id, view);
  WString path;
  if (!KeyOfKind(id, key, &path)) return ERROR_FILE_NOT_FOUND;
  return InViews(view, [&](DWORD flag) { return DeleteEmptyKey(HKEY_LOCAL_MACHINE, path, flag); });
}

LONG CRegSettings::DeleteMonitorKey(LPCWSTR key, DWORD kind, DWORD view) {
  if (!m_initialised) return ERROR_FILE_NOT_FOUND;
  // This list is narrower than the one in CreateMonitorKey: kinds 12, 13 and 14 can be created
  // there but are answered with 2 here, and so is the caller's kind, which DeleteKeyById deals
  // with itself.
  const bool known = (kind >= 5 && kind <= 11) || kind == 15 || kind == 16 || kind == 18 || kind == 19;
  WString path;
  if (!known || !KeyOfKind(kind, key, &path)) return ERROR_FILE_NOT_FOUND;
  if (SkipsMonitorKey(HKEY_LOCAL_MACHINE, path)) return ERROR_SUCCESS;
  return InViews(view, [&](DWORD flag) { return DeleteEmptyKey(HKEY_LOCAL_MACHINE, path, flag); });
}

// Deletes a key with everything below it in one view: first the tree under each direct sub-key,
// then the key itself through its parent.
LONG CRegSettings::DeleteTreeOneView(HKEY hive, const WString& path, DWORD viewFlag) const {
  HKEY key = nullptr;
  LONG result = OpenKey(hive, path, KEY_ALL_ACCESS | viewFlag, &key);
  if (result != ERROR_SUCCESS) return result;
  DWORD subKeys = 0, longest = 0;
  result = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &longest, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (result == ERROR_SUCCESS) {
    // Sub-keys reached through the opened key go through the registry calls.
    std::vector<WCHAR> name(longest + 1);
    // The index runs downwards because deleting a sub-key shifts the ones after it. With three
    // sub-keys the order is 2, 1, 0; counting up, removing 0 would move the old 1 into its place
    // and it would be passed over.
    for (DWORD i = subKeys; i-- > 0;) {
      // RegEnumKeyExW overwrites chars with the length of the name it found, so the capacity is
      // set again on each pass. The extra 1 is for the terminating null, which the longest length
      // does not include.
      DWORD chars = longest + 1;
      if (RegEnumKeyExW(key, i, name.data(), &chars, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
        RegDeleteTreeW(key, name.data());
    }
  }
  Close(hive, path, key);
  return DeleteThroughParent(hive, path, viewFlag);
}

LONG CRegSettings::DeleteKeyTree(LPCWSTR key, DWORD id, DWORD view) {
  if (!m_initialised) return ERROR_FILE_NOT_FOUND;
  if (id != 8 && id != 9 && id != 10 && id != regtables::kKindCaller) return ERROR_FILE_NOT_FOUND;
  // Kinds 8, 9 and 10 take the way through DeletePortKey, which adds the skip rule; the caller's
  // own key is deleted without it.
  if (id != regtables::kKindCaller) return DeletePortKey(key, id, view);
  WString path;
  if (!KeyOfKind(id, key, &path)) return ERROR_FILE_NOT_FOUND;
  return InViews(view, [&](DWORD flag) { return DeleteTreeOneView(HKEY_LOCAL_MACHINE, path, flag); });
}

LONG CRegSettings::DeletePortKey(LPCWSTR key, DWORD kind, DWORD view) {
  if (!m_initialised) return ERROR_FILE_NOT_FOUND;
  WString path;
  // The kinds are tested again because this method is public and can be called without
  // DeleteKeyTree.
  if ((kind != 8 && kind != 9 && kind != 10) || !KeyOfKind(kind, key, &path)) return ERROR_FILE_NOT_FOUND;
  if (SkipsMonitorKey(HKEY_LOCAL_MACHINE, path)) return ERROR_SUCCESS;
  return InViews(view, [&](DWORD flag) { return DeleteTreeOneView(HKEY_LOCAL_MACHINE, path, flag); });
}

bool CRegSettings::CreateSecuredOneView(const WString& key, LPCWSTR printerName, DWORD viewFlag, DWORD mode) {
  // The driver's keys are created with default security: writable by their
  // owner only, never opened to everyone.
  const WString root = WString(m_printerRootKey).substr(0, m_printerRootKey.size() - 1);
  HKEY created = nullptr;
  // Mode 1 creates the root with the registry call directly; any other mode lets CreateKey choose
  // the route. The handle must be closed by the matching route, hence the second test of mode
  // below.
  const LONG rootResult =
      mode == 1 ? RegCreateKeyExW(HKEY_LOCAL_MACHINE, root.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS | viewFlag,
                                  nullptr, &created, nullptr)
                : CreateKey(HKEY_LOCAL_MACHINE, root, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS | viewFlag, nullptr, &created, nullptr);
  if (rootResult != ERROR_SUCCESS) return false;
  if (mode == 1)
    RegCloseKey(created);
  else
    Close(HKEY_LOCAL_MACHINE, root, created);
  WString path = key;
  if (printerName) {
    // A key given with its trailing separator (the printer root) gets no
    // second one: an empty key name in the path would fail the creation.
    if (path.empty() || path.back() != u'\\') path += u"\\";
    // A backslash separates key levels, so each one in the printer name becomes a comma to keep
    // the name a single key: "\\srv\prt" turns into ",,srv,prt".
    for (const WCHAR* p = printerName; *p; ++p) path += *p == u'\\' ? u',' : *p;
  }
  if (CreateKey(HKEY_LOCAL_MACHINE, path, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE | viewFlag, nullptr, &created, nullptr) !=
      ERROR_SUCCESS)
    return false;
  Close(HKEY_LOCAL_MACHINE, path, created);
  return true;
}

BOOL CRegSettings::CreateSecuredPrinterKey(LPCWSTR key, LPCWSTR printerName, DWORD view, DWORD mode) {
  // Only key is required; a null printerName means that the key itself is created, with nothing
  // appended.
  if (!m_initialised || !key) return FALSE;
  const WString path(key);
  // InViews works with error codes, so the bool is turned into 0 or 1 for it and the combined
  // answer back into a BOOL.
  return InViews(view, [&](DWORD flag) { return CreateSecuredOneView(path, printerName, flag, mode) ? ERROR_SUCCESS : 1L; }) ==
                 ERROR_SUCCESS
             ? TRUE
             : FALSE;
}

BOOL CRegSettings::BuildTarnoKeyPath(LPWSTR out, UINT count, LPCWSTR name) {
  // The first call copies and the later ones append, so the order is fixed. The result is TRUE in
  // every case and says nothing about the name or the buffer.
  SafeStrCopyW(out, count, u"SOFTWARE\\Ondix\\PRINTER\\TARNO\\");
  if (name) SafeStrCatW(out, count, name);
  SafeStrCatW(out, count, u"\\XXXXXXXXXXXXXXXXXX");
  return TRUE;
}

LONG CRegSettings::QueryTarnoFlag(LPCWSTR name, void* buffer, DWORD* size, DWORD view) {
  WCHAR key[MAX_PATH] = {};
  BuildTarnoKeyPath(key, MAX_PATH, name);
  // The built path is passed as the caller's own key. This reads the flag from the registry,
  // whereas ReadTarnoFlag reads it from a data file.
  return QueryAuxValue(key, u"Flag", regtables::kKindCaller, buffer, size, view);
}

HANDLE CRegSettings::CallUtilityEntry20(DWORD access, HANDLE* first, void* second) {
  // A null result can mean that the entry is not bound. The second pointer is handed on as a
  // DWORD*, so it must point to a DWORD.
  return m_entries.openShared ? m_entries.openShared(access, first, static_cast<DWORD*>(second)) : nullptr;
}
