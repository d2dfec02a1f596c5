// The dialog manager's keyboard interface: Tab and Shift+Tab through the
// tab stops, arrows within a group, Enter for the default button, Escape
// for Cancel and a button's mnemonic for the button.

#include <cwctype>
#include <vector>

#include "platform/ui/window/WinUser.h"
#include "platform/ui/detail/Groups.h"
#include "platform/ui/detail/WindowTable.h"

using namespace ui::detail;

namespace {

// The controls of a dialog in tab order, descending into children that
// are control parents (nested dialogs, property pages).
void CollectControls(HWND parent, std::vector<HWND>& out) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(c, GWL_EXSTYLE));
    if (exStyle & WS_EX_CONTROLPARENT) {
      if (ShownInDialog(c) && IsWindowEnabled(c)) CollectControls(c, out);
    } else {
      out.push_back(c);
    }
  }
}

bool IsTabStop(HWND h) {
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(h, GWL_STYLE));
  // Shown as the dialog manager counts it (ShownInDialog): by its own style.
  return (style & (WS_TABSTOP | WS_VISIBLE)) == (WS_TABSTOP | WS_VISIBLE) && IsWindowEnabled(h);
}

HWND ControlOfDialog(HWND dialog, HWND hwnd) {
  // The control the window belongs to (an inner window of a control).
  while (hwnd && GetParent(hwnd) && GetParent(hwnd) != dialog) {
    const HWND parent = GetParent(hwnd);
    if (static_cast<DWORD>(GetWindowLongPtrW(parent, GWL_EXSTYLE)) & WS_EX_CONTROLPARENT) break;
    hwnd = parent;
  }
  return hwnd;
}

void FocusWithSelection(HWND control) {
  SetFocus(control);
  if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
}

// The character a control's text marks with '&' ("&Yes": 'Y'), in upper
// case; 0 when it marks none ("&&" is an ampersand).
WCHAR MnemonicOf(HWND control) {
  std::vector<WCHAR> text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, 0);
  GetWindowTextW(control, text.data(), static_cast<int>(text.size()));
  for (size_t i = 0; text[i] != 0; ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] != u'&') return static_cast<WCHAR>(std::towupper(static_cast<wint_t>(text[i + 1])));
    ++i;
  }
  return 0;
}

// Presses the dialog's enabled button whose mnemonic the character is, as a
// click would (a check box or radio button takes the focus first); false
// when no button has it.
bool PressMnemonic(HWND dialog, WCHAR typed) {
  const WCHAR key = static_cast<WCHAR>(std::towupper(static_cast<wint_t>(typed)));
  if (key <= u' ') return false;
  std::vector<HWND> controls;
  CollectControls(dialog, controls);
  for (const HWND control : controls) {
    if (!IsWindowVisible(control) || !IsWindowEnabled(control)) continue;
    const LRESULT code = SendMessageW(control, WM_GETDLGCODE, 0, 0);
    if (!(code & DLGC_BUTTON) || MnemonicOf(control) != key) continue;
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
      SendMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), BN_CLICKED),
                   reinterpret_cast<LPARAM>(control));
    } else {
      FocusWithSelection(control);
      SendMessageW(control, BM_CLICK, 0, 0);
    }
    return true;
  }
  return false;
}

}  // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> controls;
  CollectControls(dialog, controls);
  const int n = static_cast<int>(controls.size());
  if (n == 0) return nullptr;
  int at = -1;
  for (int i = 0; i < n; ++i) {
    if (controls[static_cast<size_t>(i)] == control) at = i;
  }
  for (int k = 1; k <= n; ++k) {
    const int i = at < 0 ? (previous ? n - k : k - 1) : ((at + (previous ? -k : k)) % n + n) % n;
    if (IsTabStop(controls[static_cast<size_t>(i)])) return controls[static_cast<size_t>(i)];
  }
  return nullptr;
}

HWND GetNextDlgGroupItem(HWND, HWND control, BOOL previous) {
  const std::vector<HWND> group = GroupOf(control);
  const int n = static_cast<int>(group.size());
  int at = 0;
  for (int i = 0; i < n; ++i) {
    if (group[static_cast<size_t>(i)] == control) at = i;
  }
  for (int k = 1; k <= n; ++k) {
    const HWND h = group[static_cast<size_t>(((at + (previous ? -k : k)) % n + n) % n)];
    if (ShownInDialog(h) && IsWindowEnabled(h)) return h;
  }
  return control;
}

BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
  if (!msg || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  if (msg->message == WM_CHAR || msg->message == WM_SYSCHAR) {
    // A character typed with Alt, or one the focused control does not take
    // as text, is a mnemonic.
    const LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    const bool text = msg->message == WM_CHAR && (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE));
    if (!text && PressMnemonic(dialog, static_cast<WCHAR>(msg->wParam))) return TRUE;
  }
  if (msg->message == WM_KEYDOWN) {
    const LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    const HWND control = ControlOfDialog(dialog, msg->hwnd);
    switch (msg->wParam) {
      case VK_TAB: {
        if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
        // Into a group of radio buttons, the keyboard goes to the checked
        // one; out of it (backwards from its checked button, the group's
        // first tab stop leads back to that button) to the next stop.
        HWND from = control;
        for (int stops = 0; stops < 256; ++stops) {
          const HWND next = GetNextDlgTabItem(dialog, from, GetKeyState(VK_SHIFT) < 0);
          if (!next) break;
          const HWND target = CheckedRadioOr(next);
          if (target != control || next == control || next == from) {
            FocusWithSelection(target);
            break;
          }
          from = next;
        }
        return TRUE;
      }
      case VK_RETURN: {
        if (code & DLGC_WANTALLKEYS) break;
        // A focused push button answers Enter itself; otherwise the default
        // button (or IDOK) does.
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
          if (IsWindowEnabled(control)) {
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), BN_CLICKED),
                         reinterpret_cast<LPARAM>(control));
          }
          return TRUE;
        }
        const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
        const WORD id = HIWORD(static_cast<DWORD_PTR>(def)) == DC_HASDEFID ? LOWORD(static_cast<DWORD_PTR>(def))
                                                                           : static_cast<WORD>(IDOK);
        const HWND button = GetDlgItem(dialog, id);
        if (!button || IsWindowEnabled(button)) {
          SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        }
        return TRUE;
      }
      case VK_ESCAPE: {
        if (code & DLGC_WANTALLKEYS) break;
        const HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (!cancel || IsWindowEnabled(cancel)) {
          SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        }
        return TRUE;
      }
      case VK_F1: {
        // Help on the control with the focus; the request travels up to the
        // first window that takes it.
        POINT pt{};
        GetCursorPos(&pt);
        HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, GetDlgCtrlID(control), control, 0, pt};
        SendMessageW(control, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        return TRUE;
      }
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN: {
        if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) break;
        const HWND next = GetNextDlgGroupItem(dialog, control, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
        // A radio button the arrows come to is chosen as they come: the
        // keyboard never rests on an unchecked one.
        if (next && next != control) {
          FocusWithSelection(next);
          if (IsRadio(next)) SendMessageW(next, BM_CLICK, 0, 0);
        }
        return TRUE;
      }
      default:
        break;
    }
  }
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}
