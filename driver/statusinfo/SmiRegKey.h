#pragma once
// One registry key of the status-monitor information library. While the
// registry access layer is bound (inside an export call) the key object
// calls the registry-utility module's entries; otherwise the system's
// registry calls. Every key is opened for reading; the object closes its
// key when it goes.

#include <string>

#include "platform/base/types/WinTypes.h"
#include "platform/system/registry/Registry.h"

template <class Ch>
class SmiRegKey {
 public:
  using String = std::basic_string<Ch>;

  SmiRegKey() = default;
  ~SmiRegKey() { Close(); }
  SmiRegKey(const SmiRegKey&) = delete;
  SmiRegKey& operator=(const SmiRegKey&) = delete;

  // True when opened (an access of 0 means KEY_READ).
  bool Open(HKEY root, const Ch* subKey, REGSAM access = 0);
  void Close();
  bool IsOpen() const { return m_open != 0; }
  // The data of the value at an index as a string; empty when the key is
  // not open, the index is past the end or the read fails.
  String EnumValue(DWORD index);
  // The value's text, or the default. With a size in characters the read
  // uses a buffer of that size; with 0 the value's own size.
  String ReadString(const Ch* name, const String& defaultValue, std::size_t chars = 0);
  // Up to four bytes of the value over a copy of the default.
  LONG ReadNumber(const Ch* name, LONG defaultValue);

 private:
  LONG OpenCall(HKEY root, const Ch* subKey, REGSAM access, HKEY* key);
  LONG QueryCall(const Ch* name, BYTE* data, DWORD* bytes);
  LONG EnumCall(DWORD index, Ch* name, DWORD* nameChars, BYTE* data, DWORD* bytes);

  HKEY m_key = nullptr;
  LONG m_open = 0;
};

extern template class SmiRegKey<char>;
extern template class SmiRegKey<char16_t>;
