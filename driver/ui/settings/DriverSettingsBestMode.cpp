// The search for the print mode that fits best, and the four mode-option
// switches and the scored media selection built on it.
//
// Each print-mode row climbs a ladder of rungs: 1 it may be used at all,
// 2 it offers the colour mode, 3 the media, 4 the quality level, 5 the
// second code, 6 the wanted option bits, 7 it is a fine mode in both the
// row and its sibling. The first row to reach the highest rung wins; a row
// that reaches rung 6 with the level or quality wanted ends the search.

#include "driver/ui/settings/DriverSettings.h"

namespace {

constexpr DWORD kHiddenRow = 128;
constexpr DWORD kFineMode = 0x40;
constexpr DWORD kSecondCodeResettable = 1024;

}  // namespace

LONG CDriverSettings::FindBestMode(DWORD mask, DWORD wanted, LONG media, LONG level, LONG code2, LONG fallback) {
  LONG best = fallback, score = 0;
  const LONG target = GetQualityCode();
  const DWORD colourBit = ColourSupportBit(GetColourMode());
  LONG count = 0;
  GetRow240Count(&count);
  for (LONG i = 0; i < count; ++i) {
    const UINT row = static_cast<UINT>(i);
    if (!m_allowHiddenModes && TestRow240Flags24(row, kHiddenRow)) continue;
    if (!IsModeAvailableForSource(i, GetDefaultSource())) continue;
    LONG flags = 0;
    GetRow240Dword20(row, &flags);
    const DWORD v = static_cast<DWORD>(flags);
    const bool ok = TestRow240Flags40(row, colourBit) != FALSE;
    const bool same = GetModeMediaIndex(i) == media;
    if (wanted != 0 && ((v & mask & wanted) == 0 || !ok || !same)) continue;
    auto reach = [&](LONG rung) {
      if (score < rung) {
        score = rung;
        best = i;
      }
    };
    reach(1);
    if (!ok) continue;
    reach(2);
    if (media != -1 && !same) continue;
    reach(3);
    LONG value = 0;
    if (level != -1 && (!GetRow240Word4(row, &value) || value != level)) continue;
    reach(4);
    if (code2 != -1 && (!GetRow240Word6(row, &value) || value != code2)) continue;
    reach(5);
    bool groupsMatch = true;
    for (DWORD group : {0xC0u, 0x30u, 0x03u})
      if (wanted != 0 && (wanted & group) && (v & group) != (wanted & group)) groupsMatch = false;
    if (!groupsMatch) continue;
    reach(6);
    if (v & kFineMode) {
      LONG sibling = 0;
      switch (GetColourMode()) {
        case 0: sibling = GetSiblingForMonochrome(i); break;
        case 2: sibling = GetSiblingForThirdColour(i); break;
        default: sibling = GetSiblingForColour(i); break;
      }
      if (TestRow240Flags20(static_cast<UINT>(sibling), kFineMode)) reach(7);
    }
    LONG quality = 0;
    GetRow240Word0(row, &quality);
    if (level == -1 || quality == target) {
      best = i;
      break;
    }
  }
  ApplyModeRow(best);
  return score;
}

// Bit 4 of the option word at 428 from the first word of the current print
// mode's block for the current colour mode: 1 sets it, 2 clears it.
void CDriverSettings::ApplyModeOptionFromBlock() {
  LONG row = 0, b = 0;
  CurrentColourBlock(&row, &b);
  const LONG word = BlockWord(row, b);
  if (word == 1) ChangeSizeRowDword428Flags(4, 1);
  if (word == 2) ChangeSizeRowDword428Flags(4, 0);
}

void CDriverSettings::SelectModeForMedia(LONG kind, LONG value) {
  LONG media = 0, level = 0;
  if (kind == 6) {
    media = FindCurrentInModelList();
    level = value;
  } else if (kind == 5) {
    media = value;
    level = GetModeQualityLevel();
  }
  if (FindBestMode(0xF3, 0, media, level, -1, 0) < 3) {
    SetColourModeFromMedia(media);
    FindBestMode(0xF3, 0, media, level, -1, 0);
  }
  ApplyModeRowOptionFlags();
  ApplyModeOptionSwitches(2);
  ApplyModeOptionFromBlock();
  SelectModeChoice();
  ModeParameterBlock block{};
  GetModeParameterBlock(&block);
  ApplyParameterBlockFlag(block);
  if (kind == 5) {
    ModeParameterBlock again{};
    GetModeParameterBlock(&again);
    ApplyOptionRecordRules(again);
  }
}

void CDriverSettings::SetModeOptionA(LONG on) {
  ChangeSizeRowDword428Flags(1, on != 0 ? 1 : 0);
  ChangeSizeRowDword432Flags(1, on != 0 ? 1 : 0);
  const UINT cur = static_cast<UINT>(GetModeIndex());
  LONG level = 0, code2 = 0;
  GetRow240Word4(cur, &level);
  GetRow240Word6(cur, &code2);
  FindBestMode(0xC0, on ? 64 : 128, FindCurrentInModelList(), level, code2, static_cast<LONG>(cur));
  ApplyModeOptionSwitches(IsModeOptionSwitchFree() ? 2 : 1);
  ApplyModeOptionFromBlock();
}

void CDriverSettings::SetModeOptionB(LONG on) {
  ChangeSizeRowDword428Flags(4, on != 0 ? 1 : 0);
  const UINT cur = static_cast<UINT>(GetModeIndex());
  LONG level = 0, code2 = 0;
  GetRow240Word4(cur, &level);
  GetRow240Word6(cur, &code2);
  FindBestMode(0x03, on ? 1 : 2, FindCurrentInModelList(), level, code2, static_cast<LONG>(cur));
  ApplyModeOptionSwitches(2);
}

void CDriverSettings::SetModeOptionC(LONG on) {
  ChangeSizeRowDword428Flags(2, on != 0 ? 1 : 0);
  ChangeSizeRowDword432Flags(2, on != 0 ? 1 : 0);
  const UINT cur = static_cast<UINT>(GetModeIndex());
  // Switching off on such a row resets its second code in the loaded model
  // data (never in the file).
  if (!on && TestRow240Flags20(cur, kSecondCodeResettable)) {
    const LONG one = 1;
    SetRow240Word6(cur, &one);
  }
  LONG level = 0, code2 = 0;
  GetRow240Word4(cur, &level);
  GetRow240Word6(cur, &code2);
  FindBestMode(0x30, on ? 16 : 32, FindCurrentInModelList(), level, code2, static_cast<LONG>(cur));
  ApplyModeOptionSwitches(2);
}

void CDriverSettings::SetModeOptionD(LONG on) {
  const UINT cur = static_cast<UINT>(GetModeIndex());
  LONG flags = 0, level = 0;
  GetRow240Dword20(cur, &flags);
  GetRow240Word4(cur, &level);
  FindBestMode(0xF3, static_cast<DWORD>(flags) & 0xF3, FindCurrentInModelList(), level, on ? 1 : 0, 0);
  ApplyModeOptionSwitches(2);
  ApplyModeOptionFromBlock();
  RefreshPageGeometry();
  ShrinkOversizedArea();
}
