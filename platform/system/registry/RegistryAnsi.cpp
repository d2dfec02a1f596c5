// The narrow registry calls: names and string data pass through the ANSI
// code page; everything else is the wide calls' work.

#include <cstring>
#include <optional>

#include "platform/base/strings/CodePage.h"
#include "platform/base/types/WinError.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/registry/RegistryValueBytes.h"

namespace {

// A narrow name as the wide call wants it; null stays null.
class WideName {
 public:
  // Holds the converted name for as long as the object lives. In calls such as RegOpenKeyExW(key,
  // WideName(subKey).get(), ...) the temporary lasts until the full expression ends, so the
  // pointer stays valid throughout the wide call; keeping get()'s result past that statement would
  // leave it dangling. An empty name converts to an empty string, not to null, so the wide call
  // can still tell the two apart.
  explicit WideName(LPCSTR name) {
    if (name) m_text = AnsiToWide(name);
  }
  LPCWSTR get() const { return m_text ? m_text->c_str() : nullptr; }

 private:
  std::optional<WString> m_text;
};

// String data as the narrow calls show it: every UTF-16 unit (terminators
// included) converted through the ANSI code page.
std::vector<BYTE> NarrowData(DWORD type, std::vector<BYTE> data) {
  if (!IsRegStringType(type)) return data;
  const std::string narrow = WideToAnsi(RegBytesToWide(data.data(), data.size()));
  return std::vector<BYTE>(narrow.begin(), narrow.end());
}

// On entry *chars is the buffer size including room for the terminator; on success it becomes the
// length without it. A three-character name therefore needs *chars to be at least 4 and leaves it
// at 3. When the buffer is too short, neither the buffer nor *chars is changed. Both pointers must
// be non-null.
DWORD DeliverName(const std::string& name, LPSTR buffer, LPDWORD chars) {
  if (*chars <= name.size()) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *chars = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Reads a whole value through the wide call, however large it is.
LSTATUS ReadWideValue(HKEY key, LPCWSTR name, DWORD* type, std::vector<BYTE>* data) {
  // The first call passes no buffer and learns only the size. Another process may change the value
  // before the read, so the read is repeated until it fits or fails with some other error. For
  // example, if 10 bytes were announced and the value has since become 14, the read answers
  // ERROR_MORE_DATA with 14 in `got`, and the next pass uses a 14-byte buffer.
  DWORD bytes = 0;
  LSTATUS status = RegQueryValueExW(key, name, nullptr, type, nullptr, &bytes);
  while (status == ERROR_SUCCESS) {
    data->resize(bytes);
    DWORD got = bytes;
    status = RegQueryValueExW(key, name, nullptr, type, data->data(), &got);
    if (status == ERROR_SUCCESS) {
      // The value may also have shrunk since its size was asked, so the unused tail is cut off.
      data->resize(got);
      break;
    }
    if (status == ERROR_MORE_DATA) {
      // The value grew in between; read it again at its new size.
      bytes = got;
      status = ERROR_SUCCESS;
    }
  }
  return status;
}

}  // namespace

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result) {
  return RegOpenKeyExW(key, WideName(subKey).get(), options, access, result);
}

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                        const SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition) {
  // A named object rather than a temporary; the const_cast only satisfies the wide call's
  // non-const class parameter.
  WideName wideClass(keyClass);
  return RegCreateKeyExW(key, WideName(subKey).get(), reserved, const_cast<LPWSTR>(wideClass.get()), options, access,
                         security, result, disposition);
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD /*reserved*/, LPDWORD type, LPBYTE data,
                         LPDWORD dataBytes) {
  if (data && !dataBytes) return ERROR_INVALID_PARAMETER;
  DWORD valueType = 0;
  std::vector<BYTE> wide;
  // The whole value is read even when the caller asks only for its size, because the narrow size
  // of a string is known only after conversion.
  if (const LSTATUS status = ReadWideValue(key, WideName(valueName).get(), &valueType, &wide); status != ERROR_SUCCESS)
    return status;
  // Set before the data is delivered, so the caller learns the type whatever the delivery answers.
  if (type) *type = valueType;
  return static_cast<LSTATUS>(DeliverRegData(NarrowData(valueType, std::move(wide)), data, dataBytes));
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataBytes) {
  if (!data && dataBytes) return ERROR_INVALID_PARAMETER;
  if (!IsRegStringType(type)) return RegSetValueExW(key, WideName(valueName).get(), reserved, type, data, dataBytes);
  // The length comes from dataBytes, not from a terminator, so the zeros between and after the
  // strings of a REG_MULTI_SZ are part of the converted text.
  const WString text = AnsiToWide(std::string_view(reinterpret_cast<const char*>(data), dataBytes));
  const std::vector<BYTE> bytes = WideToRegBytes(text, false);
  return RegSetValueExW(key, WideName(valueName).get(), reserved, type, bytes.data(), static_cast<DWORD>(bytes.size()));
}

LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName) { return RegDeleteValueW(key, WideName(valueName).get()); }

LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey) { return RegDeleteKeyW(key, WideName(subKey).get()); }

LSTATUS RegDeleteKeyExA(HKEY key, LPCSTR subKey, REGSAM view, DWORD reserved) {
  return RegDeleteKeyExW(key, WideName(subKey).get(), view, reserved);
}

LSTATUS RegDeleteTreeA(HKEY key, LPCSTR subKey) { return RegDeleteTreeW(key, WideName(subKey).get()); }

LSTATUS RegCopyTreeA(HKEY source, LPCSTR subKey, HKEY destination) {
  return RegCopyTreeW(source, WideName(subKey).get(), destination);
}

LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameChars, LPDWORD reserved, LPSTR keyClass,
                      LPDWORD classChars, FILETIME* lastWriteTime) {
  if (!name || !nameChars) return ERROR_INVALID_PARAMETER;
  // Names are at most 255 characters; the first call also tells the size
  // of the class, which a second call fetches when the caller wants it.
  WCHAR wideName[256];
  DWORD wideNameChars = 256;
  DWORD wideClassChars = 0;
  LSTATUS status =
      RegEnumKeyExW(key, index, wideName, &wideNameChars, reserved, nullptr, &wideClassChars, lastWriteTime);
  if (status != ERROR_SUCCESS) return status;
  std::vector<WCHAR> wideClass(wideClassChars + 1);
  DWORD classBuffer = wideClassChars + 1;
  if (classChars && wideClassChars > 0) {
    // The first call replaced the buffer size with the name's length, so it must be reset. Left at
    // 3 after a three-character name, it would have no room for the terminator.
    wideNameChars = 256;
    status = RegEnumKeyExW(key, index, wideName, &wideNameChars, reserved, wideClass.data(), &classBuffer, nullptr);
    if (status != ERROR_SUCCESS) return status;
  } else {
    // With no class to fetch, a zero length makes the narrow class below empty instead of
    // including the extra buffer element.
    classBuffer = 0;
  }
  // The name goes out before the class: if its buffer is too short, the class outputs stay
  // untouched, while a class buffer that is too short is reported after the name has been
  // delivered.
  if (const DWORD copied = DeliverName(WideToAnsi(WStringView(wideName, wideNameChars)), name, nameChars);
      copied != ERROR_SUCCESS)
    return static_cast<LSTATUS>(copied);
  const std::string narrowClass = WideToAnsi(WStringView(wideClass.data(), classBuffer));
  if (keyClass && classChars) return static_cast<LSTATUS>(DeliverName(narrowClass, keyClass, classChars));
  if (classChars) *classChars = static_cast<DWORD>(narrowClass.size());
  return ERROR_SUCCESS;
}

LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR valueName, LPDWORD nameChars, LPDWORD reserved, LPDWORD type,
                      LPBYTE data, LPDWORD dataBytes) {
  if (!valueName || !nameChars || (data && !dataBytes)) return ERROR_INVALID_PARAMETER;
  DWORD maxName = 0;
  DWORD maxData = 0;
  LSTATUS status = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &maxName,
                                    &maxData, nullptr, nullptr);
  if (status != ERROR_SUCCESS) return status;
  // The longest name is counted without its terminator, hence the extra element.
  std::vector<WCHAR> wideName(maxName + 1);
  DWORD wideNameChars = maxName + 1;
  std::vector<BYTE> wideData(maxData);
  DWORD wideBytes = maxData;
  DWORD valueType = 0;
  status = RegEnumValueW(key, index, wideName.data(), &wideNameChars, reserved, &valueType, wideData.data(), &wideBytes);
  if (status != ERROR_SUCCESS) return status;
  wideData.resize(wideBytes);
  // The name is delivered first, so a name buffer that is too short leaves type, data and
  // dataBytes as the caller set them.
  if (const DWORD copied = DeliverName(WideToAnsi(WStringView(wideName.data(), wideNameChars)), valueName, nameChars);
      copied != ERROR_SUCCESS)
    return static_cast<LSTATUS>(copied);
  if (type) *type = valueType;
  return static_cast<LSTATUS>(DeliverRegData(NarrowData(valueType, std::move(wideData)), data, dataBytes));
}

LSTATUS RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classChars, LPDWORD reserved, LPDWORD subKeys,
                         LPDWORD maxSubKeyChars, LPDWORD maxClassChars, LPDWORD values, LPDWORD maxValueNameChars,
                         LPDWORD maxValueBytes, LPDWORD securityDescriptorBytes, FILETIME* lastWriteTime) {
  if (keyClass && !classChars) return ERROR_INVALID_PARAMETER;
  DWORD wideClassChars = 0;
  // This call fills every output except the class text; the second call below fetches only that,
  // once its size is known.
  LSTATUS status = RegQueryInfoKeyW(key, nullptr, &wideClassChars, reserved, subKeys, maxSubKeyChars, maxClassChars,
                                    values, maxValueNameChars, maxValueBytes, securityDescriptorBytes, lastWriteTime);
  if (status != ERROR_SUCCESS) return status;
  if (!classChars) return ERROR_SUCCESS;
  std::vector<WCHAR> wideClass(wideClassChars + 1);
  DWORD classBuffer = wideClassChars + 1;
  status = RegQueryInfoKeyW(key, wideClass.data(), &classBuffer, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr);
  if (status != ERROR_SUCCESS) return status;
  const std::string narrowClass = WideToAnsi(WStringView(wideClass.data(), classBuffer));
  if (!keyClass) {
    *classChars = static_cast<DWORD>(narrowClass.size());
    return ERROR_SUCCESS;
  }
  // Unlike DeliverName alone, this reports the needed length, without the terminator. A
  // five-character class with *classChars at 5 answers ERROR_MORE_DATA and 5, so the caller must
  // allow 6.
  if (*classChars <= narrowClass.size()) {
    *classChars = static_cast<DWORD>(narrowClass.size());
    return ERROR_MORE_DATA;
  }
  return static_cast<LSTATUS>(DeliverName(narrowClass, keyClass, classChars));
}
