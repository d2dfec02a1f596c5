#pragma once
// Keys between GTK and Windows code: the virtual-key code of a GTK key
// event (letters and digits by the key pressed, whatever the shift state,
// as Windows reports them; the function, cursor, editing and modifier keys
// by name; 0 for keys Windows code does not know), the keys of an
// accelerator's text and the mnemonic of a label's text.

#include <string>

typedef struct _GdkEventKey GdkEventKey;

namespace ui::gtk {

int VirtualKeyOf(const GdkEventKey* event);
// The virtual-key code of a GTK key value and the GTK modifier mask of the
// text form of an accelerator ("Ctrl+N", "Shift+Delete", "Alt+Backspace",
// "F1"); false when the text is none.
bool ParseAcceleratorText(const char* text, unsigned* keyval, unsigned* modifiers);
// The text of a label or menu item with its mnemonic as GTK marks it:
// "&Save" becomes "_Save", "&&" a single "&", "_" "__".
std::string Mnemonic(const std::string& text);

}  // namespace ui::gtk
