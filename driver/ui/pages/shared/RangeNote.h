#pragma once
// A value typed into a box of the driver's pages that the page took as
// the nearest it can hold (a colour adjustment past its sliders' reach, a
// binding margin or a paper size past its limits, no copies) is told in
// the note under the box, "Enter a number from %d to %d.", where the box
// showed the other value without a word.

#include "platform/ui/window/WinUser.h"

struct SheetContext;

void TellRangeAtBox(HWND box, const SheetContext* context, LONG lowest, LONG highest);
