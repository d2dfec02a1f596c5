/*
 * Decides whether a key message belongs to a box that takes typing. EditBoxTakesKey lets only
 * key-down and key-up messages through, checks the window's class and style, then has IsEditBoxKey
 * judge the key with Ctrl and Alt.
 */
#include "platform/ui/detail/EditBoxKeys.h"

#include <string>

namespace ui::detail {

namespace {

// A key that types a character: a letter, a digit, the space bar, the
// punctuation keys and the number pad's digits and signs.
bool TypesCharacter(UINT vk) {
  return vk == VK_SPACE || (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') || (vk >= VK_NUMPAD0 && vk <= 0x6F) ||
         (vk >= 0xBA && vk <= 0xC0) || (vk >= 0xDB && vk <= 0xDF) || vk == 0xE2;
}

}  // namespace

bool IsEditBoxKey(UINT vk, bool control, bool alt) {
  if (alt) return vk == VK_BACK && !control;
  switch (vk) {
    case VK_BACK:
    case VK_DELETE:
    case VK_INSERT:
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      return true;
    default:
      break;
  }
  // The caret and editing keys have returned by now; with Ctrl held, a letter is a command, so
  // only the box's own shortcuts count.
  if (!control) return TypesCharacter(vk);
  return vk == 'X' || vk == 'C' || vk == 'V' || vk == 'A' || vk == 'Z';
}

bool IsEditBox(HWND hwnd) {
  WCHAR name[32] = {};
  GetClassNameW(hwnd, name, 32);
  const std::u16string cls = name;
  if (cls == u"Edit" || cls.rfind(u"RichEdit", 0) == 0) return true;
  // The low two style bits hold the combo box's kind, and a drop-down list has no field to type
  // in.
  return cls == u"ComboBox" && (GetWindowLongPtrW(hwnd, GWL_STYLE) & 3) != CBS_DROPDOWNLIST;
}

bool EditBoxTakesKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN && msg.message != WM_KEYUP &&
      msg.message != WM_SYSKEYUP) {
    return false;
  }
  const bool alt = msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP;
  return IsEditBox(msg.hwnd) && IsEditBoxKey(static_cast<UINT>(msg.wParam), GetKeyState(VK_CONTROL) < 0, alt);
}

}  // namespace ui::detail
