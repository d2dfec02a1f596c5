/*
 * Finds the translated copy of a module file and swaps it into the caller's path.
 * JcLocalizeModulePath drives it: it gets the driver's name from the spooler, asks
 * JcUsesDefaultLanguage whether a swap is wanted, and lets JcFindLanguageDir build the folder from
 * the Program Files directory, the driver name and the chosen language number. The language keys
 * are read through the caller's binding, the Program Files directory straight from the registry.
 * Paths grow through Append, which refuses a part that does not fit, so an overlong path fails
 * instead of being cut.
 */
#include "driver/jobctl/job/helpers/JcLanguage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "driver/jobctl/job/pages/JcJobContext.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinError.h"
#include "platform/print/PrinterInfo.h"
#include "platform/print/WinSpool.h"
#include "platform/system/registry/Registry.h"

namespace {

// Longest path or driver name in characters without its terminator; the size handed to Append is
// one more, 260.
constexpr std::size_t kPartChars = 259;

// Appends when the result still fits in `size` characters with the
// terminator.
bool Append(WString& text, WStringView part, std::size_t size) {
  // The check comes before the append, so a refused part leaves the text as it was. With size 260
  // and 250 characters present, a part of 9 fits and one of 10 does not.
  if (text.size() + part.size() + 1 > size) return false;
  text += part;
  return true;
}

// The size counts characters, terminator included; when the text does not fit, the buffer is left
// untouched.
bool CopyOut(const WString& text, LPWSTR out, DWORD size) {
  if (!out || text.size() + 1 > size) return false;
  text.copy(out, text.size());
  out[text.size()] = u'\0';
  return true;
}

// A failed query and a stored 0 both give 0, which the callers take as no language.
DWORD QueryDword(HKEY key, LPCWSTR name, const JcRegistryBinding* binding) {
  DWORD type = REG_DWORD, value = 0, bytes = sizeof(value);
  if (binding->queryValue(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes) != ERROR_SUCCESS) {
    return 0;
  }
  return value;
}

}  // namespace

LONG JcOpenLangKey(LPCWSTR driverName, LPWSTR pathOut, DWORD pathOutSize, HKEY* key, SHORT withLangId,
                   const JcRegistryBinding* binding) {
  if (!binding || !binding->openKey) return ERROR_INVALID_DATA;
  // The fixed prefix takes 23 characters and "\Lang" 5, so of the 259 allowed a driver name may
  // use 231, or 224 when "\LangID" follows.
  WString path = u"SOFTWARE\\Ondix\\PRINTER\\";
  if (!Append(path, driverName ? driverName : u"", kPartChars + 1) || !Append(path, u"\\", kPartChars + 1) ||
      !Append(path, u"Lang", kPartChars + 1)) {
    return ERROR_INVALID_PARAMETER;
  }
  if (withLangId == 1 && (!Append(path, u"\\", kPartChars + 1) || !Append(path, u"LangID", kPartChars + 1))) {
    return ERROR_INVALID_PARAMETER;
  }
  // The path is copied out before the key is opened, so the caller has it even if opening fails.
  if (pathOut && !CopyOut(path, pathOut, pathOutSize)) return ERROR_INVALID_PARAMETER;
  return binding->openKey(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, key);
}

DWORD JcReadLangValue(LPCWSTR driverName, SHORT which, const JcRegistryBinding* binding) {
  // The close entry is checked up front, because a key opened below could not be released without
  // it.
  if (!binding || !binding->queryValue || !binding->closeKey) return 0;
  HKEY key = nullptr;
  if (JcOpenLangKey(driverName, nullptr, 0, &key, 0, binding) != ERROR_SUCCESS) return 0;
  const LPCWSTR name = which == 2 ? u"SelectLang" : which == 3 ? u"DefaultLang" : nullptr;
  const DWORD value = QueryDword(key, name, binding);
  binding->closeKey(key);
  return value;
}

int JcUsesDefaultLanguage(LPCWSTR driverName, const JcRegistryBinding* binding) {
  if (!binding || !binding->closeKey || !binding->queryValue) return 0;
  HKEY key = nullptr;
  // The sub-key is only tested for existence; both values are read from its parent, which
  // JcReadLangValue opens and closes itself.
  if (JcOpenLangKey(driverName, nullptr, 0, &key, 1, binding) != ERROR_SUCCESS) return 1;
  const DWORD chosen = JcReadLangValue(driverName, 2, binding);
  const DWORD first = JcReadLangValue(driverName, 3, binding);
  binding->closeKey(key);
  // Chosen 0x411 with first 0x409 gives 0; chosen 0x411 with first 0 gives 1, as an unknown
  // language never counts as different.
  return chosen != 0 && first != 0 && chosen != first ? 0 : 1;
}

void JcReadProgramFilesDir(LPWSTR out, DWORD outSize) {
  if (!out || outSize == 0) return;
  out[0] = u'\0';
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return;
  }
  DWORD type = REG_SZ;
  // The registry counts in bytes: at most 260 are asked for, which is 130 characters, or fewer if
  // the buffer is smaller.
  DWORD bytes = std::min<DWORD>(260, outSize * sizeof(WCHAR));
  if (RegQueryValueExW(key, u"ProgramFilesDir", nullptr, &type, reinterpret_cast<BYTE*>(out), &bytes) !=
      ERROR_SUCCESS) {
    out[0] = u'\0';
  } else {
    // A registry string may be stored without a terminator, so one is set. In a full buffer of 100
    // characters the index is held at 99, giving up the last character rather than writing past
    // the end.
    out[std::min<DWORD>(bytes / sizeof(WCHAR), outSize - 1)] = u'\0';
  }
  RegCloseKey(key);
}

// The caller's buffer first serves to receive the Program Files directory, so after a return of 0
// it may hold just that. On success the path ends in a slash, ready for a file name.
int JcFindLanguageDir(LPCWSTR driverName, LPWSTR out, DWORD outSize, const JcRegistryBinding* binding) {
  if (!out || outSize == 0) return 0;
  JcReadProgramFilesDir(out, outSize);
  WString path(out);
  if (path.empty()) return 0;
  if (!Append(path, u"/Ondix", outSize) || !Append(path, u"/", outSize) ||
      !Append(path, driverName ? driverName : u"", outSize) || !Append(path, u"/Lang", outSize)) {
    return 0;
  }
  const DWORD chosen = JcReadLangValue(driverName, 2, binding);
  if (chosen == 0) return 0;
  char digits[16];
  // The folder name is the language number in at least four hex digits: 1041 becomes "0411".
  std::snprintf(digits, sizeof(digits), "%04x", chosen);
  if (!Append(path, u"/", outSize) || !Append(path, Utf8ToUtf16(digits), outSize) || !Append(path, u"/", outSize)) {
    return 0;
  }
  return CopyOut(path, out, outSize) ? 1 : 0;
}

int JcFileExists(LPCWSTR path) {
  if (!path) return 0;
  // The test is opening for reading, so a file this process may not read counts as absent.
  const int fd = open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  close(fd);
  return 1;
}

void JcLocalizeModulePath(LPCWSTR printerName, LPWSTR path, DWORD pathSize, const JcRegistryBinding* binding) {
  if (!path || !printerName) return;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, nullptr)) return;
  DWORD needed = 0;
  // This first call has no buffer and serves to learn the size needed; if it stays 0, the driver
  // name stays empty and the path is kept.
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  WString driverName;
  if (needed > 0 && GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed)) {
    const auto* driver = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
    if (driver->pName) driverName = WString(WStringView(driver->pName).substr(0, kPartChars));
  }
  if (!driverName.empty() && !JcUsesDefaultLanguage(driverName.c_str(), binding)) {
    const WString original(path);
    std::vector<WCHAR> folder(pathSize + 1, u'\0');
    bool replaced = false;
    if (JcFindLanguageDir(driverName.c_str(), folder.data(), pathSize, binding)) {
      // Only the file name is carried over: "/a/b/ui.so" becomes the language folder followed by
      // "ui.so". A path without a slash is taken whole.
      const std::size_t slash = original.find_last_of(u'/');
      const WString candidate =
          WString(folder.data()) + (slash == WString::npos ? original : original.substr(slash + 1));
      // The candidate is written into the caller's buffer before its file is looked for, so a miss
      // must be undone from the saved original below.
      if (CopyOut(candidate, path, pathSize) && JcFileExists(path)) replaced = true;
    }
    if (!replaced) CopyOut(original, path, pathSize);
  }
  ClosePrinter(printer);
}
