// The settings' registry values by id, the region of the driver data file,
// the maker's support keys and the values kept per serial number.

#include <cstring>
#include <vector>

#include "driver/ui/config/driverinfo/ResourceLanguage.h"
#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/types/WinError.h"
#include "platform/system/files/PrivateProfile.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/files/SpecialFolders.h"

namespace {

constexpr DWORD kViewDefault = 0;
constexpr DWORD kViewBoth = 4;
// Passed when the caller supplies the key and value names, in place of an id that stands for a
// fixed value.
constexpr DWORD kCallerKeyId = 100;
constexpr DWORD kHjfkOptionId = 104;
constexpr DWORD kTempFolderId = 114;
constexpr DWORD kUnknownId119 = 119;
constexpr DWORD kMessageDialogFlagsId = 120;
constexpr DWORD kPlatenInfoId = 121;
constexpr DWORD kIwfInfoId = 146;
constexpr DWORD kHtInfoId = 147;
constexpr DWORD kRtInfoId = 150;
constexpr DWORD kSerialNumberId = 159;
constexpr DWORD kDialogPositionId = 184;
constexpr DWORD kBrsInfoId = 259;
constexpr DWORD kBrsResultId = 260;
constexpr DWORD kBrsFileNameId = 261;
constexpr DWORD kBrsExtractFileNameId = 262;
constexpr const WCHAR* kPrinterRootKey = u"SOFTWARE\\Ondix\\PRINTER\\";
// Counted in characters, not bytes; the text value buffers below are half this long.
constexpr UINT kKeyChars = 260;

}  // namespace

BOOL CDriverSettings::ReadByIdOk(DWORD id, void* buffer, DWORD size, DWORD view) {
  // The size is a local copy, so the length actually read is lost. Use QueryAuxValue or a direct
  // query where the caller has to know it.
  return RegSettings().QueryValue(nullptr, nullptr, id, buffer, &size, view) == ERROR_SUCCESS;
}

BOOL CDriverSettings::IsHjfkOptionSet() {
  BYTE value[4] = {};
  // The value is written as four little-endian bytes but just the low 16 bits are compared, so a
  // stored 1, bytes 01 00 00 00, reads as set.
  return ReadByIdOk(kHjfkOptionId, value, sizeof value, kViewDefault) && LoadLE16(value) == 1;
}

LONG CDriverSettings::SetHjfkOption(LONG value) {
  BYTE bytes[4];
  StoreLE32(bytes, static_cast<DWORD>(value));
  return RegSettings().SetValue(nullptr, nullptr, kHjfkOptionId, REG_BINARY, bytes, sizeof bytes, kViewBoth);
}

LONG CDriverSettings::SetValue119(LONG value) {
  BYTE bytes[4];
  StoreLE32(bytes, static_cast<DWORD>(value));
  // Returns the registry's error code rather than a BOOL, as GetValue119 does, so 0 means success.
  return RegSettings().SetValue(nullptr, nullptr, kUnknownId119, REG_BINARY, bytes, sizeof bytes, kViewDefault);
}

LONG CDriverSettings::GetValue119(LONG* value) {
  DWORD size = sizeof(LONG);
  return RegSettings().QueryValue(nullptr, nullptr, kUnknownId119, value, &size, kViewDefault);
}

LONG CDriverSettings::GetRegion() {
  WCHAR dataFile[MAX_PATH] = {};
  DriverInfo().GetDataFilePath(dataFile, MAX_PATH);
  WCHAR text[32] = {};
  GetPrivateProfileStringW(u"Region Setting", u"Region", u"", text, 32, dataFile);
  // A missing file, section or entry yields the empty default and so region 0, as does a letter
  // not in the table.
  if (SafeStrLenW(text, 32) < 1) return 0;
  // The position in this table is the region number less one: A is 1, W 2, J 3, P 4 and L 5. The
  // two range questions below rely on this order.
  static const WCHAR* const kRegions[] = {u"A", u"W", u"J", u"P", u"L"};
  for (LONG i = 0; i < 5; ++i)
    if (WStringView(text) == kRegions[i]) return i + 1;
  return 0;
}

BOOL CDriverSettings::IsRegion2To4() {
  // True for W, J and P. The data file is read again on each call, and region 0 fails both this
  // question and the next.
  const LONG region = GetRegion();
  return region >= 2 && region <= 4;
}

BOOL CDriverSettings::IsRegion1Or5() {
  const LONG region = GetRegion();
  return region == 1 || region == 5;
}

BOOL CDriverSettings::QueryAuxValue(DWORD id, void* buffer, DWORD* size, DWORD view) {
  return RegSettings().QueryAuxValue(nullptr, nullptr, id, buffer, size, view) == ERROR_SUCCESS;
}

LONG CDriverSettings::ReadPlatenInfo(LONG* value) {
  if (!value) return ERROR_INVALID_PARAMETER;
  DWORD size = sizeof(LONG);
  const LONG result = RegSettings().QueryValue(nullptr, nullptr, kPlatenInfoId, value, &size, kViewDefault);
  // The caller gets a defined 0 on failure and has to look at the returned code to tell it from a
  // stored 0.
  if (result != ERROR_SUCCESS) *value = 0;
  return result;
}

LONG CDriverSettings::WritePlatenInfo(LONG value) {
  return RegSettings().SetValue(nullptr, nullptr, kPlatenInfoId, REG_DWORD, &value, sizeof value, kViewBoth);
}

BOOL CDriverSettings::WriteIwfInfo(const BYTE* block) {
  // The return value tells whether the model has the option; the outcome of the write is not
  // passed on. The block must hold eight bytes.
  if (!TestModelFlags40(1)) return FALSE;
  RegSettings().SetValue(nullptr, nullptr, kIwfInfoId, REG_BINARY, block, 8, kViewBoth);
  return TRUE;
}

BOOL CDriverSettings::WriteHtInfo(const BYTE* block) {
  if (!TestModelFlags40(2)) return FALSE;
  RegSettings().SetValue(nullptr, nullptr, kHtInfoId, REG_BINARY, block, 8, kViewBoth);
  return TRUE;
}

// The information block of an id, or its default when the model offers the
// option but the registry has no block: a count and seven per-item values,
// those past the count cleared.
void CDriverSettings::ReadIwfOrHtInfo(BYTE* block, DWORD optionBit, DWORD id, BYTE count, BYTE fill, BOOL* result) {
  *result = FALSE;
  // Result stays FALSE when the default is filled in, so FALSE does not mean the block is empty.
  // Without the model's option the block is not touched at all.
  if (!block || !TestModelFlags40(optionBit)) return;
  if (ReadByIdOk(id, block, 8, kViewDefault)) {
    *result = TRUE;
    return;
  }
  std::memset(block, fill, 8);
  block[0] = count;
  // With a count of 3 and a fill of 50 the block becomes 3, 50, 50, 50, 0, 0, 0, 0. A count of 7
  // or more leaves nothing to clear.
  for (int i = count + 1; i < 8; ++i) block[i] = 0;
}

BOOL CDriverSettings::ReadIwfInfo(BYTE* block) {
  LONG count = 0;
  GetModelByte77(&count);
  BOOL result = FALSE;
  // The model supplies the item count and each item starts at 50. ReadHtInfo differs in its option
  // bit, id and fill of 0, so its default is the count followed by zeros.
  ReadIwfOrHtInfo(block, 1, kIwfInfoId, static_cast<BYTE>(count), 50, &result);
  return result;
}

BOOL CDriverSettings::ReadHtInfo(BYTE* block) {
  LONG count = 0;
  GetModelByte78(&count);
  BOOL result = FALSE;
  ReadIwfOrHtInfo(block, 2, kHtInfoId, static_cast<BYTE>(count), 0, &result);
  return result;
}

LONG CDriverSettings::ReadRtInfo() {
  if (!HasFeature24Bit4000()) return 0;
  LONG value = 0;
  // A missing value and a stored 0 both come back as 0.
  return ReadByIdOk(kRtInfoId, &value, sizeof value, kViewDefault) ? value : 0;
}

BOOL CDriverSettings::WriteRtInfo(LONG value) {
  if (!HasFeature24Bit4000()) return FALSE;
  RegSettings().SetValue(nullptr, nullptr, kRtInfoId, REG_DWORD, &value, sizeof value, kViewBoth);
  return TRUE;
}

LONG CDriverSettings::WriteMessageDialogFlags(LONG value) {
  // The LONG is stored as raw binary, so ReadMessageDialogFlags reads back the same four bytes.
  return RegSettings().SetValue(nullptr, nullptr, kMessageDialogFlagsId, REG_BINARY, &value, sizeof value, kViewBoth);
}

BOOL CDriverSettings::ReadMessageDialogFlags(LONG* value) {
  if (!value) return FALSE;
  *value = 0;
  return ReadByIdOk(kMessageDialogFlagsId, value, sizeof(LONG), kViewDefault);
}

LONG CDriverSettings::WriteDialogPosition(const void* record) {
  return RegSettings().SetValueSimple(kDialogPositionId, record, 16, kViewBoth);
}

LONG CDriverSettings::ReadDialogPosition(void* record) {
  if (!record) return ERROR_INVALID_PARAMETER;
  // Cleared first, so a position that was never saved does not leave the caller's old bytes in the
  // record. The record is 16 bytes, as in WriteDialogPosition.
  std::memset(record, 0, 16);
  DWORD size = 16;
  return RegSettings().QueryValueSimple(kDialogPositionId, record, &size, kViewDefault);
}

BOOL CDriverSettings::GetSystemDirectory(LPWSTR path, UINT capacity) {
  return DriverInfo().GetSystemDirectory(path, capacity);
}

BOOL CDriverSettings::GetWindowsDirectory(LPWSTR path, UINT capacity) {
  return DriverInfo().GetWindowsDirectory(path, capacity);
}

BOOL CDriverSettings::CreateDriverDataFolder(LPWSTR path, UINT capacity) {
  return DriverInfo().CreateCommonDataFolder(CDevModeFields::GetDriverName(), path, capacity);
}

BOOL CDriverSettings::CreateSecuredPrinterKey(LPCWSTR key, DWORD view) {
  WCHAR name[kKeyChars] = {};
  // A backslash separates registry keys, so a network printer name such as \\server\printer would
  // otherwise spread over several nested keys.
  CopyReplacingBackslash(m_printerName, name, kKeyChars);
  return RegSettings().CreateSecuredPrinterKey(key, name, view, 0);
}

BOOL CDriverSettings::EnsurePrinterRegistryKey(DWORD view) {
  // Id 3 with no buffer only opens and closes the printer root key.
  if (RegSettings().QueryValue(nullptr, nullptr, 3, nullptr, nullptr, view) == ERROR_SUCCESS) return TRUE;
  // The check looks in the view the caller asked for, while creation passes the constant for both.
  return CreateSecuredPrinterKey(kPrinterRootKey, kViewBoth);
}

LONG CDriverSettings::GetPrinterDataChecked(HANDLE printer, LPCWSTR valueName, DWORD* type, void* data, DWORD size,
                                            DWORD* needed) {
  return RegSettings().GetPrinterDataChecked(printer, valueName, type, data, size, needed);
}

LONG CDriverSettings::SetPrinterDataChecked(HANDLE printer, LPCWSTR valueName, DWORD type, const void* data, DWORD size) {
  return RegSettings().SetPrinterDataChecked(printer, valueName, type, data, size);
}

namespace {

// "SOFTWARE\Ondix\<driver><suffix>"; a name that does not fit is cut (and
// reported by the bounded format).
void MakerKey(WCHAR* key, LPCWSTR driverName, LPCWSTR suffix) {
  // No separator is put between driver name and suffix, so a suffix naming a sub-key must bring
  // its own leading backslash. A null suffix gives the driver's own key.
  SafeStrPrintfW(key, kKeyChars, u"SOFTWARE\\Ondix\\%s%s", driverName, suffix ? suffix : u"");
}

}  // namespace

LONG CDriverSettings::GetMakerKeyValueA(LPCWSTR suffix, LPCWSTR valueName, LPWSTR text, UINT count, DWORD view) {
  WCHAR key[kKeyChars] = {};
  MakerKey(key, CDevModeFields::GetDriverName(), suffix);
  WCHAR value[kKeyChars / 2] = {};
  DWORD size = sizeof value;
  // The size goes in as bytes while the buffer is declared in characters. Any failure gives 0 and
  // leaves text untouched.
  if (RegSettings().QueryValueWithNames(key, valueName, kCallerKeyId, value, &size, view) != ERROR_SUCCESS) return 0;
  // Registry text need not end with a terminator, so one is forced before the value is used as a
  // string.
  value[kKeyChars / 2 - 1] = 0;
  // An empty value counts as missing. With a null text the call just answers whether the value
  // exists.
  if (!value[0]) return 0;
  if (text) SafeStrCopyW(text, count, value);
  return 1;
}

LONG CDriverSettings::GetMakerKeyValueB(LPCWSTR suffix, LPCWSTR valueName, LPWSTR text, UINT count, DWORD view) {
  WCHAR key[kKeyChars] = {};
  MakerKey(key, CDevModeFields::GetDriverName(), suffix);
  WCHAR value[kKeyChars / 2] = {};
  DWORD size = sizeof value;
  // Same steps as GetMakerKeyValueA, but the value is fetched through QueryAuxValue.
  if (RegSettings().QueryAuxValue(key, valueName, kCallerKeyId, value, &size, view) != ERROR_SUCCESS) return 0;
  value[kKeyChars / 2 - 1] = 0;
  if (!value[0]) return 0;
  if (text) SafeStrCopyW(text, count, value);
  return 1;
}

BOOL CDriverSettings::GetTempFolder(LPWSTR buffer, UINT size) {
  if (!buffer || size == 0) return FALSE;
  // The caller's size is in characters and the registry wants bytes.
  if (ReadByIdOk(kTempFolderId, buffer, size * sizeof(WCHAR), kViewDefault)) return TRUE;
  // Without a stored folder the Windows directory is used and also written to the registry, so
  // that later calls can find it there.
  GetWindowsDirectoryW(buffer, size);
  buffer[size - 1] = 0;
  // The whole folder name with its terminator goes into the registry.
  const DWORD bytes = static_cast<DWORD>((SafeStrLenW(buffer, size) + 1) * sizeof(WCHAR));
  RegSettings().SetValue(nullptr, nullptr, kTempFolderId, REG_SZ, buffer, bytes, kViewBoth);
  return TRUE;
}

BOOL CDriverSettings::GetBrsInfo(LONG* value) {
  if (!value) return FALSE;
  *value = 0;
  DWORD size = sizeof(LONG);
  return RegSettings().QueryValueSimple(kBrsInfoId, value, &size, kViewDefault) == ERROR_SUCCESS;
}

BOOL CDriverSettings::SetBrsInfo(LONG value) {
  return RegSettings().SetValueSimple(kBrsInfoId, &value, sizeof value, kViewBoth) == ERROR_SUCCESS;
}

BOOL CDriverSettings::GetSerialNumber(LPWSTR text, UINT count) {
  BYTE probe[4] = {};
  DWORD size = sizeof probe;
  // A first query with a four-byte buffer learns the length. ERROR_MORE_DATA is the expected
  // answer for a longer serial number and leaves the needed byte count in size.
  const LONG asked = RegSettings().QueryValueSimple(kSerialNumberId, probe, &size, kViewDefault);
  if (asked != ERROR_SUCCESS && asked != ERROR_MORE_DATA) return FALSE;
  std::vector<WCHAR> value;
  try {
    // The extra element guarantees a terminator: 20 bytes give 11 characters, and since size still
    // says 20, the second query cannot reach the last one.
    value.assign(size / sizeof(WCHAR) + 1, 0);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  // If the value has grown since the first query, this one fails and the caller gets FALSE. A null
  // text asks just whether a serial number can be read.
  if (RegSettings().QueryValueSimple(kSerialNumberId, value.data(), &size, kViewDefault) != ERROR_SUCCESS) return FALSE;
  if (text) SafeStrCopyW(text, count, value.data());
  return TRUE;
}

BOOL CDriverSettings::GetBrsResult(LONG* value) {
  WCHAR serial[MAX_PATH] = {};
  if (!value || !GetSerialNumber(serial, MAX_PATH)) return FALSE;
  DWORD size = sizeof(LONG);
  // The serial number serves as the key name, so results are kept per device, and without a
  // readable serial number there is nothing to look up.
  return RegSettings().QueryValueWithNames(serial, nullptr, kBrsResultId, value, &size, 2) == ERROR_SUCCESS;
}

BOOL CDriverSettings::GetBrsFileName(void* buffer, DWORD size) {
  WCHAR serial[MAX_PATH] = {};
  if (!GetSerialNumber(serial, MAX_PATH)) return FALSE;
  // Here size is a byte count, and the length actually read is not handed back.
  return RegSettings().QueryValueWithNames(serial, nullptr, kBrsFileNameId, buffer, &size, 2) == ERROR_SUCCESS;
}

BOOL CDriverSettings::GetBrsExtractFileName(void* buffer, DWORD size) {
  WCHAR serial[MAX_PATH] = {};
  if (!GetSerialNumber(serial, MAX_PATH)) return FALSE;
  return RegSettings().QueryValueWithNames(serial, nullptr, kBrsExtractFileNameId, buffer, &size, 2) == ERROR_SUCCESS;
}

BOOL CDriverSettings::SetBrsExtractFileName(LPCWSTR text, DWORD size) {
  WCHAR serial[MAX_PATH] = {};
  if (!GetSerialNumber(serial, MAX_PATH)) return FALSE;
  // The size is in bytes and, for REG_SZ, should include the terminator.
  return RegSettings().SetValueWithNames(serial, nullptr, kBrsExtractFileNameId, REG_SZ, text, size, kViewBoth) ==
         ERROR_SUCCESS;
}

BOOL CDriverSettings::GetBrsModulePath(LPWSTR path, UINT capacity) { return DriverInfo().GetBrsModulePath(path, capacity); }

BOOL CDriverSettings::GetKvfVsgModulePath(LPWSTR path, UINT capacity) {
  return DriverInfo().GetFaceDetectModulePath(path, capacity);
}

HANDLE CDriverSettings::CallRegUtilityOrdinal20(DWORD access, HANDLE* first, void* second) {
  return RegSettings().CallUtilityEntry20(access, first, second);
}

LANGID CDriverSettings::GetFileLanguage(LPCWSTR fileName) { return ReadResourceLanguage(fileName); }

LONG CDriverSettings::FindSupportSubKey(LPCWSTR key, LPCWSTR valueName, LPWSTR name, UINT count, DWORD view) {
  // Emptied first, so the caller has an empty name on each path that returns 0.
  if (name && count) SafeStrCopyW(name, count, u"");
  HKEY opened = RegSettings().OpenKeyForId(key, kCallerKeyId, view);
  if (!opened) return 0;
  // The tilde is the last printable ASCII character, so a sub-key starting with any lower one
  // replaces it.
  WCHAR best[32] = u"~";
  LONG result = 0;
  // Whether the sub-key holds the value as non-empty text.
  auto holdsValue = [&](const WCHAR* subKey) {
    WCHAR path[kKeyChars] = {};
    SafeStrPrintfW(path, kKeyChars, u"%s\\%s", key, subKey);
    WCHAR text[kKeyChars / 2] = {};
    DWORD size = sizeof text;
    if (RegSettings().QueryAuxValue(path, valueName, kCallerKeyId, text, &size, view) != ERROR_SUCCESS) return false;
    text[kKeyChars / 2 - 1] = 0;
    return text[0] != 0;
  };
  for (DWORD index = 0;; ++index) {
    WCHAR subKey[64] = {};
    DWORD chars = 64;
    if (!RegSettings().EnumSubKey(opened, index, subKey, &chars, nullptr, nullptr, nullptr)) break;
    // A sub-key named E that holds the value wins at once with result 1, whatever was found
    // before. Leaving by break and not by return matters, because the key is closed after the
    // loop.
    if (WStringView(subKey) == u"E" && holdsValue(subKey)) {
      SafeStrCopyW(best, 32, subKey);
      result = 1;
      break;
    }
    if (subKey[0] >= 32 && subKey[0] <= 126 && holdsValue(subKey)) {
      result = 2;
      // Just the first characters are compared. Given J, F and Fr in that order, J replaces the
      // tilde, F replaces J, and Fr does not replace F; the result is 2.
      if (subKey[0] < best[0]) SafeStrCopyNW(best, 32, subKey, 31);
    }
  }
  RegSettings().CloseKey(opened);
  if (result == 0) return 0;
  if (name && count) SafeStrCopyW(name, count, best);
  return result;
}

LONG CDriverSettings::GetSupportValue(LPCWSTR suffix, LPCWSTR valueName, LPWSTR text, UINT count, DWORD view) {
  WCHAR key[kKeyChars] = {};
  MakerKey(key, CDevModeFields::GetDriverName(), suffix);
  WCHAR subKey[32] = {};
  // The search returns a sub-key name, not the text, so the value is read a second time from the
  // full path below.
  const LONG found = FindSupportSubKey(key, valueName, subKey, 32, view);
  if (found == 0) return 0;
  WCHAR path[kKeyChars] = {};
  SafeStrPrintfW(path, kKeyChars, u"%s\\%s", key, subKey);
  WCHAR value[kKeyChars / 2] = {};
  DWORD size = sizeof value;
  if (RegSettings().QueryAuxValue(path, valueName, kCallerKeyId, value, &size, view) == ERROR_SUCCESS) {
    value[kKeyChars / 2 - 1] = 0;
    if (value[0] && text) SafeStrCopyW(text, count, value);
  }
  // Tells which kind of sub-key was found, 1 for E and 2 for another, even if the second read gave
  // no text; text is then left as it was.
  return found;
}
