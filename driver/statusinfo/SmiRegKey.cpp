/*
 * Wraps one registry key and routes each call in one of two ways. While the registry layer is
 * unbound, calls go straight to the system functions of the matching character form; once it is
 * bound, they go through function addresses from the layer's ANSI or wide table. The private call
 * methods hide that choice from the public ones, which handle buffers, terminators and defaults. A
 * key must be opened before it is read; on a closed one the readers return their default or an
 * empty string.
 */
#include "driver/statusinfo/SmiRegKey.h"

#include <cstring>
#include <vector>

#include "driver/statusinfo/SmiForm.h"
#include "driver/statusinfo/SmiRegistryLayer.h"
#include "platform/base/types/WinError.h"

namespace {

template <class Ch>
using OpenFn = LONG (*)(HKEY, const Ch*, DWORD, REGSAM, HKEY*);
template <class Ch>
using QueryFn = LONG (*)(HKEY, const Ch*, DWORD*, DWORD*, BYTE*, DWORD*);
template <class Ch>
using EnumFn = LONG (*)(HKEY, DWORD, Ch*, DWORD*, DWORD*, DWORD*, BYTE*, DWORD*);
using CloseFn = LONG (*)(HKEY);

// Picks the address from the table of the character form and casts it to the signature the caller
// names. The compiler cannot check that cast, so the index and the function type must belong
// together.
template <class Fn>
Fn Entry(bool wide, int ansiIndex, int wideIndex) {
  const SmiRegistryLayer& layer = SmiRegistryLayer::Instance();
  return reinterpret_cast<Fn>(wide ? layer.WideEntryAt(wideIndex) : layer.AnsiEntryAt(ansiIndex));
}

}  // namespace

template <class Ch>
LONG SmiRegKey<Ch>::OpenCall(HKEY root, const Ch* subKey, REGSAM access, HKEY* key) {
  if (!SmiRegistryLayer::Instance().IsBound()) return SmiForm<Ch>::RegOpen(root, subKey, access, key);
  auto open = Entry<OpenFn<Ch>>(SmiForm<Ch>::kWide, SmiRegistryLayer::kAnsiOpen, SmiRegistryLayer::kWideOpen);
  // A bound layer may lack this entry, so the null address becomes an error code instead of being
  // called.
  if (!open) return SmiRegistryLayer::kNotBound;
  // A null subkey is passed on as an empty string, and the called function gets a copy rather than
  // the caller's own text.
  const String copy(subKey ? subKey : SmiForm<Ch>::Lit("").c_str());
  return open(root, copy.c_str(), 0, access, key);
}

template <class Ch>
LONG SmiRegKey<Ch>::QueryCall(const Ch* name, BYTE* data, DWORD* bytes) {
  if (!SmiRegistryLayer::Instance().IsBound()) return SmiForm<Ch>::RegQuery(m_key, name, data, bytes);
  auto query = Entry<QueryFn<Ch>>(SmiForm<Ch>::kWide, SmiRegistryLayer::kAnsiQuery, SmiRegistryLayer::kWideQuery);
  return query ? query(m_key, name, nullptr, nullptr, data, bytes) : SmiRegistryLayer::kNotBound;
}

template <class Ch>
LONG SmiRegKey<Ch>::EnumCall(DWORD index, Ch* name, DWORD* nameChars, BYTE* data, DWORD* bytes) {
  if (!SmiRegistryLayer::Instance().IsBound()) return SmiForm<Ch>::RegEnum(m_key, index, name, nameChars, data, bytes);
  auto enumerate = Entry<EnumFn<Ch>>(SmiForm<Ch>::kWide, SmiRegistryLayer::kAnsiEnum, SmiRegistryLayer::kWideEnum);
  return enumerate ? enumerate(m_key, index, name, nameChars, nullptr, nullptr, data, bytes)
                   : SmiRegistryLayer::kNotBound;
}

template <class Ch>
bool SmiRegKey<Ch>::Open(HKEY root, const Ch* subKey, REGSAM access) {
  // Closing first lets one object be opened repeatedly without leaking the earlier key, and leaves
  // it closed if the new open fails.
  Close();
  HKEY key = nullptr;
  // An access of 0 stands for KEY_READ.
  if (OpenCall(root, subKey, access ? access : KEY_READ, &key) != ERROR_SUCCESS) return false;
  m_key = key;
  m_open = 1;
  return true;
}

// Keys opened through either table close through the ANSI table's close.
template <class Ch>
void SmiRegKey<Ch>::Close() {
  // The flag makes a repeated Close harmless, since the handle is given back at most once.
  if (m_open) {
    if (!SmiRegistryLayer::Instance().IsBound()) {
      RegCloseKey(m_key);
    } else if (auto close = reinterpret_cast<CloseFn>(
                   SmiRegistryLayer::Instance().AnsiEntryAt(SmiRegistryLayer::kAnsiClose))) {
      close(m_key);
    }
  }
  m_key = nullptr;
  m_open = 0;
}

// Returns the data of the value at an index, not its name, which is read only because the call
// delivers it. The end of the list and a failed read both give an empty string.
template <class Ch>
typename SmiRegKey<Ch>::String SmiRegKey<Ch>::EnumValue(DWORD index) {
  if (!m_open) return {};
  Ch name[256] = {};
  DWORD nameChars = 256;
  // The extra character is not included in the size passed to the call, so it stays zero and
  // terminates data that fills the buffer.
  std::vector<BYTE> data(SmiForm<Ch>::kEnumDataBytes + sizeof(Ch), 0);
  DWORD bytes = SmiForm<Ch>::kEnumDataBytes;
  if (EnumCall(index, name, &nameChars, data.data(), &bytes) != ERROR_SUCCESS) return {};
  String text(SmiForm<Ch>::kEnumDataBytes / sizeof(Ch), Ch(0));
  std::memcpy(text.data(), data.data(), SmiForm<Ch>::kEnumDataBytes);
  text.resize(SmiForm<Ch>::Length(text.c_str()));
  return text;
}

// Reads text of limited length, or of whatever length the value has when the character count is 0.
// A value larger than the limit makes the query fail and gives the default.
template <class Ch>
typename SmiRegKey<Ch>::String SmiRegKey<Ch>::ReadString(const Ch* name, const String& defaultValue, std::size_t chars) {
  if (!m_open) return defaultValue;
  DWORD bytes = static_cast<DWORD>(chars * sizeof(Ch));
  if (chars == 0) {
    if (QueryCall(name, nullptr, &bytes) != ERROR_SUCCESS) return defaultValue;
    bytes += SmiForm<Ch>::kWide ? 0 : 1;
  }
  // Two spare zero characters ensure a terminator even if the stored text has none. For 260 wide
  // characters the query may fill 520 bytes of a 524-byte buffer.
  std::vector<BYTE> data(bytes + 2 * sizeof(Ch), 0);
  if (QueryCall(name, data.data(), &bytes) != ERROR_SUCCESS) return defaultValue;
  String text(data.size() / sizeof(Ch), Ch(0));
  std::memcpy(text.data(), data.data(), text.size() * sizeof(Ch));
  // Cuts the text at its first terminator, dropping the zeros behind it.
  text.resize(SmiForm<Ch>::Length(text.c_str()));
  return text;
}

template <class Ch>
LONG SmiRegKey<Ch>::ReadNumber(const Ch* name, LONG defaultValue) {
  if (!m_open) return defaultValue;
  BYTE data[4];
  // The buffer is preloaded with the default, so a missing value leaves it in place and the
  // query's result need not be tested.
  std::memcpy(data, &defaultValue, sizeof data);
  DWORD bytes = sizeof data;
  QueryCall(name, data, &bytes);
  LONG value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

template class SmiRegKey<char>;
template class SmiRegKey<char16_t>;
