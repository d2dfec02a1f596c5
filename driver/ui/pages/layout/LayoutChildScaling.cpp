// The layout child's scaling and copies: the scaling switch and its two
// kinds, the output-paper list, the percentage field with its up-down and
// the copies field.

#include "driver/ui/pages/layout/LayoutChild.h"
#include "driver/ui/pages/layout/LayoutSettings.h"
#include "driver/ui/pages/shared/RangeNote.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/help/DriverMessage.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/settings/PrintModeRules.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"

namespace {

// Both limits belong to the allowed range: CheckScaleField leaves 10 and 400 as typed and corrects
// only what lies outside them.
constexpr LONG kLowestPercent = 10;
constexpr LONG kHighestPercent = 400;
// Characters in a user paper's name, without the terminating null; the buffers and the lengths
// passed along add one for it.
constexpr UINT kUserNameChars = 32;

// The number in a field as a signed value; false when the text is no number.
bool ReadSigned(HWND dialog, int id, LONG* value) {
  // GetDlgItemInt returns 0 for text it cannot read, so a failed read overwrites *value with 0.
  // Callers that ignore the result go on with 0, not with the number they started from.
  BOOL ok = 0;
  *value = static_cast<LONG>(static_cast<INT>(GetDlgItemInt(dialog, id, &ok, 1)));
  return ok != 0;
}

}  // namespace

void CLayoutChild::ShowPercentage() { SetNumber(3261, m_context->settings->GetScalePercent()); }

// Mode -4 is the poster of two tiles. It stays only while IsAspectBelowDouble answers 1; otherwise
// the layout goes back to mode 1. The scaling and output-paper handlers call this after their
// change, when the answer may be a different one. The cast to SHORT lets a mode held as 0xFFFC
// match -4 too.
void CLayoutChild::TwoSheetFallback() {
  CDriverSettings* settings = m_context->settings;
  if (static_cast<SHORT>(settings->GetLayoutMode()) == -4 && settings->IsAspectBelowDouble() != 1)
    settings->SetLayoutMode(1);
}

// Brings the typed percentage into range, tells the user if it had to change, and stores it. Typed
// 500 or -1 gives 400, 5 gives 10, and 0 gives 100.
void CLayoutChild::CheckScaleField(HWND dialog, const SheetContext* context) {
  CDriverSettings* settings = context->settings;
  const LONG stored = settings->GetScalePercent();
  LONG typed = 0;
  // Unreadable text counts as the stored percentage, so an empty field changes no setting as long
  // as that percentage is in range.
  if (!ReadSigned(dialog, 3261, &typed)) typed = stored;
  // Compared unsigned, so that a negative number counts as too large.
  const DWORD value = static_cast<DWORD>(typed);
  LONG result = typed;
  if (value > static_cast<DWORD>(kHighestPercent)) {
    result = kHighestPercent;
  } else if (value < static_cast<DWORD>(kLowestPercent)) {
    result = value == 0 ? 100 : kLowestPercent;
  }
  if (result != typed) {
    SetDlgItemInt(dialog, 3261, static_cast<UINT>(result), 0);
    ShowDriverMessage(dialog, context, MB_OK, 4);
  }
  // With scaling on, the field first goes back to the stored number, which replaces unreadable
  // text. If the accepted number differs, the next step writes that one over it.
  if (IsScalingOn(settings)) SetDlgItemInt(dialog, 3261, static_cast<UINT>(stored), 0);
  if (result != stored) {
    settings->SetScalePercent(result);
    SetDlgItemInt(dialog, 3261, static_cast<UINT>(result), 0);
  }
}

// Switching on leaves the choice of kind to OnScalingRadio; switching off sets the kind, the field
// and the change mask here. Both ways end in the same refresh of the controls and the sketch.
BOOL CLayoutChild::OnScalingCheck() {
  CDriverSettings* settings = m_context->settings;
  SetMessageSuppressFlag(m_context, 1);
  if (Checked(3257)) {
    OnScalingRadio();
    if (m_context->state) m_context->state->changedSettingsMask |= 0xa0;
  } else {
    // -2 is neither 2 nor 8, so SetScaleKind takes it as scaling off.
    SetScaleKind(settings, -2);
    SetDlgItemInt(m_dialog, 3261, 100, 0);
    UpdateControlStates();
    NoteSettingChanged(m_dialog, m_context, 1);
    if (SheetState* state = m_context->state) {
      state->changedSettingsMask &= ~0x80u;
      constexpr DWORD kIgnored = 0x2 | 0x4 | 0x8 | 0x10 | 0x100 | 0x400 | 0x800;
      // Bit 0x20 goes only when no bit outside kIgnored remains beside it. From 0xa2, clearing
      // 0x80 leaves 0x22; without the ignored 0x2 that is 0x20, so the mask ends as 0x2. From
      // 0xe0, bit 0x40 remains and 0x20 stays set.
      if ((state->changedSettingsMask & ~kIgnored) == 0x20) state->changedSettingsMask &= ~0x20u;
    }
    TwoSheetFallback();
  }
  // Both branches have run TwoSheetFallback by now, so the layout mode may have changed and the
  // controls must be brought into line with it.
  ShowLayoutGroupByMode();
  UpdateControlStates();
  UpdateBorderlessPosterCheck();
  InvalidateSketch();
  return 1;
}

BOOL CLayoutChild::OnScalingRadio() {
  CDriverSettings* settings = m_context->settings;
  // With neither kind chosen, as can happen when the switch has just gone on, fit to paper is the
  // default.
  if (!Checked(3258) && !Checked(3260)) Check(3258, true);
  if (Checked(3260)) {
    SetScaleKind(settings, 8);
    Enable(3261, true);
  } else {
    SetScaleKind(settings, 2);
    Enable(3261, false);
  }
  // The percentage goes in before the refill, because RefillOutputPaperCombo blanks the field when
  // no output paper is in use. The other way round, the number would come back.
  ShowPercentage();
  RefillOutputPaperCombo();
  UpdateControlStates();
  NoteSettingChanged(m_dialog, m_context, 1);
  TwoSheetFallback();
  InvalidateSketch();
  return 1;
}

BOOL CLayoutChild::OnOutputPaperSelected() {
  CDriverSettings* settings = m_context->settings;
  const LRESULT selection = SendDlgItemMessageW(m_dialog, 3259, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL gives -1 when nothing is selected; the settings then stay as they are.
  if (selection < 0) return 0;
  // The item data, not the row, is the position GetOutputPaperEntryValue expects, since the list
  // leaves out papers that are not allowed.
  const LONG position = static_cast<LONG>(SendDlgItemMessageW(m_dialog, 3259, CB_GETITEMDATA, selection, 0));
  settings->SetOutputPaperSize(GetOutputPaperEntryValue(settings, position));
  if (!Checked(3260)) ShowPercentage();
  UpdateControlStates();
  TwoSheetFallback();
  UpdateBorderlessPosterCheck();
  NoteSettingChanged(m_dialog, m_context, 1);
  InvalidateSketch();
  return 1;
}

// While the user types, a change is only reported. The number is checked and stored on the other
// notifications.
BOOL CLayoutChild::OnPercentEdit(UINT notification) {
  CDriverSettings* settings = m_context->settings;
  if (notification == EN_CHANGE) {
    LONG typed = 0;
    ReadSigned(m_dialog, 3261, &typed);
    // Writing the stored percentage into the field also sends EN_CHANGE. The comparison with the
    // settings keeps such a write from passing as the user's edit.
    if (m_context->state && m_context->state->propertySheet && (GetScaleFlags(settings) & 8) &&
        typed != settings->GetScalePercent()) {
      SendMessageW(GetParent(m_dialog), WM_USER, 0, kTemplate);
      NoteSettingChanged(m_dialog, m_context, 1);
      return 1;
    }
    return 0;
  }
  // The order matters: the corrected percentage is stored first, the page geometry and the limit
  // check then work from it, and the field is filled last with what the settings hold after that.
  CheckScaleField(m_dialog, m_context);
  settings->RefreshPageGeometry();
  CheckScaleLimit(settings);
  ShowPercentage();
  InvalidateSketch();
  NoteSettingChanged(m_dialog, m_context, 1);
  return 1;
}

// Each step of the up-down goes straight into the settings, so the geometry and
// CheckLayoutValueLimit see the new percentage. If that check answers false, the field is filled
// again from the settings.
void CLayoutChild::OnPercentSpin() {
  CDriverSettings* settings = m_context->settings;
  LONG typed = 0;
  ReadSigned(m_dialog, 3261, &typed);
  settings->SetScalePercent(typed);
  settings->RefreshPageGeometry();
  if (!CheckLayoutValueLimit(m_dialog, m_context)) {
    ShowPercentage();
    SendDlgItemMessageW(m_dialog, 3261, WM_KEYUP, VK_UP, 0x1E);
  }
  InvalidateSketch();
  Notify();
}

BOOL CLayoutChild::OnCopiesEdit(UINT notification) {
  CDriverSettings* settings = m_context->settings;
  LONG typed = 0;
  ReadSigned(m_dialog, 3266, &typed);
  // A negative number becomes a very large one here, -1 for example 4294967295, so the tests
  // against kMostCopies catch it as well.
  const DWORD value = static_cast<DWORD>(typed);
  if (notification == EN_CHANGE) {
    // Text equal to the stored copies is no edit. A number in range is reported but not stored
    // until the field is left; only one that is too large is corrected at once.
    if (typed == settings->GetCopies()) return 0;
    SendMessageW(GetParent(m_dialog), WM_USER, 0, kTemplate);
    NoteSettingChanged(m_dialog, m_context, 1);
    if (value > static_cast<DWORD>(kMostCopies)) {
      SetNumber(3266, kMostCopies);
      settings->SetCopies(kMostCopies);
      TellRangeAtBox(GetDlgItem(m_dialog, 3266), m_context, kFewestCopies, kMostCopies);
    }
    return 1;
  }
  // Leaving the field corrects it, and says so at the field: too many (or a
  // negative number) gives the most, none gives one.
  LONG copies = typed;
  if (value > static_cast<DWORD>(kMostCopies)) copies = kMostCopies;
  else if (value == 0) copies = 1;
  if (copies != typed) {
    SetNumber(3266, copies);
    TellRangeAtBox(GetDlgItem(m_dialog, 3266), m_context, kFewestCopies, kMostCopies);
  }
  settings->SetCopies(copies);
  return 0;
}

// Rebuilds the list from the current settings, so it must run after the scaling kind has been set.
void CLayoutChild::RefillOutputPaperCombo() {
  const DWORD scale = GetScaleFlags(m_context->settings);
  SendDlgItemMessageW(m_dialog, 3259, CB_RESETCONTENT, 0, 0);
  FillOutputPaperCombo();
  if (scale & 1) {
    SelectCurrentOutputPaper();
    // The selection above runs even if the list is emptied here, because SelectCurrentOutputPaper
    // can also replace a stored paper that is no longer allowed.
    if (!(scale & (2 | 8))) SendDlgItemMessageW(m_dialog, 3259, CB_RESETCONTENT, 0, 0);
  } else {
    SetDlgItemTextW(m_dialog, 3261, u"");
    SendDlgItemMessageW(m_dialog, 3259, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  }
}

// Each item carries its position in the model's entries followed by the user's papers. With 20
// model entries, user paper 3 carries 23, however many entries were skipped.
void CLayoutChild::FillOutputPaperCombo() {
  CDriverSettings* settings = m_context->settings;
  const DWORD mask = GetClassGroupMask(settings);
  const LONG models = GetPaperEntryCount(settings);
  HWND combo = GetDlgItem(m_dialog, 3259);
  auto add = [&](LPCWSTR text, LONG data) {
    const LRESULT item = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (item >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(item), data);
  };
  for (LONG i = 0; i < models; ++i) {
    if (!IsOutputPaperAllowed(settings, i, mask)) continue;
    WCHAR name[260] = {};
    if (m_context->resources)
      m_context->resources->LoadString(static_cast<UINT>(GetPaperEntryValue(settings, i)), name, 260);
    add(name, i);
  }
  LONG users = 0;
  settings->GetUsedPaperCount(&users);
  for (LONG j = 0; j < users; ++j) {
    if (!settings->IsUserPaperAvailable(j, mask)) continue;
    WCHAR name[kUserNameChars + 1] = {};
    settings->CopyPaperName(j, name, kUserNameChars + 1);
    add(name, models + j);
  }
}

// Looks for the stored output paper among the allowed model entries, then among the available user
// papers, and selects it by its name. The passes share one flag, so the first hit ends the search.
void CLayoutChild::SelectCurrentOutputPaper() {
  CDriverSettings* settings = m_context->settings;
  const DWORD mask = GetClassGroupMask(settings);
  const LONG models = GetPaperEntryCount(settings);
  const LONG paper = settings->GetOutputPaperSize();
  WCHAR text[260] = {};
  auto modelName = [&](LONG i) {
    if (m_context->resources)
      m_context->resources->LoadString(static_cast<UINT>(GetPaperEntryValue(settings, i)), text, 260);
  };
  bool found = false;
  for (LONG i = 0; i < models && !found; ++i) {
    if (IsOutputPaperAllowed(settings, i, mask) && GetPaperEntryValue(settings, i) == paper) {
      modelName(i);
      found = true;
    }
  }
  LONG users = 0;
  settings->GetUsedPaperCount(&users);
  for (LONG j = 0; j < users && !found; ++j) {
    LONG id = 0;
    settings->GetPaperId(j, &id);
    if (settings->IsUserPaperAvailable(j, mask) && id == paper) {
      settings->CopyPaperName(j, text, kUserNameChars + 1);
      found = true;
    }
  }
  // The stored paper is in neither list, so the first allowed model entry replaces it in the
  // settings. The geometry is refreshed before the percentage is shown, as the paper has changed.
  for (LONG i = 0; i < models && !found; ++i) {
    if (!IsOutputPaperAllowed(settings, i, mask)) continue;
    settings->SetOutputPaperSize(GetPaperEntryValue(settings, i));
    modelName(i);
    settings->RefreshPageGeometry();
    ShowPercentage();
    found = true;
  }
  HWND combo = GetDlgItem(m_dialog, 3259);
  LRESULT item = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  // The search ignores case: go on until the text is the same exactly.
  const LRESULT first = item;
  while (item >= 0) {
    WCHAR shown[260] = {};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(shown));
    if (lstrcmpW(shown, text) == 0) break;
    item = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
    // The search wraps round to the top, so a row not past the first hit means every match has
    // been seen. With matches at rows 2 and 5 it goes 2, 5, 2 and settles for row 2.
    if (item <= first) {
      item = first;
      break;
    }
  }
  // If no row matched, the item is still -1, which clears the selection.
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
}
