#pragma once
// Input from the user (the GTK backend) or the test driver, queued the way
// the system queues hardware input: after the posted messages.

#include "platform/ui/window/WinUser.h"

namespace ui::detail {

// Queues an input message for the thread of its window. Mouse messages
// carry client coordinates in lParam; pt is the screen position.
void PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT screen);
// Queues the press of a mouse button (WM_LBUTTONDOWN, WM_RBUTTONDOWN or
// WM_MBUTTONDOWN) as the system makes it: the second press of a button on
// a window soon after the first (within the double-click time, by the
// input's own clock `time` in milliseconds) and near it (within the
// double-click rectangle) is that button's double click when the window's
// class asks for double clicks (CS_DBLCLKS); the press after a double
// click starts anew.
void PostButtonPress(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT screen, DWORD time);
// Keeps the key-state table, the cursor position and mouse tracking in step
// with a keyboard or mouse message taken from the queue.
void UpdateKeyState(const MSG& msg);
// Whether a window takes the user's input: it and the windows it lies in
// are enabled (a modal dialog's owner and the owner's children are not).
bool TakesInput(HWND hwnd);

}  // namespace ui::detail
