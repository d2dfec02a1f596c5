#pragma once
// Panel 3650: a small light-yellow panel that the main child opens over
// itself with a message about the chosen print mode, a bold headline and a
// box that stops it from appearing again. Escape closes it from anywhere in
// its thread: a keyboard hook of the panel's own, kept in a process-wide
// table of 16 per-thread entries, passes the key to the panel.

#include "platform/ui/window/WinUser.h"

constexpr UINT kNoticePanelTemplate = 3650;

INT_PTR NoticePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT NoticePanelKeyboardHook(int code, WPARAM wParam, LPARAM lParam);

// The window of the calling thread's entry, or null (for tests and the
// main child).
HWND NoticePanelOfThread();
