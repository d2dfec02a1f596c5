/*
 * Turns numeric setting ids into registry keys and values and reads, writes or deletes them. Init
 * comes first: it builds the key paths and loads a utility module named by the driver's data file.
 * A table entry gives an id its kind, KeyOfKind turns the kind into a path, and FillTarget packs
 * path, hive, value name, size and type into a Target for the read, write and delete helpers.
 * Those send machine keys under the maker's root through the module's entries and other keys
 * straight to the registry; the auxiliary calls and OpenKeyForId go straight there for every key.
 */
#include "driver/ui/config/registry/RegSettings.h"

#include <vector>

#include "driver/ui/config/driverinfo/PrinterDriverQuery.h"
#include "driver/ui/config/registry/RegSettingsTables.h"
#include "driver/ui/config/registry/RegistryViews.h"
#include "driver/ui/config/strings/SafeString.h"
#include "platform/base/strings/WideFormat.h"
#include "platform/base/types/WinError.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/files/CompanionFile.h"
#include "platform/system/files/PrivateProfile.h"
#include "platform/system/registry/Registry.h"

using regtables::Entry;

namespace {

constexpr WCHAR kRoot[] = u"SOFTWARE\\Ondix\\PRINTER\\";
constexpr WCHAR kMaker[] = u"SOFTWARE\\Ondix";
constexpr WCHAR kMonitorRoot[] = u"SOFTWARE\\Ondix\\QbPrinter4";

bool StartsWithI(const WString& path, const WCHAR* prefix, std::size_t n) {
  return path.size() >= n && WStrEqualI(WStringView(path).substr(0, n), WStringView(prefix, n));
}

// The monitor keys are only ever touched on the one system version whose
// monitor programs share them; every other system leaves them alone. This
// system is not that version.
bool MonitorKeysShared() { return false; }

// A backslash would split the name into several subkeys, so the shared printer \\server\laser
// becomes the single key name ,,server,laser. A null name gives an empty one.
WString PrinterKeyName(LPCWSTR printerName) {
  WString name(printerName ? printerName : u"");
  for (WCHAR& c : name)
    if (c == u'\\') c = u',';
  return name;
}

}  // namespace

CRegSettings::CRegSettings() = default;

CRegSettings::~CRegSettings() { FreeUtilityModule(); }

// The result tells only whether the utility module was loaded. The paths are built and
// m_initialised is set before that, so after FALSE with valid names the object still serves keys
// that do not go through the module. With a null name nothing is changed, and an earlier set-up
// stays in force.
BOOL CRegSettings::Init(LPCWSTR printerName, LPCWSTR driverName, HANDLE printer) {
  if (!printerName || !driverName) return FALSE;
  FreeUtilityModule();
  m_printerName = printerName;
  m_driverName = driverName;
  const WString printerKey = PrinterKeyName(printerName);
  m_printerRootKey = kRoot;
  m_perDriverKey = m_printerRootKey + m_driverName;
  m_perPrinterKey = m_perDriverKey + u"\\" + printerKey;
  m_printerDataKey = u"System\\CurrentControlSet\\control\\Print\\Printers\\" + printerKey + u"\\PrinterDriverData";
  m_makerKey = kMaker;
  WString colorBase;
  FormatWide(colorBase, u"%s %s\\", u"Ondix", u"ColorBase");
  m_colorBaseKey = m_printerRootKey + colorBase + m_driverName + u"\\";
  m_initialised = 1;
  m_printer = printer;
  LoadUtilityModule();
  return m_utilityModule ? TRUE : FALSE;
}

void CRegSettings::LoadUtilityModule() {
  WString dataFile;
  if (!QueryDriverDataFile(m_printer, &dataFile)) return;
  WCHAR value[MAX_PATH] = {};
  // "Error" is the default handed back when the section or key is missing, so the comparison below
  // means that the data file names no module. Each early return leaves m_utilityModule null, which
  // Init reports as FALSE.
  GetPrivateProfileStringW(u"User Mode Printer Driver Information", u"OdAUDF0164", u"Error", value, MAX_PATH,
                           dataFile.c_str());
  if (lstrcmpW(value, u"Error") == 0) return;
  const WString path = CompanionFilePath(dataFile, value);
  if (!path.empty()) LoadUtilityModuleFrom(path.c_str());
}

BOOL CRegSettings::LoadUtilityModuleFrom(LPCWSTR path) {
  FreeUtilityModule();
  m_utilityModule = path ? LoadLibraryExW(path, nullptr, 0) : nullptr;
  if (!m_utilityModule) return FALSE;
  // Each entry is cast to its own declared function type, so the ordinal and the member must stay
  // paired. An ordinal the module does not export leaves a null pointer and does not fail the
  // load; the callers in this class test their entry and return kNoUtility.
  auto bind = [&](WORD ordinal, auto& entry) {
    entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(GetProcAddress(m_utilityModule, MAKEINTRESOURCEA(ordinal)));
  };
  bind(2, m_entries.createKey);
  bind(4, m_entries.openKey);
  bind(6, m_entries.deleteKey);
  bind(7, m_entries.closeKey);
  bind(9, m_entries.enumKey);
  bind(11, m_entries.queryValue);
  bind(13, m_entries.deleteValue);
  bind(15, m_entries.setValue);
  m_entries.enumValue = reinterpret_cast<void*>(GetProcAddress(m_utilityModule, MAKEINTRESOURCEA(17)));
  bind(19, m_entries.queryInfoKey);
  bind(20, m_entries.openShared);
  return TRUE;
}

// The entries point into the module's code, so they are cleared together with the handle; a
// pointer kept past FreeLibrary would lead into unloaded memory. Calling this with nothing loaded
// is harmless, which lets Init, the destructor and each new load start with it.
void CRegSettings::FreeUtilityModule() {
  if (m_utilityModule) FreeLibrary(m_utilityModule);
  m_utilityModule = nullptr;
  m_entries = RegUtilityEntries{};
}

// Only builds a path and touches no registry key. A null caller key counts as empty, so kinds 23,
// 24, 26 and 29 then yield their parent path with a trailing backslash, while kKindCaller fails
// because it has no other source for a path. A kind without a case also fails, and the public
// calls turn that into ERROR_FILE_NOT_FOUND.
bool CRegSettings::KeyOfKind(DWORD kind, LPCWSTR callerKey, WString* path) const {
  const WString qb = WString(kMaker) + u"\\QbPrinter4";
  const WString caller = callerKey ? WString(callerKey) : WString();
  switch (kind) {
    case 0: *path = m_perPrinterKey; return true;
    case 1: case 2: *path = m_perDriverKey; return true;
    case 3: *path = m_printerRootKey; return true;
    case 4: *path = m_printerDataKey; return true;
    case 5: *path = qb; return true;
    case 6: *path = qb + u"\\QBAPI4"; return true;
    case 7: *path = qb + u"\\OldQBAPIPorts"; return true;
    case 8: *path = qb + u"\\LPT4"; return true;
    case 9: *path = qb + u"\\SHARE4"; return true;
    case 10: *path = qb + u"\\SAgent4"; return true;
    case 11: *path = qb + u"\\Profile"; return true;
    case 12: *path = qb + u"\\LPT4\\Env"; return true;
    case 13: *path = qb + u"\\SHARE4\\Env"; return true;
    case 14: *path = qb + u"\\SAgent4\\Env"; return true;
    case 15: *path = WString(kMaker) + u"\\QbProvider3\\LPT"; return true;
    case 16: *path = WString(kMaker) + u"\\SA\\Profile"; return true;
    case 17: *path = kMaker; return true;
    case 18: *path = WString(kMaker) + u"\\QbProvider3"; return true;
    case 19: *path = WString(kMaker) + u"\\SA"; return true;
    case 22: *path = u"Control Panel\\desktop\\ResourceLocale"; return true;
    case 23: *path = m_printerRootKey + m_driverName + u" WEXIL\\" + caller; return true;
    case 24: *path = m_printerRootKey + m_driverName + u" TS_URL\\" + caller; return true;
    case 25: *path = u"Software\\Microsoft\\Windows\\CurrentVersion"; return true;
    case 26: *path = m_colorBaseKey + caller; return true;
    case 27: *path = WString(kMaker) + u"\\Ondix Corvane"; return true;
    case 28: *path = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders"; return true;
    case 29: *path = m_perDriverKey + u"\\" + caller; return true;
    case 30: *path = u"System\\CurrentControlSet\\control\\Print\\Printers\\" + PrinterKeyName(m_printerName.c_str()); return true;
    case 32: *path = WString(kMaker) + u"\\Morvan\\" + m_driverName; return true;
    // Unlike kind 23, this path lies directly under the maker's key and gets no separator before
    // the caller's part. A subkey must bring its own backslash: driver D with the key \J gives
    // SOFTWARE\Ondix\D WEXIL\J.
    case regtables::kKindWexilDirect: *path = WString(kMaker) + u"\\" + m_driverName + u" WEXIL" + caller; return true;
    case regtables::kKindTsUrlDirect: *path = WString(kMaker) + u"\\" + m_driverName + u" TS_URL" + caller; return true;
    case regtables::kKindCaller:
      if (!callerKey) return false;
      *path = caller;
      return true;
    default: return false;
  }
}

bool CRegSettings::MainEntry(DWORD id, LPCWSTR key, LPCWSTR valueName, Target* t) const {
  // Ids 0 to 19 are key kinds themselves and need no table row. Kinds 1 and 2 share the per-driver
  // path, so the hive alone separates them: id 2 goes to the current user and id 1 to the machine.
  // The entry is marked kNotWritable, which makes SetValue refuse these ids.
  if (id <= 19) {
    const Entry e{id, nullptr, static_cast<int>(id), id == 2, regtables::kCallerSize, regtables::kNotWritable};
    WString path;
    return KeyOfKind(id, key, &path) && FillTarget(e, valueName, e.currentUser, path, t);
  }
  // The monitor table is asked before the main one, so an id listed in both is resolved as a
  // monitor entry and always lands in the machine hive.
  if (const Entry* m = regtables::FindMonitor(id)) return MonitorEntry(m->id, key, valueName, t);
  const Entry* e = regtables::FindMain(id);
  WString path;
  return e && KeyOfKind(static_cast<DWORD>(e->kind), key, &path) && FillTarget(*e, valueName, e->currentUser, path, t);
}

bool CRegSettings::MonitorEntry(DWORD id, LPCWSTR key, LPCWSTR valueName, Target* t) const {
  WString path;
  if (id >= 5 && id <= 19) {
    const Entry e{id, nullptr, static_cast<int>(id), false, regtables::kCallerSize, regtables::kNotWritable};
    return KeyOfKind(id, key, &path) && FillTarget(e, valueName, false, path, t);
  }
  // Id 100 is the open slot: path, value name, size and type all come from the caller. It
  // therefore fails when either the key or the value name is null.
  if (id == 100) {
    const Entry e{id, regtables::kCallerName, regtables::kKindCaller, false, regtables::kCallerSize, regtables::kCallerType};
    return KeyOfKind(id, key, &path) && FillTarget(e, valueName, false, path, t);
  }
  const Entry* e = regtables::FindMonitor(id);
  return e && KeyOfKind(static_cast<DWORD>(e->kind), key, &path) && FillTarget(*e, valueName, false, path, t);
}

bool CRegSettings::ResolveId(DWORD id, LPCWSTR key, LPCWSTR valueName, Target* t) const {
  Entry e;
  WString path;
  return regtables::Resolve(id, &e) && KeyOfKind(static_cast<DWORD>(e.kind), key, &path) &&
         FillTarget(e, valueName, e.currentUser, path, t);
}

bool CRegSettings::AuxReadEntry(DWORD id, LPCWSTR key, LPCWSTR valueName, Target* t) const {
  const Entry* e = regtables::FindAuxRead(id);
  WString path;
  return e && KeyOfKind(static_cast<DWORD>(e->kind), key, &path) && FillTarget(*e, valueName, false, path, t);
}

// The two marker names are compared by address, not by text, so a table row must use the constants
// themselves. The Target borrows the value name pointer, which must stay valid until the registry
// call is done; the path is its own copy. When a required caller name is missing, the Target is
// left untouched.
bool CRegSettings::FillTarget(const regtables::Entry& e, LPCWSTR valueName, bool currentUser, WString path, Target* t) {
  if (e.valueName == regtables::kCallerName) {
    if (!valueName) return false;
    t->valueName = valueName;
  } else if (e.valueName == regtables::kCallerNameOptional) {
    t->valueName = valueName;
  } else {
    t->valueName = e.valueName;
  }
  t->hive = currentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  t->path = std::move(path);
  t->size = e.size;
  t->type = e.type;
  return true;
}

// 14 is the length of kMaker and must change with it. The per-driver and per-printer keys start
// with this prefix too, so they need the module, while System\CurrentControlSet paths and
// everything in the current user's hive do not.
bool CRegSettings::ThroughUtility(HKEY hive, const WString& path) const {
  return hive == HKEY_LOCAL_MACHINE && StartsWithI(path, kMaker, 14);
}

bool CRegSettings::SkipsMonitorKey(HKEY hive, const WString& path) const {
  // 25 is the length of kMonitorRoot. As MonitorKeysShared returns false, every machine key
  // matching that prefix is skipped when the caller asks for the monitor rule.
  return hive == HKEY_LOCAL_MACHINE && StartsWithI(path, kMonitorRoot, 25) && !MonitorKeysShared();
}

LONG CRegSettings::OpenKey(HKEY hive, const WString& path, DWORD access, HKEY* key) const {
  if (!ThroughUtility(hive, path)) return RegOpenKeyExW(hive, path.c_str(), 0, access, key);
  if (!m_entries.openKey) return kNoUtility;
  return m_entries.openKey(hive, path.c_str(), 0, access, key);
}

LONG CRegSettings::CreateKey(HKEY hive, const WString& path, DWORD options, DWORD access,
                             const SECURITY_ATTRIBUTES* security, HKEY* key, DWORD* disposition) const {
  if (!ThroughUtility(hive, path))
    return RegCreateKeyExW(hive, path.c_str(), 0, nullptr, options, access, security, key, disposition);
  if (!m_entries.createKey) return kNoUtility;
  return m_entries.createKey(hive, path.c_str(), 0, nullptr, options, access, security, key, disposition);
}

// Takes the hive and path again only to choose the same route as the open did. A handle opened by
// the module has to be closed by the module, so callers must pass the same pair they opened with.
LONG CRegSettings::Close(HKEY hive, const WString& path, HKEY key) const {
  if (!ThroughUtility(hive, path)) return RegCloseKey(key);
  if (!m_entries.closeKey) return kNoUtility;
  return m_entries.closeKey(key);
}

LONG CRegSettings::ReadTarget(const Target& t, void* buffer, DWORD* size, DWORD view, bool monitorRule) const {
  // A monitor key of another system is left alone: nothing is read, and
  // the caller is told the value is not there rather than handed an
  // unfilled buffer as a success.
  if (monitorRule && SkipsMonitorKey(t.hive, t.path)) return ERROR_FILE_NOT_FOUND;
  HKEY key = nullptr;
  // A read looks in one place only, so kViewBoth adds no flag here and leaves the choice to the
  // system's default view for the process.
  const LONG open = OpenKey(t.hive, t.path, KEY_READ | (view == kViewBoth ? 0 : ViewFlag(view)), &key);
  if (open != ERROR_SUCCESS) return open;
  LONG result = ERROR_SUCCESS;
  // With a null buffer or size the call only tells whether the key can be opened. For a caller's
  // buffer of 16 bytes, a table size of 4 asks for 4 bytes and a table size of 64 asks for 16. On
  // ERROR_MORE_DATA the registry puts the needed size in bytes, and the caller receives that
  // count.
  if (buffer && size) {
    // The table's size bounds the read, but never beyond the caller's buffer.
    DWORD bytes = (t.size == regtables::kCallerSize || t.size > *size) ? *size : t.size;
    BYTE* data = static_cast<BYTE*>(buffer);
    if (!ThroughUtility(t.hive, t.path))
      result = RegQueryValueExW(key, t.valueName, nullptr, nullptr, data, &bytes);
    else
      result = m_entries.queryValue ? m_entries.queryValue(key, t.valueName, nullptr, nullptr, data, &bytes) : kNoUtility;
    *size = bytes;
  }
  Close(t.hive, t.path, key);
  return result;
}

LONG CRegSettings::WriteOneView(const Target& t, const void* data, DWORD size, DWORD viewFlag) {
  HKEY key = nullptr;
  LONG result = OpenKey(t.hive, t.path, KEY_READ | KEY_WRITE | viewFlag, &key);
  // Only a missing key leads to creation; other errors, such as denied access, go back at once.
  // The view flag is first turned back into a view number: 1 for 64-bit, 2 for 32-bit, 0 for
  // neither. CreateKey then opens the key if it exists by now or makes it, so it runs second: it
  // passes no security attributes, and a key it had to make would get the default ones.
  if (result == ERROR_FILE_NOT_FOUND) {
    const DWORD view = viewFlag == KEY_WOW64_64KEY ? 1 : viewFlag == KEY_WOW64_32KEY ? 2 : 0;
    CreateSecuredPrinterKey(t.path.c_str(), nullptr, view, 0);
    result = CreateKey(t.hive, t.path, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS | viewFlag, nullptr, &key, nullptr);
  }
  if (result != ERROR_SUCCESS) return result;
  // Null data writes no value but still leaves the key in place, so a call without data can be
  // used to make sure that the key exists.
  if (data) {
    const BYTE* bytes = static_cast<const BYTE*>(data);
    if (ThroughUtility(t.hive, t.path))
      result = m_entries.setValue ? m_entries.setValue(key, t.valueName, 0, t.type, bytes, size) : kNoUtility;
    else
      result = RegSetValueExW(key, t.valueName, 0, t.type, bytes, size);
  }
  Close(t.hive, t.path, key);
  return result;
}

LONG CRegSettings::WriteTarget(const Target& t, const void* data, DWORD size, DWORD view, bool monitorRule) {
  // A skipped write counts as done, whereas ReadTarget reports a skipped read as not found: a
  // caller that saves settings should not fail over monitor keys that are left alone on purpose.
  if (monitorRule && SkipsMonitorKey(t.hive, t.path)) return ERROR_SUCCESS;
  return InViews(view, [&](DWORD flag) { return WriteOneView(t, data, size, flag); });
}

LONG CRegSettings::QueryValue(LPCWSTR key, LPCWSTR valueName, DWORD id, void* buffer, DWORD* size, DWORD view) {
  Target t;
  if (!m_initialised || !MainEntry(id, key, valueName, &t)) return ERROR_FILE_NOT_FOUND;
  return ReadTarget(t, buffer, size, view, true);
}

LONG CRegSettings::SetValue(LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD type, const void* data, DWORD size, DWORD view) {
  Target t;
  // The kNotWritable test has to come before the type is used, since that marker is no registry
  // type. The caller's type counts only for kCallerType entries; otherwise the table's type wins
  // without notice.
  if (!m_initialised || !MainEntry(id, key, valueName, &t) || t.type == regtables::kNotWritable) return ERROR_FILE_NOT_FOUND;
  if (t.type == regtables::kCallerType) t.type = type;
  return WriteTarget(t, data, size, view, true);
}

// Unlike a write, a delete never creates the key: a missing key comes back as the error from the
// open.
LONG CRegSettings::DeleteValueOneView(const Target& t, DWORD viewFlag) const {
  HKEY key = nullptr;
  LONG result = OpenKey(t.hive, t.path, KEY_READ | KEY_WRITE | viewFlag, &key);
  if (result != ERROR_SUCCESS) return result;
  if (ThroughUtility(t.hive, t.path))
    result = m_entries.deleteValue ? m_entries.deleteValue(key, t.valueName) : kNoUtility;
  else
    result = RegDeleteValueW(key, t.valueName);
  Close(t.hive, t.path, key);
  return result;
}

LONG CRegSettings::DeleteValueById(LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD view) {
  if (!m_initialised || !regtables::IsDeletable(id)) return ERROR_FILE_NOT_FOUND;
  if (id >= 135 && id <= 145) return DeleteMonitorValue(key, valueName, id, view);
  Target t;
  if (!MainEntry(id, key, valueName, &t)) return ERROR_FILE_NOT_FOUND;
  // Apart from id 100, the value is removed from the per-driver key whatever path the table gave.
  // MainEntry is still needed for the hive and the value name, and its checks on the caller's key
  // and name still apply.
  if (id != 100) t.path = m_perDriverKey;
  return InViews(view, [&](DWORD flag) { return DeleteValueOneView(t, flag); });
}

// Opens the key straight in the registry even though ids 132 and 133 lie under the maker's root.
// The handle belongs to the caller, who passes it to EnumSubKey and gives it back through
// CloseKey; both use the plain registry calls and so match this open. The key argument counts only
// for id 100.
HKEY CRegSettings::OpenKeyForId(LPCWSTR key, DWORD id, DWORD view) {
  if (!m_initialised) return nullptr;
  WString path;
  if (id == 100) {
    if (!key) return nullptr;
    path = key;
  } else if (id == 132) {
    path = WString(kMaker) + u"\\" + m_driverName + u" WEXIL";
  } else if (id == 133) {
    path = WString(kMaker) + u"\\" + m_driverName + u" TS_URL";
  } else {
    return nullptr;
  }
  HKEY result = nullptr;
  return RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | ViewFlag(view), &result) == ERROR_SUCCESS ? result : nullptr;
}

BOOL CRegSettings::EnumSubKey(HKEY key, DWORD index, LPWSTR name, DWORD* nameChars, LPWSTR keyClass, DWORD* classChars,
                              FILETIME* lastWrite) {
  // The two character counts are input and output at once: they go in as buffer capacities and
  // come back as lengths, so a loop must reset them before each step. FALSE covers the end of the
  // list as well as any error.
  return RegEnumKeyExW(key, index, name, nameChars, nullptr, keyClass, classChars, lastWrite) == ERROR_SUCCESS;
}

BOOL CRegSettings::CloseKey(HKEY key) { return RegCloseKey(key) == ERROR_SUCCESS; }

LONG CRegSettings::QueryValueWithNames(LPCWSTR key, LPCWSTR valueName, DWORD id, void* buffer, DWORD* size, DWORD view) {
  Target t;
  if (!m_initialised || !ResolveId(id, key, valueName, &t)) return ERROR_FILE_NOT_FOUND;
  // Drops the table's size, so the caller's buffer alone bounds the read, where QueryValue would
  // stop at the table's limit. These calls also run without the monitor rule, so monitor keys are
  // really opened.
  t.size = regtables::kCallerSize;
  return ReadTarget(t, buffer, size, view, false);
}

LONG CRegSettings::SetValueWithNames(LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD type, const void* data, DWORD size,
                                     DWORD view) {
  Target t;
  if (!m_initialised || !ResolveId(id, key, valueName, &t)) return ERROR_FILE_NOT_FOUND;
  if (t.type == regtables::kCallerType) t.type = type;
  return WriteTarget(t, data, size, view, false);
}

// With no key and no name to pass on, an entry that requires either of them from the caller ends
// in ERROR_FILE_NOT_FOUND.
LONG CRegSettings::QueryValueSimple(DWORD id, void* buffer, DWORD* size, DWORD view) {
  return QueryValueWithNames(nullptr, nullptr, id, buffer, size, view);
}

LONG CRegSettings::SetValueSimple(DWORD id, const void* data, DWORD size, DWORD view) {
  // The type 0 is a filler: it reaches the registry only for an entry whose type is kCallerType,
  // and otherwise the table supplies the type.
  return SetValueWithNames(nullptr, nullptr, id, 0, data, size, view);
}

LONG CRegSettings::QueryAuxValue(LPCWSTR key, LPCWSTR valueName, DWORD id, void* buffer, DWORD* size, DWORD view) {
  Target t;
  if (!m_initialised || !AuxReadEntry(id, key, valueName, &t)) return ERROR_FILE_NOT_FOUND;
  HKEY hkey = nullptr;
  // The auxiliary reads do not go through ThroughUtility, so they work with no module loaded, even
  // for keys under the maker's root.
  LONG result = RegOpenKeyExW(HKEY_LOCAL_MACHINE, t.path.c_str(), 0, KEY_READ | ViewFlag(view), &hkey);
  if (result != ERROR_SUCCESS) return result;
  if (buffer && size) {
    DWORD bytes = (t.size == regtables::kCallerSize || t.size > *size) ? *size : t.size;
    result = RegQueryValueExW(hkey, t.valueName, nullptr, nullptr, static_cast<BYTE*>(buffer), &bytes);
    *size = bytes;
  }
  RegCloseKey(hkey);
  return result;
}

LONG CRegSettings::SetAuxValue(LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD type, const void* data, DWORD size,
                               DWORD view) {
  const Entry* e = regtables::FindAuxWrite(id);
  Target t;
  WString path;
  if (!m_initialised || !e || !KeyOfKind(static_cast<DWORD>(e->kind), key, &path) ||
      !FillTarget(*e, valueName, false, path, &t))
    return ERROR_FILE_NOT_FOUND;
  HKEY hkey = nullptr;
  // Writes use a table of their own, so an id that can be read need not be writable. The key must
  // already exist, as nothing here creates it.
  LONG result = RegOpenKeyExW(HKEY_LOCAL_MACHINE, t.path.c_str(), 0, KEY_READ | KEY_WRITE | ViewFlag(view), &hkey);
  if (result != ERROR_SUCCESS) return result;
  const DWORD writeType = t.type == regtables::kCallerType ? type : t.type;
  // A fixed table size replaces the caller's size, so data must hold at least that many bytes.
  // Null data writes nothing, and success then means only that the key could be opened for
  // writing.
  const DWORD bytes = t.size == regtables::kCallerSize ? size : t.size;
  result = data ? RegSetValueExW(hkey, t.valueName, 0, writeType, static_cast<const BYTE*>(data), bytes) : ERROR_SUCCESS;
  RegCloseKey(hkey);
  return result;
}
