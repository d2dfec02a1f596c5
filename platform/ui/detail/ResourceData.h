#pragma once
// The bytes of a resource of a module (dialog templates, menus,
// accelerator tables), as the resource layer keeps them.

#include <cstddef>
#include <utility>

#include "platform/ui/window/WinUser.h"

namespace ui::detail {

// The bytes and their size; null when the module has no such resource.
std::pair<const void*, size_t> FindResourceBytes(HINSTANCE module, LPCWSTR name, LPCWSTR type);

}  // namespace ui::detail
