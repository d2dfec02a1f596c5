#pragma once
// The summary of a set of settings, one row per item with a caption and a
// value text, for the current settings or for a saved setting of the
// custom-settings file; the saved-settings dialog compares the two.

#include "platform/base/types/WinTypes.h"

class CDriverSettings;
class UiResourceServices;

struct SummaryContext {
  UiResourceServices* resources;  // the strings
  CDriverSettings* settings;
};

// The value source of the current settings; any other value n is saved
// setting n.
constexpr LONG kSummaryCurrent = -1;

// 19 and, when types is not null, the item types in table order.
BOOL GetSummaryItemTypes(LONG* count, LONG* types);
BOOL GetSummaryItemCaption(const SummaryContext* context, LONG type, LPWSTR text, UINT size, LONG* show);
// 1 when the item has a value for that source.
BOOL GetSummaryItemValueText(const SummaryContext* context, LONG type, LONG source, LPWSTR text, UINT size);
// The user locale's long date, a blank and the time.
BOOL FormatDateTime(const SYSTEMTIME* time, LPWSTR text, UINT size);
// The adjustment value v as the summary shows it: v / 100 with its
// hundredths ("%d.%02d" for 1 to 9, else "%d.%d" with a trailing zero
// dropped): 150 is "1.5", 205 "2.05", 200 "2.0".
void FormatAdjustmentValue(LONG value, LPWSTR text, UINT size);
