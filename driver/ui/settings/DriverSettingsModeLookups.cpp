// The print mode, media and mode row of the settings looked up in the model
// data and back, the settings kind, and the small colour-processing answers.
//
// A print mode is a media-and-quality row of the model (table 8) named by
// MediaId and QualityCode; a mode row is one of the 128-byte rows of the
// model, copied whole into SizeRow. Lookups that find nothing answer 0,
// the index of the first row.

#include <algorithm>
#include <cstring>
#include <vector>

#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/types/ByteOrder.h"

namespace {

// Tested in a print mode's flags at 24. FindModeIndex, FindModeQuality and ApplyModeRow pass over
// rows with this bit unless m_allowHiddenModes is set.
constexpr DWORD kHiddenRow = 128;
// Lives in the same flags at 24 as kHiddenRow, so a print mode can carry both bits.
constexpr DWORD kForcedRow = 1024;
// Equal in value to kHiddenRow but unrelated to it: this bit is tested in a mode row's flags at
// 108, not in a print mode.
constexpr DWORD kDefaultModeRow = 128;
constexpr DWORD kDefaultMedia = 0x20000000;

}  // namespace

LONG CDriverSettings::ModeCountK2() {
  LONG k2 = 0;
  GetCount2(&k2);
  return k2;
}

// ---- media (table 6) -------------------------------------------------------

LONG CDriverSettings::FindMediaIndex(LONG mediaId) {
  LONG count = 0;
  GetRow48Count(&count);
  for (LONG i = 0; i < count; ++i) {
    LONG id = 0;
    if (GetRow48Dword0(static_cast<UINT>(i), &id) && id == mediaId) return i;
  }
  // An answer of 0 can mean either the first row or no match; HasMedia tells the two apart.
  return 0;
}

LONG CDriverSettings::FindCurrentInModelList() { return FindMediaIndex(GetMediaId()); }

// A current media id that the model lacks yields the code of the first media row, because the
// index lookup falls back to 0.
LONG CDriverSettings::GetMediaCode() {
  LONG code = 0;
  GetRow48Word16(static_cast<UINT>(FindCurrentInModelList()), &code);
  return code;
}

BOOL CDriverSettings::HasMedia(LONG mediaId) {
  LONG count = 0;
  GetRow48Count(&count);
  for (LONG i = 0; i < count; ++i) {
    LONG id = 0;
    if (GetRow48Dword0(static_cast<UINT>(i), &id) && id == mediaId) return TRUE;
  }
  return FALSE;
}

// A null ids skips the loop and just returns the count, so a caller can size the array first. No
// capacity is passed: ids must have room for the full count.
LONG CDriverSettings::ListMediaIds(LONG* ids) {
  LONG count = 0;
  GetRow48Count(&count);
  for (LONG i = 0; ids && i < count; ++i) GetRow48Dword0(static_cast<UINT>(i), &ids[i]);
  return count;
}

// Kind 1 takes the first media row whose flags at 12 have bit 1 clear and bit 4 set; kind 2 wants
// bit 2 clear and bit 8 set. Other kinds get the id of the first row without a flag test.
LONG CDriverSettings::GetDefaultMediaId(LONG kind) {
  LONG count = 0, id = 0;
  GetRow48Count(&count);
  if (kind != 1 && kind != 2) {
    GetRow48Dword0(0, &id);
    return id;
  }
  const DWORD without = kind == 1 ? 1 : 2;
  const DWORD with = kind == 1 ? 4 : 8;
  for (LONG i = 0; i < count; ++i) {
    if (!TestRow48Flags12(static_cast<UINT>(i), without) && TestRow48Flags12(static_cast<UINT>(i), with)) {
      GetRow48Dword0(static_cast<UINT>(i), &id);
      return id;
    }
  }
  // This 0 is a media id, not a row index, so it does not stand for the first row here.
  return 0;
}

// ---- print modes (table 8) -------------------------------------------------

LONG CDriverSettings::FindModeIndex(LONG mediaId, LONG quality) {
  LONG count = 0;
  GetRow240Count(&count);
  for (LONG i = 0; i < count; ++i) {
    // Skipped rows still advance i, so the result is an index into the whole table and can be
    // passed to the GetRow240 calls directly.
    if (!m_allowHiddenModes && TestRow240Flags24(static_cast<UINT>(i), kHiddenRow)) continue;
    LONG id = 0, code = 0;
    if (GetRow240Dword12(static_cast<UINT>(i), &id) && id == mediaId && GetRow240Word0(static_cast<UINT>(i), &code) &&
        code == quality)
      return i;
  }
  // The fallback row 0 is not checked: it may be hidden or belong to another media.
  return 0;
}

LONG CDriverSettings::GetModeIndex() { return FindModeIndex(GetMediaId(), GetQualityCode()); }

// Goes from a print mode to its media through the media id at 12, then searches the media table
// for that id.
LONG CDriverSettings::GetModeMediaIndex(LONG row) {
  LONG id = 0;
  if (!GetRow240Dword12(static_cast<UINT>(row), &id)) return 0;
  return FindMediaIndex(id);
}

LONG CDriverSettings::GetModeMediaCode(LONG row) {
  LONG code = 0;
  GetRow48Word16(static_cast<UINT>(GetModeMediaIndex(row)), &code);
  return code;
}

// The quality code comes from the given row, but the search uses the current media id. A row of
// another media therefore resolves among the print modes of the current media.
LONG CDriverSettings::GetSiblingForColour(LONG row) { return FindModeIndex(GetMediaId(), SiblingQualityCode(row, 1)); }
LONG CDriverSettings::GetSiblingForMonochrome(LONG row) { return FindModeIndex(GetMediaId(), SiblingQualityCode(row, 0)); }
LONG CDriverSettings::GetSiblingForThirdColour(LONG row) { return FindModeIndex(GetMediaId(), SiblingQualityCode(row, 2)); }

// Two conditions are folded together: the sibling's quality code leads to a row, and that row's
// flags at 40 must carry the support bit of the colour mode. If no sibling is found, the flags of
// row 0 decide.
BOOL CDriverSettings::OffersColourMode(LONG colourMode) {
  const LONG sibling = FindModeIndex(GetMediaId(), SiblingQualityCode(GetModeIndex(), colourMode));
  return TestRow240Flags40(static_cast<UINT>(sibling), ColourSupportBit(colourMode));
}

// The quality code of the row's sibling for a colour mode: the word at 44
// for monochrome, 46 for the third colour mode and 42 for colour.
LONG CDriverSettings::SiblingQualityCode(LONG row, LONG colourMode) {
  LONG code = 0;
  if (colourMode == 0)
    GetRow240Word44(static_cast<UINT>(row), &code);
  else if (colourMode == 2)
    GetRow240Word46(static_cast<UINT>(row), &code);
  else
    GetRow240Word42(static_cast<UINT>(row), &code);
  return code;
}

// Keeps a quality code if the current media offers it, and otherwise gives the first one it does
// offer. With codes 5 and 7 on offer, 7 stays 7 and 9 becomes 5. With no visible print mode for
// the media the answer is 0.
LONG CDriverSettings::FindModeQuality(LONG code) {
  LONG count = 0, first = 0;
  bool any = false;
  GetRow240Count(&count);
  for (LONG i = 0; i < count; ++i) {
    if (!m_allowHiddenModes && TestRow240Flags24(static_cast<UINT>(i), kHiddenRow)) continue;
    LONG id = 0, quality = 0;
    if (!GetRow240Dword12(static_cast<UINT>(i), &id) || id != GetMediaId()) continue;
    GetRow240Word0(static_cast<UINT>(i), &quality);
    if (quality == code) return code;
    if (!any) first = quality;
    any = true;
  }
  return first;
}

void CDriverSettings::ApplyModeRow(LONG row) {
  if (!m_allowHiddenModes && TestRow240Flags24(static_cast<UINT>(row), kHiddenRow)) return;
  LONG id = 0, quality = 0;
  // Both values are read before either is set, so a failed read cannot leave the new media paired
  // with the old quality code.
  if (!GetRow240Dword12(static_cast<UINT>(row), &id) || !GetRow240Word0(static_cast<UINT>(row), &quality)) return;
  SetMediaId(id);
  SetQualityCode(quality);
}

// ---- mode rows ---------------------------------------------------------------

void CDriverSettings::SelectModeRow(LONG row) {
  // The row goes through a local buffer, so SizeRow is replaced only after the copy has succeeded.
  BYTE copy[kSizeRowSize];
  // A row the model does not have leaves the current one in place.
  if (row < 0 || !CopyRow128(static_cast<UINT>(row), copy, kSizeRowSize)) return;
  SetSizeRow(copy);
}

// No length comes with the pointer: the caller must supply a full mode row.
void CDriverSettings::LoadModeRowCopy(const BYTE* row) {
  if (!row) return;
  SetSizeRow(row);
  // Must follow SetSizeRow, because the colour mode is part of the row just stored. Colour modes 1
  // and 2 both give dmColor 2 (colour); mode 0 gives 1 (monochrome).
  CDevModeFields::SetColor(GetColourMode() != 0 ? 2 : 1);
  LONG count = 0;
  // GetModeIndex answers a row below the count or 0, so this holds only when the model has no
  // print modes.
  if (GetRow240Count(&count) && GetModeIndex() >= count) {
    SetSettingsMode(0);
    SelectModeRow(0);
  }
}

// A mode row names its media indirectly: its media id and quality code select a print mode, and
// that print mode's media id selects the media row. A pair without a visible print mode ends at
// the media of print mode 0, so m_allowHiddenModes can change the answer.
LONG CDriverSettings::GetModeRowMediaIndex(LONG row) {
  LONG mediaId = 0, quality = 0;
  GetRow128Dword8(static_cast<UINT>(row), &mediaId);
  GetRow128Word6(static_cast<UINT>(row), &quality);
  return GetModeMediaIndex(FindModeIndex(mediaId, quality));
}

// Turns the -1 of FindOfferedModeRow into row 0. Callers that must notice a missing row need
// FindOfferedModeRow itself.
LONG CDriverSettings::FindModeRowByCode(LONG code) { return std::max<LONG>(FindOfferedModeRow(code), 0); }

// The code alone does not identify a row: the media and the current colour mode must agree too,
// and the first of the k2 rows that meets all three wins.
LONG CDriverSettings::FindOfferedModeRow(LONG code) {
  const LONG k2 = ModeCountK2();
  const LONG media = FindCurrentInModelList();
  for (LONG i = 0; i < k2; ++i) {
    LONG rowCode = 0, colour = 0;
    if (!GetRow128Word0(static_cast<UINT>(i), &rowCode) || rowCode != code) continue;
    if (GetModeRowMediaIndex(i) != media) continue;
    if (GetRow128Word12(static_cast<UINT>(i), &colour) && colour == GetColourMode()) return i;
  }
  return -1;
}

// Looks the row up by code, media and colour mode rather than by content, so edited SizeRow
// parameters do not prevent a match. FindModeRowBySizeRow compares the contents instead.
LONG CDriverSettings::FindCurrentModeRow() { return FindModeRowByCode(GetSizeRowWord328()); }

// The model's mode rows lie in three consecutive groups of k1, k2 and k3 rows, and the index found
// counts from the start of the table. With counts 10, 5 and 3, kind 0 searches rows 0 to 9, kind 1
// rows 10 to 14, kind 4 rows 15 to 17 and kind 6 rows 0 to 17.
BOOL CDriverSettings::FindModeRowBySizeRow(LONG kind, LONG* row) {
  LONG k1 = 0, k2 = 0, k3 = 0;
  GetCount1(&k1);
  GetCount2(&k2);
  GetCount3(&k3);
  LONG first = 0, end = 0;
  switch (kind) {
    case 0: end = k1; break;
    case 1: first = k1; end = k1 + k2; break;
    case 4: first = k1 + k2; end = k1 + k2 + k3; break;
    case 6: end = k1 + k2 + k3; break;
    // An unknown kind leaves *row untouched, whereas a search without a match writes 0 to it.
    default: return FALSE;
  }
  BYTE sizeRow[kSizeRowSize];
  GetSizeRow(sizeRow);
  for (LONG i = first; i < end; ++i) {
    if (CompareRow128(static_cast<UINT>(i), sizeRow, kSizeRowSize)) {
      if (row) *row = i;
      return TRUE;
    }
  }
  if (row) *row = 0;
  return FALSE;
}

// Among mode rows [first, end) with the current media id: code when one
// has that quality code, else the quality code of the first; 0 when none.
LONG CDriverSettings::QualityInModeRows(LONG first, LONG end, LONG code) {
  LONG found = 0;
  bool any = false;
  for (LONG i = first; i < end; ++i) {
    LONG id = 0, quality = 0;
    if (!GetRow128Dword8(static_cast<UINT>(i), &id) || id != GetMediaId()) continue;
    GetRow128Word6(static_cast<UINT>(i), &quality);
    if (quality == code) return code;
    if (!any) found = quality;
    any = true;
  }
  return found;
}

LONG CDriverSettings::FindQualityInFirstGroup(LONG code) {
  LONG k1 = 0;
  GetCount1(&k1);
  return QualityInModeRows(0, k1, code);
}

// The third group starts after the first two: with counts 10, 5 and 3 the range is rows 15 to 17.
LONG CDriverSettings::FindQualityInThirdGroup(LONG code) {
  LONG k1 = 0, k2 = 0, k3 = 0;
  GetCount1(&k1);
  GetCount2(&k2);
  GetCount3(&k3);
  return QualityInModeRows(k1 + k2, k1 + k2 + k3, code);
}

// Works in two steps: the first media that is flagged as default and fits the current source mask,
// then the first mode row of that media with the default bit.
LONG CDriverSettings::FindDefaultModeRow() {
  const DWORD mask = GetSourceMask();
  // mediaRow starts at 0, so the first media stands in when none has both the default flag and a
  // fitting source.
  LONG count = 0, mediaRow = 0;
  GetRow48Count(&count);
  for (LONG i = 0; i < count; ++i) {
    if (TestRow48Flags8(static_cast<UINT>(i), kDefaultMedia) && TestRow48Flags4(static_cast<UINT>(i), mask)) {
      mediaRow = i;
      break;
    }
  }
  LONG mediaId = 0;
  GetRow48Dword0(static_cast<UINT>(mediaRow), &mediaId);
  const LONG k2 = ModeCountK2();
  for (LONG i = 0; i < k2; ++i) {
    LONG id = 0;
    if (GetRow128Dword8(static_cast<UINT>(i), &id) && id == mediaId && TestRow128Flags108(static_cast<UINT>(i), kDefaultModeRow))
      return i;
  }
  return 0;
}

// The first mode row of the media decides alone; levels of later rows are not merged into the
// mask. Level 2 gives 1 << 2 = 4, and a level outside 0 to 3 gives 0.
LONG CDriverSettings::GetModeRowLevelMask(LONG mediaId) {
  const LONG k2 = ModeCountK2();
  for (LONG i = 0; i < k2; ++i) {
    LONG id = 0;
    if (!GetRow128Dword8(static_cast<UINT>(i), &id) || id != mediaId) continue;
    LONG level = 0;
    GetRow128Word2(static_cast<UINT>(i), &level);
    return level >= 0 && level <= 3 ? 1 << level : 0;
  }
  return 0;
}

// Reloads the parameter words from the first row with the current media and colour mode. Unlike
// SelectModeRow it leaves the rest of SizeRow alone, so other choices survive.
void CDriverSettings::RefreshModeRowParameters() {
  const LONG k2 = ModeCountK2();
  for (LONG i = 0; i < k2; ++i) {
    LONG id = 0, colour = 0;
    if (!GetRow128Dword8(static_cast<UINT>(i), &id) || id != GetMediaId()) continue;
    if (!GetRow128Word12(static_cast<UINT>(i), &colour) || colour != GetColourMode()) continue;
    // Runs before the copies below, so the row's own values are written last and prevail.
    ApplyAdjustmentOption();
    BYTE row[kSizeRowSize];
    CopyRow128(static_cast<UINT>(i), row, kSizeRowSize);
    SetSizeRowWord350(LoadLE16(row + 22));
    // Copies 13 words, offsets 44 to 68. Word 350 takes row word 22, which puts the row's start at
    // 328; these words then land at 372 to 396, the range that kParameterOffsets covers.
    for (std::size_t offset = 44; offset <= 68; offset += 2) {
      BYTE* devMode = reinterpret_cast<BYTE*>(GetDevMode());
      StoreLE16(devMode + kSizeRowOffset + offset, LoadLE16(row + offset));
    }
    return;
  }
}

namespace {

// The SizeRow words of the mode-row parameters 0 to 11.
constexpr std::size_t kParameterOffsets[12] = {372, 374, 376, 378, 380, 382, 390, 392, 394, 386, 388, 396};

}  // namespace

// The stored word is read as signed, so 0xFFFF comes back as -1. An n outside 0 to 11 gives 0,
// which is also a possible parameter value.
LONG CDriverSettings::GetModeRowParameter(LONG n) {
  if (n < 0 || n > 11) return 0;
  return static_cast<SHORT>(LoadLE16(reinterpret_cast<BYTE*>(GetDevMode()) + kParameterOffsets[n]));
}

// The result is n itself, even when it is out of range and nothing was written. The value is cut
// to 16 bits: 70000 is stored as 4464.
LONG CDriverSettings::SetModeRowParameter(LONG n, LONG value) {
  if (n >= 0 && n <= 11) StoreLE16(reinterpret_cast<BYTE*>(GetDevMode()) + kParameterOffsets[n], static_cast<WORD>(value));
  return n;
}

// ---- settings kind -----------------------------------------------------------

void CDriverSettings::SetSettingsKind0() { SetSettingsKind(0); }
void CDriverSettings::SetSettingsKind1() { SetSettingsKind(1); }
BOOL CDriverSettings::MarkSavedSettingSelected() {
  SetSettingsKind(2);
  return TRUE;
}
void CDriverSettings::SetSettingsKind3() { SetSettingsKind(3); }
void CDriverSettings::SetSettingsKind4() { SetSettingsKind(4); }
// The kind is a single value, so marking the settings changed also ends a saved-setting selection:
// IsSavedSettingSelected is false afterwards.
void CDriverSettings::MarkSettingsChanged() { SetSettingsKind(5); }
BOOL CDriverSettings::IsSettingsChanged() { return GetSettingsKind() == 5; }
BOOL CDriverSettings::IsSavedSettingSelected() { return GetSettingsKind() == 2; }
BOOL CDriverSettings::IsKindZeroOrSix() {
  const LONG kind = GetSettingsKind();
  return kind == 0 || kind == 6;
}
BOOL CDriverSettings::IsKindOneOrFour() {
  const LONG kind = GetSettingsKind();
  return kind == 1 || kind == 4;
}

// ---- saved settings ------------------------------------------------------------

BOOL CDriverSettings::GetSelectedSavedSettingName(LPWSTR text, UINT capacity) {
  if (!IsSavedSettingSelected()) return FALSE;
  const LONG index = FindSavedById(GetSavedSettingId());
  // A negative index means that the selected id is no longer among the saved settings; the answer
  // is then FALSE and no name is copied.
  return index >= 0 && CopySavedName(index, text, capacity);
}

// Moves the kind from 2 to 5 as soon as one compared field differs from the saved DEVMODE. If the
// saved setting cannot be found or copied, the kind stays as it is.
void CDriverSettings::CheckSavedSettingUnchanged() {
  if (!IsSavedSettingSelected()) return;
  const LONG index = FindSavedById(GetSavedSettingId());
  if (index < 0) return;
  std::vector<BYTE> saved(kDriverDevModeSize);
  if (!CopySavedDevMode(index, saved.data(), kDriverDevModeSize)) return;
  const BYTE* current = reinterpret_cast<const BYTE*>(GetDevMode());
  struct Field {
    std::size_t offset, size;
  };
  // Fields are compared one by one, since a comparison of the whole structure would also react to
  // members left out here, such as dmFields, dmScale and dmPrintQuality. Each size must match the
  // width of its DEVMODEW member.
  static constexpr Field kCompared[] = {
      {offsetof(DEVMODEW, dmOrientation), 2}, {offsetof(DEVMODEW, dmPaperSize), 2},
      {offsetof(DEVMODEW, dmPaperLength), 2}, {offsetof(DEVMODEW, dmPaperWidth), 2},
      {offsetof(DEVMODEW, dmCopies), 2},      {offsetof(DEVMODEW, dmDefaultSource), 2},
      {offsetof(DEVMODEW, dmColor), 2},       {offsetof(DEVMODEW, dmDuplex), 2},
      {offsetof(DEVMODEW, dmCollate), 2},     {offsetof(DEVMODEW, dmICMMethod), 4},
      {offsetof(DEVMODEW, dmICMIntent), 4},   {offsetof(DEVMODEW, dmDitherType), 4}};
  for (const Field& f : kCompared) {
    if (std::memcmp(saved.data() + f.offset, current + f.offset, f.size) != 0) {
      MarkSettingsChanged();
      return;
    }
  }
}

// ---- forced selections ---------------------------------------------------------

BOOL CDriverSettings::SelectEntryForCurrentValue() {
  LONG count = 0;
  GetRow240Count(&count);
  for (LONG i = 0; i < count; ++i) {
    LONG id = 0, quality = 0;
    if (!GetRow240Dword12(static_cast<UINT>(i), &id) || id != GetMediaId()) continue;
    // The hidden bit is not tested here, so a hidden print mode can be chosen as well.
    if (!TestRow240Flags24(static_cast<UINT>(i), kForcedRow)) continue;
    GetRow240Word0(static_cast<UINT>(i), &quality);
    SetQualityCode(quality);
    RefreshModeDependents();
    // Lets later lookups through GetModeIndex find the chosen row even if it is hidden; with the
    // flag clear they would fall back to row 0.
    m_allowHiddenModes = 1;
    return TRUE;
  }
  return FALSE;
}

BOOL CDriverSettings::SelectEntryForCurrentPair() {
  // Cleared first so that the paired code below is read with hidden rows excluded from the lookup.
  // It stays cleared when no partner is found, while SelectEntryForCurrentValue leaves the flag
  // alone on failure.
  m_allowHiddenModes = 0;
  LONG paired = 0;
  // The word at 30 of the current print mode is the quality code of its partner, which must exist
  // for the same media.
  GetRow240Word30(static_cast<UINT>(GetModeIndex()), &paired);
  LONG count = 0;
  GetRow240Count(&count);
  for (LONG i = 0; i < count; ++i) {
    LONG id = 0, quality = 0;
    if (!GetRow240Dword12(static_cast<UINT>(i), &id) || id != GetMediaId()) continue;
    if (!GetRow240Word0(static_cast<UINT>(i), &quality) || quality != paired) continue;
    SetQualityCode(paired);
    RefreshModeDependents();
    m_allowHiddenModes = 1;
    return TRUE;
  }
  return FALSE;
}

// Both forced selections call this right after SetQualityCode, so the steps work from the new
// quality code.
void CDriverSettings::RefreshModeDependents() {
  ApplyModeRowOptionFlags();
  ApplyModeOptionSwitches(1);
  ApplyModeOptionBit4(1);
  SelectModeChoice();
  ApplyModeParameterFlag();
}

// ---- colour processing answers -------------------------------------------------

LONG CDriverSettings::GetColourProcessingCode() {
  const LONG mode = GetColourMode();
  const LONG adjustment = GetColourAdjustment();
  LONG code = mode != 0 ? 6 : 3;
  // The extra 256 applies to colour mode 1 alone: with adjustment 2, or with adjustment 0 while
  // word 346 is 0. The code is then 6 + 256 = 262.
  if ((adjustment == 0 && GetSizeRowWord346() == 0 && mode == 1) || (adjustment == 2 && mode == 1)) code += 256;
  // ICM method 2 is DMICMMETHOD_SYSTEM, where Windows does the colour matching; the bit is dropped
  // again and 262 goes back to 6.
  if (GetICMMethod() == 2) code &= ~256;
  return code;
}

LONG CDriverSettings::GetColourAdjustmentClass() {
  const LONG mode = GetColourMode();
  if (mode == 2 || mode == 0) return 1;
  const LONG adjustment = GetColourAdjustment();
  if (adjustment == 6) return 2;
  if (adjustment != 0 && adjustment != 2) return 1;
  // Word 346 matters only in colour mode 1 with adjustment 0 or 2; the other cases have returned
  // by now.
  const LONG option = GetSizeRowWord346();
  if (option == 6 || option == 10) return 0;
  if (option == 8 || option == 9) return 2;
  return 1;
}

// The value tested is SizeRow word 346, not the settings kind that IsKindZeroOrSix and
// IsKindOneOrFour look at.
BOOL CDriverSettings::IsKind6Or8Or9() {
  const LONG option = GetSizeRowWord346();
  return option == 6 || option == 8 || option == 9;
}

BOOL CDriverSettings::IsAdjustmentFree() {
  const LONG adjustment = GetColourAdjustment();
  const LONG kind = GetSettingsKind();
  return adjustment != 1 && adjustment != 2 && (kind == 6 || kind == 1);
}

// Returns how many of the four choices the current colour block offers. When the model lacks flag
// 1024 the result is 0, *value is 3 and *flags is not written.
LONG CDriverSettings::GetModeOptionChoices(DWORD mask, LONG* value, LONG* flags) {
  if (value) *value = 3;
  if (!TestModelFlags24(1024)) return 0;
  LONG row = 0, offset = 0;
  CurrentColourBlock(&row, &offset);
  // Bits 0 to 3 say which choices are offered, and bits 4 to 7 mark the preferred ones. The word
  // 0x66 offers choices 1 and 2 and marks both.
  const LONG word = BlockWord(row, offset + 40);
  LONG offered = 0, chosen = -1;
  for (LONG v = 0; v < 4; ++v) {
    const LONG bit = 1 << v;
    if (!(word & bit)) continue;
    ++offered;
    // The mask uses the upper positions too, so choice 2 is asked for with 0x40. If several
    // offered choices are asked for, the highest wins.
    if (mask & static_cast<DWORD>(bit << 4)) chosen = v;
  }
  if (value) {
    // Used when the mask asks for nothing on offer. Later tests overwrite earlier ones, so 0x66
    // prefers 2; without a marked and offered choice it stays 0.
    LONG preferred = 0;
    if ((word & 2) && (word & 0x20)) preferred = 1;
    if ((word & 4) && (word & 0x40)) preferred = 2;
    if ((word & 8) && (word & 0x80)) preferred = 3;
    *value = chosen >= 0 ? chosen : preferred;
  }
  if (flags) *flags = word;
  return offered;
}

LONG CDriverSettings::GetModeQualityLevel() {
  LONG level = 0;
  GetRow240Word4(static_cast<UINT>(GetModeIndex()), &level);
  return level;
}

// Drops bit 15, so 0x8003 gives 3.
LONG CDriverSettings::GetModeSelectorWord() { return GetModeSelector() & 0x7FFF; }
BOOL CDriverSettings::IsValueTwo(LONG value) { return value == 2; }
LONG CDriverSettings::MapOneTwoToTwo(LONG value) { return value == 1 || value == 2 ? 2 : 1; }

// The intent is kept both at 736 and in dmICMIntent; setting them together keeps the two in step.
void CDriverSettings::SetIcmIntentAndText736(LONG value) {
  SetDword736(value);
  SetICMIntent(value);
}

void CDriverSettings::SetText740(LONG value) { SetDword740(value); }
void CDriverSettings::SetText744(LONG value) { SetDword744(value); }

void CDriverSettings::RefreshPrintFlag512() {
  // Cleared before the conditions are evaluated, so the flag ends up off whenever one of them
  // fails.
  ChangePrintFlags(512, 0);
  // A multi-page layout blocks the flag only together with option bit 2 or 8. IsAdjustmentFree
  // requires kind 1 or 6, so settings marked changed (kind 5) keep it off.
  const bool set = TestModelFlags28(2) && GetColourAdjustment() != 6 && GetColourMode() == 1 &&
                   !TestRow240Flags20(static_cast<UINT>(GetModeIndex()), 512) &&
                   (!IsMultiPageLayout() || !(GetOptionFlagsB() & (2 | 8))) && !IsWatermarkOn() &&
                   !TestPrintFlagsC(1) && !IsDuplexOn() && !IsPmFlagBit2() && IsAdjustmentFree();
  if (set) ChangePrintFlags(512, 1);
}

// Keeps bits 8 to 11 of the area bits: 0x1234 gives 0x200.
LONG CDriverSettings::GetEntryClassBits(LONG sourceRow) { return GetSourceAreaBits(sourceRow) & 0xF00; }

LONG CDriverSettings::GetSourceAreaBits(LONG sourceRow) {
  LONG flags = 0;
  if (sourceRow < 0 || !GetRow64Dword8(static_cast<UINT>(sourceRow), &flags)) return 0;
  return flags;
}

// The paper table and the 16-byte records run in parallel, so the index found in one is used in
// the other. The record buffer must hold 16 bytes.
BOOL CDriverSettings::GetModelEntryRecord(LONG paperCode, void* record) {
  const LONG papers = ModelPaperCount();
  for (LONG i = 0; i < papers; ++i) {
    LONG code = 0;
    if (GetRow56Word0(static_cast<UINT>(i), &code) && code == paperCode) return CopyRow16a(static_cast<UINT>(i), record, 16);
  }
  return FALSE;
}
