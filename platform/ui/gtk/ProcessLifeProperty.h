#pragma once
// The X property that every top-level window of this process carries: the
// process's life in text (ProcessLife::Text), by which a program of its own
// (the progress window of a print) finds the windows of this process on
// the display. The process id the toolkit puts on a window (_NET_WM_PID)
// cannot tell it: programs of other pid namespaces (a user's containers
// and sandboxed programs) show their windows on the same display with ids
// that repeat.

#include <gdk/gdk.h>

constexpr char kProcessLifeProperty[] = "_KAVELO_PROCESS_LIFE";

// Puts the property on a realized top-level window; none where this
// process has no life to name (no room for its file).
void MarkWithProcessLife(GdkWindow* window);
