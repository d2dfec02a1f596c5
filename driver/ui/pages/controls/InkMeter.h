#pragma once
// "ODInkMeterLIB": the driver's control that shows the remaining ink of one
// ink or one cartridge as a small three-dimensional tank, with scale marks,
// an optional warning icon and an optional "%d%%" text. A WM_USER message
// selects a display mode (wParam) and hands an InkMeterData record
// (lParam); a click can send WM_COMMAND to the parent.

#include "platform/base/types/WinTypes.h"

// The record a WM_USER message points to: [0] kind, count or index by
// command, [1]..[12] levels in percent, [2..3] and [64..65] 64-bit module
// handles, [66] the meter's own index, [67] scale percent, [68] a flag,
// [69] the click command id or the icon variant flag.
constexpr int kInkMeterDataCount = 70;
using InkMeterData = LONG[kInkMeterDataCount];
constexpr LONG kInkMeterLevels = 12;

struct InkMeterState {
  LONG kind;                        // ink kind code, or ink count of a cartridge
  LONG levels[kInkMeterLevels + 1]; // [1]..[12], always 0..100
  LONG mode;
  LONG enabled;
  HMODULE module;
  LONG ownIndex;
  LONG scale;
  LONG iconId;
  LONG iconSize;
  LONG textY;
  LONG iconY;
  LONG placementCase;
  LONG unusedTop;
  LONG levelLineY;
  LONG textFlag;
  LONG clickId;
  LONG layoutFlag;
  LONG iconVariant;
  LONG iconFlag;
  HPALETTE palette;
  COLORREF background;
  LONG opaque;
  LONG kind1Grey;
  WCHAR faceName[32];
  LONG pointSize;
};

LRESULT InkMeterWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PaintInkMeter(HWND window, HDC dc, InkMeterState* state);

// The display-mode group (0, 1, 2, 3, 4, 6 or 7) and the level a meter
// shows in its current mode.
LONG InkMeterModeGroup(const InkMeterState* state);
LONG InkMeterDisplayedLevel(const InkMeterState* state);

// Set-up of a meter: a one-ink meter (cartridge kind 2, command 0) or a
// cartridge of count inks (command 5), with the module of its bitmaps.
void SendInkMeterSetup(HMODULE module, HWND dialog, int controlId, LONG cartridgeKind, LONG inkCount);
// Set-up of a per-ink meter (command 13) for an ink type (a colour index),
// showing level [index + 1].
void SendInkMeterInkSetup(HMODULE module, HWND dialog, int controlId, LONG inkType, LONG index);
// The meter's kind code of an ink type (colour index).
LONG InkMeterKindOfType(LONG inkType);
