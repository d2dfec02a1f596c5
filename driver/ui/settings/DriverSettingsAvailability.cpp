// Which papers, media and print modes the paper sources offer, the lists
// the pages and the capabilities show, and the questions about a source
// that the option rules ask.
//
// Every paper, media, print-mode and mode row carries an availability word
// with two bits per paper source: bits 2i and 2i + 1 for the source row at
// position i of the model's source table.

#include "driver/ui/config/modeldata/DriverUnits.h"
#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/types/ByteOrder.h"

namespace {

// Equals DMPAPER_USER from the Windows headers. The model row with this code has no fixed extent
// in ListPaperSizesForDefaultSource, which takes its size from the user settings instead.
constexpr LONG kUserSizeCode = 256;
constexpr LONG kMaxSources = 16;  // the availability words have room for sixteen

// The bit of source position i, or its second bit; 0 for a position the
// words cannot hold.
DWORD SourceBit(LONG i, bool second) {
  // A shift by 32 or more is undefined in C++, so a position outside 0 to 15 has to be turned away
  // before the shift below.
  if (i < 0 || i >= kMaxSources) return 0;
  // Position 3 gives 0x40 for the first bit and 0x80 for the second. Position 15 reaches bit 31,
  // hence the unsigned literal.
  return 1u << (2 * i + (second ? 1 : 0));
}

// The lookup mask of a paper search by kind, for source position s.
DWORD LookupMask(LONG kind, LONG s, bool model) {
  // The range test also keeps the shifts below 32. A model search of kind 3 ignores the source, so
  // it keeps its full mask even for a bad position.
  if (s < 0 || s >= kMaxSources) return kind == 3 && model ? 0xFFFFFFFFu : 0;
  // Kind 1 asks for the second bit, kind 2 for the first and the others for both: position 2 gives
  // 0x20, 0x10 and 0x30. Kind 3 widens to the whole word for model papers but stays with the
  // source's own pair for user papers.
  switch (kind) {
    case 1: return 2u << (2 * s);
    case 2: return 1u << (2 * s);
    case 3: return model ? 0xFFFFFFFFu : 3u << (2 * s);
    default: return 3u << (2 * s);
  }
}

}  // namespace

LONG CDriverSettings::ModelPaperCount() {
  LONG count = 0;
  GetRow56Count(&count);
  return count;
}

// Returns the table position, which is what the availability bits are built from, or -1 for an
// unknown code. Rows that cannot be read are skipped, and the first of two equal codes wins.
LONG CDriverSettings::SourceRowOfCode(LONG sourceCode) {
  LONG count = 0;
  GetRow64Count(&count);
  for (LONG i = 0; i < count; ++i) {
    LONG code = 0;
    if (GetRow64Word0(static_cast<UINT>(i), &code) && code == sourceCode) return i;
  }
  return -1;
}

LONG CDriverSettings::PaperRowOfCode(LONG code) {
  const LONG papers = ModelPaperCount();
  for (LONG i = 0; i < papers; ++i)
    if (IsPaperCodeAt(code, i)) return i;
  return -1;
}

// The result counts within the user papers alone. Add ModelPaperCount() to turn it into a paper
// index, as FindPaperIndex does.
LONG CDriverSettings::UserPaperOfCode(LONG code) {
  LONG users = 0;
  GetUsedPaperCount(&users);
  for (LONG j = 0; j < users; ++j) {
    LONG id = 0;
    if (GetPaperId(j, &id) && id == code) return j;
  }
  return -1;
}

BOOL CDriverSettings::CurrentSourceHas(DWORD mask) { return TestRow64Flags8(static_cast<UINT>(GetSourceIndex()), mask); }
BOOL CDriverSettings::CurrentSourceHas2(DWORD mask) { return TestRow64Flags12(static_cast<UINT>(GetSourceIndex()), mask); }

// ---- masks -------------------------------------------------------------------

DWORD CDriverSettings::GetSourceMask() { return SourceBit(GetSourceIndex(), false); }

// Chooses between the two bits of the pair: the second when bit 1 of the option flags is on and
// the source row lacks flag 8192, else the first. For index 2 that is 0x20 or 0x10.
DWORD CDriverSettings::GetSourceMaskForIndex(LONG index) {
  const bool second = (GetOptionFlagsD() & 1) && !TestRow64Flags8(static_cast<UINT>(index), 8192);
  return SourceBit(index, second);
}

DWORD CDriverSettings::GetSourceMaskForCode(LONG sourceCode) {
  LONG index = SourceRowOfCode(sourceCode);
  // An unknown code becomes the position just past the last row, so the mask does not borrow the
  // bits of a real source. FindSourceIndex, in contrast, falls back to row 0.
  if (index < 0) GetRow64Count(&index);
  return GetSourceMaskForIndex(index);
}

// Differs from GetSourceMaskForIndex in two ways: the second bit hangs on dialog flag 8 instead of
// the option flags, and an unknown default source counts as row 0.
DWORD CDriverSettings::DefaultSourcePaperMask() {
  LONG i = SourceRowOfCode(GetDefaultSource());
  if (i < 0) i = 0;
  const bool second = TestDialogFlags(8) && !TestRow64Flags8(static_cast<UINT>(i), 8192);
  return SourceBit(i, second);
}

// ---- availability --------------------------------------------------------------

BOOL CDriverSettings::IsPaperAvailable(LONG paperRow, DWORD mask) { return TestRow56Flags16(static_cast<UINT>(paperRow), mask); }

BOOL CDriverSettings::IsModeRowAvailableForSource(LONG modeRow, LONG sourceCode) {
  return TestRow128Flags96(static_cast<UINT>(modeRow), GetSourceMaskForCode(sourceCode));
}

BOOL CDriverSettings::IsSavedSettingAvailableForSource(LONG savedSetting, LONG sourceCode) {
  return TestSavedFlags424(savedSetting, GetSourceMaskForCode(sourceCode));
}

BOOL CDriverSettings::IsMediaAvailableForSource(LONG mediaRow, LONG sourceCode) {
  return TestRow48Flags4(static_cast<UINT>(mediaRow), GetSourceMaskForCode(sourceCode));
}

BOOL CDriverSettings::IsModeAvailableForSource(LONG modeIndex, LONG sourceCode) {
  return TestRow240Flags16(static_cast<UINT>(modeIndex), GetSourceMaskForCode(sourceCode));
}

BOOL CDriverSettings::IsMediaAvailableForSourceIndex(LONG mediaRow, LONG index) {
  return TestRow48Flags4(static_cast<UINT>(mediaRow), GetSourceMaskForIndex(index));
}

BOOL CDriverSettings::IsModeAvailableForSourceIndex(LONG modeIndex, LONG index) {
  return TestRow240Flags16(static_cast<UINT>(modeIndex), GetSourceMaskForIndex(index));
}

BOOL CDriverSettings::IsUserPaperAvailable(LONG userPaper, DWORD mask) { return TestPaperFlags16(userPaper, mask); }

// On entry the record's flags mark the fields the caller supplies; other fields are filled in from
// the current settings, so the record is changed. The result has one bit for each item the source
// does not offer, so 0 means no conflict. A null record gives 0 as well.
DWORD CDriverSettings::ValidateSettingsRecord(SettingsCheckRecord* record) {
  if (!record) return 0;
  bool testModeRow = true;
  const LONG kind = GetSettingsKind();
  // For settings kinds 2, 3 and 5 no row is looked up, and modeRow is tested just as the caller
  // left it. For the other kinds a failed lookup drops the mode-row test instead of reporting a
  // conflict.
  if (!(record->flags & 1) && kind != 2 && kind != 3 && kind != 5) {
    LONG row = 0;
    if (FindModeRowBySizeRow(kind, &row))
      record->modeRow = row;
    else
      testModeRow = false;
  }
  if (!(record->flags & 4)) record->paper = GetPaperIndex();
  if (!(record->flags & 8) && IsUserPaperIndex()) record->userPaper = GetUserPaperIndex();
  if (!(record->flags & 0x10)) record->media = FindCurrentInModelList();
  if (!(record->flags & 0x20)) record->printMode = GetModeIndex();
  if (!(record->flags & 0x40)) record->source = GetSourceIndex();

  // The mask comes from the record's source, not directly from the current one, so the source
  // field must be filled before this line. A caller can thus try out a source before selecting it.
  const DWORD m = GetSourceMaskForIndex(record->source);
  DWORD result = 0;
  if (testModeRow && !TestRow128Flags96(static_cast<UINT>(record->modeRow), m)) result |= 1;
  // A saved setting has no current value to fall back on, so it is tested only when the caller
  // supplied one.
  if ((record->flags & 2) && !TestSavedFlags424(record->savedSetting, m)) result |= 2;
  if (!IsUserPaperIndex() && !IsPaperAvailable(record->paper, m)) result |= 4;
  if (((record->flags & 8) || IsUserPaperIndex()) && !IsUserPaperAvailable(record->userPaper, m)) result |= 8;
  if (!TestRow48Flags4(static_cast<UINT>(record->media), m)) result |= 0x10;
  if (!TestRow240Flags16(static_cast<UINT>(record->printMode), m)) result |= 0x20;
  return result;
}

// ---- papers ------------------------------------------------------------------------

BOOL CDriverSettings::IsPaperForMeasure(LONG paperRow, LONG wanted) {
  LONG measure = 0;
  if (!GetRow56Word4(static_cast<UINT>(paperRow), &measure)) return FALSE;
  // Only the low 16 bits take part; the getter hands the word back in a LONG.
  measure &= 0xFFFF;
  // One shared bit among the lowest two is enough. A paper with 3 suits wanted 1 and wanted 2,
  // while a paper with 1 does not suit wanted 2.
  return ((measure & 1) && (wanted & 1)) || ((measure & 2) && (wanted & 2));
}

// A paper index runs through two lists: model rows first, then user papers. With 40 model papers,
// index 39 is the last model row and index 42 is user paper 2.
BOOL CDriverSettings::IsUserPaperIndex() { return GetPaperIndex() >= ModelPaperCount(); }

// Gives 0 for a model paper, which is also the first user paper, so ask IsUserPaperIndex first
// when the difference matters.
LONG CDriverSettings::GetUserPaperIndex() {
  const LONG papers = ModelPaperCount();
  return GetPaperIndex() >= papers ? GetPaperIndex() - papers : 0;
}

BOOL CDriverSettings::IsPaperCodeAt(LONG code, LONG row) {
  LONG rowCode = 0;
  return GetRow56Word0(static_cast<UINT>(row), &rowCode) && rowCode == code;
}

LONG CDriverSettings::GetPaperCodeAt(LONG index) {
  const LONG papers = ModelPaperCount();
  LONG code = 0;
  if (index < papers)
    GetRow56Word0(static_cast<UINT>(index), &code);
  else
    GetPaperId(index - papers, &code);
  return code;
}

// Model rows are searched first, so a model paper hides a user paper with the same code. An
// unknown code returns 0, the same as a hit on the first row; use PaperRowOfCode or
// UserPaperOfCode where a miss must be seen.
LONG CDriverSettings::FindPaperIndex(LONG code) {
  const LONG row = PaperRowOfCode(code);
  if (row >= 0) return row;
  const LONG user = UserPaperOfCode(code);
  return user >= 0 ? ModelPaperCount() + user : 0;
}

LONG CDriverSettings::FindSourceIndex(LONG sourceCode) {
  const LONG row = SourceRowOfCode(sourceCode);
  return row < 0 ? 0 : row;
}

// Finds the first row that has both the code and the availability asked for by kind, so a row with
// the right code can be passed over. On a miss *index becomes 0, which is also a valid row: go by
// the return value. The index pointer may be null.
BOOL CDriverSettings::FindModelEntryByValue(LONG kind, LONG code, LONG* index, LONG sourceIndex) {
  const DWORD mask = LookupMask(kind, sourceIndex, true);
  const LONG papers = ModelPaperCount();
  for (LONG i = 0; i < papers; ++i) {
    if (IsPaperCodeAt(code, i) && TestRow56Flags16(static_cast<UINT>(i), mask)) {
      if (index) *index = i;
      return TRUE;
    }
  }
  if (index) *index = 0;
  return FALSE;
}

// The user-paper twin of FindModelEntryByValue. The index it stores counts within the user papers
// and must be used with the GetPaper getters, not the GetRow56 ones.
BOOL CDriverSettings::FindUserEntryByValue(LONG kind, LONG code, LONG* index, LONG sourceIndex) {
  const DWORD mask = LookupMask(kind, sourceIndex, false);
  LONG users = 0;
  GetUsedPaperCount(&users);
  for (LONG i = 0; i < users; ++i) {
    LONG id = 0;
    if (GetPaperId(i, &id) && id == code && TestPaperFlags16(i, mask)) {
      if (index) *index = i;
      return TRUE;
    }
  }
  if (index) *index = 0;
  return FALSE;
}

BOOL CDriverSettings::FindPaperEntry(LONG kind, LONG code, LONG* index) {
  return FindModelEntryByValue(kind, code, index, GetSourceIndex());
}

BOOL CDriverSettings::FindUserPaperEntry(LONG kind, LONG code, LONG* index) {
  return FindUserEntryByValue(kind, code, index, GetSourceIndex());
}

// Returns a position in one of two lists, and *where tells which: 1 for a model row, 2 for a user
// paper, 0 with a result of -1 for neither. Without *where a caller cannot tell model row 2 from
// user paper 2.
LONG CDriverSettings::FindPaperForCurrentSource(LONG* where) {
  const LONG code = (GetOptionFlagsD() & 1) ? GetOutputPaperSize() : GetPaperSize();
  const LONG s = GetSourceIndex();
  // Both bits of the pair go into the mask, unlike GetSourceMaskForIndex, which picks one of them.
  const DWORD mask = s >= 0 && s < kMaxSources ? 3u << (2 * s) : 0;
  LONG index = -1, found = 0;
  const LONG papers = ModelPaperCount();
  for (LONG i = 0; i < papers && !found; ++i) {
    if (IsPaperCodeAt(code, i) && IsPaperAvailable(i, mask)) {
      found = 1;
      index = i;
    }
  }
  LONG users = 0;
  GetUsedPaperCount(&users);
  // Runs only when the model search found nothing, because found is already 1 otherwise.
  for (LONG j = 0; j < users && !found; ++j) {
    LONG id = 0;
    if (GetPaperId(j, &id) && id == code && IsUserPaperAvailable(j, mask)) {
      found = 2;
      index = j;
    }
  }
  if (where) *where = found;
  return index;
}

// ---- lists ---------------------------------------------------------------------------

LONG CDriverSettings::ListPapersForSource(WORD* codes) {
  // This is the first bit of the current source whatever the option flags say. User papers are not
  // listed here; ListPapersForDefaultSource adds them.
  const DWORD mask = GetSourceMask();
  const LONG papers = ModelPaperCount();
  LONG n = 0;
  for (LONG i = 0; i < papers; ++i) {
    if (!IsPaperAvailable(i, mask)) continue;
    // With a null pointer the loop just counts, so a caller can learn the needed length first. The
    // buffer gets no bounds check and must hold that many entries.
    if (codes) codes[n] = static_cast<WORD>(GetPaperCodeAt(i));
    ++n;
  }
  return n;
}

LONG CDriverSettings::ListPapersForDefaultSource(WORD* codes) {
  const DWORD mask = DefaultSourcePaperMask();
  const LONG papers = ModelPaperCount();
  LONG n = 0;
  for (LONG i = 0; i < papers; ++i) {
    if (!IsPaperAvailable(i, mask)) continue;
    if (codes) codes[n] = static_cast<WORD>(GetPaperCodeAt(i));
    ++n;
  }
  // User papers follow the model papers only if the source takes user sizes; otherwise the list
  // ends here.
  if (!SourceAllowsUserSize(GetDefaultSource())) return n;
  LONG users = 0;
  GetUsedPaperCount(&users);
  for (LONG j = 0; j < users; ++j) {
    LONG id = 0;
    if (!IsUserPaperAvailable(j, mask) || !GetPaperId(j, &id)) continue;
    if (codes) codes[n] = static_cast<WORD>(id);
    ++n;
  }
  return n;
}

// Walks the papers in the same order and with the same mask as ListPapersForDefaultSource, so
// entry n of both lists is the same paper as long as the user paper ids can be read. A change to
// the filter in one must be made in the other.
LONG CDriverSettings::ListPaperSizesForDefaultSource(POINT* sizes) {
  const DWORD mask = DefaultSourcePaperMask();
  const LONG papers = ModelPaperCount();
  const bool metricUser = GetUserPaperUnit() == 1;
  // Sizes come out in tenths of a millimetre. A metric value is already in that unit; otherwise it
  // is in hundredths of an inch, so 850 becomes 2159.
  auto userUnit = [](LONG v, bool metric) { return metric ? v : HundredthInchToTenthMm(v); };
  LONG n = 0;
  for (LONG i = 0; i < papers; ++i) {
    if (!IsPaperAvailable(i, mask)) continue;
    if (sizes) {
      if (IsPaperCodeAt(kUserSizeCode, i)) {
        sizes[n] = {userUnit(GetUserPaperWidth(), metricUser), userUnit(GetUserPaperLength(), metricUser)};
      } else {
        // The extent is two little-endian 32-bit numbers, width first, in 1/360 inch: 3600 is ten
        // inches and gives 2540.
        BYTE extent[8] = {};
        GetRow56Qword8(static_cast<UINT>(i), extent, sizeof extent);
        sizes[n] = {Inch360ToTenthMm(static_cast<LONG>(LoadLE32(extent))),
                    Inch360ToTenthMm(static_cast<LONG>(LoadLE32(extent + 4)))};
      }
    }
    ++n;
  }
  if (!SourceAllowsUserSize(GetDefaultSource())) return n;
  LONG users = 0;
  GetUsedPaperCount(&users);
  for (LONG j = 0; j < users; ++j) {
    if (!IsUserPaperAvailable(j, mask)) continue;
    if (sizes) {
      BYTE extent[8] = {};
      CopyPaperExtent(j, extent, sizeof extent);
      // Each user paper carries its own unit, so the unit of the user size read at the top does
      // not apply here.
      LONG unit = 0;
      GetPaperUnit(j, &unit);
      sizes[n] = {userUnit(static_cast<LONG>(LoadLE32(extent)), unit == 1),
                  userUnit(static_cast<LONG>(LoadLE32(extent + 4)), unit == 1)};
    }
    ++n;
  }
  return n;
}

// Rows with flag 0x8000 are left out unless IsHeadRecordEnabling says otherwise. After a skipped
// row, positions in this list no longer match source rows; go back through SourceRowOfCode, not
// through the list position.
LONG CDriverSettings::ListSourceCodes(WORD* codes) {
  LONG count = 0;
  GetRow64Count(&count);
  const bool all = IsHeadRecordEnabling() != FALSE;
  LONG n = 0;
  for (LONG i = 0; i < count; ++i) {
    if (!all && TestRow64Flags8(static_cast<UINT>(i), 0x8000)) continue;
    LONG code = 0;
    GetRow64Word0(static_cast<UINT>(i), &code);
    if (codes) codes[n] = static_cast<WORD>(code);
    ++n;
  }
  return n;
}

// ---- source questions ----------------------------------------------------------------

BOOL CDriverSettings::IsMediaOptionEnabled() {
  if (CurrentSourceHas(0x400000)) return FALSE;
  return CurrentSourceHas2(2048);
}

// Stricter than IsMediaOptionEnabled: besides the two source flags, the model must have the
// option, option bits 2 and 8 must be off and word 478 must not be 1.
BOOL CDriverSettings::IsSourceMediaOptionOn() {
  return TestModelFlags32(1) && !CurrentSourceHas(0x400000) && !(GetOptionFlagsD() & (2 | 8)) && GetWord478() != 1 &&
         CurrentSourceHas2(2048);
}

// One source without flag 0x800000 is enough. A model with no source rows gives FALSE.
BOOL CDriverSettings::HasUnrestrictedSource() {
  LONG count = 0;
  GetRow64Count(&count);
  for (LONG i = 0; i < count; ++i)
    if (!TestRow64Flags8(static_cast<UINT>(i), 0x800000)) return TRUE;
  return FALSE;
}

// A source with flag 0x800000 still passes for one combination, duplex mode 3 with orientation 2.
BOOL CDriverSettings::IsSourceDuplexFree() {
  return !CurrentSourceHas(0x800000) || (GetDuplexMode() == 3 && GetOrientation() == 2);
}

// Translates two flag words of the source row into one feature mask. The added values are
// different powers of two and each is added at most once, so += works like |=. With f = 0x44000, g
// = 17 and model flag 512 off, the result is 256 + 8 + 32 = 296.
DWORD CDriverSettings::GetSourceFeatureMask(LONG index) {
  LONG f = 0, g = 0;
  GetRow64Dword8(static_cast<UINT>(index), &f);
  GetRow64Dword12(static_cast<UINT>(index), &g);
  DWORD m = 0;
  // Flag 0x400000 is tested before 0x40000, so it decides when both are set.
  if (g & 16) m = (f & 0x400000) ? 2 : (f & 0x40000) ? 256 : 1;
  if (f & 0x4000) {
    const DWORD feed = (f & 0x40000) ? 8 : 4;
    // Without model flag 512 the feed bit follows from 0x4000 alone. With it, g must also have 8,
    // and 0x80000 adds a bit of its own, so both bits can appear together.
    if (!TestModelFlags28(512)) {
      m += feed;
    } else {
      if (g & 8) m += feed;
      if (f & 0x80000) m += (f & 0x40000) ? 1024 : 512;
    }
  }
  if (g & 4) m += (f & 0x400000) ? 128 : (f & 0x40000) ? 2048 : 64;
  if (g & 1) m += (f & 0x40000) ? 32 : 16;
  if (g & 2) m += 0x1000;
  if (g & 128) m += (f & 0x400000) ? 0x20000 : 0x10000;
  // The mask is never 0: a source without features reports 1, the same bit as the plain case of g
  // & 16.
  return m == 0 ? 1 : m;
}

LONG CDriverSettings::GetSourceLengthLimit(LONG index) {
  const LONG code = GetDefaultSource();
  // This branch looks at the default source and ignores the index passed in; the index matters
  // only for the stored limit below.
  if ((TestModelFlags28(256) || TestModelFlags28(512)) && (code == 530 || code == 531) && TestPrintFlagsC(4)) {
    LONG length = 0;
    GetLfpRowDword4(static_cast<UINT>(GetWord762()), &length);
    return Inch360ToTenthMm(length);
  }
  LONG limit = 0;
  // The stored limit is returned unconverted, while the length above is turned from 1/360 inch
  // into tenths of a millimetre.
  GetRow64Dword48(static_cast<UINT>(index), &limit);
  return limit;
}

// TRUE means blocked, so a set flag in the row is a permission. An unknown kind is blocked, as in
// the media and source versions below.
BOOL CDriverSettings::IsPaperOptionBlocked(LONG paperRow, LONG kind) {
  const UINT row = static_cast<UINT>(paperRow);
  switch (kind) {
    case 1: return !TestRow56Flags20(row, 0x10000);
    case 2: return !TestRow56Flags20(row, 16);
    case 3: return !TestRow56Flags20(row, 0x20000);
    default: return TRUE;
  }
}

BOOL CDriverSettings::IsMediaOptionBlocked(LONG mediaRow, LONG kind) {
  const UINT row = static_cast<UINT>(mediaRow);
  switch (kind) {
    case 1: return !TestRow48Flags8(row, 1024);
    case 2: return !TestRow48Flags8(row, 512);
    // Kind 3 has a separate permission for duplex sub-modes 1 and 2; with another sub-mode it is
    // blocked whatever the row says.
    case 3:
      switch (GetDuplexSubMode()) {
        case 1: return !TestRow48Flags12(row, 1);
        case 2: return !TestRow48Flags12(row, 2);
        default: return TRUE;
      }
    default: return TRUE;
  }
}

BOOL CDriverSettings::IsSourceOptionBlocked(LONG sourceRow, LONG kind) {
  const UINT row = static_cast<UINT>(sourceRow);
  switch (kind) {
    case 1: return !TestRow64Flags8(row, 0x8000000);
    case 2: return !TestRow64Flags8(row, 0x4000000);
    case 3:
      // Flag 4096 lifts the block before the other flags are looked at. Failing that, 0x40000 or
      // 0x400000 blocks sub-mode 2 alone, and a row with none of the three is blocked.
      if (TestRow64Flags12(row, 4096)) return FALSE;
      if (TestRow64Flags8(row, 0x40000) || TestRow64Flags8(row, 0x400000)) return GetDuplexSubMode() == 2;
      return TRUE;
    default: return TRUE;
  }
}

// Returns the matching flag bits, not 0 or 1. Kind 0 looks with both bits of the current source,
// and a paper found in neither list gives 0.
DWORD CDriverSettings::IsOutputPaperFlagSet(DWORD mask) {
  LONG index = 0, flags = 0;
  if (FindPaperEntry(0, GetOutputPaperSize(), &index))
    GetRow56Dword20(static_cast<UINT>(index), &flags);
  else if (FindUserPaperEntry(0, GetOutputPaperSize(), &index))
    GetPaperDword20(index, &flags);
  return static_cast<DWORD>(flags) & mask;
}

// When the paper is in neither list the function returns FALSE and leaves *value unwritten.
BOOL CDriverSettings::GetOutputPaperByte46(LONG* value) {
  LONG index = 0;
  if (FindPaperEntry(0, GetOutputPaperSize(), &index)) return GetRow56Byte46(static_cast<UINT>(index), value);
  if (FindUserPaperEntry(0, GetOutputPaperSize(), &index)) return GetPaperByte46(index, value);
  return FALSE;
}

// ---- paper groups ----------------------------------------------------------------------

LONG CDriverSettings::GetPaperGroup() {
  const LONG code = (GetOptionFlagsD() & (2 | 8)) ? GetOutputPaperSize() : GetPaperSize();
  LONG index = 0, word = 0;
  if (FindPaperEntry(2, code, &index))
    GetRow56Dword24(static_cast<UINT>(index), &word);
  else if (FindUserPaperEntry(2, code, &index))
    GetPaperDword24(index, &word);
  else
    return 0;
  // The low four bits hold the group plus one, with 0 for no group: 3 gives group 2, while 1 and 0
  // both give group 0. The test keeps 0 from turning into -1.
  return (word & 15) ? (word & 15) - 1 : 0;
}

// Stores the group that GetPaperGroupValue reads back. Call it after a change of paper, source or
// option flags, or frames are still taken from the earlier group.
void CDriverSettings::RefreshPaperGroup() { SetWord476(GetPaperGroup()); }

LONG CDriverSettings::GetPaperValue(LONG n, LONG paperRow) {
  const UINT row = static_cast<UINT>(paperRow);
  LONG value = 0;
  switch (n) {
    case 1: GetRow56Word34(row, &value); break;
    case 2: GetRow56Word36(row, &value); break;
    case 3: GetRow56Word38(row, &value); break;
    case 4: GetRow56Word40(row, &value); break;
    default: GetRow56Word32(row, &value); break;
  }
  return value;
}

BOOL CDriverSettings::GetPaperGroupValue(LONG* value, LONG paperIndex, BOOL isModelPaper) {
  if (!value) return FALSE;
  // The stored group counts only on models with flag 0x8000; others use group 0, which is the word
  // at 32.
  const LONG group = TestModelFlags20(0x8000) ? GetWord476() : 0;
  if (isModelPaper) {
    *value = GetPaperValue(group, paperIndex);
    // Reports success without checking the row read; the user-paper branch below passes on the
    // result of its getter.
    return TRUE;
  }
  switch (group) {
    case 1: return GetPaperWord34(paperIndex, value);
    case 2: return GetPaperWord36(paperIndex, value);
    case 3: return GetPaperWord38(paperIndex, value);
    case 4: return GetPaperWord40(paperIndex, value);
    default: return GetPaperWord32(paperIndex, value);
  }
}

bool CDriverSettings::PaperFrame(LONG paperIndex, bool isModelPaper, RECT* frame) {
  // The paper does not hold the frame itself. Its group value is a row number in a table of
  // 16-byte rectangles, stored as left, top, right and bottom, and on failure *frame stays as it
  // was.
  LONG index = 0;
  if (!GetPaperGroupValue(&index, paperIndex, isModelPaper ? TRUE : FALSE)) return false;
  BYTE bytes[16] = {};
  if (!CopyRow16a(static_cast<UINT>(index), bytes, sizeof bytes)) return false;
  *frame = {static_cast<LONG>(LoadLE32(bytes)), static_cast<LONG>(LoadLE32(bytes + 4)),
            static_cast<LONG>(LoadLE32(bytes + 8)), static_cast<LONG>(LoadLE32(bytes + 12))};
  return true;
}
