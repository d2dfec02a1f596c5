#pragma once
// One page from a SANE device as a packed bitmap in movable global memory:
// gray devices give 8 bits with a gray palette (1-bit line art widened to
// 8), colour devices 24 bits; 16-bit samples keep their high byte. The
// rows are stored bottom-up as packed bitmaps keep them.
//
// A page whose length the device tells is given room for it at once; one
// whose length it does not tell (a hand scanner's, known only at its end)
// is held as it comes, never in more than half of the memory free. The
// reader tells how far the page has come as it reads, and stops at its
// next look once told to (a read that waits for a device that sends
// nothing more ends once the device's work is cancelled).
//
// The caller ends the device's work with sane_cancel afterwards, as SANE
// asks after every scan, a failed or stopped one too.

#include <functional>
#include <string>

#include <sane/sane.h>

#include "platform/base/runtime/UsableMemory.h"
#include "platform/base/types/WinTypes.h"

struct ScanWatch {
  // How far the page has come: the share of it read, in per cent, or -1
  // when the device does not tell the page's length; and the lines read.
  // Called on the reading thread.
  std::function<void(int percent, int lines)> progress;
  // Whether the scan is to stop, asked between reads.
  std::function<bool()> stop;
  FreeMemory memory = UsableMemory;
};

// The bitmap, or null with the reason in `error` ("cancelled" when told to
// stop).
HGLOBAL ScanPage(SANE_Handle device, std::string* error, const ScanWatch& watch = {});
