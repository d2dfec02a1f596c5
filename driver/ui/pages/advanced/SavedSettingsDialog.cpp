/*
 * Lets the user save, replace, delete and compare named settings, working on the driver settings
 * and sheet state of one SheetContext. Opening takes a snapshot of the current DEVMODE into
 * state->dialogDevModeCopy; Cancel restores and frees it, while a completed save or delete just
 * frees it. The name field steers the rest: its text decides which buttons are enabled and which
 * record is selected, and picking a record in the list writes its name into that field. Save and
 * Delete then act on the name in the field, not on the list selection.
 */
#include "driver/ui/pages/advanced/SavedSettingsDialog.h"

#include <cstring>
#include <vector>

#include "driver/ui/config/files/UcfFileRecords.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/help/DriverMessage.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/settings/PrintModeRules.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/settings/SummaryTexts.h"
#include "driver/ui/sheetsupport/help/ToolTips.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/runtime/Time.h"
#include "platform/base/strings/WideString.h"
#include "platform/ui/window/CommCtrl.h"

namespace {

constexpr int kNameList = 3501;
constexpr int kNameField = 3502;
constexpr int kSaveButton = 3503;
constexpr int kDeleteButton = 3504;
constexpr int kCommentField = 3510;
constexpr int kTimeText = 3512;
constexpr int kComparison = 3513;
// Header texts in column order: the item's caption, its current value, its value in the saved
// setting.
constexpr UINT kColumnTexts[] = {3515, 3516, 3517};
// Texts with these ids are names for which OnNameChanged keeps both Save and Delete disabled.
constexpr UINT kReservedNames[] = {2000, 2001, 2002, 2003, 2004, 2005, 1950};
constexpr LONG kToolTipKind = 12;
constexpr UINT kNameLimit = 31;
constexpr UINT kCommentLimit = 255;
constexpr int kText = 256;
constexpr LONG kMessageReplace = 0;
constexpr LONG kMessageListFull = 1;
constexpr LONG kMessageDelete = 2;
// The saved-settings state word and number of a DEVMODE.
constexpr size_t kSavedStateOffset = 452;
// Byte offsets into the DEVMODE, used on the sheet's copy in SaveCurrentSettings.
constexpr size_t kSavedNumberOffset = 956;
constexpr WORD kStateFromSaved = 2;
constexpr WORD kStateChanged = 5;
// What a saved setting carries back into the current settings.
constexpr size_t kSavedBlockFirst = 480;
// Exclusive end: the block is bytes 480 to 759, 280 bytes in all.
constexpr size_t kSavedBlockEnd = 760;

CDriverSettings* S(SheetContext* c) { return c->settings; }

LONG SavedCount(CDriverSettings* settings) {
  LONG count = 0;
  settings->GetUsedSavedCount(&count);
  return count;
}

void Enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }

// The saved setting's time stamp as the summary writes dates.
void SavedTimeText(CDriverSettings* settings, LONG index, LPWSTR text, UINT size) {
  text[0] = 0;
  SYSTEMTIME time{};
  if (settings->CopySavedTime(index, &time, sizeof time)) FormatDateTime(&time, text, size);
}

// Rebuilds the three columns from nothing, because FillComparisonList calls it on each refill and
// would otherwise add three more. Widths are whole thirds of the client area: 302 pixels give
// three columns of 100.
void SetupComparisonColumns(HWND dialog, SheetContext* context) {
  HWND list = GetDlgItem(dialog, kComparison);
  // Column 0 is deleted repeatedly, as the remaining columns move down by one; the message returns
  // zero once none is left.
  while (SendMessageW(list, LVM_DELETECOLUMN, 0, 0)) {
  }
  RECT client{};
  GetClientRect(list, &client);
  for (int i = 0; i < 3; ++i) {
    WCHAR header[kText] = {};
    context->resources->LoadString(kColumnTexts[i], header, kText);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = LVCFMT_LEFT;
    column.cx = client.right / 3;
    column.pszText = header;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }
}

// Compares the current settings with record `saved`, where -1 stands for no record and puts a dash
// in the third column. The item types are fetched in two calls: the first gives the count that
// sizes the vector, the second fills it. If either fails, the list stays empty with its headers.
void FillComparisonList(HWND dialog, SheetContext* context, LONG saved) {
  HWND list = GetDlgItem(dialog, kComparison);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  SetupComparisonColumns(dialog, context);
  LONG count = 0;
  if (!GetSummaryItemTypes(&count, nullptr) || count <= 0) return;
  std::vector<LONG> types(static_cast<size_t>(count));
  if (!GetSummaryItemTypes(&count, types.data())) return;
  const SummaryContext summary{context->resources, S(context)};
  // Rows are inserted at position 0, so walking the types backwards leaves them in forward order:
  // A, B, C go in as C, B, A and read A, B, C.
  for (LONG t = count - 1; t >= 0; --t) {
    WCHAR caption[kText] = {}, current[kText] = {}, kept[kText] = {};
    LONG show = 0;
    if (!GetSummaryItemCaption(&summary, types[static_cast<size_t>(t)], caption, kText, &show) || !show) continue;
    const bool hasCurrent = GetSummaryItemValueText(&summary, types[static_cast<size_t>(t)], kSummaryCurrent, current, kText);
    const bool hasKept =
        saved != -1 && GetSummaryItemValueText(&summary, types[static_cast<size_t>(t)], saved, kept, kText);
    // An item without a value on either side gets no row; with a value on one side, the other
    // shows a dash.
    if (!hasCurrent && !hasKept) continue;
    LVITEMW row{};
    row.mask = LVIF_TEXT;
    row.pszText = caption;
    const LRESULT at = SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row));
    WCHAR dash[] = u"-";
    for (int column = 1; column <= 2; ++column) {
      LVITEMW cell{};
      cell.iSubItem = column;
      cell.pszText = column == 1 ? (hasCurrent ? current : dash) : (hasKept ? kept : dash);
      SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&cell));
    }
  }
}

// Each name goes in at the top, so the last record comes first: records 0, 1, 2 are listed as 2,
// 1, 0. Row and record index therefore differ, and the record index travels as item data.
void FillSavedSettingsList(HWND dialog, SheetContext* context) {
  HWND list = GetDlgItem(dialog, kNameList);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  const LONG count = SavedCount(S(context));
  for (LONG i = 0; i < count; ++i) {
    WCHAR name[kText] = {};
    S(context)->CopySavedName(i, name, kText);
    SendMessageW(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessageW(list, LB_SETITEMDATA, 0, i);
  }
}

// Finds the row by its item data, as rows run in reverse of the records: with three records,
// record 0 sits in row 2. When no row carries the index, the selection stays as it is.
void SelectRecordInList(HWND dialog, LONG index) {
  HWND list = GetDlgItem(dialog, kNameList);
  const LRESULT items = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < items; ++i) {
    if (SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0) == index) {
      SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
}

bool IsReservedSettingName(SheetContext* context, LPCWSTR name) {
  for (UINT id : kReservedNames) {
    WCHAR reserved[kText] = {};
    // An id whose text cannot be loaded is skipped, so an empty buffer is not compared with the
    // name.
    if (context->resources->LoadString(id, reserved, kText) && WStringView(reserved) == WStringView(name)) return true;
  }
  return false;
}

// Cuts an edit's text to `limit` characters, caret at the end.
void LimitEditText(HWND dialog, int id, UINT limit) {
  WCHAR text[kText] = {};
  GetDlgItemTextW(dialog, id, text, kText);
  // Text within the limit is not written back, which leaves the caret where the user has it. This
  // also ends the recursion when setting the cut text raises another EN_CHANGE.
  if (static_cast<UINT>(lstrlenW(text)) <= limit) return;
  TrimStringToLength(text, kText, limit);
  SetDlgItemTextW(dialog, id, text);
  const int end = lstrlenW(text);
  SendDlgItemMessageW(dialog, id, EM_SETSEL, static_cast<WPARAM>(end), end);
}

void ClearShownRecord(HWND dialog, SheetContext* context) {
  SetDlgItemTextW(dialog, kCommentField, u"");
  SetDlgItemTextW(dialog, kTimeText, u"");
  FillComparisonList(dialog, context, -1);
}

// Sorts the typed name into four cases. A blank name disables both buttons and clears the shown
// record; a reserved name disables both buttons and stops there; the name of a record enables Save
// and Delete and shows that record's comment and time; another name can be saved but not deleted.
void OnNameChanged(HWND dialog, SheetContext* context) {
  WCHAR name[kText] = {};
  GetDlgItemTextW(dialog, kNameField, name, kText);
  if (!IsSettingNameNotBlank(name)) {
    Enable(dialog, kSaveButton, false);
    Enable(dialog, kDeleteButton, false);
    SendDlgItemMessageW(dialog, kNameList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    ClearShownRecord(dialog, context);
    return;
  }
  Enable(dialog, kSaveButton, true);
  Enable(dialog, kCommentField, true);
  if (IsReservedSettingName(context, name)) {
    Enable(dialog, kSaveButton, false);
    Enable(dialog, kDeleteButton, false);
    return;
  }
  LimitEditText(dialog, kNameField, kNameLimit);
  // Read again because the field may just have been cut: a name of 40 characters is looked up by
  // its first 31.
  GetDlgItemTextW(dialog, kNameField, name, kText);
  const LONG count = SavedCount(S(context));
  for (LONG i = 0; i < count; ++i) {
    WCHAR saved[kText] = {};
    S(context)->CopySavedName(i, saved, kText);
    if (WStringView(saved) != WStringView(name)) continue;
    Enable(dialog, kDeleteButton, true);
    WCHAR comment[kText] = {}, time[kText] = {};
    S(context)->CopySavedComment(i, comment, kText);
    SetDlgItemTextW(dialog, kCommentField, comment);
    SavedTimeText(S(context), i, time, kText);
    SetDlgItemTextW(dialog, kTimeText, time);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so this does not lead back into
    // ShowSelectedSavedSetting.
    SelectRecordInList(dialog, i);
    return;
  }
  Enable(dialog, kDeleteButton, false);
  ClearShownRecord(dialog, context);
  SendDlgItemMessageW(dialog, kNameList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void ShowSelectedSavedSetting(HWND dialog, SheetContext* context) {
  const LRESULT selected = SendDlgItemMessageW(dialog, kNameList, LB_GETCURSEL, 0, 0);
  // LB_GETCURSEL returns LB_ERR, which is -1, when nothing is selected.
  if (selected < 0) return;
  // The row must be turned into a record index through the item data, since the list shows the
  // records in reverse.
  const LONG index = static_cast<LONG>(SendDlgItemMessageW(dialog, kNameList, LB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
  WCHAR name[kText] = {}, comment[kText] = {}, time[kText] = {};
  S(context)->CopySavedName(index, name, kText);
  S(context)->CopySavedComment(index, comment, kText);
  SavedTimeText(S(context), index, time, kText);
  FillComparisonList(dialog, context, index);
  // In a single-line edit, setting the text raises EN_CHANGE at once, so OnNameChanged runs inside
  // this call, before the lines below.
  SetDlgItemTextW(dialog, kNameField, name);
  Enable(dialog, kDeleteButton, true);
  SetDlgItemTextW(dialog, kCommentField, comment);
  SetDlgItemTextW(dialog, kTimeText, time);
}

void EndWith(HWND dialog, INT_PTR result) {
  RemoveDialogToolTips(kToolTipKind);
  EndDialog(dialog, result);
}

// Copies the current DEVMODE into a record and stores it under the typed name, as a new record or,
// after a question, over the one with that name. Success links the current settings to the stored
// number and closes the dialog with 1. A full list, a refused question or a failed store leaves
// the dialog open.
void SaveCurrentSettings(HWND dialog, SheetContext* context) {
  CDriverSettings* settings = S(context);
  SheetState* state = context->state;
  // These kinds keep the colour choice of their print mode.
  if (settings->IsKind6Or8Or9()) settings->SetOption(12, GetDefaultColorChoice(settings));
  WCHAR name[kText] = {}, comment[kText] = {};
  GetDlgItemTextW(dialog, kNameField, name, kText);
  GetDlgItemTextW(dialog, kCommentField, comment, kText);
  // Zeroed at full SavedRecord size, so whatever CopyDevMode does not write is zero.
  std::vector<BYTE> record(sizeof(ucf::SavedRecord), 0);
  settings->CopyDevMode(record.data());
  LONG number = 0;
  // A negative result means no record has this name yet. It selects between adding, with 0 as the
  // last argument of StoreSaved, and replacing, with 1.
  if (settings->FindSavedByName(name) < 0) {
    LONG limit = 0;
    settings->GetCount4(&limit);
    // Only a new name is held to the limit, because replacing adds no record. With a limit of 20,
    // a count of 19 passes and a count of 20 is refused.
    if (SavedCount(settings) >= limit) {
      ShowDriverMessage(dialog, context, MB_OK, kMessageListFull);
      FreeGlobalBlock(&state->dialogDevModeCopy);
      return;
    }
    if (settings->StoreSaved(name, comment, record.data(), &number, 0) != 1) return;
  } else {
    if (ShowDriverMessage(dialog, context, MB_OKCANCEL, kMessageReplace) != IDOK) {
      FreeGlobalBlock(&state->dialogDevModeCopy);
      return;
    }
    if (settings->StoreSaved(name, comment, record.data(), &number, 1) != 1) return;
  }
  // The sheet's own copy forgets that it was this saved setting as it was.
  if (auto* copy = static_cast<BYTE*>(state->devModeCopy)) {
    WORD savedState = 0;
    LONG savedNumber = 0;
    std::memcpy(&savedState, copy + kSavedStateOffset, sizeof savedState);
    std::memcpy(&savedNumber, copy + kSavedNumberOffset, sizeof savedNumber);
    // Only a copy that came from the very record just stored is touched: if number 3 was written,
    // a copy with state 2 and number 3 changes to state 5, while one with number 4 keeps its
    // state.
    if (savedState == kStateFromSaved && savedNumber == number) {
      const WORD changed = kStateChanged;
      std::memcpy(copy + kSavedStateOffset, &changed, sizeof changed);
    }
  }
  settings->SetSavedSettingId(number);
  auto* current = reinterpret_cast<BYTE*>(settings->GetDevMode());
  // Just this block of the record goes back into the live DEVMODE; the bytes around it are not
  // written here.
  std::memcpy(current + kSavedBlockFirst, record.data() + kSavedBlockFirst, kSavedBlockEnd - kSavedBlockFirst);
  settings->LoadModeRowCopy(record.data() + 328);
  FreeGlobalBlock(&state->dialogDevModeCopy);
  EndWith(dialog, 1);
}

// Deletes the record named in the field once the user agrees. A refusal puts the snapshot back and
// a failed deletion frees it; in both cases the dialog stays open.
void DeleteSavedSetting(HWND dialog, SheetContext* context) {
  CDriverSettings* settings = S(context);
  SheetState* state = context->state;
  if (ShowDriverMessage(dialog, context, MB_OKCANCEL, kMessageDelete) != IDOK) {
    RestoreDevMode(context, state->dialogDevModeCopy);
    return;
  }
  WCHAR name[kText] = {};
  GetDlgItemTextW(dialog, kNameField, name, kText);
  // The current settings' saved setting is named by its record, so its
  // name is taken while the record still exists.
  WCHAR current[kText] = {};
  const bool fromSaved = settings->GetSelectedSavedSettingName(current, kText) != FALSE;
  if (!settings->DeleteSavedByName(name)) {
    FreeGlobalBlock(&state->dialogDevModeCopy);
    return;
  }
  FreeGlobalBlock(&state->dialogDevModeCopy);
  INT_PTR result = 0;
  if (fromSaved && WStringView(current) == WStringView(name)) {
    // The record these settings were linked to is gone, so they are marked as changed and the
    // result 1 reports it.
    settings->MarkSettingsChanged();
    result = 1;
  }
  EndWith(dialog, result);
}

void OnInit(HWND dialog, SheetContext* context) {
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
  // GHND gives a movable, zeroed block, and the state keeps the locked pointer, not the handle. If
  // the allocation fails, the dialog opens without taking a snapshot.
  if (HGLOBAL block = GlobalAlloc(GHND, kDriverDevModeSize)) {
    context->state->dialogDevModeCopy = GlobalLock(block);
    std::memcpy(context->state->dialogDevModeCopy, S(context)->GetDevMode(), kDriverDevModeSize);
  }
  FillSavedSettingsList(dialog, context);
  // Both buttons wait for a name: OnNameChanged or a pick in the list enables them.
  Enable(dialog, kSaveButton, false);
  Enable(dialog, kDeleteButton, false);
  FillComparisonList(dialog, context, -1);
  CreateDialogToolTips(dialog, kToolTipKind);
}

// The list and the edits also send WM_COMMAND for things such as focus changes, so their
// notification code is checked; for the buttons the id alone decides.
void OnCommand(HWND dialog, SheetContext* context, int id, UINT code) {
  switch (id) {
    case IDCANCEL: {
      void* copy = context->state->dialogDevModeCopy;
      // Restoring comes before freeing, because the snapshot is the source that RestoreDevMode is
      // given.
      RestoreDevMode(context, copy);
      FreeGlobalBlock(&context->state->dialogDevModeCopy);
      EndWith(dialog, 1);
      break;
    }
    case kNameList:
      if (code == LBN_SELCHANGE) ShowSelectedSavedSetting(dialog, context);
      break;
    case kNameField:
      if (code == EN_CHANGE) OnNameChanged(dialog, context);
      break;
    case kSaveButton:
      SaveCurrentSettings(dialog, context);
      break;
    case kDeleteButton:
      DeleteSavedSetting(dialog, context);
      break;
    case kCommentField:
      if (code == EN_CHANGE) LimitEditText(dialog, kCommentField, kCommentLimit);
      break;
    default:
      break;
  }
}

}  // namespace

// One character other than space or tab is enough, so a space followed by A passes. A null
// pointer, an empty name and a lone tab all give false.
bool IsSettingNameNotBlank(LPCWSTR name) {
  for (; name && *name; ++name)
    if (*name != u' ' && *name != u'\t') return true;
  return false;
}

INT_PTR SavedSettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* context = reinterpret_cast<SheetContext*>(lParam);
    // Without a context or its state nothing is set up; TRUE still lets the system set the initial
    // focus.
    if (!context || !context->state) return TRUE;
    OnInit(dialog, context);
    return TRUE;
  }
  SheetContext* context = ContextOfWindow(dialog);
  if (!context || !context->state) return FALSE;
  switch (message) {
    case WM_NOTIFY:
      HandleToolTipGetDispInfo(reinterpret_cast<NMHDR*>(lParam), context, kToolTipKind);
      return TRUE;
    case WM_COMMAND:
      OnCommand(dialog, context, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}
