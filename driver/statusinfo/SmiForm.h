#pragma once
// The two forms of every operation of the status-monitor information
// library: the wide form (UTF-16 names and strings) and its ANSI twin
// (narrow strings in the ANSI code page). The operations are written once
// as templates over the character type; this traits class holds what the
// two forms do differently: the system calls they make and the sizes of
// their buffers.

#include <string>
#include <vector>

#include "platform/base/strings/CodePage.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"
#include "platform/print/PrinterInfo.h"
#include "platform/print/WinSpool.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/files/PrivateProfile.h"
#include "platform/system/registry/Registry.h"

template <class Ch>
struct SmiForm;

// Calls both forms make alike, written over the form's own character type.
template <class Ch>
struct SmiFormCommon {
  using String = std::basic_string<Ch>;
  // ASCII text (names, keys and literals of this library) in the form.
  static String Lit(const char* ascii) {
    String s;
    for (; *ascii; ++ascii) s.push_back(static_cast<Ch>(static_cast<unsigned char>(*ascii)));
    return s;
  }
  static Ch Upper(Ch c) {
    if (c >= 'a' && c <= 'z') return static_cast<Ch>(c - 'a' + 'A');
    if constexpr (sizeof(Ch) == 2) return WCharToUpper(c);
    return c;
  }
  static bool EqualI(const Ch* a, const Ch* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
  }
  static bool EqualI(const String& a, const String& b) {
    return a.size() == b.size() && EqualI(a.data(), b.data(), a.size());
  }
  static std::size_t Length(const Ch* s) {
    std::size_t n = 0;
    while (s && s[n]) ++n;
    return n;
  }
  static bool IsSeparator(Ch c) { return c == Ch('\\') || c == Ch('/'); }
  // The position after the last path separator, or npos without one.
  static std::size_t AfterLastSeparator(const String& path) {
    for (std::size_t i = path.size(); i > 0; --i)
      if (IsSeparator(path[i - 1])) return i;
    return String::npos;
  }
  static String Join(const String& folder, const String& name) { return folder + Ch('/') + name; }
};

template <>
struct SmiForm<char16_t> : SmiFormCommon<char16_t> {
  static constexpr bool kWide = true;
  // The driver key path of the profile lookup, in characters.
  static constexpr std::size_t kDriverKeyChars = 130;
  // The data buffer of a profile-list enumeration, in bytes.
  static constexpr std::size_t kEnumDataBytes = 512;
  // The folder of this library, in characters.
  static constexpr std::size_t kFolderChars = 261;
  static const char* MutexName() { return "Q_SESTW_MUTEX"; }

  static LONG RegOpen(HKEY root, const char16_t* key, REGSAM access, HKEY* out) {
    return RegOpenKeyExW(root, key, 0, access, out);
  }
  static LONG RegQuery(HKEY key, const char16_t* name, BYTE* data, DWORD* bytes) {
    return RegQueryValueExW(key, name, nullptr, nullptr, data, bytes);
  }
  static LONG RegEnum(HKEY key, DWORD index, char16_t* name, DWORD* nameChars, BYTE* data, DWORD* bytes) {
    return RegEnumValueW(key, index, name, nameChars, nullptr, nullptr, data, bytes);
  }
  static BOOL OpenPrinter(const char16_t* name, HANDLE* printer) {
    return OpenPrinterW(const_cast<LPWSTR>(name), printer, nullptr);
  }
  static BOOL GetPrinter(HANDLE printer, DWORD level, BYTE* buffer, DWORD bytes, DWORD* needed) {
    return GetPrinterW(printer, level, buffer, bytes, needed);
  }
  static BOOL GetPrinterDriver(HANDLE printer, DWORD level, BYTE* buffer, DWORD bytes, DWORD* needed) {
    return GetPrinterDriverW(printer, nullptr, level, buffer, bytes, needed);
  }
  static BOOL EnumPrinterDrivers(DWORD level, BYTE* buffer, DWORD bytes, DWORD* needed, DWORD* returned) {
    return EnumPrinterDriversW(nullptr, nullptr, level, buffer, bytes, needed, returned);
  }
  static DWORD GetPrinterData(HANDLE printer, const char16_t* name, BYTE* data, DWORD bytes, DWORD* needed) {
    DWORD type = 0;
    return GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, data, bytes, needed);
  }
  static DWORD ProfileString(const char16_t* section, const char16_t* key, char16_t* out, DWORD chars,
                             const char16_t* file) {
    return GetPrivateProfileStringW(section, key, u"", out, chars, file);
  }
  static DWORD ModuleFileName(HMODULE module, char16_t* out, DWORD chars) { return GetModuleFileNameW(module, out, chars); }
  static HMODULE Load(const char16_t* path) { return LoadLibraryW(path); }
  static std::string Native(const String& s) { return Utf16ToUtf8(s); }
  static std::string ToAnsi(const String& s) { return WideToAnsi(s); }
  // A line of the profile file, each 8-bit character widened.
  static String FromFileBytes(const std::string& bytes) {
    String s;
    for (char c : bytes) s.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return s;
  }
};

template <>
struct SmiForm<char> : SmiFormCommon<char> {
  static constexpr bool kWide = false;
  static constexpr std::size_t kDriverKeyChars = 260;
  static constexpr std::size_t kEnumDataBytes = 256;
  static constexpr std::size_t kFolderChars = 260;
  static const char* MutexName() { return "Q_SKN64X_MUTEX"; }

  static LONG RegOpen(HKEY root, const char* key, REGSAM access, HKEY* out) {
    return RegOpenKeyExA(root, key, 0, access, out);
  }
  static LONG RegQuery(HKEY key, const char* name, BYTE* data, DWORD* bytes) {
    return RegQueryValueExA(key, name, nullptr, nullptr, data, bytes);
  }
  static LONG RegEnum(HKEY key, DWORD index, char* name, DWORD* nameChars, BYTE* data, DWORD* bytes) {
    return RegEnumValueA(key, index, name, nameChars, nullptr, nullptr, data, bytes);
  }
  // By the ANSI name; when that fails, by the name's UTF-16 form (a name
  // that is not valid in the code page is refused).
  static BOOL OpenPrinter(const char* name, HANDLE* printer) {
    if (OpenPrinterA(const_cast<LPSTR>(name), printer, nullptr)) return TRUE;
    if (!name) return FALSE;
    const int length = static_cast<int>(Length(name));
    std::vector<WCHAR> wide(static_cast<std::size_t>(length) + 1, 0);
    if (length > 0 && MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name, length, wide.data(), length) == 0)
      return FALSE;
    return OpenPrinterW(wide.data(), printer, nullptr);
  }
  static BOOL GetPrinter(HANDLE printer, DWORD level, BYTE* buffer, DWORD bytes, DWORD* needed) {
    return GetPrinterA(printer, level, buffer, bytes, needed);
  }
  static BOOL GetPrinterDriver(HANDLE printer, DWORD level, BYTE* buffer, DWORD bytes, DWORD* needed) {
    return GetPrinterDriverA(printer, nullptr, level, buffer, bytes, needed);
  }
  static BOOL EnumPrinterDrivers(DWORD level, BYTE* buffer, DWORD bytes, DWORD* needed, DWORD* returned) {
    return EnumPrinterDriversA(nullptr, nullptr, level, buffer, bytes, needed, returned);
  }
  static DWORD GetPrinterData(HANDLE printer, const char* name, BYTE* data, DWORD bytes, DWORD* needed) {
    DWORD type = 0;
    return GetPrinterDataA(printer, const_cast<LPSTR>(name), &type, data, bytes, needed);
  }
  static DWORD ProfileString(const char* section, const char* key, char* out, DWORD chars, const char* file) {
    return GetPrivateProfileStringA(section, key, "", out, chars, file);
  }
  static DWORD ModuleFileName(HMODULE module, char* out, DWORD chars) { return GetModuleFileNameA(module, out, chars); }
  static HMODULE Load(const char* path) { return LoadLibraryA(path); }
  static std::string Native(const String& s) { return Utf16ToUtf8(AnsiToWide(s)); }
  static std::string ToAnsi(const String& s) { return s; }
  static String FromFileBytes(const std::string& bytes) { return bytes; }
};
