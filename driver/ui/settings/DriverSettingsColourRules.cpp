// The rules that make the settings follow the chosen print mode: the option
// bits kept in SizeRow, the colour-adjustment method with its colour
// management fields, the four-way mode choice, and the mode-row selection
// when a media or preset is chosen.
//
// Each print-mode row carries a 64-byte block per colour mode, read from
// the row's sibling for the current colour mode: at 56 for colour, 120 for
// monochrome and 184 for the third colour mode ("B" below).

#include "driver/ui/settings/DriverSettings.h"

namespace {

constexpr DWORD kHiddenRow = 128;
constexpr DWORD kIcmMethodField = 0x800000;  // DM_ICMMETHOD


}  // namespace

// The support word does not follow the mode number: mode 2 is bit 8, not 4, so the bit cannot be
// had by shifting. An unknown mode gives an empty mask.
DWORD CDriverSettings::ColourSupportBit(LONG colourMode) {
  switch (colourMode) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 8;
    default: return 0;
  }
}

// Finds the sibling row and the start of its block. Both outputs are written even when the result
// is false, and several callers below read the block without looking at the result.
bool CDriverSettings::CurrentColourBlock(LONG* row, LONG* offset) {
  const LONG mode = GetModeIndex();
  switch (GetColourMode()) {
    case 0:
      *row = GetSiblingForMonochrome(mode);
      *offset = 120;
      break;
    case 2:
      *row = GetSiblingForThirdColour(mode);
      *offset = 184;
      break;
    default:
      *row = GetSiblingForColour(mode);
      *offset = 56;
      break;
  }
  LONG count = 0;
  // Only the upper end of the table is checked here.
  return GetRow240Count(&count) && *row < count;
}

// Starts from 0 and ignores the getter's result, so a caller cannot tell a failed read from a
// stored 0.
LONG CDriverSettings::BlockWord(LONG row, LONG offset) {
  LONG value = 0;
  GetRow240WordAt(static_cast<UINT>(row), static_cast<UINT>(offset), &value);
  return value;
}

// Refuses a hidden row, a row that does not support the current colour mode, and a sibling past
// the table. The block is then left untouched, so callers hand in a zeroed one, whose zeros the
// rules below take as no instruction.
BOOL CDriverSettings::GetModeParameterBlock(ModeParameterBlock* block) {
  if (!block) return FALSE;
  const LONG mode = GetModeIndex();
  if (!m_allowHiddenModes && TestRow240Flags24(static_cast<UINT>(mode), kHiddenRow)) return FALSE;
  if (!TestRow240Flags40(static_cast<UINT>(mode), ColourSupportBit(GetColourMode()))) return FALSE;
  LONG row = 0, b = 0;
  if (!CurrentColourBlock(&row, &b)) return FALSE;
  // Pairs a slot of the parameter block with its byte offset in the colour block; slot 5 is not
  // filled. For colour, slot 3 is read at 56 + 10 = 66.
  static constexpr struct {
    int word;
    LONG offset;
  } kWords[] = {{0, 2}, {1, 4}, {2, 0}, {3, 10}, {4, 14}, {6, 6}, {7, 38}, {8, 18}, {9, 40}, {10, 42}, {11, 8}};
  for (const auto& w : kWords) block->words[w.word] = static_cast<WORD>(BlockWord(row, b + w.offset));
  return TRUE;
}

void CDriverSettings::ApplyModeRowOptionFlags() {
  LONG row = 0, b = 0;
  CurrentColourBlock(&row, &b);
  const UINT r = static_cast<UINT>(row);
  // Bit 16 switches option bit 2 on and 32 switches it off; 64 and 128 do the same for option bit
  // 1. With neither of a pair set the option keeps its value, and with both set the later line
  // wins. The flags come from the sibling row, not from the current one.
  if (TestRow240Flags20(r, 16)) ChangeSizeRowDword428Flags(2, 1);
  if (TestRow240Flags20(r, 32)) ChangeSizeRowDword428Flags(2, 0);
  if (TestRow240Flags20(r, 64)) ChangeSizeRowDword428Flags(1, 1);
  if (TestRow240Flags20(r, 128)) ChangeSizeRowDword428Flags(1, 0);
}

void CDriverSettings::ApplyOptionPairToModeFlags(WORD p0, WORD p1) {
  if (p0 == 1) ChangeSizeRowDword428Flags(1, 1);
  if (p0 == 2) ChangeSizeRowDword428Flags(1, 0);
  // 1 and 4 switch the bit on, 3 and 5 switch it off, and other values leave it alone.
  if (p1 == 1 || p1 == 4) ChangeSizeRowDword428Flags(2, 1);
  if (p1 == 3 || p1 == 5) ChangeSizeRowDword428Flags(2, 0);
  const UINT mode = static_cast<UINT>(GetModeIndex());
  // The current row's own flags are applied last, so they override what p1 asked for.
  if (TestRow240Flags20(mode, 16)) ChangeSizeRowDword428Flags(2, 1);
  if (TestRow240Flags20(mode, 32)) ChangeSizeRowDword428Flags(2, 0);
}

// Combines what the block demands with a preference chosen by type: 2 keeps the stored bits, 1
// takes the block's defaults, and another type applies the block's demands alone.
void CDriverSettings::ApplyModeOptionSwitches(LONG type) {
  LONG row = 0, b = 0;
  CurrentColourBlock(&row, &b);
  const LONG h = BlockWord(row, b + 2), r = BlockWord(row, b + 4);
  LONG f = 0, g = 0;
  if (type == 2) {
    f = TestSizeRowDword428Flags(1) ? 1 : 2;
    g = TestSizeRowDword428Flags(2) ? 1 : 2;
  } else if (type == 1) {
    // The values 0 and 3 are defaults for on and off; 1 and 2 are demands and are dealt with
    // below. With type 1, h = 3 and r = 4, bit 1 is cleared and bit 2 is set.
    f = h == 0 ? 1 : h == 3 ? 2 : 0;
    g = r == 0 ? 1 : r == 2 ? 2 : 0;
  }
  // Writes the words at 428 and 432 together so that they agree on the bit.
  auto both = [&](DWORD bit, LONG on) {
    ChangeSizeRowDword428Flags(bit, on);
    ChangeSizeRowDword432Flags(bit, on);
  };
  if (h == 1 || f == 1) both(1, 1);
  // Each clearing line runs after its setting line, so clearing wins if both tests hold: h = 2
  // with f = 1 ends with the bit off. Swapping the lines would change the result.
  if (h == 2 || f == 2) both(1, 0);
  if (r == 1 || r == 4 || g == 1) both(2, 1);
  if (r == 3 || r == 5 || g == 2) both(2, 0);
}

void CDriverSettings::ApplyModeOptionBit4(LONG keep) {
  LONG row = 0, b = 0;
  CurrentColourBlock(&row, &b);
  // 1 and 2 are applied regardless, while 0 and 3 are mere defaults that give way when the caller
  // asks to keep the present bit.
  switch (BlockWord(row, b)) {
    case 0:
      if (!keep) ChangeSizeRowDword428Flags(4, 1);
      break;
    case 3:
      if (!keep) ChangeSizeRowDword428Flags(4, 0);
      break;
    case 1: ChangeSizeRowDword428Flags(4, 1); break;
    case 2: ChangeSizeRowDword428Flags(4, 0); break;
    default: break;
  }
}

void CDriverSettings::ApplyModeParameterFlag() {
  ModeParameterBlock block{};
  GetModeParameterBlock(&block);
  ApplyParameterBlockFlag(block);
}

void CDriverSettings::ApplyParameterBlockFlag(const ModeParameterBlock& block) {
  // Slot 6 switches option bit 8 on with 1 and off with 2. The zero of a refused block leaves it
  // unchanged.
  if (block.words[6] == 1) ChangeSizeRowDword428Flags(8, 1);
  if (block.words[6] == 2) ChangeSizeRowDword428Flags(8, 0);
}

void CDriverSettings::SelectModeChoice() {
  ModeParameterBlock block{};
  GetModeParameterBlock(&block);
  // Choice 0 is offered by bit 8, 1 by bit 2, 2 by bit 4 and 3 by bit 1;
  // an unoffered choice moves to the first offered one in its own order.
  static constexpr WORD kBits[4] = {8, 2, 4, 1};
  // Each row begins with the current choice, so a choice that is still offered stays. If the block
  // offers 2 | 4 and the current choice is 0, then 0 and 3 fail and 1 is taken. If nothing is
  // offered the choice is kept.
  static constexpr LONG kOrder[4][4] = {{0, 3, 1, 2}, {1, 3, 2, 0}, {2, 3, 1, 0}, {3, 1, 2, 0}};
  const LONG current = GetSizeRowWord342();
  // The value indexes kOrder, so one outside 0 to 3 must stop here.
  if (current < 0 || current > 3) return;
  for (LONG choice : kOrder[current]) {
    if (block.words[3] & kBits[choice]) {
      if (choice != current) SetSizeRowWord342(choice);
      return;
    }
  }
}

void CDriverSettings::SetModeGroupBits(LONG group) {
  // Clearing the three bits first leaves at most one of them set. A group other than 0, 1 or 2
  // leaves them clear.
  ChangeSizeRowDword428Flags(512 | 1024 | 2048, 0);
  if (group == 0) ChangeSizeRowDword428Flags(512, 1);
  if (group == 1) ChangeSizeRowDword428Flags(1024, 1);
  if (group == 2) ChangeSizeRowDword428Flags(2048, 1);
}

void CDriverSettings::ApplyIcmFields() {
  if (GetColourAdjustment() == 1) {
    // In DEVMODE terms method 2 is DMICMMETHOD_SYSTEM and intent 2 is DMICM_CONTRAST; method 3
    // below is DMICMMETHOD_DRIVER.
    SetICMMethod(2);
    SetICMIntent(2);
  } else if (static_cast<DWORD>(GetFields()) & kIcmMethodField) {
    SetICMMethod(3);
  }
  LONG mediaId = 0;
  GetRow48Dword0(static_cast<UINT>(FindCurrentInModelList()), &mediaId);
  SetMediaType(mediaId);
}

void CDriverSettings::SelectSystemColourManagement() {
  // If system management is already chosen nothing is rewritten, not even the media type.
  // ApplyIcmFields does write those fields again.
  if (GetColourAdjustment() == 1) return;
  SetColourAdjustment(1);
  ApplyAdjustmentOption();
  CDevModeFields::SetColourMode(1);
  SetICMMethod(2);
  SetICMIntent(2);
  LONG mediaId = 0;
  GetRow48Dword0(static_cast<UINT>(FindCurrentInModelList()), &mediaId);
  SetMediaType(mediaId);
}

void CDriverSettings::ApplyColourAdjustmentMethod(LONG method) {
  const LONG current = GetColourAdjustment();
  switch (method) {
    case 0:
      // Methods 0 and 4 also look at word 346, because 3 is the option value that goes with method
      // 4. Method 0 is therefore applied again if that 3 is still there, and method 4 if it is
      // missing.
      if (current != 0 || GetSizeRowWord346() == 3) {
        SetColourAdjustment(0);
        SetICMMethod(3);
        ApplyAdjustmentOption();
      }
      break;
    case 1: SelectSystemColourManagement(); break;
    case 2:
      if (current != 2) {
        CDevModeFields::SetColourMode(1);
        SetColourAdjustment(2);
        ApplyAdjustmentOption();
        SetICMMethod(3);
      }
      break;
    case 3:
      if (current != 3) {
        SetColourAdjustment(3);
        SetICMMethod(3);
        ApplyAdjustmentOption();
      }
      break;
    case 4:
      if (current != 4 || GetSizeRowWord346() != 3) {
        SetColourAdjustment(4);
        SetICMMethod(3);
        ApplyAdjustmentOption();
      }
      break;
    case 6:
      if (current != 6) {
        SetColourAdjustment(6);
        ApplyAdjustmentOption();
        SetICMMethod(3);
      }
      break;
    // Methods without a case, such as 5 and 7, change no setting, but the page geometry is still
    // refreshed.
    default: break;
  }
  RefreshPageGeometry();
}

void CDriverSettings::ApplyModeAdjustmentMethod() {
  LONG row = 0, b = 0;
  CurrentColourBlock(&row, &b);
  ApplyColourAdjustmentMethod(BlockWord(row, b + 16));
}

// Finds the option value that the current print mode prescribes for the present adjustment.
// Adjustment 3 in monochrome is read at 120 + 28 = 148. Adjustment 4 has the fixed value 3, and an
// unknown one gives 0.
LONG CDriverSettings::GetAdjustmentOptionValue() {
  LONG offset = 0;
  switch (GetColourAdjustment()) {
    case 0: offset = 22; break;
    case 1: offset = 26; break;
    case 2: offset = 24; break;
    case 3: offset = 28; break;
    case 4: return 3;
    case 6: offset = 30; break;
    case 7: offset = 32; break;
    default: return 0;
  }
  LONG row = 0, b = 0;
  CurrentColourBlock(&row, &b);
  return BlockWord(row, b + offset);
}

// The value depends on the adjustment in force, so call this after SetColourAdjustment; called
// before, it would look up the old method's option.
void CDriverSettings::ApplyAdjustmentOption() { SetOption(12, GetAdjustmentOptionValue()); }

BOOL CDriverSettings::IsAdjustmentKind457() {
  const LONG option = GetSizeRowWord346();
  return option == 4 || option == 5 || option == 7;
}

BOOL CDriverSettings::IsModeOptionSwitchFree() {
  LONG row = 0, b = 0;
  CurrentColourBlock(&row, &b);
  const LONG h = BlockWord(row, b + 2);
  // 0 and 3 are the values that ApplyModeOptionSwitches treats as defaults. With 1 or 2 the block
  // itself fixes option bit 1.
  return h == 0 || h == 3;
}

void CDriverSettings::SetCorrectionValueByIndex(LONG index) {
  static constexpr WORD kTableA[] = {150, 180, 220};
  static constexpr WORD kTableB[] = {160, 180, 200, 220, 240};
  const bool wide = TestModelFlags24(0x8000) && GetColourAdjustment() == 7;
  // The same index means different values in the two tables: index 2 is 220 in the short one and
  // 200 in the long one.
  const WORD* table = wide ? kTableB : kTableA;
  const LONG size = wide ? 5 : 3;
  // An index outside the table names no value and changes nothing.
  if (index < 0 || index >= size) return;
  SetSizeRowWord350(table[index]);
}

// The first visible row for the media decides alone, preferring colour, then monochrome, then the
// third mode. Later rows are not looked at, and without a matching row nothing changes.
void CDriverSettings::SetColourModeFromMedia(LONG mediaIndex) {
  LONG count = 0;
  GetRow240Count(&count);
  for (LONG i = 0; i < count; ++i) {
    const UINT row = static_cast<UINT>(i);
    if (!m_allowHiddenModes && TestRow240Flags24(row, kHiddenRow)) continue;
    if (GetModeMediaIndex(i) != mediaIndex) continue;
    if (TestRow240Flags40(row, 2)) {
      CDevModeFields::SetColor(2);
      CDevModeFields::SetColourMode(1);
    } else if (TestRow240Flags40(row, 1)) {
      CDevModeFields::SetColor(1);
      CDevModeFields::SetColourMode(0);
    } else if (TestRow240Flags40(row, 8)) {
      // The third mode is reported as colour in the DEVMODE field, since that field knows just
      // monochrome (1) and colour (2).
      CDevModeFields::SetColor(2);
      CDevModeFields::SetColourMode(2);
    }
    return;
  }
}

BOOL CDriverSettings::SelectModeForColourSupport(LONG type) {
  const DWORD support = ColourSupportBit(type);
  const DWORD sources = GetSourceMask();
  LONG count = 0;
  GetRow240Count(&count);
  for (LONG i = 0; i < count; ++i) {
    const UINT row = static_cast<UINT>(i);
    if (!m_allowHiddenModes && TestRow240Flags24(row, kHiddenRow)) continue;
    // The row must be offered by the current source and support the colour mode; the first such
    // row in table order is taken.
    if (!TestRow240Flags16(row, sources) || !TestRow240Flags40(row, support)) continue;
    ApplyModeRow(i);
    // The row has to be applied first, because the refresh is for settings that depend on the
    // mode. When no row fits, FALSE is returned and nothing has been touched.
    RefreshModeDependents();
    return TRUE;
  }
  return FALSE;
}

void CDriverSettings::SelectModeRowByMedia(LONG colourMode, LONG mediaIndex) {
  LONG row = FindUsableModeRow(colourMode, mediaIndex, 0, false, true);
  // The second try is for colour mode 0, so the colour mode may change to keep the media.
  if (row < 0) row = FindUsableModeRow(0, mediaIndex, 0, true, true);
  if (row >= 0) SelectModeRowFollowingColour(row);
  // The settings are marked as changed even if neither search found a row.
  MarkSettingsChanged();
}

void CDriverSettings::SelectModeRowInThirdGroup(LONG value, LONG type) {
  LONG media = 0, code = 0;
  bool anyCode = false;
  // The type says what value stands for: 5 a media, 3 a code. Type 4 ignores value and accepts any
  // code for the current media.
  switch (type) {
    case 5:
      media = value;
      code = GetSizeRowWord328();
      break;
    case 3:
      media = FindCurrentInModelList();
      code = value;
      break;
    case 4:
      media = FindCurrentInModelList();
      anyCode = true;
      break;
    default: break;
  }
  LONG k1 = 0, k2 = 0, k3 = 0;
  GetCount1(&k1);
  GetCount2(&k2);
  GetCount3(&k3);
  LONG withMedia = -1;
  // The three groups lie one after another in the table. With counts 5, 8 and 4 the third group is
  // rows 13 to 16.
  for (LONG i = k1 + k2; i < k1 + k2 + k3; ++i) {
    if (GetModeRowMediaIndex(i) != media) continue;
    // Remembers the first row with the right media, to be used if no row has the code as well.
    if (withMedia < 0) withMedia = i;
    LONG rowCode = 0;
    if (anyCode || (GetRow128Word0(static_cast<UINT>(i), &rowCode) && rowCode == code)) {
      SelectModeRow(i);
      return;
    }
  }
  // The media matters more than the code: a row with another code is taken before the search
  // leaves this group.
  if (withMedia >= 0)
    SelectModeRow(withMedia);
  else
    SelectModeRowByMedia(1, media);
}

void CDriverSettings::SelectPresetModeRow(LONG value, LONG type) {
  LONG colour = 0, media = 0, code = 0;
  // Exactly one of colour, media and code comes from value; the other two keep their current
  // settings.
  switch (type) {
    case 5:
      colour = GetColourMode();
      media = value;
      code = GetSizeRowWord328();
      break;
    case 1:
      colour = value;
      media = FindCurrentInModelList();
      code = GetSizeRowWord328();
      break;
    case 3:
      colour = GetColourMode();
      media = FindCurrentInModelList();
      code = value;
      break;
    default: break;
  }
  LONG k1 = 0, k2 = 0;
  GetCount1(&k1);
  GetCount2(&k2);
  // Searches the second group alone, and a row must match colour, code and media together.
  for (LONG i = k1; i < k1 + k2; ++i) {
    LONG rowColour = 0, rowCode = 0;
    if (!GetRow128Word12(static_cast<UINT>(i), &rowColour) || rowColour != colour) continue;
    if (!GetRow128Word0(static_cast<UINT>(i), &rowCode) || rowCode != code) continue;
    if (GetModeRowMediaIndex(i) != media) continue;
    SelectModeRow(i);
    // Read after the row has been selected, so option 7 follows the adjustment in force at that
    // point and not the earlier one.
    switch (GetColourAdjustment()) {
      case 1: SetOption(7, 1); break;
      case 2: SetOption(7, 2); break;
      case 7: SetColourMode(2); break;
      default: SetOption(7, 0); break;
    }
    // Option 18 is brought into line with option bit 8.
    SetOption(18, TestSizeRowDword428Flags(8) ? 1 : 0);
    return;
  }
  // There is no fallback within the group as in SelectModeRowInThirdGroup; the code is dropped,
  // and colour and media go on to the general search.
  SelectModeRowByMedia(colour, media);
}
