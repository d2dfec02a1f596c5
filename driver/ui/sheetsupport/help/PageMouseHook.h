#pragma once
// The page mouse hook: while a page of the sheet is shown, every mouse move
// and left-button release of its thread is posted to the page as WM_USER
// (wParam 0, lParam 512). One hook per thread, in a process-wide table of
// 16 slots; initialising a second page moves the hook over to it.

#include "platform/base/types/WinTypes.h"

void InstallPageMouseHook(HWND page);
void RemovePageMouseHook();
