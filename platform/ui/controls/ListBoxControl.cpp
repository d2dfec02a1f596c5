// The list box class: sorted or not, single, multiple or extended
// selection, owner-drawn fixed items, item data, LB_DIR, and LBN_SELCHANGE /
// LBN_DBLCLK (with LBS_NOTIFY), LBN_SETFOCUS and LBN_KILLFOCUS.

#include <algorithm>

#include "platform/ui/controls/BuiltinProcs.h"
#include "platform/ui/detail/ListItems.h"
#include "platform/ui/detail/Notify.h"
#include "platform/ui/detail/OwnerDraw.h"
#include "platform/ui/detail/Text.h"
#include "platform/ui/detail/UserActions.h"
#include "platform/ui/detail/WindowTable.h"

namespace ui::detail {

namespace {

// Runs a list box as a window procedure over per-window state that is attached at WM_NCCREATE and
// looked up again for each message. List messages read or edit that state directly, while mouse
// and key input goes through UserSelect, the one place that sends LBN_SELCHANGE. Selection is kept
// in two forms: an index for single-selection lists and a flag on each item for multiple and
// extended ones, with MultiSelect deciding which applies. Items are drawn by the owner, through
// DrawItem, and only for the owner-drawn styles.
constexpr UINT kDefaultItemHeight = 16;

struct ListBoxState : ControlState {
  ListBoxState(bool sorted, bool strings) : items(sorted, strings) {}
  ListItems items;
  // -1 means no selection; insertions and deletions shift the index so that it stays on the same
  // item.
  int current = -1;  // the selection of a single-selection list
  // In multiple-selection lists LB_GETCURSEL reports this index, and the arrow keys start from it.
  int caret = 0;
  // Index of the item drawn at y = 0; mouse hits add it back to the row number.
  int top = 0;
  UINT itemHeight = kDefaultItemHeight;
};

bool MultiSelect(HWND hwnd) { return (StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

bool OwnerDrawn(HWND hwnd) { return (StyleOf(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }

void Touch(HWND hwnd) {
  Changed(hwnd, WindowChange::State);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void NotifyIf(HWND hwnd, WORD code) {
  if (StyleOf(hwnd) & LBS_NOTIFY) NotifyCommand(hwnd, code);
}

// Selects on the user's behalf and tells the parent, unlike LB_SETCURSEL and LB_SETSEL, which
// change the selection without a notification.
void UserSelect(HWND hwnd, ListBoxState& s, int index) {
  if (!s.items.Valid(index)) return;
  if (GetFocus() != hwnd) SetFocus(hwnd);
  // SetFocus runs focus handlers before it returns, and one of them may destroy this window, so
  // that is checked before the state is used again.
  if (!IsWindow(hwnd)) return;
  if (MultiSelect(hwnd)) {
    const bool extended = (StyleOf(hwnd) & LBS_EXTENDEDSEL) != 0;
    // GetKeyState is negative while the key is down, so this branch is a click without Ctrl in an
    // extended list, which leaves one item selected. Ctrl, or a plain LBS_MULTIPLESEL list,
    // toggles the item instead.
    if (extended && GetKeyState(VK_CONTROL) >= 0) {
      for (int i = 0; i < s.items.Count(); ++i) s.items.At(i).selected = false;
      s.items.At(index).selected = true;
    } else {
      s.items.At(index).selected = !s.items.At(index).selected;
    }
  } else {
    // Choosing the current item again sends no LBN_SELCHANGE; a double click still gets its
    // LBN_DBLCLK, because the caller sends that.
    if (s.current == index) {
      s.caret = index;
      return;
    }
    s.current = index;
  }
  s.caret = index;
  Touch(hwnd);
  // Sent last, so a parent that asks for the selection from its handler gets the new one.
  NotifyIf(hwnd, LBN_SELCHANGE);
}

void Paint(HWND hwnd, ListBoxState& s) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even when nothing is drawn, because they validate the window;
  // without them WM_PAINT would keep coming back.
  HDC hdc = BeginPaint(hwnd, &ps);
  if (OwnerDrawn(hwnd)) {
    RECT client{};
    GetClientRect(hwnd, &client);
    for (int i = s.top; i < s.items.Count(); ++i) {
      const LONG y = static_cast<LONG>((i - s.top) * static_cast<int>(s.itemHeight));
      // Stops at the first row that starts below the client area, so a partly visible row is still
      // drawn. With height 16 and a client height of 40, rows at 0, 16 and 32 are drawn and the
      // one at 48 ends the loop.
      if (y >= client.bottom) break;
      const bool selected = MultiSelect(hwnd) ? s.items.At(i).selected : i == s.current;
      const RECT r{0, y, client.right, y + static_cast<LONG>(s.itemHeight)};
      DrawItem(hwnd, ODT_LISTBOX, static_cast<UINT>(i), ODA_DRAWENTIRE, selected ? ODS_SELECTED : 0, hdc, r,
               s.items.At(i).data);
    }
  }
  EndPaint(hwnd, &ps);
}

LRESULT CopyItemText(const ListBoxState& s, int index, LPARAM buffer) {
  if (!s.items.Valid(index)) return LB_ERR;
  // A list without strings hands out the item's data value, so the buffer must have room for a
  // ULONG_PTR.
  if (!s.items.HasStrings()) {
    *reinterpret_cast<ULONG_PTR*>(buffer) = s.items.At(index).data;
    return sizeof(ULONG_PTR);
  }
  const WString& text = s.items.TextOf(index);
  // The message carries no buffer size, so the limit comes from the text itself; the caller must
  // have room for LB_GETTEXTLEN plus the terminator.
  return CopyOut(text, reinterpret_cast<LPWSTR>(buffer), static_cast<int>(text.size()) + 1);
}

}  // namespace

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListBoxState* s = ControlOf<ListBoxState>(hwnd);
  if (!s && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wParam, lParam);
  const int index = static_cast<int>(wParam);
  switch (msg) {
    case WM_NCCREATE: {
      const DWORD style = static_cast<DWORD>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->style);
      // Strings are kept unless the list is owner-drawn without LBS_HASSTRINGS.
      const bool strings = !(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (style & LBS_HASSTRINGS);
      AttachControl<ListBoxState>(hwnd, (style & LBS_SORT) != 0, strings);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_CREATE:
      if (OwnerDrawn(hwnd)) s->itemHeight = MeasureItem(hwnd, ODT_LISTBOX, 0, kDefaultItemHeight, 0);
      return 0;
    case LB_ADDSTRING: {
      const int at = s->items.Add(lParam);
      // An item placed at or before the selected one pushes it down: with 2 selected, adding at 1
      // makes it 3. A current of -1 never passes the test.
      if (!MultiSelect(hwnd) && s->current >= at) ++s->current;
      Touch(hwnd);
      return at;
    }
    case LB_INSERTSTRING: {
      const int at = s->items.Insert(index, lParam);
      if (at < 0) return LB_ERR;
      if (!MultiSelect(hwnd) && s->current >= at) ++s->current;
      Touch(hwnd);
      return at;
    }
    case LB_DELETESTRING:
      if (!s->items.Remove(index)) return LB_ERR;
      // Deleting the selected item leaves no selection; deleting an earlier one moves the index
      // up, so 4 becomes 3 when item 2 goes.
      if (s->current == index) s->current = -1;
      else if (s->current > index) --s->current;
      Touch(hwnd);
      return s->items.Count();
    case LB_RESETCONTENT:
      s->items.Clear();
      s->current = -1;
      s->top = 0;
      s->caret = 0;
      Touch(hwnd);
      return 0;
    case LB_GETCOUNT:
      return s->items.Count();
    case LB_GETTEXT:
      return CopyItemText(*s, index, lParam);
    case LB_GETTEXTLEN:
      if (!s->items.Valid(index)) return LB_ERR;
      return s->items.HasStrings() ? static_cast<LRESULT>(s->items.TextOf(index).size()) : sizeof(ULONG_PTR);
    case LB_SETCURSEL:
      if (MultiSelect(hwnd)) return LB_ERR;
      // An index out of range, such as -1, clears the selection, and the answer is then LB_ERR
      // although the clearing took place.
      s->current = s->items.Valid(index) ? index : -1;
      if (s->current >= 0) s->caret = s->current;
      Touch(hwnd);
      return s->current >= 0 ? s->current : LB_ERR;
    case LB_GETCURSEL:
      return MultiSelect(hwnd) ? s->caret : s->current;
    case LB_SETSEL: {
      if (!MultiSelect(hwnd)) return LB_ERR;
      // This message carries the item in lParam and the on/off flag in wParam, so index is not
      // used here; item -1 means the whole list.
      const int which = static_cast<int>(lParam);
      if (which == -1) {
        for (int i = 0; i < s->items.Count(); ++i) s->items.At(i).selected = wParam != 0;
      } else if (s->items.Valid(which)) {
        s->items.At(which).selected = wParam != 0;
      } else {
        return LB_ERR;
      }
      Touch(hwnd);
      return 0;
    }
    case LB_GETSEL:
      if (!s->items.Valid(index)) return LB_ERR;
      return MultiSelect(hwnd) ? (s->items.At(index).selected ? 1 : 0) : (index == s->current ? 1 : 0);
    case LB_GETSELCOUNT: {
      if (!MultiSelect(hwnd)) return LB_ERR;
      int n = 0;
      for (int i = 0; i < s->items.Count(); ++i) n += s->items.At(i).selected ? 1 : 0;
      return n;
    }
    case LB_GETSELITEMS: {
      if (!MultiSelect(hwnd)) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lParam);
      int n = 0;
      // Here index is the caller's array capacity, which bounds how many indices are written.
      for (int i = 0; i < s->items.Count() && n < index; ++i) {
        if (s->items.At(i).selected) out[n++] = i;
      }
      return n;
    }
    case LB_GETITEMDATA:
      return s->items.Valid(index) ? static_cast<LRESULT>(s->items.At(index).data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!s->items.Valid(index)) return LB_ERR;
      s->items.At(index).data = static_cast<ULONG_PTR>(lParam);
      return 0;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return s->items.Find(index, lParam, msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      const int found = s->items.Find(index, lParam, false);
      if (found < 0) return LB_ERR;
      if (!MultiSelect(hwnd)) s->current = found;
      s->caret = found;
      Touch(hwnd);
      return found;
    }
    case LB_SETTOPINDEX:
      // Zero is accepted even in an empty list, where no index is valid.
      if (!s->items.Valid(index) && index != 0) return LB_ERR;
      s->top = index;
      Touch(hwnd);
      return 0;
    case LB_GETTOPINDEX:
      return s->top;
    case LB_SETCARETINDEX:
      if (!s->items.Valid(index)) return LB_ERR;
      s->caret = index;
      return 0;
    case LB_GETCARETINDEX:
      return s->caret;
    case LB_SETITEMHEIGHT:
      // Heights run from 1 to 255. Zero must be refused because the mouse handler divides by the
      // height.
      if (LOWORD(static_cast<DWORD>(lParam)) == 0 || LOWORD(static_cast<DWORD>(lParam)) > 255) return LB_ERR;
      s->itemHeight = LOWORD(static_cast<DWORD>(lParam));
      Touch(hwnd);
      return 0;
    case LB_GETITEMHEIGHT:
      return s->itemHeight;
    case LB_DIR:
      return AddDirectoryEntries(hwnd, LB_ADDSTRING, static_cast<UINT>(wParam), reinterpret_cast<LPCWSTR>(lParam));
    case UIM_USER_SELECT:
      UserSelect(hwnd, *s, index);
      return 0;
    case UIM_USER_DBLCLK:
      UserSelect(hwnd, *s, index);
      NotifyIf(hwnd, LBN_DBLCLK);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // With top 3, height 16 and y 40 the hit is 3 + 2 = 5. A click below the last item gives an
      // index that UserSelect rejects.
      const int hit = s->top + GET_Y_LPARAM(lParam) / static_cast<int>(s->itemHeight);
      SendMessageW(hwnd, msg == WM_LBUTTONDOWN ? UIM_USER_SELECT : UIM_USER_DBLCLK, static_cast<WPARAM>(hit), 0);
      return 0;
    }
    case WM_KEYDOWN: {
      const int from = MultiSelect(hwnd) ? s->caret : s->current;
      int to = from;
      // With nothing selected, from is -1, so Down gives 0; in an empty list it gives -1 again and
      // nothing happens.
      if (wParam == VK_DOWN) to = std::min(from + 1, s->items.Count() - 1);
      if (wParam == VK_UP) to = std::max(from - 1, 0);
      if (wParam == VK_HOME) to = 0;
      if (wParam == VK_END) to = s->items.Count() - 1;
      if (to != from && to >= 0) UserSelect(hwnd, *s, to);
      return 0;
    }
    case WM_SETFOCUS:
      NotifyCommand(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      NotifyCommand(hwnd, LBN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
      Paint(hwnd, *s);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace ui::detail
