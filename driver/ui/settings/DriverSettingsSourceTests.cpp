// The small questions about paper sources, papers, media and print modes
// that the pages, the merge of a caller's DEVMODE, the defaults and the
// option rules ask: which flags a source has, which sources replace each
// other, which mode row near a requested one a source can print.

#include "driver/ui/config/modeldata/DriverUnits.h"
#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/types/ByteOrder.h"

namespace {

// A paper code, not to be confused with source code 256, which CheckModeRowForSource compares
// against.
constexpr LONG kUserSizeCode = 256;
// The media a source starts with, and the mode row a media starts with.
constexpr DWORD kSourceStartMedia = 0x20000000;
// The same bit of the same flag word that FindFirstModeRowWithFlag128 looks for.
constexpr DWORD kSourceStartModeRow = 128;

}  // namespace

// ---- source flags by code ------------------------------------------------------

LONG CDriverSettings::SourceRowForTest(LONG sourceCode) {
  // The current source already has its row index in the settings, so the search by code is needed
  // just for other sources. A negative result means the code has no row.
  if (sourceCode == GetDefaultSource()) return GetSourceIndex();
  return SourceRowOfCode(sourceCode);
}

// A source without a row answers FALSE for every mask. A negated test is therefore true for an
// unknown source, which is why the combined tests below pair each negation with a flag that must
// be present.
BOOL CDriverSettings::SourceFlag(LONG sourceCode, DWORD mask) {
  const LONG row = SourceRowForTest(sourceCode);
  return row >= 0 && TestRow64Flags8(static_cast<UINT>(row), mask);
}

// Works as SourceFlag does, but on the second flag word of the source row; the same mask means
// something different in each word.
BOOL CDriverSettings::SourceFlag2(LONG sourceCode, DWORD mask) {
  const LONG row = SourceRowForTest(sourceCode);
  return row >= 0 && TestRow64Flags12(static_cast<UINT>(row), mask);
}

BOOL CDriverSettings::SourceHasFlag2_16(LONG sourceCode) { return SourceFlag2(sourceCode, 16); }
BOOL CDriverSettings::SourceHasFlag2_4(LONG sourceCode) { return SourceFlag2(sourceCode, 4); }
BOOL CDriverSettings::SourceHasFlag2_2(LONG sourceCode) { return SourceFlag2(sourceCode, 2); }
BOOL CDriverSettings::SourceHasFlag2_1(LONG sourceCode) { return SourceFlag2(sourceCode, 1); }
BOOL CDriverSettings::SourceHasFlag2_64(LONG sourceCode) { return SourceFlag2(sourceCode, 64); }
BOOL CDriverSettings::SourceHasFlag4000(LONG sourceCode) { return SourceFlag(sourceCode, 0x4000); }
BOOL CDriverSettings::SourceHasFlag40000(LONG sourceCode) { return SourceFlag(sourceCode, 0x40000); }
BOOL CDriverSettings::SourceHasFlag400000(LONG sourceCode) { return SourceFlag(sourceCode, 0x400000); }
BOOL CDriverSettings::SourceHasFlag2_8(LONG sourceCode) { return SourceFlag2(sourceCode, 8); }

// Looks the row up by code even for the current source, so the answer does not depend on the
// stored source index.
BOOL CDriverSettings::SourceHasFlag2_1ByScan(LONG sourceCode) {
  const LONG row = SourceRowOfCode(sourceCode);
  return row >= 0 && TestRow64Flags12(static_cast<UINT>(row), 1);
}

BOOL CDriverSettings::SourceHasFlag4000ByScan(LONG sourceCode) {
  const LONG row = SourceRowOfCode(sourceCode);
  return row >= 0 && TestRow64Flags8(static_cast<UINT>(row), 0x4000);
}

BOOL CDriverSettings::SourceHasFlags4000And40000(LONG sourceCode) {
  return SourceFlag(sourceCode, 0x4000) && SourceFlag(sourceCode, 0x40000);
}

BOOL CDriverSettings::SourceHasFlag4000Not40000(LONG sourceCode) {
  return SourceFlag(sourceCode, 0x4000) && !SourceFlag(sourceCode, 0x40000);
}

// The two cases split on flag 0x40000 and together cover both its states, so the result equals a
// plain test of flag 0x4000.
BOOL CDriverSettings::IsFlag4000SourceAny(LONG sourceCode) {
  return SourceHasFlags4000And40000(sourceCode) || SourceHasFlag4000Not40000(sourceCode);
}

// The same condition that ApplySourceChangeRules calls cut. An unknown source fails it, because
// one of the last two flags has to be present.
BOOL CDriverSettings::IsSpecialNon4000Source(LONG sourceCode) {
  return !SourceFlag(sourceCode, 0x4000) && (SourceFlag(sourceCode, 0x400000) || SourceFlag(sourceCode, 0x40000));
}

BOOL CDriverSettings::SourceForcesOptionOff(LONG sourceCode) { return SourceFlag(sourceCode, 0x20000); }

// Flag 0x40000 counts here just on models with flag 512, whereas IsSpecialSourceAt accepts it on
// every model.
BOOL CDriverSettings::IsSpecialSource(LONG sourceCode) {
  return SourceFlag(sourceCode, 0x400000) || (TestModelFlags28(512) && SourceFlag(sourceCode, 0x40000));
}

// The answer comes from the paper table: the row of the user size must list the source in its
// source mask. If either the source or that paper has no row, the user size is refused.
BOOL CDriverSettings::SourceAllowsUserSize(LONG sourceCode) {
  const LONG source = SourceRowForTest(sourceCode);
  const LONG row = PaperRowOfCode(kUserSizeCode);
  if (source < 0 || row < 0) return FALSE;
  return TestRow56Flags16(static_cast<UINT>(row), GetSourceMaskForIndex(source));
}

// ---- sources by position ----------------------------------------------------------

BOOL CDriverSettings::IsSpecialSourceAt(LONG position) {
  const UINT row = static_cast<UINT>(position);
  return TestRow64Flags8(row, 0x400000) || TestRow64Flags8(row, 0x40000);
}

// The tests run from one family flag to the next, and the first family that both sources share
// decides. Later families are not tried once the 16 or 0x4000 group has matched, so the order of
// the tests is part of the rule.
BOOL CDriverSettings::AreSourcesCompatible(LONG a, LONG b) {
  const UINT ra = static_cast<UINT>(a), rb = static_cast<UINT>(b);
  auto both2 = [&](DWORD mask) { return TestRow64Flags12(ra, mask) && TestRow64Flags12(rb, mask); };
  auto both = [&](DWORD mask) { return TestRow64Flags8(ra, mask) && TestRow64Flags8(rb, mask); };
  if (both2(128)) return TRUE;
  if (both2(64)) return TRUE;
  // A pair that both have 64 has already returned TRUE, so this group accepts two sources without
  // 64 and refuses a pair in which one has it.
  if (both2(16)) {
    if (TestRow64Flags12(ra, 64)) return FALSE;
    return !TestRow64Flags12(rb, 64);
  }
  if (both(0x4000)) {
    // On models with flag 512, sharing 0x4000 is not enough: both sources must also share 0x80000
    // or second-word flag 8.
    if (!TestModelFlags28(512)) return TRUE;
    if (both(0x80000)) return TRUE;
    return both2(8);
  }
  if (both2(1)) return TRUE;
  if (both2(4)) return TRUE;
  return both2(2);
}

LONG CDriverSettings::FindCurrentSourceIndex() { return FindSourceIndex(GetDefaultSource()); }

LONG CDriverSettings::FindCompatibleSourceForCurrent() { return FindCompatibleEntry(FindCurrentSourceIndex()); }

// Finds the counterpart of a source: the first row in table order that is compatible but differs
// in being special. The position itself can never match, since it does not differ from itself, and
// it is returned when there is no counterpart, so callers get a usable position either way.
LONG CDriverSettings::FindCompatibleEntry(LONG position) {
  const bool special = IsSpecialSourceAt(position) != FALSE;
  LONG count = 0;
  GetRow64Count(&count);
  for (LONG i = 0; i < count; ++i) {
    if (!AreSourcesCompatible(position, i)) continue;
    if (special != (IsSpecialSourceAt(i) != FALSE)) return i;
  }
  return position;
}

// ---- mode rows near a requested one -----------------------------------------------

LONG CDriverSettings::FindFirstModeRowWithFlag128() {
  // Row 0 is also the answer when no row has the flag, so the result does not tell the two cases
  // apart.
  const LONG k2 = ModeCountK2();
  for (LONG i = 0; i < k2; ++i)
    if (TestRow128Flags108(static_cast<UINT>(i), 128)) return i;
  return 0;
}

BOOL CDriverSettings::ModeRowHasFlag10000(LONG row) {
  return row >= 0 && TestRow128Flags108(static_cast<UINT>(row), 0x10000);
}

// Counts the selectable rows on each side of row, which is not counted itself. Rows with flag
// 0x10000 are passed over without ending the run; a change of colour mode or media ends it. For a
// run of rows 4 to 8 with row 7 flagged, row 6 gives 1 after and 2 before. Either output pointer
// may be null.
BOOL CDriverSettings::CountNeighbourRows(LONG* after, LONG* before, LONG row) {
  const LONG media = GetMediaId(), colour = GetColourMode();
  const LONG k2 = ModeCountK2();
  // A row of the same colour mode and media continues the run.
  auto sameRun = [&](LONG i) {
    LONG rowColour = 0, rowMedia = 0;
    return GetRow128Word12(static_cast<UINT>(i), &rowColour) && rowColour == colour &&
           GetRow128Dword8(static_cast<UINT>(i), &rowMedia) && rowMedia == media;
  };
  LONG up = 0, down = 0;
  for (LONG i = row + 1; i < k2 && sameRun(i); ++i)
    if (!ModeRowHasFlag10000(i)) ++up;
  for (LONG i = row - 1; i >= 0 && sameRun(i); --i)
    if (!ModeRowHasFlag10000(i)) ++down;
  if (after) *after = up;
  if (before) *before = down;
  return TRUE;
}

BOOL CDriverSettings::FindNearbyUsableRow(LONG modeCode, LONG* row, LONG sourceCode) {
  if (!row) return FALSE;
  const LONG p = *row;
  LONG up = 0, down = 0;
  // The fixed reaches add up to four, as for a run of five rows in the code order 4, 5, 0, 1, 6:
  // code 4 can move four rows up and none down, code 6 the reverse. Code 15 has no fixed place, so
  // its reach is counted from the table. Other codes can use just the row itself.
  switch (modeCode) {
    case 0: up = 2; down = 2; break;
    case 1: up = 1; down = 3; break;
    case 4: up = 4; down = 0; break;
    case 5: up = 3; down = 1; break;
    case 6: up = 0; down = 4; break;
    case 15: CountNeighbourRows(&up, &down, p); break;
    default: break;
  }
  auto usable = [&](LONG i) {
    return i >= 0 && !ModeRowHasFlag10000(i) && IsModeRowAvailableForSource(i, sourceCode);
  };
  // The requested row is tried first, then the rows above it in index, then those below, nearest
  // first. With p = 10 and code 1 the order is 10, 11, 9, 8, 7. *row changes just on success, so a
  // failed search leaves the caller's row intact.
  for (LONG i = p; i <= p + up; ++i) {
    if (usable(i)) {
      *row = i;
      return TRUE;
    }
  }
  for (LONG i = p - 1; i >= p - down; --i) {
    if (usable(i)) {
      *row = i;
      return TRUE;
    }
  }
  return FALSE;
}

// Selector 15 is replaced by the code of the row that was chosen; another selector already names a
// code and stays as it is.
BOOL CDriverSettings::ApplyModeRowValue(LONG row) {
  if (GetModeSelectorWord() == 15) {
    LONG code = 0;
    GetRow128Word0(static_cast<UINT>(row), &code);
    SetModeSelector(code);
  }
  return TRUE;
}

// The flags are tested in a fixed order, so the lowest one set wins: 0x200 | 0x800 gives 16, not
// 64. With none of them set the class is 128.
LONG CDriverSettings::QualityClassOfSizeRow() {
  if (TestSizeRowDword428Flags(0x200)) return 16;
  if (TestSizeRowDword428Flags(0x400)) return 32;
  if (TestSizeRowDword428Flags(0x800)) return 64;
  return 128;
}

void CDriverSettings::ResolveModeOption20(LONG qualityClass) {
  // 3 is the value used if the lookup supplies no other choice.
  LONG value = 3;
  GetModeOptionChoices(static_cast<DWORD>(qualityClass), &value, nullptr);
  SetOption(20, value);
}

// Changes the mode row while carrying the user-visible choices over. Option 18, the quality class
// and the colour adjustment are read first because SelectModeRow replaces the size row they come
// from; read afterwards, they would describe the new row.
void CDriverSettings::ApplySizeRow(LONG row) {
  const bool oldOption18 = TestSizeRowDword428Flags(8) != FALSE;
  const LONG qualityClass = TestModelFlags24(0x400) ? QualityClassOfSizeRow() : 0;
  const LONG oldAdjustment = GetColourAdjustment();
  SelectModeRow(row);
  SetOption(18, oldOption18 ? 1 : 0);
  // Adjustment 2 is put back unconditionally, but 1 gives way if the new row has brought in 2.
  // Adjustment 7 is restored through the colour mode, and every other value falls back to 0.
  if (oldAdjustment == 2)
    SetOption(7, 2);
  else if (oldAdjustment == 1 && GetColourAdjustment() != 2)
    SetOption(7, 1);
  else if (oldAdjustment == 7)
    SetColourMode(2);
  else
    SetOption(7, 0);
  if (TestModelFlags24(0x400)) ResolveModeOption20(qualityClass);
}

LONG CDriverSettings::ChangeModeForSource(LONG sourceCode) {
  const LONG requested = GetModeSelectorWord();
  // When the size row already carries the requested code, nothing is applied and the current row
  // is kept, even if the source could not print it.
  if ((GetSizeRowWord328() & 0xFFFF) == requested) return requested;
  LONG row = FindModeRowByCode(requested);
  if (!FindNearbyUsableRow(requested, &row, sourceCode)) return FALSE;
  ApplySizeRow(row);
  return ApplyModeRowValue(row);
}

// Does the work of ChangeModeForSource for four settings kinds and starts from the current mode
// row, not from the first row found for the requested code.
LONG CDriverSettings::ApplySourceModeChange(LONG sourceCode) {
  if (!IsKindZeroOrSix() && !IsKindOneOrFour()) return FALSE;
  const LONG requested = GetModeSelectorWord();
  if ((GetSizeRowWord328() & 0xFFFF) == requested) return requested;
  LONG row = FindCurrentModeRow();
  if (!FindNearbyUsableRow(requested, &row, sourceCode)) return FALSE;
  ApplySizeRow(row);
  return ApplyModeRowValue(row);
}

// The sources of a family can take disjoint media (the disc tray takes only
// disc surfaces), so a nearby mode row of the current media may not exist.
// Then the source is reached on the media it starts with: the first mode
// row of the current kind for that media that the source can print, of the
// requested mode code and colour mode when the media has one, else its
// starting row, else any usable row.
BOOL CDriverSettings::ChangeMediaForSource(LONG sourceCode) {
  LONG mediaCount = 0;
  GetRow48Count(&mediaCount);
  LONG mediaId = -1;
  // The first media in table order that is marked as a starting media and fits the source is
  // taken. A negative mediaId means not found yet and also ends the loop.
  for (LONG i = 0; i < mediaCount && mediaId < 0; ++i) {
    if (TestRow48Flags8(static_cast<UINT>(i), kSourceStartMedia) && IsMediaAvailableForSource(i, sourceCode))
      GetRow48Dword0(static_cast<UINT>(i), &mediaId);
  }
  if (mediaId < 0) return FALSE;
  LONG k1 = 0, k2 = 0, k3 = 0;
  GetCount1(&k1);
  GetCount2(&k2);
  GetCount3(&k3);
  const LONG kind = GetSettingsKind();
  const LONG requested = GetModeSelectorWord();
  const LONG colourMode = GetColourMode();
  // Rows of the current kind first; a kind without rows of its own (the
  // settings of a preset or a saved setting) takes a row of any kind.
  auto search = [&](bool sameKind) {
    LONG matching = -1, starting = -1, usable = -1;
    // The three counts together span the rows of all kinds, which the second search needs. The
    // loop stops at a full match, but starting and usable keep the first row of their sort in case
    // no match turns up.
    for (LONG i = 0; i < k1 + k2 + k3 && matching < 0; ++i) {
      const UINT row = static_cast<UINT>(i);
      LONG id = 0, rowKind = 0, quality = 0, code = 0, colour = 0;
      if (!GetRow128Dword8(row, &id) || id != mediaId || !GetRow128Word124(row, &rowKind)) continue;
      if (sameKind && rowKind != kind) continue;
      if (ModeRowHasFlag10000(i) || !IsModeRowAvailableForSource(i, sourceCode)) continue;
      GetRow128Word6(row, &quality);
      // Both the row and the mode it belongs to must be available for the source; passing one test
      // does not imply the other.
      if (!IsModeAvailableForSource(FindModeIndex(mediaId, quality), sourceCode)) continue;
      GetRow128Word0(row, &code);
      GetRow128Word12(row, &colour);
      if (code == requested && colour == colourMode) matching = i;
      if (starting < 0 && TestRow128Flags108(row, kSourceStartModeRow)) starting = i;
      if (usable < 0) usable = i;
    }
    // If row 3 is usable, row 5 is a starting row and row 9 matches code and colour, 9 is
    // returned; without row 9 the result is 5, not 3.
    return matching >= 0 ? matching : starting >= 0 ? starting : usable;
  };
  LONG row = search(true);
  if (row < 0) row = search(false);
  if (row < 0) return FALSE;
  // Every failure has returned by now, so a FALSE result leaves the settings as they were.
  ApplySizeRow(row);
  // The new row may have another colour mode than before. The DEVMODE colour field is then brought
  // in line: 1 for colour mode 0, 2 for the others.
  if (GetColourMode() != colourMode) CDevModeFields::SetColor(GetColourMode() == 0 ? 1 : 2);
  LONG code = 0;
  GetRow128Word0(static_cast<UINT>(row), &code);
  // The mode choice names the row now printed, its marker kept.
  if (code != requested) SetModeSelector((GetModeSelector() & 0x8000) | code);
  return TRUE;
}

// ---- print modes and media ------------------------------------------------------------

BOOL CDriverSettings::IsModeFlag2000000Active() {
  return TestRow240Flags20(static_cast<UINT>(GetModeIndex()), 0x2000000) && TestPrintFlags(4);
}

BOOL CDriverSettings::MediaHasFlag128(LONG mediaRow) { return TestRow48Flags8(static_cast<UINT>(mediaRow), 128); }

void CDriverSettings::SelectMediaRowByte() {
  const UINT media = static_cast<UINT>(FindCurrentInModelList());
  LONG value = 0;
  if (CurrentSourceHas(0x80000) || CurrentSourceHas(0x4000))
    GetRow48Byte19(media, &value);
  else
    GetRow48Byte18(media, &value);
  SetSizeRowBytes411(value);
}

// A bit survives when both the media and the print mode allow it: 0x0F & 0x3C leaves 0x0C. The
// flags member of the record is not written here.
BOOL CDriverSettings::GetMediaModeMaskPlain(MediaModeMask* record) {
  if (!record) return FALSE;
  LONG media = 0, mode = 0;
  GetRow48Dword4(static_cast<UINT>(FindCurrentInModelList()), &media);
  GetRow240Dword16(static_cast<UINT>(GetModeIndex()), &mode);
  record->mask = static_cast<DWORD>(media) & static_cast<DWORD>(mode);
  return TRUE;
}

BOOL CDriverSettings::GetMediaModeMask(MediaModeMask* record) {
  if (!GetMediaModeMaskPlain(record)) return FALSE;
  if (!TestModelFlags28(8)) {
    // The edge-printing source offers its second bit only to modes marked
    // for it in the applied mode row.
    LONG count = 0;
    GetRow64Count(&count);
    for (LONG i = 0; i < count; ++i) {
      if (!TestRow64Flags8(static_cast<UINT>(i), 0x400000)) continue;
      // Bit 2 * i + 1 is the upper bit of source i's pair, so for i = 2 a mask of 0x3F becomes
      // 0x1F. The limit of 16 keeps the shift within 32 bits. The break limits the rule to the
      // first source with the flag.
      if (!TestSizeRowDword428Flags(1) && i < 16) record->mask &= ~(1u << (2 * i + 1));
      break;
    }
  }
  // Just bit 0x20000 changes and the other bits are kept, so the caller has to initialise flags
  // before the call.
  if (TestRow48Flags8(static_cast<UINT>(FindCurrentInModelList()), 0x400000))
    record->flags |= 0x20000;
  else
    record->flags &= ~0x20000u;
  return TRUE;
}

// Tells whether the option byte and the media's byte can stand together, which needs one of them
// to be 0. With a media byte of 2, a stored 0 gives TRUE and a stored 1 gives FALSE. take = 1
// judges the media's own byte instead. A blocked paper gives FALSE and a candidate of 0, so store
// = 1 then clears the byte.
BOOL CDriverSettings::CheckOptionByte416(LONG take, LONG store) {
  LONG index = 0;
  // The index is relative to the table that the return value names, so the flag must be read from
  // that same table.
  const bool model = GetPaperKindValue(&index) != FALSE;
  const bool blocked =
      model ? TestRow56Flags20(static_cast<UINT>(index), 0x40) != FALSE : TestPaperFlags20(index, 0x40) != FALSE;
  LONG candidate = 0;
  BOOL result = FALSE;
  if (!blocked) {
    LONG m = 0;
    GetRow48Byte20(static_cast<UINT>(FindCurrentInModelList()), &m);
    candidate = take == 1 ? m : GetSizeRowBytes416();
    result = candidate == 0 || m == 0;
  }
  if (store == 1) SetSizeRowBytes416(candidate);
  return result;
}

BOOL CDriverSettings::ModeRowHasFlag200() {
  LONG row = 0, offset = 0;
  if (!CurrentColourBlock(&row, &offset)) return FALSE;
  // The colour-adjustment flags of the colour mode's block (70, 134, 198).
  return (BlockWord(row, offset + 14) & 0x200) != 0;
}

BOOL CDriverSettings::IsModelEntryOption(LONG printMode, LONG sourceCode) {
  return IsSpecialNon4000Source(sourceCode) && TestRow240Flags20(static_cast<UINT>(printMode), 0x80000);
}

BOOL CDriverSettings::IsPlainSourceModeFlag80000(LONG printMode) {
  return IsModelEntryOption(printMode, GetDefaultSource());
}

BOOL CDriverSettings::IsSpecialSourceWithSavedFlag20000(LONG savedPosition) {
  return IsSpecialNon4000Source(GetDefaultSource()) && TestSavedFlags436(savedPosition, 0x20000);
}

LONG CDriverSettings::CheckMediaAndModeForSource(LONG mediaRow, LONG sourceCode) {
  // Media is checked first, so 50 is reported when both media and mode are unavailable.
  if (!IsMediaAvailableForSource(mediaRow, sourceCode)) return 50;
  if (!IsModeAvailableForSource(GetModeIndex(), sourceCode)) return 51;
  return 0;
}

LONG CDriverSettings::CheckModeRowForSource(LONG sourceCode) {
  if (IsModeRowAvailableForSource(FindModeRowByCode(GetSizeRowWord328()), sourceCode)) return 0;
  // Three source codes have a result of their own for an unavailable row: 2 for 256 and 257, 4 for
  // 259. Other sources give 0 here too, so 0 alone does not prove that the row is available.
  if (sourceCode == 256 || sourceCode == 257) return 2;
  return sourceCode == 259 ? 4 : 0;
}

BOOL CDriverSettings::CheckSourceForModeRow(LONG sourceCode, LONG modeRow) {
  return IsModeRowAvailableForSource(modeRow, sourceCode);
}

// ---- papers -------------------------------------------------------------------------------

BOOL CDriverSettings::GetPaperKindValue(LONG* value) {
  const LONG code = (GetOptionFlagsD() & 10) ? GetOutputPaperSize() : GetPaperCodeAt(GetPaperIndex());
  LONG position = PaperRowOfCode(code);
  BOOL model = TRUE;
  if (position < 0) {
    position = UserPaperOfCode(code);
    model = position < 0;
  }
  if (value) *value = position < 0 ? 0 : position;
  return model;
}

// Copies the user-defined size into the paper table, so that code reading that row gets the
// current dimensions. Nothing is written unless the document or output paper has the user size.
void CDriverSettings::StoreUserSizeInPaperTable() {
  if (GetPaperSize() != kUserSizeCode && GetOutputPaperSize() != kUserSizeCode) return;
  const LONG row = PaperRowOfCode(kUserSizeCode);
  if (row < 0) return;
  const bool metric = (GetUserPaperUnit() & 1) != 0;
  BYTE size[8] = {};
  // The row takes one 8-byte field: width in the first four bytes and length in the last four,
  // both converted and stored low byte first.
  StoreLE32(size, static_cast<DWORD>(UserUnitToInch360(GetUserPaperWidth(), metric)));
  StoreLE32(size + 4, static_cast<DWORD>(UserUnitToInch360(GetUserPaperLength(), metric)));
  SetRow56Qword8(static_cast<UINT>(row), size, sizeof size);
}

// ---- small operations --------------------------------------------------------------------

void CDriverSettings::ChangeDialogFlags8(LONG on) { ChangeDialogFlagsExact(8, on == 1 ? 1 : 0); }

// Model flag 128 answers yes even when the source table has no row with code 4.
BOOL CDriverSettings::HasSourceCode4() {
  if (TestModelFlags28(128)) return TRUE;
  return SourceRowOfCode(4) >= 0;
}

// The mapping works both ways: applying it twice on the same model gives back the first code. With
// flag 512, 0 becomes 10 and 10 becomes 0; without it, 0 pairs with 12 and 10 maps to itself. A
// new pair needs both directions added to keep this.
LONG CDriverSettings::GetPartnerCode(LONG code) {
  const bool flag512 = TestModelFlags28(512) != FALSE;
  switch (code) {
    case 0: return flag512 ? 10 : 12;
    case 1: return flag512 ? 41 : 1;
    case 2: return 4;
    case 4: return 2;
    case 10: return flag512 ? 0 : 10;
    case 12: return flag512 ? 12 : 0;
    case 33: return flag512 ? 34 : 33;
    case 34: return flag512 ? 33 : 34;
    case 35: return 37;
    case 36: return 38;
    case 37: return 35;
    case 38: return 36;
    case 41: return flag512 ? 1 : 41;
    case 42: return 43;
    case 43: return 42;
    case 46: return 47;
    case 47: return 46;
    case 48: return 49;
    case 49: return 48;
    case 50: return 51;
    case 51: return 50;
    default: return code;
  }
}

// Unlike GetPartnerCode this goes one way: 7 becomes 259 and 256 becomes 257, and neither result
// maps back.
LONG CDriverSettings::MapSpecialPaperCode(LONG code) {
  if (code == 7) return 259;
  if (code == 256) return 257;
  return code;
}

BOOL CDriverSettings::TestSizeRowFlags436_32() { return TestSizeRowDword436Flags(32); }
void CDriverSettings::ChangeSizeRowFlags436_32(LONG on) { ChangeSizeRowDword436Flags(32, on); }

// The defaults of the six mode words: the words at 44 to 54 of the first
// searchable mode row (kind 0 or 6) of a colour mode and media; all 0 when
// there is none.
void CDriverSettings::ModeWordDefaults(LONG colourMode, LONG mediaId, LONG (&defaults)[6]) {
  const LONG k2 = ModeCountK2();
  for (LONG i = 0; i < k2; ++i) {
    const UINT r = static_cast<UINT>(i);
    LONG kind = 0, colour = 0, media = 0;
    // The three conditions must hold for one and the same row; a row that cannot be read is
    // skipped like one that does not match.
    if (!GetRow128Word124(r, &kind) || (kind != 0 && kind != 6)) continue;
    if (!GetRow128Word12(r, &colour) || colour != colourMode) continue;
    if (!GetRow128Dword8(r, &media) || media != mediaId) continue;
    GetRow128Word44(r, &defaults[0]);
    GetRow128Word46(r, &defaults[1]);
    GetRow128Word48(r, &defaults[2]);
    GetRow128Word50(r, &defaults[3]);
    GetRow128Word52(r, &defaults[4]);
    GetRow128Word54(r, &defaults[5]);
    return;
  }
}

namespace {

// Colour mode 0 compares only the first two words.
bool ModeWordsMatch(const LONG (&words)[6], const LONG (&defaults)[6], LONG colourMode) {
  const int count = colourMode == 0 ? 2 : 6;
  // Just the low 16 bits are compared, so a sign-extended -1 equals a stored 0xFFFF.
  for (int i = 0; i < count; ++i)
    if ((words[i] & 0xFFFF) != (defaults[i] & 0xFFFF)) return false;
  return true;
}

}  // namespace

BOOL CDriverSettings::AreModeWordsAtDefaults() {
  if (GetColourAdjustment() != 0) return FALSE;
  const LONG words[6] = {GetSizeRowWord372(), GetSizeRowWord374(), GetSizeRowWord376(),
                         GetSizeRowWord378(), GetSizeRowWord380(), GetSizeRowWord382()};
  // Must start at zero, because ModeWordDefaults leaves the array untouched when it finds no row.
  LONG defaults[6] = {};
  ModeWordDefaults(GetColourMode(), GetMediaId(), defaults);
  return ModeWordsMatch(words, defaults, GetColourMode());
}

// Makes the same comparison for a saved setting, using its own media and colour mode rather than
// the current ones. A setting whose adjustment cannot be read counts as not at defaults.
BOOL CDriverSettings::AreSavedModeWordsAtDefaults(LONG savedPosition) {
  LONG adjustment = -1;
  if (!GetSavedColourAdjustment(savedPosition, &adjustment) || adjustment != 0) return FALSE;
  LONG media = 0, colour = 0;
  GetSavedMediaId(savedPosition, &media);
  GetSavedColourMode(savedPosition, &colour);
  LONG words[6] = {};
  GetSavedWord372(savedPosition, &words[0]);
  GetSavedWord374(savedPosition, &words[1]);
  GetSavedWord376(savedPosition, &words[2]);
  GetSavedWord378(savedPosition, &words[3]);
  GetSavedWord380(savedPosition, &words[4]);
  GetSavedWord382(savedPosition, &words[5]);
  LONG defaults[6] = {};
  ModeWordDefaults(colour, media, defaults);
  return ModeWordsMatch(words, defaults, colour);
}
