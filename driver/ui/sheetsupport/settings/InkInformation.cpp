#include "driver/ui/sheetsupport/settings/InkInformation.h"

#include <algorithm>
#include <iterator>

#include "driver/ui/config/status/PrinterStatus.h"
#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/pages/controls/InkMeter.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/settings/StatusSettings.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/base/strings/WideFormat.h"
#include "platform/ui/window/WinUser.h"

namespace {

constexpr int kBlackMeter = 2475, kColourMeter = 2476;

struct InkRow {
  const WCHAR* key;
  UINT nameId;
};

// By colour index 0..15. Index 9 is named by 5038 and index 10 by 5037.
constexpr InkRow kInks[] = {
    {u"", 0},      {u"CL", 0},    {u"BK", 5030}, {u"CY", 5031}, {u"MA", 5032},  {u"YE", 5033},
    {u"LC", 5034}, {u"LM", 5035}, {u"DY", 5036}, {u"PK", 5038}, {u"MK", 5037},  {u"LK", 5039},
    {u"RD", 5040}, {u"BL", 5041}, {u"CL", 5042}, {u"LLK", 5043},
};

// A status bit by its number; numbers past the word are never set.
bool Bit(DWORD word, LONG n) { return n >= 0 && n < 32 && ((word >> n) & 1u) != 0; }

LONG InkCount(CDriverSettings* settings) { return std::clamp<LONG>(settings->GetInkCount(), 0, kMaxInkPositions); }

void Show(HWND dialog, int id, bool shown) {
  if (HWND control = GetDlgItem(dialog, id)) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

// The page's template holds the meters of both kinds of model, and more
// per-ink meters than a model may have inks: only the cartridge meters with
// their labels and texts, or the meters of the model's inks, are shown.
void ShowMetersOfTheModel(HWND dialog, bool perInk, LONG inks) {
  for (int id = 2471; id <= kColourMeter; ++id) Show(dialog, id, !perInk);
  for (int id = kFirstInkMeter; GetDlgItem(dialog, id); ++id) Show(dialog, id, perInk && id < kFirstInkMeter + inks);
}

bool IsPerInkModel(CDriverSettings* settings) { return TestModelCapability(settings, 0x200) != 0; }

HMODULE MeterModule(const SheetContext* context) {
  return context->resources ? context->resources->ControlClassModule() : nullptr;
}

void SendData(HWND dialog, int control, WPARAM command, InkMeterData& data) {
  SendDlgItemMessageW(dialog, control, WM_USER, command, reinterpret_cast<LPARAM>(data));
}

// The icon flag of an ink in error: shown unless the reply's flag 8 says
// otherwise.
LONG ErrorIconFlag(DWORD inkFlags) { return (inkFlags & 0x8) ? 0 : 1; }

// A two-cartridge model shows the reply's levels in the meters it shows,
// its two cartridge meters (its per-ink meters stay hidden): the black
// meter the level of ink 1, the colour meter those of the other inks, of
// which it shows the lowest. An ink in error fills its meter with the
// error icon, as a per-ink meter does.
void SendCartridgeLevels(HWND dialog, CPrinterStatus* status, DWORD s, const InkMeterData& levels, LONG count) {
  InkMeterData data = {};
  std::copy(std::begin(levels), std::end(levels), std::begin(data));
  for (LONG i = 0; i < count && i < 10; ++i) {
    if (Bit(s, 10 + i)) data[i + 1] = 0;
  }
  const DWORD blackFlags = status->GetInkFlags(1);
  EnableWindow(GetDlgItem(dialog, kBlackMeter), TRUE);
  if (blackFlags & 0x8000) {
    data[1] = 100;
    data[68] = ErrorIconFlag(blackFlags);
    SendData(dialog, kBlackMeter, 19, data);
  } else {
    SendData(dialog, kBlackMeter, 1, data);
  }
  DWORD colourFlags = 0;
  for (LONG ink = 2; ink <= count && !(colourFlags & 0x8000); ++ink) colourFlags = status->GetInkFlags(ink);
  EnableWindow(GetDlgItem(dialog, kColourMeter), TRUE);
  if (colourFlags & 0x8000) {
    for (LONG k = 2; k <= std::min<LONG>(count, kInkMeterLevels); ++k) data[k] = 100;
    data[68] = ErrorIconFlag(colourFlags);
    SendData(dialog, kColourMeter, 20, data);
  } else {
    SendData(dialog, kColourMeter, 6, data);
  }
}

}  // namespace

UINT InkNameStringIdOfIndex(LONG index) { return index >= 0 && index <= 15 ? kInks[index].nameId : 0; }
const WCHAR* InkInfoKey(LONG index) { return index >= 0 && index <= 15 ? kInks[index].key : u""; }

LONG GetInkColorIndex(CDriverSettings* settings, LONG position) {
  BYTE codes[16] = {};
  if (position < 0 || position >= 16 || !settings->GetInkCodes(codes, sizeof codes)) return 0;
  const LONG code = codes[position];
  return code >= 1 && code <= 14 ? code + 1 : 0;
}

UINT GetInkNameStringId(CDriverSettings* settings, LONG position) {
  return InkNameStringIdOfIndex(GetInkColorIndex(settings, position));
}

BOOL GetInkInfoText(LONG index, const SheetContext* context, LPWSTR out, UINT size) {
  if (!out || size == 0) return 0;
  out[0] = 0;
  if (!context || !context->settings) return 0;
  WCHAR key[32] = {};
  SafeStrCopyW(key, 32, InkInfoKey(index));
  // The value is read into 32 characters whatever the caller's buffer.
  WCHAR value[32] = {};
  const DWORD read = context->settings->ReadDataFileString(u"InkInfo", key, value, 32, u"", nullptr);
  SafeStrCopyNW(out, size, value, 31);
  return read < 32 && SafeStrLenW(value, 32) >= 2 ? 1 : 0;
}

void GetInkToolTipText(const SheetContext* context, LONG position, LPWSTR out, UINT size) {
  if (!out || size == 0) return;
  out[0] = 0;
  if (!context || !context->settings) return;
  WCHAR name[260] = {}, info[64] = {};
  if (context->resources)
    context->resources->LoadString(GetInkNameStringId(context->settings, position), name, 260);
  GetInkInfoText(GetInkColorIndex(context->settings, position), context, info, 64);
  SafeStrPrintfW(out, size, u"%s %s", name, info);
}

void ShowInkInformation(HWND dialog, const SheetContext* context) {
  CDriverSettings* settings = context->settings;
  const LONG n = InkCount(settings);
  ShowMetersOfTheModel(dialog, IsPerInkModel(settings), n);
  if (!IsPerInkModel(settings)) {
    SendInkMeterSetup(MeterModule(context), dialog, kBlackMeter, 2, 1);
    SendInkMeterSetup(MeterModule(context), dialog, kColourMeter, 1, n);
    WCHAR text[64];
    GetInkInfoText(2, context, text, 64);
    SetDlgItemTextW(dialog, 2473, text);
    GetInkInfoText(1, context, text, 64);
    SetDlgItemTextW(dialog, 2474, text);
    return;
  }
  for (LONG i = 0; i < n; ++i)
    SendInkMeterInkSetup(MeterModule(context), dialog, kFirstInkMeter + static_cast<int>(i),
                         GetInkColorIndex(settings, i), i);
}

LONG UpdateInkMeters(HWND dialog, const SheetContext* context, CPrinterStatus* status) {
  CDriverSettings* settings = context->settings;
  const DWORD s = status ? status->GetStatusFlags() : 0x80000000u;
  if (s == 0x80000000u) {
    if (IsPerInkModel(settings))
      ResetInkMeters(dialog, context);
    else
      UpdateCartridgeMeters(dialog, s, context);
    return 0;
  }
  const BYTE* levels = status->GetInkLevels();
  if (!levels) return 0;
  InkMeterData data = {};
  // The reply's count is not trusted: no more levels than the ink
  // positions the record and the meters have.
  const LONG count = std::min<LONG>(levels[0], kMaxInkPositions);
  for (LONG k = 1; k <= count; ++k) data[k] = levels[k];
  if (!IsPerInkModel(settings)) {
    SendCartridgeLevels(dialog, status, s, data, count);
    return 1;
  }
  for (LONG i = 0; i < count; ++i) {
    const int meter = kFirstInkMeter + static_cast<int>(i);
    const DWORD flags = status->GetInkFlags(i + 1);
    if (flags & 0x8000) {
      data[68] = (flags & 0x8) ? 0 : 1;
      data[i + 1] = 100;
      SendData(dialog, meter, 18, data);
    } else if (Bit(s, 10 + i) && i < 10) {
      SendDlgItemMessageW(dialog, meter, WM_USER, 16, 0);
    } else if (Bit(s, i) && i < 10) {
      data[68] = 0;
      SendData(dialog, meter, 15, data);
    } else {
      SendData(dialog, meter, 14, data);
    }
  }
  return 1;
}

void ResetInkMeters(HWND dialog, const SheetContext* context) {
  InkMeterData data = {};
  EnableWindow(GetDlgItem(dialog, 2470), FALSE);
  const LONG n = InkCount(context->settings);
  for (LONG i = 0; i < n; ++i) SendData(dialog, kFirstInkMeter + static_cast<int>(i), 18, data);
}

void UpdateCartridgeMeters(HWND dialog, DWORD s, const SheetContext* context) {
  CPrinterStatus* status = CreatePrinterStatus(context->settings);
  if (!status) return;
  const LONG n = InkCount(context->settings);
  bool blackFlagged = false, colourFlagged = false;
  const SheetState* state = context->state;
  if (state && (state->inkDisplayFlags & 0x3) == 0x3 && (status->Poll() & 0xFFFF) == 0) {
    s = status->GetStatusFlags();
    // Ink 1 is the black cartridge, inks 2 to n the colour cartridge.
    blackFlagged = (status->GetInkFlags(1) & 0x8) != 0;
    for (LONG ink = 2; ink <= n && !colourFlagged; ++ink) colourFlagged = (status->GetInkFlags(ink) & 0x8) != 0;
  }
  InkMeterData data = {};
  if (Bit(s, 20) && !blackFlagged) {
    EnableWindow(GetDlgItem(dialog, 2471), FALSE);
    EnableWindow(GetDlgItem(dialog, kBlackMeter), FALSE);
  }
  if (blackFlagged) {
    data[1] = 100;
    EnableWindow(GetDlgItem(dialog, kBlackMeter), TRUE);
    SendData(dialog, kBlackMeter, 19, data);
  }
  bool colourUnreported = false;
  for (LONG i = 1; i < n; ++i) colourUnreported = colourUnreported || Bit(s, 20 + i);
  if (colourUnreported && !colourFlagged) {
    EnableWindow(GetDlgItem(dialog, 2472), FALSE);
    EnableWindow(GetDlgItem(dialog, kColourMeter), FALSE);
  } else if (colourFlagged) {
    for (LONG k = 2; k <= std::min<LONG>(n, kInkMeterLevels); ++k) data[k] = 100;
    EnableWindow(GetDlgItem(dialog, kColourMeter), TRUE);
    SendData(dialog, kColourMeter, 20, data);
  }
  if (Bit(s, 20) && !blackFlagged && colourUnreported && !colourFlagged) EnableWindow(GetDlgItem(dialog, 2470), FALSE);
  delete status;
}

void RefreshInkDisplay(HWND dialog, DWORD statusFlags, const SheetContext* context) {
  if (IsPerInkModel(context->settings))
    ResetInkMeters(dialog, context);
  else
    UpdateCartridgeMeters(dialog, statusFlags, context);
}
