#pragma once
// Storing page data: every byte the graphics driver writes inside a page
// goes to the page file, while the record walk follows the record
// boundaries across calls, so that a page that outgrows the division size
// continues in a further file only between two records.

#include "driver/spool/hook/SplJobContext.h"

// Stores the buffer in the current page file; `taken` receives the bytes
// written. False for a rejected record or a failed write.
bool SplStorePageData(SplJobContext* job, const BYTE* buffer, DWORD length, DWORD* taken);
// Opens the page file of a new page (its header from the template) and
// resets the walk.
bool SplOpenPageFile(SplJobContext* job);
