#pragma once
// The text that edit controls cut, copy and paste: the clipboard's text
// (Clipboard.h). Setting it empties the clipboard first.

#include "platform/base/strings/WideString.h"

namespace ui::detail {

void SetClipboardText(WStringView text);
WString GetClipboardText();

}  // namespace ui::detail
