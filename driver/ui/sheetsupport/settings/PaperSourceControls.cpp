/*
 * Fills and reads the source, paper size, media type and print quality controls of the simple and
 * advanced pages, and turns the user's choices into driver settings. Combo items carry an entry
 * index as item data, so handlers work from indices and not from texts. A source change finds the
 * entry the controls name, checks it against the current media and mode, stores it or rolls back,
 * then refills the dependent lists and reapplies the entry's flag rules. A media choice can start
 * a source switch of its own. The fill functions read CDriverSettings, so they must run after its
 * setters.
 */
#include "driver/ui/sheetsupport/settings/PaperSourceControls.h"

#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/help/DriverMessage.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/settings/PrintModeRules.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/ui/window/WinUser.h"

namespace {

constexpr DWORD kVariantBorderless = 0x400000;
constexpr DWORD kVariantCut = 0x40000;
// Either bit makes a source entry a variant: it is left out of the source combo and reached
// through the variant check box.
constexpr DWORD kVariantFlags = kVariantBorderless | kVariantCut;
constexpr LONG kUserSizeCode = 256;

// The values follow the field order of PaperSourceControlIds. An id of 0 means the page has no
// such control; ShowControl, EnableControl and CheckControl skip it.
constexpr PaperSourceControlIds kSimpleIds{2322, 2321, 0, 2326, 2324, 2325, 2323, 2327, 2333, 0};
constexpr PaperSourceControlIds kAdvancedIds{2606, 2604, 2605, 2625, 2601, 2602, 2603, 0, 2611, 2612};

CDriverSettings* Settings(const SheetContext* c) { return c ? c->settings : nullptr; }

// Text is emptied first, so callers get a valid empty string when there is no resource service.
// The context itself must not be null; the callers test it through Settings.
void LoadText(const SheetContext* c, UINT id, WCHAR* text, int capacity) {
  text[0] = 0;
  if (c->resources) c->resources->LoadString(id, text, capacity);
}

LRESULT Send(HWND dialog, int id, UINT message, WPARAM w = 0, LPARAM l = 0) {
  return SendDlgItemMessageW(dialog, id, message, w, l);
}

// The data is attached at the index CB_ADDSTRING returns, which is right for a sorted combo too.
// Negative results are CB_ERR and CB_ERRSPACE, and then there is no item to attach data to.
void AddItem(HWND dialog, const SheetContext* c, int combo, UINT textId, LONG data) {
  WCHAR text[260];
  LoadText(c, textId, text, 260);
  const LRESULT at = Send(dialog, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  if (at >= 0) Send(dialog, combo, CB_SETITEMDATA, static_cast<WPARAM>(at), data);
}

void AddTextItem(HWND dialog, int combo, LPCWSTR text, LONG data) {
  const LRESULT at = Send(dialog, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  if (at >= 0) Send(dialog, combo, CB_SETITEMDATA, static_cast<WPARAM>(at), data);
}

// The search starts at -1, the top of the list, and ignores case. When the text is absent the
// result is CB_ERR (-1), and CB_SETCURSEL with -1 clears the selection.
void SelectText(HWND dialog, const SheetContext* c, int combo, UINT textId) {
  WCHAR text[260];
  LoadText(c, textId, text, 260);
  const LRESULT at = Send(dialog, combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  Send(dialog, combo, CB_SETCURSEL, static_cast<WPARAM>(at));
}

// The item whose data is `data`, or -1.
LRESULT FindItemData(HWND dialog, int combo, LONG data) {
  const LRESULT count = Send(dialog, combo, CB_GETCOUNT);
  for (LRESULT i = 0; i < count; ++i) {
    if (Send(dialog, combo, CB_GETITEMDATA, static_cast<WPARAM>(i)) == data) return i;
  }
  return -1;
}

// Gives -1 when nothing is selected; entry indices start at 0, so the two cannot be confused.
LONG SelectedData(HWND dialog, int combo) {
  const LRESULT at = Send(dialog, combo, CB_GETCURSEL);
  return at < 0 ? -1 : static_cast<LONG>(Send(dialog, combo, CB_GETITEMDATA, static_cast<WPARAM>(at)));
}

void ShowControl(HWND dialog, int id, BOOL show) {
  if (id == 0) return;
  if (HWND control = GetDlgItem(dialog, id)) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}
void EnableControl(HWND dialog, int id, BOOL enable) {
  if (id == 0) return;
  if (HWND control = GetDlgItem(dialog, id)) EnableWindow(control, enable);
}
void CheckControl(HWND dialog, int id, UINT state) {
  if (id != 0) CheckDlgButton(dialog, id, state);
}

LONG ModelPaperCount(CDriverSettings* s) {
  LONG n = 0;
  s->GetRow56Count(&n);
  return n;
}

LONG UserPaperCount(CDriverSettings* s) {
  LONG n = 0;
  s->GetUsedPaperCount(&n);
  return n;
}

// The code serves twice: it is compared with the stored paper size, and it is the string id of the
// paper's name.
LONG PaperCode(CDriverSettings* s, LONG entry) {
  LONG code = 0;
  s->GetRow56Word0(static_cast<UINT>(entry), &code);
  return code;
}

LONG UserPaperId(CDriverSettings* s, LONG k) {
  LONG id = 0;
  s->GetPaperId(k, &id);
  return id;
}

bool IsVariant(CDriverSettings* s, LONG entry) { return TestSourceEntryFlags(s, entry, kVariantFlags) != 0; }

// Decides the layout of the source controls: true means a combo with one item per plain entry,
// false means the two radio buttons.
bool ComboMode(CDriverSettings* s) { return s->HasSourceCode4() != 0; }

// Simple page: bit 2s, or with message flag 0x8 the class bit that the
// source's flag 0x2000 chooses (as on the advanced page).
DWORD SourceClassMask(CDriverSettings* s, int pageId) {
  const LONG count = GetSourceEntryCount(s);
  LONG entry = -1;
  for (LONG i = 0; i < count; ++i) {
    if (GetSourceEntrySource(s, i) == s->GetDefaultSource()) {
      entry = i;
      break;
    }
  }
  const LONG shift = entry < 0 ? 0 : entry;
  const LONG tested = entry < 0 ? count : entry;
  // Two bits per entry fill the 32-bit mask at 16 entries: entry 15 uses bits 30 and 31. From 16
  // on the shift would exceed the width, so the mask is empty.
  if (shift >= 16) return 0;
  if (pageId == kAdvancedPage || (GetMessageFlags(s) & 8)) {
    // Entry 3 gives 1 << 6 = 0x40 with the flag and 1 << 7 = 0x80 without it.
    return TestSourceEntryFlags(s, tested, 0x2000) ? 1u << (2 * shift) : 1u << (2 * shift + 1);
  }
  return 1u << (2 * shift);
}

// Brings settings into line with what the source in use permits, so the new source must be stored
// before the call.
void ApplySourceFlagRules(HWND dialog, const SheetContext* c, int pageId) {
  CDriverSettings* s = Settings(c);
  const LONG current = GetClassGroupIndex(s);
  if (TestSourceEntryFlags(s, current, 0x10000)) s->SetWatermarkOn(0);
  s->ApplyPaperKindRules();
  // Duplex mode is left as it was only when the entry has flag 0x100000 and lacks 0x2000; either
  // of these two tests otherwise sets it to 1.
  if (TestSourceEntryFlags(s, current, 0x2000)) {
    s->SetScalingMode(0);
    s->SetDuplexMode(1);
  }
  if (!TestSourceEntryFlags(s, current, 0x100000)) s->SetDuplexMode(1);
  UpdateMonochromeCheckBox(dialog, c, pageId);
  s->ApplySourceChangeRules(1);
  // Runs last because it asks whether duplex is still on after the resets above.
  ForceCollateWhenDuplex(dialog, c);
}

// The rule only switches the box off. An entry without flag 0x20000 leaves tick and enabled state
// as they are.
void Apply2612Rule(HWND dialog, const SheetContext* c, int pageId) {
  if (pageId != kAdvancedPage) return;
  if (TestSourceEntryFlags(Settings(c), GetClassGroupIndex(Settings(c)), 0x20000)) {
    CheckControl(dialog, kAdvancedIds.box2612, BST_UNCHECKED);
    EnableControl(dialog, kAdvancedIds.box2612, FALSE);
  }
}

// The media list must come before the quality list, because FillPrintQualityCombo reads the media
// selected in the combo.
void RefillDependentCombos(HWND dialog, const SheetContext* c, int pageId) {
  FillMediaTypeCombo(dialog, c, pageId);
  FillPaperSizeCombo(dialog, c, pageId);
  if (pageId == kAdvancedPage) FillPrintQualityCombo(dialog, c);
}

void ShowVariantBoxFor(HWND dialog, const SheetContext* c, LONG entry, const PaperSourceControlIds& ids) {
  if (SourceHasBorderlessVariant(Settings(c), entry)) {
    ShowControl(dialog, ids.variant, TRUE);
    EnableControl(dialog, ids.variant, TRUE);
  } else {
    ShowControl(dialog, ids.variant, FALSE);
    // A hidden box must not stay ticked: FindSelectedSourceEntry reads the tick without asking
    // whether the box is visible.
    CheckControl(dialog, ids.variant, BST_UNCHECKED);
  }
}

// Asks the settings about the source alone: flag 0x40 goes with the source field and the rest of
// the record stays zero. The result holds refusal bits, of which GetRestrictionCode reads 0x10 and
// 0x20; 0 means nothing was refused.
LONG CheckSource(CDriverSettings* s, LONG entry) {
  SettingsCheckRecord record{};
  record.flags = 0x40;
  record.source = entry;
  return static_cast<LONG>(s->ValidateSettingsRecord(&record));
}

}  // namespace

// Null for any page but the simple and the advanced one. The public functions use this as their
// page test and do nothing for other pages.
const PaperSourceControlIds* GetPaperSourceControlIds(int pageId) {
  if (pageId == kSimplePage) return &kSimpleIds;
  if (pageId == kAdvancedPage) return &kAdvancedIds;
  return nullptr;
}

// Lists the papers the source accepts and selects the current one. Item data below the model's
// paper count n is a model paper; n + k is user paper k. With n = 40, data 42 is user paper 2.
// OnPaperSizeSelected relies on this numbering.
void FillPaperSizeCombo(HWND dialog, const SheetContext* c, int pageId) {
  const PaperSourceControlIds* ids = GetPaperSourceControlIds(pageId);
  CDriverSettings* s = Settings(c);
  if (!ids || !s) return;
  const int combo = ids->paper;
  Send(dialog, combo, CB_RESETCONTENT);
  const DWORD mask = SourceClassMask(s, pageId);
  const LONG n = ModelPaperCount(s);
  const LONG users = UserPaperCount(s);
  // A user paper is selected but none exists any more: the settings fall back to the model's entry
  // with code 256, so that the selection below has a paper to look for.
  if (s->IsUserPaperIndex() && users == 0) {
    for (LONG j = 0; j < n; ++j) {
      if (PaperCode(s, j) == kUserSizeCode) {
        s->CDevModeFields::SetPaperIndex(j);
        break;
      }
    }
    s->CDevModeFields::SetPaperSize(kUserSizeCode);
  }
  LONG added = 0;
  for (LONG j = 0; j < n; ++j) {
    if (!s->IsPaperAvailable(j, mask)) continue;
    const LONG code = PaperCode(s, j);
    // Filling also repairs the index: the stored size code decides, and the paper index is moved
    // to the row that carries it. The qualified call runs the CDevModeFields setter itself, not
    // one that CDriverSettings may define under the same name.
    if (code == s->GetPaperSize() && !s->IsUserPaperIndex()) s->CDevModeFields::SetPaperIndex(j);
    AddItem(dialog, c, combo, static_cast<UINT>(code), j);
    ++added;
  }
  // User papers are left out as a group when option flag 4 is set and the source in use is
  // borderless.
  const bool userPapersHidden =
      s->TestOptionFlagsD(4) && TestSourceEntryFlags(s, GetClassGroupIndex(s), kVariantBorderless);
  if (!userPapersHidden) {
    for (LONG k = 0; k < users; ++k) {
      if (!s->IsUserPaperAvailable(k, mask)) continue;
      // User papers are matched by id and not by position, so the index follows a paper that has
      // moved in the list.
      if (s->IsUserPaperIndex() && UserPaperId(s, k) == s->GetPaperSize()) s->CDevModeFields::SetPaperIndex(n + k);
      WCHAR name[64] = {};
      s->CopyPaperName(k, name, 64);
      AddTextItem(dialog, combo, name, n + k);
    }
  }

  // The selection: the exact name, case included; items that differ only
  // in case are passed over.
  WCHAR wanted[260] = {};
  LRESULT start = -1;
  const bool user = s->IsUserPaperIndex() != 0;
  if (user) {
    s->CopyPaperName(s->GetUserPaperIndex(), wanted, 64);
    // CB_FINDSTRINGEXACT begins with the item after the start. With 30 model papers added and user
    // index 2 the start is 31, so item 32, the third user paper, is tried first. This prefers the
    // user paper to a model paper of the same name.
    start = added + s->GetUserPaperIndex() - 1;
  } else {
    LoadText(c, static_cast<UINT>(PaperCode(s, s->GetPaperIndex())), wanted, 260);
  }
  auto find = [&](LRESULT after) {
    return Send(dialog, combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(wanted));
  };
  // CB_FINDSTRINGEXACT ignores case, so each hit is compared again with lstrcmpW. The length test
  // protects the 260-character buffer; a longer item leaves the text empty and does not match a
  // real name.
  auto exact = [&](LRESULT item) {
    WCHAR text[260] = {};
    if (Send(dialog, combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(item)) < 260)
      Send(dialog, combo, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
    return lstrcmpW(text, wanted) == 0;
  };
  LRESULT hit = find(start);
  const LRESULT first = hit;
  while (hit >= 0 && !exact(hit)) {
    hit = find(hit);
    // The search wraps round: back at the first hit no item matches in
    // case, and the first hit is taken.
    if (hit == first) break;
  }
  if (hit >= 0) {
    Send(dialog, combo, CB_SETCURSEL, static_cast<WPARAM>(hit));
  } else if (user && n > 0) {
    // A user paper that is not in the list, for example because the source excludes it, is
    // replaced by the model's last paper in both settings and combo. A missing model paper leaves
    // the combo without a selection.
    s->CDevModeFields::SetPaperIndex(n - 1);
    SelectText(dialog, c, combo, static_cast<UINT>(PaperCode(s, n - 1)));
  }
}

// Item data is the media entry index, while the text id is the entry's code + 1100.
void FillMediaTypeCombo(HWND dialog, const SheetContext* c, int pageId) {
  const PaperSourceControlIds* ids = GetPaperSourceControlIds(pageId);
  CDriverSettings* s = Settings(c);
  if (!ids || !s) return;
  Send(dialog, ids->media, CB_RESETCONTENT);
  const LONG count = GetMediaEntryCount(s);
  const DWORD kindBits = s->GetSourceFeatureMask(GetClassGroupIndex(s));
  for (LONG i = 0; i < count; ++i) {
    SettingsCheckRecord record{};
    record.flags = 0x10;
    record.media = i;
    if (s->ValidateSettingsRecord(&record) & 0x10) continue;
    // Availability for the source counts only when the source's feature mask has bit 0x100 or 0x1;
    // for other sources the validation above decides alone.
    if (!s->IsMediaAvailableForSource(i, s->GetDefaultSource()) && (kindBits & (0x100 | 0x1))) continue;
    AddItem(dialog, c, ids->media, static_cast<UINT>(GetMediaEntryCode(s, i) + 1100), i);
  }
  SelectText(dialog, c, ids->media, static_cast<UINT>(s->GetMediaCode() + 1100));
}

// A quality is available when some media-quality row joins it with the current media and suits the
// colour mode. Rows with flag 0x80 do not count.
BOOL IsQualityAvailable(const SheetContext* c, LONG q) {
  CDriverSettings* s = Settings(c);
  if (!s) return 0;
  const LONG mode = s->GetColourMode();
  if (mode < 0 || mode > 2) return 0;
  LONG entries = 0;
  s->GetCount1(&entries);
  LONG mediaQuality = 0;
  s->GetRow240Count(&mediaQuality);
  const LONG media = s->FindCurrentInModelList();
  for (LONG p = 0; p < mediaQuality; ++p) {
    if (TestMediaQualityEntryFlags2(s, p, 0x80)) continue;
    if (GetMediaQualityEntryLevel(s, p) != q || s->GetModeMediaIndex(p) != media) continue;
    // Mode 2 takes any matching row; mode 1 needs bit 2 of the row and mode 0 needs bit 1.
    if (mode == 2 || s->TestRow240Flags40(static_cast<UINT>(p), mode == 1 ? 2 : 1)) return 1;
  }
  return 0;
}

void FillPrintQualityCombo(HWND dialog, const SheetContext* c) {
  CDriverSettings* s = Settings(c);
  if (!s) return;
  // The media comes from the combo, so it must be filled and selected already. With no selection
  // this is -1.
  const LONG media = SelectedData(dialog, kAdvancedIds.media);
  Send(dialog, kAdvancedIds.quality, CB_RESETCONTENT);
  SettingsCheckRecord record{};
  // 0x75 is 0x40 + 0x20 + 0x10 + 0x4 + 0x1, five bits for the five fields the check uses. The
  // print mode differs per row and is set in the copy inside the loop.
  record.flags = 0x75;
  record.modeRow = s->FindCurrentModeRow();
  record.paper = s->GetPaperIndex();
  record.media = s->FindCurrentInModelList();
  record.source = GetClassGroupIndex(s);
  LONG mediaQuality = 0;
  s->GetRow240Count(&mediaQuality);
  const LONG qualities = GetQualityEntryCount(s);
  for (LONG q = 0; q < qualities; ++q) {
    if (!IsQualityAvailable(c, q)) continue;
    for (LONG p = 0; p < mediaQuality; ++p) {
      if (TestMediaQualityEntryFlags2(s, p, 0x80)) continue;
      if (s->GetModeMediaIndex(p) != media || GetMediaQualityEntryLevel(s, p) != q) continue;
      SettingsCheckRecord check = record;
      check.printMode = p;
      // Only bit 0x20 rejects the row; other refusal bits do not keep the quality out of the list.
      if (s->ValidateSettingsRecord(&check) & 0x20) continue;
      AddItem(dialog, c, kAdvancedIds.quality, static_cast<UINT>(GetQualityEntryCode(s, q) + 1400), q);
      // Several rows can lead to the same quality; stopping at the first accepted one keeps it
      // from being listed twice.
      break;
    }
  }
  const LONG current = GetMediaQualityEntryLevel(s, GetCurrentMediaQualityIndex(s));
  SelectText(dialog, c, kAdvancedIds.quality, static_cast<UINT>(GetQualityEntryCode(s, current) + 1400));
}

// Sets up the source controls from the entry in use. It changes no settings, so it also serves to
// roll the controls back after a refused source.
void FillPaperSourceControls(HWND dialog, const SheetContext* c, int pageId) {
  const PaperSourceControlIds* ids = GetPaperSourceControlIds(pageId);
  CDriverSettings* s = Settings(c);
  if (!ids || !s) return;
  const LONG count = GetSourceEntryCount(s);
  const bool combo = ComboMode(s);
  // With a single source there is nothing to choose, so the controls are hidden and the rest of
  // the set-up is skipped.
  if (count == 1) {
    for (int id : {ids->variant, ids->source, ids->extraSource, ids->radioA, ids->radioB}) {
      ShowControl(dialog, id, FALSE);
      EnableControl(dialog, id, FALSE);
    }
    return;
  }
  if (combo) {
    ShowControl(dialog, ids->radioA, FALSE);
    ShowControl(dialog, ids->radioB, FALSE);
    Send(dialog, ids->source, CB_RESETCONTENT);
  } else {
    ShowControl(dialog, ids->source, FALSE);
    ShowControl(dialog, ids->extraSource, FALSE);
  }
  bool radioA = false, radioB = false, variant = false;
  for (LONG i = 0; i < count; ++i) {
    if (combo && !IsVariant(s, i)) {
      AddItem(dialog, c, ids->source, static_cast<UINT>(1530 + GetSourceEntryKind(s, i)), i);
    }
    if (TestSourceEntryFlags2(s, i, 0x10)) {
      if (!combo) EnableControl(dialog, ids->radioA, TRUE);
      radioA = true;
    }
    if (TestSourceEntryFlags(s, i, 0x4000)) {
      if (!combo) EnableControl(dialog, ids->radioB, TRUE);
      radioB = true;
    }
    if (IsVariant(s, i)) {
      if (!combo) EnableControl(dialog, ids->variant, TRUE);
      variant = true;
    }
  }
  if (!combo) {
    if (!radioA) ShowControl(dialog, ids->radioA, FALSE);
    // A single radio button offers no choice, so without the second one the first is hidden as
    // well.
    if (!radioB) {
      ShowControl(dialog, ids->radioB, FALSE);
      ShowControl(dialog, ids->radioA, FALSE);
    }
  } else if (count <= 2 && radioA) {
    // With at most two entries, one of them flagged 0x10, the combo is hidden. It is still filled
    // and selected below, because FindSelectedSourceEntry reads it.
    ShowControl(dialog, ids->source, FALSE);
    ShowControl(dialog, ids->extraSource, FALSE);
  }
  const LONG current = GetClassGroupIndex(s);
  if (!variant) ShowControl(dialog, ids->variant, FALSE);
  if (IsVariant(s, current)) CheckControl(dialog, ids->variant, BST_CHECKED);
  SetVariantCheckBoxText(dialog, c, current, pageId);
  ShowVariantBoxFor(dialog, c, current, *ids);
  UpdateSourceClassCheckBox(dialog, c, 1, pageId);
  Apply2612Rule(dialog, c, pageId);
  if (combo) {
    // Variants are not in the combo, so a variant in use is shown by its plain entry. If that is
    // not listed either, the first item is selected.
    const LRESULT at = FindItemData(dialog, ids->source, FindPlainSourceEntry(s, current));
    Send(dialog, ids->source, CB_SETCURSEL, static_cast<WPARAM>(at < 0 ? 0 : at));
  } else {
    const LONG kind = GetSourceEntryKind(s, current);
    // Kinds 0 and 12 belong to the first button, 2 and 4 to the second; any other kind leaves both
    // buttons as they are.
    if (kind == 0 || kind == 12) {
      CheckRadioButton(dialog, ids->radioA, ids->radioB, ids->radioA);
    } else if (kind == 2 || kind == 4) {
      CheckRadioButton(dialog, ids->radioA, ids->radioB, ids->radioB);
    }
  }
}

// Either variant flag counts here, 0x40000 as well as 0x400000. The entry itself is tested along
// with the others.
BOOL SourceHasBorderlessVariant(CDriverSettings* s, LONG entry) {
  if (!s) return 0;
  const LONG count = GetSourceEntryCount(s);
  for (LONG i = 0; i < count; ++i) {
    if (s->AreSourcesCompatible(entry, i) && IsVariant(s, i)) return 1;
  }
  return 0;
}

// Gives the first compatible entry without a variant flag. If there is none the entry comes back
// unchanged, so the result can still be a variant.
LONG FindPlainSourceEntry(CDriverSettings* s, LONG entry) {
  if (!s) return entry;
  const LONG count = GetSourceEntryCount(s);
  for (LONG i = 0; i < count; ++i) {
    if (s->AreSourcesCompatible(entry, i) && !IsVariant(s, i)) return i;
  }
  return entry;
}

// Turns the state of the controls into an entry index, without looking at the stored source. When
// nothing matches it gives 0, which callers cannot tell from a real choice of entry 0.
LONG FindSelectedSourceEntry(HWND dialog, const SheetContext* c, int pageId) {
  const PaperSourceControlIds* ids = GetPaperSourceControlIds(pageId);
  CDriverSettings* s = Settings(c);
  if (!ids || !s) return 0;
  const bool v = IsDlgButtonChecked(dialog, ids->variant) == BST_CHECKED;
  const LONG count = GetSourceEntryCount(s);
  if (!ComboMode(s)) {
    const bool a = IsDlgButtonChecked(dialog, ids->radioA) == BST_CHECKED;
    const bool b = IsDlgButtonChecked(dialog, ids->radioB) == BST_CHECKED;
    for (LONG i = 0; i < count; ++i) {
      const bool matches = (a && TestSourceEntryFlags2(s, i, 0x10)) || (b && TestSourceEntryFlags(s, i, 0x4000));
      if (!matches) continue;
      if ((TestSourceEntryFlags(s, i, kVariantBorderless) != 0) == v || (TestSourceEntryFlags(s, i, kVariantCut) != 0) == v)
        return i;
    }
    return 0;
  }
  const LONG selected = SelectedData(dialog, ids->source);
  if (selected < 0) return 0;
  const bool hasVariant = SourceHasBorderlessVariant(s, selected) != 0;
  for (LONG i = 0; i < count; ++i) {
    if (!s->AreSourcesCompatible(selected, i)) continue;
    // Without a variant in the family the check box has no meaning, so the first compatible entry
    // is taken.
    if (!hasVariant) return i;
    if ((TestSourceEntryFlags(s, i, kVariantBorderless) != 0) == v || (TestSourceEntryFlags(s, i, kVariantCut) != 0) == v)
      return i;
  }
  return 0;
}

void SetVariantCheckBoxText(HWND dialog, const SheetContext* c, LONG entry, int pageId) {
  const PaperSourceControlIds* ids = GetPaperSourceControlIds(pageId);
  CDriverSettings* s = Settings(c);
  if (!ids || !s) return;
  // The text comes from the variant itself: the given entry if it is one, otherwise the first
  // compatible variant. A carrier with both flags gets text 2701, and with no carrier the text is
  // emptied.
  LONG carrier = IsVariant(s, entry) ? entry : -1;
  if (carrier < 0) {
    const LONG count = GetSourceEntryCount(s);
    for (LONG i = 0; i < count && carrier < 0; ++i) {
      if (s->AreSourcesCompatible(entry, i) && IsVariant(s, i)) carrier = i;
    }
  }
  WCHAR text[260] = {};
  if (carrier >= 0) LoadText(c, TestSourceEntryFlags(s, carrier, kVariantBorderless) ? 2701 : 2700, text, 260);
  SetDlgItemTextW(dialog, ids->variant, text);
}

// Bits 4 to 7 of the entry's flags rule the box. 0x10 and 0x20 are defaults, on and off, applied
// only in mode 1; in other modes the user's tick stays. 0x30 and 0x40 fix the box on or off. Flags
// 0x135, for example, give 0x30: ticked and disabled.
void UpdateSourceClassCheckBox(HWND dialog, const SheetContext* c, LONG mode, int pageId) {
  const PaperSourceControlIds* ids = GetPaperSourceControlIds(pageId);
  CDriverSettings* s = Settings(c);
  if (!ids || !s) return;
  LONG flags = 0;
  s->GetRow64Dword8(static_cast<UINT>(GetClassGroupIndex(s)), &flags);
  const int box = ids->sourceClass;
  switch (flags & 0xF0) {
    case 0x00: EnableControl(dialog, box, TRUE); break;
    case 0x10:
      EnableControl(dialog, box, TRUE);
      if (mode == 1) CheckControl(dialog, box, BST_CHECKED);
      break;
    case 0x20:
      EnableControl(dialog, box, TRUE);
      if (mode == 1) CheckControl(dialog, box, BST_UNCHECKED);
      break;
    case 0x30:
      CheckControl(dialog, box, BST_CHECKED);
      EnableControl(dialog, box, FALSE);
      break;
    case 0x40:
      CheckControl(dialog, box, BST_UNCHECKED);
      EnableControl(dialog, box, FALSE);
      break;
    default: break;
  }
  // Comes after the switch so that duplex wins: even a box fixed on by 0x30 ends unticked and
  // disabled.
  if (s->IsDuplexOn()) {
    CheckControl(dialog, box, BST_UNCHECKED);
    EnableControl(dialog, box, FALSE);
  }
}

void StoreUserPaperSize(const SheetContext* c, LONG entry) {
  CDriverSettings* s = Settings(c);
  if (!s) return;
  // Half the divisor is added to round to the nearest unit. With unit 1, 2100 gives (756000 + 127)
  // / 254 = 2976; with another unit, 850 gives (306000 + 50) / 100 = 3060.
  auto convert = [&](LONG v) {
    return s->GetUserPaperUnit() == 1 ? (v * 360 + 127) / 254 : (v * 360 + 50) / 100;
  };
  BYTE size[8];
  const DWORD w = static_cast<DWORD>(convert(s->GetUserPaperWidth()));
  const DWORD h = static_cast<DWORD>(convert(s->GetUserPaperLength()));
  // Width goes to bytes 0 to 3 and length to bytes 4 to 7, lowest byte first: 2976 (0xBA0) is
  // stored as A0 0B 00 00.
  for (int i = 0; i < 4; ++i) {
    size[i] = static_cast<BYTE>(w >> (8 * i));
    size[4 + i] = static_cast<BYTE>(h >> (8 * i));
  }
  s->SetRow56Qword8(static_cast<UINT>(entry), size, sizeof size);
}

void RunUserPaperDialog(HWND dialog, LONG position, const SheetContext* c, int pageId, DLGPROC procedure) {
  CDriverSettings* s = Settings(c);
  if (!GetPaperSourceControlIds(pageId) || !s) return;
  const INT_PTR result = RunModalDialog(dialog, procedure, 3450);
  // A result of -1 stores the size in the entry itself and keeps the position. Any other result is
  // an offset: position 40 with result 2 selects 42. The list is refilled afterwards, as the
  // papers may have changed.
  if (result == -1) {
    StoreUserPaperSize(c, position);
  } else {
    position += static_cast<LONG>(result);
  }
  s->SetPaperIndex(position);
  FillPaperSizeCombo(dialog, c, pageId);
}

// Returns 1 when the paper was stored and 0 when the user kept the old one. The simple page asks
// only when message flag 0x8 is set.
BOOL ConfirmPaperChange(HWND dialog, LONG position, int comboId, const SheetContext* c, int pageId,
                        DLGPROC procedure) {
  CDriverSettings* s = Settings(c);
  if (!GetPaperSourceControlIds(pageId) || !s) return 0;
  if ((GetMessageFlags(s) & 8) || pageId == kAdvancedPage) {
    const bool scaling = (s->GetOptionFlagsD() & 0xA) != 0;
    if (!scaling && !s->IsPaperAvailable(position, s->GetSourceMask())) {
      if (RunModalDialog(dialog, procedure, 4000) == 0) {
        // SetPaperIndex has not run yet, so the settings still hold the old paper and the combo
        // can be put back to it.
        const LRESULT at = FindItemData(dialog, comboId, s->GetPaperIndex());
        Send(dialog, comboId, CB_SETCURSEL, static_cast<WPARAM>(at));
        return 0;
      }
    }
    if (scaling && c->state) c->state->changedSettingsMask |= 0xA0;
  }
  s->SetPaperIndex(position);
  if (TestModelFeature(s, 0x8000)) s->SetWord476(0);
  return 1;
}

void OnPaperSizeSelected(HWND dialog, const SheetContext* c, int comboId, int pageId, DLGPROC userPaperProcedure,
                         DLGPROC warningProcedure) {
  CDriverSettings* s = Settings(c);
  if (!GetPaperSourceControlIds(pageId) || !s) return;
  const LONG position = SelectedData(dialog, comboId);
  if (position < 0) return;
  NoteSettingChanged(dialog, c, TRUE);
  if (position < ModelPaperCount(s)) {
    if (PaperCode(s, position) == kUserSizeCode) {
      RunUserPaperDialog(dialog, position, c, pageId, userPaperProcedure);
    } else if (!ConfirmPaperChange(dialog, position, comboId, c, pageId, warningProcedure)) {
      return;
    }
  } else {
    s->SetPaperIndex(position);
  }
  // Layout mode -4 is kept only while the new paper passes the aspect test; otherwise it falls
  // back to 1. A refused paper returns earlier and leaves the layout alone.
  if (s->GetLayoutMode() == -4 && !s->IsAspectBelowDouble()) s->SetLayoutMode(1);
}

// Turns a refusal into a code by the source's feature mask. Bit 0x10 is looked at before 0x20, so
// a source refused for both reports the first. Mask 256 with bit 0x10 gives code 3, for which
// RestrictionMessageKind chooses message 17. Other refusal bits give 0.
LONG GetRestrictionCode(const SheetContext* c, LONG entry) {
  CDriverSettings* s = Settings(c);
  if (!s) return 0;
  const LONG refused = CheckSource(s, entry);
  const DWORD k = s->GetSourceFeatureMask(entry);
  if (refused & 0x10) {
    // The whole mask is compared, not single bits, so a mask with two bits set ends in the default
    // code.
    switch (k) {
      case 1: return 10;
      case 2: return 3;
      case 4: return 1;
      case 8: return 9;
      case 16:
      case 32: return 5;
      case 64:
      case 128: return 7;
      case 256: return 3;
      case 512: return 1;
      case 1024: return 9;
      case 2048: return 7;
      case 4096: return 16;
      case 0x10000: return 13;
      case 0x20000: return 14;
      default: return 50;
    }
  }
  if (refused & 0x20) {
    switch (k) {
      case 1: return 11;
      case 2: return 4;
      case 4:
      case 8: return 2;
      case 16:
      case 32: return 6;
      case 64:
      case 128: return 8;
      case 256: return 4;
      case 512:
      case 1024: return 2;
      case 2048: return 8;
      case 4096: return 17;
      case 0x10000:
      case 0x20000: return 15;
      default: return 51;
    }
  }
  return 0;
}

LONG RestrictionMessageKind(const SheetContext* c, LONG code, LONG entry) {
  switch (code) {
    case 1: return TestSourceEntryFlags(Settings(c), entry, kVariantCut) ? 20 : 39;
    case 2: return 28;
    case 3: return 17;
    case 4: return 18;
    case 7: return 31;
    case 8: return 32;
    case 9: return 38;
    case 13: return 44;
    case 14: return 45;
    case 15: return 46;
    case 16: return 48;
    case 17: return 49;
    // Codes 5, 6, 10, 11, 50 and 51 end here: the source is still refused, but no message is
    // shown.
    default: return 0;
  }
}

void ShowRestrictionMessage(HWND dialog, const SheetContext* c, LONG code, LONG entry) {
  if (!Settings(c)) return;
  const LONG kind = RestrictionMessageKind(c, code, entry);
  if (kind != 0) ShowDriverMessage(dialog, c, MB_OK, kind);
}

void ForceCollateWhenDuplex(HWND, const SheetContext* c) {
  CDriverSettings* s = Settings(c);
  if (s && s->IsDuplexOn()) s->CDevModeFields::SetCollate(1);
}

// Returns 100 when the entry is already in use, otherwise the restriction code. A result of 0 can
// also come from the early return after message 18, where the source index is not changed.
LONG OnPaperSourceChanged(HWND dialog, const SheetContext* c, int controlId, int pageId) {
  const PaperSourceControlIds* ids = GetPaperSourceControlIds(pageId);
  CDriverSettings* s = Settings(c);
  if (!ids || !s) return 0;
  auto mapVariant = [](LONG code) { return code == 7 ? 259 : code == 256 ? 257 : code; };
  LONG b = FindSelectedSourceEntry(dialog, c, pageId);
  if (pageId == kSimplePage && controlId == ids->variant) {
    LONG code = GetSourceEntrySource(s, b);
    if (IsDlgButtonChecked(dialog, ids->variant) == BST_CHECKED) code = mapVariant(code);
    // The ticked variant has its own source code: 7 becomes 259 and 256 becomes 257, other codes
    // stay. It is written before the comparison below, so it is stored even when the entry index
    // does not change.
    s->CDevModeFields::SetDefaultSource(code);
  }
  if (b == GetClassGroupIndex(s)) {
    if (c->state) c->state->sourceUnchanged = 1;
    return 100;
  }
  if (c->state) c->state->sourceUnchanged = 0;
  LONG code = GetSourceEntrySource(s, b);
  // The simple page writes the source code before the checks; the refusal branch below writes it
  // again from the restored controls.
  if (pageId == kSimplePage) s->CDevModeFields::SetDefaultSource(code);
  LONG e = GetRestrictionCode(c, b);
  // A changed print mode can lift the refusal, so the source is checked again before the media is
  // touched.
  if (pageId == kSimplePage && e != 0 && s->ChangeModeForSource(code)) e = GetRestrictionCode(c, b);
  // A source that refuses the current media even with another print mode
  // (the disc tray with plain paper) is reached on a media it takes rather
  // than left unreachable: the refusal would show no message for most kinds.
  if (pageId == kSimplePage && e != 0 && (CheckSource(s, b) & 0x10) && s->ChangeMediaForSource(code))
    e = GetRestrictionCode(c, b);
  ShowRestrictionMessage(dialog, c, e, b);
  if (e != 0) {
    // FillPaperSourceControls ticks this box for a variant but does not clear it for a plain entry
    // with a variant in its family. Without this line the refused tick would be read again by
    // FindSelectedSourceEntry.
    CheckControl(dialog, ids->variant, BST_UNCHECKED);
    FillPaperSourceControls(dialog, c, pageId);
    b = FindSelectedSourceEntry(dialog, c, pageId);
    code = GetSourceEntrySource(s, b);
    if (pageId == kSimplePage) s->CDevModeFields::SetDefaultSource(code);
    if (ComboMode(s)) {
      const LRESULT at = FindItemData(dialog, ids->source, b);
      Send(dialog, ids->source, CB_SETCURSEL, static_cast<WPARAM>(at));
    }
  }
  // A variant entry without flag 0x4000 (the entry itself: dmDefaultSource
  // may already name it while the source index does not).
  const bool unflaggedVariant = IsVariant(s, b) && !TestSourceEntryFlags(s, b, 0x4000);
  if (!TestModelFeature3(s, 0x8) && !TestPrintOptionFlags(s, 0x1) && unflaggedVariant) {
    ShowDriverMessage(dialog, c, MB_OK, 18);
    // Back to the source dmDefaultSource names (on the advanced page still
    // the one in use); a variant entry is shown by its family's listed entry.
    const LONG named = GetCurrentSourceEntryIndex(s);
    const LRESULT at = FindItemData(dialog, ids->source, FindPlainSourceEntry(s, named));
    Send(dialog, ids->source, CB_SETCURSEL, static_cast<WPARAM>(at));
    CheckControl(dialog, ids->variant, BST_UNCHECKED);
    return e;
  }
  // Only an accepted source reaches the settings through these setters; after a refusal b and code
  // already describe the restored entry.
  if (e == 0) {
    s->SetDefaultSource(code, 1);
    s->SetSourceIndex(b, 1);
    if (TestSourceEntryFlags(s, b, kVariantBorderless)) {
      ShowDriverMessage(dialog, c, MB_OK, TestSourceEntryFlags2(s, b, 0x80) ? 47 : 19);
    }
    if (TestModelFeature(s, 0x8000) && !TestSourceEntryFlags(s, b, kVariantBorderless)) s->SetWord476(0);
  }
  if (!TestModelFeature(s, 0x4)) {
    const LONG quality = GetMediaQualityQualityCode(s, GetCurrentMediaQualityIndex(s));
    if (!TestModelFeature4(s, 0x10) && (quality == 8 || quality == 13 || quality == 14)) {
      UpdateMediaModeButton(dialog, c);
    } else if (c->state) {
      // Clears this one bit and keeps the others: 0x2A0 becomes 0xA0, the bits ConfirmPaperChange
      // sets.
      c->state->changedSettingsMask &= ~0x200u;
    }
  }
  if (TestModelFeature3(s, 0x30)) {
    // Both duplex settings are cleared first; the option comes back only when print flag C 1 is
    // set and the duplex information is one.
    s->SetDuplexOption(0);
    s->SetDuplexKind2Flag(0);
    if (!s->TestPrintFlagsC(1)) {
      s->SetPrintFlag64(0);
      s->ChangePrintFlags(32, 0);
      s->ChangePrintFlagsC(8, 0);
    } else if (s->IsDuplexInfoOne()) {
      s->SetDuplexOption(1);
    }
  }
  SetVariantCheckBoxText(dialog, c, b, pageId);
  ShowVariantBoxFor(dialog, c, b, *ids);
  if (e == 0) {
    UpdateSourceClassCheckBox(dialog, c, 1, pageId);
    Apply2612Rule(dialog, c, pageId);
  }
  RefillDependentCombos(dialog, c, pageId);
  ApplySourceFlagRules(dialog, c, pageId);
  // After a refusal the controls have been refreshed, but the page is not marked as changed and
  // the parent is not told.
  if (e != 0) return e;
  FillOptionModeControls(dialog, c, pageId == kSimplePage ? 1 : 2);
  NoteSettingChanged(dialog, c, TRUE);
  SendMessageW(GetParent(dialog), WM_USER, 0, pageId);
  return 0;
}

// Moves to the first source with flag 0x80 in its second flag word. Returns 1 only when the source
// was switched. Unlike OnPaperSourceChanged it neither calls NoteSettingChanged nor sends WM_USER
// to the parent.
BOOL SwitchToMediaSource(HWND dialog, const SheetContext* c, int pageId) {
  const PaperSourceControlIds* ids = GetPaperSourceControlIds(pageId);
  CDriverSettings* s = Settings(c);
  if (!ids || !s) return 0;
  const LONG current = GetClassGroupIndex(s);
  // If the source in use has flag 0x10 and is borderless, the new one must be borderless too, so
  // that the switch does not drop this choice.
  const bool demandBorderless =
      TestSourceEntryFlags2(s, current, 0x10) && TestSourceEntryFlags(s, current, kVariantBorderless);
  const LONG count = GetSourceEntryCount(s);
  LONG target = -1;
  for (LONG i = 0; i < count && target < 0; ++i) {
    if (TestSourceEntryFlags2(s, i, 0x80) && (!demandBorderless || TestSourceEntryFlags(s, i, kVariantBorderless)))
      target = i;
  }
  if (target < 0 || target == current) return 0;
  // Any refusal bit stops the switch here, before a setting is changed, including bits for which
  // GetRestrictionCode gives 0.
  if (CheckSource(s, target) != 0) return 0;
  if (TestSourceEntryFlags(s, target, kVariantBorderless)) ShowDriverMessage(dialog, c, MB_OK, 47);
  const LONG code = GetSourceEntrySource(s, target);
  s->SetDefaultSource(code, 1);
  s->SetSourceIndex(target, 1);
  s->ChangeModeForSource(code);
  if (TestModelFeature(s, 0x8000) && !TestSourceEntryFlags(s, target, kVariantBorderless)) s->SetWord476(0);
  const LRESULT at = FindItemData(dialog, ids->source, FindPlainSourceEntry(s, GetClassGroupIndex(s)));
  Send(dialog, ids->source, CB_SETCURSEL, static_cast<WPARAM>(at));
  SetVariantCheckBoxText(dialog, c, target, pageId);
  ShowVariantBoxFor(dialog, c, target, *ids);
  UpdateSourceClassCheckBox(dialog, c, 1, pageId);
  Apply2612Rule(dialog, c, pageId);
  RefillDependentCombos(dialog, c, pageId);
  ApplySourceFlagRules(dialog, c, pageId);
  FillOptionModeControls(dialog, c, pageId == kSimplePage ? 1 : 2);
  return 1;
}

// The dialog appears only for media with flag 0x1000000 while the source in use lacks flag 0x80.
// Any answer but 1 leaves the source as it is. The media must be stored before the call, because
// the test reads it from the settings.
BOOL ConfirmMediaSelection(HWND dialog, const SheetContext* c, int pageId, DLGPROC procedure) {
  CDriverSettings* s = Settings(c);
  if (!GetPaperSourceControlIds(pageId) || !s) return 0;
  if (!TestMediaEntryFlags(s, s->FindCurrentInModelList(), 0x1000000) ||
      TestSourceEntryFlags2(s, GetClassGroupIndex(s), 0x80))
    return 0;
  if (RunModalDialog(dialog, procedure, 3545) != 1) return 0;
  return SwitchToMediaSource(dialog, c, pageId);
}
