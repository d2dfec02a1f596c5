#pragma once
// The page geometry of the job's main record: printable extent, the two
// image extents, the vertical image offset and the borderless left margin,
// with the block and extra sub-records, by the layout class of the
// settings.

#include "driver/ui/ddi/jobrecords/JobStructRecords.h"

class CDriverSettings;

// Fills the geometry fields of `main`; its block and extra sub-records
// (when allocated) are filled, or freed and cleared where the class or the
// model has none.
void FillMainGeometry(JobStructMain* main, DWORD recordFlags, CDriverSettings* settings);

// Device pixels of a value in 1/360 inch at a resolution, rounded as the
// job structures round: (v * r + 180) / 360, truncated toward zero.
LONG JobPixels(LONG value360, LONG resolution);
