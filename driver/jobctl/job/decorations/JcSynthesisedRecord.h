#pragma once
// Records that job control makes itself (clips, pens, lines, stamps, fills)
// are drawn through the ordinary page objects, so clipping, banding and
// poster tiles treat them like the page's own records: a temporary object
// is made over the record in memory, prepared when asked, drawn and
// destroyed.

#include <vector>

#include "platform/base/types/WinTypes.h"

struct JcJobContext;

// 1 drawn; 0 when the object cannot be made (error bit 0x1) or fails. A
// synthesised image never enrols with the page's photo corrector.
int JcDrawSynthesised(JcJobContext* job, std::vector<BYTE>& record, bool prepare);
