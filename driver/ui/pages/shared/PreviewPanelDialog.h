#pragma once
// Panel 3930: the settings preview that floats beside the sheet, with its
// close button and the box that opens it automatically.

#include "platform/ui/window/WinUser.h"

INT_PTR PreviewPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
void PaintPreviewPanel(HWND panel);
void OnPreviewPanelCommand(HWND panel, WPARAM wParam, LPARAM lParam);
