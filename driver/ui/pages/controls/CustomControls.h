#pragma once
// The driver's two custom window classes, "ODInkMeterLIB" and
// "ODTrackBarLIB", registered on a module for the life of a property sheet
// so that the dialogs made from that module's templates can name them.

#include "platform/base/types/WinTypes.h"

BOOL RegisterCustomControls(HMODULE module);
// The result of unregistering the second class.
BOOL UnregisterCustomControls(HMODULE module);
// Paints the track bar for windows of its class, the ink meter otherwise.
void PaintCustomControl(HWND window, HDC dc);
