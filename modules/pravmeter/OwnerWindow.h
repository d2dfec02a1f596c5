#pragma once
// The window the progress window belongs to: the top-level window of the
// program that prints, a process of its own, found on the X display by the
// process id that the program's toolkit puts on its windows. Marked
// transient for it, the progress window is kept above it by the window
// manager, also when the program raises its window, and minimised with it;
// the window manager gives it no keyboard for that, so a dialog the user
// is in keeps it.

#include <sys/types.h>

#include "platform/base/types/WinTypes.h"

typedef struct _GdkDisplay GdkDisplay;

// The topmost shown top-level window of `process` that is not itself
// transient for another (its main window rather than a dialog of it); 0
// when it shows none.
unsigned long OwnerWindowOf(GdkDisplay* display, pid_t process);

// Marks `window` (a top-level window of this process's GTK backend)
// transient for the owner window of `process`; false when there is none or
// the display is no X display.
bool MarkTransientForOwner(HWND window, pid_t process);
