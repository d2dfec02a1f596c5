// What a paper source decides about the finishing options: cutting, roll
// paper, borderless printing, collating, scaling to an output paper and
// duplex; and the small setters of the option words, each of which
// re-checks the page geometry.

#include "driver/ui/settings/DriverSettings.h"

namespace {

// Each source takes two bits of a DWORD, so 16 sources fill all 32 bits and GetSourceBit cannot
// number more.
constexpr LONG kMaxSources = 16;
constexpr DWORD kDuplexUnitFlags = 1 | 4 | 32 | 64;

}  // namespace

// ---- setters ---------------------------------------------------------------------

void CDriverSettings::ClearValue368() { SetSizeRowWord368(0); }

void CDriverSettings::SetOptionFlagsB(LONG value) {
  CDevModeFields::SetOptionFlagsB(value);
  RecomputeGeometry();
}

// XOR flips the bits in mask, so a second call with the same mask restores the word.
void CDriverSettings::ToggleOptionFlagsB(LONG mask) {
  CDevModeFields::SetOptionFlagsB(GetOptionFlagsB() ^ mask);
  RefreshPageGeometry();
}

// Just the value 1 switches the bits on; another nonzero value switches them off. SetPrintFlag256
// differs, because there every nonzero value means on.
void CDriverSettings::SetOptionFlagsBBits(LONG mask, LONG on) {
  ChangeOptionFlagsBExact(static_cast<DWORD>(mask), on == 1 ? 1 : 0);
  RefreshPageGeometry();
}

void CDriverSettings::SetValue874(LONG value) { SetWord874(value); }

void CDriverSettings::SetPrintFlagsD(LONG value) {
  CDevModeFields::SetPrintFlagsD(value);
  RecomputeGeometry();
}

void CDriverSettings::SetPrintFlag256(LONG on) {
  ChangePrintFlags(256, on != 0 ? 1 : 0);
  RecomputeGeometry();
}

// kind packs a bit and a state: 0 and 1 clear and set bit 1, 2 and 3 clear and set bit 2. An
// unknown kind leaves the flags alone but still recomputes the geometry.
void CDriverSettings::SetOptionFlagsCBit(LONG kind) {
  switch (kind) {
    case 0: ChangeOptionFlagsC(1, 0); break;
    case 1: ChangeOptionFlagsC(1, 1); break;
    case 2: ChangeOptionFlagsC(2, 0); break;
    case 3: ChangeOptionFlagsC(2, 1); break;
    default: break;
  }
  RecomputeGeometry();
}

// Flag 8192 picks the lower bit of the source's pair, otherwise the upper one is used. Source 3
// gives 1 << 6 = 64 with the flag and 1 << 7 = 128 without it. An index outside 0 to 15 gives 0,
// which also keeps the shift in range.
DWORD CDriverSettings::GetSourceBit(LONG sourceIndex) {
  if (sourceIndex < 0 || sourceIndex >= kMaxSources) return 0;
  const bool first = TestRow64Flags8(static_cast<UINT>(sourceIndex), 8192) != FALSE;
  return 1u << (2 * sourceIndex + (first ? 0 : 1));
}

BOOL CDriverSettings::HasSameSourceFlags(LONG sourceIndex) {
  LONG other = 0, current = 0;
  if (!GetRow64Dword8(static_cast<UINT>(sourceIndex), &other)) return FALSE;
  GetRow64Dword8(static_cast<UINT>(GetSourceIndex()), &current);
  return other == current;
}

void CDriverSettings::RefreshPrintFlagsB8() {
  if (TestPrintFlagsC(1)) {
    ChangePrintFlagsB(8, 1);
  } else {
    const bool paperAllows = IsUserPaperIndex() ? TestPaperFlags20(GetUserPaperIndex(), 1) != FALSE
                                                : TestRow56Flags20(static_cast<UINT>(GetPaperIndex()), 1) != FALSE;
    if (paperAllows) {
      ChangePrintFlagsB(8, 1);
      return;
    }
    ChangePrintFlagsB(8, TestRow240Flags20(static_cast<UINT>(GetModeIndex()), 512) ? 1 : 0);
  }
  // This runs last so that an adjustment that is not free overrides a mode row that has just
  // cleared the bit.
  if (!IsAdjustmentFree()) ChangePrintFlagsB(8, 1);
}

// ---- duplex kind ---------------------------------------------------------------------

void CDriverSettings::SetDuplexKind(LONG kind) {
  // Read before the rules and resets below can change the margin, so the simplex paths clamp the
  // value that was set on entry.
  const LONG low = GetBindingMarginRange() & 0xFFFF;
  // Asking for the kind already set skips the paper rules and AfterDuplexChange; it just brings
  // collating or the unit flags back in line.
  if (kind == GetDuplex()) {
    if (kind == 2 || kind == 3)
      SetCollate(1);
    else
      ChangeUnitFlags(kDuplexUnitFlags, 0);
    return;
  }
  ApplyPaperKindRules();
  // A source that cannot print both sides, or a paper that must not, ends
  // in simplex: the kind asked for is not taken over it.
  auto simplex = [&] {
    SetDuplex(1);
    SetBindingMarginClamped(low);
    AfterDuplexChange();
  };
  if (CurrentSourceHas(8192)) {
    // Simplex before the scaling reset, which runs the paper rules that may
    // ask for simplex again.
    SetDuplex(1);
    SetScalingMode(-2);
    simplex();
    return;
  }
  if (!CurrentSourceHas(0x100000) || !IsSourceOptionBlocked(GetSourceIndex(), GetDuplexMode())) {
    simplex();
    return;
  }
  LONG index = 0;
  // Model papers are searched first, user papers when no model row matches. Flag 0x10000 in either
  // table turns the request into kind 1, which then passes the range check and takes the normal
  // path.
  const bool simplexPaper = FindPaperEntry(0, GetOutputPaperSize(), &index)
                                ? TestRow56Flags20(static_cast<UINT>(index), 0x10000) != FALSE
                                : FindUserPaperEntry(0, GetOutputPaperSize(), &index) && TestPaperFlags20(index, 0x10000);
  if (simplexPaper) kind = 1;
  if (kind < 1 || kind > 3) {
    simplex();
    return;
  }
  SetDuplex(kind);
  if (kind == 1) SetBindingMarginClamped(low);
  AfterDuplexChange();
}

// ---- rules of the current source ---------------------------------------------------------

void CDriverSettings::ApplySourceFinishingRules() {
  LONG cutter = 0;
  if ((TestModelFlags28(16) || TestModelFlags28(32)) && (!GetCutterInfo(&cutter) || cutter == 0))
    ChangePrintFlagsD(1 | 2, 0);
  if (CurrentSourceHas(0x4000) || CurrentSourceHas(1)) {
    ChangePrintFlagsC(1, 1);
  } else {
    ChangePrintFlagsC(1 | 256 | 32 | 64, 0);
    ChangePrintFlagsD(1 | 2 | 8, 0);
  }
  // The conditional covers the whole || expression, so source 268 sets the bit even without flag
  // 0x40000.
  ChangePrintFlagsC(8, CurrentSourceHas(0x40000) || GetDefaultSource() == 268 ? 1 : 0);
  ChangePrintFlagsC(128, CurrentSourceHas(0x80000) ? 1 : 0);
  // This works one way: a source without the flag does not turn the watermark back on.
  if (CurrentSourceHas(0x10000)) SetWatermarkOn(0);
  ChangePrintFlags(4, CurrentSourceHas(0x400000) ? 1 : 0);
}

// Bits 1 and 128 of the C flags, tested below, are the ones ApplySourceFinishingRules derives from
// the current source, so they must be up to date before this runs.
void CDriverSettings::ApplyRollPaperCutRules(LONG keep) {
  if (!TestModelFlags28(256)) {
    if (GetDefaultSource() != 530) ChangePrintFlagsC(4, 0);
    return;
  }
  const LONG source = SourceRowOfCode(GetDefaultSource());
  const bool cutSheet = source >= 0 && TestRow64Flags12(static_cast<UINT>(source), 4) &&
                        !TestRow64Flags8(static_cast<UINT>(source), 0x40000);
  if (!TestPrintFlagsC(1) || TestPrintFlagsC(128)) ChangePrintFlagsC(32, 0);
  if (cutSheet) {
    ChangePrintFlagsD(1, 0);
    ChangePrintFlagsC(2, 0);
  }
  if ((TestPrintFlagsC(1) && !TestPrintFlagsC(128)) || cutSheet) ChangePrintFlagsC(4, 0);
  // This follows the cut-sheet clearing, so with keep at 0 it can set D bit 1 again for a source
  // that was just cleared.
  if (!keep && (TestPrintFlagsC(1) || TestPrintFlagsC(128))) {
    ChangePrintFlagsD(1, 1);
    ChangePrintFlagsC(2, 0);
  }
}

// The low four bits of the source's flag word hold the rule: 1 and 2 need force to be 1, while 3
// and 4 apply on every call. A word of 0x4003 masks to 3 and switches collating on; values outside
// 1 to 4 leave it unchanged.
void CDriverSettings::ApplyCollateFromSource(LONG force) {
  LONG flags = 0;
  GetRow64Dword8(static_cast<UINT>(GetSourceIndex()), &flags);
  switch (flags & 0xF) {
    case 1: if (force == 1) SetCollate(1); break;
    case 2: if (force == 1) SetCollate(0); break;
    case 3: SetCollate(1); break;
    case 4: SetCollate(0); break;
    default: break;
  }
}

void CDriverSettings::ApplySourceLayoutRule(LONG enabled) {
  if (enabled != 1 || !CurrentSourceHas(4096)) return;
  const LONG layout = GetLayoutMode();
  if ((IsSourceMediaOptionOn() || IsMediaOptionEnabled()) && layout != 1 && layout != 2 && layout != 3) {
    SetOptionFlagsBBits(11, 0);
  } else {
    CDevModeFields::SetLayoutMode(1);
    CDevModeFields::SetOptionFlagsB(0);
    ChangePrintFlags(128, 0);
  }
}

void CDriverSettings::ApplySourceScalingRules() {
  if (CurrentSourceHas(8192)) ChangeOptionFlagsDExact(1 | 8 | 2 | 4, 0);
  const LONG source = GetDefaultSource();
  if (TestModelFlags28(512) && (source == 258 || source == 264 || source == 531) && GetWord478() == 1)
    SetScalingMode(-2);
}

void CDriverSettings::ApplySourceChangeRules(LONG full) {
  if (!TestModelFlags28(512)) {
    if (!TestModelFlags28(256) && TestPrintFlagsC(1) && full) ChangePrintFlagsC(256 | 32 | 64, 0);
    return;
  }
  const LONG s = GetDefaultSource();
  // Roll feeds: continuous paper (0x4000) that is not cut sheet (0x40000);
  // cut sources: sheets cut to the edge (0x400000 or 0x40000) without 0x4000.
  const bool roll = SourceFlag(s, 0x4000) && !SourceFlag(s, 0x40000);
  const bool cut = !SourceFlag(s, 0x4000) && (SourceFlag(s, 0x400000) || SourceFlag(s, 0x40000));
  const bool rollOrSecond = roll || SourceHasFlag2_4(s);
  if (cut) SetOptionFlagsCBit(3);
  if (rollOrSecond) {
    // With bit 256 set, bit 4 is dropped and bit 32 may stay; without it the choice is reversed.
    ChangePrintFlagsC(TestPrintFlagsC(256) ? 4 : 32, 0);
    if (SourceFlag(s, 0x40000)) ChangePrintFlagsC(32 | 2 | 4, 0);
  } else {
    ChangePrintFlagsC(32 | 2 | 4, 0);
  }
  // The steps above hold for every source check; those below reset choices and so run just for a
  // full change.
  if (!full) return;
  if (rollOrSecond) {
    ChangePrintFlagsC(32 | 2, 0);
    if (!roll) {
      ChangePrintFlags(128, 0);
      if (s == 257) {
        SetWord478(1);
        SetWord476(GetPaperGroup());
      } else {
        SetWord478(0);
      }
    }
  } else if (cut) {
    SetOptionFlagsCBit(3);
    SetWord478(0);
  } else {
    SetOptionFlagsCBit(2);
  }
  SetPrintFlag256(0);
  // Source 256 is the one source that keeps duplex through a full change.
  if (s != 256 && IsDuplexOn()) SetDuplexKind(1);
}

void CDriverSettings::NormaliseBindingEdge() {
  if (!IsBookletDuplex()) return;
  const bool upright = IsPrintableShapeUpright() != FALSE;
  const LONG edge = GetBindingEdge();
  // Edge 2 belongs to the shape that is not upright, edges 0 and 1 to the upright one. When the
  // edge moves, the margin is clamped again; when it already fits, the margin is left untouched.
  if (upright && edge == 2)
    SetBindingEdge0();
  else if (!upright && (edge == 0 || edge == 1))
    SetBindingEdge2();
  else
    return;
  SetBindingMarginClamped(GetBindingMarginRange() & 0xFFFF);
}

// ---- media and paper tests ------------------------------------------------------------------

BOOL CDriverSettings::IsMediaUsableWithSource(LONG sourceCode) {
  const LONG media = FindCurrentInModelList();
  const UINT row = static_cast<UINT>(media);
  if (TestRow48Flags8(row, 512) && IsAutoDuplexKind()) return FALSE;
  if (TestRow48Flags8(row, 8192) && sourceCode == 2) return FALSE;
  if (!IsMediaAvailableForSource(media, sourceCode)) return FALSE;
  if (TestRow48Flags8(row, 2048) && GetWord760() == 2) SetWord760(1);
  return TRUE;
}

BOOL CDriverSettings::CheckSourceForMedia(LONG sourceCode) {
  if (!IsMediaUsableWithSource(sourceCode)) return FALSE;
  LONG row = SourceRowOfCode(sourceCode);
  // A code without a table row is judged by the flags of row 0.
  if (row < 0) row = 0;
  if (TestRow64Flags8(static_cast<UINT>(row), 0x4000000) && IsAutoDuplexKind()) ResetDuplexForModel();
  if (TestRow64Flags8(static_cast<UINT>(row), 0x10000000) && GetWord760() == 2) SetWord760(1);
  return TRUE;
}

void CDriverSettings::ApplyPaperFlagRules(LONG paperCode) {
  LONG index = 0;
  if (!FindPaperEntry(0, paperCode, &index)) return;
  const UINT row = static_cast<UINT>(index);
  if (TestRow56Flags20(row, 16) && IsAutoDuplexKind()) ResetDuplexForModel();
  if (TestRow56Flags20(row, 32) && GetWord760() == 2) SetWord760(1);
  if (TestRow56Flags20(row, 64) && GetSizeRowBytes416() == 1) SetSizeRowBytes416(0);
}

// Kind 1 is accepted at once with no side effect. Another kind must pass the source, media and
// paper flags, and its acceptance also lowers word 760 from 2 to 1.
BOOL CDriverSettings::IsOptionAllowedForSelection(LONG kind) {
  if (kind == 1) return TRUE;
  if (CurrentSourceHas(0x4000000)) return FALSE;
  if (TestRow48Flags8(static_cast<UINT>(FindCurrentInModelList()), 512)) return FALSE;
  if (TestRow56Flags20(static_cast<UINT>(GetPaperIndex()), 16)) return FALSE;
  if (GetWord760() == 2) SetWord760(1);
  return TRUE;
}
