#pragma once
// The light-yellow information panel (modeless dialog 3680) of the layout
// page: it closes on Escape through a keyboard hook of its thread, on any
// command of the layout child, and its check box 3682 stops it from
// appearing again (message flag 0x40 in the DEVMODE and in "MESDLG_FLAG").
// Each thread that shows a panel owns one slot of a process-wide table of
// 16; a seventeenth thread gets no Escape hook.

#include "platform/base/types/WinTypes.h"
#include "platform/ui/window/WinUser.h"

constexpr LONG kInfoPanelSlotCount = 16;
constexpr COLORREF kInfoPanelColour = RGB(255, 255, 192);

INT_PTR InfoPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
// The calling thread's slot holds an Escape hook.
bool HasInfoPanelHook();
