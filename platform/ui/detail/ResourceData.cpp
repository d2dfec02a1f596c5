/*
 * Finds, loads and locks a resource and returns its bytes without copying them; a failed search or
 * lock gives null with size 0.
 */
#include "platform/ui/detail/ResourceData.h"

#include "platform/system/resources/ResourceAccess.h"

namespace ui::detail {

std::pair<const void*, size_t> FindResourceBytes(HINSTANCE module, LPCWSTR name, LPCWSTR type) {
  const HRSRC found = FindResourceW(module, name, type);
  if (!found) return {nullptr, 0};
  const void* bytes = LockResource(LoadResource(module, found));
  if (!bytes) return {nullptr, 0};
  return {bytes, SizeofResource(module, found)};
}

}  // namespace ui::detail
