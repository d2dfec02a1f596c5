#pragma once
// One page from a SANE device as a packed bitmap in movable global memory:
// gray devices give 8 bits with a gray palette (1-bit line art widened to
// 8), colour devices 24 bits; 16-bit samples keep their high byte. The
// rows are stored bottom-up as packed bitmaps keep them.

#include <string>

#include <sane/sane.h>

#include "platform/base/types/WinTypes.h"

// The bitmap, or null with the reason in `error`.
HGLOBAL ScanPage(SANE_Handle device, std::string* error);
