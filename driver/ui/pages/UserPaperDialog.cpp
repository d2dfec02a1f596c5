/*
 * Runs the dialog in which the user types a custom paper width and height, in tenths of a
 * millimetre or hundredths of an inch. On opening it copies the settings' DEVMODE, so that Cancel
 * can put it back, and fills the fields, ranges and spin buttons from the current source's limits.
 * Leaving a field or pressing OK clamps the typed numbers; the settings take the typed size only
 * on an OK that found nothing to correct. The limits come in the settings' current unit, so the
 * unit has to be set before they are read.
 */
#include "driver/ui/pages/UserPaperDialog.h"

#include <cstdio>
#include <cstring>

#include "driver/ui/config/DriverUnits.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/PageServices.h"
#include "driver/ui/sheetsupport/SheetContext.h"
#include "driver/ui/sheetsupport/ToolTips.h"
#include "driver/ui/sheetsupport/UiResourceServices.h"
#include "platform/base/GlobalMemory.h"
#include "platform/ui/CommCtrl.h"

namespace {

constexpr int kPaperList = 3451;
constexpr int kNameField = 3452;
constexpr int kStoreButton = 3453;
constexpr int kDeleteButton = 3454;
constexpr int kHeightField = 3455;
constexpr int kWidthField = 3456;
constexpr int kWidthSpin = 3457;
constexpr int kHeightSpin = 3458;
constexpr int kMillimetreRadio = 3459;
constexpr int kInchRadio = 3460;
constexpr int kWidthRange = 3461;
constexpr int kHeightRange = 3462;
constexpr int kClassNote = 3463;
constexpr int kHelpButton = 3469;
constexpr UINT kNewSizeText = 256;
constexpr LPARAM kNewSizeItem = 100;
constexpr LONG kToolTipKind = 3;
constexpr LONG kHelpTopic = 2304;
constexpr LONG kUnitTenthMm = 1;
constexpr LONG kUnitHundredthInch = 2;

struct Limits {
  LONG minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
};

// The current source's limits, in the settings' unit.
Limits ReadLimits(CDriverSettings* settings) {
  Limits l;
  settings->GetCurrentSourceCustomSizeLimits(&l.minWidth, &l.maxWidth, &l.minHeight, &l.maxHeight);
  return l;
}

// With limits 900 to 2970, for example, 3000 gives 2970, 500 gives 900 and 1200 stays as it is.
LONG Clamp(LONG value, LONG minimum, LONG maximum) { return value < minimum ? minimum : value > maximum ? maximum : value; }

void WriteRanges(HWND dialog, const Limits& l) {
  WCHAR text[64];
  FormatSizeRange(l.minWidth, l.maxWidth, text, 64);
  SetDlgItemTextW(dialog, kWidthRange, text);
  FormatSizeRange(l.minHeight, l.maxHeight, text, 64);
  SetDlgItemTextW(dialog, kHeightRange, text);
}

void SetSpinRanges(HWND dialog, const Limits& l) {
  SendDlgItemMessageW(dialog, kWidthSpin, UDM_SETRANGE32, static_cast<WPARAM>(l.minWidth), l.maxWidth);
  SendDlgItemMessageW(dialog, kHeightSpin, UDM_SETRANGE32, static_cast<WPARAM>(l.minHeight), l.maxHeight);
}

void CheckUnit(HWND dialog, LONG unit) {
  CheckRadioButton(dialog, kMillimetreRadio, kInchRadio, unit == kUnitHundredthInch ? kInchRadio : kMillimetreRadio);
}

// A field's value clamped into its limits: an empty or unreadable field
// gets the maximum. True when the field had to change.
bool ClampField(HWND dialog, int id, LONG minimum, LONG maximum) {
  BOOL read = FALSE;
  // Read as signed, so that a typed -5 parses and is raised to the minimum; an unsigned read would
  // reject it and the field would get the maximum instead.
  const LONG value = static_cast<LONG>(GetDlgItemInt(dialog, id, &read, TRUE));
  const LONG clamped = read ? Clamp(value, minimum, maximum) : maximum;
  if (read && clamped == value) return false;
  SetDlgItemInt(dialog, id, static_cast<UINT>(clamped), TRUE);
  return true;
}

bool ClampFields(HWND dialog, CDriverSettings* settings) {
  CheckUnit(dialog, settings->GetUserPaperUnit());
  const Limits l = ReadLimits(settings);
  // Both calls run before their results are combined. Joining the calls themselves with || would
  // skip the height whenever the width had been corrected.
  const bool width = ClampField(dialog, kWidthField, l.minWidth, l.maxWidth);
  const bool height = ClampField(dialog, kHeightField, l.minHeight, l.maxHeight);
  return width || height;
}

void OnInitDialog(HWND dialog, SheetContext* context) {
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
  CDriverSettings* settings = context->settings;
  SheetState* state = context->state;
  // The snapshot that Cancel restores. It has to be taken before the unit is set below, or that
  // change would be part of what is restored.
  if (HGLOBAL block = GlobalAlloc(GHND, kDriverDevModeSize)) {
    state->dialogDevModeCopy = GlobalLock(block);
    std::memcpy(state->dialogDevModeCopy, settings->GetDevMode(), kDriverDevModeSize);
  }
  // 256 is the user-defined paper size. If it is already selected, the unit stored with it is
  // kept; otherwise the locale picks the starting unit.
  if (settings->GetPaperSize() != 256)
    settings->SetUserPaperUnit(settings->IsMetricLocale() ? kUnitTenthMm : kUnitHundredthInch);
  Limits l = ReadLimits(settings);
  CheckUnit(dialog, settings->GetUserPaperUnit());
  WriteRanges(dialog, l);
  LONG width = settings->GetUserPaperWidth(), height = settings->GetUserPaperLength();
  if (width < l.minWidth || width > l.maxWidth || height < l.minHeight || height > l.maxHeight) {
    width = Clamp(width, l.minWidth, l.maxWidth);
    height = Clamp(height, l.minHeight, l.maxHeight);
  }
  SetDlgItemInt(dialog, kWidthField, static_cast<UINT>(width), TRUE);
  SetDlgItemInt(dialog, kHeightField, static_cast<UINT>(height), TRUE);

  WCHAR newSize[MAX_PATH] = {};
  context->resources->LoadString(kNewSizeText, newSize, MAX_PATH);
  state->paperListRefresh = 1;
  SetDlgItemTextW(dialog, kNameField, newSize);
  EnableWindow(GetDlgItem(dialog, kStoreButton), FALSE);
  HWND list = GetDlgItem(dialog, kPaperList);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  // The index returned by the list is used for the item data, so the pairing holds whether or not
  // the list box sorts its entries.
  const LRESULT first = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(newSize));
  SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(first), kNewSizeItem);
  state->lastUserPaperSelection = -1;
  EnableWindow(GetDlgItem(dialog, kDeleteButton), FALSE);
  ShowWindow(GetDlgItem(dialog, kClassNote), SW_HIDE);
  state->paperListRefresh = 0;
  SendDlgItemMessageW(dialog, kWidthSpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kWidthField)), 0);
  SendDlgItemMessageW(dialog, kHeightSpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kHeightField)), 0);
  SetSpinRanges(dialog, l);
  CreateDialogToolTips(dialog, kToolTipKind);
}

// The typed values follow the unit: the settings convert the stored size,
// the fields are converted here and clamped into the new limits.
void OnUnitChosen(HWND dialog, CDriverSettings* settings, LONG unit) {
  if (settings->GetUserPaperUnit() == unit) return;
  settings->SetUserPaperUnit(unit);
  // There are two units and an equal one has already returned above, so the new unit alone tells
  // which way to convert.
  const auto convert = [unit](LONG v) { return unit == kUnitTenthMm ? HundredthInchToTenthMm(v) : TenthMmToHundredthInch(v); };
  // The fields still hold numbers in the old unit here. No success flag is asked for, so an
  // unreadable field counts as 0 before conversion.
  const LONG width = convert(static_cast<LONG>(GetDlgItemInt(dialog, kWidthField, nullptr, TRUE)));
  const LONG height = convert(static_cast<LONG>(GetDlgItemInt(dialog, kHeightField, nullptr, TRUE)));
  const Limits l = ReadLimits(settings);
  SetDlgItemInt(dialog, kWidthField, static_cast<UINT>(Clamp(width, l.minWidth, l.maxWidth)), TRUE);
  SetDlgItemInt(dialog, kHeightField, static_cast<UINT>(Clamp(height, l.minHeight, l.maxHeight)), TRUE);
  CheckUnit(dialog, unit);
  WriteRanges(dialog, l);
  SetSpinRanges(dialog, l);
}

void EndWith(HWND dialog, SheetContext* context, INT_PTR result) {
  RemoveDialogToolTips(kToolTipKind);
  EndDialog(dialog, result);
  (void)context;
}

void OnCommand(HWND dialog, SheetContext* context, int id, UINT code) {
  CDriverSettings* settings = context->settings;
  switch (id) {
    case kMillimetreRadio:
      OnUnitChosen(dialog, settings, kUnitTenthMm);
      break;
    case kInchRadio:
      OnUnitChosen(dialog, settings, kUnitHundredthInch);
      break;
    case kWidthField:
    case kHeightField:
      // Clamping waits until the field loses the focus. Done on each keystroke, it would replace
      // the 2 of a half-typed 2100 with the minimum.
      if (code == EN_KILLFOCUS) ClampFields(dialog, settings);
      break;
    case IDOK: {
      // An empty field therefore keeps the dialog open with the maximum filled in, and a second OK
      // accepts it.
      if (ClampFields(dialog, settings)) break;  // corrected values stay for a look
      FreeGlobalBlock(&context->state->dialogDevModeCopy);
      settings->SetUserPaperSize(static_cast<LONG>(GetDlgItemInt(dialog, kWidthField, nullptr, TRUE)),
                                 static_cast<LONG>(GetDlgItemInt(dialog, kHeightField, nullptr, TRUE)));
      EndWith(dialog, context, -1);
      break;
    }
    case IDCANCEL:
      // The restore reads the copy, so it must come before the block is freed. Cancel ends with -1
      // just as OK does, so the result does not tell the caller which button was used.
      RestoreDevMode(context, context->state->dialogDevModeCopy);
      FreeGlobalBlock(&context->state->dialogDevModeCopy);
      settings->SetPaperSize(256);
      EndWith(dialog, context, -1);
      break;
    case kHelpButton:
      ShowPageHelp(dialog, context, kHelpTopic);
      break;
    default:
      break;
  }
}

}  // namespace

// Capacity counts the closing zero and must be at least 1. A text that does not fit is cut off but
// still terminated.
void FormatSizeRange(LONG minimum, LONG maximum, LPWSTR text, int capacity) {
  char narrow[64];
  // Each number is padded to five places: 100 and 2970 give "[  100 ...  2970]". Even two
  // 11-character numbers make only 29 characters, well within the buffer.
  std::snprintf(narrow, sizeof narrow, "[%5ld ... %5ld]", static_cast<long>(minimum), static_cast<long>(maximum));
  int i = 0;
  for (; narrow[i] && i < capacity - 1; ++i) text[i] = static_cast<WCHAR>(narrow[i]);
  text[i] = 0;
}

INT_PTR UserPaperDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* context = reinterpret_cast<SheetContext*>(lParam);
    if (!context || !context->state) return FALSE;
    OnInitDialog(dialog, context);
    return TRUE;
  }
  // Messages such as WM_SETFONT arrive before WM_INITDIALOG has stored the context; they are left
  // to the default handling.
  SheetContext* context = ContextOfWindow(dialog);
  if (!context || !context->state) return FALSE;
  switch (message) {
    case WM_COMMAND:
      OnCommand(dialog, context, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_NOTIFY:
      HandleToolTipGetDispInfo(reinterpret_cast<NMHDR*>(lParam), context, kToolTipKind);
      return TRUE;
    default:
      return FALSE;
  }
}
