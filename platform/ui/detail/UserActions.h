#pragma once
// Private messages that carry what a user did to a control: the GTK backend
// sends them for real input and the test driver for scripted input, so both
// reach the same code in the control, which updates its state and sends the
// notifications a user's action sends.

#include <cstddef>
#include <optional>

#include "platform/ui/window/WinUser.h"

namespace ui::detail {

// The user replaced the text (lParam: LPCWSTR). wParam is 0, or for a key
// typed, where the key left the caret in the text (KeyTyped), so that the
// box takes a run of typing back in one undo. Answers FALSE when the
// control refused it (read-only, a non-digit in a number-only edit...).
constexpr UINT UIM_USER_SETTEXT = 0x0390;
// UIM_USER_SETTEXT's wParam for a key typed that left the caret `caret`
// UTF-16 units from the text's start, and the caret read back from it.
constexpr WPARAM KeyTyped(size_t caret) { return static_cast<WPARAM>(caret) + 1; }
constexpr std::optional<size_t> TypedCaretOf(WPARAM wParam) {
  return wParam != 0 ? std::optional<size_t>(static_cast<size_t>(wParam - 1)) : std::nullopt;
}
// The user picked item wParam (list box, combo box, list view, tab control).
constexpr UINT UIM_USER_SELECT = 0x0391;
// The user double-clicked item wParam.
constexpr UINT UIM_USER_DBLCLK = 0x0392;
// The user scrolled: wParam the SB_/TB_ code, lParam the position for the
// thumb codes (scroll bars, track bars, window scroll bars: wParam of
// SB_HORZ/SB_VERT in the high word).
constexpr UINT UIM_USER_SCROLL = 0x0393;
// The user clicked an arrow of a spin button: wParam the position delta.
constexpr UINT UIM_USER_SPIN = 0x0394;
// The user expanded (wParam 1) or collapsed (0) a tree item (lParam).
constexpr UINT UIM_USER_EXPAND = 0x0395;
// The user selected a tree item (lParam).
constexpr UINT UIM_USER_SELECTITEM = 0x0396;
// The user clicked a check box of a list-view item (wParam: index).
constexpr UINT UIM_USER_TOGGLE = 0x0397;
// What the user typed or pasted went past the edit box's limit, and the
// part that did not fit was not taken: the box tells its owner EN_MAXTEXT.
constexpr UINT UIM_USER_PASTLIMIT = 0x0398;

}  // namespace ui::detail
