#pragma once
// Input from the user (the GTK backend) or the test driver, queued the way
// the system queues hardware input: after the posted messages.

#include "platform/ui/window/WinUser.h"

namespace ui::detail {

// Queues an input message for the thread of its window. Mouse messages
// carry client coordinates in lParam; pt is the screen position.
void PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT screen);
// Keeps the key-state table, the cursor position and mouse tracking in step
// with a keyboard or mouse message taken from the queue.
void UpdateKeyState(const MSG& msg);
// Whether a window takes the user's input: it and the windows it lies in
// are enabled (a modal dialog's owner and the owner's children are not).
bool TakesInput(HWND hwnd);

}  // namespace ui::detail
