#pragma once
// Child dialog 2500, the advanced face of the main page: media, quality,
// paper size and source as lists, orientation, reverse order, the option
// to open on this child, defaults and the way back to the simple child.

#include "platform/ui/window/WinUser.h"

struct SheetContext;

constexpr UINT kAdvancedChildTemplate = 2500;

INT_PTR AdvancedChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
// Refresh with reason 0 (opening), 1 (page request, source or media
// changed) or 2 (defaults).
void RefreshAdvancedChild(HWND child, SheetContext* context, int reason);
