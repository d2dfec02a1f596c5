#pragma once
// The keys an edit box takes for itself while it has the keyboard: typing,
// deleting, moving the caret and the selection, the clipboard and undo.
// Such a key acts on the box and never reaches a frame's accelerators,
// which would act on the document instead (Ctrl+X cutting the selected
// part out of the label, Delete deleting it).

#include "platform/ui/window/WinUser.h"

namespace ui::detail {

// Whether an edit box takes the virtual key, pressed with Ctrl and Alt
// held or not (Shift changes nothing: it extends the selection or types
// capitals): every key without Ctrl or Alt that types or edits, the caret
// and editing keys with Ctrl too (a word at a time), Ctrl+X, C, V, A and Z,
// Ctrl+Insert and Shift+Insert, and Alt+Backspace, the box's undo.
bool IsEditBoxKey(UINT vk, bool control, bool alt);
// Whether the window is a box a person types into: an edit, a rich edit or
// a combo box with an edit field.
bool IsEditBox(HWND hwnd);
// Whether the key message is for an edit box that takes it.
bool EditBoxTakesKey(const MSG& msg);

}  // namespace ui::detail
