// The combo box class: drop-down lists, editable drop-downs and simple
// combos, sorted or not, owner-drawn fixed, with item data. A user's pick
// from the list sends CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK and
// CBN_CLOSEUP; typing into the edit field sends CBN_EDITUPDATE then
// CBN_EDITCHANGE, and WM_UNDO takes the field back to the text it had
// before the user's last change, a run of typing whole, as the edit
// class's one level of undo.

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/ui/controls/BuiltinProcs.h"
#include "platform/ui/detail/ListItems.h"
#include "platform/ui/detail/Notify.h"
#include "platform/ui/detail/OwnerDraw.h"
#include "platform/ui/detail/Text.h"
#include "platform/ui/detail/TypingRun.h"
#include "platform/ui/detail/UserActions.h"
#include "platform/ui/detail/WindowTable.h"

namespace ui::detail {

namespace {

constexpr UINT kDefaultItemHeight = 16;
constexpr UINT kDefaultFieldHeight = 18;
// The frame around the selection field, both sides together.
constexpr int kFieldFrame = 4;

struct ComboState : ControlState {
  ComboState(bool sorted, bool strings) : items(sorted, strings) {}
  ListItems items;
  int current = -1;
  WString edit;  // the edit field of an editable combo
  // What the field held before the user's last change, which undo puts
  // back (and undo again the change); none once a program set the text.
  WString undoEdit;
  bool canUndo = false;
  TypingRun run;
  size_t limit = 0x7FFFFFFE;
  DWORD editSel = 0;
  bool dropped = false;
  UINT itemHeight = kDefaultItemHeight;
  UINT fieldHeight = kDefaultFieldHeight;
  int droppedWidth = 0;
};

DWORD Kind(HWND hwnd) { return StyleOf(hwnd) & 3; }
bool Editable(HWND hwnd) { return Kind(hwnd) != CBS_DROPDOWNLIST; }
bool OwnerDrawn(HWND hwnd) { return (StyleOf(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

void Touch(HWND hwnd) {
  Changed(hwnd, WindowChange::State);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void Select(HWND hwnd, ComboState& s, int index) {
  s.current = s.items.Valid(index) ? index : -1;
  if (Editable(hwnd)) s.edit = s.current >= 0 && s.items.HasStrings() ? s.items.TextOf(s.current) : WString();
  s.canUndo = false;
  s.run.End();
  Touch(hwnd);
}

// The field's text replaced by the user's (a key typed, its caret at
// `typedCaret`, a paste, an undo): the list keeps no item chosen, and the
// owner hears of the change. The change is one undo step back to the text
// the field had, a key that goes on with a run of typing one with the
// run's other keys, though the owner chose an item or wrote the text again
// as it took it (a folder typed into the Open dialog, which its history
// takes in and chooses).
void UserEdit(HWND hwnd, ComboState& s, WString text, std::optional<size_t> typedCaret) {
  const TypingRun run = s.run;
  const WString typed = text;
  WString before = std::exchange(s.edit, std::move(text));
  // Typed text is the field's own, no longer the item chosen before: the
  // backend no longer shows that item's text over what is being typed.
  s.current = -1;
  Touch(hwnd);
  NotifyCommand(hwnd, CBN_EDITUPDATE);
  NotifyCommand(hwnd, CBN_EDITCHANGE);
  if (!IsWindow(hwnd)) return;
  const bool joins = typedCaret && run.Continues(before, typed, *typedCaret);
  if (!joins) s.undoEdit = std::move(before);
  s.canUndo = true;
  s.run = run;
  if (typedCaret) {
    s.run.Typed(typed, *typedCaret, s.edit);
  } else {
    s.run.End();
  }
}

void ShowDropDown(HWND hwnd, ComboState& s, bool show) {
  if (Kind(hwnd) == CBS_SIMPLE || s.dropped == show) return;
  if (show) {
    NotifyCommand(hwnd, CBN_DROPDOWN);
    s.dropped = true;
  } else {
    s.dropped = false;
    NotifyCommand(hwnd, CBN_CLOSEUP);
  }
  Touch(hwnd);
}

void UserSelect(HWND hwnd, ComboState& s, int index) {
  if (!s.items.Valid(index)) return;
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd)) return;
  ShowDropDown(hwnd, s, true);
  const bool changed = index != s.current;
  Select(hwnd, s, index);
  if (changed) NotifyCommand(hwnd, CBN_SELCHANGE);
  NotifyCommand(hwnd, CBN_SELENDOK);
  ShowDropDown(hwnd, s, false);
}

void Paint(HWND hwnd, ComboState& s) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (OwnerDrawn(hwnd)) {
    RECT r{};
    GetClientRect(hwnd, &r);
    r.bottom = std::min<LONG>(r.bottom, static_cast<LONG>(s.fieldHeight));
    const ULONG_PTR data = s.current >= 0 ? s.items.At(s.current).data : 0;
    DrawItem(hwnd, ODT_COMBOBOX, static_cast<UINT>(s.current), ODA_DRAWENTIRE, ODS_COMBOBOXEDIT, hdc, r, data);
  }
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ComboState* s = ControlOf<ComboState>(hwnd);
  if (!s && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wParam, lParam);
  const int index = static_cast<int>(wParam);
  switch (msg) {
    case WM_NCCREATE: {
      const DWORD style = static_cast<DWORD>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->style);
      const bool strings = !(style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) || (style & CBS_HASSTRINGS);
      AttachControl<ComboState>(hwnd, (style & CBS_SORT) != 0, strings);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_CREATE: {
      if (OwnerDrawn(hwnd)) {
        s->fieldHeight = MeasureItem(hwnd, ODT_COMBOBOX, static_cast<UINT>(-1), kDefaultFieldHeight, 0);
        s->itemHeight = MeasureItem(hwnd, ODT_COMBOBOX, 0, kDefaultItemHeight, 0);
      }
      // The height asked for includes the dropped list; the window itself is
      // the selection field, as tall as its text and frame.
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      const int closed = static_cast<int>(s->fieldHeight) + kFieldFrame;
      if (Kind(hwnd) != CBS_SIMPLE && cs->cy > closed) {
        SetWindowPos(hwnd, nullptr, 0, 0, cs->cx, closed, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    }
    case WM_SETTEXT:
      if (Editable(hwnd)) {
        s->edit = lParam ? WString(reinterpret_cast<LPCWSTR>(lParam)) : WString();
        s->canUndo = false;
        s->run.End();
        Touch(hwnd);
        return TRUE;
      } else {
        const int found = s->items.Find(-1, lParam, true);
        if (found < 0) return CB_ERR;
        Select(hwnd, *s, found);
        return TRUE;
      }
    case WM_GETTEXT: {
      const WString& text = Editable(hwnd) ? s->edit
                            : (s->current >= 0 && s->items.HasStrings()) ? s->items.TextOf(s->current)
                                                                          : WString();
      return CopyOut(text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    }
    case WM_GETTEXTLENGTH:
      if (Editable(hwnd)) return static_cast<LRESULT>(s->edit.size());
      return s->current >= 0 && s->items.HasStrings() ? static_cast<LRESULT>(s->items.TextOf(s->current).size()) : 0;
    case UIM_USER_SETTEXT: {
      if (!Editable(hwnd)) return FALSE;
      if (GetFocus() != hwnd) SetFocus(hwnd);
      const WString text = lParam ? WString(reinterpret_cast<LPCWSTR>(lParam)) : WString();
      // A key that would take the field past its limit is refused whole, as
      // the edit class refuses it, so that nothing the field holds is cut
      // off to make room for it; a longer text the program put in can still
      // be shortened.
      if (text.size() > std::max(s->limit, s->edit.size())) return FALSE;
      if (text == s->edit) return TRUE;
      UserEdit(hwnd, *s, text, TypedCaretOf(wParam));
      return TRUE;
    }
    // Ctrl+Z and Alt+Backspace in the field, as in an edit box.
    case WM_UNDO:
      if (!Editable(hwnd) || !s->canUndo) return FALSE;
      UserEdit(hwnd, *s, s->undoEdit, std::nullopt);
      return TRUE;
    case UIM_USER_SELECT:
      UserSelect(hwnd, *s, index);
      return 0;
    case UIM_USER_DBLCLK:
      UserSelect(hwnd, *s, index);
      if (Kind(hwnd) == CBS_SIMPLE) NotifyCommand(hwnd, CBN_DBLCLK);
      return 0;
    case CB_ADDSTRING: {
      const int at = s->items.Add(lParam);
      if (s->current >= at) ++s->current;
      Touch(hwnd);
      return at;
    }
    case CB_INSERTSTRING: {
      const int at = s->items.Insert(index, lParam);
      if (at < 0) return CB_ERR;
      if (s->current >= at) ++s->current;
      Touch(hwnd);
      return at;
    }
    case CB_DELETESTRING:
      if (!s->items.Remove(index)) return CB_ERR;
      if (s->current == index) s->current = -1;
      else if (s->current > index) --s->current;
      Touch(hwnd);
      return s->items.Count();
    case CB_RESETCONTENT:
      s->items.Clear();
      s->current = -1;
      if (Editable(hwnd)) s->edit.clear();
      s->canUndo = false;
      s->run.End();
      Touch(hwnd);
      return CB_OKAY;
    case CB_GETCOUNT:
      return s->items.Count();
    case CB_GETCURSEL:
      return s->current;
    case CB_SETCURSEL:
      Select(hwnd, *s, index);
      return s->current >= 0 ? s->current : CB_ERR;
    case CB_GETLBTEXT:
      if (!s->items.Valid(index)) return CB_ERR;
      if (!s->items.HasStrings()) {
        *reinterpret_cast<ULONG_PTR*>(lParam) = s->items.At(index).data;
        return sizeof(ULONG_PTR);
      }
      return CopyOut(s->items.TextOf(index), reinterpret_cast<LPWSTR>(lParam),
                     static_cast<int>(s->items.TextOf(index).size()) + 1);
    case CB_GETLBTEXTLEN:
      if (!s->items.Valid(index)) return CB_ERR;
      return s->items.HasStrings() ? static_cast<LRESULT>(s->items.TextOf(index).size()) : sizeof(ULONG_PTR);
    case CB_GETITEMDATA:
      return s->items.Valid(index) ? static_cast<LRESULT>(s->items.At(index).data) : CB_ERR;
    case CB_SETITEMDATA:
      if (!s->items.Valid(index)) return CB_ERR;
      s->items.At(index).data = static_cast<ULONG_PTR>(lParam);
      return CB_OKAY;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: {
      const int found = s->items.Find(index, lParam, msg == CB_FINDSTRINGEXACT);
      return found >= 0 ? found : CB_ERR;
    }
    case CB_SELECTSTRING: {
      const int found = s->items.Find(index, lParam, false);
      if (found < 0) return CB_ERR;
      Select(hwnd, *s, found);
      return found;
    }
    case CB_SHOWDROPDOWN:
      ShowDropDown(hwnd, *s, wParam != 0);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s->dropped ? TRUE : FALSE;
    case CB_LIMITTEXT:
      if (!Editable(hwnd)) return FALSE;
      s->limit = wParam ? static_cast<size_t>(wParam) : 0x7FFFFFFE;
      return TRUE;
    case CB_GETEDITSEL:
      if (!Editable(hwnd)) return CB_ERR;
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = LOWORD(s->editSel);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = HIWORD(s->editSel);
      return s->editSel;
    case CB_SETEDITSEL:
      if (!Editable(hwnd)) return CB_ERR;
      s->editSel = static_cast<DWORD>(lParam);
      return TRUE;
    case EM_SETSEL:
      // The dialog manager's, as it gives the field the keyboard.
      if (!Editable(hwnd)) return FALSE;
      s->editSel = MAKELONG(static_cast<WORD>(wParam), static_cast<WORD>(lParam));
      return TRUE;
    case CB_SETITEMHEIGHT:
      if (index == -1) {
        s->fieldHeight = static_cast<UINT>(lParam);
      } else {
        s->itemHeight = static_cast<UINT>(lParam);
      }
      Touch(hwnd);
      return 0;
    case CB_GETITEMHEIGHT:
      return index == -1 ? s->fieldHeight : s->itemHeight;
    case CB_SETDROPPEDWIDTH:
      s->droppedWidth = index;
      return s->droppedWidth;
    case CB_GETDROPPEDWIDTH: {
      RECT r{};
      GetClientRect(hwnd, &r);
      return std::max<LRESULT>(s->droppedWidth, r.right);
    }
    case CB_GETDROPPEDCONTROLRECT: {
      RECT r{};
      GetWindowRect(hwnd, &r);
      r.bottom = r.top + static_cast<LONG>(s->fieldHeight + s->itemHeight * static_cast<UINT>(std::min(s->items.Count(), 30)));
      *reinterpret_cast<RECT*>(lParam) = r;
      return TRUE;
    }
    case CB_DIR:
      return AddDirectoryEntries(hwnd, CB_ADDSTRING, static_cast<UINT>(wParam), reinterpret_cast<LPCWSTR>(lParam));
    case WM_KEYDOWN: {
      int to = s->current;
      if (wParam == VK_DOWN) to = std::min(s->current + 1, s->items.Count() - 1);
      if (wParam == VK_UP) to = std::max(s->current - 1, 0);
      if (to != s->current && to >= 0) {
        Select(hwnd, *s, to);
        NotifyCommand(hwnd, CBN_SELCHANGE);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      ShowDropDown(hwnd, *s, !s->dropped);
      return 0;
    case WM_SETFOCUS:
      NotifyCommand(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (s->dropped) {
        NotifyCommand(hwnd, CBN_SELENDCANCEL);
        ShowDropDown(hwnd, *s, false);
      }
      NotifyCommand(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE:
      // An editable combo box answers for its field, whose text the dialog
      // manager selects as it gives it the keyboard, as an edit's.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (Editable(hwnd) ? DLGC_HASSETSEL : 0);
    case WM_PAINT:
      Paint(hwnd, *s);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace ui::detail
