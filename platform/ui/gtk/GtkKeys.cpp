/*
 * Translates between GTK's keys and marks and those of Windows code. A key event first goes
 * through a table by key value, and what the table lacks is looked up in the keymap again without
 * modifiers, giving a letter, a digit, plus or minus. In the other direction, an accelerator's
 * text is cut at its plus signs into a modifier mask and a GTK key value, and a label's ampersands
 * become GTK's underscores. The functions share no state; 0 from the key lookups and false from
 * the parser mean there is no such key.
 */
#include "platform/ui/gtk/GtkKeys.h"

#include <gtk/gtk.h>

#include <cctype>
#include <string>

#include "platform/ui/window/WinUser.h"

namespace ui::gtk {

namespace {

// 0 can stand for "not in the table" because no code returned here is 0. The keypad's cursor keys
// share the codes of the main ones, but its digits keep codes of their own.
int NamedKey(guint keyval) {
  switch (keyval) {
    case GDK_KEY_BackSpace: return VK_BACK;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab: return VK_TAB;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return VK_RETURN;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R: return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R: return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R: return VK_MENU;
    case GDK_KEY_Pause: return VK_PAUSE;
    case GDK_KEY_Caps_Lock: return VK_CAPITAL;
    case GDK_KEY_Escape: return VK_ESCAPE;
    case GDK_KEY_space: return VK_SPACE;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up: return VK_PRIOR;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down: return VK_NEXT;
    case GDK_KEY_End:
    case GDK_KEY_KP_End: return VK_END;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home: return VK_HOME;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left: return VK_LEFT;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up: return VK_UP;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right: return VK_RIGHT;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down: return VK_DOWN;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert: return VK_INSERT;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete: return VK_DELETE;
    case GDK_KEY_KP_Add: return VK_ADD;
    case GDK_KEY_KP_Subtract: return VK_SUBTRACT;
    case GDK_KEY_KP_Multiply: return VK_MULTIPLY;
    case GDK_KEY_KP_Divide: return VK_DIVIDE;
    case GDK_KEY_KP_Decimal: return VK_DECIMAL;
    case GDK_KEY_Num_Lock: return VK_NUMLOCK;
    case GDK_KEY_Scroll_Lock: return VK_SCROLL;
    default: break;
  }
  // GDK numbers these keys in a row, so the distance from the first one carries over: F5 is VK_F1
  // + 4, and keypad 7 below is VK_NUMPAD0 + 7.
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return VK_F1 + static_cast<int>(keyval - GDK_KEY_F1);
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) return VK_NUMPAD0 + static_cast<int>(keyval - GDK_KEY_KP_0);
  return 0;
}

}  // namespace

std::string Mnemonic(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The pair is tested before the single ampersand, and its second half is skipped, so "A&&B_c"
    // gives "A&B__c" and marks no letter.
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') {
      out += '&';
      ++i;
    } else if (text[i] == '&') {
      out += '_';
    } else if (text[i] == '_') {
      out += "__";
    } else {
      out += text[i];
    }
  }
  return out;
}

int VirtualKeyOf(const GdkEventKey* event) {
  if (const int named = NamedKey(event->keyval)) return named;
  // Letters and digits by the key itself: Shift+1 is still VK '1'.
  guint plain = event->keyval;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
  // The event's group is kept so that the layout in use still decides the letter; the modifiers
  // alone are left out.
  gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, static_cast<GdkModifierType>(0), event->group,
                                      &plain, nullptr, nullptr, nullptr);
  if (plain >= GDK_KEY_a && plain <= GDK_KEY_z) return 'A' + static_cast<int>(plain - GDK_KEY_a);
  if (plain >= GDK_KEY_A && plain <= GDK_KEY_Z) return 'A' + static_cast<int>(plain - GDK_KEY_A);
  if (plain >= GDK_KEY_0 && plain <= GDK_KEY_9) return '0' + static_cast<int>(plain - GDK_KEY_0);
  if (plain == GDK_KEY_plus) return 0xBB;   // VK_OEM_PLUS
  if (plain == GDK_KEY_minus) return 0xBD;  // VK_OEM_MINUS
  return 0;
}

bool ParseAcceleratorText(const char* text, unsigned* keyval, unsigned* modifiers) {
  if (!text || !*text) return false;
  std::string rest = text;
  unsigned mods = 0;
  for (;;) {
    const size_t plus = rest.find('+');
    // A plus sign at the very end is the key, not a separator: "Ctrl++" leaves "+" after the first
    // round and stops here.
    if (plus == std::string::npos || plus + 1 >= rest.size()) break;
    const std::string part = rest.substr(0, plus);
    if (part == "Ctrl") {
      mods |= GDK_CONTROL_MASK;
    } else if (part == "Shift") {
      mods |= GDK_SHIFT_MASK;
    } else if (part == "Alt") {
      mods |= GDK_MOD1_MASK;
    } else {
      break;
    }
    rest = rest.substr(plus + 1);
  }
  guint key = 0;
  if (rest.size() == 1) {
    // "N" is looked up as "n": Shift is told by the mask alone, never by the letter's case.
    key = gdk_unicode_to_keyval(static_cast<guint32>(std::tolower(static_cast<unsigned char>(rest[0]))));
  } else if (rest == "Backspace") {
    key = GDK_KEY_BackSpace;
  } else if (rest == "Enter") {
    key = GDK_KEY_Return;
  } else if (rest == "Esc") {
    key = GDK_KEY_Escape;
  } else if (rest == "Del") {
    key = GDK_KEY_Delete;
  } else if (rest == "Ins") {
    key = GDK_KEY_Insert;
  } else {
    key = gdk_keyval_from_name(rest.c_str());
  }
  // GDK answers an unknown name with VoidSymbol. The outputs are written only past this point, so
  // a failed call leaves the caller's values as they were.
  if (key == 0 || key == GDK_KEY_VoidSymbol) return false;
  *keyval = key;
  *modifiers = mods;
  return true;
}

}  // namespace ui::gtk
