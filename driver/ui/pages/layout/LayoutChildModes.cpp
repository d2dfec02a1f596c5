// The layout child's control-state rules and its layout modes: which
// controls the source entry, the model and the current mode allow, and the
// switches between one page per sheet, N-up and poster layouts.

#include "driver/ui/pages/layout/LayoutChild.h"
#include "driver/ui/pages/layout/LayoutSettings.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/help/DriverMessage.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/settings/PaperSourceControls.h"
#include "driver/ui/sheetsupport/settings/PrintModeRules.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "platform/ui/window/CommCtrl.h"

#include <cstdlib>

namespace {

// Keeps the controls of the layout child in step with the stored layout mode, where 1 is one page
// per sheet, 2 and 3 are the N-up layouts and -1 to -4 the posters. User actions arrive in the
// On... handlers, which pick a mode and pass it to a Show...Mode method; that method arranges the
// controls and writes the mode. The N-up and poster methods then run UpdateControlStates, which
// reads the settings again and narrows what is enabled, so the mode has to be stored first. Some
// of these rules also write settings, for example switching to one-sided printing, so a state
// update is not free of side effects.
constexpr DWORD kFeatureSlider = 0x8000;
constexpr DWORD kEntryNoWatermark = 0x10000;
constexpr DWORD kEntryNoScaling = 0x2000;
constexpr DWORD kEntryDuplex = 0x100000;
constexpr DWORD kEntryBorderless = 0x400000;
constexpr DWORD kEntryVariant = 0x40000;
constexpr DWORD kEntryNoRotation = 0x800000;
constexpr DWORD kEntryNoRotationOrReverse = 0x4000;

// Gives the spin position that OnLayoutSpin turns back into the same mode: -4 is 1, -1 is 2, -2 is
// 3 and -3 is 4. Any other value lands on 2, the position of mode -1. The two mappings must be
// changed together.
LONG PosterSpinPosition(LONG mode) { return mode == -4 ? 1 : mode == -3 ? 4 : mode == -2 ? 3 : 2; }

}  // namespace

// Works from the general to the particular: groups are enabled first and then cut down by mode,
// entry flags and scaling, so a later step overrides an earlier one. It may call ShowNormalMode
// but not ShowNupMode or ShowPosterMode, because those two call back into this method and the
// calls would not end.
void CLayoutChild::UpdateControlStates() {
  CDriverSettings* settings = m_context->settings;
  UpdateDuplexControls();
  LONG total = 0;
  settings->GetTotalCount(&total);
  if (EntryHas(kEntryNoWatermark) || total <= 0) {
    SetWatermarkState(settings, 0);
    for (int id = 3284; id <= 3287; ++id) Enable(id, false);
  } else {
    for (int id = 3284; id <= 3286; ++id) Enable(id, true);
  }
  // The cast to SHORT restores the sign of a mode held in 16 bits: 0xFFFD becomes -3, a poster,
  // and not 65533.
  const LONG mode = static_cast<SHORT>(settings->GetLayoutMode());
  // When multi-page layouts are excluded, ShowNormalMode also stores mode 1, so a 2-up or poster
  // setting is given up here and not just hidden.
  if (settings->IsMultiPageExcluded()) {
    ShowNormalMode();
    Check(3292, false);
    Enable(3292, false);
  } else {
    for (int id : {3292, 3273, 3274, 3275, 3276}) Enable(id, true);
    if (mode == 1) {
      ShowNormalMode();
      Check(3292, false);
    } else if (mode == 2 || mode == 3) {
      Check(3272, true);
      Check(3278, false);
      Enable(3275, true);
      Enable(3276, true);
      for (int id = 3279; id <= 3281; ++id) Enable(id, false);
      SetText(3273, mode == 2 ? 3371 : 3372);
    } else if (mode >= -4 && mode <= -1) {
      Check(3272, false);
      Check(3278, true);
      for (int id = 3273; id <= 3276; ++id) Enable(id, false);
      // Overrides the enabling of 3272 done earlier by ShowPosterMode, so that a poster-only setup
      // offers no way into N-up.
      if (IsPosterOnly(settings)) Enable(3272, false);
      // The string IDs run upward as the mode runs downward: mode -1 gives 3350 and mode -4 gives
      // 3353.
      SetText(3279, static_cast<UINT>(3350 - mode - 1));
    }
  }
  if (EntryHas(kEntryNoScaling)) {
    SetScaleKind(settings, -2);
    for (int id : {3258, 3260, 3261, 3262, 3263, 3259, 3257}) Enable(id, false);
    Check(3258, false);
    Check(3260, false);
  } else {
    // 3257 stays enabled even with scaling off, as UpdateScalingControls does not touch it; 3258
    // and 3260 may be disabled again by that call.
    for (int id : {3258, 3260, 3257}) Enable(id, true);
    UpdateScalingControls();
  }
  const DWORD scale = GetScaleFlags(settings);
  // Only takes away, so it must follow UpdateScalingControls, which enables 3261 whenever scaling
  // is on. Flags of 8 leave the control alone; 10 (8 and 2) or 0 disable it.
  if (!((scale & 8) && !(scale & 2))) Enable(3261, false);
  // The mode is read again because ShowNormalMode may have changed it to 1 above.
  const LONG now = static_cast<SHORT>(settings->GetLayoutMode());
  if (EntryHas(kEntryDuplex) && m_context->state && m_context->state->statusMonitorUsable == 1) {
    const bool on = settings->IsDuplexOn();
    if (now == 1) {
      Enable(3289, true);
      Enable(3290, on);
      Enable(3291, on);
      if (!on) Check(3291, false);
    } else if (now < 0) {
      for (int id = 3289; id <= 3291; ++id) Enable(id, false);
      Check(3289, false);
      Check(3291, false);
    } else {
      Enable(3289, true);
      Enable(3290, on);
      Enable(3291, false);
      Check(3291, false);
    }
  } else {
    SetOneSided(settings);
    Check(3289, false);
    Check(3291, false);
    for (int id = 3289; id <= 3291; ++id) Enable(id, false);
  }
}

// With scaling on, flag 2 (fit to paper) locks 3262 and 3263. With scaling off, the text of 3261
// and the selection of 3259 are emptied too, so no stale value stays visible.
void CLayoutChild::UpdateScalingControls() {
  CDriverSettings* settings = m_context->settings;
  if (IsScalingOn(settings)) {
    for (int id : {3258, 3260, 3261, 3259}) Enable(id, true);
    const bool fit = GetScaleFlags(settings) & 2;
    Enable(3262, !fit);
    Enable(3263, !fit);
  } else {
    Check(3258, false);
    Check(3260, false);
    for (int id : {3258, 3260, 3261, 3262, 3259, 3263}) Enable(id, false);
    SetDlgItemTextW(m_dialog, 3261, u"");
    SendDlgItemMessageW(m_dialog, 3259, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  }
}

// Two-sided printing takes over rotation, reverse order and collate: while it is on, 3254, 3268
// and 3269 are disabled, yet their checks still follow the settings. Without a state, or with
// statusMonitorUsable at 0, the setting is forced to one-sided and those three controls are left
// as they are.
void CLayoutChild::UpdateDuplexControls() {
  CDriverSettings* settings = m_context->settings;
  if (!m_context->state || m_context->state->statusMonitorUsable == 0) {
    SetOneSided(settings);
    Check(3289, false);
    Check(3291, false);
    for (int id = 3289; id <= 3291; ++id) Enable(id, false);
    return;
  }
  if (EntryHas(kEntryDuplex)) Enable(3289, true);
  if (settings->IsDuplexOn()) {
    Check(3289, true);
    Enable(3290, true);
    // Booklet can be chosen only with one page per sheet, so callers that change the mode must
    // store it before calling this method.
    Enable(3291, settings->GetLayoutMode() == 1);
    for (int id : {3254, 3268, 3269}) Enable(id, false);
    Check(3291, !IsDuplexNotBooklet(settings));
  } else {
    Check(3289, false);
    Check(3291, false);
    Enable(3290, false);
    Enable(3291, false);
    Enable(3254, !EntryHas(kEntryNoRotation));
    Enable(3268, true);
    Enable(3269, true);
  }
  Check(3269, settings->GetCollate() == 1);
  Check(3268, settings->IsReverseOrder());
  Check(3254, IsRotate180(settings));
}

// Applies the flag word of the current source entry to the order and printable-area checks. Each
// group of four bits is a small code of its own and not a set of independent flags.
void CLayoutChild::UpdateOrderChecks() {
  CDriverSettings* settings = m_context->settings;
  const LONG entry = GetClassGroupIndex(settings);
  // Starts at 0 so that a lookup that fills in nothing leaves no check forced by the entry.
  LONG word = 0;
  settings->GetRow64Dword8(static_cast<UINT>(entry), &word);
  const DWORD flags = static_cast<DWORD>(word);
  // Code 3 forces collate on and 4 forces it off, both locked; other codes leave the choice to the
  // user. A flag word ending in 0x3 therefore shows 3269 checked and disabled.
  switch (flags & 0xF) {
    case 3: Check(3269, true); Enable(3269, false); break;
    case 4: Check(3269, false); Enable(3269, false); break;
    default: Enable(3269, true); break;
  }
  switch (flags & 0xF0) {
    case 0: case 16: case 32: Enable(3268, true); break;
    case 48: Check(3268, true); Enable(3268, false); break;
    case 64: Check(3268, false); Enable(3268, false); break;
    default: break;
  }
  const DWORD area = flags & 0xF00;
  if (area == 256 || area == 512 || area == 768 || area == 1024) {
    const DWORD options = GetPrintableAreaOptions(settings);
    Check(3253, options & 2);
    Check(3252, options & 1);
  }
  // Codes 768 and 1024 lock 3252 at the value just shown from the settings; 256 and 512 show it
  // but leave it free.
  Enable(3252, !(area == 768 || area == 1024));
  // The control may be absent from the dialog, so it is looked up before it is hidden or cleared.
  if (GetDlgItem(m_dialog, 3253)) {
    if (Feature(0x800000)) {
      ShowAndEnableControl(m_dialog, 3253, 0);
    } else if (flags & 0x20000) {
      Check(3253, false);
      Enable(3253, false);
    }
  }
  if (flags & kEntryNoRotationOrReverse) {
    Check(3254, false);
    Check(3268, false);
    Enable(3254, false);
    Enable(3268, false);
    // Clearing the check alone would leave a stored rotation in force, so the setting is reset as
    // well.
    SetRotate180(settings, 0);
  } else {
    Enable(3254, true);
    Enable(3268, true);
  }
  if (flags & kEntryNoRotation) {
    Check(3254, false);
    Enable(3254, false);
    SetRotate180(settings, 0);
  } else if (!(flags & kEntryNoRotationOrReverse)) {
    Enable(3254, true);
  }
  // Comes last so that a model without feature 16 keeps 3253 disabled whatever the entry flags
  // decided.
  if (!Feature(16)) Enable(3253, false);
  UpdatePageOrderPicture();
}

// Brings the group in line with the stored mode. Any mode other than 1, 2 or 3 is taken as a
// poster.
void CLayoutChild::ShowLayoutGroupByMode() {
  CDriverSettings* settings = m_context->settings;
  const LONG mode = static_cast<SHORT>(settings->GetLayoutMode());
  if (mode == 1) {
    ShowNormalMode();
    return;
  }
  Check(3292, true);
  if (mode == 2 || mode == 3) {
    ShowNupMode(mode);
    // ShowNupMode clears the check of 3275, so the stored border setting can be shown only after
    // it has run.
    Check(3275, HasNupBorder(settings));
  } else {
    ShowPosterMode();
  }
}

// Leaves the check of 3292 to its callers. With feature 0x8000 the N-up and poster controls take
// turns being visible, and the N-up ones are shown, disabled, in this mode; without it both sets
// stay in place and are only disabled and emptied.
void CLayoutChild::ShowNormalMode() {
  const bool slider = Feature(kFeatureSlider);
  Check(3272, false);
  Check(3275, false);
  Enable(3272, false);
  if (slider)
    for (int id = 3273; id <= 3276; ++id) Show(id, true);
  SetDlgItemTextW(m_dialog, 3273, u"");
  for (int id = 3273; id <= 3276; ++id) Enable(id, false);
  ShowAndEnableControl(m_dialog, 3277, 0);
  Check(3278, false);
  Enable(3278, false);
  for (int id = 3279; id <= 3281; ++id) {
    if (slider) ShowAndEnableControl(m_dialog, id, 0);
    else Enable(id, false);
  }
  if (!slider) SetDlgItemTextW(m_dialog, 3279, u"");
  ShowAndEnableControl(m_dialog, 3282, 0);
  SetLayoutMode(m_context, 1);
  // Has to follow SetLayoutMode, because the booklet check is enabled only if the stored mode is
  // already 1.
  UpdateDuplexControls();
  if (IsScalingOn(m_context->settings)) ShowPercentage();
}

// Ignores any mode but 2 and 3. The mode is stored before UpdateControlStates, which takes the
// label and the two-sided rules from the settings and not from the argument.
void CLayoutChild::ShowNupMode(LONG mode) {
  if (mode != 2 && mode != 3) return;
  const bool slider = Feature(kFeatureSlider);
  Check(3292, true);
  CheckRadioButton(m_dialog, 3272, 3278, 3272);
  Check(3275, false);
  Enable(3272, true);
  for (int id = 3273; id <= 3276; ++id) {
    if (slider) Show(id, true);
    Enable(id, true);
  }
  ShowAndEnableControl(m_dialog, 3277, 1);
  SetLayoutMode(m_context, mode);
  // Mode 2 is position 1 and mode 3 is position 2, the reverse of the mapping in OnLayoutSpin.
  SendDlgItemMessageW(m_dialog, 3274, UDM_SETPOS, 0, MAKELPARAM(mode - 1, 0));
  UpdateControlStates();
  if (IsScalingOn(m_context->settings)) ShowPercentage();
  InvalidateRect(GetDlgItem(m_dialog, 3277), nullptr, 0);
  if (m_context->state) m_context->state->changedSettingsMask |= 0x60;
  SetFocus(GetDlgItem(m_dialog, 3273));
  // ShowNormalMode disables 3278, so it is enabled again here to let the user change over to a
  // poster.
  Enable(3278, true);
  for (int id = 3279; id <= 3281; ++id) {
    if (slider) ShowAndEnableControl(m_dialog, id, 0);
    else Enable(id, false);
  }
  if (!slider) SetDlgItemTextW(m_dialog, 3279, u"");
  ShowAndEnableControl(m_dialog, 3282, 0);
}

// EnterPosterMode settles which poster mode is stored, and only then is the spin position taken
// from the settings. Coming from 2-up, the mode becomes -1 and the spin control goes to 2; a
// stored -3 is kept and gives 4.
void CLayoutChild::ShowPosterMode() {
  const bool slider = Feature(kFeatureSlider);
  Check(3292, true);
  Enable(3272, true);
  for (int id = 3273; id <= 3276; ++id) {
    if (slider) ShowAndEnableControl(m_dialog, id, 0);
    else Enable(id, false);
  }
  if (!slider) SetDlgItemTextW(m_dialog, 3273, u"");
  ShowAndEnableControl(m_dialog, 3277, 0);
  Enable(3278, true);
  for (int id = 3278; id <= 3281; ++id) {
    if (slider) Show(id, true);
    Enable(id, true);
  }
  ShowAndEnableControl(m_dialog, 3282, 1);
  EnterPosterMode();
  SendDlgItemMessageW(m_dialog, 3280, UDM_SETPOS, 0,
                      MAKELPARAM(PosterSpinPosition(static_cast<SHORT>(m_context->settings->GetLayoutMode())), 0));
  UpdateControlStates();
  UpdatePageOrderPicture();
  InvalidateRect(GetDlgItem(m_dialog, 3282), nullptr, 0);
  if (m_context->state) m_context->state->changedSettingsMask |= 0x60;
  SetFocus(GetDlgItem(m_dialog, 3279));
}

void CLayoutChild::EnterPosterMode() {
  CDriverSettings* settings = m_context->settings;
  ShowAndEnableControl(m_dialog, 3282, 1);
  ShowAndEnableControl(m_dialog, 3277, 0);
  for (int id = 3279; id <= 3281; ++id) Enable(id, true);
  SetDlgItemTextW(m_dialog, 3273, u"");
  for (int id = 3273; id <= 3276; ++id) Enable(id, false);
  Check(3275, false);
  // The N-up border is dropped from the settings, so it does not come back when the user returns
  // to N-up.
  SetNupBorder(settings, 0);
  const LONG mode = static_cast<SHORT>(settings->GetLayoutMode());
  // A mode of 0 or below is kept as it is, while a positive one, such as 3, becomes -1.
  SetLayoutMode(m_context, mode <= 0 ? -std::abs(mode) : -1);
  if (IsScalingOn(settings)) ShowPercentage();
}

BOOL CLayoutChild::OnMultiPageCheck() {
  CDriverSettings* settings = m_context->settings;
  if (Checked(3292)) {
    // A negative stored mode or a poster-only setup leads to the poster controls; otherwise
    // checking the box starts with 2-up.
    if (IsPosterOnly(settings) || static_cast<SHORT>(settings->GetLayoutMode()) < 0) ShowPosterMode();
    else ShowNupMode(2);
    // Runs after the new mode is stored, as the answer depends on it: a poster gives up two-sided
    // printing altogether, N-up only the booklet.
    if (settings->IsDuplexOn()) {
      if (settings->IsMultiPageLayout()) SetOneSided(settings);
      else SetBookletOff(settings);
    }
  } else {
    ShowNormalMode();
  }
  if (IsScalingOn(settings)) ShowPercentage();
  UpdateBorderlessPosterCheck();
  NoteSettingChanged(m_dialog, m_context, 1);
  return 1;
}

BOOL CLayoutChild::OnNupRadio() {
  CDriverSettings* settings = m_context->settings;
  const LONG mode = static_cast<SHORT>(settings->GetLayoutMode());
  // An N-up layout is already active, so a second click only moves the focus and a 4-up choice is
  // not reset to 2-up.
  if (mode >= 1 && mode <= 3) {
    SetFocus(GetDlgItem(m_dialog, 3273));
    return 1;
  }
  if (settings->IsDuplexOn()) SetBookletOff(settings);
  ShowNupMode(2);
  UpdateBorderlessPosterCheck();
  NoteSettingChanged(m_dialog, m_context, 1);
  return 1;
}

BOOL CLayoutChild::OnPosterRadio() {
  CDriverSettings* settings = m_context->settings;
  // True here means that a poster is already active; the click then keeps its size and only moves
  // the focus.
  if (settings->IsMultiPageLayout()) {
    SetFocus(GetDlgItem(m_dialog, 3279));
    return 1;
  }
  // Done before ShowPosterMode so that the state update inside it already finds one-sided
  // printing.
  if (settings->IsDuplexOn()) SetOneSided(settings);
  ShowPosterMode();
  UpdateBorderlessPosterCheck();
  NoteSettingChanged(m_dialog, m_context, 1);
  return 1;
}

void CLayoutChild::OnLayoutSpin(int controlId, int position) {
  CDriverSettings* settings = m_context->settings;
  // 0 stands for no change: an unexpected position leaves the stored mode alone, though the sketch
  // and the notifications are still refreshed.
  LONG mode = 0;
  if (controlId == 3274) {
    mode = position == 1 ? 2 : position == 2 ? 3 : 0;
  } else {
    switch (position) {
      case 1:
        // Mode -4 is open only if the aspect test passes. Otherwise the spin control is pushed
        // back to 2 and mode -1 is used, so that position and setting agree.
        if (settings->IsAspectBelowDouble() == 1) {
          mode = -4;
        } else {
          SendDlgItemMessageW(m_dialog, 3280, UDM_SETPOS, 0, MAKELPARAM(2, 0));
          mode = -1;
        }
        break;
      case 2: mode = -1; break;
      case 3: mode = -2; break;
      case 4: mode = -3; break;
      default: break;
    }
  }
  if (mode != 0) {
    SetLayoutMode(m_context, mode);
    UpdateControlStates();
  }
  InvalidateSketch();
  if (!settings->IsMultiPageLayout() && m_context->state)
    m_context->state->layoutKindCopy = static_cast<SHORT>(GetNupPageOrder(settings));
  if (IsScalingOn(settings)) ShowPercentage();
  NoteSettingChanged(m_dialog, m_context, 1);
  Notify();
}

// Returns the first compatible entry that passes the variant test, or the given entry if there is
// none. A caller cannot tell a miss from the result alone and has to test the flags itself.
LONG CLayoutChild::FindBorderlessVariantEntry(LONG entry) {
  CDriverSettings* settings = m_context->settings;
  const LONG count = GetSourceEntryCount(settings);
  for (LONG i = 0; i < count; ++i) {
    if (settings->AreSourcesCompatible(entry, i) &&
        TestSourceEntryFlags(settings, i, kEntryBorderless | kEntryVariant))
      return i;
  }
  return entry;
}

BOOL CLayoutChild::IsBorderlessVariantAllowed() {
  CDriverSettings* settings = m_context->settings;
  const LONG c = FindBorderlessVariantEntry(GetClassGroupIndex(settings));
  const bool wide = (GetScaleFlags(settings) & 1) && !TestSourceEntryFlags(settings, c, kEntryNoScaling);
  // Each source entry owns two neighbouring bits, the upper one for the wide case: entry 3 gives
  // 0x40, or 0x80 when wide. Entries outside 0 to 15 do not fit into 32 bits and give an empty
  // mask instead of an invalid shift.
  const DWORD mask = c >= 0 && c < 16 ? 1u << (2 * c + (wide ? 1 : 0)) : 0;
  const LONG paper = settings->GetOutputPaperSize();
  LONG index = 0;
  // The model's own papers are searched before the user's; a paper found in neither list counts as
  // not allowed.
  if (settings->FindModelEntryByValue(2, paper, &index, c)) return settings->IsPaperAvailable(index, mask);
  if (settings->FindUserEntryByValue(2, paper, &index, c)) return settings->IsUserPaperAvailable(index, mask);
  return 0;
}

// Shows 3299 only for a poster whose source has a suitable variant. If the output paper rules the
// variant out, the control stays visible but unchecked and disabled; in all other cases it is
// hidden.
void CLayoutChild::UpdateBorderlessPosterCheck() {
  CDriverSettings* settings = m_context->settings;
  const LONG a = GetClassGroupIndex(settings);
  if (SourceHasBorderlessVariant(settings, a) &&
      TestSourceEntryFlags2(settings, FindBorderlessVariantEntry(a), 2048) && settings->IsMultiPageLayout()) {
    ShowAndEnableControl(m_dialog, 3299, 1);
    if (IsBorderlessVariantAllowed()) {
      Check(3299, TestSourceEntryFlags(settings, a, kEntryBorderless | kEntryVariant));
    } else {
      Check(3299, false);
      Enable(3299, false);
    }
    return;
  }
  Check(3299, false);
  ShowAndEnableControl(m_dialog, 3299, 0);
}

// Checking or clearing the box switches to another source entry, so the choice is stored as the
// source index and not as a flag of its own. All restrictions are tested before anything is
// written.
BOOL CLayoutChild::OnBorderlessPosterCheck() {
  CDriverSettings* settings = m_context->settings;
  const bool checked = Checked(3299);
  const LONG b = GetClassGroupIndex(settings);
  const LONG c = checked ? FindBorderlessVariantEntry(b) : FindPlainSourceEntry(settings, b);
  LONG d = GetRestrictionCode(m_context, c);
  // Adds restriction 4 for a variant entry when no other restriction applies and neither model
  // feature 8 nor print option 1 is present.
  if (d == 0 && !TestModelFeature3(settings, 8) && !TestPrintOptionFlags(settings, 1) &&
      TestSourceEntryFlags(settings, c, kEntryBorderless | kEntryVariant))
    d = 4;
  if (d != 0) {
    ShowRestrictionMessage(m_dialog, m_context, d, c);
    // The click has already changed the box, so a refusal puts it back and leaves the settings
    // untouched.
    Check(3299, !checked);
    return 0;
  }
  settings->SetSourceIndex(c, 1);
  if (TestSourceEntryFlags(settings, c, kEntryBorderless)) {
    ShowDriverMessage(m_dialog, m_context, MB_OK, TestSourceEntryFlags2(settings, c, 128) ? 47 : 19);
  } else if (Feature(kFeatureSlider)) {
    settings->SetWord476(0);
  }
  // The new entry may not support what the old one did, so watermark, scaling and two-sided
  // printing are withdrawn where needed before Refresh shows the result.
  if (EntryHas(kEntryNoWatermark)) SetWatermarkState(settings, 0);
  settings->ApplyPaperKindRules();
  if (EntryHas(kEntryNoScaling)) {
    SetScaleKind(settings, -2);
    SetOneSided(settings);
  }
  if (!EntryHas(kEntryDuplex)) SetOneSided(settings);
  ApplySourceRules(settings);
  ForceCollateWhenDuplex(m_dialog, m_context);
  Refresh(m_dialog, m_context);
  NoteSettingChanged(m_dialog, m_context, 1);
  return 1;
}
