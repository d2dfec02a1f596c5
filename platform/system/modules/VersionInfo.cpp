
/*
 * Reads version resources and answers queries into them. The size and copy calls load the file as
 * data, find and check the resource, and free the module again. A query then works on the caller's
 * copy alone, going down one tree level per part of the path. Its answers point into that copy, so
 * they last as long as the caller's buffer.
 */
#include "platform/system/modules/VersionInfo.h"

#include <algorithm>
#include <cstring>

#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinError.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/resources/ResourceAccess.h"

namespace {

// One node of a VS_VERSIONINFO tree: {u16 length, u16 value length, u16 type,
// key (UTF-16, terminated), padding to 4, value, padding to 4, children}.
struct VersionNode {
  const BYTE* start;
  std::size_t length;
  WORD valueLength;
  // 1 marks a text value, whose length counts WCHARs; for other types it counts bytes.
  WORD type;
  WStringView key;
  const BYTE* value;
  std::size_t valueBytes;
  // Counted from `start`. It can lie past `length` when a node has no children, so a walk must
  // test it first.
  std::size_t childrenOffset;
};

std::size_t Align4(std::size_t n) { return (n + 3) & ~static_cast<std::size_t>(3); }

// Reads the node at `start`, at most `available` bytes long; false when damaged.
bool ReadNode(const BYTE* start, std::size_t available, VersionNode* node) {
  // The three header words take 6 bytes and must be there before they are read.
  if (available < 6) return false;
  node->start = start;
  node->length = LoadLE16(start);
  node->valueLength = LoadLE16(start + 2);
  node->type = LoadLE16(start + 4);
  if (node->length < 6 || node->length > available) return false;
  std::size_t offset = 6;
  const auto* key = reinterpret_cast<const WCHAR*>(start + offset);
  std::size_t chars = 0;
  while (offset + 2 * (chars + 1) <= node->length && key[chars]) ++chars;
  if (offset + 2 * (chars + 1) > node->length) return false;
  node->key = WStringView(key, chars);
  // Key "Translation" has 11 characters: 6 + 2 * 12 = 30, so the value starts at 32.
  offset = Align4(offset + 2 * (chars + 1));
  node->valueBytes = node->type == 1 ? node->valueLength * 2u : node->valueLength;
  // A node without a value may end right after its key, before the padding: length 30 with offset
  // 32 is accepted and the offset drawn back to 30. With a value, the same overrun means damage.
  if (offset + node->valueBytes > node->length) {
    if (node->valueLength) return false;
    offset = node->length;
  }
  node->value = start + offset;
  node->childrenOffset = Align4(offset + node->valueBytes);
  return true;
}

// The module's version resource, when its root node is whole and claims no
// more bytes than the resource holds (VerQueryValueW trusts that length).
struct VersionResource {
  // Points into the loaded module, so it must be copied before FreeLibrary.
  const BYTE* bytes = nullptr;
  DWORD size = 0;
};

VersionResource FindVersionResource(HMODULE module) {
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
  if (!resource) return {};
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
  const DWORD size = SizeofResource(module, resource);
  VersionNode root{};
  if (!bytes || !ReadNode(bytes, size, &root)) {
    SetLastError(ERROR_INVALID_DATA);
    return {};
  }
  return {bytes, size};
}

}  // namespace

DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle) {
  if (handle) *handle = 0;
  HMODULE module = LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return 0;
  const DWORD size = FindVersionResource(module).size;
  // Saved first, as FreeLibrary may replace the last error.
  const DWORD error = GetLastError();
  FreeLibrary(module);
  // A size of 0 must not be reported along with a success code.
  if (!size) SetLastError(error == ERROR_SUCCESS ? ERROR_RESOURCE_TYPE_NOT_FOUND : error);
  return size;
}

BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD, DWORD size, LPVOID data) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HMODULE module = LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return FALSE;
  const VersionResource resource = FindVersionResource(module);
  if (resource.bytes) {
    // With a root length of 600 and a `size` of 400, 400 bytes are copied and the stored length
    // becomes 400. The cast to WORD loses nothing, because the value is then below another WORD.
    const DWORD copied = std::min(size, resource.size);
    std::memcpy(data, resource.bytes, copied);
    // A copy cut short by the caller's size claims only what it holds, so
    // VerQueryValueW never reads past the caller's buffer.
    if (copied >= 2 && LoadLE16(resource.bytes) > copied) StoreLE16(static_cast<BYTE*>(data), static_cast<WORD>(copied));
  }
  FreeLibrary(module);
  return resource.bytes ? TRUE : FALSE;
}

BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length) {
  if (!block || !subBlock || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto* start = static_cast<const BYTE*>(block);
  VersionNode node{};
  // The block's size is not passed in, so the root's own length is the bound for the whole walk.
  if (!ReadNode(start, LoadLE16(start), &node)) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  // An empty path or a lone backslash names the root. "\VarFileInfo\Translation" takes two rounds,
  // the first leaving "\Translation".
  WStringView path(subBlock);
  while (!path.empty()) {
    while (!path.empty() && path.front() == u'\\') path.remove_prefix(1);
    if (path.empty()) break;
    const std::size_t slash = path.find(u'\\');
    const WStringView key = path.substr(0, slash);
    path = slash == WStringView::npos ? WStringView() : path.substr(slash);
    bool found = false;
    for (std::size_t offset = node.childrenOffset; offset + 6 <= node.length; ) {
      VersionNode child{};
      // A damaged child ends the search of this level, as its length cannot be used to find the
      // next one. An accepted child is at least 6 bytes long, so the walk moves forward.
      if (!ReadNode(node.start + offset, node.length - offset, &child)) break;
      if (WStrEqualI(child.key, key)) {
        node = child;
        found = true;
        break;
      }
      // Siblings start on multiples of 4: a child of 30 bytes at offset 40 is followed by one at
      // 72.
      offset = Align4(offset + child.length);
    }
    if (!found) {
      SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
      return FALSE;
    }
  }
  *buffer = const_cast<BYTE*>(node.value);
  // Given in the node's own unit, WCHARs for text and bytes otherwise. An entry with an empty
  // value answers FALSE, with a length of 0.
  if (length) *length = node.valueLength;
  return node.valueLength ? TRUE : FALSE;
}
