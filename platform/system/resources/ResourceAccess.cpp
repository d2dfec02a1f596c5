/*
 * Implements the Win32 resource calls on top of the bundles that loaded modules carry. The Find
 * functions turn type and name into numbers and answer the address of a directory entry as the
 * HRSRC; LoadResource and SizeofResource check that address against the module's bundle before
 * reading it. The string calls bypass handles: FindString walks a string block and returns a view
 * into the bundle's bytes, which LoadStringW and LoadStringA copy out. Failures are reported
 * through SetLastError.
 */
#include "platform/system/resources/ResourceAccess.h"

#include <optional>
#include <string>

#include "platform/base/strings/CodePage.h"
#include "platform/base/strings/WideArgument.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinError.h"
#include "platform/system/modules/ModuleTable.h"

namespace {

// A resource number from MAKEINTRESOURCE or a "#123" string.
std::optional<WORD> ResourceNumber(LPCWSTR name) {
  if (!name) return std::nullopt;
  // This test must come before name[0] is read: a MAKEINTRESOURCE value is a small number in a
  // pointer's place, not an address.
  if (IS_INTRESOURCE(name)) return static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
  if (name[0] != u'#' || !name[1]) return std::nullopt;
  unsigned long value = 0;
  for (const WCHAR* p = name + 1; *p; ++p) {
    // Checking the limit at each digit also keeps the sum from overflowing, however long the
    // string: "#65535" passes, "#65536" stops at its last digit.
    if (*p < u'0' || *p > u'9' || (value = value * 10 + (*p - u'0')) > 0xFFFF) return std::nullopt;
  }
  return static_cast<WORD>(value);
}

const CResourceBundle* BundleOf(HMODULE module) {
  const CLoadedModule* loaded = CModuleTable::Instance().Find(module);
  if (!loaded) return nullptr;
  const CResourceBundle* bundle = loaded->Resources();
  if (!bundle) SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
  return bundle;
}

template <typename Lookup>
HRSRC FindIn(HMODULE module, LPCWSTR name, LPCWSTR type, Lookup lookup) {
  const CResourceBundle* bundle = BundleOf(module);
  if (!bundle) return nullptr;
  const std::optional<WORD> typeNumber = ResourceNumber(type);
  // The type is checked before the name, so a module with no resource of this type gets its own
  // error code.
  if (!typeNumber || !bundle->FindFirstOfType(*typeNumber)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  const std::optional<WORD> id = ResourceNumber(name);
  const ResourceBundleEntry* entry = id ? lookup(*bundle, *typeNumber, *id) : nullptr;
  if (!entry) {
    // Only a lookup bound to a language can fail while this search succeeds; FindResourceW's
    // lookup is this same search.
    const bool otherLanguage = id && bundle->FindAnyLanguage(*typeNumber, *id);
    SetLastError(otherLanguage ? ERROR_RESOURCE_LANG_NOT_FOUND : ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // The handle is the entry's own address inside the bundle, so it is good only as long as that
  // bundle exists.
  return reinterpret_cast<HRSRC>(const_cast<ResourceBundleEntry*>(entry));
}

// The entry behind a resource handle of this module, or null.
const ResourceBundleEntry* EntryOf(const CResourceBundle* bundle, HRSRC resource) {
  // Owns must pass before the cast below: a handle from another module is refused here, not read
  // as an entry.
  if (!bundle || !resource || !bundle->Owns(resource)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<const ResourceBundleEntry*>(resource);
}

// The string `id` of the module, straight from its string block.
std::optional<WStringView> FindString(HINSTANCE instance, UINT id) {
  const CResourceBundle* bundle = BundleOf(instance);
  // Strings are stored in blocks of sixteen, numbered from 1: id 37 is in block (37 >> 4) + 1 = 3
  // at index 37 & 15 = 5. Ids above 0xFFFF are refused first, as the cast to WORD would fold them
  // onto other blocks.
  const ResourceBundleEntry* block =
      bundle && id <= 0xFFFF ? bundle->FindAnyLanguage(RT_STRING.id, static_cast<WORD>((id >> 4) + 1)) : nullptr;
  if (!block) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return std::nullopt;
  }
  const std::uint8_t* p = bundle->Data(*block);
  const std::uint8_t* end = p + block->size;
  for (UINT index = 0; p + 2 <= end; ++index) {
    // Each string is a 16-bit length in characters followed by that many UTF-16 units, with no
    // terminator, so the earlier ones must be stepped over to reach the wanted one.
    const std::size_t length = p[0] | (p[1] << 8);
    p += 2;
    if (static_cast<std::size_t>(end - p) < length * 2) break;  // a damaged block ends the walk
    if (index == (id & 15)) {
      // A zero length marks an unused slot, so an empty string is reported as missing.
      if (length == 0) break;
      // The cast relies on even addresses: entries start on a 4-byte boundary and every step in
      // the block is a multiple of two.
      return WStringView(reinterpret_cast<const WCHAR*>(p), length);
    }
    p += length * 2;
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return std::nullopt;
}

}  // namespace

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  return FindIn(module, name, type, [](const CResourceBundle& bundle, WORD t, WORD id) {
    return bundle.FindAnyLanguage(t, id);
  });
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  // The two converters are temporaries that live until the end of the full expression, so their
  // pointers last through the call.
  return FindResourceW(module, CWideArgument(name).Get(), CWideArgument(type).Get());
}

HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  return FindIn(module, name, type, [language](const CResourceBundle& bundle, WORD t, WORD id) {
    return bundle.FindForLanguage(t, id, language);
  });
}

HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
  return FindResourceExW(module, CWideArgument(type).Get(), CWideArgument(name).Get(), language);
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  const CResourceBundle* bundle = BundleOf(module);
  const ResourceBundleEntry* entry = EntryOf(bundle, resource);
  // The HGLOBAL is the data's address itself, which is why LockResource returns its argument and
  // FreeResource has nothing to release.
  return entry ? const_cast<std::uint8_t*>(bundle->Data(*entry)) : nullptr;
}

LPVOID LockResource(HGLOBAL resourceData) { return resourceData; }

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  const ResourceBundleEntry* entry = EntryOf(BundleOf(module), resource);
  return entry ? entry->size : 0;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size) {
  if (!buffer || size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::optional<WStringView> text = FindString(instance, id);
  // With a size of 0 the buffer is taken as the place for a pointer, so it must have room for one.
  if (size == 0) {
    *reinterpret_cast<LPCWSTR*>(buffer) = text ? text->data() : nullptr;
    return text ? static_cast<int>(text->size()) : 0;
  }
  // One place is kept for the terminator: with a size of 5, "Printer" is cut to "Prin" and the
  // answer is 4. A missing string leaves count 0 and an empty buffer.
  const std::size_t count = text ? std::min(text->size(), static_cast<std::size_t>(size - 1)) : 0;
  if (text) std::copy(text->begin(), text->begin() + static_cast<std::ptrdiff_t>(count), buffer);
  buffer[count] = 0;
  return static_cast<int>(count);
}

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::optional<WStringView> text = FindString(instance, id);
  const std::string narrow = text ? WideToAnsi(*text) : std::string();
  std::size_t count = 0;
  while (count < narrow.size()) {
    // Advances by whole characters. With a size of 3, a single-byte character followed by a
    // double-byte one stops at 1, since 1 + 2 exceeds the 2 bytes available.
    const std::size_t step = IsDBCSLeadByte(static_cast<BYTE>(narrow[count])) ? 2 : 1;
    if (count + step > static_cast<std::size_t>(size - 1)) break;
    count += step;
  }
  // A lone lead byte at the end of the text counts as two and would carry count one past the end.
  count = std::min(count, narrow.size());
  std::copy(narrow.begin(), narrow.begin() + static_cast<std::ptrdiff_t>(count), buffer);
  buffer[count] = 0;
  return static_cast<int>(count);
}
