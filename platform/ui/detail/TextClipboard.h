#pragma once
// The text that edit controls cut, copy and paste, shared by the process.

#include "platform/base/WideString.h"

namespace ui::detail {

void SetClipboardText(WStringView text);
WString GetClipboardText();

}  // namespace ui::detail
