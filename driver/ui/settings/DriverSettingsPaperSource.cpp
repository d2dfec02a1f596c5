// Paper, output paper, source and scaling changes with the fixed chains of
// follow-up rules they run.

#include "driver/ui/config/modeldata/DriverUnits.h"
#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/types/ByteOrder.h"

// ---- paper -------------------------------------------------------------------

void CDriverSettings::SetPaperSize(LONG code) {
  // The base setter stores the code and the chain then does the rest. Kind 12 tells the chain that
  // the code leads and the list index must be looked up from it.
  CDevModeFields::SetPaperSize(code);
  AfterPaperChange(12);
}

void CDriverSettings::SetPaperIndex(LONG index) {
  // Kind 13 is the reverse of 12: the index leads and the paper code is read from that row.
  CDevModeFields::SetPaperIndex(index);
  AfterPaperChange(13);
}

void CDriverSettings::SetOutputPaperSize(LONG code) {
  // With kind 14 neither paper code nor index is derived anew. While option bit 1 is clear, the
  // chain sets the output paper back to the paper.
  CDevModeFields::SetOutputPaperSize(code);
  AfterPaperChange(14);
}

void CDriverSettings::AfterPaperChange(LONG kind) {
  // Index and code have to agree before the steps below, which work from the selected paper.
  if (kind == 12) SelectPaperIndexForPaperSize();
  if (kind == 13) CDevModeFields::SetPaperSize(GetPaperCodeAt(GetPaperIndex()));
  SyncPaperDimensions();
  SyncPaperSelection();
  // Option bit 1 means that a separate output paper is in use; without it the output paper follows
  // the paper.
  if (!TestOptionFlagsD(1)) CDevModeFields::SetOutputPaperSize(GetPaperSize());
  // The paper rules may change layout and duplex, so they run before the page geometry is
  // refreshed.
  ApplyPaperKindRules();
  ApplyPaperClassRules();
  RefreshPageGeometry();
  // Layout mode -4 needs a page that is not square and whose long side is less than twice the
  // short one; any other shape falls back to mode 1.
  if (GetLayoutMode() == -4 && !IsAspectBelowDouble()) SetLayoutMode(1);
  if (IsWatermarkOn()) FitWatermarkSize();
  if (IsDuplexOn() && TestUnitFlags(1)) SetBookletDuplex();
}

void CDriverSettings::ApplyPaperClassRules() {
  LONG index = 0;
  // The class flags exist in the model's rows, so an output paper that is a user paper leaves the
  // settings as they are.
  if (!FindPaperEntry(0, GetOutputPaperSize(), &index)) return;
  LONG paperClass = 0;
  GetRow56Word6(static_cast<UINT>(index), &paperClass);
  const UINT row = static_cast<UINT>(index);
  if (TestRow56Flags20(row, 0x10000)) SetDuplexKind(1);
  if (TestRow56Flags20(row, 0x8000)) {
    // Flag 256 is cleared on entering this state, while 2048 is still off. Later runs for such a
    // paper then leave a new choice of 256 alone, which is why 2048 must be set after this test.
    if (!TestPrintFlags(2048)) ChangePrintFlags(256, 0);
    ChangePrintFlags(2048, 1);
    ChangePrintFlags(4096, paperClass == 3 ? 1 : 0);
  } else {
    ChangePrintFlags(2048 | 4096, 0);
  }
}

namespace {

bool IsSingleSheetClass(LONG paperClass) { return paperClass == 2 || paperClass == 3; }

}  // namespace

void CDriverSettings::ApplyPaperKindRules() {
  const LONG a = GetPaperClass(), b = GetOutputPaperClass();
  const bool mediaOption = IsSourceMediaOptionOn() || (!CurrentSourceHas(0x400000) && CurrentSourceHas2(2048));
  const bool byClass = IsSingleSheetClass(a) || IsSingleSheetClass(b);
  // A source with bit 4096 forces the single-page layout unless the media option applies and a
  // multi-page layout is in use. A paper or output paper of class 2 or 3 forces it regardless of
  // the source.
  const bool bySource = CurrentSourceHas(4096) && !(mediaOption && IsMultiPageLayout());
  if (byClass || bySource) {
    SetLayoutMode(1);
    ChangePrintFlags(64, 0);
  }
}

BOOL CDriverSettings::NeedsPaperKindReset() {
  const LONG a = GetPaperClass(), b = GetOutputPaperClass();
  const bool mediaOption = IsSourceMediaOptionOn() || (!CurrentSourceHas(0x400000) && CurrentSourceHas2(2048));
  // Close to the test in ApplyPaperKindRules, but the current layout is not asked: with a source
  // of bit 4096 the media option alone is enough to avoid the reset.
  return IsSingleSheetClass(a) || IsSingleSheetClass(b) || (CurrentSourceHas(4096) && !mediaOption);
}

BOOL CDriverSettings::IsMultiPageExcluded() {
  if (IsSingleSheetClass(GetPaperClass()) || IsSingleSheetClass(GetOutputPaperClass())) return 1;
  // This test looks at the source's fixed abilities and not at whether the media option is
  // switched on.
  return CurrentSourceHas(4096) && CurrentSourceHas(0x400000) && !CurrentSourceHas2(2048) ? 1 : 0;
}

void CDriverSettings::ApplyPaperSourceLayoutRules() {
  if (CurrentSourceHas(0x10000)) SetWatermarkOn(0);
  const LONG c = GetPaperClass(), k = GetOutputPaperClass();
  // For the source part, both media option questions must be answered no; class 2 or 3 on either
  // paper is enough by itself.
  if ((!IsSourceMediaOptionOn() && !IsMediaOptionEnabled() && CurrentSourceHas(4096)) || IsSingleSheetClass(c) ||
      IsSingleSheetClass(k)) {
    ChangePrintFlags(64, 0);
    CDevModeFields::SetLayoutMode(1);
    CDevModeFields::SetOptionFlagsB(0);
  }
  // Clearing bit 1 ends the use of a separate output paper for these sources.
  if (CurrentSourceHas(8192)) ChangeOptionFlagsDExact(1, 0);
}

// ---- source --------------------------------------------------------------------

void CDriverSettings::SetDefaultSource(LONG code, LONG defaults) {
  // The old code must be read before it is overwritten. For kind 11 previous is a source code, for
  // kind 15 it is a list index, and AfterSourceChange treats the two differently.
  const LONG previous = GetDefaultSource();
  CDevModeFields::SetDefaultSource(code);
  AfterSourceChange(11, previous, defaults);
}

void CDriverSettings::SetSourceIndex(LONG index, LONG defaults) {
  // Choosing the same index again skips the whole chain; SetDefaultSource has no such shortcut.
  if (index == GetSourceIndex()) return;
  const LONG previous = GetSourceIndex();
  CDevModeFields::SetSourceIndex(index);
  AfterSourceChange(15, previous, defaults);
}

void CDriverSettings::AfterSourceChange(LONG kind, LONG previous, LONG defaults) {
  SyncSourceSelection(kind);
  // The source the change came from, for the rules that compare the two.
  LONG reference = previous;
  // Whichever of code and index was set, the other is derived here, since later steps use both.
  if (kind == 15) {
    LONG code = 0;
    GetRow64Word0(static_cast<UINT>(GetSourceIndex()), &code);
    CDevModeFields::SetDefaultSource(code);
  } else if (kind == 11) {
    const LONG row = SourceRowOfCode(GetDefaultSource());
    if (row >= 0) {
      CDevModeFields::SetSourceIndex(row);
      reference = row;
    } else {
      const LONG previousRow = SourceRowOfCode(previous);
      if (previousRow >= 0) reference = previousRow;
    }
  }
  ApplySourceFinishingRules();
  // With model flag 512 the print flag is set or cleared to match the source. Other models have it
  // cleared when the source lacks 0x4000 and keep their setting otherwise.
  if (TestModelFlags28(512))
    ChangePrintFlagsC(256, CurrentSourceHas(0x4000) && !CurrentSourceHas(0x80000) ? 1 : 0);
  else if (!CurrentSourceHas(0x4000))
    ChangePrintFlagsC(256, 0);
  const LONG source = GetDefaultSource();
  if (TestModelFlags28(512) && TestOptionFlagsD(8) &&
      (IsSpecialNon4000Source(source) || SourceHasFlags4000And40000(source)))
    SetScalingMode(-2);
  const BOOL sameFlags = HasSameSourceFlags(reference);
  if (kind == 15) ApplyRollPaperCutRules(sameFlags);
  if (source != 4 && source != 259) CheckCustomSizeWithinSourceLimits();
  ApplySourceCouplings(defaults);
  // The mask is the bit of the new source, so the source index must be settled before this point.
  ReselectPaperForSource(GetSourceBit(GetSourceIndex()));
  RefreshPageGeometry();
  EnsureOutputPaperAvailableForSource();
  if (!TestModelFlags28(256)) ApplySourceChangeRules(defaults);
  RefreshPrintFlagsB8();
  if (CurrentSourceHas(8192)) {
    SetScalingMode(-2);
    if (!IsSourceOptionBlocked(GetSourceIndex(), GetDuplexMode())) SetDuplexKind(1);
  }
  if (!(CurrentSourceHas(0x100000) && IsSourceOptionBlocked(GetSourceIndex(), GetDuplexMode()))) SetDuplexKind(1);
}

void CDriverSettings::ApplySourceCouplings(LONG defaults) {
  const bool d = defaults == 1;
  LONG flags = 0;
  GetRow64Dword8(static_cast<UINT>(GetSourceIndex()), &flags);
  // Collate and print flag 128 are left alone while duplex is on, unless the source has bit 4 in
  // its second flag set.
  const bool independent = !IsDuplexOn() || CurrentSourceHas2(4);
  if (independent) {
    // Each hex digit of the flags steers one setting: 1 and 2 give a default, applied when
    // defaults is 1, while 3 and 4 force the value. With 0x342, collate goes off if defaults is 1,
    // print flag 128 is forced off and option C bit 1 is forced on.
    switch (flags & 0xF) {
      case 1: if (d) SetCollate(1); break;
      case 2: if (d) SetCollate(0); break;
      case 3: SetCollate(1); break;
      case 4: SetCollate(0); break;
      default: break;
    }
    if (!TestModelFlags28(256)) {
      switch (flags & 0xF0) {
        case 16: if (d) ChangePrintFlags(128, 1); break;
        case 32: if (d) ChangePrintFlags(128, 0); break;
        case 48: ChangePrintFlags(128, 1); break;
        case 64: ChangePrintFlags(128, 0); break;
        default: break;
      }
    }
  }
  // Unlike the two digits above, this one applies in duplex too.
  switch (flags & 0xF00) {
    case 256: if (d) ChangeOptionFlagsC(1, 1); break;
    case 512: if (d) ChangeOptionFlagsC(1, 0); break;
    case 768: ChangeOptionFlagsC(1, 1); break;
    case 1024: ChangeOptionFlagsC(1, 0); break;
    default: break;
  }
  RefreshSourceOptionKind();
  ApplySourceLayoutRule(defaults);
  ApplyPaperKindRules();
  ApplySourceScalingRules();
  if (CurrentSourceHas(0x10000)) SetWatermarkOn(0);
  if (independent && CurrentSourceHas(0x800000) && !(TestUnitFlags(32) && GetOrientation() == 2)) SetPrintFlag256(0);
  if (CurrentSourceHas(0x20000)) ChangeOptionFlagsC(2, 0);
}

void CDriverSettings::RefreshSourceOptionKind() {
  // Models with this flag get kind 2 or 3 on each call. On others kind 2 is set when the source
  // has the bit, and nothing is reset when it does not.
  if (TestModelFlags20(0x800000))
    SetOptionFlagsCBit(CurrentSourceHas2(256) ? 2 : 3);
  else if (CurrentSourceHas2(256))
    SetOptionFlagsCBit(2);
}

void CDriverSettings::ReselectPaperForSource(DWORD mask) {
  const LONG code = GetPaperSize();
  const LONG papers = ModelPaperCount();
  bool found = false;
  for (LONG i = 0; i < papers && !found; ++i) {
    // One code may stand in several rows, so a row counts when it has the code and the source
    // offers it; the first such row wins.
    if (IsPaperCodeAt(code, i) && IsPaperAvailable(i, mask)) {
      CDevModeFields::SetPaperIndex(i);
      found = true;
    }
  }
  // Among the user papers up to the current one.
  for (LONG j = 0; !found && j <= GetPaperIndex() - papers; ++j) {
    // User papers are numbered after the model's: with 40 model papers and index 42, entries 0 to
    // 2 are tried. An index inside the model's rows makes the bound negative and skips the loop.
    LONG id = 0;
    if (GetPaperId(j, &id) && id == code && IsUserPaperAvailable(j, mask)) {
      CDevModeFields::SetPaperIndex(papers + j);
      found = true;
    }
  }
  if (!found) {
    // The first paper of the user's measurement system the source offers.
    const LONG measure = IsMetricLocale() ? 1 : 2;
    LONG row = -1, firstAvailable = -1;
    for (LONG i = 0; i < papers && row < 0; ++i) {
      if (!IsPaperAvailable(i, mask)) continue;
      if (firstAvailable < 0) firstAvailable = i;
      if (IsPaperForMeasure(i, measure)) row = i;
    }
    // A paper of the wrong measurement system is better than one the source cannot feed. If no row
    // is available at all, the present paper stays.
    if (row < 0) row = firstAvailable;
    if (row >= 0) {
      CDevModeFields::SetPaperIndex(row);
      CDevModeFields::SetPaperSize(GetPaperCodeAt(row));
      // The public size must follow the new row, converted from 1/360 inch to tenths of a
      // millimetre: 3600 becomes 2540.
      BYTE extent[8] = {};
      GetRow56Qword8(static_cast<UINT>(row), extent, sizeof extent);
      StorePublicPaperSize(Inch360ToTenthMm(static_cast<LONG>(LoadLE32(extent))),
                           Inch360ToTenthMm(static_cast<LONG>(LoadLE32(extent + 4))));
    }
  }
  LONG users = 0;
  GetUsedPaperCount(&users);
  // A user paper with the same code takes over from a model row found above. This pass covers the
  // entire user list, not just the entries up to the current index.
  for (LONG j = 0; j < users; ++j) {
    LONG id = 0;
    if (GetPaperId(j, &id) && id == GetPaperSize() && IsUserPaperAvailable(j, mask)) {
      CDevModeFields::SetPaperIndex(papers + j);
      break;
    }
  }
  EnsurePaperAvailableForSource();
}

LONG CDriverSettings::FindSourceForMedia() {
  LONG count = 0;
  GetRow64Count(&count);
  const LONG media = FindCurrentInModelList();
  for (LONG i = 0; i < count; ++i) {
    LONG code = 0;
    GetRow64Word0(static_cast<UINT>(i), &code);
    // A result of 0 means the source accepts the media. If none does, row 0 is returned, which a
    // caller cannot tell from a real match on row 0.
    if (CheckMediaAndModeForSource(media, code) == 0) return i;
  }
  return 0;
}

LONG CDriverSettings::GetDefaultPaperRowForSource() { return FindDefaultPaperRow(GetSourceMask()); }

// ---- scaling -----------------------------------------------------------------------

void CDriverSettings::SetOptionFlagsD(LONG flags) {
  // The old flags decide which output paper is taken, so they are read before the new ones are
  // stored.
  const LONG previous = GetOptionFlagsD();
  CDevModeFields::SetOptionFlagsD(flags);
  AfterScalingChange(previous);
}

// The output paper follows a switch to fitting or scaling: the paper itself
// when output paper was not in use, the locale's paper when neither was on.
void CDriverSettings::TakeOutputPaperForScaling(LONG previous) {
  // Previous flags of 0 give the paper itself, 1 gives the locale's paper, and 3 keeps the output
  // paper chosen earlier, because fitting or scaling was already on.
  if (!(previous & 1))
    CDevModeFields::SetOutputPaperSize(GetPaperSize());
  else if (!(previous & (2 | 8)))
    ReselectOutputPaperByLocale();
  ChangeOptionFlagsDExact(1, 1);
}

void CDriverSettings::AfterScalingChange(LONG previous) {
  const LONG flags = GetOptionFlagsD();
  // Bits 2 and 8 exclude each other and bit 4 goes with 2. If both are set, 2 wins: 10 becomes 6.
  if (flags & 2) {
    CDevModeFields::SetOptionFlagsD((flags & ~8) | 4);
  } else if (flags & 8) {
    CDevModeFields::SetOptionFlagsD(flags & ~(2 | 4));
  } else {
    CDevModeFields::SetOptionFlagsD(0);
    ResetScaling();
    RefreshPageGeometry();
    ApplyPaperSourceLayoutRules();
    return;
  }
  TakeOutputPaperForScaling(previous);
  RefreshPageGeometry();
  ApplyPaperSourceLayoutRules();
}

void CDriverSettings::SetScalingMode(LONG mode) {
  const LONG previous = GetOptionFlagsD();
  if (mode == 2 || mode == 8) {
    // The old mode's bits are removed as the new ones go in: 9 with mode 2 becomes 7, and 6 with
    // mode 8 becomes 8.
    CDevModeFields::SetOptionFlagsD(mode == 2 ? (previous & ~8) | 2 | 4 : (previous & ~(2 | 4)) | 8);
    TakeOutputPaperForScaling(previous);
    if (CurrentSourceHas(0x400000) && IsMultiPageLayout()) SetLayoutMode(1);
  } else {
    // Any other mode, such as the -2 passed by AfterSourceChange, turns scaling off. Bit 1 has to
    // be clear before ResetScaling, whose paper change would otherwise keep a separate output
    // paper.
    CDevModeFields::SetOptionFlagsD(0);
    ResetScaling();
  }
  RefreshPageGeometry();
  ApplyPaperSourceLayoutRules();
}

void CDriverSettings::ResetScaling() {
  SetScalePercent(100);
  // If the source cannot feed the current paper, the output paper becomes the paper. This must
  // come before the next line, which overwrites the output paper.
  if (!(GetSourceMask() & static_cast<DWORD>(GetPaperAvailabilityBits()))) SetPaperSize(GetOutputPaperSize());
  CDevModeFields::SetOutputPaperSize(GetPaperSize());
  RefreshPageGeometry();
  ApplyPaperClassRules();
  if (IsDuplexOn() && TestUnitFlags(1)) SetBookletDuplex();
  if (GetLayoutMode() == -4 && !IsAspectBelowDouble()) SetLayoutMode(1);
}
