#pragma once
// The printable area of the job's paper, as the driver UI reports it for
// the job's DEVMODE (DRVUIGetUIData2): four margins in 1/360 inch and, for
// papers whose length the settings override, the width and length to use.

#include <cstddef>

#include "platform/base/types/WinTypes.h"

struct JcJobContext;

// The record the driver UI fills; a record between modules.
struct JcUiDataRecord {
  LONG margins[4];  // left, top, right, bottom, 1/360 inch
  WORD overrides;   // non-zero: width and length below apply
  WORD reserved;
  LONG width;       // 1/360 inch
  LONG length;
  BYTE rest[16];
};
static_assert(sizeof(JcUiDataRecord) == 44);
static_assert(offsetof(JcUiDataRecord, overrides) == 16);
static_assert(offsetof(JcUiDataRecord, width) == 20);
static_assert(offsetof(JcUiDataRecord, length) == 24);

// Whether the settings ask for the printable-area offsets at the job's start.
bool JcWantsPrintableOffsets(const JcJobContext* job);
// Loads the driver UI (module key 35) and fills the record for `devMode`;
// false when the library or both exports are missing or the answer is 0.
bool JcReadUiData(const JcJobContext* job, const BYTE* devMode, JcUiDataRecord* record);
// Fetches the offsets into the job (device pixels) and adjusts the sheet
// length along `orientation` (1 height, 2 width): replaced by the length
// override, or less the bottom offset. Nothing changes when the driver UI
// does not answer.
void JcApplyPrintableOffsets(JcJobContext* job, SHORT orientation);
// Fetches only the left and top offsets (for the centring of a page).
void JcFetchPrintableTop(JcJobContext* job);
