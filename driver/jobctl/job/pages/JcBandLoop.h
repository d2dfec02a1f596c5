#pragma once
// The band loop of a sheet: with the job's output module selected and the
// pages placed in their slots, the sheet's page is started, every band is
// opened and each page rendered into it (pausing and stopping as the job's
// status block asks), and the page is ended. The sheet pass around it sizes
// the memory, chooses the render mode and places the pages.

#include "platform/base/types/WinTypes.h"

struct JcJobContext;

// Renders slots 0 to slots - 1 (empty ones skipped); pagesPerSheet divides
// the progress count. 1 when every page rendered and the sheet ended. A
// band that cannot be opened is a render failure (error bit 0x4), and the
// sheet's page is still ended so that the output library closes it.
int JcRunSheetBands(JcJobContext* job, DWORD slots, DWORD pagesPerSheet);
