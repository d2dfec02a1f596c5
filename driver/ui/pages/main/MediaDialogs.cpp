/*
 * Runs four small dialogs: media advice with a box that silences it, the choice of output paper,
 * an edge option with sub-options, and a confirmation with a warning icon. The first three receive
 * the SheetContext as the init parameter and keep it in DWLP_USER for their later messages. The
 * output paper and edge dialogs copy the DEVMODE when they open and then write to the live
 * settings while still open. OK therefore just frees the copy, while Cancel puts it back. The
 * confirmation uses no context and answers through its EndDialog result alone.
 */
#include "driver/ui/pages/main/MediaDialogs.h"

#include <cstring>

#include "driver/ui/pages/shared/MessageFlags.h"
#include "driver/ui/pages/shared/PageRequests.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/drawing/DrawingOps.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/help/ToolTips.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/strings/WideString.h"
#include "platform/ui/resources/IconResources.h"

namespace {

constexpr int kAdviceStopBox = 3542;
constexpr int kAdviceClose = 3543;
constexpr int kOutputText = 4001;
constexpr int kOutputCombo = 4002;
constexpr UINT kOutputTextId = 8041;
constexpr UINT kNewSizeText = 256;
constexpr int kEdgeFirst = 4154;
constexpr int kEdgeSecond = 4155;
constexpr int kEdgeFirstSub = 4156;
constexpr int kEdgeSecondSub = 4157;
constexpr int kEdgeHelp = 4158;
constexpr LONG kEdgeToolTips = 13;
constexpr LONG kEdgeHelpTopic = 384;
constexpr int kConfirmIcon = 3547;
// Serves both as the id of the refusing button and as the result the dialog returns for a refusal.
constexpr int kConfirmRefuse = 5;
constexpr int kMainSourceAnchor = 2330;
constexpr int kAdvancedSourceAnchor = 2501;
// The system's warning icon (IDI_WARNING).
constexpr WORD kWarningIcon = 32515;
constexpr DWORD kEdgeFirstOption = 256;
constexpr DWORD kEdgeFirstSubOption = 32;
constexpr DWORD kEdgeSecondSubOption = 64;
constexpr DWORD kBothSubOptions = 0x2;  // of the word at byte 472

// Pairs of control id and help topic, closed by the zero pair; new entries must go before it.
constexpr HelpIdEntry kEdgeHelpTable[] = {{4150, 384}, {4154, 389}, {4155, 400}, {4156, 416}, {4157, 405},
                                          {4151, 437}, {4152, 437}, {4153, -1},  {4158, -1},  {0, 0}};

// Returns null when no context was passed, which is why each caller tests the result before using
// it.
SheetContext* Keep(HWND dialog, LPARAM init) {
  SetWindowLongPtrW(dialog, DWLP_USER, init);
  return reinterpret_cast<SheetContext*>(init);
}

// The dialog DEVMODE copy that Cancel puts back.
void TakeDialogCopy(SheetContext* context) {
  // The block remains locked and only its pointer is kept, so both OK and Cancel have to release
  // it through that pointer.
  if (HGLOBAL block = GlobalAlloc(GHND, kDriverDevModeSize)) {
    context->state->dialogDevModeCopy = GlobalLock(block);
    std::memcpy(context->state->dialogDevModeCopy, context->settings->GetDevMode(), kDriverDevModeSize);
  }
}

// Called with both arguments null, GetPaperNames is used purely for its return value, the number
// of model paper rows.
LONG ModelPaperCount(CDriverSettings* settings) { return settings->GetPaperNames(nullptr, nullptr); }
LONG ModelPaperCode(CDriverSettings* settings, LONG row) {
  LONG code = 0;
  settings->GetRow56Word0(static_cast<UINT>(row), &code);
  return code;
}

// The data goes to the index CB_ADDSTRING returns, not to the end of the list, because a sorted
// combo may insert the text anywhere.
void AddItem(HWND combo, LPCWSTR text, LPARAM data) {
  const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), data);
}

void OpenOutputPaper(HWND dialog, SheetContext* context) {
  CDriverSettings* settings = context->settings;
  TakeDialogCopy(context);
  WCHAR text[MAX_PATH] = {};
  context->resources->LoadString(kOutputTextId, text, MAX_PATH);
  SetDlgItemTextW(dialog, kOutputText, text);
  HWND combo = GetDlgItem(dialog, kOutputCombo);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  // The source mask filters both lists below, the model's papers and the user's own.
  const DWORD mask = settings->GetSourceMask();
  const LONG papers = ModelPaperCount(settings);
  for (LONG i = 0; i < papers; ++i) {
    if (!settings->IsPaperAvailable(i, mask)) continue;
    // One number does two jobs: the code is the string id of the paper's name and also the item
    // data that OK reads back.
    const LONG code = ModelPaperCode(settings, i);
    WCHAR name[MAX_PATH] = {};
    context->resources->LoadString(static_cast<UINT>(code), name, MAX_PATH);
    AddItem(combo, name, code);
  }
  LONG users = 0;
  settings->GetUsedPaperCount(&users);
  for (LONG k = 0; k < users; ++k) {
    LONG classes = 0, id = 0;
    settings->GetPaperSourceMask(k, &classes);
    // A user paper is listed if it shares at least one bit with the mask. With a mask of 0x2,
    // classes of 0x6 pass and classes of 0x1 are skipped.
    if (!(static_cast<DWORD>(classes) & mask)) continue;
    WCHAR name[32] = {};
    settings->CopyPaperName(k, name, 32);
    settings->GetPaperId(k, &id);
    // User papers carry their id as item data, in the same place as a model paper's code, so the
    // OK branch needs no distinction between the two kinds.
    AddItem(combo, name, id);
  }
  // The first paper of the user's kind of measure is the default.
  const LONG wanted = settings->IsMetricLocale() ? 1 : 2;
  for (LONG i = 0; i < papers; ++i) {
    if (!settings->IsPaperForMeasure(i, wanted)) continue;
    const LONG code = ModelPaperCode(settings, i);
    // Written to the settings at once, not on OK. This size therefore stands if OK is pressed with
    // nothing selected, and Cancel has to undo it from the copy.
    settings->SetOutputPaperSize(code);
    WCHAR name[MAX_PATH] = {};
    context->resources->LoadString(static_cast<UINT>(code), name, MAX_PATH);
    // Searched by name because a row number is no combo index: unavailable rows were skipped when
    // the list was filled. The start value of -1 makes the search cover the whole list.
    const LRESULT at = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    if (at >= 0) SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    break;
  }
}

// Shows the box belonging to the chosen radio button and hides the other, so the two are mutually
// exclusive here.
void ShowEdgeSubOptions(HWND dialog, bool first) {
  ShowAndEnableControl(dialog, kEdgeFirstSub, first);
  ShowAndEnableControl(dialog, kEdgeSecondSub, !first);
}

void OpenEdgeOption(HWND dialog, SheetContext* context) {
  CDriverSettings* settings = context->settings;
  TakeDialogCopy(context);
  EnableWindow(GetDlgItem(dialog, kEdgeFirstSub), TRUE);
  EnableWindow(GetDlgItem(dialog, kEdgeSecondSub), TRUE);
  CheckDlgButton(dialog, kEdgeFirstSub, settings->TestPrintFlagsC(kEdgeFirstSubOption) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kEdgeSecondSub, settings->TestPrintFlagsC(kEdgeSecondSubOption) ? BST_CHECKED : BST_UNCHECKED);
  const bool first = settings->TestPrintFlagsC(kEdgeFirstOption) != 0;
  CheckRadioButton(dialog, kEdgeFirst, kEdgeSecond, first ? kEdgeFirst : kEdgeSecond);
  // With the kBothSubOptions bit set, both boxes stay as enabled above. Otherwise just the one
  // under the checked radio button remains.
  if (!settings->TestPrintFlagsD(kBothSubOptions)) ShowEdgeSubOptions(dialog, first);
  CreateDialogToolTips(dialog, kEdgeToolTips);
  // Beside the source controls of whichever child is in use.
  RECT anchor{};
  const SheetState* state = context->state;
  if (state->mainChild && IsWindowEnabled(state->mainChild))
    GetWindowRect(GetDlgItem(state->mainChild, kMainSourceAnchor), &anchor);
  else if (state->advancedChild && IsWindowEnabled(state->advancedChild))
    GetWindowRect(GetDlgItem(state->advancedChild, kAdvancedSourceAnchor), &anchor);
  // The rectangle stays empty if neither child is enabled, and the dialog then keeps its own
  // position. An anchor with its corner at (200, 300) puts the dialog at (190, 315).
  if (anchor.right > anchor.left && anchor.bottom > anchor.top)
    SetWindowPos(dialog, nullptr, anchor.left - 10, anchor.top + 15, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
}

// Radio buttons and boxes write to the settings as they are clicked, so there is nothing left to
// save when the dialog closes.
void OnEdgeCommand(HWND dialog, SheetContext* context, int id) {
  CDriverSettings* settings = context->settings;
  switch (id) {
    case IDOK:
      // The changes are already in the settings; dropping the copy is what makes them final.
      FreeGlobalBlock(&context->state->dialogDevModeCopy);
      RemoveDialogToolTips(kEdgeToolTips);
      EndDialog(dialog, 1);
      break;
    case IDCANCEL:
      // Receives the address of the copy pointer and the tooltip set, and closes with 0, where OK
      // gives 1.
      EndDialogRestoringDevMode(dialog, context, &context->state->dialogDevModeCopy, kEdgeToolTips, 0);
      break;
    case kEdgeFirst:
    case kEdgeSecond: {
      const bool first = id == kEdgeFirst;
      // The setter takes the inverse value: the first choice passes 0, and OpenEdgeOption selects
      // that choice when bit 256 is set. Passing 1 here for the first choice would swap the two
      // buttons at the next opening.
      settings->SetPrintFlagCInverse256(first ? 0 : 1);
      CheckRadioButton(dialog, kEdgeFirst, kEdgeSecond, id);
      ShowEdgeSubOptions(dialog, first);
      CheckDlgButton(dialog, first ? kEdgeSecondSub : kEdgeFirstSub, BST_UNCHECKED);
      break;
    }
    case kEdgeFirstSub:
      settings->SetPrintFlagC32(IsDlgButtonChecked(dialog, id) == BST_CHECKED);
      break;
    case kEdgeSecondSub:
      settings->SetPrintFlagC64(IsDlgButtonChecked(dialog, id) == BST_CHECKED);
      break;
    case kEdgeHelp:
      ShowPageHelp(dialog, context, kEdgeHelpTopic);
      break;
    default:
      break;
  }
}

// An owner-drawn combo with no item to draw sends an itemID of -1, which has no text to fetch.
bool IsListItem(const DRAWITEMSTRUCT* item) { return item->itemID != static_cast<UINT>(-1); }

}  // namespace

// Every way of closing returns 1, so the result tells the caller nothing about the box. The box
// stores its flag on each click, which means that Cancel does not take it back.
INT_PTR MediaAdviceDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const SheetContext* context = Keep(dialog, lParam);
    if (context) {
      SetWindowTextW(dialog, context->settings->GetDriverName());
      // The box starts as the flag stands.
      CheckDlgButton(dialog, kAdviceStopBox,
                     (GetMessageFlags(context->settings) & kMessageNoMediaAdvice) ? BST_CHECKED : BST_UNCHECKED);
    }
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  SheetContext* context = ContextOfWindow(dialog);
  switch (LOWORD(wParam)) {
    case IDOK:
    case IDCANCEL:
    case kAdviceClose:
      EndDialog(dialog, 1);
      break;
    case kAdviceStopBox:
      // Closing works without a context, but storing the flag needs one.
      if (context)
        SetMessageFlagBit(context->settings, kMessageNoMediaAdvice,
                          IsDlgButtonChecked(dialog, kAdviceStopBox) == BST_CHECKED);
      break;
    default:
      break;
  }
  return TRUE;
}

INT_PTR OutputPaperDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    if (SheetContext* context = Keep(dialog, lParam)) OpenOutputPaper(dialog, context);
    return TRUE;
  }
  SheetContext* context = ContextOfWindow(dialog);
  if (!context) return FALSE;
  switch (message) {
    case WM_MEASUREITEM:
      MeasureOwnerDrawItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!IsListItem(item)) return TRUE;
      DrawOwnerDrawComboItem(dialog, item);
      LONG users = 0;
      context->settings->GetUsedPaperCount(&users);
      WCHAR text[MAX_PATH] = {}, newSize[MAX_PATH] = {};
      SendDlgItemMessageW(dialog, kOutputCombo, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
      context->resources->LoadString(kNewSizeText, newSize, MAX_PATH);
      // The separator is drawn in the open list only, not in the combo's edit field, and only if
      // user papers exist. The row is recognised by comparing its text with string 256, so both
      // must come from the same resource text.
      if (!(item->itemState & ODS_COMBOBOXEDIT) && SendDlgItemMessageW(dialog, kOutputCombo, CB_GETDROPPEDSTATE, 0, 0) &&
          users > 0 && WStringView(text) == WStringView(newSize)) {
        DrawItemSeparator(item, 1);
      }
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        const LRESULT at = SendDlgItemMessageW(dialog, kOutputCombo, CB_GETCURSEL, 0, 0);
        // The scaling mode changes on OK alone, whereas the output size was already set when the
        // dialog opened.
        context->settings->SetScalingMode(2);
        // CB_GETCURSEL gives a negative value when nothing is selected; the size chosen at opening
        // is then left alone.
        if (at >= 0)
          context->settings->SetOutputPaperSize(
              static_cast<LONG>(SendDlgItemMessageW(dialog, kOutputCombo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0)));
        FreeGlobalBlock(&context->state->dialogDevModeCopy);
        EndDialog(dialog, 1);
      } else if (LOWORD(wParam) == IDCANCEL) {
        // The restore reads from the copy, so it must come before the block is freed.
        RestoreDevMode(context, context->state->dialogDevModeCopy);
        FreeGlobalBlock(&context->state->dialogDevModeCopy);
        EndDialog(dialog, 0);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR EdgeOptionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    if (SheetContext* context = Keep(dialog, lParam)) OpenEdgeOption(dialog, context);
    return TRUE;
  }
  // Messages sent before WM_INITDIALOG find no context yet and fall through to default handling.
  SheetContext* context = ContextOfWindow(dialog);
  if (!context) return FALSE;
  switch (message) {
    case WM_MEASUREITEM:
      MeasureOwnerDrawItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (IsListItem(item)) DrawOwnerDrawComboItem(dialog, item);
      return TRUE;
    }
    case WM_NOTIFY:
      // The tooltips ask for their text while the dialog is open, so the set created in
      // OpenEdgeOption must exist until OK or Cancel closes it.
      HandleToolTipGetDispInfo(reinterpret_cast<NMHDR*>(lParam), context, kEdgeToolTips);
      return TRUE;
    case WM_HELP: {
      // WM_HELP names the control inside HELPINFO, while WM_CONTEXTMENU passes the window in
      // wParam. Both look it up in the same table.
      const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
      ShowControlHelp(dialog, static_cast<HWND>(info->hItemHandle), 12, kEdgeHelpTable);
      return TRUE;
    }
    case WM_CONTEXTMENU:
      ShowControlHelp(dialog, reinterpret_cast<HWND>(wParam), 10, kEdgeHelpTable);
      return TRUE;
    case WM_COMMAND:
      OnEdgeCommand(dialog, context, LOWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

// OK returns 1, while Cancel and the refusing button both return 5. A caller has to compare with
// 1, since a test for nonzero would take a refusal as consent.
INT_PTR MediaConfirmDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // Reacts to full drawing and selection changes, not to a mere change of focus. LoadIconW
      // with a null instance returns a shared system icon, which must not be destroyed after
      // drawing.
      if (item->CtlID == kConfirmIcon && item->CtlType == ODT_STATIC &&
          (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        DrawIcon(item->hDC, 0, 0, LoadIconW(nullptr, MAKEINTRESOURCEW(kWarningIcon)));
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) EndDialog(dialog, 1);
      else if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == kConfirmRefuse) EndDialog(dialog, kConfirmRefuse);
      return TRUE;
    default:
      return FALSE;
  }
}
