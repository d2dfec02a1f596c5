#pragma once
// Modal dialog 3450: the width and height of the user-defined paper size
// (code 256), in tenths of a millimetre or hundredths of an inch, within
// the limits the model sets for the current paper source.

#include "platform/ui/window/WinUser.h"

constexpr UINT kUserPaperTemplate = 3450;

// Ends with -1 when the typed size was taken (or on Cancel), else the
// selected list index (user paper index + 1).
INT_PTR UserPaperDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The range text of a limit pair: "[", each number right-aligned in five
// characters, " ... " between them, "]".
void FormatSizeRange(LONG minimum, LONG maximum, LPWSTR text, int capacity);
