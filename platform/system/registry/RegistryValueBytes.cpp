/*
 * Converts between UTF-16 text and the little-endian bytes of registry values, and hands such
 * bytes to callers. The typed readers check the value's type first and answer empty or none on a
 * mismatch, so they need no error code. Both text readers decode through RegBytesToWide and then
 * differ in how they treat terminators.
 */
#include "platform/system/registry/RegistryValueBytes.h"

#include <algorithm>
#include <cstring>

#include "platform/base/types/WinError.h"
#include "platform/system/registry/Registry.h"

std::vector<BYTE> WideToRegBytes(WStringView text, bool terminate) {
  std::vector<BYTE> bytes;
  bytes.reserve((text.size() + 1) * 2);
  for (const WCHAR c : text) {
    // Low byte first: U+20AC is stored as AC 20.
    bytes.push_back(static_cast<BYTE>(c & 0xFF));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  if (terminate) bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

WString RegBytesToWide(const BYTE* bytes, std::size_t count) {
  WString text;
  text.reserve(count / 2);
  // Testing i + 1 keeps the pair inside the buffer: five bytes give two units.
  for (std::size_t i = 0; i + 1 < count; i += 2) text.push_back(static_cast<WCHAR>(bytes[i] | (bytes[i + 1] << 8)));
  return text;
}

WString RegBytesToText(const std::vector<BYTE>& bytes) {
  WString text = RegBytesToWide(bytes.data(), bytes.size());
  if (const std::size_t end = text.find(u'\0'); end != WString::npos) text.resize(end);
  return text;
}

bool IsRegStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

WString RegValueText(DWORD type, const std::vector<BYTE>& data) {
  return IsRegStringType(type) ? RegBytesToText(data) : WString();
}

std::optional<DWORD> RegValueNumber(DWORD type, const std::vector<BYTE>& data) {
  if (type != REG_DWORD || data.size() != 4) return std::nullopt;
  // The top byte is widened before the shift, because a BYTE promotes to int and 0x80 << 24 does
  // not fit one.
  return data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<DWORD>(data[3]) << 24);
}

std::vector<WString> RegValueStrings(DWORD type, const std::vector<BYTE>& data) {
  std::vector<WString> items;
  if (type != REG_MULTI_SZ) return items;
  const WString all = RegBytesToWide(data.data(), data.size());
  for (std::size_t start = 0; start < all.size();) {
    // A last item without terminator makes find answer npos, which min turns into the end of the
    // text. In "ab\0c\0\0" the items are 0 to 2 and 3 to 4; at 5 the item is empty and the list
    // ends.
    const std::size_t end = std::min(all.find(u'\0', start), all.size());
    if (end == start) break;
    items.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

DWORD DeliverRegData(const std::vector<BYTE>& data, LPBYTE buffer, LPDWORD bytes) {
  // Without a size the buffer's capacity is unknown, so nothing is copied.
  if (!bytes) return ERROR_SUCCESS;
  const DWORD needed = static_cast<DWORD>(data.size());
  if (!buffer) {
    *bytes = needed;
    return ERROR_SUCCESS;
  }
  if (*bytes < needed) {
    *bytes = needed;
    return ERROR_MORE_DATA;
  }
  if (needed) std::memcpy(buffer, data.data(), needed);
  *bytes = needed;
  return ERROR_SUCCESS;
}
