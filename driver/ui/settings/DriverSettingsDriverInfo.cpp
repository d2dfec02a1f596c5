// What the settings answer for their members: the driver information and
// the driver data file, the registry values by id, the model's feature
// flags and the spooler's information about the printer.

#include <cstring>
#include <vector>

#include "driver/ui/config/driverinfo/DriverInfo.h"
#include "driver/ui/config/driverinfo/PrinterDriverQuery.h"
#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/settings/PrinterInfo2.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/types/WinError.h"
#include "platform/print/WinSpool.h"
#include "platform/system/files/PrivateProfile.h"

namespace {

// Gives the settings class its answers from outside the DEVMODE. Path questions go to
// DriverInfo(), registry calls to RegSettings(), and data file reads to the private profile
// functions. Small registry queries fall back to a fixed answer or a model flag when a value
// cannot be read. The printer methods read a PRINTER_INFO_2 block, and those that change the
// printer edit the DEVMODE inside that block and send the whole block back.
constexpr DWORD kPmFlagId = 107;
constexpr DWORD kCutterInfoId = 115;
constexpr DWORD kHeadRecordId = 116;
constexpr DWORD kSilentId = 127;
constexpr DWORD kDuplexInfoId = 265;
constexpr std::size_t kHeadRecordSize = 112;

// The bytes a stored DEVMODE holds: its public and private sizes.
DWORD StoredDevModeSize(const DEVMODEW* devMode) {
  // Both sizes are WORDs and the sum is a DWORD, so it cannot wrap. A public size of 220 with 1000
  // private bytes gives 1220.
  return static_cast<DWORD>(LoadLE16(&devMode->dmSize)) + LoadLE16(&devMode->dmDriverExtra);
}

}  // namespace

// ---- driver information ------------------------------------------------------

BOOL CDriverSettings::GetWatermarkFilePath(LPWSTR path, UINT capacity) { return DriverInfo().GetWatermarkFilePath(path, capacity); }
// The path getters here pass the caller's buffer and capacity straight on and return DriverInfo's
// result unchanged.
BOOL CDriverSettings::GetUiResModulePath(LPWSTR path, UINT capacity) { return DriverInfo().GetUiResModulePath(path, capacity); }
BOOL CDriverSettings::HasHelpFile(LPWSTR path, UINT capacity) { return DriverInfo().HasHelpFile(path, capacity); }
BOOL CDriverSettings::GetHelpFilePath(LPWSTR path, UINT capacity) { return DriverInfo().GetHelpFilePath(path, capacity); }
BOOL CDriverSettings::GetModelName(LPWSTR name, UINT capacity) { return DriverInfo().GetModelName(name, capacity); }
BOOL CDriverSettings::GetDataFilePath(LPWSTR path, UINT capacity) { return DriverInfo().GetDataFilePath(path, capacity); }
BOOL CDriverSettings::GetUiModulePath(LPWSTR path, UINT capacity, BOOL fullPath) {
  return DriverInfo().GetUiModulePath(path, capacity, fullPath);
}
BOOL CDriverSettings::GetStatusMonitorModulePath(LPWSTR path, UINT capacity) {
  return DriverInfo().GetStatusMonitorModulePath(path, capacity);
}
BOOL CDriverSettings::GetUtilModulePath(LPWSTR path, UINT capacity) { return DriverInfo().GetUtilModulePath(path, capacity); }
BOOL CDriverSettings::GetUtilExePath(LPWSTR path, UINT capacity) { return DriverInfo().GetUtilExePath(path, capacity); }
BOOL CDriverSettings::GetOutputModulePath(LPWSTR path, UINT capacity) { return DriverInfo().GetOutputModulePath(path, capacity); }
BOOL CDriverSettings::GetKeyPath(int kind, LPWSTR path, UINT capacity) { return DriverInfo().GetKeyPath(kind, path, capacity); }
BOOL CDriverSettings::GetOutputModuleQxppPath(LPWSTR path, UINT capacity) {
  return DriverInfo().GetOutputModuleQxppPath(path, capacity);
}
BOOL CDriverSettings::GetMwModulePath(LPWSTR path, UINT capacity) { return DriverInfo().GetMwModulePath(path, capacity); }
BOOL CDriverSettings::GetHalftoneModulePath(LPWSTR path, UINT capacity) { return DriverInfo().GetHalftoneModulePath(path, capacity); }
BOOL CDriverSettings::GetOutputResourceNumber(LONG* number) { return DriverInfo().GetOutputResourceNumber(number); }
BOOL CDriverSettings::GetWatermarkDialogModulePath(LPWSTR path, UINT capacity) {
  return DriverInfo().GetWatermarkDialogModulePath(path, capacity);
}
BOOL CDriverSettings::GetInkDispControlPath(LPWSTR path, UINT capacity) { return DriverInfo().GetInkDispControlPath(path, capacity); }
BOOL CDriverSettings::GetPrePrintModulePath(LPWSTR path, UINT capacity) { return DriverInfo().GetPrePrintModulePath(path, capacity); }
BOOL CDriverSettings::GetPreviewModulePath(LPWSTR path, UINT capacity) { return DriverInfo().GetPreviewModulePath(path, capacity); }
BOOL CDriverSettings::ReadInfoKeyPath(int kind, LPWSTR text, UINT capacity, LPCWSTR dataFilePath, BOOL fullPath) {
  // The leading :: picks the free function of the same name; without it the method would call
  // itself.
  return ::ReadInfoKeyPath(kind, text, capacity, dataFilePath, fullPath);
}

BOOL CDriverSettings::GetOutputResourcePathForInks(LPWSTR path, UINT capacity) {
  BYTE codes[16] = {};
  // The ink codes of the current settings choose the row, and the row's code string becomes the
  // suffix of the key to look up. The path therefore follows the ink set and must be asked for
  // again after that changes.
  GetInkCodes(codes, sizeof codes);
  WCHAR suffix[64] = {};
  GetInkCodeString(FindInkSetRow(codes), suffix, 64);
  WCHAR dataFile[MAX_PATH] = {};
  if (!DriverInfo().GetDataFilePath(dataFile, MAX_PATH)) return FALSE;
  return ReadInfoKeySuffixed(kKeyOutputResource, path, capacity, dataFile, TRUE, suffix);
}

// ---- registry values by id -----------------------------------------------------

LONG CDriverSettings::QueryValue(LPCWSTR key, LPCWSTR valueName, DWORD id, void* buffer, DWORD* size, DWORD view) {
  // The registry wrappers return the Win32 error code from RegSettings, so success is
  // ERROR_SUCCESS, which is 0, and not TRUE. Code that tests them as a BOOL would read success as
  // failure.
  return RegSettings().QueryValue(key, valueName, id, buffer, size, view);
}
LONG CDriverSettings::QueryAuxValue(LPCWSTR key, LPCWSTR valueName, DWORD id, void* buffer, DWORD* size, DWORD view) {
  return RegSettings().QueryAuxValue(key, valueName, id, buffer, size, view);
}
LONG CDriverSettings::SetAuxValue(LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD type, const void* data, DWORD size,
                                  DWORD view) {
  return RegSettings().SetAuxValue(key, valueName, id, type, data, size, view);
}
LONG CDriverSettings::SetValue(LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD type, const void* data, DWORD size,
                               DWORD view) {
  return RegSettings().SetValue(key, valueName, id, type, data, size, view);
}
LONG CDriverSettings::QueryValueSimple(DWORD id, void* buffer, DWORD* size, DWORD view) {
  return RegSettings().QueryValueSimple(id, buffer, size, view);
}
LONG CDriverSettings::SetValueSimple(DWORD id, const void* data, DWORD size, DWORD view) {
  return RegSettings().SetValueSimple(id, data, size, view);
}
LONG CDriverSettings::QueryValueWithNames(LPCWSTR key, LPCWSTR valueName, DWORD id, void* buffer, DWORD* size, DWORD view) {
  return RegSettings().QueryValueWithNames(key, valueName, id, buffer, size, view);
}
LONG CDriverSettings::SetValueWithNames(LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD type, const void* data,
                                       DWORD size, DWORD view) {
  return RegSettings().SetValueWithNames(key, valueName, id, type, data, size, view);
}
LONG CDriverSettings::CreateKeyById(LPCWSTR key, DWORD id, DWORD options, DWORD access,
                                   const SECURITY_ATTRIBUTES* security, DWORD* disposition) {
  return RegSettings().CreateKeyById(key, id, options, access, security, disposition);
}
LONG CDriverSettings::DeleteKeyById(LPCWSTR key, DWORD id, DWORD view) { return RegSettings().DeleteKeyById(key, id, view); }
LONG CDriverSettings::DeleteKeyTree(LPCWSTR key, DWORD id, DWORD view) { return RegSettings().DeleteKeyTree(key, id, view); }
LONG CDriverSettings::DeleteValueById(LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD view) {
  return RegSettings().DeleteValueById(key, valueName, id, view);
}
BOOL CDriverSettings::BuildTarnoKeyPath(LPWSTR out, UINT count, LPCWSTR name) {
  return RegSettings().BuildTarnoKeyPath(out, count, name);
}
LONG CDriverSettings::QueryTarnoFlag(LPCWSTR name, void* buffer, DWORD* size, DWORD view) {
  return RegSettings().QueryTarnoFlag(name, buffer, size, view);
}

// ---- the driver data file ------------------------------------------------------

BOOL CDriverSettings::GetDriverVersion(LPWSTR text, UINT size) {
  if (!text || size == 0) return FALSE;
  // The empty default makes a missing key read as zero characters, which the length test below
  // rejects.
  const DWORD read = ReadDataFileString(u"VersionInformation", u"DriverVersion", text, size, u"", nullptr);
  // A version has to be 2 to 31 characters long. The text stays in the caller's buffer even when
  // the answer is FALSE, so the result must be checked before the text is used.
  return read < 32 && SafeStrLenW(text, size) > 1;
}

BOOL CDriverSettings::IsAvoidClipLanguage(LPCWSTR text, UINT capacity) {
  WCHAR languages[MAX_PATH + 1] = {};
  // The size passed is one less than the buffer holds, so the zero-filled last element ends the
  // list in any case.
  ReadDataFileString(u"AvoidClip", u"Lcid", languages, MAX_PATH, u"", nullptr);
  const std::size_t length = text ? SafeStrLenW(text, capacity) : 0;
  // A text too short to have two last characters matches nothing.
  if (!languages[0] || length < 2) return FALSE;
  // Only the last two characters of the text are looked for, anywhere in the list. For \"0411\"
  // the search is for \"11\", which a list of \"11,12\" contains.
  return WStringView(languages).find(WStringView(text + length - 2, 2)) != WStringView::npos;
}

// A null file means the driver's own data file. A null default yields the text ERROR_DEFAULT and
// not an empty string, so a caller who wants to see a missing key as empty must pass an empty
// default, as GetDriverVersion does.
DWORD CDriverSettings::ReadDataFileString(LPCWSTR section, LPCWSTR key, LPWSTR out, DWORD size, LPCWSTR defaultValue,
                                          LPCWSTR file) {
  WCHAR dataFile[MAX_PATH] = {};
  if (!file) DriverInfo().GetDataFilePath(dataFile, MAX_PATH);
  return GetPrivateProfileStringW(section, key, defaultValue ? defaultValue : u"ERROR_DEFAULT", out, size,
                                  file ? file : dataFile);
}

// Follows the same rule for a null file as ReadDataFileString. The result is unsigned, so a
// negative default comes back as a large number unless it is converted.
UINT CDriverSettings::ReadDataFileInt(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file) {
  WCHAR dataFile[MAX_PATH] = {};
  if (!file) DriverInfo().GetDataFilePath(dataFile, MAX_PATH);
  return GetPrivateProfileIntW(section, key, defaultValue, file ? file : dataFile);
}

void CDriverSettings::RefreshResourceLanguage() {
  WCHAR path[MAX_PATH] = {};
  // The result is not tested; a path left empty selects the fixed language 1033 below.
  DriverInfo().GetUiResModulePath(path, MAX_PATH);
  SetResourceLanguage(path[0] ? GetFileLanguage(path) : 1033);
}

// ---- registry values -----------------------------------------------------------

BOOL CDriverSettings::IsHeadRecordEnabling() {
  // The model flag is tested first, so the registry is not read for a model without it.
  if (!TestModelFlags20(2)) return FALSE;
  BYTE record[kHeadRecordSize] = {};
  // Both DWORDs, at bytes 56 and 60 of the record, must be exactly 1. A failed read counts as not
  // enabling.
  return ReadByIdOk(kHeadRecordId, record, sizeof record, 0) && LoadLE32(record + 56) == 1 && LoadLE32(record + 60) == 1;
}

// The registry value comes first. Without it, model flag 16 decides whether there is an answer at
// all and flag 32 decides whether it is 1 or 0. On FALSE the caller's value is left untouched, and
// a null pointer is allowed when only the yes or no matters.
BOOL CDriverSettings::GetCutterInfo(LONG* value) {
  LONG read = 0;
  if (ReadByIdOk(kCutterInfoId, &read, sizeof read, 0)) {
    if (value) *value = read;
    return TRUE;
  }
  if (!TestModelFlags28(16)) return FALSE;
  if (value) *value = TestModelFlags28(32) ? 1 : 0;
  return TRUE;
}

LONG CDriverSettings::GetSilentFlag() {
  LONG value = 0;
  // A value that cannot be read gives the same 0 as a stored 0.
  return ReadByIdOk(kSilentId, &value, sizeof value, 0) ? value : 0;
}

BOOL CDriverSettings::IsPmFlagBit2() {
  BYTE flag[2] = {};
  // Here 2 is a mask, so stored values 2, 3 and 6 answer TRUE while 1 and 4 answer FALSE.
  return ReadByIdOk(kPmFlagId, flag, sizeof flag, 0) && (LoadLE16(flag) & 2) != 0;
}

BOOL CDriverSettings::IsDuplexInfoOne() {
  LONG value = 0;
  DWORD size = sizeof value;
  // Only a stored 1 counts; another number or a failed query answers FALSE.
  return RegSettings().QueryValueSimple(kDuplexInfoId, &value, &size, 0) == ERROR_SUCCESS && value == 1;
}

// Uses the same last argument, 2, as WriteRegistryDword; the two must stay equal for a written
// value to be read back. A failed query returns 0, which the caller cannot tell from a stored 0.
LONG CDriverSettings::ReadRegistryDword(DWORD id) {
  LONG value = 0;
  DWORD size = sizeof value;
  return RegSettings().QueryValueSimple(id, &value, &size, 2) == ERROR_SUCCESS ? value : 0;
}

BOOL CDriverSettings::WriteRegistryDword(LONG value, DWORD id) {
  return RegSettings().SetValueSimple(id, &value, sizeof value, 2) == ERROR_SUCCESS;
}

// ---- model feature flags -------------------------------------------------------

BOOL CDriverSettings::HasModelFeature(LONG kind) {
  // Each kind maps to its own model flag, and the flags sit in two different flag words. Kinds
  // outside 1 to 3 answer FALSE.
  switch (kind) {
    case 1: return TestModelFlags20(1024);
    case 2: return TestModelFlags32(4);
    case 3: return TestModelFlags32(8);
    default: return FALSE;
  }
}
BOOL CDriverSettings::HasFeature24Pair8() { return TestModelFlags24(8 | 16); }
BOOL CDriverSettings::HasFeature24Pair32() { return TestModelFlags24(32 | 64); }
BOOL CDriverSettings::HasFeature24Bit4000() { return TestModelFlags24(0x4000); }
BOOL CDriverSettings::HasFeature32Bit1() { return TestModelFlags32(1); }

// ---- the printer -----------------------------------------------------------------

HANDLE CDriverSettings::GetPrinterHandle() { return m_printer; }
// Hands out the member buffer itself, so writing through the pointer changes the name
// SetPrinterDevMode opens.
LPWSTR CDriverSettings::GetPrinterName() { return m_printerName; }
// Changes the name only. GetPrinterDevMode goes on reading through m_printer, while
// SetPrinterDevMode opens a printer by this name. A null name keeps the old one, and a long one is
// cut to MAX_PATH - 1 characters.
void CDriverSettings::SetPrinterName(LPCWSTR name) {
  if (name) SafeStrCopyNW(m_printerName, MAX_PATH, name, MAX_PATH - 1);
}

BOOL CDriverSettings::GetPrinterDevMode(void* buffer, DWORD length) {
  if (!buffer) return FALSE;
  const std::vector<BYTE> info = ReadPrinterInfo2(m_printer);
  if (info.empty()) return FALSE;
  // The pointers in this structure lead into the same block, so info has to live until the copy is
  // done.
  const auto* printer = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
  // Never more than the stored DEVMODE holds.
  if (!printer->pDevMode || length > StoredDevModeSize(printer->pDevMode)) return FALSE;
  // A request longer than the stored DEVMODE has already failed as a whole, so the buffer is
  // filled completely or not touched.
  std::memcpy(buffer, printer->pDevMode, length);
  return TRUE;
}

BOOL CDriverSettings::SetPrinterDevMode(const void* devMode, DWORD length) {
  if (!devMode) return FALSE;
  HANDLE printer = nullptr;
  // Opens its own handle by name instead of using m_printer, and that handle is closed below on
  // each path that follows.
  if (!OpenPrinterWithDefaults(m_printerName, &printer)) return FALSE;
  BOOL result = FALSE;
  std::vector<BYTE> info = ReadPrinterInfo2(printer);
  if (!info.empty()) {
    auto* p = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
    if (p->pDevMode && length <= StoredDevModeSize(p->pDevMode)) {
      // Only the first length bytes of the block's own DEVMODE are replaced, so the other printer
      // fields go back as they were read.
      std::memcpy(p->pDevMode, devMode, length);
      // With a null descriptor SetPrinterW leaves the printer's security as it is; sending back
      // the one that was read would ask to set it as well.
      p->pSecurityDescriptor = nullptr;
      result = SetPrinterW(printer, 2, info.data(), 0);
    }
  }
  ClosePrinter(printer);
  return result;
}

BOOL CDriverSettings::GetPrinterAndDriverNames(LPWSTR printerName, UINT printerCount, LPWSTR driverName,
                                               UINT driverCount) {
  const std::vector<BYTE> info = ReadPrinterInfo2(m_printer);
  if (info.empty()) return FALSE;
  const auto* p = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
  // Either output may be null when the caller wants just one name. A name the spooler does not
  // give becomes an empty string.
  if (driverName) SafeStrCopyW(driverName, driverCount, p->pDriverName ? p->pDriverName : u"");
  if (printerName) SafeStrCopyW(printerName, printerCount, p->pPrinterName ? p->pPrinterName : u"");
  return TRUE;
}

BOOL CDriverSettings::ForceDriverIcmMethod(HANDLE printer) {
  std::vector<BYTE> info = ReadPrinterInfo2(printer);
  if (info.empty()) return FALSE;
  auto* p = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
  if (!p->pDevMode) return FALSE;
  // When the method is already 3 nothing is sent, which spares the printer a needless change. 3 is
  // the value Windows calls DMICMMETHOD_DRIVER.
  if (LoadLE32(&p->pDevMode->dmICMMethod) == 3) return TRUE;
  StoreLE32(&p->pDevMode->dmICMMethod, 3);
  p->pSecurityDescriptor = nullptr;
  return SetPrinterW(printer, 2, info.data(), 0);
}

// Keeps the low 16 bits, so 0x12345 is stored as 0x2345 and -1 reads back as 65535.
void CDriverSettings::SetUiStateWord(LONG value) { m_uiStateWord = static_cast<WORD>(value); }
LONG CDriverSettings::GetUiStateWord() { return m_uiStateWord; }

// The buffer must hold kDriverDevModeSize bytes, as no length is passed to check against.
void CDriverSettings::CopyDevMode(void* buffer) {
  if (buffer) std::memcpy(buffer, GetDevMode(), kDriverDevModeSize);
}

BOOL CopyReplacingBackslash(LPCWSTR source, LPWSTR destination, UINT capacity) {
  if (!destination || capacity == 0) return FALSE;
  // The destination is emptied before the other checks, so a null source or a text that is too
  // long leaves an empty string, never a partial copy.
  destination[0] = 0;
  if (!source) return FALSE;
  const std::size_t length = std::char_traits<WCHAR>::length(source);
  if (length >= capacity) return FALSE;
  // The loop runs up to and including length, which copies the terminator too. The text \\\\srv\\p
  // becomes ,,srv,p.
  for (std::size_t i = 0; i <= length; ++i) destination[i] = source[i] == u'\\' ? u',' : source[i];
  return TRUE;
}
