/*
 * Drives the advanced settings child dialog: its controls are filled from the driver settings, and
 * user commands are written back to them. AdvancedChildProc stores the SheetContext handed over at
 * creation and passes commands to OnCommand, which offers them to the colour group first. A
 * typical handler changes the settings, refills the controls that depend on them, updates the
 * saved-setting state and notifies the parent. RefreshAdvancedChild brings the whole child into
 * line with the settings, its reason argument deciding how the saved-settings list is treated.
 * Change mask, mode marker and preview window live in the shared SheetState.
 */
#include "driver/ui/pages/advanced/AdvancedChild.h"

#include "driver/ui/pages/advanced/ColorAdjustmentGroup.h"
#include "driver/ui/pages/main/MediaDialogs.h"
#include "driver/ui/pages/shared/HelpTables.h"
#include "driver/ui/pages/shared/MessageFlags.h"
#include "driver/ui/pages/shared/PageRequests.h"
#include "driver/ui/pages/shared/SheetPageCommon.h"
#include "driver/ui/pages/advanced/SavedSettingsDialog.h"
#include "driver/ui/pages/main/UserPaperDialog.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/drawing/DrawingOps.h"
#include "driver/ui/sheetsupport/help/DriverMessage.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/settings/PaperSourceControls.h"
#include "driver/ui/sheetsupport/settings/PrintModeRules.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/help/ToolTips.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "driver/ui/sheetsupport/preview/WatermarkBitmaps.h"
#include "platform/base/strings/WideString.h"

namespace {

constexpr int kSourceFirst = 2601;
constexpr int kSourceLast = 2603;
constexpr int kSourceCombo = 2625;
constexpr int kMediaCombo = 2604;
constexpr int kQualityCombo = 2605;
constexpr int kPaperCombo = 2606;
constexpr int kPortrait = 2608;
constexpr int kLandscape = 2609;
constexpr int kReverseBox = 2611;
constexpr int kOption80Box = 2616;
constexpr int kCentredAreaBox = 2612;
constexpr DWORD kCentredArea = 0x2;  // printable-area option 2
constexpr LONG kMessageCentredArea = 5;
constexpr int kPrintOption4Box = 2614;
constexpr int kMonochromeBox = 2615;
constexpr int kSpecialKindBox = 2626;
constexpr int kBlackOnlyBox = 2627;
constexpr int kPrintOption256Box = 2628;
constexpr int kPrintOption256Label = 2629;
constexpr int kPrintOption4Label = 2613;
constexpr int kSavedCombo = 2617;
constexpr int kSaveButton = 2618;
constexpr int kOpenHereBox = 2619;
constexpr int kBackButton = 2620;
constexpr int kSupportButton = 2621;
constexpr int kDefaultsButton = 2623;
constexpr int kOptionModeBox = 2630;
constexpr int kOptionModeCombo = 2631;
constexpr LONG kToolTipKind = 5;
constexpr DWORD kJobReverse = 128;
constexpr DWORD kOption80 = 0x80;

void Changed(HWND child) { SendPageRequest(GetParent(child), kRequestAdvancedChanged); }

// Changes on this child mark a loaded saved setting changed and keep the
// mode of the best print-mode entry as the mode choice.
void AfterModeChange(HWND child, SheetContext* context) {
  // The best entry is looked up from the settings as they now stand, so callers must store their
  // change before calling this. The parent is told only after the selector and the saved-setting
  // state are up to date.
  context->settings->SetModeSelector(FindBestPrintModeEntry(context));
  NoteSettingChanged(child, context, TRUE);
  Changed(child);
  context->state->modeMarker = 1;
}

// The print-mode entry of the current media and colour mode whose quality
// is the quality entry q; -1 when the model has none.
LONG PrintModeOfQuality(CDriverSettings* settings, LONG q) {
  LONG count = 0;
  settings->GetCount1(&count);
  const LONG media = settings->GetMediaId(), colour = settings->GetColourMode();
  for (LONG i = 0; i < count; ++i) {
    LONG mediaId = 0, quality = 0, rowColour = 0;
    settings->GetRow128Dword8(static_cast<UINT>(i), &mediaId);
    settings->GetRow128Word6(static_cast<UINT>(i), &quality);
    settings->GetRow128Word12(static_cast<UINT>(i), &rowColour);
    // The row's quality code is not comparable with q directly: it is first turned into a mode
    // index together with the media, and then into the entry level that the quality list uses. The
    // first row that matches wins.
    if (mediaId == media && rowColour == colour &&
        GetMediaQualityEntryLevel(settings, settings->FindModeIndex(mediaId, quality)) == q)
      return i;
  }
  return -1;
}

// The print-mode row's default choice of a print option may force it: 1
// keeps it on and 2 off, the box disabled. Without "keep" (after a media or
// quality change) the choices 0 and 3 put it on and off, the box enabled;
// with "keep" they leave the user's choice.
struct PrintOptionBox {
  int box;
  DWORD flag;
  LONG choiceOffset;  // of the default choice in the row's colour block
};
constexpr PrintOptionBox kPrintOption4{kPrintOption4Box, 4, 24};
constexpr PrintOptionBox kPrintOption256{kPrintOption256Box, 256, 32};

// Example: choice 3 without keep clears the flag and the box but leaves it enabled; with keep, the
// box simply shows the flag as stored. Choice 1 sets the flag and disables the box in both cases.
// Without keep, a choice outside 0 to 3 changes nothing.
void ApplyPrintOptionRule(HWND child, CDriverSettings* settings, const PrintOptionBox& option, bool keep) {
  HWND box = GetDlgItem(child, option.box);
  // Enabling comes first because an earlier row may have disabled the box; a forced choice further
  // down disables it again.
  if (keep) {
    EnableWindow(box, TRUE);
    CheckDlgButton(child, option.box, TestPrintOptionFlags(settings, option.flag) ? BST_CHECKED : BST_UNCHECKED);
  }
  const LONG choice = GetColourBlockWord(settings, option.choiceOffset);
  // Box and stored flag are changed together, so a forced option also reaches the settings and not
  // just the screen.
  auto force = [&](bool on, bool enabled) {
    CheckDlgButton(child, option.box, on ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(box, enabled ? TRUE : FALSE);
    settings->ChangeSizeRowDword428Flags(option.flag, on ? 1 : 0);
  };
  if (choice == 1) force(true, false);
  else if (choice == 2) force(false, false);
  else if (!keep && choice == 0) force(true, true);
  else if (!keep && choice == 3) force(false, true);
}

void ApplyPrintOptionRules(HWND child, CDriverSettings* settings, bool keep) {
  ApplyPrintOptionRule(child, settings, kPrintOption4, keep);
  // The second option is touched only on models with this feature; ShowPrintOptions uses the same
  // test to decide whether its box is shown.
  if (TestModelFeature(settings, 0x4000000)) ApplyPrintOptionRule(child, settings, kPrintOption256, keep);
}

// Gives the item data of the selected entry, not its position, or -1 when nothing is selected.
// Callers treat any negative value as "no choice".
LONG SelectedData(HWND child, int id) {
  const LRESULT selected = SendDlgItemMessageW(child, id, CB_GETCURSEL, 0, 0);
  return selected < 0 ? -1 : static_cast<LONG>(SendDlgItemMessageW(child, id, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
}

// Both lists share this path: store the choice, show the advice, apply the new row's option
// defaults, then refill what depends on it. Choosing the entry that is already current returns
// early, so it does not mark the settings as changed.
void OnMediaOrQuality(HWND child, SheetContext* context, int id) {
  CDriverSettings* settings = context->settings;
  const LONG value = SelectedData(child, id);
  if (value < 0) return;
  if (id == kMediaCombo) {
    if (value == FindCurrentInModelList(settings)) return;
    settings->ChangeSizeRowDword428Flags(8, TestMediaEntryFlags(settings, value, 32) ? 1 : 0);
    settings->MarkSettingsChanged();
    settings->SetOption(5, value);
    ConfirmMediaSelection(child, context, kAdvancedChildTemplate, &MediaConfirmDlgProc);
    ShowMediaNotice(child, context);
  } else {
    if (value == GetMediaQualityEntryLevel(settings, GetCurrentMediaQualityIndex(settings))) return;
    const LONG mode = PrintModeOfQuality(settings, value);
    // Without a print-mode row for this quality under the current media and colour mode, the
    // settings stay untouched.
    if (mode < 0) return;
    settings->MarkSettingsChanged();
    settings->SetSettingsMode(1);
    settings->SelectModeRow(mode);
    settings->ApplyIcmFields();
    settings->RefreshPageGeometry();
  }
  ShowMediaAdviceDialog(child, context, &MediaAdviceDlgProc);
  // A new media or quality brings its own option defaults, hence no "keep": choice 0 switches the
  // option on even if the user had switched it off.
  ApplyPrintOptionRules(child, settings, false);
  // The quality list is refilled after either kind of change, before the option mode and the
  // monochrome box are brought up to date.
  FillPrintQualityCombo(child, context);
  if (id == kMediaCombo) {
    SyncOptionMode(child, context, 2);
    UpdateMonochromeCheckBox(child, context, kAdvancedChildTemplate);
    settings->SetMediaType(GetMediaEntryCode(settings, value));
    RefreshAdvancedChild(child, context, 1);
  } else {
    SyncOptionMode(child, context, 6);
    UpdateMonochromeCheckBox(child, context, kAdvancedChildTemplate);
  }
  AfterModeChange(child, context);
}

LONG SavedCount(CDriverSettings* settings) {
  LONG count = 0;
  settings->GetUsedSavedCount(&count);
  return count;
}

// The current settings carry a saved setting whose name is still in the
// file; names are compared whole.
bool CurrentSavedNameFound(CDriverSettings* settings) {
  WCHAR current[256] = {};
  if (!settings->GetSelectedSavedSettingName(current, 256)) return false;
  return settings->FindSavedByName(current) >= 0;
}

// Three notifications matter: a selection loads the saved setting, opening the list removes the
// entry that stands for the current settings, and cancelling puts the list back in order.
void OnSavedCombo(HWND child, SheetContext* context, UINT code) {
  CDriverSettings* settings = context->settings;
  HWND combo = GetDlgItem(child, kSavedCombo);
  if (code == CBN_SELCHANGE) {
    if (SavedCount(settings) == 0) return;
    // The item data is the number of the saved setting, so loading does not depend on the order in
    // which the list shows them.
    const LONG number = SelectedData(child, kSavedCombo);
    if (number < 0) return;
    settings->LoadSavedSetting(number);
    if (!TestModelFeature(settings, 128)) LoadCurrentWatermarkBitmap(child, context);
    if (context->state->statusMonitorUsable == 0) settings->SetDuplex(1);
    // The loaded setting can differ in every control, so the whole child is refreshed before the
    // change mask and the mode selector are worked out again.
    RefreshAdvancedChild(child, context, 4);
    ComputeChangedSettingsMask(context);
    ShowMediaNotice(child, context);
    settings->SetModeSelector(FindBestPrintModeEntry(context));
    SendPageRequest(GetParent(child), kRequestAdvancedChanged);
  } else if (code == CBN_DROPDOWN) {
    // The selection is remembered around NoteSettingChanged and put back, so that opening the list
    // does not itself move it.
    const LRESULT remembered = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    NoteSettingChanged(child, context, FALSE);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(remembered), 0);
    if (SavedCount(settings) == 0) return;
    WCHAR currentText[260] = {};
    context->resources->LoadString(1950, currentText, 260);
    // A start index of -1 searches the whole list, and the exact match keeps a saved setting whose
    // name merely begins with this text from being deleted.
    const LRESULT entry = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(currentText));
    if (entry >= 0) {
      SendMessageW(combo, CB_DELETESTRING, static_cast<WPARAM>(entry), 0);
      SendMessageW(combo, CB_SETCURSEL, 0, 0);
    }
    // The settings may still name a saved setting that no longer exists, for example after it was
    // deleted; they then count as changed.
    if (settings->IsSavedSettingSelected() && !CurrentSavedNameFound(settings)) settings->MarkSettingsChanged();
  } else if (code == CBN_SELENDCANCEL) {
    // Opening the list may have removed the entry for the current settings. If the user leaves
    // without choosing, and no saved setting is selected, the list is rebuilt.
    if (!settings->IsSavedSettingSelected()) ResetSavedSettingsCombo(child, context);
  }
}

void OnSaveSettings(HWND child, SheetContext* context) {
  CDriverSettings* settings = context->settings;
  const bool custom = IsMessageFlag8InRegionWJP(context) != 0;
  // Counted before the dialog runs, because the dialog can change the number and the comparison at
  // the end needs the old value.
  const LONG before = SavedCount(settings);
  if (RunModalDialog(child, &SavedSettingsDlgProc, kSavedSettingsTemplate) > 0) NoteSettingChanged(child, context, FALSE);
  // Looked up only after the dialog has closed, since the name the settings carry may have been
  // deleted or replaced in it.
  const bool found = CurrentSavedNameFound(settings);
  if (!found) settings->MarkSettingsChanged();
  if (settings->GetSettingsKind() == 5 || !found) NoteSettingChanged(child, context, TRUE);
  ResetSavedSettingsCombo(child, context);
  if (!custom) return;
  const LONG after = SavedCount(settings);
  // The simple child lays its mode row out again on its next rebuild.
  if (before > 0 && after == 0) context->state->popupState[1] = 1;
  // Only crossing zero matters: going from 2 to 0 sets the entry, 0 to 1 clears it, and 2 to 3
  // leaves it alone.
  if (before == 0 && after > 0) context->state->popupState[1] = 0;
}

bool Checked(HWND child, int id) { return IsDlgButtonChecked(child, id) == BST_CHECKED; }

// The box the model uses for monochrome printing.
int MonochromeBox(CDriverSettings* settings) { return MonochromeBoxOf(settings, kAdvancedChildTemplate); }

// Checked means monochrome (colour mode 0).
void OnMonochrome(HWND child, SheetContext* context) {
  CDriverSettings* settings = context->settings;
  const bool monochrome = Checked(child, MonochromeBox(settings));
  // The box already agrees with the colour mode, so there is nothing to do; this avoids marking
  // the settings as changed without cause.
  if (monochrome == (settings->GetColourMode() == 0)) return;
  settings->MarkSettingsChanged();
  if (!ChangeMonochrome(child, context, kAdvancedChildTemplate)) return;
  if (monochrome) CheckRadioButton(child, 2502, 2504, 2502);
  UpdateColorMethodAvailability(child, context);
  EnableAdjustments(child, context, monochrome ? 2 : 0);
  // The lists below are refilled after the colour mode has changed, since their entries can depend
  // on it: PrintModeOfQuality, for one, accepts only rows of the current colour mode.
  FillToneCombo(child, context);
  FillPrintQualityCombo(child, context);
  FillMediaTypeCombo(child, context, kAdvancedChildTemplate);
  FillColorChoiceCombo(child, context);
  // Here the user's option choices are kept, unlike after a media or quality change; only choices
  // 1 and 2 of the row override them.
  ApplyPrintOptionRules(child, settings, true);
  SyncOptionMode(child, context, 2);
  settings->SetModeSelector(FindBestPrintModeEntry(context));
  NoteSettingChanged(child, context, TRUE);
  if (!TestModelFeature(settings, 128)) LoadCurrentWatermarkBitmap(child, context);
  context->state->changedSettingsMask |= 0x4;
  Changed(child);
  context->state->modeMarker = 1;
  // The two adjustment bits go when no colour adjustment differs any more: a mask of 0x1C becomes
  // 0x4, which keeps the bit set above.
  if (!AreColorAdjustmentsChanged(context)) context->state->changedSettingsMask &= ~0x18u;
}

// The print options the model offers: option 4 (unless the source forbids
// it) and, with its feature, option 256.
void ShowPrintOptions(HWND child, SheetContext* context) {
  CDriverSettings* settings = context->settings;
  ApplyPrintOptionRules(child, settings, true);
  // The flag is read again because the rules above may just have forced it.
  CheckDlgButton(child, kPrintOption4Box, TestPrintOptionFlags(settings, 4) ? BST_CHECKED : BST_UNCHECKED);
  if (TestModelFeature(settings, 0x4000000)) {
    // When option 256 is offered, the label of option 4 gives way to its box; otherwise the box
    // and label of option 256 are hidden.
    ShowWindow(GetDlgItem(child, kPrintOption4Label), SW_HIDE);
    ShowWindow(GetDlgItem(child, kPrintOption256Box), SW_SHOW);
    CheckDlgButton(child, kPrintOption256Box, TestPrintOptionFlags(settings, 256) ? BST_CHECKED : BST_UNCHECKED);
  } else {
    ShowAndEnableControl(child, kPrintOption256Box, FALSE);
    ShowWindow(GetDlgItem(child, kPrintOption256Label), SW_HIDE);
  }
  // Hiding the box does not clear the option; the stored flag keeps its value.
  ShowWindow(GetDlgItem(child, kPrintOption4Box),
             TestSourceEntryFlags2(settings, GetClassGroupIndex(settings), 512) ? SW_HIDE : SW_SHOW);
}

void OnCommand(HWND child, SheetContext* context, int id, UINT code) {
  CDriverSettings* settings = context->settings;
  // A command the colour group has handled becomes id 0, so the switch does nothing more, yet the
  // preview redraw at the end still runs.
  if (OnColorGroupCommand(child, context, id, code)) id = 0;
  switch (id) {
    case 0:
      break;
    case kMediaCombo:
    case kQualityCombo:
      if (code == CBN_SELCHANGE) OnMediaOrQuality(child, context, id);
      break;
    case kPaperCombo:
      if (code != CBN_SELCHANGE) break;
      OnPaperSizeSelected(child, context, kPaperCombo, kAdvancedChildTemplate, &UserPaperDlgProc, &OutputPaperDlgProc);
      Changed(child);
      break;
    case kPortrait:
    case kLandscape: {
      const LONG orientation = id == kPortrait ? 1 : 2;
      // Clicking the orientation already in force must not mark a saved setting as changed.
      if (settings->GetOrientation() == orientation) break;
      settings->SetOrientation(orientation);
      NoteSettingChanged(child, context, TRUE);
      Changed(child);
      break;
    }
    case kReverseBox:
      settings->ChangePrintFlags(kJobReverse, IsDlgButtonChecked(child, id) == BST_CHECKED ? 1 : 0);
      NoteSettingChanged(child, context, TRUE);
      Changed(child);
      break;
    case kOption80Box:
      settings->ChangePrintFlagsB(kOption80, IsDlgButtonChecked(child, id) == BST_CHECKED ? 1 : 0);
      NoteSettingChanged(child, context, TRUE);
      Changed(child);
      break;
    case kSavedCombo:
      OnSavedCombo(child, context, code);
      break;
    case kCentredAreaBox:
      if (Checked(child, id)) ShowDriverMessage(child, context, MB_OK, kMessageCentredArea);
      settings->ChangeOptionFlagsC(kCentredArea, Checked(child, id) ? 1 : 0);
      NoteSettingChanged(child, context, TRUE);
      context->state->changedSettingsMask |= 0x21;
      Changed(child);
      break;
    case kMonochromeBox:
    case kBlackOnlyBox:
      // Two boxes can stand for monochrome, but a model uses one of them; a command from the other
      // is ignored.
      if (id == MonochromeBox(settings)) OnMonochrome(child, context);
      break;
    case kPrintOption4Box:
      settings->SetOption(15, Checked(child, id) ? 1 : 0);
      context->state->changedSettingsMask |= 0x2;
      AfterModeChange(child, context);
      break;
    case kPrintOption256Box:
      settings->SetOption(19, Checked(child, id) ? 1 : 0);
      context->state->changedSettingsMask |= 0x400;
      AfterModeChange(child, context);
      break;
    case kSpecialKindBox:
      if (Checked(child, id)) {
        WCHAR caption[MAX_PATH] = {}, text[MAX_PATH] = {};
        context->resources->LoadString(8203, caption, MAX_PATH);
        context->resources->LoadString(8204, text, MAX_PATH);
        MessageBoxW(child, text, caption, MB_ICONINFORMATION);
      }
      settings->SetOption(16, Checked(child, id) ? 1 : 0);
      // Run after the option is stored, with the user's choices kept, so that boxes and forced
      // flags follow the new state.
      ApplyPrintOptionRules(child, settings, true);
      SyncOptionMode(child, context, 6);
      context->state->changedSettingsMask |= 0x200;
      NoteSettingChanged(child, context, TRUE);
      Changed(child);
      break;
    case kSaveButton:
      OnSaveSettings(child, context);
      break;
    case kOpenHereBox:
      SetMessageFlagBit(settings, kMessageOpenAdvanced, IsDlgButtonChecked(child, id) == BST_CHECKED);
      Changed(child);
      break;
    case kBackButton:
      context->state->messageFlag8Copy = 1;
      SetMessageSuppressFlag(context, TRUE);
      // The request is sent last, after the state flags are set, so the parent already finds them
      // when it handles the switch.
      SendPageRequest(GetParent(child), kRequestSimpleMode);
      break;
    case kSupportButton:
      OpenSupportPage(child, context);
      break;
    case kDefaultsButton:
      settings->ResetToDefaultsKeepingFlags();
      RefreshAdvancedChild(child, context, 2);
      break;
    case kOptionModeBox:
    case kOptionModeCombo:
      OnOptionModeCommand(child, context, id, code);
      break;
    default:
      if ((id >= kSourceFirst && id <= kSourceLast) || id == kSourceCombo) {
        // On models with source code 4, a source control other than the last button counts only
        // when its selection changes; other notifications, such as a list opening, are dropped.
        if (settings->HasSourceCode4() && id != kSourceLast && code != CBN_SELCHANGE) break;
        const LONG result = OnPaperSourceChanged(child, context, id, kAdvancedChildTemplate);
        if (result == 0) Changed(child);
        // The dialog call stands last in the condition, so it opens only for a source that has
        // this flag and when the change succeeded or the source stayed the same.
        if (TestSourceEntryFlags(settings, GetClassGroupIndex(settings), 0x4000) &&
            (result == 0 || context->state->sourceUnchanged) &&
            RunModalDialog(child, &EdgeOptionDlgProc, kEdgeOptionTemplate) > 0) {
          Changed(child);
          NoteSettingChanged(child, context, TRUE);
        }
        // Done whatever the result, so that after a refused change the controls show the source
        // the settings really hold.
        RefreshAdvancedChild(child, context, 1);
      }
      break;
  }
  SheetState* state = context->state;
  // Runs after every command, even an unhandled one, but costs nothing while the preview is
  // hidden.
  if (state->previewPanel && IsWindowVisible(state->previewPanel))
    SendPageRequest(state->previewPanel, kRequestPreviewRedraw);
}

}  // namespace

// Reasons used here: 0 for first creation, 1 after a media or source change or a request from the
// parent, 2 after a reset to defaults, 4 after loading a saved setting.
void RefreshAdvancedChild(HWND child, SheetContext* context, int reason) {
  CDriverSettings* settings = context->settings;
  if (reason == 0) InitAdjustmentSliders(child);
  UpdateColorMethodAvailability(child, context);
  FillMediaTypeCombo(child, context, kAdvancedChildTemplate);
  FillPrintQualityCombo(child, context);
  FillPaperSizeCombo(child, context, kAdvancedChildTemplate);
  FillPaperSourceControls(child, context, kAdvancedChildTemplate);
  SyncColorMethod(child, context, reason);
  ShowPrintOptions(child, context);
  CheckRadioButton(child, kPortrait, kLandscape, settings->GetOrientation() == 1 ? kPortrait : kLandscape);
  UpdateMonochromeCheckBox(child, context, kAdvancedChildTemplate);
  CheckDlgButton(child, kReverseBox, settings->IsReverseOrder() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(child, kCentredAreaBox, settings->TestOptionFlagsC(kCentredArea) ? BST_CHECKED : BST_UNCHECKED);
  // Must follow the line that shows the stored flag, as it overrides it: for such a source the box
  // is cleared and disabled, while the stored flag is left as it is.
  if (TestSourceEntryFlags(settings, GetClassGroupIndex(settings), 0x20000)) {
    CheckDlgButton(child, kCentredAreaBox, BST_UNCHECKED);
    EnableWindow(GetDlgItem(child, kCentredAreaBox), FALSE);
  }
  // The order of the tests counts: settings of kind 5 rebuild the list whatever the reason, so
  // reasons 1 and 4 get their own treatment only for other kinds.
  if (reason == 0 || reason == 2 || settings->GetSettingsKind() == 5) ResetSavedSettingsCombo(child, context);
  else if (reason == 1) RefreshSavedSettingsCombo(child, context, settings->IsSavedSettingSelected() ? FALSE : TRUE);
  else if (reason == 4) NoteSettingChanged(child, context, FALSE);
  CheckDlgButton(child, kOption80Box, settings->TestPrintFlagsB(kOption80) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(child, kOpenHereBox, (GetMessageFlags(settings) & kMessageOpenAdvanced) ? BST_CHECKED : BST_UNCHECKED);
  SyncOptionMode(child, context, 6);
  ShowSupportButton(child, context, kSupportButton);
}

INT_PTR AdvancedChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* context = reinterpret_cast<SheetContext*>(lParam);
    if (!context || !context->state) return FALSE;
    // The context must be stored before anything below can send messages back to this child, since
    // every other message looks it up from the window.
    SetWindowLongPtrW(child, DWLP_USER, lParam);
    context->state->modeMarker = 0;
    EnableDialogTheme(child, FALSE);
    const int monochrome = MonochromeBox(context->settings);
    ShowAndEnableControl(child, monochrome, TRUE);
    // Exactly one of the two boxes is shown; the one the model does not use is hidden and
    // disabled.
    ShowAndEnableControl(child, monochrome == kMonochromeBox ? kBlackOnlyBox : kMonochromeBox, FALSE);
    RefreshAdvancedChild(child, context, 0);
    CreateDialogToolTips(child, kToolTipKind);
    return TRUE;
  }
  SheetContext* context = ContextOfWindow(child);
  if (!context || !context->state) return FALSE;
  switch (message) {
    case WM_COMMAND:
      OnCommand(child, context, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_MEASUREITEM:
      MeasureOwnerDrawItem(child, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_HSCROLL:
      OnAdjustmentSlider(child, context, reinterpret_cast<HWND>(lParam));
      return TRUE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // The colour group gets the first chance to draw. An item id of -1 means the combo box has
      // no item to draw, so it is skipped.
      if (DrawColorGroupItem(child, context, item)) return TRUE;
      if (item->CtlType == ODT_COMBOBOX && item->itemID != static_cast<UINT>(-1)) DrawOwnerDrawComboItem(child, item);
      return TRUE;
    }
    case WM_NOTIFY:
      HandleToolTipGetDispInfo(reinterpret_cast<NMHDR*>(lParam), context, kToolTipKind);
      return TRUE;
    case WM_USER:
      // Page requests arrive as WM_USER with the code in lParam, the form in which SendPageRequest
      // sends them.
      if (lParam == kRequestAdvancedMode) RefreshAdvancedChild(child, context, 1);
      else if (lParam == kRequestColourSync) SyncColorMethod(child, context, 1);
      return TRUE;
    case WM_HELP: {
      const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
      const HWND target = static_cast<HWND>(info->hItemHandle);
      // The table is a local that owns its entries, so it must outlive the call that gets a bare
      // pointer to them.
      const std::vector<HelpIdEntry> table =
          AdvancedChildHelpTable(context->settings, context->state->regionCode, GetDlgCtrlID(target));
      ShowControlHelp(child, target, 12, table.data());
      return TRUE;
    }
    case WM_CONTEXTMENU: {
      const HWND target = reinterpret_cast<HWND>(wParam);
      const std::vector<HelpIdEntry> table =
          AdvancedChildHelpTable(context->settings, context->state->regionCode, GetDlgCtrlID(target));
      ShowControlHelp(child, target, 10, table.data());
      return TRUE;
    }
    case WM_PAINT:
      DisableWithoutPermission(child, context);
      // FALSE lets the dialog manager go on with its normal painting.
      return FALSE;
    case WM_DESTROY:
      RemoveThreadToolTipHooks();
      return TRUE;
    default:
      return FALSE;
  }
}
