// Model defaults, the watermark defaults, the reset that keeps the user's
// message flags, loading a saved setting and the ink-set choice.

#include <cstring>
#include <vector>

#include "driver/ui/config/modeldata/DriverUnits.h"
#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/types/WinError.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/resources/ResourceAccess.h"

namespace {

// Builds a model's default print settings and moves whole settings blocks in and out of the
// current DEVMODE. ApplyModelDefaults does the filling and SetDefaults wraps it with the driver
// and device names. BuildDefaultDevMode runs SetDefaults on a caller's buffer between PushDevMode
// and PopDevMode, and the reset then loads that buffer over the current settings. The ink-set
// methods compare and write a separate ink record, and StoreInkSetInPrinterDefault carries its
// codes into the printer's stored DEVMODE.
constexpr DWORD kPmFlagId = 107;
constexpr DWORD kInkInfoId = 108;
constexpr DWORD kMessageDialogFlagsId = 120;
constexpr UINT kWatermarkColourLetters = 16091;

}  // namespace

// Order matters here: source and paper come first, then sizes and margins, then mode, ink and
// media. The geometry is recomputed after each group of changes that precedes a use of it. Calls
// qualified with CDevModeFields take the base class setter instead of this class's own, which may
// do follow-up work as SetOrientation does.
BOOL CDriverSettings::ApplyModelDefaults(LPCWSTR driverName) {
  WCHAR name[32] = {};
  SafeStrCopyNW(name, 32, driverName ? driverName : u"", 31);
  CDevModeFields::SetDriverName(name);
  SetSize(kDriverPublicSize);
  SetDriverExtra(kDriverExtraSize);
  SetSpecVersion(kDriverSpecVersion);
  SetDriverVersion(kDriverDriverVersion);
  LONG fields = 0;
  GetModelDword12(&fields);
  SetFields(fields);

  SetOrientation(1);

  LONG firstSource = 0, paperCode = 0;
  GetRow64Word0(0, &firstSource);
  GetRow56Word0(static_cast<UINT>(FindDefaultPaperRow(GetSourceMaskForIndex(0))), &paperCode);
  CDevModeFields::SetPaperSize(paperCode);
  CDevModeFields::SetPaperIndex(0);
  SetDefaultSource(firstSource, 1);

  // The first paper marked for the user's measurement system; a model
  // without such a paper keeps the source's default paper.
  const bool metric = IsMetricLocale() != FALSE;
  const LONG papers = ModelPaperCount();
  // The first matching row wins, and its number is also kept as the paper index.
  for (LONG row = 0; row < papers; ++row) {
    if (!IsPaperForMeasure(row, metric ? 1 : 2)) continue;
    GetRow56Word0(static_cast<UINT>(row), &paperCode);
    SetPaperSize(paperCode);
    SetPaperIndex(row);
    break;
  }

  LONG width = GetPaperWidth(), length = GetPaperLength();
  // The user paper size is held in the user's own unit: 2540 tenths of a millimetre become 1000
  // hundredths of an inch.
  if (!metric) {
    width = TenthMmToHundredthInch(width);
    length = TenthMmToHundredthInch(length);
  }
  // If either side is below 1, both are replaced by the selected paper's size, so width and length
  // come from the same source.
  if (width < 1 || length < 1) {
    SIZE size{};
    GetPaperSizeTenthMm(&size);
    width = metric ? size.cx : TenthMmToHundredthInch(size.cx);
    length = metric ? size.cy : TenthMmToHundredthInch(size.cy);
  }
  SetUserPaperSize(width, length);
  CDevModeFields::SetUserPaperUnit(metric ? 1 : 2);
  // Flag 16 is the metric margin flag that GetBindingMarginRange reads, so it is set before the
  // margin. 30 and 12 are the lower ends of that method's ranges for settings without a booklet.
  ChangeUnitFlags(16, metric ? 1 : 0);
  SetBindingMarginClamped(metric ? 30 : 12);

  SetCopies(1);
  SetCollate(0);
  SetScale(100);
  SetTTOption(0);
  SetLogPixels(0);
  SetBitsPerPel(0);
  SetPelsWidth(0);
  SetPelsHeight(0);
  SetNup(0);
  SetDisplayFrequency(0);
  SetFormName(u"");

  ResetWatermarkDefaults();

  SetPrintFlag256(0);
  SetLayoutMode(1);
  SetLeadingVersion(kDriverPrivateVersion);
  SetTrailingVersion(kDriverPrivateVersion);
  SetSourceIndex(0, 0);
  SetOptionFlagsC(0);
  SetLayoutMode(1);
  SetPrintFlagsC(0);
  CDevModeFields::SetPrintFlagsD(0);
  RecomputeGeometry();

  if (TestModelFlags28(256)) {
    ChangePrintFlagsD(1, 1);
    RecomputeGeometry();
  }
  if (TestModelFlags28(512)) {
    // The low four bits are replaced as a group: 0x16 becomes 0x10, or 0x19 when the source feeds
    // this way.
    const LONG flags = GetPrintFlagsD() & ~15;
    const bool feed = CurrentSourceHas(0x4000) && !TestRow64Flags8(static_cast<UINT>(GetSourceIndex()), 0x2000000);
    CDevModeFields::SetPrintFlagsD(feed ? flags | 9 : flags);
  }
  if (TestModelFlags28(256) || TestModelFlags28(512)) SetWord762(0);

  ApplySourceFinishingRules();
  SetOptionFlagsD(0);
  SetOutputPaperSize(GetPaperSize());
  SetDword796(0);
  SetDword792(0);
  SetDword876(0);
  SetWatermarkAspect(0);
  SetOptionFlagsB(0);
  SetDuplexKind(1);

  SetDialogFlags(DrvQueryColorProfile(m_printer, nullptr, 0, nullptr, nullptr, nullptr) == 1 ? 32 : 0);

  SetSettingsMode(0);
  SelectModeRow(FindDefaultModeRow());
  SetModeSelector(GetSizeRowWord328() & 0xFFFF);

  LONG defaultInkSet = 0;
  GetModelWord114(&defaultInkSet);
  BYTE codes[16] = {};
  // Without codes for the model's default ink set, the ink codes are left as they were.
  if (GetInkSetCodes(static_cast<UINT>(defaultInkSet), codes, sizeof codes)) SetInkCodes(codes, sizeof codes);

  ApplyModeResolution();
  RefreshPageGeometry();

  SetDword748(0);
  SetTextString1(u"");
  SetTextString2(u"");
  SetTextString3(u"");
  SetTextString4(u"");
  SetTextString5(u"");
  SetTextString6(u"");
  SetIcmIntentAndText736(2);
  SetText740(2);
  SetText744(2);

  SetICMMethod(GetColourAdjustment() == 1 ? 2 : 3);
  SetDitherType(5);
  LONG mediaId = 0;
  GetRow48Dword0(static_cast<UINT>(FindCurrentInModelList()), &mediaId);
  SetMediaType(mediaId);
  SetColourMode(GetColourMode());

  const BOOL noBidComm = IsNoBidComm();
  // 80 is 16 plus 64, so bit 64 is left out only when NoBidComm is 1. With the model flag as well,
  // 80 becomes 0x4050.
  SetPrintFlagsB((noBidComm == 1 ? 16 : 80) | (TestModelFlags24(0x800000) ? 0x4000 : 0));
  SetDword464(0);
  SetOptionValueA(noBidComm == 1 ? 15 : TestModelFlags28(1) ? 1 : 0);

  RecomputeGeometry();
  RefreshPaperGroup();

  if (TestModelFlags28(512)) {
    SetWord478(0);
    SetSizeRowBytes416(0);
    SetSizeRowBytes417(0);
  }

  ChangePrintFlags(16, TestModelFlags20(0x200000) ? 1 : 0);
  RefreshResourceLanguage();
  RefreshSourceOptionKind();
  return TRUE;
}

BOOL CDriverSettings::SetDefaults() {
  WCHAR driverName[32] = {};
  // The name is copied out first because ApplyModelDefaults writes the same field again.
  SafeStrCopyW(driverName, 32, CDevModeFields::GetDriverName());
  const BOOL result = ApplyModelDefaults(driverName);
  WCHAR deviceName[32] = {};
  SafeStrCopyNW(deviceName, 32, m_printerName, 31);
  SetDeviceName(deviceName);
  return result;
}

void CDriverSettings::ResetWatermarkDefaults() {
  SetWatermarkIndex(0);
  SetWord906(0);
  SetWatermarkOn(0);
  SetWatermarkSize(50);
  const BYTE zeros[16] = {};
  SetBytes912(zeros);
  SetWord934(20);
  SetWatermarkAspect(0);
  DWORD colour = 0;
  if (HMODULE library = LoadUiResourceLibrary()) {
    WCHAR letters[MAX_PATH + 1] = {};
    // LoadStringW returns 0 on failure, so the index check below then fails and the colour stays
    // 0. The letters are in a local buffer, which is why the library can be freed before they are
    // used.
    const int length = LoadStringW(library, kWatermarkColourLetters, letters, MAX_PATH);
    FreeLibrary(library);
    const LONG index = GetWatermarkIndex();
    if (index >= 0 && index < length) colour = WatermarkColourOfLetter(letters[index]);
  }
  SetDword928(static_cast<LONG>(colour));
}

// Returns null when there is no path. Otherwise the module is mapped as data, for its resources
// only, and the caller must release it with FreeLibrary.
HMODULE CDriverSettings::LoadUiResourceLibrary() {
  WCHAR path[MAX_PATH] = {};
  if (!DriverInfo().GetUiResModulePath(path, MAX_PATH) || !path[0]) return nullptr;
  return LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

// After a successful push, each way out pops once, so the caller's settings come back. The failing
// path pops with null and hands no result to the buffer.
BOOL CDriverSettings::BuildDefaultDevMode(void* out) {
  if (!out || !PushDevMode(out)) return FALSE;
  if (!SetDefaults()) {
    PopDevMode(nullptr);
    return FALSE;
  }
  BYTE flag[2] = {};
  // If the value cannot be read, both flags keep what SetDefaults gave them.
  if (ReadByIdOk(kPmFlagId, flag, sizeof flag, 0)) {
    const WORD value = LoadLE16(flag);
    ChangePrintFlagsB(0x40, (value & 0x40) ? 1 : 0);
    ChangePrintFlagsB(0x80, (value & 0x80) ? 1 : 0);
  }
  PopDevMode(out);
  return TRUE;
}

// The defaults are built in a separate buffer, so a failure there returns before the current
// settings are touched. The result is that of LoadPMFlagBits, which is FALSE when the registry
// value cannot be read, even though the defaults are by then loaded.
BOOL CDriverSettings::ResetToDefaultsKeepingFlags() {
  LONG stored = 0;
  if (!ReadByIdOk(kMessageDialogFlagsId, &stored, sizeof stored, 0)) stored = 0;
  // Loading the defaults overwrites the dialog flags, so they are read beforehand and put back
  // afterwards.
  const LONG kept = GetDialogFlags();
  std::vector<BYTE> defaults(kDriverDevModeSize, 0);
  if (!BuildDefaultDevMode(defaults.data())) return FALSE;
  SetDevMode(defaults.data());
  SetDialogFlags(kept);
  WriteMessageDialogFlags(stored);
  return LoadPMFlagBits();
}

BOOL CDriverSettings::LoadPMFlagBits() {
  BYTE flag[2] = {};
  if (!ReadByIdOk(kPmFlagId, flag, sizeof flag, 0)) return FALSE;
  const WORD value = LoadLE16(flag);
  // Registry bits 1 and 4 map to flags 64 and 2048, so a value of 5 sets both and a value of 1
  // sets the first and clears the second.
  ChangePrintFlagsB(64, (value & 1) ? 1 : 0);
  ChangePrintFlagsB(2048, (value & 4) ? 1 : 0);
  return TRUE;
}

BOOL CDriverSettings::LoadSavedSetting(LONG position) {
  std::vector<BYTE> saved(kDriverDevModeSize, 0);
  // A position that names no saved setting changes nothing, rather than
  // loading a zero-filled DEVMODE over the current settings.
  if (!CopySavedDevMode(position, saved.data(), kDriverDevModeSize)) return FALSE;
  // Dialog flags and device name belong to the current settings, not to the saved one. They are
  // patched into the buffer before SetDevMode replaces the block they are read from.
  StoreLE32(saved.data() + offsetof(DriverDevMode, DialogFlags), static_cast<DWORD>(GetDialogFlags()));
  std::memcpy(saved.data() + offsetof(DEVMODEW, dmDeviceName), reinterpret_cast<BYTE*>(GetDevMode()) + offsetof(DEVMODEW, dmDeviceName),
              sizeof(DEVMODEW::dmDeviceName));
  SetDevMode(saved.data());
  return MarkSavedSettingSelected();
}

BOOL CDriverSettings::SelectInkSetRow(LONG row) {
  InkInfoRecord record{};
  GetInkSetRecord(&record);
  // Asking for the row already recorded writes nothing and returns FALSE.
  if (static_cast<LONG>(FindInkSetRow(record.codes)) == row) return FALSE;
  // Starting from a copy keeps the record's remaining bytes as they were read.
  InkInfoRecord changed = record;
  changed.one = 1;
  changed.inkCount = static_cast<DWORD>(GetInkCount());
  GetInkSetCodes(static_cast<UINT>(row), changed.codes, sizeof changed.codes);
  WriteInkInfo(&changed);
  return TRUE;
}

BOOL CDriverSettings::IsInkSetChanged() {
  InkInfoRecord record{};
  GetInkSetRecord(&record);
  BYTE codes[16] = {};
  GetInkCodes(codes, sizeof codes);
  return std::memcmp(codes, record.codes, sizeof codes) != 0;
}

void CDriverSettings::StoreInkSetInPrinterDefault(const InkInfoRecord* record) {
  if (!record) return;
  std::vector<BYTE> stored(kDriverDevModeSize, 0);
  // A stored DEVMODE shorter than the driver's full size makes this fail, and the printer is left
  // alone.
  if (!GetPrinterDevMode(stored.data(), kDriverDevModeSize)) return;
  std::memcpy(stored.data() + offsetof(DriverDevMode, InkCodes), record->codes, sizeof record->codes);
  // The stored DEVMODE becomes the current settings for the merge, which
  // re-derives what the new ink set changes; then the settings come back.
  if (!PushDevMode(stored.data())) return;
  // LoadFromDevMode reads from its own copy, so its source is never the buffer given to
  // PushDevMode.
  const std::vector<BYTE> caller = stored;
  LoadFromDevMode(caller.data(), m_printer);
  PopDevMode(stored.data());
  SetPrinterDevMode(stored.data(), kDriverDevModeSize);
}

LONG CDriverSettings::WriteInkInfo(const InkInfoRecord* record) {
  if (!record) return ERROR_INVALID_PARAMETER;
  // The record is written byte by byte in a fixed little-endian layout: two DWORDs at 0 and 4, the
  // codes at 8 and the last field at 24.
  BYTE bytes[sizeof(InkInfoRecord)] = {};
  StoreLE32(bytes, record->one);
  StoreLE32(bytes + 4, record->inkCount);
  std::memcpy(bytes + 8, record->codes, sizeof record->codes);
  std::memcpy(bytes + 24, record->zero, sizeof record->zero);
  return RegSettings().SetValue(nullptr, nullptr, kInkInfoId, REG_BINARY, bytes, sizeof bytes, 4);
}

// A missing key reads as 0. ApplyModelDefaults compares the result with 1, so another nonzero
// number does not count as set there.
BOOL CDriverSettings::IsNoBidComm() { return ReadDataFileInt(u"ModelInfo", u"NoBidComm", 0, nullptr); }

BOOL DrvQueryColorProfile(HANDLE, void*, ULONG, void*, ULONG*, DWORD*) { return FALSE; }
