#pragma once
// One sheet of a job: the pages of an N-up group, one tile of a poster or a
// single page. The pass sizes the sheet's memory, decides whether photo
// correction may run, chooses the render mode and its output module, places
// the pages and runs the band loop; afterwards the sheet's page heap goes.

#include <cstdint>

#include "platform/base/types/WinTypes.h"

struct JcJobContext;

// Renders slots 0 to slots - 1 of the job (empty ones skipped) as poster
// tile `tile` (0 without a poster). 1 when every page rendered and the
// sheet ended.
int JcPrintSheet(JcJobContext* job, DWORD slots, DWORD tile);
// Makes the job's one output module ready for render-mode index 0 to 2
// (recreating it when the index changes or `recreate` is set), with the
// job's glyph table and the module's glyph cache. 1, or 0 without a module.
int JcSelectOutputModule(JcJobContext* job, LONG index, int recreate);
// The initial size of a sheet's page heap for a record-count class sum:
// (sum + 1) MiB, less 4 MiB at a time while more than `available`, and
// 1 MiB once that would fall below 4 MiB.
std::uint64_t JcPageHeapBytes(BYTE classSum, std::uint64_t available);
// Gives back the pages still in the job's slots (a sheet that could not
// start leaves them there).
void JcReleasePendingPages(JcJobContext* job);
