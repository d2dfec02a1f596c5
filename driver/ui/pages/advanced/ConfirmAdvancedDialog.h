#pragma once
// Dialog 4050: asks before the main page switches from the simple child to
// the advanced child; it can be told never to ask again.

#include "platform/ui/window/WinUser.h"

struct SheetContext;

INT_PTR ConfirmAdvancedProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void PaintConfirmAdvanced(HWND dialog, const SheetContext* context);
void DrawConfirmAdvancedBody(HDC dc, const SheetContext* context, const RECT& area);
void OnConfirmAdvancedCommand(HWND dialog, WPARAM wParam, LPARAM lParam);
void ToggleConfirmAdvancedFlag(HWND dialog, SheetContext* context);
