/*
 * Lets the user pick, edit and manage watermarks: combo 3285 selects one, while 3286 and 3287 open
 * dialogs of a module loaded at run time. RunWatermarkModuleDialog hands the record list to the
 * module and checks the block it returns before taking anything over. OnWatermarkCommand then
 * refills the combo and refreshes the bitmap. The watermark index and its on state in the settings
 * link these steps; in the combo they become one position, where the first entry means off.
 */
#include "driver/ui/pages/layout/WatermarkSelection.h"

#include <cstring>
#include <utility>

#include "driver/ui/config/files/WatermarkFileRecords.h"
#include "driver/ui/pages/layout/LayoutSettings.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/drawing/DrawingOps.h"
#include "driver/ui/sheetsupport/help/DriverMessage.h"
#include "driver/ui/sheetsupport/help/HtmlHelpHost.h"
#include "driver/ui/sheetsupport/settings/PrintModeRules.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "driver/ui/sheetsupport/preview/WatermarkBitmaps.h"
#include "driver/ui/pages/layout/LayoutChild.h"
#include "driver/preview/WatermarkDialogs.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/system/modules/ModuleLoader.h"

namespace {

// Tells that no record is selected. As a WORD it widens to 65535, so it must not be used as an
// index.
constexpr WORD kNoRecord = 0xFFFF;
constexpr std::size_t kScaleOffset = 1490;

// The block a dialog hands back: freed once whatever path is taken, except
// when it is the list's own array, which stays the list's.
class ReturnedBlock {
 public:
  ReturnedBlock(void* block, const BYTE* listRecords) : m_block(static_cast<BYTE*>(block)), m_own(listRecords) {}
  ~ReturnedBlock() { Free(); }
  ReturnedBlock(const ReturnedBlock&) = delete;
  ReturnedBlock& operator=(const ReturnedBlock&) = delete;
  BYTE* Bytes() const { return m_block; }
  // The dialog hands back a pointer, so the handle is looked up first, and the block is unlocked
  // before it is freed. Clearing m_block makes a second call, such as the one from the destructor,
  // do nothing.
  void Free() {
    if (m_block && m_block != m_own) {
      HGLOBAL handle = GlobalHandle(m_block);
      GlobalUnlock(handle);
      GlobalFree(handle);
    }
    m_block = nullptr;
  }

 private:
  BYTE* m_block;
  const BYTE* m_own;
};

void RestoreSelection(CDriverSettings* settings, LONG index, DWORD state) {
  settings->SetWatermarkIndex(index);
  settings->SetWatermarkFlags(static_cast<LONG>(state & 0xFFFF));
}

int SketchId(CDriverSettings* settings) { return settings->IsMultiPageLayout() ? 3282 : 3277; }

}  // namespace

// Mode 0 stores the selected record alone, mode 1 replaces the whole list. Returns the index
// selected afterwards, the old one when nothing was taken over, or -1 when mode 1 ends without a
// selected mark.
SHORT RunWatermarkModuleDialog(HWND child, SheetContext* context, LONG mode) {
  CDriverSettings* settings = context->settings;
  const LONG i0 = static_cast<SHORT>(settings->GetWatermarkIndex());
  const DWORD s0 = GetWatermarkState(settings);
  LONG t0 = 0, u0 = 0, builtIn = 0, capacity = 0;
  settings->GetTotalCount(&t0);
  settings->GetUserCount(&u0);
  settings->GetBuiltInCount(&builtIn);
  settings->GetUserCapacity(&capacity);

  // The live values go into the selected record first, so that the dialog
  // shows the mark as the page prints it.
  settings->SetMarkWord122(i0, static_cast<SHORT>(settings->GetWord906()));
  BYTE block[16] = {};
  settings->GetBytes912(block);
  settings->SetMarkBytes126(i0, block, sizeof block);
  settings->SetMarkSize(i0, static_cast<SHORT>(settings->GetWatermarkSize()));
  settings->SetMarkOnValue(i0, static_cast<LONG>(s0 & 0xFFFF));

  SIZE extent{};
  settings->GetAreaExtent(&extent);
  RECT margins{};
  settings->GetAreaRectA(&margins);
  LONG marginArgument[4] = {margins.left, margins.top, margins.right, margins.bottom};
  // Landscape turns the page: the sides are exchanged and the margins move round by one place, so
  // left, top, right and bottom of 10, 20, 30, 40 become 20, 30, 40, 10.
  if (settings->GetOrientation() == 2) {
    std::swap(extent.cx, extent.cy);
    const LONG rotated[4] = {margins.top, margins.right, margins.bottom, margins.left};
    std::memcpy(marginArgument, rotated, sizeof rotated);
  }
  WatermarkHelpBlock help{};
  settings->GetHelpFilePath(help.helpFile, MAX_PATH);
  help.colourKind = settings->GetColourMode() == 1 ? 0 : 4;
  BYTE* records = settings->GetRecords();

  WCHAR path[MAX_PATH] = {};
  HMODULE module = records && settings->GetPreviewModulePath(path, MAX_PATH) ? LoadLibraryW(path) : nullptr;
  void* result = nullptr;
  // The dialog gets the addresses of n and selected and can change both; t0 and i0 keep the old
  // values.
  LONG n = t0;
  WORD selected = static_cast<WORD>(i0);
  if (module) {
    auto dialog = reinterpret_cast<WatermarkDialogProc>(
        GetProcAddress(module, mode == 0 ? "PreWatermarkDialog" : "PreWaterAddDeleteDlg"));
    if (dialog) {
      const void* callbacks = context->helpHost ? context->helpHost->GetCallbackTable() : nullptr;
      HMODULE resources = context->resources ? context->resources->ControlClassModule() : nullptr;
      result = dialog(child, resources, records, &n, &selected, static_cast<WORD>(capacity),
                      PackWatermarkPageSize(extent.cx, extent.cy), marginArgument, 0, &help, callbacks);
    }
    FreeLibrary(module);
  }
  ReturnedBlock returned(result, records);
  // A dialog that handed back more records than the list has room for, or
  // its own array, is refused whole: nothing of the list or the settings
  // changes.
  const bool fits = n >= builtIn && n <= builtIn + capacity;
  // A null block, which is also the result of a missing module or entry point, takes this path too
  // and keeps the old selection.
  if (!returned.Bytes() || returned.Bytes() == records || !fits) {
    RestoreSelection(settings, i0, s0);
    return static_cast<SHORT>(i0);
  }
  if (mode == 0) NoteSettingChanged(child, context, 1);
  BYTE* b = returned.Bytes();
  // The dialog can set selected, so it is checked against the returned count before it addresses a
  // record.
  const bool selectedInList = selected != kNoRecord && static_cast<LONG>(selected) < n;
  if (selectedInList) {
    BYTE* record = b + static_cast<std::size_t>(selected) * wat::kRecordSize;
    // The scale goes into the block before the comparison below, so a scale that differs from the
    // list's counts as a change and is saved.
    StoreLE16(record + kScaleOffset, static_cast<WORD>(settings->GetWatermarkMarkScale(record, selected)));
  }
  LONG t = 0;
  settings->GetTotalCount(&t);
  bool changed = false;
  // A changed count is booked on the user marks, so both counters move by the same amount: 2 user
  // marks of 7 in all and n = 8 give 3 and 8.
  if (n != t) {
    settings->SetUserCount(u0 + (n - t));
    settings->SetTotalCount(t0 + (n - t));
    changed = true;
  } else {
    changed = std::memcmp(b, records, static_cast<std::size_t>(t) * wat::kRecordSize) != 0;
    // With an unchanged list and a built-in mark selected, mode 1 keeps the old selection; with a
    // user mark selected it goes on and selects that mark.
    if (!changed && mode == 1 && selected < builtIn) {
      RestoreSelection(settings, i0, s0);
      return static_cast<SHORT>(i0);
    }
  }
  SHORT index = 0;
  if (mode == 0) {
    if (selectedInList) {
      settings->SetMarkRecord(selected, b + static_cast<std::size_t>(selected) * wat::kRecordSize, wat::kRecordSize);
      SelectWatermark(settings, selected);
      index = static_cast<SHORT>(selected);
    } else {
      RestoreSelection(settings, i0, s0);
      index = static_cast<SHORT>(i0);
    }
  } else {
    settings->ReplaceRecords(b, static_cast<UINT>(n) * static_cast<UINT>(wat::kRecordSize));
    if (!selectedInList) {
      // The selected mark was deleted: the watermark is switched off.
      settings->SetWatermarkIndex(0);
      settings->SetWatermarkFlags(0);
      index = -1;
    } else {
      SelectWatermark(settings, selected);
      index = static_cast<SHORT>(selected);
    }
  }
  // The pointer b leads into this block and must not be used from here on; index is a plain number
  // and stays valid.
  returned.Free();
  if (changed) {
    settings->CWatermarkFile::Save();
    SendMessageW(GetParent(child), WM_USER, 0, CLayoutChild::kTemplate);
  }
  return index;
}

// Writes the settings as well as the combo: index -1 turns the watermark off, another index is
// selected and turned on. The off entry comes first, so mark 4 sits at position 5; this holds only
// while the combo keeps the order in which entries are added.
void FillWatermarkComboSelecting(HWND child, SheetContext* context, LONG index) {
  CDriverSettings* settings = context->settings;
  LONG total = 0;
  settings->GetTotalCount(&total);
  HWND combo = GetDlgItem(child, 3285);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  WCHAR text[MAX_PATH] = {};
  if (context->resources) context->resources->LoadString(16140, text, MAX_PATH);
  LRESULT item = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(-1));
  for (LONG k = 0; k < total; ++k) {
    WCHAR name[wat::kNameChars + 1] = {};
    settings->CopyMarkName(k, name, wat::kNameChars + 1);
    item = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(item), k);
  }
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index + 1), 0);
  if (index == -1) {
    SetWatermarkState(settings, 0);
  } else {
    settings->SetWatermarkIndex(index);
    SetWatermarkState(settings, 1);
  }
}

// Lists the marks without the off entry, so position and index are the same here. The caller
// follows with FillWatermarkComboSelecting, which puts the off entry back.
void ReloadWatermarkCombo(HWND child, SheetContext* context, LONG index) {
  CDriverSettings* settings = context->settings;
  LONG total = 0;
  settings->GetTotalCount(&total);
  HWND combo = GetDlgItem(child, 3285);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (LONG k = 0; k < total; ++k) {
    WCHAR name[wat::kNameChars + 1] = {};
    settings->CopyMarkName(k, name, wat::kNameChars + 1);
    const LRESULT item = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(item), k);
  }
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  WCHAR path[MAX_PATH] = {};
  settings->CopyMarkBitmapPath(index, path, MAX_PATH);
  if (LoadWatermarkBitmap(child, path, context, index) == kWatermarkTooLarge)
    ShowDriverMessage(child, context, MB_OK, 10);
}

// Adds the separator at the last built-in mark, which is found by its name, so the off entry that
// shifts the positions does not matter. It appears in the open list alone, and not when there are
// no built-in marks or nothing but built-in marks.
void DrawWatermarkComboItem(HWND child, const DRAWITEMSTRUCT* item, SheetContext* context) {
  if (item->CtlID != 3285 || static_cast<int>(item->itemID) < 0) return;
  DrawOwnerDrawComboItem(child, item);
  if (item->itemState & ODS_COMBOBOXEDIT) return;
  if (!SendDlgItemMessageW(child, 3285, CB_GETDROPPEDSTATE, 0, 0)) return;
  CDriverSettings* settings = context->settings;
  LONG builtIn = 0, total = 0;
  settings->GetBuiltInCount(&builtIn);
  settings->GetTotalCount(&total);
  if (builtIn <= 0 || builtIn == total) return;
  WCHAR text[MAX_PATH] = {}, last[wat::kNameChars + 1] = {};
  SendDlgItemMessageW(child, 3285, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
  settings->CopyMarkName(builtIn - 1, last, wat::kNameChars + 1);
  if (lstrcmpW(text, last) == 0) DrawItemSeparator(item, 1);
}

void OnWatermarkCommand(HWND child, SheetContext* context, int controlId) {
  CDriverSettings* settings = context->settings;
  const bool noWatermarks = TestModelFeature(settings, 128);
  auto invalidate = [&] { InvalidateRect(GetDlgItem(child, SketchId(settings)), nullptr, 0); };
  if (controlId == 3285) {
    const LONG index = static_cast<SHORT>(settings->GetWatermarkIndex());
    const DWORD state = GetWatermarkState(settings);
    const LRESULT selection = SendDlgItemMessageW(child, 3285, CB_GETCURSEL, 0, 0);
    const LONG e = static_cast<LONG>(SendDlgItemMessageW(child, 3285, CB_GETITEMDATA, selection, 0));
    // CB_ERR is also -1, so an empty selection is treated like the off entry.
    if (e == -1) {
      EnableWindow(GetDlgItem(child, 3287), 0);
      SetWatermarkState(settings, 0);
      settings->SetWatermarkIndex(0);
    } else {
      SelectWatermark(settings, e);
      SetWatermarkState(settings, 1);
      if (!noWatermarks) LoadCurrentWatermarkBitmap(child, context);
      FillWatermarkComboSelecting(child, context, e);
      EnableWindow(GetDlgItem(child, 3287), 1);
      settings->FitWatermarkSize();
    }
    CLayoutChild::UpdateStates(child, context);
    invalidate();
    // Compared with the values read before the change, so a choice that leaves index and state
    // alone is not noted.
    if (index != static_cast<SHORT>(settings->GetWatermarkIndex()) || state != GetWatermarkState(settings))
      NoteSettingChanged(child, context, 1);
  } else if (controlId == 3286) {
    const SHORT r = RunWatermarkModuleDialog(child, context, 1);
    if (r != 0) NoteSettingChanged(child, context, 1);
    const bool on = settings->IsWatermarkOn();
    // The returned index does not say whether the watermark is on: when the dialog's result is
    // refused it is the old index, and passing that for a watermark that is off would turn it on.
    FillWatermarkComboSelecting(child, context, on ? r : -1);
    EnableWindow(GetDlgItem(child, 3287), r != -1 && on);
    if (!noWatermarks) LoadCurrentWatermarkBitmap(child, context);
    settings->FitWatermarkSize();
    invalidate();
  } else if (controlId == 3287) {
    RunWatermarkModuleDialog(child, context, 0);
    // Mode 0 ends with the settings holding either the edited or the restored index, so it is read
    // from there.
    const LONG k = static_cast<SHORT>(settings->GetWatermarkIndex());
    ReloadWatermarkCombo(child, context, k);
    FillWatermarkComboSelecting(child, context, k);
    BuildWatermarkDisplayBitmap(child, context);
    FillWatermarkComboSelecting(child, context, k);
    invalidate();
  }
}
