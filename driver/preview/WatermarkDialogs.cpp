/*
 * Runs two modal dialogs over a private copy of the watermark records and returns the edited copy
 * as a new global block. Both exports go through one runner, which hands the dialog procedure the
 * address of a session on its stack and passes count and selection back only after OK. The
 * procedures and their helpers change that session alone, through little-endian fields at fixed
 * offsets in each record. A mark is known by its position in the array, so adding or deleting one
 * renumbers the records and adjusts the selection.
 */
#include "driver/preview/WatermarkDialogs.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "driver/ui/config/files/WatermarkFileRecords.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/system/resources/ResourceAccess.h"
#include "platform/ui/window/WinUser.h"

namespace {

// Stands for no selection; it has to be ruled out before the selection is used as an index.
constexpr WORD kNone = 0xFFFF;
constexpr LONG kResourceMarkKind = 2;
constexpr LONG kTextMarkKind = 3;
constexpr LONG kFileMarkKind = 1;
constexpr LONG kDefaultSize = 40;
constexpr LONG kDefaultDensity = 50;

// The records being edited: a copy of the caller's array; the caller's own
// array is never written.
struct Session {
  HMODULE resources;
  std::vector<BYTE> records;
  // Must match the size of records divided by the record size; AddMark and DeleteMark change both
  // together.
  LONG count;
  WORD selected;
  // Limits only the marks that are not built in.
  LONG capacity;
};

// Does not check the index. The pointer is stale once records is resized or erased from, so take
// it again after such a change.
BYTE* Record(Session& s, LONG index) { return s.records.data() + static_cast<std::size_t>(index) * wat::kRecordSize; }

LONG Kind(Session& s, LONG index) {
  return static_cast<LONG>(LoadLE32(Record(s, index) + offsetof(wat::MarkRecord, kind)));
}
// Whatever is not of kind 2 or 3 counts as the user's own mark, which may be renamed and deleted
// and counts against the capacity.
bool IsBuiltIn(Session& s, LONG index) {
  const LONG kind = Kind(s, index);
  return kind == kResourceMarkKind || kind == kTextMarkKind;
}

// Ends the output with a zero whether or not the field has one. Names are read with a capacity one
// above the field's length, so even a field filled to its last unit comes out whole.
void ReadText(const BYTE* field, UINT chars, WCHAR* out, UINT capacity) {
  UINT n = 0;
  for (; n + 1 < capacity && n < chars; ++n) {
    out[n] = static_cast<WCHAR>(LoadLE16(field + 2 * n));
    if (!out[n]) break;
  }
  out[std::min(n, capacity - 1)] = 0;
}

// Clears the field first, so nothing of a longer old text remains, and writes at most chars - 1
// units to keep a terminator.
void WriteText(BYTE* field, UINT chars, const WCHAR* text) {
  std::memset(field, 0, 2 * chars);
  for (UINT n = 0; n + 1 < chars && text[n]; ++n) StoreLE16(field + 2 * n, text[n]);
}

// Control and string numbers share a range: in Say(dialog, s, 3708, 3702) the first is the control
// and the second the string. Without a resource module the control is emptied.
void Say(HWND dialog, Session& s, int control, UINT stringId) {
  WCHAR text[260] = {};
  if (s.resources) LoadStringW(s.resources, stringId, text, 260);
  SetDlgItemTextW(dialog, control, text);
}

// The rows are added in record order, and the handlers use a row number directly as a record
// index. That holds only while the template's list box does not sort. Resetting the list drops its
// selection, so it is set again at the end.
void FillList(HWND dialog, Session& s) {
  HWND list = GetDlgItem(dialog, 3701);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (LONG i = 0; i < s.count; ++i) {
    WCHAR name[wat::kNameChars + 1] = {};
    ReadText(Record(s, i) + offsetof(wat::MarkRecord, name), wat::kNameChars, name, wat::kNameChars + 1);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  if (s.selected != kNone && s.selected < s.count) SendMessageW(list, LB_SETCURSEL, s.selected, 0);
}

// The first 16 bits of a record hold its own index, which goes wrong for the records after a
// deleted one.
void RenumberRecords(Session& s) {
  for (LONG i = 0; i < s.count; ++i) StoreLE16(Record(s, i), static_cast<WORD>(i));
}

void AddMark(HWND dialog, Session& s) {
  WCHAR name[wat::kNameChars + 1] = {}, path[wat::kPathChars] = {};
  GetDlgItemTextW(dialog, 3702, name, wat::kNameChars + 1);
  GetDlgItemTextW(dialog, 3703, path, wat::kPathChars);
  if (!name[0] || !path[0]) {
    Say(dialog, s, 3708, 3702);
    return;
  }
  // Built-in marks are left out of the count: with 5 records, 3 of them built in, users is 2.
  LONG users = 0;
  for (LONG i = 0; i < s.count; ++i) users += IsBuiltIn(s, i) ? 0 : 1;
  if (users >= s.capacity) {
    Say(dialog, s, 3708, 3701);
    return;
  }
  // Growing the vector may move it, so both record pointers below are taken afterwards.
  s.records.resize(static_cast<std::size_t>(s.count + 1) * wat::kRecordSize);
  BYTE* mark = Record(s, s.count);
  std::memset(mark, 0, wat::kRecordSize);
  // A new mark looks as the first mark does until it is edited.
  if (s.count > 0) {
    const BYTE* model = Record(s, 0);
    // Only the look is copied from the first mark; kind, name and path are set for the new mark
    // further down.
    for (std::size_t offset : {offsetof(wat::MarkRecord, word122), offsetof(wat::MarkRecord, onValue),
                               offsetof(wat::MarkRecord, size), offsetof(wat::MarkRecord, density)})
      StoreLE16(mark + offset, LoadLE16(model + offset));
    std::memcpy(mark + offsetof(wat::MarkRecord, bytes126), model + offsetof(wat::MarkRecord, bytes126), 16);
    std::memcpy(mark + offsetof(wat::MarkRecord, color), model + offsetof(wat::MarkRecord, color), 4);
  } else {
    StoreLE16(mark + offsetof(wat::MarkRecord, size), kDefaultSize);
    StoreLE16(mark + offsetof(wat::MarkRecord, density), kDefaultDensity);
  }
  StoreLE32(mark + offsetof(wat::MarkRecord, kind), kFileMarkKind);
  // A mark just added is the one the user wants printed.
  StoreLE16(mark + offsetof(wat::MarkRecord, onValue), 1);
  WriteText(mark + offsetof(wat::MarkRecord, name), wat::kNameChars, name);
  WriteText(mark + offsetof(wat::MarkRecord, bitmapPath), wat::kPathChars, path);
  // The count before the increment is the index of the new last record: with 4 marks it is
  // selected as 4 and the count becomes 5.
  s.selected = static_cast<WORD>(s.count);
  ++s.count;
  RenumberRecords(s);
  FillList(dialog, s);
  SetDlgItemTextW(dialog, 3708, u"");
}

void DeleteMark(HWND dialog, Session& s) {
  const LRESULT chosen = SendDlgItemMessageW(dialog, 3701, LB_GETCURSEL, 0, 0);
  // With no row chosen the list box answers LB_ERR, which is negative.
  if (chosen < 0 || chosen >= s.count) return;
  const LONG index = static_cast<LONG>(chosen);
  if (IsBuiltIn(s, index)) {
    Say(dialog, s, 3708, 3700);
    return;
  }
  s.records.erase(s.records.begin() + static_cast<std::ptrdiff_t>(index) * wat::kRecordSize,
                  s.records.begin() + static_cast<std::ptrdiff_t>(index + 1) * wat::kRecordSize);
  --s.count;
  // Keeps the selection on the same mark. After deleting index 2, a selection of 5 becomes 4, one
  // of 1 stays, and one of 2 becomes none.
  if (s.selected == index) s.selected = kNone;
  else if (s.selected != kNone && s.selected > index) --s.selected;
  RenumberRecords(s);
  FillList(dialog, s);
  SetDlgItemTextW(dialog, 3708, u"");
}

INT_PTR AddDeleteProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = reinterpret_cast<Session*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    s = reinterpret_cast<Session*>(lParam);
    // One less than the field, for the terminator that WriteText keeps.
    SendDlgItemMessageW(dialog, 3702, EM_LIMITTEXT, wat::kNameChars - 1, 0);
    SendDlgItemMessageW(dialog, 3703, EM_LIMITTEXT, wat::kPathChars - 1, 0);
    FillList(dialog, *s);
    return 1;
  }
  // Windows sends some messages before WM_INITDIALOG, when the session pointer is still null.
  if (message != WM_COMMAND || !s) return 0;
  switch (LOWORD(wParam)) {
    case 3701:
      if (HIWORD(wParam) == LBN_SELCHANGE) {
        const LRESULT chosen = SendDlgItemMessageW(dialog, 3701, LB_GETCURSEL, 0, 0);
        if (chosen >= 0) s->selected = static_cast<WORD>(chosen);
      }
      return 1;
    case 3704: AddMark(dialog, *s); return 1;
    case 3705: DeleteMark(dialog, *s); return 1;
    // Nothing is saved here, because each change has already been made in the session; Cancel
    // makes RunDialog drop the session with all of them.
    case IDOK: EndDialog(dialog, IDOK); return 1;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return 1;
    default: return 0;
  }
}

// The number is read as unsigned, so a minus sign fails like any other text. The value is written
// only on success.
bool ReadPercent(HWND dialog, int id, LONG* value) {
  BOOL ok = 0;
  const UINT v = GetDlgItemInt(dialog, id, &ok, 0);
  if (!ok || v < 1 || v > 100) return false;
  *value = static_cast<LONG>(v);
  return true;
}

INT_PTR EditProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* s = reinterpret_cast<Session*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    s = reinterpret_cast<Session*>(lParam);
    // RunDialog has already refused a missing or out-of-range selection for this template, so the
    // index is good here.
    BYTE* mark = Record(*s, s->selected);
    WCHAR name[wat::kNameChars + 1] = {};
    ReadText(mark + offsetof(wat::MarkRecord, name), wat::kNameChars, name, wat::kNameChars + 1);
    SetDlgItemTextW(dialog, 3711, name);
    SendDlgItemMessageW(dialog, 3711, EM_LIMITTEXT, wat::kNameChars - 1, 0);
    if (IsBuiltIn(*s, s->selected)) {
      SendDlgItemMessageW(dialog, 3711, EM_SETREADONLY, 1, 0);
      Say(dialog, *s, 3714, 3703);
    }
    SetDlgItemInt(dialog, 3712, static_cast<SHORT>(LoadLE16(mark + offsetof(wat::MarkRecord, size))), 0);
    SetDlgItemInt(dialog, 3713, static_cast<SHORT>(LoadLE16(mark + offsetof(wat::MarkRecord, density))), 0);
    return 1;
  }
  if (message != WM_COMMAND || !s) return 0;
  if (LOWORD(wParam) == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
    return 1;
  }
  if (LOWORD(wParam) != IDOK) return 0;
  LONG size = 0, density = 0;
  WCHAR name[wat::kNameChars + 1] = {};
  GetDlgItemTextW(dialog, 3711, name, wat::kNameChars + 1);
  // All three entries are checked before the record is touched; a refused OK changes nothing and
  // keeps the dialog open.
  if (!ReadPercent(dialog, 3712, &size) || !ReadPercent(dialog, 3713, &density) || !name[0]) {
    Say(dialog, *s, 3714, 3702);
    return 1;
  }
  BYTE* mark = Record(*s, s->selected);
  StoreLE16(mark + offsetof(wat::MarkRecord, size), static_cast<WORD>(size));
  StoreLE16(mark + offsetof(wat::MarkRecord, density), static_cast<WORD>(density));
  if (!IsBuiltIn(*s, s->selected)) WriteText(mark + offsetof(wat::MarkRecord, name), wat::kNameChars, name);
  EndDialog(dialog, IDOK);
  return 1;
}

// Runs one dialog over a copy of the records; the copy goes back in a new
// locked global block when the user confirmed it.
void* RunDialog(UINT templateId, DLGPROC procedure, HWND owner, HMODULE resources, const BYTE* records, LONG* count,
                WORD* selected, WORD capacity) {
  if (!records || !count || !selected || *count < 0) return nullptr;
  Session session{resources, {}, *count, *selected, capacity};
  session.records.assign(records, records + static_cast<std::size_t>(*count) * wat::kRecordSize);
  // Only the editing dialog needs a selected record; the list dialog also opens with an empty
  // array or no selection.
  if (templateId == 3710 && (session.selected == kNone || session.selected >= session.count)) return nullptr;
  // The call returns only when the dialog has ended, so the session on this stack outlives its use
  // by the procedure.
  if (DialogBoxParamW(resources, MAKEINTRESOURCEW(templateId), owner, procedure,
                      reinterpret_cast<LPARAM>(&session)) != IDOK)
    return nullptr;
  // When the last mark has been deleted the size would be 0, and a movable block of that size
  // cannot be locked. One byte keeps an empty list apart from the null that means cancelled.
  const std::size_t size = std::max<std::size_t>(session.records.size(), 1);
  void* block = GlobalLock(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size));
  // Count and selection are written only after this point, so a null answer leaves the caller's
  // values unchanged.
  if (!block) return nullptr;
  std::memcpy(block, session.records.data(), session.records.size());
  *count = session.count;
  *selected = session.selected;
  return block;
}

}  // namespace

// The unnamed arguments keep the signature that both exports share and are not used.
extern "C" void* PreWatermarkDialog(HWND owner, HMODULE resources, BYTE* records, LONG* count, WORD* selected,
                                    WORD userCapacity, ULONGLONG, const LONG*, ULONGLONG, const WatermarkHelpBlock*,
                                    const void*) {
  return RunDialog(3710, &EditProc, owner, resources, records, count, selected, userCapacity);
}

extern "C" void* PreWaterAddDeleteDlg(HWND owner, HMODULE resources, BYTE* records, LONG* count, WORD* selected,
                                      WORD userCapacity, ULONGLONG, const LONG*, ULONGLONG,
                                      const WatermarkHelpBlock*, const void*) {
  return RunDialog(3700, &AddDeleteProc, owner, resources, records, count, selected, userCapacity);
}
