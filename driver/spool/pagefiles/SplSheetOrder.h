#pragma once
// Closing sheets in the page list: the end-of-sheet mark, back sides of a
// two-sided job moved to the back list, the four pages of a booklet sheet
// arranged, uncollated copies, an incomplete last sheet padded, the back
// list reversed at the end of the document, a blank back side noticed, and
// whether a mid-job settings record forces a new sheet.

#include "driver/spool/hook/SplJobContext.h"

int SplEndSheet(SplJobContext* job);
int SplPadSheet(SplJobContext* job);
int SplMoveSheetToBackList(SplJobContext* job);
int SplOrderBookletSheet(SplJobContext* job);
int SplSetPageSlot(SplJobContext* job, WStringView pageName, DWORD slot);
int SplReverseBackList(SplJobContext* job);
int SplBackSidesBlank(SplJobContext* job);
int SplCompareSettings(SplJobContext* job, const BYTE* newSettings, int* noBlankPage);
// The index of the sheet the next page goes on (0 for the first).
DWORD SplCurrentSheetIndex(const SplJobContext* job);
// Publishes the device data and the page data of a stored page.
void SplPublishPageBlocks(SplJobContext* job, const WString& pagePath);
