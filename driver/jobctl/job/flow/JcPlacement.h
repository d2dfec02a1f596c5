#pragma once
// Where a logical page lies on its sheet and how large its drawing area
// is: the N-up cell, the margin inside the cell, the binding margin, the
// centring of the page in its room or over a poster's tiles, the back-side
// shift of two-sided printing and the shift of wide poster margins. The
// result goes into the page context (placement, margins, page area and
// cell).

#include "platform/base/types/WinTypes.h"

struct JcJobContext;
struct JcPageContext;

// Placement types of a four-up cell table and of the two-up rules.
constexpr WORD kPlaceFourUp = 2;
constexpr WORD kPlaceTwoUpSwapped = 5;
constexpr WORD kPlaceTwoUpStacked = 6;
constexpr WORD kPlaceTwoUp = 4;

// The page stays unplaced when its back-side shift cannot be read.
void JcPlacePageOnSheet(JcJobContext* job, DWORD slot, JcPageContext* page, WORD type);
// The placement type the sheet pass uses for the job's layout.
WORD JcPlacementTypeOf(const JcJobContext* job);
