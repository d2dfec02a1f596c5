#pragma once
// The display list of a page: built once from the page's records (each
// made, prepared and listed in record order), and the test that decides
// whether an object meets the band being rendered.

#include "driver/jobctl/job/pages/JcRect.h"
#include "platform/base/types/WinTypes.h"

struct JcPageContext;

// 1 built (or already there); 0 when the chain cannot open, a record has
// no object, a prepare fails (error bit 0x8), memory runs out or the job
// is cancelled. Records are never skipped.
int JcBuildDisplayList(JcPageContext* page);
// Whether the object's rectangle meets the band, for the job's current page.
int JcObjectInBand(const JcPageContext* page, const JcRect& band, const JcRect& object);
