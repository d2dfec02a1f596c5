/*
 * Maps kind numbers to keys of the driver's INI data file, reads their values and turns them into
 * paths. CDriverInfo needs Init first, since the stored printer handle is what GetDataFilePath
 * queries with; the path found is cached and serves the later key lookups. Most path getters run
 * through GetKeyPath, which reads the key and joins the file name to the data file's folder.
 * Language pairs try two kinds in an order set by the user's language. The UCF and watermark files
 * take only their name from the data file and lie in the per-driver data folder.
 */
#include "driver/ui/config/driverinfo/DriverInfo.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "driver/ui/config/driverinfo/DriverFolders.h"
#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/config/strings/StringFailureHook.h"
#include "platform/base/strings/WideString.h"
#include "driver/ui/config/driverinfo/PrinterDriverQuery.h"
#include "platform/base/strings/UserLanguage.h"
#include "platform/system/files/CompanionFile.h"
#include "platform/system/files/PrivateProfile.h"

namespace {

// The position in the table is the kind number, so entries must not be moved or removed; the null
// places keep the later kinds at their numbers.
constexpr int kKindCount = 59;
constexpr UINT kKeyChars = 256;

// The module key of each kind; kinds 46 to 49 have none.
constexpr const WCHAR* kKindKeys[kKindCount] = {
    u"OutPutResource", u"CfgFileI", u"UcfFileI", u"LangIDI", u"UIModuleI", u"UIRESModuleI", u"UIRES2ModuleI",
    u"HelpFile", u"HelpFileS", u"WatFileI", u"Kelt3ModuleI", u"OutputModuleI", u"OutputModuleI_QXPP3", u"MWModule",
    u"HalftoneEngineModule", u"OutPutResouceNum", u"WaterMarkDialog", u"InkDispControl", u"PrePrnI", u"PreviewUII",
    u"PreviewUI2I", u"SAInstI", u"SADatI", u"QBAPII", u"QBPLPTI", u"QBPShareI", u"QBPSAgentI", u"QBPrflI",
    u"ExeNameI", u"KVFRES", u"UMDModuleNT4", u"UMDModule", u"ModelNameI", u"UtilModuleI", u"QBAPIX", u"DevIDNCT",
    u"StatusNCT", u"QBRcvCTO", u"QBPMONI", u"QCBTEGI", u"QBPCHPI", u"ODIBSRI", u"BRSModule", u"KVFVSG01",
    u"TvqPreset", u"QBPPrgSrvI", nullptr, nullptr, nullptr, nullptr, u"UtilModuleIEXE", u"UIRESModuleI64",
    u"UIRES2ModuleI64", u"Kelt3ModuleI64", u"UIRESModuleCommon", u"UIRESModuleCommon64", u"KVFVSG0164",
    u"OdAUDF01", u"OdAUDF0164"};

// Serves both as the default that marks a missing key and as the text handed to callers on
// failure.
constexpr const WCHAR* kError = u"Error";

bool IsSeparator(WCHAR c) { return c == u'/' || c == u'\\'; }

// The drive and folder of a path, with its trailing separator; empty when
// the path has none.
WString FolderOf(LPCWSTR path) {
  const WString p(path ? path : u"");
  // The index runs one past the character looked at, so the unsigned counter can stop at 0. For
  // "C:\a\b.ini" it stops at 5 and gives "C:\a\".
  for (std::size_t i = p.size(); i > 0; --i)
    if (IsSeparator(p[i - 1])) return p.substr(0, i);
  return WString();
}

// File name and extension of a value (values of Windows origin may still
// carry a folder with backslashes).
WString FileNameOf(LPCWSTR path) {
  const WString p(path ? path : u"");
  for (std::size_t i = p.size(); i > 0; --i)
    if (IsSeparator(p[i - 1])) return p.substr(i);
  return p;
}

WString BaseNameOf(LPCWSTR path) {
  WString name = FileNameOf(path);
  // The folder is already gone, so a dot in a folder name cannot be taken for the extension. Only
  // the last dot counts: "a.b.dll" becomes "a.b".
  const std::size_t dot = name.rfind(u'.');
  if (dot != WString::npos) name.resize(dot);
  return name;
}

// Reads one key with the default "Error"; true when found. A value that is
// literally "Error" counts as not found.
bool ReadKey(LPCWSTR section, LPCWSTR key, LPWSTR text, UINT capacity, LPCWSTR dataFile) {
  GetPrivateProfileStringW(section, key, kError, text, capacity, dataFile);
  return lstrcmpW(text, kError) != 0;
}

// The file a value names in the data file's folder, over the value; FALSE
// (and empty) when the value names no file.
BOOL PrefixFolder(LPCWSTR dataFile, LPWSTR text, UINT capacity) {
  // The result is built in a string of its own before text is overwritten, because text is also
  // the input.
  const WString full = CompanionFilePath(dataFile ? dataFile : u"", text);
  if (full.empty()) {
    text[0] = 0;
    return FALSE;
  }
  return SafeStrCopyW(text, capacity, full.c_str());
}

// Leading blanks, an optional sign, then digits up to the first non-digit.
LONG ParseDecimal(const WString& s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  // The bound is tested before each digit is added, so v ends at 999999999 at most and fits a
  // LONG; further digits are ignored. "1234567890" gives 123456789, and a text without digits
  // gives 0.
  LONG v = 0;
  while (i < s.size() && s[i] >= u'0' && s[i] <= u'9' && v < 100000000) v = v * 10 + (s[i++] - u'0');
  return negative ? -v : v;
}

}  // namespace

LPCWSTR DriverInfoKeyName(int kind) { return kind >= 0 && kind < kKindCount ? kKindKeys[kind] : nullptr; }

LPCWSTR DriverInfoSection(int kind) { return kind == kKeyTvqPreset ? kExportApiSection : kDriverInfoSection; }

BOOL ReadInfoKey(int kind, LPWSTR text, UINT capacity, LPCWSTR dataFilePath) {
  if (!dataFilePath || !text || capacity == 0) return FALSE;
  const LPCWSTR key = DriverInfoKeyName(kind);
  // A null key must not reach GetPrivateProfileStringW, which would then return the list of the
  // section's key names instead of a value.
  if (!key) {
    SafeStrCopyW(text, capacity, kError);
    return FALSE;
  }
  return ReadKey(DriverInfoSection(kind), key, text, capacity, dataFilePath) ? TRUE : FALSE;
}

BOOL ReadInfoKeySuffixed(int kind, LPWSTR text, UINT capacity, LPCWSTR dataFilePath, BOOL fullPath, LPCWSTR suffix) {
  if (kind < kKeyOutputResource || kind > kKeyUcfFile || !text || capacity == 0) return FALSE;
  // Unlike ReadInfoKey, failures past this point leave an empty text, not "Error".
  text[0] = 0;
  if (!dataFilePath) return FALSE;
  WCHAR key[kKeyChars] = {};
  SafeStrCopyW(key, kKeyChars, DriverInfoKeyName(kind));
  if (suffix) SafeStrCatW(key, kKeyChars, suffix);
  // The suffixed key wins and the plain one is read only when it is missing: kind 1 with suffix
  // "X" tries "CfgFileIX", then "CfgFileI".
  if (!ReadKey(kDriverInfoSection, key, text, capacity, dataFilePath) &&
      !ReadKey(kDriverInfoSection, DriverInfoKeyName(kind), text, capacity, dataFilePath)) {
    text[0] = 0;
    return FALSE;
  }
  return fullPath ? PrefixFolder(dataFilePath, text, capacity) : TRUE;
}

BOOL ReadInfoKeyPath(int kind, LPWSTR text, UINT capacity, LPCWSTR dataFilePath, BOOL fullPath) {
  if (!ReadInfoKey(kind, text, capacity, dataFilePath)) return FALSE;
  // The two failures differ in what they leave: a missing key "Error", a value that names no file
  // an empty text.
  return fullPath ? PrefixFolder(dataFilePath, text, capacity) : TRUE;
}

BOOL ReadInfoKeyBaseName(int kind, LPWSTR name, LPCWSTR dataFilePath) {
  // Read into a local buffer, so name stays untouched when the key is missing.
  WCHAR value[MAX_PATH] = {};
  if (!name || !ReadInfoKey(kind, value, MAX_PATH, dataFilePath)) return FALSE;
  return SafeStrCopyW(name, MAX_PATH, BaseNameOf(value).c_str());
}

BOOL GetCommonAppDataPath(LPWSTR path, UINT capacity) {
  const WString folder = DriverCommonAppDataFolder();
  if (folder.empty()) return FALSE;
  return SafeStrCopyW(path, capacity, folder.c_str());
}

CDriverInfo::CDriverInfo() = default;
CDriverInfo::~CDriverInfo() = default;

BOOL CDriverInfo::Init(LPCWSTR printerName, LPCWSTR driverName, HANDLE printer) {
  if (!printerName || !driverName) return FALSE;
  SafeStrCopyW(m_printerName, MAX_PATH, printerName);
  SafeStrCopyW(m_driverName, MAX_PATH, driverName);
  // The handle is kept as given and CDriverInfo makes no call to close it, so it must stay open
  // while lookups may still query the driver. The cached paths are not reset here: one object
  // serves one printer.
  m_printer = printer;
  m_regSettings.Init(printerName, driverName, printer);
  return TRUE;
}

LPCWSTR CDriverInfo::GetPrinterName() { return m_printerName; }
LPCWSTR CDriverInfo::GetDriverName() { return m_driverName; }

BOOL CDriverInfo::GetDataFilePath(LPWSTR path, UINT capacity) {
  // Only a successful query fills the cache; after a failure the next call asks again.
  if (!m_dataFilePath[0]) {
    WString dataFile;
    if (!QueryDriverDataFile(m_printer, &dataFile)) return FALSE;
    SafeStrCopyW(m_dataFilePath, MAX_PATH, dataFile.c_str());
  }
  return SafeStrCopyW(path, capacity, m_dataFilePath);
}

BOOL CDriverInfo::FullPathOf(LPCWSTR dataFile, LPCWSTR value, LPWSTR path, UINT capacity) {
  WCHAR full[MAX_PATH] = {};
  // Works on a local copy, so path receives either the finished result or an empty text.
  SafeStrCopyW(full, MAX_PATH, value);
  if (!PrefixFolder(dataFile, full, MAX_PATH)) {
    SafeStrCopyW(path, capacity, u"");
    return FALSE;
  }
  return SafeStrCopyW(path, capacity, full);
}

// The text left on failure tells the cases apart: path is untouched when no data file is found,
// holds "Error" when the key is missing, and is empty when the value names no file.
BOOL CDriverInfo::GetKeyPath(int kind, LPWSTR path, UINT capacity) {
  WCHAR dataFile[MAX_PATH] = {};
  if (!GetDataFilePath(dataFile, MAX_PATH)) return FALSE;
  WCHAR value[MAX_PATH] = {};
  if (!ReadInfoKey(kind, value, MAX_PATH, dataFile)) {
    SafeStrCopyW(path, capacity, value);  // "Error"
    return FALSE;
  }
  return FullPathOf(dataFile, value, path, capacity);
}

BOOL CDriverInfo::GetKeyPathForPrinter(HANDLE printer, LPWSTR path, UINT capacity, int kind) {
  // The given printer is asked only while the cache is empty. Its answer fills the same cache, so
  // GetKeyPath below does not query m_printer again.
  if (!m_dataFilePath[0]) {
    WString dataFile;
    if (!QueryDriverDataFile(printer, &dataFile)) return FALSE;
    SafeStrCopyW(m_dataFilePath, MAX_PATH, dataFile.c_str());
  }
  return GetKeyPath(kind, path, capacity);
}

// The bare numbers here are places in kKindKeys: 12 reads "OutputModuleI_QXPP3", 50
// "UtilModuleIEXE", 55 "UIRESModuleCommon64" and 56 "KVFVSG0164".
BOOL CDriverInfo::GetOutputResourcePath(LPWSTR path, UINT capacity) { return GetKeyPath(0, path, capacity); }
BOOL CDriverInfo::GetOutputModuleQxppPath(LPWSTR path, UINT capacity) { return GetKeyPath(12, path, capacity); }
BOOL CDriverInfo::GetMwModulePath(LPWSTR path, UINT capacity) { return GetKeyPath(13, path, capacity); }
BOOL CDriverInfo::GetHalftoneModulePath(LPWSTR path, UINT capacity) { return GetKeyPath(14, path, capacity); }
BOOL CDriverInfo::GetWatermarkDialogModulePath(LPWSTR path, UINT capacity) { return GetKeyPath(16, path, capacity); }
BOOL CDriverInfo::GetInkDispControlPath(LPWSTR path, UINT capacity) { return GetKeyPath(17, path, capacity); }
BOOL CDriverInfo::GetPrePrintModulePath(LPWSTR path, UINT capacity) { return GetKeyPath(18, path, capacity); }
BOOL CDriverInfo::GetBrsModulePath(LPWSTR path, UINT capacity) { return GetKeyPath(42, path, capacity); }
BOOL CDriverInfo::GetPresetApiModulePath(LPWSTR path, UINT capacity) { return GetKeyPath(kKeyTvqPreset, path, capacity); }
BOOL CDriverInfo::GetUtilExePath(LPWSTR path, UINT capacity) { return GetKeyPath(50, path, capacity); }
BOOL CDriverInfo::GetCommonResModulePath(LPWSTR path, UINT capacity) { return GetKeyPath(55, path, capacity); }
BOOL CDriverInfo::GetFaceDetectModulePath(LPWSTR path, UINT capacity) { return GetKeyPath(56, path, capacity); }
// Kind 53 is the key "Kelt3ModuleI64".
BOOL CDriverInfo::GetStatusMonitorModulePath(LPWSTR path, UINT capacity) { return GetKeyPath(kKeyStatusMonitorModule64, path, capacity); }
BOOL CDriverInfo::GetUtilModulePath(LPWSTR path, UINT capacity) { return GetKeyPath(kKeyUtilModule, path, capacity); }
BOOL CDriverInfo::GetOutputModulePath(LPWSTR path, UINT capacity) { return GetKeyPath(kKeyOutputModule, path, capacity); }

BOOL CDriverInfo::GetModelName(LPWSTR name, UINT capacity) {
  WCHAR dataFile[MAX_PATH] = {};
  if (!GetDataFilePath(dataFile, MAX_PATH)) return FALSE;
  // The model name is plain text, so the value is returned as read, without joining a folder.
  return ReadInfoKey(kKeyModelName, name, capacity, dataFile);
}

BOOL CDriverInfo::GetHelperToolPath(LPWSTR path, UINT capacity) {
  WCHAR dataFile[MAX_PATH] = {};
  if (!GetDataFilePath(dataFile, MAX_PATH)) return FALSE;
  // A missing key is no failure here: the built-in name replaces the "Error" text. The result is
  // the value as read, not joined to the data file's folder.
  if (!ReadInfoKey(kKeyHelperTool, path, capacity, dataFile)) SafeStrCopyW(path, capacity, u"ODIBSR30.EXE");
  return TRUE;
}

BOOL CDriverInfo::GetReservedWord(WORD* value) {
  if (value) *value = 0;
  return TRUE;
}

BOOL CDriverInfo::GetUiModulePath(LPWSTR path, UINT capacity, BOOL fullPath) {
  WCHAR full[MAX_PATH] = {};
  // The full path is built even when only the name is wanted, so a value that names no file fails
  // in both forms.
  if (!GetKeyPath(kKeyUiModule, full, MAX_PATH)) return FALSE;
  // The temporary string lives until the end of this statement, long enough for the copy.
  return SafeStrCopyW(path, capacity, fullPath ? full : FileNameOf(full).c_str());
}

BOOL CDriverInfo::IsUserLanguageFirst(HANDLE printer) {
  WCHAR path[MAX_PATH] = {};
  // The key's value comes back as a full path, so folder and extension are taken off before the
  // number is read. It is decimal: "1033" is 0x409. A missing key counts as 0.
  const LONG l = GetKeyPathForPrinter(printer, path, MAX_PATH, kKeyLangId) ? ParseDecimal(BaseNameOf(path)) : 0;
  const LANGID u = GetUserDefaultLangID();
  // The low 10 bits of a LANGID are the primary language, the 6 above them the sublanguage.
  // Against 0x409, a user language of 0x809 passes this test (9 and 9) but fails the next one (1
  // and 2).
  if ((l & 0x3FF) != (u & 0x3FF)) return FALSE;
  // A value below 0x400 has no sublanguage and matches on the primary language alone: "9" fits
  // both 0x409 and 0x809.
  return (l < 0x400 || ((l >> 10) & 0x3F) == ((u >> 10) & 0x3F)) ? TRUE : FALSE;
}

// The first kind is preferred when the user's language matches the data file's, the second
// otherwise. The other one is the fallback, so the call fails only when neither key gives a path,
// and path then holds what the last attempt left.
BOOL CDriverInfo::PairedKeyPath(int first, int second, LPWSTR path, UINT capacity) {
  const bool userFirst = IsUserLanguageFirst(m_printer);
  if (GetKeyPath(userFirst ? first : second, path, capacity)) return TRUE;
  return GetKeyPath(userFirst ? second : first, path, capacity);
}

BOOL CDriverInfo::GetUiResModulePath(LPWSTR path, UINT capacity) {
  return PairedKeyPath(kKeyUiResModule64, kKeyUiRes2Module64, path, capacity);
}
// Does the same lookup as GetHelpFilePath and fills path as well, so it answers for the key, and
// path needs a real buffer.
BOOL CDriverInfo::HasHelpFile(LPWSTR path, UINT capacity) { return PairedKeyPath(kKeyHelpFile, kKeyHelpFileS, path, capacity); }
BOOL CDriverInfo::GetHelpFilePath(LPWSTR path, UINT capacity) { return PairedKeyPath(kKeyHelpFile, kKeyHelpFileS, path, capacity); }
BOOL CDriverInfo::GetPreviewModulePath(LPWSTR path, UINT capacity) { return PairedKeyPath(kKeyPreviewUi, kKeyPreviewUi2, path, capacity); }

BOOL CDriverInfo::GetOutputResourceNumber(LONG* number) {
  WCHAR path[MAX_PATH] = {};
  const BOOL found = GetKeyPath(kKeyOutputResourceNumber, path, MAX_PATH);
  // The number also travels as a path and is cut back to its base name. A value without leading
  // digits gives 0 with a TRUE result, so only the return value tells a missing key from a zero.
  if (number) *number = found ? ParseDecimal(BaseNameOf(path)) : 0;
  return found;
}

BOOL CDriverInfo::GetSystemDirectory(LPWSTR path, UINT capacity) { return DriverSystemFolder(path, capacity, false); }
BOOL CDriverInfo::GetWindowsDirectory(LPWSTR path, UINT capacity) { return DriverSystemFolder(path, capacity, true); }

BOOL CDriverInfo::GetDriverDirectory(LPWSTR path, UINT capacity) {
  WString driverPath;
  // Starts from the driver's main file, not from the data file, and asks anew at each call. The
  // folder keeps its trailing separator.
  if (!QueryDriverMainFile(m_printer, &driverPath)) return FALSE;
  const WString folder = FolderOf(driverPath.c_str());
  if (folder.empty()) {
    OnStringError();  // a main file without a folder: the path as it is
    SafeStrCopyW(path, capacity, driverPath.c_str());
    return TRUE;
  }
  return SafeStrCopyW(path, capacity, folder.c_str());
}

BOOL CDriverInfo::GetCfgFilePath(LPWSTR path, UINT capacity, LPCWSTR suffix) {
  // Once found, the path is kept and the suffix of later calls is not looked at; a failed search
  // is not remembered.
  if (!m_cfgFilePath[0]) {
    WCHAR dataFile[MAX_PATH] = {};
    if (!GetDataFilePath(dataFile, MAX_PATH)) return FALSE;
    WCHAR found[MAX_PATH] = {};
    const BOOL ok = suffix ? ReadInfoKeySuffixed(kKeyCfgFile, found, MAX_PATH, dataFile, TRUE, suffix)
                           : ReadInfoKeyPath(kKeyCfgFile, found, MAX_PATH, dataFile, TRUE);
    if (!ok) return FALSE;
    SafeStrCopyW(m_cfgFilePath, MAX_PATH, found);
  }
  return SafeStrCopyW(path, capacity, m_cfgFilePath);
}

BOOL CDriverInfo::GetUcfFilePath(LPWSTR path, UINT capacity, LPCWSTR suffix) {
  WCHAR dataFile[MAX_PATH] = {};
  if (!GetDataFilePath(dataFile, MAX_PATH)) return FALSE;
  WCHAR value[MAX_PATH] = {};
  // The value is read without its full path because the file does not lie beside the data file.
  // Nothing is cached, so the suffix counts at each call.
  const BOOL ok = suffix ? ReadInfoKeySuffixed(kKeyUcfFile, value, MAX_PATH, dataFile, FALSE, suffix)
                         : ReadInfoKey(kKeyUcfFile, value, MAX_PATH, dataFile);
  const WString name = CompanionFileName(value);
  // Both tests are needed: after a missing plain key the value is "Error", which would pass for a
  // file name.
  if (!ok || name.empty()) return FALSE;
  WCHAR folder[MAX_PATH] = {};
  // The name is appended directly below, so the folder has to end with a separator. m_driverName
  // comes from Init and selects the folder.
  if (!GetDataFolder(m_driverName, folder, MAX_PATH)) return FALSE;
  // A name cut to fit would be another file's, or share one with another.
  if (!SafeStrCatW(folder, MAX_PATH, name.c_str())) return FALSE;
  return SafeStrCopyW(path, capacity, folder);
}

BOOL CDriverInfo::GetWatermarkFilePath(LPWSTR path, UINT capacity) {
  return GetWatermarkFilePathFor(m_printer, path, capacity);
}

BOOL CDriverInfo::GetWatermarkFilePathFor(HANDLE printer, LPWSTR path, UINT capacity) {
  WCHAR value[MAX_PATH] = {};
  if (!GetKeyPathForPrinter(printer, value, MAX_PATH, kKeyWatFile)) return FALSE;
  WString driverName;
  if (!QueryDriverName(m_printer, &driverName)) return FALSE;
  WCHAR folder[MAX_PATH] = {};
  if (!GetDataFolder(driverName.c_str(), folder, MAX_PATH)) return FALSE;
  // Only the file name of the key's path is used; its folder, the data file's own, is replaced by
  // the driver's data folder. A name that does not fit fails the call, as in GetUcfFilePath.
  if (!SafeStrCatW(folder, MAX_PATH, CompanionFileName(value).c_str())) return FALSE;
  return SafeStrCopyW(path, capacity, folder);
}
