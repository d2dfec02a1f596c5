/*
 * Thin adapters over the accessors of CDriverSettings and its base CModelCapData. Counters and
 * word readers are passed as member pointers to Count and Field, which turn out-parameters into
 * return values, while indexed flag tests send their entry through Row first. Flag answers are
 * normalised to 1 or 0. SetMessageFlags and CheckScaleLimit are the ones that call setters.
 * Callers must pass a live settings object, since the pointer is used at once.
 */
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"

#include "driver/ui/settings/DriverSettings.h"

namespace {

// Maps a negative entry, such as the -1 of a failed search, to the largest UINT, so that it counts
// as past the end of the list: -1 gives 0xFFFFFFFF, 3 stays 3.
UINT Row(LONG entry) { return entry < 0 ? 0xFFFFFFFFu : static_cast<UINT>(entry); }

LONG Count(CDriverSettings* settings, BOOL (CModelCapData::*counter)(LONG*)) {
  // The getter's result is dropped, so this zero is what callers see if it leaves the value
  // unwritten.
  LONG count = 0;
  (settings->*counter)(&count);
  return count;
}

LONG Field(CDriverSettings* settings, BOOL (CModelCapData::*reader)(UINT, LONG*), LONG entry) {
  // As in Count, zero stands for a value the reader did not write, so callers cannot tell it from
  // a stored 0.
  LONG value = 0;
  (settings->*reader)(Row(entry), &value);
  return value;
}

}  // namespace

BOOL TestModelFeature(CDriverSettings* s, DWORD mask) { return s->TestModelFlags20(mask) ? 1 : 0; }
BOOL TestModelFeature2(CDriverSettings* s, DWORD mask) { return s->TestModelFlags24(mask) ? 1 : 0; }
BOOL TestModelFeature3(CDriverSettings* s, DWORD mask) { return s->TestModelFlags28(mask) ? 1 : 0; }
BOOL TestModelFeature4(CDriverSettings* s, DWORD mask) { return s->TestModelFlags32(mask) ? 1 : 0; }
BOOL TestModelCapability(CDriverSettings* s, DWORD mask) { return s->TestModelFlags72(mask) ? 1 : 0; }

LONG GetSourceEntryCount(CDriverSettings* s) { return Count(s, &CModelCapData::GetRow64Count); }
LONG GetClassGroupIndex(CDriverSettings* s) { return s->GetSourceIndex(); }
BOOL TestSourceEntryFlags(CDriverSettings* s, LONG entry, DWORD mask) {
  return s->TestRow64Flags8(Row(entry), mask) ? 1 : 0;
}
BOOL TestSourceEntryFlags2(CDriverSettings* s, LONG entry, DWORD mask) {
  return s->TestRow64Flags12(Row(entry), mask) ? 1 : 0;
}
LONG GetSourceEntrySource(CDriverSettings* s, LONG entry) { return Field(s, &CModelCapData::GetRow64Word0, entry); }
LONG GetSourceEntryKind(CDriverSettings* s, LONG entry) { return Field(s, &CModelCapData::GetRow64Word2, entry); }
LONG GetCurrentSourceEntryIndex(CDriverSettings* s) { return s->FindCurrentSourceIndex(); }

LONG GetMediaEntryCount(CDriverSettings* s) { return Count(s, &CModelCapData::GetRow48Count); }
BOOL TestMediaEntryFlags(CDriverSettings* s, LONG entry, DWORD mask) {
  return s->TestRow48Flags8(Row(entry), mask) ? 1 : 0;
}
LONG GetMediaEntryCode(CDriverSettings* s, LONG entry) { return Field(s, &CModelCapData::GetRow48Word16, entry); }
LONG FindCurrentInModelList(CDriverSettings* s) { return s->FindCurrentInModelList(); }
LONG GetCurrentMediaCode(CDriverSettings* s) { return s->GetMediaCode(); }
LONG GetQualityEntryCount(CDriverSettings* s) { return Count(s, &CModelCapData::GetRow8aCount); }
LONG GetQualityEntryCode(CDriverSettings* s, LONG entry) { return Field(s, &CModelCapData::GetRow8aWord0, entry); }
LONG GetCurrentMediaQualityIndex(CDriverSettings* s) { return s->GetModeIndex(); }
LONG GetMediaQualityEntryLevel(CDriverSettings* s, LONG entry) { return Field(s, &CModelCapData::GetRow240Word4, entry); }
// Two lookups: the entry's level is itself an index into the quality entries, and the code is read
// there.
LONG GetMediaQualityQualityCode(CDriverSettings* s, LONG entry) {
  return GetQualityEntryCode(s, GetMediaQualityEntryLevel(s, entry));
}
LONG GetMediaQualityMediaCode(CDriverSettings* s, LONG entry) { return s->GetModeMediaCode(entry); }
BOOL TestMediaQualityEntryFlags(CDriverSettings* s, LONG entry, DWORD mask) {
  return s->TestRow240Flags20(Row(entry), mask) ? 1 : 0;
}
BOOL TestMediaQualityEntryFlags2(CDriverSettings* s, LONG entry, DWORD mask) {
  return s->TestRow240Flags24(Row(entry), mask) ? 1 : 0;
}

DWORD GetMessageFlags(CDriverSettings* s) { return static_cast<DWORD>(s->GetDialogFlags()); }
void SetMessageFlags(CDriverSettings* s, DWORD flags) {
  // Compares as DWORD, so that a set top bit matches too, and leaves the setter uncalled when
  // nothing changes.
  if (GetMessageFlags(s) != flags) s->SetDialogFlags(static_cast<LONG>(flags));
}
BOOL TestPrintOptionFlags(CDriverSettings* s, DWORD mask) { return s->TestSizeRowDword428Flags(mask) ? 1 : 0; }

LONG CheckScaleLimit(CDriverSettings* s) {
  constexpr LONG kLargestScale = 400;
  // The limit itself passes: 400 returns 0, while 450 with scaling on is stored as 400 and returns
  // 400. The geometry is refreshed after the new scale is set, so that it is worked out from 400.
  if (!s->TestOptionFlagsD(0x2 | 0x8) || s->GetScalePercent() <= kLargestScale) return 0;
  s->SetScalePercent(kLargestScale);
  s->RefreshPageGeometry();
  return kLargestScale;
}

BOOL IsPosterOnly(CDriverSettings* s) {
  // Both source tests below must look at the same entry, hence the single read of the index.
  const LONG source = GetClassGroupIndex(s);
  return TestModelFeature4(s, 0x1) && TestSourceEntryFlags(s, source, 0x400000) && !s->TestOptionFlagsD(0x2 | 0x8) &&
                 s->GetWord478() != 1 && TestSourceEntryFlags2(s, source, 2048)
             ? 1
             : 0;
}
