#pragma once
// Clicking as a mouse clicks, for the tests that show windows: pointer
// motion and button events made by the X server itself (its test
// extension), not events sent to a window, so that they reach whatever
// window is under the pointer or holds it (an open menu) the way a
// person's clicks do.

typedef struct _GtkWidget GtkWidget;

namespace uitest {

// Moves the pointer to the point of the screen, then presses and releases
// a button there (the first, or the third: a right click). False when the
// server cannot make pointer events.
bool ClickOnScreen(int x, int y, unsigned button = 1);

// Moves the pointer to the point of the screen, lets it rest there as a
// hand does, then clicks the first button twice, as one double click.
bool DoubleClickOnScreen(int x, int y);

// Presses the first button at one point of the screen, moves the pointer
// to the other in steps, as a hand does, and lets the button go there.
bool DragOnScreen(int fromX, int fromY, int toX, int toY);

// A click at the centre of a widget shown on the screen; false when it is
// not shown (not mapped) or the server cannot make pointer events.
bool ClickOnWidget(GtkWidget* widget, unsigned button = 1);

}  // namespace uitest
