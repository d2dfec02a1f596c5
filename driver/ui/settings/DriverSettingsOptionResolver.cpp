// The option resolver: the one entry through which the colour mode, the
// media, the preset level, the colour adjustment and the option switches
// change, with the re-selection of a consistent print mode and mode row.
//
// The searches over "the first k2 mode rows" walk rows 0 to k2 - 1 of the
// model's mode-row table, not the second group (rows k1 on): stored
// DEVMODEs and saved settings depend on the row these searches choose.
// Only SelectPresetModeRow walks the second group itself.

#include "driver/ui/settings/DriverSettings.h"

namespace {

// The row word at 124 must hold one of these two values for ModeRowMatches to accept the row.
constexpr LONG kUsableKindA = 0;
constexpr LONG kUsableKindB = 6;


// Gives the dmColor value: 1 is monochrome and 2 is colour. Colour mode 2 counts as colour too.
LONG ColorOfMode(LONG colourMode) { return colourMode == 0 ? 1 : 2; }

}  // namespace

// Each negative argument switches its test off. The media is compared as an index into the media
// table, not as a media id.
bool CDriverSettings::ModeRowMatches(LONG row, LONG colourMode, LONG mediaIndex, LONG level, bool anyLevel) {
  LONG kind = 0, colour = 0, rowLevel = 0;
  if (!GetRow128Word124(static_cast<UINT>(row), &kind) || (kind != kUsableKindA && kind != kUsableKindB)) return false;
  if (colourMode >= 0 && (!GetRow128Word12(static_cast<UINT>(row), &colour) || colour != colourMode)) return false;
  if (mediaIndex >= 0 && GetModeRowMediaIndex(row) != mediaIndex) return false;
  if (!anyLevel && (!GetRow128Word2(static_cast<UINT>(row), &rowLevel) || rowLevel != level)) return false;
  return true;
}

// The first usable row among the first k2 mode rows with the colour mode
// (any when negative), the media index (any when negative) and, unless
// anyLevel, the preset level; -1 when none.
LONG CDriverSettings::FindUsableModeRow(LONG colourMode, LONG mediaIndex, LONG level, bool anyColour, bool anyLevel) {
  const LONG k2 = ModeCountK2();
  for (LONG i = 0; i < k2; ++i)
    if (ModeRowMatches(i, anyColour ? -1 : colourMode, mediaIndex, level, anyLevel)) return i;
  return -1;
}

// Selects a row found without regard to its colour mode; dmColor follows
// the colour mode when the row changed it.
void CDriverSettings::SelectModeRowFollowingColour(LONG row) {
  // Read before the selection, because SelectModeRow replaces the colour mode along with the rest
  // of the row.
  const LONG before = GetColourMode();
  SelectModeRow(row);
  if (GetColourMode() != before) CDevModeFields::SetColor(ColorOfMode(GetColourMode()));
}

void CDriverSettings::ColourChangeRefreshes(LONG value) {
  ApplyIcmFields();
  ApplyModeResolution();
  RefreshPageGeometry();
  // Needed both when entering and when leaving colour mode 2, which is why SetOption must record
  // the previous mode first.
  if (value == 2 || m_previousColourMode == 2) RefreshModeRowParameters();
}

void CDriverSettings::SetOption(LONG type, LONG value) {
  // Both arguments are cut to signed 16 bits, so 65535 arrives as -1.
  type = static_cast<SHORT>(type);
  value = static_cast<SHORT>(value);
  switch (type) {
    case 1:
    case 21: {
      // RestorePreviousColourMode goes back to this value when no row supports the new mode, so it
      // must be taken before the change.
      m_previousColourMode = GetColourMode();
      if (m_previousColourMode == value) break;
      // The base setter is named explicitly; this class's own SetColourMode would enter SetOption
      // again.
      CDevModeFields::SetColourMode(value);
      const LONG mode = GetSettingsMode();
      // Type 21 tries harder than type 1: it may look for another print mode or drop the media
      // condition before it gives the change up.
      if (type == 21) {
        if (mode == 0)
          ChangeColourModeIndividually(21, value);
        else if (mode == 1)
          SelectPresetFor(value, 21);
      } else if (mode == 0) {
        if (!OffersColourMode(value)) {
          RestorePreviousColourMode();
        } else {
          CDevModeFields::SetColourMode(value);
          if (value == 0) SetColourAdjustment(0);
          if (value == 2) SetColourAdjustment(7);
          // Settings changed by hand or taken from a saved setting keep their individual choices,
          // and only the quality code moves to the sibling. Otherwise a complete preset row is
          // selected.
          if (IsSettingsChanged() || IsSavedSettingSelected()) {
            // Must come before ApplyModeOptions, which reads its rules through the current print
            // mode.
            SetQualityCode(SiblingQualityCode(GetModeIndex(), value));
            ApplyModeOptions();
            ApplyAdjustmentOption();
            MarkSettingsChanged();
          } else {
            SelectPresetModeRow(value, 1);
          }
        }
      } else if (mode == 1) {
        const LONG media = FindCurrentInModelList();
        LONG row = FindUsableModeRow(value, media, GetPresetLevel(), false, false);
        // The preset level is given up before the colour mode: any level of the same media will
        // do.
        if (row < 0) row = FindUsableModeRow(value, media, 0, false, true);
        if (row >= 0)
          SelectModeRow(row);
        else
          RestorePreviousColourMode();
      } else if (mode == 2 && value != 1) {
        CDevModeFields::SetColourMode(value);
        // Leaving settings mode 2 runs option 4 inside SetSettingsMode, and that selects a preset
        // row for the new colour mode.
        SetSettingsMode(1);
      }
      ColourChangeRefreshes(value);
      break;
    }
    case 2: SelectPresetLevel(value); break;
    // The value is ignored: this option selects again for the settings mode already stored, and
    // SetSettingsMode calls it for that.
    case 4: {
      const LONG colour = GetColourMode();
      switch (GetSettingsMode()) {
        case 0: ChangeColourModeIndividually(4, colour); break;
        case 1:
          CDevModeFields::SetColourMode(colour);
          SelectPresetFor(colour, 4);
          break;
        case 2: SelectModeRowInThirdGroup(0, 4); break;
      }
      ApplyIcmFields();
      ApplyModeResolution();
      RefreshPageGeometry();
      break;
    }
    case 5: {
      switch (GetSettingsMode()) {
        case 0:
          if (IsSettingsChanged() || IsSavedSettingSelected())
            SelectModeForMedia(5, value);
          else
            SelectPresetModeRow(value, 5);
          // A saved setting no longer describes the settings once the media changes, so kind 2
          // becomes 5.
          if (!IsSettingsChanged() && IsSavedSettingSelected()) MarkSettingsChanged();
          break;
        case 1: {
          // The value is a media index. Rows in the current colour mode are preferred; failing
          // that, a row in another colour mode is taken and dmColor follows it.
          LONG row = FindUsableModeRow(GetColourMode(), value, 0, false, true);
          if (row >= 0)
            SelectModeRow(row);
          else if ((row = FindUsableModeRow(0, value, 0, true, true)) >= 0)
            SelectModeRowFollowingColour(row);
          break;
        }
        case 2: SelectModeRowInThirdGroup(value, 5); break;
      }
      ApplyIcmFields();
      ApplyModeResolution();
      RefreshPageGeometry();
      break;
    }
    case 7: ApplyColourAdjustmentMethod(value); break;
    case 8: SetSizeRowWord342(value); break;
    case 9: SetSizeRowDword352(value); break;
    case 10: SetSizeRowDword356(value); break;
    case 11:
      if (value >= 0 && value <= 2) SetSizeRowDword364(value);
      break;
    case 12: SetSizeRowWord346(value); break;
    case 13: SetCorrectionValueByIndex(value); break;
    case 14: SetModeOptionA(value); break;
    case 15: SetModeOptionB(value); break;
    case 16: SetModeOptionC(value); break;
    case 17: SetModeOptionD(value); break;
    case 18: ChangeSizeRowDword428Flags(8, value != 0 ? 1 : 0); break;
    case 19: ChangeSizeRowDword428Flags(256, value != 0 ? 1 : 0); break;
    case 20: SetModeGroupBits(value); break;
    default: break;
  }
  // The current print mode must exist; a model without print modes ends
  // every change on the individual selection and the first mode row.
  LONG count = 0;
  if (GetRow240Count(&count) && GetModeIndex() >= count) {
    SetSettingsMode(0);
    SelectModeRow(0);
  }
}

void CDriverSettings::SetSettingsMode(LONG mode) {
  // Besides saving work, this ends the recursion: SetOption may call SetSettingsMode(0) at its
  // end, and the second call returns here.
  if (mode == GetSettingsMode()) return;
  // Stored first, because option 4 branches on the mode it reads back.
  CDevModeFields::SetSettingsMode(mode);
  SetOption(4, 0);
}

void CDriverSettings::SetColourMode(LONG mode) {
  // dmColor is set ahead of the outcome; if SetOption refuses the mode, RestorePreviousColourMode
  // puts dmColor back as well.
  if (mode >= 0 && mode <= 2) CDevModeFields::SetColor(ColorOfMode(mode));
  SetOption(1, mode);
}

void CDriverSettings::RestorePreviousColourMode() {
  if (m_previousColourMode < 0 || m_previousColourMode > 2) return;
  CDevModeFields::SetColor(ColorOfMode(m_previousColourMode));
  CDevModeFields::SetColourMode(m_previousColourMode);
}

// Conditions are dropped step by step. Types 4 and 5 start without the level, the others try the
// exact level first. After that type 21 gives up the media, types 1 and 21 restore the old colour
// mode, and the rest give up the colour mode.
void CDriverSettings::SelectPresetFor(LONG value, LONG type) {
  LONG colour = GetColourMode(), media = FindCurrentInModelList(), level = GetPresetLevel();
  switch (type) {
    case 1:
    case 21: colour = value; break;
    case 2: level = value; break;
    case 4: level = 0; break;
    case 5: media = value; break;
    default: break;
  }
  LONG row = -1;
  if (type != 4 && type != 5) row = FindUsableModeRow(colour, media, level, false, false);
  if (row < 0) row = FindUsableModeRow(colour, media, 0, false, true);
  if (row < 0 && type == 21) row = FindUsableModeRow(colour, -1, 0, false, true);
  if (row >= 0) {
    SelectModeRow(row);
    return;
  }
  if (type == 1 || type == 21) {
    RestorePreviousColourMode();
    return;
  }
  if ((row = FindUsableModeRow(0, media, 0, true, true)) >= 0) SelectModeRowFollowingColour(row);
}

void CDriverSettings::SelectPresetLevel(LONG value) {
  // Values other than 2 and 3 ask for level 1, so 0 and 7 both do.
  const LONG level = value == 2 ? 2 : value == 3 ? 3 : 1;
  const LONG media = FindCurrentInModelList();
  LONG row = FindUsableModeRow(GetColourMode(), media, level, false, false);
  if (row < 0) row = FindUsableModeRow(GetColourMode(), media, 0, false, true);
  if (row >= 0)
    SelectModeRow(row);
  else if ((row = FindUsableModeRow(0, media, 0, true, true)) >= 0)
    SelectModeRowFollowingColour(row);
  RefreshPageGeometry();
}

void CDriverSettings::ChangeColourModeIndividually(LONG type, LONG mode) {
  if (type == 1 || type == 21) {
    if (!OffersColourMode(mode)) {
      // Type 1 stops here at once. Type 21 goes on if SelectModeForColourSupport succeeds.
      if (type == 1 || !SelectModeForColourSupport(mode)) {
        RestorePreviousColourMode();
        return;
      }
    }
  }
  CDevModeFields::SetColourMode(mode);
  if (mode == 0) SetColourAdjustment(0);
  if (mode == 2) SetColourAdjustment(7);
  if (type == 4) {
    ClearValue368();
  } else {
    // Settings that are neither changed nor saved take a whole preset row and return early, so
    // they are not marked as changed.
    if (type != 21 && !IsSettingsChanged() && !IsSavedSettingSelected()) {
      SelectPresetModeRow(mode, 1);
      return;
    }
    SetQualityCode(SiblingQualityCode(GetModeIndex(), mode));
    ApplyModeOptions();
    ApplyAdjustmentOption();
  }
  MarkSettingsChanged();
}

void CDriverSettings::ApplyModeOptions() {
  SelectModeChoice();
  ModeParameterBlock block{};
  GetModeParameterBlock(&block);
  ApplyOptionPairToModeFlags(block.words[0], block.words[1]);
  // 1 sets the bit, 2 clears it and other values leave it. The print mode's own flags are applied
  // afterwards and override this.
  if (block.words[2] == 1) ChangeSizeRowDword428Flags(4, 1);
  if (block.words[2] == 2) ChangeSizeRowDword428Flags(4, 0);
  const UINT mode = static_cast<UINT>(GetModeIndex());
  if (TestRow240Flags20(mode, 1)) ChangeSizeRowDword428Flags(4, 1);
  // Tested last, so the bit ends up cleared if the print mode carries both flags.
  if (TestRow240Flags20(mode, 2)) ChangeSizeRowDword428Flags(4, 0);
  ApplyOptionRecordRules(block);
  // Runs after the steps above have settled the low two bits of dword 428 and mirrors them into
  // 432. With 0x17 in 432 and 0x06 in 428, the result is 0x16.
  SetSizeRowDword432((GetSizeRowDword432() & ~3) | (GetSizeRowDword428() & 3));
}

void CDriverSettings::ApplyOptionRecordRules(const ModeParameterBlock& block) {
  const WORD flags = block.words[4];
  const LONG choice = GetSizeRowWord342();
  // Returns to adjustment 0 with ICM method 3, DMICMMETHOD_DRIVER.
  auto reset = [&] {
    SetColourAdjustment(0);
    SetICMMethod(3);
    ApplyAdjustmentOption();
  };
  // Each choice in word 342 has its own permission bit: choice 0 needs 4, 1 needs 16, 2 needs 32
  // and 3 needs 8. With choice 3 and flags of 16, adjustment 1 is therefore reset.
  const bool systemAllowed = ((flags & 4) && choice == 0) || ((flags & 8) && choice == 3) ||
                             ((flags & 16) && choice == 1) || ((flags & 32) && choice == 2);
  if (!systemAllowed && GetColourAdjustment() == 1) reset();
  // The adjustment is read again for each rule, so a reset made by an earlier rule is taken into
  // account.
  if (!(flags & 2) && GetColourAdjustment() == 2) reset();
  if (!(flags & 0x200) && GetColourAdjustment() == 6) ApplyModeAdjustmentMethod();
  if (!(flags & 0x400) && GetColourAdjustment() == 7) {
    SetColourAdjustment(0);
    SetICMMethod(3);
    ApplyAdjustmentOption();
    // Adjustment 7 belongs to colour mode 2 in this resolver; when it is withdrawn, the parameter
    // words are reloaded from the matching mode row as well.
    RefreshModeRowParameters();
  }
}
