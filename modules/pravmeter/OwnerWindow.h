#pragma once
// The window the progress window belongs to: the top-level window of the
// program that prints, a process of its own, found on the X display by the
// life of that process that the program's windows carry
// (ProcessLifeProperty.h), not by a process id, which a program of another
// pid namespace on the same display may have too. Marked
// transient for it, the progress window is kept above it by the window
// manager, also when the program raises its window, and minimised with it;
// the window manager gives it no keyboard for that, so a dialog the user
// is in keeps it.

#include "platform/base/types/WinTypes.h"
#include "platform/system/processes/ProcessLife.h"

typedef struct _GdkDisplay GdkDisplay;

// The topmost shown top-level window of the process of `life` that is not
// itself transient for another (its main window rather than a dialog of
// it); 0 when it shows none.
unsigned long OwnerWindowOf(GdkDisplay* display, const ProcessLife& life);

// Marks `window` (a top-level window of this process's GTK backend)
// transient for the owner window of the process of `life`; false when
// there is none or the display is no X display.
bool MarkTransientForOwner(HWND window, const ProcessLife& life);
