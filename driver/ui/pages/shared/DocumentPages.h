#pragma once
// The driver's property pages: document pages 900 (main), 901 (layout) and
// 902 (maintenance) and device page 31108. Each document page is a thin
// container: it creates its child dialogs in its client area, creates the
// sheet's one settings preview panel when no other page has, routes the
// requests its children and the panel send it (WM_USER with a code in
// lParam) and hands the final DEVMODE back to the common property-sheet
// UI on apply.

#include "platform/ui/window/WinUser.h"

struct SheetContext;

INT_PTR MainPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR LayoutPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR MaintenancePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR DevicePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The apply of each document page (PSN_APPLY).
void MainPageApply(HWND page, SheetContext* context);
void LayoutPageApply(HWND page, SheetContext* context);
void MaintenancePageApply(HWND page, SheetContext* context);

// The main page's switch to the advanced child.
void MainPageShowAdvanced(HWND page, SheetContext* context);

// The device page's version line: string 8064, a space and the driver data
// file's "DriverVersion" ("5.00" when absent) into buffer (capacity
// characters) unless it already holds text; then the buffer becomes the
// text of the control.
void FormatDriverVersionLine(HWND page, LPWSTR buffer, int capacity, int controlId, const SheetContext* context);

// Hands the page procedures to the sheets of the driver's entry points.
void RegisterDriverPages();
