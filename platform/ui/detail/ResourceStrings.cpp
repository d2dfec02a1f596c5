#include "platform/ui/detail/ResourceStrings.h"

#include <vector>

#include "platform/system/resources/ResourceAccess.h"

namespace ui::detail {

WString LoadResourceString(HINSTANCE module, UINT id) {
  // A string table entry is at most 4096 characters.
  std::vector<WCHAR> buffer(4097, 0);
  const int n = LoadStringW(module, id, buffer.data(), static_cast<int>(buffer.size()));
  return n > 0 ? WString(buffer.data(), static_cast<size_t>(n)) : WString();
}

}  // namespace ui::detail
