#pragma once
// The ink display of the simple page: the names and information texts of
// the model's inks, the set-up of the ink meters when the page opens, and
// the levels of a printer-status reply sent to the meters. A two-cartridge
// model shows a black and a colour cartridge meter (2475, 2476); a model
// with model capability 0x200 one meter per ink (2479 + position).

#include "platform/base/types/WinTypes.h"

class CDriverSettings;
class CPrinterStatus;
struct SheetContext;

// The meters of the inks: ink position i has meter 2479 + i.
constexpr int kFirstInkMeter = 2479;
// Ink positions of a model (its ink codes).
constexpr LONG kMaxInkPositions = 16;

// Colour index of an ink code: code 1..14 gives code + 1, any other 0;
// index 1 is the colour cartridge, index 2 the black cartridge.
LONG GetInkColorIndex(CDriverSettings* settings, LONG position);
// The name string of an ink; 0 for colour index 0 or 1.
UINT GetInkNameStringId(CDriverSettings* settings, LONG position);
UINT InkNameStringIdOfIndex(LONG colourIndex);
// The key of the colour index in the driver data file's section "InkInfo".
const WCHAR* InkInfoKey(LONG colourIndex);

// The "InkInfo" text of a colour index (at most 31 characters); 1 when it
// has two or more characters.
BOOL GetInkInfoText(LONG colourIndex, const SheetContext* context, LPWSTR out, UINT size);
// "<name> <information>" of the ink at a position.
void GetInkToolTipText(const SheetContext* context, LONG position, LPWSTR out, UINT size);

void ShowInkInformation(HWND dialog, const SheetContext* context);
// 1 when the reply's levels were sent: to the per-ink meters, or on a
// two-cartridge model to its black and colour meters.
LONG UpdateInkMeters(HWND dialog, const SheetContext* context, CPrinterStatus* status);
void RefreshInkDisplay(HWND dialog, DWORD statusFlags, const SheetContext* context);
void ResetInkMeters(HWND dialog, const SheetContext* context);
void UpdateCartridgeMeters(HWND dialog, DWORD statusFlags, const SheetContext* context);
