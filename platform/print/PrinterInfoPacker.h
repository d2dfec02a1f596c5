#pragma once
// Lays records out in a caller's buffer the way the printer calls return
// them: the fixed records first, then the strings and blocks they point
// at. A packer without a buffer only counts, so a call measures first and
// writes only when everything fits.

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/strings/CodePage.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

template <class Ch>
class CInfoPacker {
 public:
  CInfoPacker(BYTE* buffer, std::size_t fixedBytes) : m_buffer(buffer), m_used(fixedBytes) {}

  // The text in the caller's form, terminated.
  Ch* String(WStringView text) {
    const std::basic_string<Ch> converted = Convert(text);
    return Place(converted.c_str(), (converted.size() + 1) * sizeof(Ch), alignof(Ch));
  }
  // Strings one after the other, ended by an empty one.
  Ch* Strings(const std::vector<WString>& items) {
    std::basic_string<Ch> all;
    for (const WString& item : items) {
      all += Convert(item);
      all.push_back(0);
    }
    all.push_back(0);
    return Place(all.data(), all.size() * sizeof(Ch), alignof(Ch));
  }
  // A block of bytes, aligned for the record it holds; null when empty.
  void* Block(const std::vector<BYTE>& bytes) {
    if (bytes.empty()) return nullptr;
    return Place(bytes.data(), bytes.size(), 8);
  }
  std::size_t Used() const { return m_used; }

 private:
  static std::basic_string<Ch> Convert(WStringView text) {
    if constexpr (sizeof(Ch) == sizeof(WCHAR)) {
      return std::basic_string<Ch>(text);
    } else {
      return WideToAnsi(text);
    }
  }
  Ch* Place(const void* data, std::size_t bytes, std::size_t alignment) {
    m_used = (m_used + alignment - 1) / alignment * alignment;
    Ch* at = nullptr;
    if (m_buffer) {
      at = reinterpret_cast<Ch*>(m_buffer + m_used);
      std::memcpy(at, data, bytes);
    }
    m_used += bytes;
    return at;
  }

  BYTE* m_buffer;
  std::size_t m_used;
};
