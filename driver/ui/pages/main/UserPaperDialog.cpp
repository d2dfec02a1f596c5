/*
 * Runs the dialog in which a user types a paper size, stores it under a name, or picks or deletes
 * a stored one. Control notifications go through OnCommand to a handler that reads the fields,
 * changes CDriverSettings and sets the buttons to match. List row 0 is the new-size entry and row
 * n is user paper n - 1, a rule shared by the selecting, storing and deleting code. The
 * paperListRefresh flag in SheetState marks text the code writes itself, so that it is not taken
 * for typing. A DevMode copy made at the start lets Cancel undo changes to the settings.
 */
#include "driver/ui/pages/main/UserPaperDialog.h"

#include <cstdio>
#include <cstring>

#include "driver/ui/config/modeldata/DriverUnits.h"
#include "driver/ui/pages/shared/RangeNote.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/drawing/DrawingOps.h"
#include "driver/ui/sheetsupport/help/DriverMessage.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/help/ToolTips.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/strings/WideString.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/text/output/GdiText.h"
#include "platform/ui/window/CommCtrl.h"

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
// Item data of the new-size row. The other rows carry their paper index as item data, so an index
// has to stay below 100 to be told apart from it.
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

// The size fields and their up-down positions.
void SetSize(HWND dialog, LONG width, LONG height) {
  SetDlgItemInt(dialog, kWidthField, static_cast<UINT>(width), TRUE);
  SetDlgItemInt(dialog, kHeightField, static_cast<UINT>(height), TRUE);
  SendDlgItemMessageW(dialog, kWidthSpin, UDM_SETPOS32, 0, width);
  SendDlgItemMessageW(dialog, kHeightSpin, UDM_SETPOS32, 0, height);
}

void CheckUnit(HWND dialog, LONG unit) {
  CheckRadioButton(dialog, kMillimetreRadio, kInchRadio, unit == kUnitHundredthInch ? kInchRadio : kMillimetreRadio);
}

// A field's value clamped into its limits: an empty or unreadable field
// gets the maximum. True when the field had to change, which the field
// tells in the note under it.
bool ClampField(HWND dialog, const SheetContext* context, int id, LONG minimum, LONG maximum) {
  BOOL read = FALSE;
  const LONG value = static_cast<LONG>(GetDlgItemInt(dialog, id, &read, TRUE));
  // With limits 900 to 3000, a typed 3500 becomes 3000, 500 becomes 900 and an empty field becomes
  // 3000; 1200 passes unchanged and no note is shown.
  const LONG clamped = read ? Clamp(value, minimum, maximum) : maximum;
  if (read && clamped == value) return false;
  SetDlgItemInt(dialog, id, static_cast<UINT>(clamped), TRUE);
  TellRangeAtBox(GetDlgItem(dialog, id), context, minimum, maximum);
  return true;
}

bool ClampFields(HWND dialog, const SheetContext* context) {
  CDriverSettings* settings = context->settings;
  CheckUnit(dialog, settings->GetUserPaperUnit());
  const Limits l = ReadLimits(settings);
  // Both results are taken before they are combined. Calling the second inside the || would leave
  // the height uncorrected whenever the width had to change.
  const bool width = ClampField(dialog, context, kWidthField, l.minWidth, l.maxWidth);
  const bool height = ClampField(dialog, context, kHeightField, l.minHeight, l.maxHeight);
  return width || height;
}

// Pairs of control id and help topic, closed by the zero pair. Controls that belong together share
// a topic: the width field, its up-down control and its range text all lead to 2325.
constexpr HelpIdEntry kHelpTable[] = {
    {3450, 2304}, {3470, 2309}, {3451, 2309}, {3471, 2320}, {3452, 2320}, {3472, 2325}, {3456, 2325}, {3457, 2325},
    {3461, 2325}, {3473, 2336}, {3455, 2336}, {3458, 2336}, {3462, 2336}, {3474, 2341}, {3459, 2341}, {3460, 2341},
    {3466, 2341}, {3467, 2341}, {3453, 2352}, {3454, 2357}, {3469, -1},   {3463, -1},   {0, 0}};
constexpr int kText = MAX_PATH;
// Buffer size for a stored name, terminator included. The limit for typed names below is shorter,
// so a name cut to 24 characters fits.
constexpr UINT kUserPaperNameChars = 32;
constexpr UINT kNameLimit = 24;
constexpr LONG kMessageNewSizeName = 6;
constexpr LONG kMessageReplace = 7;
constexpr LONG kMessageFull = 8;
constexpr LONG kMessageDelete = 9;
constexpr COLORREF kUnsuitedText = RGB(210, 210, 210);

LONG UserPaperCount(CDriverSettings* settings) {
  LONG count = 0;
  settings->GetUsedPaperCount(&count);
  return count;
}

void UserPaperName(CDriverSettings* settings, LONG index, LPWSTR name) {
  name[0] = 0;
  settings->CopyPaperName(index, name, kUserPaperNameChars);
}

// The user paper of that name, -1 when none.
LONG FindUserPaper(CDriverSettings* settings, LPCWSTR name) {
  const LONG count = UserPaperCount(settings);
  for (LONG i = 0; i < count; ++i) {
    WCHAR stored[kUserPaperNameChars] = {};
    UserPaperName(settings, i, stored);
    // The match is exact, trailing spaces included. The index returned is a position among the
    // stored papers, so the list row is one higher.
    if (WStringView(stored) == WStringView(name)) return i;
  }
  return -1;
}

// A user paper suits the current paper class when their class groups meet.
bool SuitsCurrentClass(CDriverSettings* settings, LONG index) {
  LONG classes = 0;
  settings->GetPaperSourceMask(index, &classes);
  // One common bit is enough: masks 6 and 4 meet, 2 and 4 do not. A paper whose mask stays 0 suits
  // no class.
  return (static_cast<DWORD>(classes) & settings->GetSourceMask()) != 0;
}

bool IsBlank(LPCWSTR text) {
  for (; *text; ++text)
    if (*text != u' ' && *text != u'\t') return false;
  return true;
}

void Enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }

// The buffer must hold kText characters. It is emptied first so that a failed load does not leave
// old text in it.
void NewSizeText(SheetContext* context, LPWSTR text) {
  text[0] = 0;
  context->resources->LoadString(kNewSizeText, text, kText);
}

LRESULT ListSelection(HWND dialog) { return SendDlgItemMessageW(dialog, kPaperList, LB_GETCURSEL, 0, 0); }

// The button rule: the new-size text allows OK only; a blank name allows
// neither store nor delete.
void ApplyButtonRule(HWND dialog, SheetContext* context) {
  WCHAR name[kText] = {}, newSize[kText] = {};
  GetDlgItemTextW(dialog, kNameField, name, kText);
  NewSizeText(context, newSize);
  if (WStringView(name) == WStringView(newSize)) {
    Enable(dialog, kStoreButton, false);
    Enable(dialog, kDeleteButton, false);
    Enable(dialog, IDOK, true);
  } else if (IsBlank(name)) {
    Enable(dialog, kStoreButton, false);
    Enable(dialog, kDeleteButton, false);
  }
}

// The typed name against the model's own paper names and the user papers:
// false when it is one of the model's.
bool CheckName(HWND dialog, SheetContext* context) {
  CDriverSettings* settings = context->settings;
  WCHAR name[kText] = {};
  GetDlgItemTextW(dialog, kNameField, name, kText);
  WCHAR trimmed[kText] = {};
  std::memcpy(trimmed, name, sizeof trimmed);
  // Trailing spaces are dropped just for the comparison with the model's names, so a model name
  // followed by a space is still refused. The search among the user papers below uses the name as
  // typed.
  for (int end = lstrlenW(trimmed); end > 0 && trimmed[end - 1] == u' '; --end) trimmed[end - 1] = 0;
  const bool noSelection = ListSelection(dialog) < 0;
  // Called without buffers to get just the number of names.
  const LONG papers = settings->GetPaperNames(nullptr, nullptr);
  for (LONG i = 0; i < papers; ++i) {
    LONG code = 0;
    settings->GetRow56Word0(static_cast<UINT>(i), &code);
    WCHAR modelName[kText] = {};
    if (!context->resources->LoadString(static_cast<UINT>(code), modelName, kText)) continue;
    if (WStringView(modelName) != WStringView(trimmed)) continue;
    // The buttons change here just when no row is selected, which is the state OnNameTyped creates
    // before it calls this method.
    if (noSelection) {
      Enable(dialog, kStoreButton, false);
      Enable(dialog, IDOK, false);
      Enable(dialog, kDeleteButton, false);
    }
    return false;
  }
  // A new name can be stored but not yet confirmed: OK stays off until the paper is stored or a
  // row is chosen.
  if (noSelection) {
    Enable(dialog, kStoreButton, true);
    Enable(dialog, IDOK, false);
  }
  const LONG found = FindUserPaper(settings, name);
  Enable(dialog, kDeleteButton, found >= 0);
  // Moves the selection to the paper of that name, or clears it with -1. Setting it by message
  // raises no LBN_SELCHANGE, so OnListSelection does not run and the typed size stays in the
  // fields.
  SendDlgItemMessageW(dialog, kPaperList, LB_SETCURSEL, found >= 0 ? static_cast<WPARAM>(found + 1) : static_cast<WPARAM>(-1), 0);
  return true;
}

// The list: the new-size entry, then the user papers in file order.
void FillPaperList(HWND dialog, SheetContext* context) {
  CDriverSettings* settings = context->settings;
  WCHAR newSize[kText] = {};
  NewSizeText(context, newSize);
  // The edit control sends EN_CHANGE while its text is being set. The flag makes OnNameTyped
  // ignore that notification, which would otherwise be handled as typing and change the buttons.
  context->state->paperListRefresh = 1;
  SetDlgItemTextW(dialog, kNameField, newSize);
  context->state->paperListRefresh = 0;
  Enable(dialog, kStoreButton, false);
  HWND list = GetDlgItem(dialog, kPaperList);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  const LRESULT first = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(newSize));
  SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(first), kNewSizeItem);
  const LONG count = UserPaperCount(settings);
  // Rows must stay in index order: other methods turn a row into a paper by subtracting 1, while
  // DrawListItem uses the item data set here.
  for (LONG i = 0; i < count; ++i) {
    WCHAR name[kUserPaperNameChars] = {};
    UserPaperName(settings, i, name);
    const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), i);
  }
}

void OnInitDialog(HWND dialog, SheetContext* context) {
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
  CDriverSettings* settings = context->settings;
  SheetState* state = context->state;
  if (HGLOBAL block = GlobalAlloc(GHND, kDriverDevModeSize)) {
    // Taken before the first change to the settings below, so that Cancel can bring back the state
    // from before the dialog opened. OK and Cancel both free it.
    state->dialogDevModeCopy = GlobalLock(block);
    std::memcpy(state->dialogDevModeCopy, settings->GetDevMode(), kDriverDevModeSize);
  }
  // A paper size of 256 keeps the unit it was entered in; any other starts with the unit of the
  // locale. The limits are read after this because they follow the unit.
  if (settings->GetPaperSize() != 256)
    settings->SetUserPaperUnit(settings->IsMetricLocale() ? kUnitTenthMm : kUnitHundredthInch);
  Limits l = ReadLimits(settings);
  CheckUnit(dialog, settings->GetUserPaperUnit());
  WriteRanges(dialog, l);
  LONG width = settings->GetUserPaperWidth(), height = settings->GetUserPaperLength();
  // Just the displayed values are corrected; the stored size stays as it is until OK.
  if (width < l.minWidth || width > l.maxWidth || height < l.minHeight || height > l.maxHeight) {
    width = Clamp(width, l.minWidth, l.maxWidth);
    height = Clamp(height, l.minHeight, l.maxHeight);
  }
  // The up-down controls write their position into their fields when
  // bound: bind them first, then show the size.
  SendDlgItemMessageW(dialog, kWidthSpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kWidthField)), 0);
  SendDlgItemMessageW(dialog, kHeightSpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kHeightField)), 0);
  SetSpinRanges(dialog, l);
  SetSize(dialog, width, height);

  FillPaperList(dialog, context);
  // No row has been accepted yet, so choosing an unsuited paper first falls back to row 0.
  state->lastUserPaperSelection = -1;
  Enable(dialog, kDeleteButton, false);
  ShowWindow(GetDlgItem(dialog, kClassNote), SW_HIDE);
  ApplyButtonRule(dialog, context);
  state->paperListRefresh = 0;
  CreateDialogToolTips(dialog, kToolTipKind);
}

// The typed values follow the unit: the settings convert the stored size,
// the fields are converted here and clamped into the new limits.
void OnUnitChosen(HWND dialog, CDriverSettings* settings, LONG unit) {
  if (settings->GetUserPaperUnit() == unit) return;
  // Must come before ReadLimits, which reports in the settings' unit. For example, 1000 hundredths
  // of an inch is 10 inches, or 2540 tenths of a millimetre, and is then clamped to the limits in
  // tenths.
  settings->SetUserPaperUnit(unit);
  const auto convert = [unit](LONG v) { return unit == kUnitTenthMm ? HundredthInchToTenthMm(v) : TenthMmToHundredthInch(v); };
  const LONG width = convert(static_cast<LONG>(GetDlgItemInt(dialog, kWidthField, nullptr, TRUE)));
  const LONG height = convert(static_cast<LONG>(GetDlgItemInt(dialog, kHeightField, nullptr, TRUE)));
  const Limits l = ReadLimits(settings);
  SetSpinRanges(dialog, l);
  SetSize(dialog, Clamp(width, l.minWidth, l.maxWidth), Clamp(height, l.minHeight, l.maxHeight));
  CheckUnit(dialog, unit);
  WriteRanges(dialog, l);
}

void OnNameTyped(HWND dialog, SheetContext* context) {
  SheetState* state = context->state;
  // Text written by the dialog itself ends here. The flag is used up by this one notification, so
  // the next change counts as typing.
  if (state->paperListRefresh) {
    state->paperListRefresh = 0;
    return;
  }
  // Typing detaches the name from the chosen row. This has to happen before CheckName, which sets
  // the store button just when nothing is selected.
  SendDlgItemMessageW(dialog, kPaperList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  WCHAR name[kText] = {};
  GetDlgItemTextW(dialog, kNameField, name, kText);
  // A 25th character is cut off again. Writing the text back moves the caret to the start, so it
  // is put behind the last character and typing can go on.
  if (static_cast<UINT>(lstrlenW(name)) > kNameLimit) {
    TrimStringToLength(name, kText, kNameLimit);
    state->paperListRefresh = 1;
    SetDlgItemTextW(dialog, kNameField, name);
    state->paperListRefresh = 0;
    const int end = lstrlenW(name);
    SendDlgItemMessageW(dialog, kNameField, EM_SETSEL, static_cast<WPARAM>(end), end);
  }
  if (IsBlank(name)) {
    Enable(dialog, kStoreButton, false);
    Enable(dialog, kDeleteButton, false);
    return;
  }
  // Provisional state: CheckName switches the store button off again when the name is one of the
  // model's.
  Enable(dialog, kStoreButton, true);
  Enable(dialog, IDOK, false);
  CheckName(dialog, context);
}

void OnListSelection(HWND dialog, SheetContext* context) {
  CDriverSettings* settings = context->settings;
  SheetState* state = context->state;
  HWND list = GetDlgItem(dialog, kPaperList);
  LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
  // An unsuited paper cannot stay selected. If row 2 was accepted last and unsuited row 5 is
  // clicked, the selection returns to row 2, and the code below loads that row. Row 0 has no paper
  // behind it and is not tested.
  if (selected > 0 && !SuitsCurrentClass(settings, static_cast<LONG>(selected) - 1)) {
    selected = state->lastUserPaperSelection >= 0 ? state->lastUserPaperSelection : 0;
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  }
  state->lastUserPaperSelection = static_cast<SHORT>(selected);
  // Covers row 0 and no selection alike: the fields show the settings' own custom size instead of
  // a stored paper.
  if (selected <= 0) {
    WCHAR newSize[kText] = {};
    NewSizeText(context, newSize);
    state->paperListRefresh = 1;
    SetDlgItemTextW(dialog, kNameField, newSize);
    state->paperListRefresh = 0;
    Enable(dialog, kStoreButton, false);
    Enable(dialog, kDeleteButton, false);
    Enable(dialog, IDOK, true);
    SetSize(dialog, settings->GetUserPaperWidth(), settings->GetUserPaperLength());
  } else {
    const LONG index = static_cast<LONG>(selected) - 1;
    Enable(dialog, kDeleteButton, true);
    WCHAR name[kUserPaperNameChars] = {};
    UserPaperName(settings, index, name);
    state->paperListRefresh = 1;
    SetDlgItemTextW(dialog, kNameField, name);
    state->paperListRefresh = 0;
    LONG extent[2] = {};
    settings->CopyPaperExtent(index, extent, sizeof extent);
    LONG unit = kUnitTenthMm;
    settings->GetPaperUnit(index, &unit);
    // The paper's unit goes into the settings before the limits are read, so that the range texts,
    // the spin ranges and the stored extent are all in one unit.
    settings->SetUserPaperUnit(unit == kUnitHundredthInch ? kUnitHundredthInch : kUnitTenthMm);
    CheckUnit(dialog, settings->GetUserPaperUnit());
    WriteRanges(dialog, ReadLimits(settings));
    SetSize(dialog, extent[0], extent[1]);
    // These lines have to follow SetSize. Its EN_CHANGE notifications switch OK off and may move
    // the selection, so the buttons and the row are set again here.
    Enable(dialog, kStoreButton, false);
    Enable(dialog, IDOK, true);
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  }
  SetSpinRanges(dialog, ReadLimits(settings));
  InvalidateRect(list, nullptr, TRUE);
}

void OnStore(HWND dialog, SheetContext* context) {
  CDriverSettings* settings = context->settings;
  WCHAR name[kText] = {}, newSize[kText] = {};
  GetDlgItemTextW(dialog, kNameField, name, kUserPaperNameChars);
  NewSizeText(context, newSize);
  if (WStringView(name) == WStringView(newSize)) {
    ShowDriverMessage(dialog, context, MB_OK, kMessageNewSizeName);
    return;
  }
  // Decides between replacing and adding. A replacement needs the user's consent but no free
  // place, so the capacity is checked for new names only.
  const LONG existing = FindUserPaper(settings, name);
  if (existing >= 0) {
    if (ShowDriverMessage(dialog, context, MB_OKCANCEL, kMessageReplace) != IDOK) return;
  } else {
    LONG limit = 0;
    settings->GetCount5(&limit);
    if (UserPaperCount(settings) >= limit) {
      ShowDriverMessage(dialog, context, MB_OK, kMessageFull);
      return;
    }
  }
  // Corrects the fields before they are read back, so the stored size lies within the limits. It
  // also sets the unit buttons from the settings, and the unit is then read from those buttons.
  ClampFields(dialog, context);
  const LONG width = static_cast<LONG>(GetDlgItemInt(dialog, kWidthField, nullptr, TRUE));
  const LONG height = static_cast<LONG>(GetDlgItemInt(dialog, kHeightField, nullptr, TRUE));
  const LONG unit = IsDlgButtonChecked(dialog, kMillimetreRadio) == BST_CHECKED ? kUnitTenthMm : kUnitHundredthInch;
  // On a refusal the list and the buttons stay as they were.
  if (settings->AddUserPaper(name, width, height, unit, 1) != 1) return;
  HWND list = GetDlgItem(dialog, kPaperList);
  if (existing >= 0) {
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(existing + 1), 0);
  } else {
    const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // The new paper is the last one: after adding a third, its index is 2 and its row is 3.
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), UserPaperCount(settings) - 1);
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
  Enable(dialog, kDeleteButton, true);
  Enable(dialog, IDOK, true);
  Enable(dialog, kStoreButton, false);
  SetFocus(list);
}

void OnDelete(HWND dialog, SheetContext* context) {
  CDriverSettings* settings = context->settings;
  WCHAR name[kText] = {};
  GetDlgItemTextW(dialog, kNameField, name, kUserPaperNameChars);
  const LONG index = FindUserPaper(settings, name);
  if (index < 0) return;
  if (ShowDriverMessage(dialog, context, MB_OKCANCEL, kMessageDelete) != IDOK) return;
  LONG id = 0;
  // Deletion goes by the paper's id, not by its position in the list.
  settings->GetPaperId(index, &id);
  // The settings move their own paper position when the deleted paper or
  // one before it was chosen; the position is selected again as it is.
  settings->DeleteUserPaper(id);
  settings->SetPaperIndex(settings->GetPaperIndex());
  // The whole list is rebuilt because later papers move down by one index: after index 1 is
  // deleted, the former index 2 becomes 1, and old item data would point at the wrong paper.
  FillPaperList(dialog, context);
  SendDlgItemMessageW(dialog, kPaperList, LB_SETCURSEL, 0, 0);
  context->state->lastUserPaperSelection = 0;
  Enable(dialog, kDeleteButton, false);
  Enable(dialog, kStoreButton, false);
  Enable(dialog, IDOK, true);
  SetFocus(GetDlgItem(dialog, kPaperList));
}

void DrawListItem(HWND dialog, SheetContext* context, const DRAWITEMSTRUCT* item) {
  // An item id of -1 means there is no row to draw, as with an empty list.
  if (item->itemID == static_cast<UINT>(-1)) return;
  CDriverSettings* settings = context->settings;
  const LONG data = static_cast<LONG>(item->itemData);
  const bool userPaper = data != kNewSizeItem;
  const bool unsuited = userPaper && !SuitsCurrentClass(settings, data);
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  // An unsuited row is not drawn as selected; OnListSelection moves the selection away from it and
  // repaints the list.
  if (selected && unsuited) return;
  HDC dc = item->hDC;
  const COLORREF oldText = SetTextColor(dc, unsuited ? kUnsuitedText
                                                     : GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  const COLORREF oldBack = SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // The note appears as soon as one unsuited row is drawn and stays visible until the dialog
  // closes.
  if (unsuited) ShowWindow(GetDlgItem(dialog, kClassNote), SW_SHOW);
  WCHAR text[kText] = {};
  SendDlgItemMessageW(dialog, kPaperList, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const RECT& r = item->rcItem;
  // Two horizontal dialog units as the left margin: a base unit of 8 pixels gives 2 * (8 / 4) = 4
  // pixels.
  const int x = 2 * (LOWORD(GetDialogBaseUnits()) / 4);
  // Centres the text vertically: a row 20 pixels high with 16-pixel text starts 2 pixels down.
  // ETO_OPAQUE fills the whole row with the background colour, so no separate erase is needed.
  ExtTextOutW(dc, r.left + x, r.top + (r.bottom - r.top - metrics.tmHeight) / 2, ETO_CLIPPED | ETO_OPAQUE, &r, text,
              static_cast<UINT>(lstrlenW(text)), nullptr);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
  if (!userPaper) DrawItemSeparator(item, 1);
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
      if (code == EN_CHANGE) {
        if (context->state->paperListRefresh) {
          context->state->paperListRefresh = 0;
        } else {
          // A changed size no longer matches what was stored, so OK goes off. ApplyButtonRule
          // below switches it on again when the name field still holds the new-size text.
          CheckName(dialog, context);
          Enable(dialog, IDOK, false);
        }
      } else if (code == EN_KILLFOCUS) {
        ClampFields(dialog, context);
      }
      if (code == EN_CHANGE || code == EN_KILLFOCUS) ApplyButtonRule(dialog, context);
      break;
    case kNameField:
      if (code == EN_CHANGE) OnNameTyped(dialog, context);
      break;
    case kPaperList:
      if (code == LBN_SELCHANGE) OnListSelection(dialog, context);
      break;
    case kStoreButton:
      OnStore(dialog, context);
      break;
    case kDeleteButton:
      OnDelete(dialog, context);
      break;
    case IDOK: {
      // A correction keeps the dialog open, and a second OK is needed to accept the new values.
      if (ClampFields(dialog, context)) break;  // corrected values stay for a look
      FreeGlobalBlock(&context->state->dialogDevModeCopy);
      const LRESULT selected = ListSelection(dialog);
      // Nothing selected counts as the new-size row, because CheckName clears the selection when a
      // size is typed under the new-size text. That case saves the fields and ends with -1; a
      // stored paper ends with its row, so index 1 returns 2.
      if (selected <= 0) {
        settings->SetUserPaperSize(static_cast<LONG>(GetDlgItemInt(dialog, kWidthField, nullptr, TRUE)),
                                   static_cast<LONG>(GetDlgItemInt(dialog, kHeightField, nullptr, TRUE)));
        EndWith(dialog, context, -1);
      } else {
        EndWith(dialog, context, selected);
      }
      break;
    }
    case IDCANCEL:
      // The copy must be restored before it is freed, and the paper size is set after that so the
      // restored settings do not overwrite it. Cancel ends with -1, the same result as OK with a
      // new size.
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

void FormatSizeRange(LONG minimum, LONG maximum, LPWSTR text, int capacity) {
  char narrow[64];
  // Pads each number to at least five places: 900 and 3000 give "[  900 ...  3000]". The capacity
  // counts the terminator and must be at least 1; longer text is cut to fit.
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
  SheetContext* context = ContextOfWindow(dialog);
  // Messages that arrive while the window has no context are left to the default handling, since
  // the handlers below use the context and its state unchecked.
  if (!context || !context->state) return FALSE;
  switch (message) {
    case WM_COMMAND:
      OnCommand(dialog, context, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_NOTIFY:
      HandleToolTipGetDispInfo(reinterpret_cast<NMHDR*>(lParam), context, kToolTipKind);
      return TRUE;
    case WM_MEASUREITEM:
      MeasureOwnerDrawItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_HELP:
      ShowControlHelp(dialog, static_cast<HWND>(reinterpret_cast<const HELPINFO*>(lParam)->hItemHandle), 12, kHelpTable);
      return TRUE;
    case WM_CONTEXTMENU:
      ShowControlHelp(dialog, reinterpret_cast<HWND>(wParam), 10, kHelpTable);
      return TRUE;
    case WM_DRAWITEM:
      DrawListItem(dialog, context, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    default:
      return FALSE;
  }
}
