#pragma once
// Child dialog 2300, the simple face of the main page: the mode buttons,
// media, paper size and source, orientation, a few options, the picture of
// the paper and buttons for the preview, the advanced child and defaults.

#include "platform/ui/window/WinUser.h"

class CDriverSettings;
struct SheetContext;

constexpr UINT kMainChildTemplate = 2300;

INT_PTR MainChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
// Refresh with reason 0 (opening), 1 (page request, saved setting loaded)
// or 2 (defaults).
void RefreshMainChild(HWND child, SheetContext* context, int reason);
// Checks the radio of the current mode and the adjustment-method box.
void MainPageShowModeGroup(HWND child, SheetContext* context);
// The paper picture 2341 of the current paper and source: its base bitmap
// and the orientation mark drawn over it (0 for none).
void PaperPictures(CDriverSettings* settings, LONG* base, LONG* overlay);
