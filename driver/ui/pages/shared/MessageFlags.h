#pragma once
// A check box that switches one message flag rewrites the bit in both
// places it lives: the settings' message flags and the printer's
// "MESDLG_FLAG" value (read as 0 when absent). Each keeps its other bits.

#include "platform/base/types/WinTypes.h"

class CDriverSettings;

void SetMessageFlagBit(CDriverSettings* settings, DWORD bit, BOOL on);
// "MESDLG_FLAG", 0 when absent.
DWORD ReadMessageFlagsValue(CDriverSettings* settings);
