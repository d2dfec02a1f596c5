#pragma once
// The printer commands that print the head-adjustment pattern, sent as one
// raw job ("Setting Sheet") through the print system. What the block holds
// follows the model: the exit-packet-mode prefix (first feature 0x20), the
// date and time with a closing "JE" command (capability 0x2000), and one
// "AI" request per adjustment kind the model has.

#include <vector>

#include "platform/base/types/WinTypes.h"

class CDriverSettings;

// The block for the settings' model, the date and time taken from `now`.
std::vector<BYTE> BuildAdjustmentPattern(CDriverSettings* settings, const SYSTEMTIME& now);
// Builds the block at the local time and sends it to the settings' printer;
// 1 when the raw job was written whole.
BOOL SendAdjustmentPatternCommand(CDriverSettings* settings);
