/*
 * Matches settings against the model's mode rows and media-quality entries, and updates the page
 * controls to fit. Most of the code reads the settings through the context, and many decisions
 * rest on words in the current media-quality entry's block for the colour mode. Control handlers
 * store a choice in the settings first and then refresh the controls. Two fields of the sheet
 * state are shared: changedSettingsMask, rebuilt by ComputeChangedSettingsMask and adjusted when
 * colour is forced, and paperListRefresh, which marks a change the saved-settings combo must still
 * take in. The combo routines expect an emptied list before FillSavedSettingsCombo runs.
 */
#include "driver/ui/sheetsupport/settings/PrintModeRules.h"

#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "driver/ui/sheetsupport/preview/WatermarkBitmaps.h"
#include "platform/ui/window/WinUser.h"

namespace {

CDriverSettings* Settings(const SheetContext* context) { return context->settings; }
// A negative entry, meaning none was found, becomes the row number 0xFFFFFFFF instead of a small
// valid-looking row.
UINT Row(LONG entry) { return entry < 0 ? 0xFFFFFFFFu : static_cast<UINT>(entry); }

// Print-mode entries: the first group of mode rows.
LONG PrintModeCount(CDriverSettings* s) {
  LONG count = 0;
  s->GetCount1(&count);
  return count;
}
// Reads one field of a mode row through a member-function pointer. The value starts at 0, so a
// reader that stores nothing yields 0.
LONG ModeWord(CDriverSettings* s, BOOL (CModelCapData::*reader)(UINT, LONG*), LONG entry) {
  LONG value = 0;
  (s->*reader)(Row(entry), &value);
  return value;
}
bool IsPrintModeExcluded(CDriverSettings* s, LONG entry) { return s->TestRow128Flags108(Row(entry), 0x10000) != 0; }

// The quality index of the media-quality entry of a media id and quality setting.
LONG QualityIndexOf(CDriverSettings* s, LONG mediaId, LONG quality) {
  // Goes through the entry to its level, so that two quality settings can be compared by level
  // instead of by their raw numbers.
  return GetMediaQualityEntryLevel(s, s->FindModeIndex(mediaId, quality));
}

// The colour-mode block of the current media-quality entry: its row and
// offset (block A for colour mode 1, C for mode 2, B for any other).
void ColourBlock(CDriverSettings* s, LONG* row, LONG* offset) {
  // The three blocks lie 64 bytes apart (56, 120, 184), so one relative offset names the same word
  // in each. The row can differ too, as each colour mode has its own sibling lookup.
  const LONG entry = GetCurrentMediaQualityIndex(s);
  switch (s->GetColourMode()) {
    case 1: *row = s->GetSiblingForColour(entry); *offset = 56; break;
    case 2: *row = s->GetSiblingForThirdColour(entry); *offset = 184; break;
    default: *row = s->GetSiblingForMonochrome(entry); *offset = 120; break;
  }
}
LONG BlockWord(CDriverSettings* s, LONG at) {
  LONG row = 0, offset = 0, value = 0;
  ColourBlock(s, &row, &offset);
  // The position is block start plus relative offset: word 16 in colour mode 1 is read at 56 + 16
  // = 72, in mode 2 at 184 + 16 = 200.
  s->GetRow240WordAt(Row(row), static_cast<UINT>(offset + at), &value);
  return value;
}

// The default choices (0 to 3) of the current entry for the colour mode,
// by choice number.
LONG DefaultChoice(CDriverSettings* s, int n) {
  // The offsets are not in rising order: choice 1 is at 26 and choice 2 at 24. The number n must
  // be 0 to 7, as it indexes the table unchecked.
  static constexpr LONG kAt[8] = {22, 26, 24, 28, 34, 36, 30, 32};
  return BlockWord(s, kAt[n]);
}
// A flag differs from its default when clear under choice 0 or 1, or set
// under 2 or 3.
bool DiffersFromDefault(bool set, LONG choice) { return choice <= 1 ? !set : set; }

// Bits 0 to 3 tell which of the choices 0 to 3 are offered; bits 4 to 7 mark the default among
// them. GetOptionModeChoices decodes both halves.
WORD OptionChoiceWord(CDriverSettings* s) { return static_cast<WORD>(BlockWord(s, 40)); }

LONG DefaultColorChoiceOf(CDriverSettings* s) { return BlockWord(s, 16); }
// The colour-adjustment sliders 0 to 5.
LONG SliderValue(CDriverSettings* s, int i) {
  switch (i) {
    case 0: return s->GetSizeRowWord372();
    case 1: return s->GetSizeRowWord374();
    case 2: return s->GetSizeRowWord376();
    case 3: return s->GetSizeRowWord378();
    case 4: return s->GetSizeRowWord380();
    default: return s->GetSizeRowWord382();
  }
}

int Load(const SheetContext* context, UINT id, WCHAR* buffer, int capacity) {
  // Ending the buffer first leaves an empty string when the context has no resources, so callers
  // can use the text without testing the result.
  buffer[0] = 0;
  return context->resources ? context->resources->LoadString(id, buffer, capacity) : 0;
}

}  // namespace

LONG GetModelCapabilityCode(CDriverSettings* s) {
  return (TestModelFeature(s, 0x4) ? 1 : 0) + (TestModelFeature2(s, 0x800) ? 2 : 0);
}

BOOL IsSpecialQualityCode(LONG code) { return code == 8 || code == 13 || code == 14 ? 1 : 0; }

BOOL IsSpecialPrintModeKind(const SheetContext* context, LONG qualityIndex) {
  // With this model feature no quality counts as special, whatever its code.
  if (TestModelFeature4(Settings(context), 0x10)) return 0;
  return IsSpecialQualityCode(GetQualityEntryCode(Settings(context), qualityIndex));
}

// Returns word 0 of the chosen mode row, not the row's index. The passes run from strictest to
// loosest, and the first row that satisfies a pass wins, so both the order of the passes and the
// order of the rows matter.
WORD FindBestPrintModeEntry(const SheetContext* context) {
  CDriverSettings* s = Settings(context);
  const LONG c = s->GetColourMode(), m = s->GetMediaId();
  const bool f = TestPrintOptionFlags(s, 0x4) != 0;
  const LONG L = QualityIndexOf(s, m, s->GetQualityCode());
  const LONG K = GetQualityEntryCode(s, L), N = GetQualityEntryCount(s);
  const LONG count = PrintModeCount(s);
  // The minimum for every search pass: a row that is not excluded and has the current colour mode
  // and media. Only the last fallback ignores it.
  auto fits = [&](LONG i) {
    return !IsPrintModeExcluded(s, i) && ModeWord(s, &CModelCapData::GetRow128Word12, i) == c &&
           ModeWord(s, &CModelCapData::GetRow128Dword8, i) == m;
  };
  auto level = [&](LONG i) {
    // The row's own media id and quality setting are turned into a level, the scale on which L and
    // the nearby levels below are measured.
    return QualityIndexOf(s, ModeWord(s, &CModelCapData::GetRow128Dword8, i), ModeWord(s, &CModelCapData::GetRow128Word6, i));
  };
  auto flagAgrees = [&](LONG i) { return (s->TestRow128Flags100(Row(i), 0x4) != 0) == f; };
  auto preferred = [&](LONG i) { return s->TestRow128Flags108(Row(i), 0x100) != 0; };
  auto code = [&](LONG i) { return static_cast<WORD>(ModeWord(s, &CModelCapData::GetRow128Word0, i)); };
  for (LONG i = 0; i < count; ++i)
    if (fits(i) && level(i) == L && flagAgrees(i) && preferred(i)) return code(i);
  // Agreement on option flag 0x4 outranks the preferred mark: this pass gives up the mark, and
  // only the next one gives up the flag.
  for (LONG i = 0; i < count; ++i)
    if (fits(i) && level(i) == L && flagAgrees(i)) return code(i);
  for (LONG i = 0; i < count; ++i)
    if (fits(i) && level(i) == L && preferred(i)) return code(i);
  for (LONG i = 0; i < count; ++i)
    if (fits(i) && level(i) == L) return code(i);
  // A special quality does not move to a neighbouring level. One fitting row of any level is
  // enough to answer the fixed code 6.
  if (IsSpecialQualityCode(K))
    for (LONG i = 0; i < count; ++i)
      if (fits(i)) return 6;
  // Higher levels are tried before lower ones. With L = 2 and N = 5 the order is 2, 3, 4 and then
  // 2, 1, 0.
  for (LONG q = L; q < N; ++q)
    for (LONG i = 0; i < count; ++i)
      if (fits(i) && level(i) == q) return code(i);
  for (LONG q = L; q >= 0; --q)
    for (LONG i = 0; i < count; ++i)
      if (fits(i) && level(i) == q) return code(i);
  // Nothing fits colour mode and media at a usable level: the last row's code is returned even if
  // that row is excluded, or 0 when the model has no mode rows.
  return count > 0 ? code(count - 1) : 0;
}

BOOL AreColorAdjustmentsChanged(const SheetContext* context) {
  CDriverSettings* s = Settings(context);
  // The neutral value of word 350 depends on the model, so the comparison must use the same
  // feature test as any code that resets it.
  const LONG reference = TestModelFeature(s, 0x40) ? 180 : 150;
  const bool monochrome = s->GetColourMode() == 0;
  if (s->GetSizeRowWord350() != reference) return 1;
  if (!monochrome && s->GetSizeRowWord346() != DefaultColorChoiceOf(s)) return 1;
  // In monochrome only sliders 0 and 1 count; the other four, like the colour choice above, are
  // ignored. Neutral is 0, tested on the low 16 bits.
  for (int i = 0; i < 6; ++i)
    if ((i < 2 || !monochrome) && static_cast<SHORT>(SliderValue(s, i)) != 0) return 1;
  return 0;
}

// Compares four stored values with those of the mode row the settings are based on. The first row
// with the same colour mode, media and word 0 decides; without such a row the answer is 0,
// unchanged.
BOOL IsCorrectionChanged(const SheetContext* context) {
  CDriverSettings* s = Settings(context);
  const LONG c = s->GetColourMode(), m = s->GetMediaId(), base = s->GetSizeRowWord328();
  for (LONG i = 0; i < PrintModeCount(s); ++i) {
    if (ModeWord(s, &CModelCapData::GetRow128Word12, i) != c || ModeWord(s, &CModelCapData::GetRow128Dword8, i) != m ||
        ModeWord(s, &CModelCapData::GetRow128Word0, i) != base)
      continue;
    const BYTE* data = s->GetRow128Data(Row(i));
    if (!data) return 0;
    // Builds a little-endian 32-bit value byte by byte, so the row data needs no alignment: 2C 01
    // 00 00 gives 300. The top byte is widened to DWORD before shifting to keep it out of the sign
    // bit of an int.
    auto at = [data](int offset) { return static_cast<LONG>(data[offset] | data[offset + 1] << 8 | data[offset + 2] << 16 |
                                                            static_cast<DWORD>(data[offset + 3]) << 24); };
    const bool same = at(8) == s->GetSizeRowDword352() && at(12) == s->GetSizeRowDword356() &&
                      at(16) == s->GetSizeRowDword360() && at(20) == s->GetSizeRowDword364();
    return same ? 0 : 1;
  }
  return 0;
}

LONG GetPrintModeAttribute(const SheetContext* context) { return BlockWord(Settings(context), 42); }

// Builds the whole mask in a local and stores it once, replacing the previous one. Bit 0x20 is
// shared: it comes with bit 0x01, 0x40 or 0x80.
void ComputeChangedSettingsMask(const SheetContext* context) {
  CDriverSettings* s = Settings(context);
  DWORD mask = 0;
  if (!TestModelFeature(s, 0x800000) && (s->TestOptionFlagsC(0x2) != 0) != (s->TestSizeRowDword436Flags(0x200) != 0))
    mask |= 0x01 | 0x20;
  // The default comparison is skipped when the current class group's entry has flag 0x200, so the
  // bit then stays clear whatever the option says.
  if (!TestSourceEntryFlags2(s, GetClassGroupIndex(s), 0x200) &&
      DiffersFromDefault(TestPrintOptionFlags(s, 0x4) != 0, DefaultChoice(s, 2)))
    mask |= 0x02;
  if (s->GetColourMode() == 0) mask |= 0x04;
  const LONG method = s->GetColourAdjustment();
  // Methods 1 and 4 count as a change by themselves. Method 2 counts only when its values differ
  // from the mode row, and method 0 only when an adjustment is off neutral, which also adds 0x10.
  if (method == 1 || method == 4) mask |= 0x08;
  if (method == 2 && IsCorrectionChanged(context)) mask |= 0x08;
  if (method == 0 && AreColorAdjustmentsChanged(context)) mask |= 0x18;
  if (static_cast<SHORT>(s->GetLayoutMode()) != 1) mask |= 0x40 | 0x20;
  if (s->TestOptionFlagsD(0x2 | 0x8)) mask |= 0x80 | 0x20;
  // Starts as the stored flag and is inverted where the attribute makes the set state the default.
  // With attribute 1, a clear flag sets 0x100 and a set flag leaves it clear. Under attribute 0
  // the current mode row decides whether to invert; method 2 never inverts.
  bool expected = s->TestSizeRowWord370Flags(0x1) != 0;
  if (method != 2) {
    const LONG attribute = GetPrintModeAttribute(context);
    if ((attribute == 0 && s->TestRow128Flags42(Row(s->FindCurrentModeRow()), 0x1)) || attribute == 1 || attribute == 3)
      expected = !expected;
  }
  if (expected) mask |= 0x100;
  const LONG entry = GetCurrentMediaQualityIndex(s);
  if (IsSpecialQualityCode(GetMediaQualityQualityCode(s, entry)) && !TestModelFeature4(s, 0x10) &&
      TestPrintOptionFlags(s, 0x2))
    mask |= 0x200;
  if (TestModelFeature(s, 0x4000000) && DiffersFromDefault(TestPrintOptionFlags(s, 0x100) != 0, DefaultChoice(s, 7)))
    mask |= 0x400;
  if (context->state) context->state->changedSettingsMask = mask;
}

BOOL IsCurrentSettingNameSaved(const SheetContext* context) {
  CDriverSettings* s = Settings(context);
  WCHAR current[256] = {};
  s->GetSelectedSavedSettingName(current, 256);
  LONG count = 0;
  s->GetUsedSavedCount(&count);
  for (LONG i = count - 1; i >= 0; --i) {
    WCHAR name[256] = {};
    // The comparison is case-sensitive, so names differing only in case are different settings.
    if (s->CopySavedName(i, name, 256) && lstrcmpW(name, current) == 0) return 1;
  }
  return 0;
}

// Adds to the combo without clearing it, so callers empty it first. Returns 0 when there are no
// saved settings, leaving the list without entries or selection; callers take that as the signal
// to run ResetSavedSettingsCombo.
BOOL FillSavedSettingsCombo(HWND advancedChild, const SheetContext* context) {
  CDriverSettings* s = Settings(context);
  HWND combo = GetDlgItem(advancedChild, 2617);
  LONG count = 0;
  s->GetUsedSavedCount(&count);
  WCHAR current[256] = {};
  const bool fromSaved = s->IsSavedSettingSelected() != 0;
  if (fromSaved) s->GetSelectedSavedSettingName(current, 256);
  LONG found = -1;
  for (LONG i = 0; i < count; ++i) {
    WCHAR name[256] = {};
    s->CopySavedName(i, name, 256);
    // Inserting at position 0 reverses the order: saved settings 0, 1, 2 are listed as 2, 1, 0.
    // The item data therefore carries the saved index, which the selection below searches for.
    const LRESULT item = SendMessageW(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(item), i);
    if (fromSaved && lstrcmpW(name, current) == 0) found = i;
  }
  if (count == 0) return 0;
  WCHAR currentSettings[260];
  Load(context, 1950, currentSettings, 260);
  auto addCurrent = [&] {
    const LRESULT item = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(currentSettings));
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  };
  if (fromSaved) {
    if (found < 0) {
      // The selected setting's name is no longer in the list. The settings change to kind 5 only
      // while the page is visible; the entry for the current settings is added either way.
      if (IsWindowVisible(advancedChild)) s->SetSettingsKind(5);
      addCurrent();
    } else {
      const LRESULT items = SendMessageW(combo, CB_GETCOUNT, 0, 0);
      for (LRESULT k = 0; k < items; ++k)
        if (SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(k), 0) == found) {
          SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(k), 0);
          break;
        }
    }
  } else if (s->GetSettingsKind() == 5) {
    // Kind 5 adds no entry for the current settings here; the top item is selected.
    // ResetSavedSettingsCombo puts that entry at the top after this returns.
    const LRESULT items = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    const size_t length = static_cast<size_t>(lstrlenW(currentSettings));
    for (LRESULT k = 0; k < items; ++k) {
      WCHAR text[512] = {};
      SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(text));
      if (WStringView(text).substr(0, length) == WStringView(currentSettings)) {
        SendMessageW(combo, CB_DELETESTRING, static_cast<WPARAM>(k), 0);
        break;
      }
    }
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
  } else {
    addCurrent();
  }
  return 1;
}

void ResetSavedSettingsCombo(HWND window, const SheetContext* context) {
  CDriverSettings* s = Settings(context);
  // A pending change is turned into kind 5 before the fill, because the fill chooses its branch by
  // the kind. Clearing the flag here keeps the change from being applied twice.
  if (context->state && context->state->paperListRefresh) {
    s->SetSettingsKind(5);
    context->state->paperListRefresh = 0;
  }
  HWND child = context->state && context->state->advancedChild ? context->state->advancedChild : window;
  HWND combo = GetDlgItem(child, 2617);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  FillSavedSettingsCombo(child, context);
  WCHAR currentSettings[260];
  Load(context, 1950, currentSettings, 260);
  // The fill may have put the entry at the end already (no saved setting
  // current, or one whose name is gone): it is listed once, at the top.
  for (LRESULT k = SendMessageW(combo, CB_GETCOUNT, 0, 0) - 1; k >= 0; --k) {
    WCHAR text[512] = {};
    // CB_GETLBTEXT takes no buffer size, so texts that would not fit in 512 characters with their
    // terminator are passed over. Such a text could not equal the 260-character entry anyway.
    if (SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(k), 0) >= 512) continue;
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(text));
    // Walking from the end keeps the remaining positions valid after a deletion.
    if (lstrcmpW(text, currentSettings) == 0) SendMessageW(combo, CB_DELETESTRING, static_cast<WPARAM>(k), 0);
  }
  SendMessageW(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(currentSettings));
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
}

void RefreshSavedSettingsCombo(HWND window, const SheetContext* context, BOOL force) {
  HWND child = context->state && context->state->advancedChild ? context->state->advancedChild : window;
  SendMessageW(GetDlgItem(child, 2617), CB_RESETCONTENT, 0, 0);
  // The plain fill is enough only when nothing is forced or pending and at least one saved setting
  // exists. Without a sheet state the full reset always runs.
  if (!force && context->state && !context->state->paperListRefresh && FillSavedSettingsCombo(child, context)) return;
  ResetSavedSettingsCombo(window, context);
}

void NoteSettingChanged(HWND window, const SheetContext* context, BOOL changed) {
  SheetState* state = context->state;
  if (!state) return;
  // Set before any rebuild, since ResetSavedSettingsCombo reads this flag to move the settings to
  // kind 5.
  if (changed) state->paperListRefresh = 1;
  const bool pageVisible = (state->mainChild && IsWindowVisible(state->mainChild)) ||
                           (state->layoutChild && IsWindowVisible(state->layoutChild));
  if (pageVisible) {
    // While the main or layout page is showing, the combo is rebuilt only if the change departs
    // from a selected saved setting.
    if (changed && Settings(context)->IsSavedSettingSelected()) ResetSavedSettingsCombo(window, context);
  } else {
    HWND child = state->advancedChild ? state->advancedChild : window;
    SendMessageW(GetDlgItem(child, 2617), CB_RESETCONTENT, 0, 0);
    // The order of the tests matters: after a change the fill is skipped and the reset does the
    // whole job. Otherwise the reset is only the fallback for an empty saved list.
    if (changed || state->paperListRefresh || !FillSavedSettingsCombo(child, context))
      ResetSavedSettingsCombo(window, context);
  }
  state->paperListRefresh = 0;
}

// Returns how many choices are offered and picks one: the requested choice if offered, else the
// default. With word 0x46, choices 1 and 2 are offered and 2 is the default; request 0x20 gives 1,
// while request 0x10 falls back to 2. Without the model feature choiceWord is not written, so
// callers preset it.
LONG GetOptionModeChoices(CDriverSettings* s, DWORD requested, LONG* choice, WORD* choiceWord) {
  if (choice) *choice = 0;
  if (!TestModelFeature2(s, 0x400)) return 0;
  const WORD w = OptionChoiceWord(s);
  LONG count = 0;
  for (WORD bit : {0x1, 0x2, 0x4, 0x8}) count += (w & bit) ? 1 : 0;
  // Choice 0 needs no test, being the starting value. A default mark counts only if its choice is
  // offered, and the highest marked one wins.
  LONG defaultChoice = 0;
  if ((w & 0x2) && (w & 0x20)) defaultChoice = 1;
  if ((w & 0x4) && (w & 0x40)) defaultChoice = 2;
  if ((w & 0x8) && (w & 0x80)) defaultChoice = 3;
  LONG result = -1;
  for (LONG k = 0; k < 4; ++k)
    if ((w & (1u << k)) && (requested & (0x10u << k))) result = k;
  if (choice) *choice = result >= 0 ? result : defaultChoice;
  if (choiceWord) *choiceWord = w;
  return count;
}

void FillOptionModeControls(HWND dialog, const SheetContext* context, LONG group) {
  CDriverSettings* s = Settings(context);
  if (!TestModelFeature2(s, 0x400)) return;
  // Only the lowest bit of group selects the pair of controls, which lets SyncOptionMode pass its
  // whole flag word.
  const int box = (group & 1) ? 2336 : 2630, comboId = (group & 1) ? 2337 : 2631;
  HWND combo = GetDlgItem(dialog, comboId);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  const DWORD flags = static_cast<DWORD>(s->GetSizeRowDword428());
  WORD w = 0;
  const LONG count = GetOptionModeChoices(s, 0, nullptr, &w);
  auto add = [&](UINT id, LPARAM data, bool select) {
    WCHAR text[260];
    Load(context, id, text, 260);
    const LRESULT item = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(item), data);
    if (select) SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  };
  // The three flags stand for choices 0, 1 and 2, as the mapping in SyncOptionMode shows. None of
  // them set means choice 3, the unchecked box.
  const bool a = (flags & 0x200) != 0, b = (flags & 0x400) != 0, c = (flags & 0x800) != 0;
  CheckDlgButton(dialog, box, a || b || c ? BST_CHECKED : BST_UNCHECKED);
  if (b) {
    if (w & 0x2) add(2403, 1, true);
    if (w & 0x4) add(2404, 2, false);
  } else if (c) {
    if (w & 0x2) add(2403, 1, false);
    if (w & 0x4) add(2404, 2, true);
  }
  if (b || c) {
    if (count == 1) {
      EnableWindow(GetDlgItem(dialog, box), FALSE);
      EnableWindow(combo, FALSE);
    } else {
      EnableWindow(combo, TRUE);
      // Unchecking the box stores choice 3, so the box is locked when choice 1 or 2 is offered but
      // 3 is not: word 0x06 disables it, 0x0E leaves it enabled.
      EnableWindow(GetDlgItem(dialog, box), !((w & 0x6) && !(w & 0x8)));
    }
  } else {
    EnableWindow(combo, FALSE);
    EnableWindow(GetDlgItem(dialog, box), count != 1);
  }
}

void SyncOptionMode(HWND dialog, const SheetContext* context, DWORD flags) {
  CDriverSettings* s = Settings(context);
  if (!TestModelFeature2(s, 0x400)) return;
  DWORD requested = 0;
  // Flag 0x4 asks to keep the present choice where it is still offered. Options 0x400 become
  // request 0x20, that is choice 1. Without the flag the request stays 0 and the default is taken.
  if (flags & 0x4) {
    const DWORD options = static_cast<DWORD>(s->GetSizeRowDword428());
    requested = (options & 0x200) ? 0x10 : (options & 0x400) ? 0x20 : (options & 0x800) ? 0x40 : 0x80;
  }
  LONG choice = 0;
  GetOptionModeChoices(s, requested, &choice, nullptr);
  s->SetOption(20, choice);
  // Flag 0x8 updates the setting alone. The controls are filled after SetOption because they are
  // drawn from the stored option flags.
  if (!(flags & 0x8)) FillOptionModeControls(dialog, context, static_cast<LONG>(flags));
}

BOOL OnOptionModeCommand(HWND dialog, const SheetContext* context, int controlId, UINT notification) {
  CDriverSettings* s = Settings(context);
  if (!TestModelFeature2(s, 0x400)) return 0;
  if (controlId == 2336 || controlId == 2630) {
    HWND combo = GetDlgItem(dialog, controlId == 2336 ? 2337 : 2631);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    if (IsDlgButtonChecked(dialog, controlId)) {
      WORD w = 0;
      GetOptionModeChoices(s, 0, nullptr, &w);
      auto add = [&](UINT id, LPARAM data) {
        WCHAR text[260];
        Load(context, id, text, 260);
        const LRESULT item = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(item), data);
      };
      if (w & 0x2) add(2403, 1);
      if (w & 0x4) add(2404, 2);
      if (SendMessageW(combo, CB_GETCOUNT, 0, 0) > 0) {
        EnableWindow(combo, TRUE);
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        // The first listed item becomes the setting at once, so list and settings agree without a
        // further selection: choice 1 if offered, else 2.
        s->SetOption(20, static_cast<LONG>(SendMessageW(combo, CB_GETITEMDATA, 0, 0)));
      } else {
        EnableWindow(combo, FALSE);
        s->SetOption(20, 0);
      }
    } else {
      EnableWindow(combo, FALSE);
      s->SetOption(20, 3);
    }
  } else if (controlId == 2337 || controlId == 2631) {
    // Notification 1 is CBN_SELCHANGE; the combo's other notifications are reported as not
    // handled.
    if (notification != 1) return 0;
    HWND combo = GetDlgItem(dialog, controlId);
    const LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    s->SetOption(20, static_cast<LONG>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0)));
  } else {
    return 0;
  }
  NoteSettingChanged(dialog, context, 1);
  SendMessageW(GetParent(dialog), WM_USER, 0, 2300);
  return 1;
}

namespace {

// Returns 1 when the rule does not apply and nothing was touched, 0 when colour was forced and the
// box cleared and disabled. Callers chain on that result.
BOOL ForceColour(HWND dialog, const SheetContext* context, int box, bool applies) {
  if (!applies) return 1;
  CDriverSettings* s = Settings(context);
  EnableWindow(GetDlgItem(dialog, box), FALSE);
  CheckDlgButton(dialog, box, BST_UNCHECKED);
  // Read before the mode is overwritten, since leaving mode 2 needs the dependent settings
  // refreshed.
  const LONG previous = s->GetColourMode();
  s->SetColourMode(1);
  if (previous == 2) s->RefreshModeDependents();
  if (!TestModelFeature(s, 0x80)) LoadCurrentWatermarkBitmap(dialog, const_cast<SheetContext*>(context));
  // Clears the monochrome bit directly, so the mask matches the forced colour without being
  // recomputed.
  if (context->state) context->state->changedSettingsMask &= ~0x4u;
  return 0;
}

}  // namespace

BOOL ForceColorForSource(HWND dialog, const SheetContext* context, int box) {
  CDriverSettings* s = Settings(context);
  const bool source = TestSourceEntryFlags(s, GetClassGroupIndex(s), 0x400000) || s->GetDefaultSource() == 257;
  // Both sides must hold: a source that is flagged or is 257, and a media entry that passes the
  // flag test. The source alone forces nothing.
  return ForceColour(dialog, context, box,
                     source && TestMediaEntryFlags(s, FindCurrentInModelList(s), 0x10000 | 0x80));
}

BOOL ForceColorForMedia(HWND dialog, const SheetContext* context, int box) {
  CDriverSettings* s = Settings(context);
  return ForceColour(dialog, context, box, TestMediaEntryFlags(s, FindCurrentInModelList(s), 0x80) != 0);
}

BOOL ForceColorForMediaQuality(HWND dialog, const SheetContext* context, int box) {
  CDriverSettings* s = Settings(context);
  return ForceColour(dialog, context, box, TestMediaQualityEntryFlags2(s, GetCurrentMediaQualityIndex(s), 0x20) != 0);
}

int MonochromeBoxOf(CDriverSettings* settings, int pageId) {
  return pageId == 2300 ? 2335 : TestModelFeature2(settings, 0x1) ? 2627 : 2615;
}

BOOL UpdateMonochromeCheckBox(HWND dialog, const SheetContext* context, int pageId) {
  CDriverSettings* s = Settings(context);
  const int box = MonochromeBoxOf(s, pageId);
  // The first rule that applies ends the update, leaving the box as ForceColour set it; the normal
  // state below must not overwrite it.
  if (!ForceColorForSource(dialog, context, box) || !ForceColorForMedia(dialog, context, box) ||
      !ForceColorForMediaQuality(dialog, context, box))
    return 0;
  // The box shows the colour mode the settings print in, and offers
  // monochrome only where the print mode has it.
  const bool monochrome = s->GetColourMode() == 0;
  CheckDlgButton(dialog, box, monochrome ? BST_CHECKED : BST_UNCHECKED);
  const LONG quality = GetMediaQualityEntryLevel(s, GetCurrentMediaQualityIndex(s));
  // Where monochrome is already set the box stays enabled even if the mode does not offer it, so
  // the user can still switch back to colour. Special print modes lock it in either state.
  EnableWindow(GetDlgItem(dialog, box),
               !IsSpecialPrintModeKind(context, quality) && (monochrome || s->OffersColourMode(0)));
  return 1;
}

BOOL ChangeMonochrome(HWND dialog, const SheetContext* context, int pageId) {
  CDriverSettings* s = Settings(context);
  const int box = MonochromeBoxOf(s, pageId);
  const bool monochrome = IsDlgButtonChecked(dialog, box) == BST_CHECKED;
  const LONG previous = s->GetColourMode();
  // Mode 2 counts as colour, so an unchecked box leaves it as it is. Only a real switch goes on,
  // and switching to colour always asks for mode 1.
  if (monochrome == (previous == 0)) return 0;
  s->SetColourMode(monochrome ? 0 : 1);
  if (previous == 2) s->RefreshModeDependents();
  // The model may keep the colour mode (a print mode without monochrome).
  CheckDlgButton(dialog, box, s->GetColourMode() == 0 ? BST_CHECKED : BST_UNCHECKED);
  return s->GetColourMode() != previous;
}

void UpdateMediaModeButton(HWND dialog, const SheetContext* context) {
  CDriverSettings* s = Settings(context);
  HWND button = GetDlgItem(dialog, 2626);
  const LONG entry = GetCurrentMediaQualityIndex(s);
  LONG linked = 0, kind = 0;
  s->GetRow240Word42(Row(entry), &linked);
  // The kind comes from a linked entry, not the current one: word 42 gives a quality setting,
  // which is looked up again under the same media.
  const LONG linkedEntry = s->FindModeIndex(s->GetMediaId(), linked);
  s->GetRow240Word60(Row(linkedEntry), &kind);
  // The kind settles three things separately. Kinds 0 and 2 can be changed, 4 and 5 are hidden,
  // and 0, 1 and 4 are checked. Kind 1 is thus shown checked but disabled, and kind 5 is hidden
  // with option 16 set to 0.
  EnableWindow(button, kind == 0 || kind == 2);
  ShowWindow(button, kind == 4 || kind == 5 ? SW_HIDE : SW_SHOW);
  const bool checked = kind == 0 || kind == 1 || kind == 4;
  s->SetOption(16, checked ? 1 : 0);
  CheckDlgButton(dialog, 2626, checked ? BST_CHECKED : BST_UNCHECKED);
  // Must come after the general rules, since it overrides the check mark and the enabling they
  // have just set.
  if (TestMediaQualityEntryFlags(s, entry, 0x2000000) && s->TestPrintFlags(4)) {
    CheckDlgButton(dialog, 2626, BST_UNCHECKED);
    EnableWindow(button, FALSE);
  }
}

// Public access to BlockWord; null settings give 0, which cannot be told from a stored 0.
LONG GetColourBlockWord(CDriverSettings* settings, LONG offset) { return settings ? BlockWord(settings, offset) : 0; }

LONG GetDefaultColorChoice(CDriverSettings* settings) { return settings ? DefaultColorChoiceOf(settings) : 0; }
