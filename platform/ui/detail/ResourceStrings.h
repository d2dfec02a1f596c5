#pragma once
// Strings from a module's string table, for controls that are given a
// module and a string id (tool tips).

#include "platform/base/strings/WideString.h"
#include "platform/ui/window/WinUser.h"

namespace ui::detail {

WString LoadResourceString(HINSTANCE module, UINT id);

}  // namespace ui::detail
