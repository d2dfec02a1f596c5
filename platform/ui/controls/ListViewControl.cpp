// The list view class: items with sub-item texts, images, item data and
// states (selected, focused, check boxes as state images), columns, report
// and icon layouts, sorting and finding. State changes reach the owner as
// LVN_ITEMCHANGING (which may refuse) and LVN_ITEMCHANGED; a user's click
// also sends NM_CLICK, a double click NM_DBLCLK and LVN_ITEMACTIVATE.

#include <algorithm>
#include <vector>

#include "platform/base/strings/CodePage.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/controls/CommonProcs.h"
#include "platform/ui/detail/Notify.h"
#include "platform/ui/detail/Text.h"
#include "platform/ui/detail/UserActions.h"
#include "platform/ui/detail/WindowTable.h"

namespace ui::detail {

namespace {

// Runs a list view as a window procedure over per-window items and columns. ANSI and wide messages
// share the same helpers: ANSI records are widened on the way in, and texts are narrowed on the
// way out. Once an item exists, its state changes through ChangeState, which asks the owner first;
// SetItemState and UserSelect build the rules for one focus and one selection on top of it.
// Notifications run owner code before they return, so ChangeState and Delete check the window and
// index again before they write. ItemRect defines the layout, and hit testing is derived from it.
constexpr int kRowHeight = 17;
constexpr int kHeaderHeight = 20;
constexpr int kIconCellWidth = 75;
constexpr int kIconCellHeight = 70;

struct Item {
  // Never empty: it starts with one text, SetText only grows it, and deleting a column spares
  // entry 0. SortedPlace and Insert rely on that when they read texts[0] unchecked.
  std::vector<WString> texts{WString()};  // [0] is the item's own text
  // Set while the owner supplies the item's own text; TextOf then asks for it on each use.
  bool callback = false;
  int image = 0;
  LPARAM param = 0;
  // LVIS bits, including the state image number from bit 12 up, which holds the check box.
  UINT state = 0;
  int indent = 0;
};

struct Column {
  int format = LVCFMT_LEFT;
  int width = 50;
  WString text;
};

struct ListViewState : ControlState {
  std::vector<Item> items;
  std::vector<Column> columns;
  DWORD extended = 0;
  // Indexed by the wParam of LVM_SETIMAGELIST, 0 to 2. The handles are only stored and handed
  // back; nothing here destroys them.
  HIMAGELIST images[3] = {};
  // The item that most recently went from unselected to selected through ChangeState, unless set
  // by message; -1 means none. Insert and Delete shift it along with its item.
  int selectionMark = -1;
  int top = 0;
  // Background, text and text background in that order; CLR_INVALID marks a colour that has not
  // been set.
  COLORREF colours[3] = {CLR_INVALID, CLR_INVALID, CLR_INVALID};
};

bool Valid(const ListViewState& s, int i) { return i >= 0 && i < static_cast<int>(s.items.size()); }

void Touch(HWND hwnd) {
  Changed(hwnd, WindowChange::State);
  InvalidateRect(hwnd, nullptr, TRUE);
}

NMLISTVIEW Record(int item, UINT changed, UINT newState, UINT oldState, LPARAM param) {
  NMLISTVIEW nm{};
  nm.iItem = item;
  nm.uChanged = changed;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.lParam = param;
  return nm;
}

// Changes the state bits under mask of one item, asking the owner first.
bool ChangeState(HWND hwnd, ListViewState& s, int i, UINT state, UINT mask) {
  Item& item = s.items[static_cast<size_t>(i)];
  // Bits outside mask survive. With state 3 (focused and selected), mask LVIS_SELECTED and new
  // state 0, the result is 1, so the focus stays.
  const UINT next = (item.state & ~mask) | (state & mask);
  // Setting what is already there succeeds without any notification, so repeated calls do not
  // trouble the owner.
  if (next == item.state) return true;
  NMLISTVIEW nm = Record(i, LVIF_STATE, next, item.state, item.param);
  // A nonzero answer refuses the change, and the item stays as it was.
  if (NotifyParent(hwnd, nm.hdr, LVN_ITEMCHANGING)) return false;
  // The handler may have deleted items or destroyed the window. The item is also looked up by
  // index again from here on, because the reference taken above may no longer be valid once the
  // vector has changed.
  if (!IsWindow(hwnd) || !Valid(s, i)) return false;
  // Read again, so that LVN_ITEMCHANGED reports the state that is really being replaced.
  const UINT old = s.items[static_cast<size_t>(i)].state;
  s.items[static_cast<size_t>(i)].state = next;
  // Only the step from unselected to selected moves the mark; changing the focus or a check box
  // leaves it alone.
  if ((next & LVIS_SELECTED) && !(old & LVIS_SELECTED)) s.selectionMark = i;
  Touch(hwnd);
  NMLISTVIEW done = Record(i, LVIF_STATE, next, old, s.items[static_cast<size_t>(i)].param);
  NotifyParent(hwnd, done.hdr, LVN_ITEMCHANGED);
  return true;
}

// Sets state on one item, keeping one selection and one focus where the
// styles ask for it.
bool SetItemState(HWND hwnd, ListViewState& s, int i, UINT state, UINT mask) {
  if (i == -1) {
    bool all = true;
    // ChangeState stands to the left of && so that it runs for each item; one refusal makes the
    // result false but does not stop the loop.
    for (int k = 0; k < static_cast<int>(s.items.size()); ++k) all = ChangeState(hwnd, s, k, state, mask) && all;
    return all;
  }
  if (!Valid(s, i)) return false;
  // The old holder loses the focus before the new item gains it, so the owner hears of the two
  // changes in that order.
  if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) {
    for (int k = 0; k < static_cast<int>(s.items.size()); ++k) {
      if (k != i && (s.items[static_cast<size_t>(k)].state & LVIS_FOCUSED)) ChangeState(hwnd, s, k, 0, LVIS_FOCUSED);
    }
  }
  // Without LVS_SINGLESEL, setting the selected bit adds to the selection and leaves the other
  // items alone.
  if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (StyleOf(hwnd) & LVS_SINGLESEL)) {
    for (int k = 0; k < static_cast<int>(s.items.size()); ++k) {
      if (k != i && (s.items[static_cast<size_t>(k)].state & LVIS_SELECTED)) ChangeState(hwnd, s, k, 0, LVIS_SELECTED);
    }
  }
  return ChangeState(hwnd, s, i, state, mask);
}

WString TextOf(HWND hwnd, ListViewState& s, int i, int sub) {
  const Item& item = s.items[static_cast<size_t>(i)];
  if (sub == 0 && item.callback) {
    // The owner may either fill this buffer or point pszText at a string of its own, so the answer
    // is read through pszText and copied before the buffer goes out of scope.
    WCHAR buffer[260] = {};
    NMLVDISPINFOW info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = i;
    info.item.iSubItem = sub;
    info.item.pszText = buffer;
    info.item.cchTextMax = 260;
    info.item.lParam = item.param;
    NotifyParent(hwnd, info.hdr, LVN_GETDISPINFOW);
    return info.item.pszText ? WString(info.item.pszText) : WString();
  }
  // Items hold only as many texts as were set, so a sub-item beyond them reads as empty.
  return sub < static_cast<int>(item.texts.size()) ? item.texts[static_cast<size_t>(sub)] : WString();
}

// A W view of an A item; texts live in storage.
LVITEMW Widen(const LVITEMA& a, WString& storage) {
  LVITEMW w{a.mask, a.iItem, a.iSubItem, a.state, a.stateMask, nullptr, a.cchTextMax, a.iImage, a.lParam, a.iIndent};
  if ((a.mask & LVIF_TEXT) && a.pszText) {
    // The callback marker is a special pointer value and not a string, so it is translated to its
    // wide twin and must not reach AnsiToWide.
    if (a.pszText == LPSTR_TEXTCALLBACKA) {
      w.pszText = LPSTR_TEXTCALLBACKW;
    } else {
      storage = AnsiToWide(a.pszText);
      // The result points into storage, so the caller must keep storage alive and unchanged for as
      // long as it uses the record.
      w.pszText = storage.data();
    }
  }
  return w;
}

void SetText(Item& item, int sub, LPCWSTR text) {
  if (sub == 0 && text == LPSTR_TEXTCALLBACKW) {
    // The stored text is left as it was; TextOf ignores it while callback is set, but SortedPlace
    // still compares it.
    item.callback = true;
    return;
  }
  if (sub == 0) item.callback = false;
  // Fills any gap with empty texts: setting sub-item 3 on an item with one text gives four
  // entries, of which 1 and 2 are empty.
  if (sub >= static_cast<int>(item.texts.size())) item.texts.resize(static_cast<size_t>(sub) + 1);
  item.texts[static_cast<size_t>(sub)] = text ? WString(text) : WString();
}

// Returns where a new item belongs, or -1 when the style asks for no sorting. It relies on the
// existing items being in order already. If both sort styles are set, descending wins.
int SortedPlace(HWND hwnd, const ListViewState& s, const WString& text) {
  const DWORD style = StyleOf(hwnd);
  if (!(style & (LVS_SORTASCENDING | LVS_SORTDESCENDING))) return -1;
  const bool down = (style & LVS_SORTDESCENDING) != 0;
  int i = 0;
  for (; i < static_cast<int>(s.items.size()); ++i) {
    const int c = WStrCmpI(text, s.items[static_cast<size_t>(i)].texts[0]);
    // The comparison is strict, so a new item goes after its equals: adding b to a, b, b, c in
    // ascending order stops at c and returns 3.
    if (down ? c > 0 : c < 0) break;
  }
  return i;
}

LRESULT Insert(HWND hwnd, ListViewState& s, const LVITEMW& in) {
  // An item is created through its own text only; the texts of its sub-items are set afterwards.
  if (in.iSubItem != 0) return -1;
  Item item;
  if (in.mask & LVIF_TEXT) SetText(item, 0, in.pszText);
  if (in.mask & LVIF_IMAGE) item.image = in.iImage;
  if (in.mask & LVIF_PARAM) item.param = in.lParam;
  if (in.mask & LVIF_INDENT) item.indent = in.iIndent;
  // The initial state is stored directly, without LVN_ITEMCHANGING or LVN_ITEMCHANGED and without
  // moving the selection mark.
  if (in.mask & LVIF_STATE) item.state = in.state & in.stateMask;
  int at = SortedPlace(hwnd, s, item.texts[0]);
  // The requested place is used only in unsorted lists and is pulled into range: in a list of
  // three, 99 appends at 3 and -5 inserts at 0.
  if (at < 0) at = std::clamp(in.iItem, 0, static_cast<int>(s.items.size()));
  s.items.insert(s.items.begin() + at, item);
  if (s.selectionMark >= at) ++s.selectionMark;
  Touch(hwnd);
  NMLISTVIEW nm = Record(at, 0, 0, 0, item.param);
  // Sent once the item is in place, so the owner can already use its index.
  NotifyParent(hwnd, nm.hdr, LVN_INSERTITEM);
  return at;
}

BOOL SetItem(HWND hwnd, ListViewState& s, const LVITEMW& in) {
  if (!Valid(s, in.iItem)) return FALSE;
  Item& item = s.items[static_cast<size_t>(in.iItem)];
  if (in.mask & LVIF_TEXT) SetText(item, in.iSubItem, in.pszText);
  // Image, param and indent exist once per item, so they are ignored in a record that addresses a
  // sub-item.
  if (in.iSubItem == 0) {
    if (in.mask & LVIF_IMAGE) item.image = in.iImage;
    if (in.mask & LVIF_PARAM) item.param = in.lParam;
    if (in.mask & LVIF_INDENT) item.indent = in.iIndent;
  }
  Touch(hwnd);
  // State comes last because it runs owner code, after which the item reference must not be used.
  // A refusal returns FALSE, although the other fields have been stored by then.
  if (in.mask & LVIF_STATE) return SetItemState(hwnd, s, in.iItem, in.state, in.stateMask) ? TRUE : FALSE;
  return TRUE;
}

BOOL GetItem(HWND hwnd, ListViewState& s, LVITEMW& out, LPSTR ansiText) {
  if (!Valid(s, out.iItem)) return FALSE;
  const Item& item = s.items[static_cast<size_t>(out.iItem)];
  if (out.mask & LVIF_TEXT) {
    const WString text = TextOf(hwnd, s, out.iItem, out.iSubItem);
    // A non-null ansiText selects narrow output; LVM_GETITEMA passes its own buffer here and
    // leaves out.pszText null.
    if (ansiText) {
      CopyOutAnsi(text, ansiText, out.cchTextMax);
    } else {
      CopyOut(text, out.pszText, out.cchTextMax);
    }
  }
  if (out.mask & LVIF_IMAGE) out.iImage = item.image;
  if (out.mask & LVIF_PARAM) out.lParam = item.param;
  if (out.mask & LVIF_INDENT) out.iIndent = item.indent;
  // Only the bits named in stateMask are reported; the rest come back as zero.
  if (out.mask & LVIF_STATE) out.state = item.state & out.stateMask;
  return TRUE;
}

void Delete(HWND hwnd, ListViewState& s, int i) {
  NMLISTVIEW nm = Record(i, 0, 0, 0, s.items[static_cast<size_t>(i)].param);
  // Sent before the item goes, so the owner can still query it and release whatever its param
  // refers to.
  NotifyParent(hwnd, nm.hdr, LVN_DELETEITEM);
  if (!IsWindow(hwnd) || !Valid(s, i)) return;
  s.items.erase(s.items.begin() + i);
  // The mark is dropped with its own item and moves up when an earlier one goes: with mark 5,
  // deleting item 2 leaves 4.
  if (s.selectionMark == i) s.selectionMark = -1;
  else if (s.selectionMark > i) --s.selectionMark;
  Touch(hwnd);
}

RECT ItemRect(HWND hwnd, const ListViewState& s, int i) {
  RECT client{};
  GetClientRect(hwnd, &client);
  if ((StyleOf(hwnd) & LVS_TYPEMASK) == LVS_REPORT) {
    int width = 0;
    for (const auto& c : s.columns) width += c.width;
    const int header = (StyleOf(hwnd) & LVS_NOCOLUMNHEADER) ? 0 : kHeaderHeight;
    // With a header, top 2 and item 5, the row starts at 20 + 3 * 17 = 71 and ends at 88.
    const int y = header + (i - s.top) * kRowHeight;
    // A row reaches at least to the client's right edge, so a click beyond the last column still
    // hits the item.
    return RECT{0, y, std::max<LONG>(width, client.right), y + kRowHeight};
  }
  // At least one cell per row, which also keeps the divisions below from dividing by zero in a
  // narrow window. A client width of 300 gives 4 cells per row, so with top 0 item 5 sits in the
  // second row at x 75, y 70.
  const int perRow = std::max(1, static_cast<int>(client.right) / kIconCellWidth);
  const int x = (i % perRow) * kIconCellWidth;
  const int y = (i / perRow - s.top) * kIconCellHeight;
  return RECT{x, y, x + kIconCellWidth, y + kIconCellHeight};
}

int HitTest(HWND hwnd, const ListViewState& s, POINT pt) {
  for (int i = 0; i < static_cast<int>(s.items.size()); ++i) {
    const RECT r = ItemRect(hwnd, s, i);
    // PtInRect leaves out the right and bottom edges, so a point on the border of two neighbouring
    // cells belongs to just one of them.
    if (PtInRect(&r, pt)) return i;
  }
  return -1;
}

// Looks for a match after start, so -1 searches from the first item. Without LVFI_WRAP the search
// ends at the last item. With four items, start 2 and wrapping, it tries 3, 0, 1 and then 2
// itself.
int Find(HWND hwnd, ListViewState& s, int start, const LVFINDINFOW& info) {
  const int n = static_cast<int>(s.items.size());
  for (int k = 1; k <= n; ++k) {
    const int i = start + k;
    if (i >= n && !(info.flags & LVFI_WRAP)) break;
    // n cannot be zero here, because the loop does not run for an empty list.
    const int at = i % n;
    const Item& item = s.items[static_cast<size_t>(at)];
    // A search by param takes precedence over the string flags; with none of these flags set,
    // nothing matches.
    if (info.flags & LVFI_PARAM) {
      if (item.param == info.lParam) return at;
    } else if (info.flags & (LVFI_STRING | LVFI_PARTIAL)) {
      const WString text = TextOf(hwnd, s, at, 0);
      const WStringView wanted = info.psz ? WStringView(info.psz) : WStringView();
      // A partial search matches the beginning of the text and ignores case. The length is checked
      // first so that a shorter text cannot match. A null psz counts as an empty string.
      const bool hit = (info.flags & LVFI_PARTIAL)
                           ? text.size() >= wanted.size() && WStrEqualI(WStringView(text).substr(0, wanted.size()), wanted)
                           : WStrEqualI(text, wanted);
      if (hit) return at;
    }
  }
  return -1;
}

void UserSelect(HWND hwnd, ListViewState& s, int i) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  // Focus handlers run inside SetFocus and may destroy the window or remove items, so both are
  // checked after it.
  if (!IsWindow(hwnd) || !Valid(s, i)) return;
  // A plain click leaves only the clicked item selected.
  for (int k = 0; k < static_cast<int>(s.items.size()); ++k) {
    if (k != i && (s.items[static_cast<size_t>(k)].state & (LVIS_SELECTED | LVIS_FOCUSED))) {
      ChangeState(hwnd, s, k, 0, LVIS_SELECTED | LVIS_FOCUSED);
    }
  }
  // Both bits change in one call, so the owner gets one pair of notifications and can refuse
  // selection and focus together.
  ChangeState(hwnd, s, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  NMITEMACTIVATE click{};
  click.iItem = i;
  NotifyParent(hwnd, click.hdr, NM_CLICK);
}

LRESULT NotifyFocus(HWND hwnd, UINT code) {
  NMHDR nm{};
  return NotifyParent(hwnd, nm, code);
}

}  // namespace

LRESULT ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListViewState* s = ControlOf<ListViewState>(hwnd);
  if (!s && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wParam, lParam);
  const int index = static_cast<int>(wParam);
  // Declared outside the switch so that widened text outlives the Widen call and stays valid while
  // the helper reads the record.
  WString storage;
  switch (msg) {
    case WM_NCCREATE:
      AttachControl<ListViewState>(hwnd);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case LVM_INSERTITEMW:
      return Insert(hwnd, *s, *reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_INSERTITEMA:
      return Insert(hwnd, *s, Widen(*reinterpret_cast<const LVITEMA*>(lParam), storage));
    case LVM_SETITEMW:
      return SetItem(hwnd, *s, *reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_SETITEMA:
      return SetItem(hwnd, *s, Widen(*reinterpret_cast<const LVITEMA*>(lParam), storage));
    case LVM_GETITEMW:
      return GetItem(hwnd, *s, *reinterpret_cast<LVITEMW*>(lParam), nullptr);
    case LVM_GETITEMA: {
      auto* a = reinterpret_cast<LVITEMA*>(lParam);
      // Starts as a copy of the caller's record, so the fields that were not asked for go back
      // unchanged below. The text pointer stays null because the text is written straight to the
      // ANSI buffer.
      LVITEMW w{a->mask, a->iItem, a->iSubItem, a->state, a->stateMask, nullptr, a->cchTextMax, a->iImage, a->lParam, a->iIndent};
      const BOOL ok = GetItem(hwnd, *s, w, a->pszText);
      a->iImage = w.iImage;
      a->lParam = w.lParam;
      a->state = w.state;
      a->iIndent = w.iIndent;
      return ok;
    }
    case LVM_SETITEMTEXTW:
    case LVM_SETITEMTEXTA: {
      if (!Valid(*s, index)) return FALSE;
      // The message sets the text whatever the record's mask says.
      LVITEMA narrow{};
      if (msg == LVM_SETITEMTEXTA) {
        narrow = *reinterpret_cast<const LVITEMA*>(lParam);
        // Set on a copy, which leaves the caller's record alone. Widen converts the text only when
        // this bit is present.
        narrow.mask |= LVIF_TEXT;
      }
      LVITEMW item =
          msg == LVM_SETITEMTEXTW ? *reinterpret_cast<const LVITEMW*>(lParam) : Widen(narrow, storage);
      // Restricts the call to the text, and the next line takes the item from wParam, so whatever
      // else the record says has no effect.
      item.mask = LVIF_TEXT;
      item.iItem = index;
      return SetItem(hwnd, *s, item);
    }
    case LVM_GETITEMTEXTW:
    case LVM_GETITEMTEXTA: {
      if (!Valid(*s, index)) return 0;
      auto* item = reinterpret_cast<LVITEMW*>(lParam);  // iSubItem, pszText and cchTextMax sit alike in both forms
      const WString text = TextOf(hwnd, *s, index, item->iSubItem);
      if (msg == LVM_GETITEMTEXTW) return CopyOut(text, item->pszText, item->cchTextMax);
      return CopyOutAnsi(text, reinterpret_cast<LVITEMA*>(lParam)->pszText, item->cchTextMax);
    }
    case LVM_SETITEMSTATE: {
      const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      // The index is not checked here because -1 is meaningful: SetItemState applies it to all
      // items.
      return SetItemState(hwnd, *s, index, item->state, item->stateMask) ? TRUE : FALSE;
    }
    case LVM_GETITEMSTATE:
      return Valid(*s, index) ? static_cast<LRESULT>(s->items[static_cast<size_t>(index)].state & static_cast<UINT>(lParam)) : 0;
    case LVM_DELETEITEM:
      if (!Valid(*s, index)) return FALSE;
      Delete(hwnd, *s, index);
      return TRUE;
    case LVM_DELETEALLITEMS: {
      NMLISTVIEW nm = Record(-1, 0, 0, 0, 0);
      // An owner answering TRUE wants no notification per item.
      const bool quiet = NotifyParent(hwnd, nm.hdr, LVN_DELETEALLITEMS) != 0;
      // In the quiet case the list is emptied in one step; otherwise items go one by one from the
      // front through Delete, each with its LVN_DELETEITEM.
      if (quiet) {
        s->items.clear();
        s->selectionMark = -1;
        Touch(hwnd);
      } else {
        while (!s->items.empty() && IsWindow(hwnd)) Delete(hwnd, *s, 0);
      }
      return TRUE;
    }
    case LVM_GETITEMCOUNT:
      return static_cast<LRESULT>(s->items.size());
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(s->items.begin(), s->items.end(), [](const Item& i) { return (i.state & LVIS_SELECTED) != 0; });
    case LVM_GETNEXTITEM: {
      // Only the selected and focused flags are honoured, and an item must have all those asked
      // for. With neither, the test holds for any item, so the answer is simply the next index, or
      // -1 at the end.
      const UINT flags = static_cast<UINT>(lParam) & (LVNI_SELECTED | LVNI_FOCUSED);
      // Starts after the given index, so -1 begins at item 0 and passing back each answer walks
      // through all the matches.
      for (int i = index + 1; i < static_cast<int>(s->items.size()); ++i) {
        if ((s->items[static_cast<size_t>(i)].state & flags) == flags) return i;
      }
      return -1;
    }
    case LVM_FINDITEMW:
      return Find(hwnd, *s, index, *reinterpret_cast<const LVFINDINFOW*>(lParam));
    case LVM_FINDITEMA: {
      const auto* a = reinterpret_cast<const LVFINDINFOA*>(lParam);
      // psz is read only for string searches, since a search by param need not have set it.
      storage = a->psz && (a->flags & (LVFI_STRING | LVFI_PARTIAL)) ? AnsiToWide(a->psz) : WString();
      const LVFINDINFOW w{a->flags, storage.c_str(), a->lParam, a->pt, a->vkDirection};
      return Find(hwnd, *s, index, w);
    }
    case LVM_SORTITEMS: {
      auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
      // The callback gets the two items' params, not their indices or texts, plus the caller's
      // wParam. The sort is stable, so items that compare equal keep their order, and each item
      // takes its state along.
      std::stable_sort(s->items.begin(), s->items.end(), [&](const Item& a, const Item& b) {
        return compare(a.param, b.param, static_cast<LPARAM>(wParam)) < 0;
      });
      Touch(hwnd);
      return TRUE;
    }
    case LVM_INSERTCOLUMNW:
    case LVM_INSERTCOLUMNA: {
      const auto* c = reinterpret_cast<const LVCOLUMNW*>(lParam);  // the forms differ only in the text's type
      Column column;
      if (c->mask & LVCF_FMT) column.format = c->fmt;
      if (c->mask & LVCF_WIDTH) column.width = c->cx;
      if ((c->mask & LVCF_TEXT) && c->pszText) {
        column.text = msg == LVM_INSERTCOLUMNW ? WString(c->pszText)
                                               : AnsiToWide(reinterpret_cast<const LVCOLUMNA*>(lParam)->pszText);
      }
      // An index out of range is moved to the nearest end, so a large one appends; the place
      // actually used is returned.
      const int at = std::clamp(index, 0, static_cast<int>(s->columns.size()));
      s->columns.insert(s->columns.begin() + at, column);
      Touch(hwnd);
      return at;
    }
    case LVM_SETCOLUMNW:
    case LVM_SETCOLUMNA: {
      if (index < 0 || index >= static_cast<int>(s->columns.size())) return FALSE;
      const auto* c = reinterpret_cast<const LVCOLUMNW*>(lParam);
      Column& column = s->columns[static_cast<size_t>(index)];
      // Only the fields named in the mask change, so a caller can set the width without knowing
      // the text.
      if (c->mask & LVCF_FMT) column.format = c->fmt;
      if (c->mask & LVCF_WIDTH) column.width = c->cx;
      if ((c->mask & LVCF_TEXT) && c->pszText) {
        column.text = msg == LVM_SETCOLUMNW ? WString(c->pszText)
                                            : AnsiToWide(reinterpret_cast<const LVCOLUMNA*>(lParam)->pszText);
      }
      Touch(hwnd);
      return TRUE;
    }
    case LVM_GETCOLUMNW:
    case LVM_GETCOLUMNA: {
      if (index < 0 || index >= static_cast<int>(s->columns.size())) return FALSE;
      auto* c = reinterpret_cast<LVCOLUMNW*>(lParam);
      const Column& column = s->columns[static_cast<size_t>(index)];
      if (c->mask & LVCF_FMT) c->fmt = column.format;
      if (c->mask & LVCF_WIDTH) c->cx = column.width;
      if (c->mask & LVCF_TEXT) {
        if (msg == LVM_GETCOLUMNW) {
          CopyOut(column.text, c->pszText, c->cchTextMax);
        } else {
          CopyOutAnsi(column.text, reinterpret_cast<LVCOLUMNA*>(lParam)->pszText, c->cchTextMax);
        }
      }
      return TRUE;
    }
    case LVM_DELETECOLUMN:
      if (index < 0 || index >= static_cast<int>(s->columns.size())) return FALSE;
      s->columns.erase(s->columns.begin() + index);
      for (auto& item : s->items) {
        // Sub-item texts move with their columns: texts a, b, c become a, c when column 1 goes.
        // Column 0 keeps the item's own text, and items with fewer texts have nothing to remove.
        if (index < static_cast<int>(item.texts.size()) && index > 0) item.texts.erase(item.texts.begin() + index);
      }
      Touch(hwnd);
      return TRUE;
    case LVM_GETCOLUMNWIDTH:
      return index >= 0 && index < static_cast<int>(s->columns.size()) ? s->columns[static_cast<size_t>(index)].width : 0;
    case LVM_SETCOLUMNWIDTH:
      if (index < 0 || index >= static_cast<int>(s->columns.size())) return FALSE;
      s->columns[static_cast<size_t>(index)].width = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
      Touch(hwnd);
      return TRUE;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD old = s->extended;
      // A wParam of zero means all bits are replaced; otherwise only those in the mask. With style
      // 0x21, mask 0x20 and value 0, the result is 0x01.
      const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
      s->extended = (s->extended & ~mask) | (static_cast<DWORD>(lParam) & mask);
      Touch(hwnd);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return s->extended;
    case LVM_SETIMAGELIST: {
      if (wParam > 2) return 0;
      HIMAGELIST old = s->images[wParam];
      s->images[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
      Touch(hwnd);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
      return wParam <= 2 ? reinterpret_cast<LRESULT>(s->images[wParam]) : 0;
    case LVM_GETSELECTIONMARK:
      return s->selectionMark;
    case LVM_SETSELECTIONMARK: {
      const int old = s->selectionMark;
      s->selectionMark = static_cast<int>(lParam);
      return old;
    }
    case LVM_GETITEMRECT:
      if (!Valid(*s, index)) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = ItemRect(hwnd, *s, index);
      return TRUE;
    case LVM_HITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      info->iItem = HitTest(hwnd, *s, info->pt);
      info->flags = info->iItem >= 0 ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
      return info->iItem;
    }
    case LVM_ENSUREVISIBLE: {
      if (!Valid(*s, index)) return FALSE;
      RECT client{};
      GetClientRect(hwnd, &client);
      // A client height of 190 gives (190 - 20) / 17 = 10 rows; a very small window still counts
      // as one.
      const int perPage = std::max(1, static_cast<int>(client.bottom - kHeaderHeight) / kRowHeight);
      if (index < s->top) s->top = index;
      // Scrolls just far enough to put the item in the last row: with 10 rows, item 12 moves top
      // from 0 to 3. An item already in view leaves top alone.
      if (index >= s->top + perPage) s->top = index - perPage + 1;
      Touch(hwnd);
      return TRUE;
    }
    case LVM_GETTOPINDEX:
      return s->top;
    case LVM_GETCOUNTPERPAGE: {
      RECT client{};
      GetClientRect(hwnd, &client);
      return std::max(1, static_cast<int>(client.bottom - kHeaderHeight) / kRowHeight);
    }
    case LVM_SETBKCOLOR:
    case LVM_SETTEXTCOLOR:
    case LVM_SETTEXTBKCOLOR:
      s->colours[msg == LVM_SETBKCOLOR ? 0 : msg == LVM_SETTEXTCOLOR ? 1 : 2] = static_cast<COLORREF>(lParam);
      Touch(hwnd);
      return TRUE;
    // Positions are computed from the index on each use, so there is nothing to rearrange and a
    // repaint is enough.
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
    case LVM_ARRANGE:
      Touch(hwnd);
      return TRUE;
    case UIM_USER_SELECT:
      UserSelect(hwnd, *s, index);
      return 0;
    case UIM_USER_DBLCLK: {
      // Selection comes first, so the owner sees NM_CLICK, then NM_DBLCLK, then LVN_ITEMACTIVATE.
      UserSelect(hwnd, *s, index);
      NMITEMACTIVATE dbl{};
      dbl.iItem = index;
      NotifyParent(hwnd, dbl.hdr, NM_DBLCLK);
      NMITEMACTIVATE activate{};
      activate.iItem = index;
      NotifyParent(hwnd, activate.hdr, LVN_ITEMACTIVATE);
      return 0;
    }
    case UIM_USER_TOGGLE: {
      if (!Valid(*s, index)) return 0;
      // Check boxes are state images 1 (clear) and 2 (ticked).
      const UINT image = (s->items[static_cast<size_t>(index)].state & LVIS_STATEIMAGEMASK) >> 12;
      ChangeState(hwnd, *s, index, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const int hit = HitTest(hwnd, *s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      // A click on empty space is ignored and leaves the selection as it is.
      if (hit >= 0) SendMessageW(hwnd, msg == WM_LBUTTONDOWN ? UIM_USER_SELECT : UIM_USER_DBLCLK, static_cast<WPARAM>(hit), 0);
      return 0;
    }
    case WM_KEYDOWN: {
      // The answer is -1 when no item has the focus: Down then selects item 0, and Up does
      // nothing.
      const int focus = static_cast<int>(SendMessageW(hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
      if (wParam == VK_DOWN && focus + 1 < static_cast<int>(s->items.size())) UserSelect(hwnd, *s, focus + 1);
      if (wParam == VK_UP && focus > 0) UserSelect(hwnd, *s, focus - 1);
      return 0;
    }
    case WM_SETFOCUS:
      NotifyFocus(hwnd, NM_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      NotifyFocus(hwnd, NM_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace ui::detail
