// Which papers, media and print modes the paper sources offer, and the
// questions about a source that the option rules ask.
//
// Every paper, media, print-mode and mode row carries an availability word
// with two bits per paper source: bits 2i and 2i + 1 for the source row at
// position i of the model's source table.

#include "driver/ui/settings/DriverSettings.h"

namespace {

constexpr LONG kUserSizeCode = 256;
constexpr LONG kMaxSources = 16;  // the availability words have room for sixteen

// The bit of source position i, or its second bit; 0 for a position the
// words cannot hold.
DWORD SourceBit(LONG i, bool second) {
  if (i < 0 || i >= kMaxSources) return 0;
  return 1u << (2 * i + (second ? 1 : 0));
}

}  // namespace

LONG CDriverSettings::ModelPaperCount() {
  LONG count = 0;
  GetRow56Count(&count);
  return count;
}

LONG CDriverSettings::SourceRowOfCode(LONG sourceCode) {
  LONG count = 0;
  GetRow64Count(&count);
  for (LONG i = 0; i < count; ++i) {
    LONG code = 0;
    if (GetRow64Word0(static_cast<UINT>(i), &code) && code == sourceCode) return i;
  }
  return -1;
}

BOOL CDriverSettings::CurrentSourceHas(DWORD mask) { return TestRow64Flags8(static_cast<UINT>(GetSourceIndex()), mask); }
BOOL CDriverSettings::CurrentSourceHas2(DWORD mask) { return TestRow64Flags12(static_cast<UINT>(GetSourceIndex()), mask); }

DWORD CDriverSettings::GetSourceMask() { return SourceBit(GetSourceIndex(), false); }

DWORD CDriverSettings::GetSourceMaskForIndex(LONG index) {
  const bool second = (GetOptionFlagsD() & 1) && !TestRow64Flags8(static_cast<UINT>(index), 8192);
  return SourceBit(index, second);
}

DWORD CDriverSettings::GetSourceMaskForCode(LONG sourceCode) {
  LONG index = SourceRowOfCode(sourceCode);
  if (index < 0) GetRow64Count(&index);
  return GetSourceMaskForIndex(index);
}

BOOL CDriverSettings::IsPaperAvailable(LONG paperRow, DWORD mask) { return TestRow56Flags16(static_cast<UINT>(paperRow), mask); }

BOOL CDriverSettings::IsModeRowAvailableForSource(LONG modeRow, LONG sourceCode) {
  return TestRow128Flags96(static_cast<UINT>(modeRow), GetSourceMaskForCode(sourceCode));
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

BOOL CDriverSettings::IsPaperForMeasure(LONG paperRow, LONG wanted) {
  LONG measure = 0;
  if (!GetRow56Word4(static_cast<UINT>(paperRow), &measure)) return FALSE;
  measure &= 0xFFFF;
  return ((measure & 1) && (wanted & 1)) || ((measure & 2) && (wanted & 2));
}

LONG CDriverSettings::FindSourceIndex(LONG sourceCode) {
  const LONG row = SourceRowOfCode(sourceCode);
  return row < 0 ? 0 : row;
}

namespace {

// The lookup mask of a paper search by kind, for source position s.
DWORD LookupMask(LONG kind, LONG s, bool model) {
  if (s < 0 || s >= kMaxSources) return 0;
  switch (kind) {
    case 1: return 2u << (2 * s);
    case 2: return 1u << (2 * s);
    case 3: return model ? 0xFFFFFFFFu : 3u << (2 * s);
    default: return 3u << (2 * s);
  }
}

}  // namespace

BOOL CDriverSettings::FindModelEntryByValue(LONG kind, LONG code, LONG* index, LONG sourceIndex) {
  const DWORD mask = LookupMask(kind, sourceIndex, true);
  const LONG papers = ModelPaperCount();
  for (LONG i = 0; i < papers; ++i) {
    LONG rowCode = 0;
    if (GetRow56Word0(static_cast<UINT>(i), &rowCode) && rowCode == code && TestRow56Flags16(static_cast<UINT>(i), mask)) {
      if (index) *index = i;
      return TRUE;
    }
  }
  if (index) *index = 0;
  return FALSE;
}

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

BOOL CDriverSettings::IsUserPaperIndex() { return GetPaperIndex() >= ModelPaperCount(); }

LONG CDriverSettings::GetUserPaperIndex() {
  const LONG papers = ModelPaperCount();
  return GetPaperIndex() >= papers ? GetPaperIndex() - papers : 0;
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

BOOL CDriverSettings::IsMediaOptionEnabled() {
  if (CurrentSourceHas(0x400000)) return FALSE;
  return CurrentSourceHas2(2048);
}

BOOL CDriverSettings::IsSourceMediaOptionOn() {
  return TestModelFlags32(1) && !CurrentSourceHas(0x400000) && !(GetOptionFlagsD() & (2 | 8)) && GetWord478() != 1 &&
         CurrentSourceHas2(2048);
}

LONG CDriverSettings::GetPaperGroup() {
  const LONG code = (GetOptionFlagsD() & (2 | 8)) ? GetOutputPaperSize() : GetPaperSize();
  LONG index = 0, word = 0;
  if (FindPaperEntry(2, code, &index))
    GetRow56Dword24(static_cast<UINT>(index), &word);
  else if (FindUserPaperEntry(2, code, &index))
    GetPaperDword24(index, &word);
  else
    return 0;
  return (word & 15) ? (word & 15) - 1 : 0;
}

void CDriverSettings::RefreshPaperGroup() { SetWord476(GetPaperGroup()); }

BOOL CDriverSettings::SourceAllowsUserSize(LONG sourceCode) {
  const LONG source = SourceRowOfCode(sourceCode);
  if (source < 0) return FALSE;
  const LONG papers = ModelPaperCount();
  for (LONG i = 0; i < papers; ++i) {
    LONG code = 0;
    if (GetRow56Word0(static_cast<UINT>(i), &code) && code == kUserSizeCode)
      return TestRow56Flags16(static_cast<UINT>(i), GetSourceMaskForIndex(source));
  }
  return FALSE;
}

BOOL CDriverSettings::IsSpecialSource(LONG sourceCode) {
  const LONG source = SourceRowOfCode(sourceCode);
  if (source < 0) return FALSE;
  const UINT row = static_cast<UINT>(source);
  return TestRow64Flags8(row, 0x400000) || (TestModelFlags28(512) && TestRow64Flags8(row, 0x40000));
}

LONG CDriverSettings::CheckMediaAndModeForSource(LONG mediaRow, LONG sourceCode) {
  if (!IsMediaAvailableForSource(mediaRow, sourceCode)) return 50;
  if (!IsModeAvailableForSource(GetModeIndex(), sourceCode)) return 51;
  return 0;
}

LONG CDriverSettings::FindSourceForMedia() {
  LONG count = 0;
  GetRow64Count(&count);
  const LONG media = FindCurrentInModelList();
  for (LONG i = 0; i < count; ++i) {
    LONG code = 0;
    GetRow64Word0(static_cast<UINT>(i), &code);
    if (CheckMediaAndModeForSource(media, code) == 0) return i;
  }
  return 0;
}

BOOL CDriverSettings::IsSourceOptionBlocked(LONG sourceRow, LONG kind) {
  const UINT row = static_cast<UINT>(sourceRow);
  switch (kind) {
    case 1: return !TestRow64Flags8(row, 0x8000000);
    case 2: return !TestRow64Flags8(row, 0x4000000);
    case 3:
      if (TestRow64Flags12(row, 4096)) return FALSE;
      if (TestRow64Flags8(row, 0x40000) || TestRow64Flags8(row, 0x400000)) return GetDuplexSubMode() == 2;
      return TRUE;
    default: return TRUE;
  }
}
