// The merge of a DEVMODE from outside (the spooler, an application, the
// printer-settings interface) into the current settings. The caller's
// DEVMODE is first converted into a driver buffer; each public field its
// dmFields marks is then applied through the setter that keeps the fields
// depending on it consistent, never stored raw, and the fields that follow
// from others are derived again afterwards. Only the driver's own buffers
// contribute their private bytes and their colour.

#include <cstring>
#include <vector>

#include "driver/ui/settings/DriverSettings.h"

namespace {

// These are the DM_ bits of the Windows DEVMODE. A field whose bit is not set may hold anything
// and must not be read as a request.
constexpr DWORD kFieldOrientation = 0x1;
constexpr DWORD kFieldPaperSize = 0x2;
constexpr DWORD kFieldCopies = 0x100;
constexpr DWORD kFieldDefaultSource = 0x200;
constexpr DWORD kFieldColor = 0x800;
constexpr DWORD kFieldDuplex = 0x1000;
constexpr DWORD kFieldCollate = 0x8000;
constexpr DWORD kFieldIcmMethod = 0x800000;
constexpr DWORD kFieldIcmIntent = 0x1000000;
constexpr DWORD kFieldMediaType = 0x2000000;
constexpr DWORD kFieldDitherType = 0x4000000;

// These match the Windows dmICMMethod values for the system and the driver; 1 there means no
// colour management.
constexpr LONG kIcmBySystem = 2;
constexpr LONG kIcmByDriver = 3;

}  // namespace

// The buffer must already have the driver's layout, public part followed by the private bytes,
// which is why LoadFromDevMode converts first. A null buffer is the only case that returns FALSE.
BOOL CDriverSettings::ApplyDevMode(void* buffer, HANDLE window) {
  if (!buffer) return FALSE;
  CDevModeFields merged(buffer);
  // 0x4F is bit 64 together with the low four option bits, so models without flag 512 lose the
  // scaling options that came along with it.
  if (!TestModelFlags28(512) && merged.TestOptionFlagsD(64)) merged.ChangeOptionFlagsDExact(0x4F, 0);
  const DWORD fields = static_cast<DWORD>(merged.GetFields());
  const bool own = IsOwnDriverDevMode(static_cast<const BYTE*>(buffer), reinterpret_cast<const BYTE*>(GetDevMode()));
  if (own) {
    // Only the private part is copied over. The public fields keep their current values until the
    // setters below change them, one marked field at a time.
    std::memcpy(reinterpret_cast<BYTE*>(GetDevMode()) + kDriverPublicSize, static_cast<const BYTE*>(buffer) + kDriverPublicSize,
                kDriverExtraSize);
    SIZE resolution{};
    // The copy skipped the public part, so print quality and Y resolution are brought into line
    // with the resolution here.
    GetResolution(&resolution);
    SetPrintQuality(resolution.cx);
    SetYResolution(resolution.cy);
    // Colour management: the driver's own unless the mode asks the system's.
    const LONG adjustment = merged.GetColourAdjustment();
    const LONG method = merged.GetICMMethod();
    // Unless the adjustment is 1, the driver's method wins: adjustment 2 with method 1 stores 3.
    // When the system's method was asked for, the 3 is stored only if the method field was marked.
    if (adjustment != 1 && method == kIcmBySystem) {
      ForceDriverIcmMethod(window);
      if (fields & kFieldIcmMethod) SetICMMethod(kIcmByDriver);
    } else if (adjustment != 1) {
      SetICMMethod(kIcmByDriver);
    } else if ((fields & kFieldIcmMethod) && method != 0) {
      SetICMMethod(method == 1 ? kIcmByDriver : kIcmBySystem);
    }
    if (fields & kFieldIcmIntent) SetICMIntent(merged.GetICMIntent());
    if (fields & kFieldMediaType) SetMediaType(merged.GetMediaType());
    if (fields & kFieldDitherType) SetDitherType(merged.GetDitherType());
  }

  // A selected saved setting whose name can't be read, or is no longer in the list, counts as
  // changed settings.
  if (IsSavedSettingSelected()) {
    WCHAR name[256] = {};
    if (!GetSelectedSavedSettingName(name, 256) || FindSavedByName(name) < 0) MarkSettingsChanged();
  }
  // The ink codes follow the ink set the printer has now (the one its
  // "INKINF" record names), which is how a stored ink-set change reaches
  // the printer's settings.
  BYTE codes[16] = {};
  if (GetInkSetCodes(GetCurrentInkSetRow(), codes, sizeof codes)) SetInkCodes(codes, sizeof codes);
  LONG mediaId = 0;
  // Runs for foreign buffers too, and when the row is found it replaces the media type taken from
  // the buffer above.
  if (GetRow48Dword0(static_cast<UINT>(FindCurrentInModelList()), &mediaId)) SetMediaType(mediaId);

  if (fields & kFieldOrientation) SetOrientation(merged.GetOrientation());
  if (fields & kFieldCopies) SetCopies(merged.GetCopies());
  if (fields & kFieldDefaultSource) ApplyMergedSource(merged);
  // A marked paper size of 0 names no paper and is skipped.
  if ((fields & kFieldPaperSize) && merged.GetPaperSize() != 0) {
    const LONG paper = merged.GetPaperSize();
    EnsureOutputPaperForScaling(merged);
    SetPaperSize(paper);
    if (TestModelFlags28(128)) ApplyPaperFlagRules(paper);
    // 256 is the Windows code for a user-defined paper, whose dimensions have to be merged
    // separately.
    if (paper == 256) MergeCustomPaperSize(merged);
    RecomputeGeometry();
  }
  // Outside the paper block because a change of source alone can alter the limit. An unknown
  // source counts as limit 0.
  if (TestModelFlags28(256) || TestModelFlags28(512)) {
    const LONG source = SourceRowOfCode(GetDefaultSource());
    RefreshLengthLimitFlag(source < 0 ? 0 : GetSourceLengthLimit(source));
  }
  // Collate comes before duplex on purpose: a change of duplex sets it itself, to 1 for two-sided
  // and 0 for simplex, and that must have the last word.
  if (fields & kFieldCollate) {
    SetCollate(merged.GetCollate());
    ApplyCollateFromSource(0);
  }
  // SetDuplexKind checks the current source and output paper and reads the orientation and
  // printable shape. Orientation, source and paper therefore have to be merged first.
  if (fields & kFieldDuplex) ApplyMergedDuplex(merged);
  if (IsWatermarkOn()) {
    ValidateWatermarkIndex();
    FitWatermarkSize();
  }
  if (own && (fields & kFieldColor)) ApplyMergedColour(merged);
  RefreshMergedOptions();
  CheckSavedSettingUnchanged();
  return TRUE;
}

void CDriverSettings::ApplyMergedSource(CDevModeFields& merged) {
  LONG source = merged.GetDefaultSource();
  // Source 0 stands for no choice, so the current source is checked instead.
  if (source == 0) source = GetDefaultSource();
  bool keep = false;
  if (TestModelFlags28(128)) {
    keep = CheckSourceForMedia(source) != FALSE;
  } else {
    // The paper need not suit the source: the paper change follows.
    SettingsCheckRecord record{};
    record.flags = 0x40;
    record.source = FindSourceIndex(source);
    // Result bits 4 and 8 are tolerated: 0x0C keeps the source, 0x0D rejects it.
    keep = (ValidateSettingsRecord(&record) & ~(4u | 8u)) == 0;
  }
  // A rejected source is replaced by the code of one found for the media, so the source set below
  // may differ from the requested one.
  if (!keep) GetRow64Word0(static_cast<UINT>(FindSourceForMedia()), &source);
  SetDefaultSource(source, 0);
  RecomputeGeometry();
  if (!IsSpecialSource(source)) RefreshPaperGroup();
  if (TestModelFlags28(512) && source == 257) ApplySourceChangeRules(1);
  ApplySourceModeChange(source);
  // Compared after the source has been set, so it is true when the request was replaced. Options
  // tied to the requested source are then reset.
  const bool moved = GetSourceIndex() != merged.GetSourceIndex();
  if (IsSourceMediaOptionOn() && moved) SetOptionFlagsBBits(11, 0);
  if (TestModelFlags28(512)) {
    ChangeOptionFlagsA(4, CurrentSourceHas2(16) ? 1 : 0);
    if (moved) {
      ChangePrintFlagsD(15, 0);
      // 9 is bits 1 and 8, which GetLayoutCode turns into 0x1000. The four bits are cleared first
      // so that bit 2 cannot survive and cancel it.
      if (CurrentSourceHas2(0x4000) && !CurrentSourceHas(0x2000000)) ChangePrintFlagsD(9, 1);
    }
  }
}

void CDriverSettings::ApplyMergedDuplex(CDevModeFields& merged) {
  const LONG wanted = merged.GetDuplex();
  // Simplex is the default, so a source or selection that does not allow two-sided printing gets
  // it whatever was asked.
  LONG kind = 1;
  if (TestModelFlags28(128))
    kind = IsOptionAllowedForSelection(wanted) ? wanted : 1;
  else if (CurrentSourceHas(0x100000))
    kind = wanted;
  SetDuplexKind(kind);
  // The monitor is asked only when duplex survived the rules of SetDuplexKind and dialog flag 16
  // is not set.
  if (TestDialogFlags(16) || !IsDuplexOn()) return;
  // Without a status monitor that knows the duplex unit, print one-sided.
  const SHORT monitor = LaunchStatusMonitor(nullptr, 0, 5, nullptr);
  if (!TestModelFlags28(128) && monitor != 4) {
    SetDuplex(1);
    ChangeUnitFlags(1, 0);
  }
}

void CDriverSettings::ApplyMergedColour(CDevModeFields& merged) {
  LONG colour = merged.GetColor();
  // Colour 1 is monochrome and 2 is colour in a DEVMODE. Such a model, and the media, source and
  // mode tests below, raise the request to colour.
  if (TestModelFlags24(0x800) && colour == 1) colour = 2;
  const UINT media = static_cast<UINT>(FindCurrentInModelList());
  if (TestRow48Flags8(media, 128) || (IsSpecialSource(GetDefaultSource()) && TestRow48Flags8(media, 0x10000)) ||
      TestRow240Flags24(static_cast<UINT>(GetModeIndex()), 32))
    colour = 2;
  const LONG requested = merged.GetColourMode();
  // Colour keeps a requested mode of 1 or 2 and otherwise takes 1; monochrome is 0. A colour
  // request with mode 0 thus ends as 1.
  const LONG mode = colour == 2 ? (requested == 1 || requested == 2 ? requested : 1) : 0;
  LONG qualityClass = 128;
  // The class comes from the merged buffer, not from the current settings, and the first matching
  // bit wins: 0x200 with 0x800 gives 16. With none set it stays 128.
  if (merged.TestSizeRowDword428Flags(0x200))
    qualityClass = 16;
  else if (merged.TestSizeRowDword428Flags(0x400))
    qualityClass = 32;
  else if (merged.TestSizeRowDword428Flags(0x800))
    qualityClass = 64;
  SetColourMode(mode);
  ResolveModeOption20(qualityClass);
}

void CDriverSettings::RefreshMergedOptions() {
  RefreshSourceOptionKind();
  if (TestModelFlags20(0x8000)) {
    LONG limit = 0;
    GetModelByte76(&limit);
    // Ordinary sources always follow the paper group. A special source keeps its own value as long
    // as it is within the model's limit.
    if (!IsSpecialSource(GetDefaultSource()) || GetWord476() > limit) SetWord476(GetPaperGroup());
  }
  const bool high = TestModelFlags20(0x10000) != FALSE, highSecond = TestModelFlags20(0x20000) != FALSE;
  if ((GetSizeRowWord348() & 0x7FFF) == 3 && (high || highSecond)) {
    const bool on = GetColor() == 2 && GetColourAdjustment() == 2 && GetSizeRowDword352() <= 2;
    if (on) {
      if (high) ChangeSizeRowWord368Flags(1, 1);
      if (highSecond) ChangeSizeRowWord368Flags(2, 1);
    } else {
      // When a condition fails, both bits are cleared, including one the model does not support;
      // setting them above is done per supported bit.
      ChangeSizeRowWord368Flags(1 | 2, 0);
    }
  }
  if (TestModelFlags28(512) && TestRow48Flags8(static_cast<UINT>(FindCurrentInModelList()), 4)) ChangePrintFlagsD(15, 0);
}

// Converts, merges, then derives the dependent flags. The last step must follow the merge because
// it reads the final source, paper, media and mode.
BOOL CDriverSettings::LoadFromDevMode(const void* devMode, HANDLE window) {
  if (!devMode) return FALSE;
  std::vector<BYTE> converted(kDriverDevModeSize, 0);
  // A DEVMODE too short to name its device contributes nothing: the merge
  // then runs on a copy of the current settings.
  ConvertCallerDevMode(reinterpret_cast<const BYTE*>(GetDevMode()), static_cast<const BYTE*>(devMode), converted.data());
  const BOOL result = ApplyDevMode(converted.data(), window);
  RefreshPrintFlagsB8();
  RederiveAfterLoad();
  return result;
}

void CDriverSettings::RederiveAfterLoad() {
  if (TestModelFlags28(512)) {
    const LONG code = GetDefaultSource();
    const bool rollFeed = CurrentSourceHas2(16) || CurrentSourceHas2(4);
    const bool rollSource = code == 530 || code == 531;
    const bool plain = GetWord478() == 0;
    if ((TestPrintFlags(4) || TestPrintFlagsC(8)) && plain) {
      // Bit 64 is set alone, but when it no longer applies it is removed together with the four
      // scaling bits. The test of bit 2 further down sees the result of this.
      if (TestPrintFlagsC(8) && !TestPrintFlagsC(256))
        ChangeOptionFlagsDExact(64, 1);
      else if (TestOptionFlagsD(64))
        ChangeOptionFlagsDExact(0x4F, 0);
    }
    // Bits 16 and 32 are both cleared before the choice, so at most one is set. Where both
    // conditions hold, the feed flags win over source codes 530 and 531 and give 32.
    ChangeOptionFlagsDExact(48, 0);
    const bool fitted = TestOptionFlagsD(2) != FALSE;
    if (TestPrintFlagsC(8) && rollFeed && (fitted || plain))
      ChangeOptionFlagsDExact(32, 1);
    else if (TestPrintFlagsC(8) && rollSource && (plain || fitted))
      ChangeOptionFlagsDExact(16, 1);
  }
  RefreshPrintFlag512();
  ChangeDword464Flags(16, 0);

  bool monitorFlag = false;
  if (TestModelFlags20(0x10000000)) {
    const SHORT monitor = LaunchStatusMonitor(nullptr, 0, 5, nullptr);
    // The flag needs a monitor answer of 3 or 4 and a mode row that has the bit. Models without
    // the capability never start the monitor.
    monitorFlag = (monitor == 3 || monitor == 4) && TestRow240Flags20(static_cast<UINT>(GetModeIndex()), 0x10000000);
  }
  ChangeDword464Flags(64, monitorFlag ? 1 : 0);

  if (TestModelFlags24(0x1002100)) {
    LONG where = 0;
    const LONG index = FindPaperForCurrentSource(&where);
    // The value of where tells which list the index belongs to, 1 for the model's papers and 2 for
    // the user's. With another value the index is not used.
    const bool paperFlag = (where == 1 && TestRow56Flags20(static_cast<UINT>(index), 0x200)) ||
                           (where == 2 && TestPaperFlags20(index, 0x200));
    const bool mediaFlag = TestRow48Flags8(static_cast<UINT>(FindCurrentInModelList()), 0x8000000) != FALSE;
    // The media has to qualify only on models with flag 0x1000000; on the others the paper decides
    // alone.
    ChangeDword464Flags(0x200, paperFlag && (!TestModelFlags24(0x1000000) || mediaFlag) ? 1 : 0);
  }

  ChangePrintFlags(1024, 0);
  if (TestModelFlags28(512)) {
    const LONG code = GetDefaultSource();
    const bool discMedia = TestRow48Flags8(static_cast<UINT>(FindMediaIndex(GetMediaId())), 0x200000) != FALSE;
    // The flag needs both the media bit and source 258 or 264, so changing either one clears it at
    // the next load.
    ChangePrintFlagsB(1024, discMedia && (code == 258 || code == 264) ? 1 : 0);
    if ((CurrentSourceHas2(4) || CurrentSourceHas2(16)) && CurrentSourceHas(0x40000)) ChangePrintFlags(1024, 1);
  } else {
    ChangePrintFlagsB(1024, 0);
  }
  // Derived again at each load from two other bits, so a stored value of bit 16 is not kept.
  ChangePrintFlagsC(16, TestPrintFlagsC(1) && !TestPrintFlagsC(256) ? 1 : 0);
}
