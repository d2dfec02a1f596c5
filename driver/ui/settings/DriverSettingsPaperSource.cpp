// Paper, output paper, source and scaling changes with the follow-up rules
// they run, the default paper by the user's measurement system, and the
// finishing and option-switch rules of a paper source.
//
// Not built yet, and so not run by the changes below: the watermark size
// and booklet follow-ups of a paper change and of a scaling reset; of a
// source change, the scaling rule of roll sources, the roll-paper cut
// rules, the custom-size check, the source's default couplings, the paper
// reselection, the output-paper check, the cut, roll and duplex rules of a
// new source and the refresh of PrintFlagsB flag 8.

#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/ByteOrder.h"
#include "platform/base/UserLanguage.h"

namespace {

constexpr LONG kUserSizeCode = 256;
constexpr LONG kPublicSizeLimit = 0x7FFF;
constexpr DWORD kPaperLengthField = 0x4;  // DM_PAPERLENGTH
constexpr DWORD kPaperWidthField = 0x8;   // DM_PAPERWIDTH

LONG Inch360ToTenthMm(LONG v) { return (v * 254 + 180) / 360; }
LONG HundredthInchToTenthMm(LONG v) { return (v * 254 + 50) / 100; }
LONG TenthMmToHundredthInch(LONG v) { return (v * 100 + 127) / 254; }

// LOCALE_IMEASURE of the user's locale: "0" metric, "1" US.
WCHAR MeasureOfLocale() {
  WCHAR measure[4] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, 4);
  return measure[0];
}

}  // namespace

// ---- paper -------------------------------------------------------------------

void CDriverSettings::SetPaperSize(LONG code) {
  CDevModeFields::SetPaperSize(code);
  AfterPaperChange(12);
}

void CDriverSettings::SetPaperIndex(LONG index) {
  CDevModeFields::SetPaperIndex(index);
  AfterPaperChange(13);
}

void CDriverSettings::SetOutputPaperSize(LONG code) {
  CDevModeFields::SetOutputPaperSize(code);
  AfterPaperChange(14);
}

void CDriverSettings::AfterPaperChange(LONG kind) {
  if (kind == 12) SelectPaperIndexForPaperSize();
  if (kind == 13) CDevModeFields::SetPaperSize(GetPaperCodeAt(GetPaperIndex()));
  SyncPaperDimensions();
  SyncPaperSelection();
  if (!(GetOptionFlagsD() & 1)) CDevModeFields::SetOutputPaperSize(GetPaperSize());
  ApplyPaperKindRules();
  ApplyPaperClassRules();
  RefreshPageGeometry();
  if (GetLayoutMode() == -4 && !IsAspectBelowDouble()) SetLayoutMode(1);
}

LONG CDriverSettings::FindDefaultPaperRow(DWORD mask) {
  const LONG measure = IsMetricLocale() ? 1 : 2;
  const LONG papers = ModelPaperCount();
  LONG firstAvailable = -1;
  for (LONG i = 0; i < papers; ++i) {
    if (!IsPaperAvailable(i, mask)) continue;
    if (IsPaperForMeasure(i, measure)) return i;
    if (firstAvailable < 0) firstAvailable = i;
  }
  return firstAvailable < 0 ? 0 : firstAvailable;
}

LONG CDriverSettings::GetDefaultPaperRowForSource() { return FindDefaultPaperRow(GetSourceMask()); }

void CDriverSettings::SelectPaperIndexForPaperSize() {
  DWORD mask = GetSourceMask();
  if (GetDialogFlags() & 8) mask |= mask << 1;
  const LONG code = GetPaperSize();
  const LONG papers = ModelPaperCount();
  for (LONG i = 0; i < papers; ++i) {
    LONG rowCode = 0;
    if (GetRow56Word0(static_cast<UINT>(i), &rowCode) && rowCode == code && IsPaperAvailable(i, mask)) {
      CDevModeFields::SetPaperIndex(i);
      return;
    }
  }
  LONG users = 0;
  GetUsedPaperCount(&users);
  for (LONG j = 0; j < users; ++j) {
    LONG id = 0;
    if (GetPaperId(j, &id) && id == code && IsUserPaperAvailable(j, mask)) {
      CDevModeFields::SetPaperIndex(papers + j);
      return;
    }
  }
  const LONG row = GetDefaultPaperRowForSource();
  CDevModeFields::SetPaperIndex(row);
  CDevModeFields::SetPaperSize(GetPaperCodeAt(row));
}

// dmPaperWidth and dmPaperLength in 0.1 mm; a size the 16-bit fields cannot
// hold leaves both 0 and out of dmFields.
void CDriverSettings::StorePublicPaperSize(LONG width, LONG length) {
  DWORD fields = static_cast<DWORD>(GetFields());
  if (width > kPublicSizeLimit || length > kPublicSizeLimit) {
    SetPaperWidth(0);
    SetPaperLength(0);
    fields &= ~(kPaperLengthField | kPaperWidthField);
  } else {
    SetPaperWidth(width);
    SetPaperLength(length);
    fields |= kPaperLengthField | kPaperWidthField;
  }
  SetFields(static_cast<LONG>(fields));
}

bool CDriverSettings::IsRollPaperCase() {
  return (GetDefaultSource() == 257 && TestPrintFlagsC(256)) || GetWord478() == 1;
}

void CDriverSettings::SyncPaperDimensions() {
  SIZE size{};
  GetPaperSizeTenthMm(&size);
  LONG width = size.cx;
  if (IsRollPaperCase()) {
    const bool inch = GetUserPaperUnit() == 2;
    if (GetPaperSize() == kUserSizeCode) {
      width = inch ? HundredthInchToTenthMm(GetUserPaperWidth()) : GetUserPaperWidth();
    } else if (IsUserPaperIndex()) {
      BYTE extent[8] = {};
      CopyPaperExtent(GetUserPaperIndex(), extent, sizeof extent);
      const LONG w = static_cast<LONG>(LoadLE32(extent));
      width = inch ? HundredthInchToTenthMm(w) : w;
    } else {
      BYTE extent[8] = {};
      GetRow56Qword8(static_cast<UINT>(GetPaperIndex()), extent, sizeof extent);
      width = Inch360ToTenthMm(static_cast<LONG>(LoadLE32(extent)));
    }
  }
  StorePublicPaperSize(width, size.cy);
  if (IsUserPaperIndex()) {
    LONG unit = 0;
    GetPaperUnit(GetUserPaperIndex(), &unit);
    SetUserPaperUnit(unit == 1 ? 1 : 2);
  }
}

void CDriverSettings::SyncPaperSelection() {
  const DWORD single = GetSourceMask();
  const DWORD both = single | single << 1;
  const LONG code = GetPaperSize(), output = GetOutputPaperSize();
  const LONG papers = ModelPaperCount();
  LONG found = -1;
  bool outputAvailable = false;
  for (LONG i = 0; i < papers; ++i) {
    LONG rowCode = 0;
    GetRow56Word0(static_cast<UINT>(i), &rowCode);
    if (rowCode == code && IsPaperAvailable(i, both)) found = i;
    if (rowCode == output && IsPaperAvailable(i, single)) outputAvailable = true;
  }
  LONG users = 0;
  GetUsedPaperCount(&users);
  // The first user paper with a code, or -1.
  auto firstUser = [&](LONG wanted) {
    for (LONG j = 0; j < users; ++j) {
      LONG id = 0;
      if (GetPaperId(j, &id) && id == wanted) return j;
    }
    return LONG{-1};
  };
  if (found >= 0) {
    CDevModeFields::SetPaperIndex(found);
  } else {
    const LONG user = firstUser(code);
    if (user >= 0 && IsUserPaperAvailable(user, both)) {
      CDevModeFields::SetPaperIndex(papers + user);
      SyncPaperDimensions();
    } else {
      for (LONG i = 0; i < papers; ++i) {
        if (!IsPaperAvailable(i, both)) continue;
        CDevModeFields::SetPaperIndex(i);
        CDevModeFields::SetPaperSize(GetPaperCodeAt(i));
        SyncPaperDimensions();
        break;
      }
    }
  }
  if (outputAvailable) return;
  const LONG user = firstUser(output);
  if (user >= 0 && IsUserPaperAvailable(user, single)) return;
  for (LONG i = 0; i < papers; ++i) {
    if (IsPaperAvailable(i, single)) {
      CDevModeFields::SetOutputPaperSize(GetPaperCodeAt(i));
      return;
    }
  }
}

LONG CDriverSettings::GetPaperClass() {
  const LONG papers = ModelPaperCount();
  const LONG index = GetPaperIndex();
  LONG value = 0;
  if (index < papers) {
    GetRow56Word6(static_cast<UINT>(index), &value);
    return value;
  }
  if (GetPaperLandscape(index - papers, &value)) return value;
  for (LONG i = 0; i < papers; ++i) {
    LONG code = 0;
    if (GetRow56Word0(static_cast<UINT>(i), &code) && code == kUserSizeCode) {
      GetRow56Word6(static_cast<UINT>(i), &value);
      return value;
    }
  }
  return 0;
}

LONG CDriverSettings::GetOutputPaperClass() {
  LONG index = 0, value = 0;
  if (FindPaperEntry(0, GetOutputPaperSize(), &index)) {
    GetRow56Word6(static_cast<UINT>(index), &value);
    return value;
  }
  if (FindUserPaperEntry(0, GetOutputPaperSize(), &index)) {
    GetPaperLandscape(index, &value);
    return value;
  }
  return 0;
}

LONG CDriverSettings::GetPaperAvailabilityBits() {
  const LONG papers = ModelPaperCount();
  const LONG index = GetPaperIndex();
  LONG bits = 0;
  if (index < papers) {
    GetRow56Dword16(static_cast<UINT>(index), &bits);
    return bits;
  }
  if (GetPaperSourceMask(index - papers, &bits)) return bits;
  for (LONG i = 0; i < papers; ++i) {
    LONG code = 0;
    if (GetRow56Word0(static_cast<UINT>(i), &code) && code == kUserSizeCode) {
      GetRow56Dword16(static_cast<UINT>(i), &bits);
      return bits;
    }
  }
  return 0;
}

void CDriverSettings::ApplyPaperClassRules() {
  LONG index = 0;
  if (!FindPaperEntry(0, GetOutputPaperSize(), &index)) return;
  LONG paperClass = 0;
  GetRow56Word6(static_cast<UINT>(index), &paperClass);
  const UINT row = static_cast<UINT>(index);
  if (TestRow56Flags20(row, 0x10000)) SetDuplexKind(1);
  if (TestRow56Flags20(row, 0x8000)) {
    if (!TestPrintFlags(2048)) ChangePrintFlags(256, 0);
    ChangePrintFlags(2048, 1);
    ChangePrintFlags(4096, paperClass == 3 ? 1 : 0);
  } else {
    ChangePrintFlags(2048 | 4096, 0);
  }
}

void CDriverSettings::ApplyPaperKindRules() {
  const LONG a = GetPaperClass(), b = GetOutputPaperClass();
  const bool mediaOption = IsSourceMediaOptionOn() || (!CurrentSourceHas(0x400000) && CurrentSourceHas2(2048));
  const bool byClass = a == 2 || a == 3 || b == 2 || b == 3;
  const bool bySource = CurrentSourceHas(4096) && !(mediaOption && IsMultiPageLayout());
  if (byClass || bySource) {
    SetLayoutMode(1);
    ChangePrintFlags(64, 0);
  }
}

void CDriverSettings::ApplyPaperSourceLayoutRules() {
  if (CurrentSourceHas(0x10000)) SetWatermarkOn(0);
  const LONG c = GetPaperClass(), k = GetOutputPaperClass();
  if ((!IsSourceMediaOptionOn() && !IsMediaOptionEnabled() && CurrentSourceHas(4096)) || c == 2 || c == 3 || k == 2 ||
      k == 3) {
    ChangePrintFlags(64, 0);
    CDevModeFields::SetLayoutMode(1);
    CDevModeFields::SetOptionFlagsB(0);
  }
  if (CurrentSourceHas(8192)) CDevModeFields::SetOptionFlagsD(GetOptionFlagsD() & ~1);
}

// ---- user paper units ----------------------------------------------------------

void CDriverSettings::SetUserPaperUnit(LONG unit) {
  if (unit == GetUserPaperUnit()) return;
  ConvertUserPaperSize(unit);
  CDevModeFields::SetUserPaperUnit(unit);
}

void CDriverSettings::ConvertUserPaperSize(LONG unit) {
  if (unit == GetUserPaperUnit()) return;
  auto convert = [unit](LONG v) { return unit == 1 ? HundredthInchToTenthMm(v) : TenthMmToHundredthInch(v); };
  const LONG width = convert(GetUserPaperWidth()), length = convert(GetUserPaperLength());
  if (width > 0) CDevModeFields::SetUserPaperWidth(width);
  if (length > 0) CDevModeFields::SetUserPaperLength(length);
}

// ---- source ----------------------------------------------------------------------

void CDriverSettings::SetDefaultSource(LONG code, LONG defaults) {
  const LONG previous = GetDefaultSource();
  CDevModeFields::SetDefaultSource(code);
  AfterSourceChange(11, previous, defaults);
}

void CDriverSettings::SetSourceIndex(LONG index, LONG defaults) {
  if (index == GetSourceIndex()) return;
  const LONG previous = GetSourceIndex();
  CDevModeFields::SetSourceIndex(index);
  AfterSourceChange(15, previous, defaults);
}

void CDriverSettings::SyncSourceSelection(LONG kind) {
  LONG count = 0;
  GetRow64Count(&count);
  if (kind == 15 && GetSourceIndex() >= count) CDevModeFields::SetSourceIndex(FindSourceForMedia());
  if (kind == 11) {
    const LONG row = SourceRowOfCode(GetDefaultSource());
    if (row >= 0) {
      CDevModeFields::SetSourceIndex(row);
    } else {
      LONG code = 0;
      GetRow64Word0(static_cast<UINT>(FindSourceForMedia()), &code);
      CDevModeFields::SetDefaultSource(code);
    }
  }
}

void CDriverSettings::AfterSourceChange(LONG kind, LONG /*previous*/, LONG /*defaults*/) {
  SyncSourceSelection(kind);
  if (kind == 15) {
    LONG code = 0;
    GetRow64Word0(static_cast<UINT>(GetSourceIndex()), &code);
    CDevModeFields::SetDefaultSource(code);
  } else if (kind == 11) {
    const LONG row = SourceRowOfCode(GetDefaultSource());
    if (row >= 0) CDevModeFields::SetSourceIndex(row);
  }
  ApplySourceFinishingRules();
  if (TestModelFlags28(512))
    ChangePrintFlagsC(256, CurrentSourceHas(0x4000) && !CurrentSourceHas(0x80000) ? 1 : 0);
  else if (!CurrentSourceHas(0x4000))
    ChangePrintFlagsC(256, 0);
  RefreshPageGeometry();
  if (CurrentSourceHas(8192)) {
    SetScalingMode(-2);
    if (!IsSourceOptionBlocked(GetSourceIndex(), GetDuplexMode())) SetDuplexKind(1);
  }
  if (!(CurrentSourceHas(0x100000) && IsSourceOptionBlocked(GetSourceIndex(), GetDuplexMode()))) SetDuplexKind(1);
}

void CDriverSettings::RefreshSourceOptionKind() {
  if (TestModelFlags20(0x800000))
    SetOptionFlagsCBit(CurrentSourceHas2(256) ? 2 : 3);
  else if (CurrentSourceHas2(256))
    SetOptionFlagsCBit(2);
}

// ---- scaling -----------------------------------------------------------------------

void CDriverSettings::SetOptionFlagsD(LONG flags) {
  const LONG previous = GetOptionFlagsD();
  CDevModeFields::SetOptionFlagsD(flags);
  AfterScalingChange(previous);
}

// The output paper follows a switch to fitting or scaling: the paper itself
// when output paper was not in use, the locale's paper when neither was on.
void CDriverSettings::TakeOutputPaperForScaling(LONG previous) {
  if (!(previous & 1))
    CDevModeFields::SetOutputPaperSize(GetPaperSize());
  else if (!(previous & (2 | 8)))
    ReselectOutputPaperByLocale();
  CDevModeFields::SetOptionFlagsD(GetOptionFlagsD() | 1);
}

void CDriverSettings::AfterScalingChange(LONG previous) {
  const LONG flags = GetOptionFlagsD();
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
    CDevModeFields::SetOptionFlagsD(mode == 2 ? (previous & ~8) | 2 | 4 : (previous & ~(2 | 4)) | 8);
    TakeOutputPaperForScaling(previous);
    if (CurrentSourceHas(0x400000) && IsMultiPageLayout()) SetLayoutMode(1);
  } else {
    CDevModeFields::SetOptionFlagsD(0);
    ResetScaling();
  }
  RefreshPageGeometry();
  ApplyPaperSourceLayoutRules();
}

void CDriverSettings::ResetScaling() {
  SetScalePercent(100);
  if (!(GetSourceMask() & static_cast<DWORD>(GetPaperAvailabilityBits()))) SetPaperSize(GetOutputPaperSize());
  CDevModeFields::SetOutputPaperSize(GetPaperSize());
  RefreshPageGeometry();
  ApplyPaperClassRules();
  if (GetLayoutMode() == -4 && !IsAspectBelowDouble()) SetLayoutMode(1);
}

void CDriverSettings::ReselectOutputPaperByLocale() {
  const WCHAR measure = MeasureOfLocale();
  if (measure != u'0' && measure != u'1') return;
  const DWORD mask = GetSourceMask();
  const LONG papers = ModelPaperCount();
  for (LONG i = 0; i < papers; ++i) {
    if (!IsPaperAvailable(i, mask)) continue;
    if (measure == u'1' && IsPaperForMeasure(i, 2)) {
      CDevModeFields::SetOutputPaperSize(GetPaperCodeAt(i));
      return;
    }
    if (measure == u'0' && IsPaperForMeasure(i, 1)) CDevModeFields::SetOutputPaperSize(GetPaperCodeAt(i));
  }
}

BOOL CDriverSettings::IsMetricLocale() { return MeasureOfLocale() != u'1'; }

// ---- source finishing and option switches ----------------------------------------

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
  ChangePrintFlagsC(8, CurrentSourceHas(0x40000) || GetDefaultSource() == 268 ? 1 : 0);
  ChangePrintFlagsC(128, CurrentSourceHas(0x80000) ? 1 : 0);
  if (CurrentSourceHas(0x10000)) SetWatermarkOn(0);
  ChangePrintFlags(4, CurrentSourceHas(0x400000) ? 1 : 0);
}

void CDriverSettings::ClearValue368() { SetSizeRowWord368(0); }

void CDriverSettings::SetOptionFlagsB(LONG value) {
  CDevModeFields::SetOptionFlagsB(value);
  RecomputeGeometry();
}

void CDriverSettings::SetPrintFlag256(LONG on) {
  ChangePrintFlags(256, on != 0 ? 1 : 0);
  RecomputeGeometry();
}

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
