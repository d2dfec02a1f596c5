#pragma once
// Typing as a keyboard types, for the tests that show windows: key events
// made by the X server itself (its test extension), not events sent to a
// window, so that they reach GTK the way a person's keys do.

typedef struct _GtkWidget GtkWidget;

namespace uitest {

enum class KeyStroke { kPressAndRelease, kPress, kRelease };

// Gives the shown top-level window the X server's keyboard focus, as a
// window manager does, then presses and releases the key (an X key name:
// "n", "Return", "Control_L"), or only presses it or lets it go. False when
// the server cannot make key events or the window is not shown.
bool TypeOnKeyboard(GtkWidget* window, const char* key, KeyStroke stroke = KeyStroke::kPressAndRelease);

}  // namespace uitest
