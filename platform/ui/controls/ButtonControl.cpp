// The button class: push buttons (default, owner-drawn, bitmap), check
// boxes (two and three states), radio buttons and group boxes.

#include "platform/ui/controls/BuiltinProcs.h"
#include "platform/ui/detail/Groups.h"
#include "platform/ui/detail/Notify.h"
#include "platform/ui/detail/OwnerDraw.h"
#include "platform/ui/detail/WindowTable.h"

namespace ui::detail {

namespace {

// Per-window state, attached at WM_NCCREATE and looked up again for each message.
struct ButtonState : ControlState {
  WPARAM check = BST_UNCHECKED;
  // Shown as pressed, whether by mouse, space bar or BM_SETSTATE.
  bool pushed = false;
  // A mouse press is in progress. The space bar sets pushed without this.
  bool tracking = false;
  HANDLE image = nullptr;
  WPARAM imageType = IMAGE_BITMAP;
};

DWORD TypeOf(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }

// For other types ButtonProc reports unchecked and ignores BM_SETCHECK.
bool IsCheckable(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_3STATE ||
         type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

void SetCheck(HWND hwnd, ButtonState& s, WPARAM check) {
  // An unchanged value causes neither a change report nor a repaint.
  if (s.check == check) return;
  s.check = check;
  Changed(hwnd, WindowChange::State);
  InvalidateRect(hwnd, nullptr, FALSE);
}

// What a completed click does: the automatic styles change their own state
// before the owner hears of the click.
void Clicked(HWND hwnd, ButtonState& s) {
  switch (TypeOf(hwnd)) {
    case BS_AUTOCHECKBOX:
      SetCheck(hwnd, s, s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
      break;
    case BS_AUTO3STATE:
      // Cycles unchecked 0, checked 1, indeterminate 2 and back to 0.
      SetCheck(hwnd, s, (s.check + 1) % 3);
      break;
    case BS_AUTORADIOBUTTON:
      for (HWND other : GroupOf(hwnd)) {
        // Sent as a message so that each button updates its own state in its own window procedure.
        if (other != hwnd && IsAutoRadio(other)) SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
      }
      SetCheck(hwnd, s, BST_CHECKED);
      break;
    default:
      break;
  }
  // Comes last, because the owner may destroy the button in answer; the state is not touched
  // afterwards.
  NotifyCommand(hwnd, BN_CLICKED);
}

void Paint(HWND hwnd, ButtonState& s) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run for each type, since they validate the update region; without them
  // WM_PAINT would keep coming. Drawing itself is done here for owner-drawn buttons, through their
  // owner.
  HDC hdc = BeginPaint(hwnd, &ps);
  if (TypeOf(hwnd) == BS_OWNERDRAW) {
    RECT r{};
    GetClientRect(hwnd, &r);
    UINT state = s.pushed ? ODS_SELECTED : 0;
    if (s.check == BST_CHECKED) state |= ODS_CHECKED;
    DrawItem(hwnd, ODT_BUTTON, 0, ODA_DRAWENTIRE, state, hdc, r, 0);
  }
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ButtonState* s = ControlOf<ButtonState>(hwnd);
  switch (msg) {
    case WM_NCCREATE:
      // s was looked up before this and does not see the new state, so it is not used here. The
      // cases that do use s test it for null first.
      AttachControl<ButtonState>(hwnd);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case BM_GETCHECK:
      return s && IsCheckable(TypeOf(hwnd)) ? static_cast<LRESULT>(s->check) : BST_UNCHECKED;
    case BM_SETCHECK:
      if (s && IsCheckable(TypeOf(hwnd))) {
        const DWORD type = TypeOf(hwnd);
        WPARAM check = wParam;
        // Two-state buttons have no indeterminate state, so it counts as checked.
        if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) check = BST_CHECKED;
        SetCheck(hwnd, *s, check & 3);
      }
      return 0;
    case BM_GETSTATE:
      if (!s) return 0;
      // The check value takes the low two bits and the flags are added above: checked, pushed and
      // focused gives 1 + 4 + 8 = 13.
      return static_cast<LRESULT>(s->check | (s->pushed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0));
    case BM_SETSTATE:
      if (s && s->pushed != (wParam != 0)) {
        s->pushed = wParam != 0;
        Changed(hwnd, WindowChange::State);
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case BM_SETSTYLE: {
      // The low word holds the button's own styles; the window styles in the high word are kept.
      const DWORD style = (StyleOf(hwnd) & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFFu);
      if (Window* w = WindowTable::Instance().Find(hwnd)) w->style = style;
      Changed(hwnd, WindowChange::Style);
      if (LOWORD(static_cast<DWORD_PTR>(lParam))) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      if (!IsWindowEnabled(hwnd)) return 0;
      // Takes the same path as the mouse. The zero lParam is the point (0, 0), which lies inside a
      // client area that is not empty, so the release counts as a click.
      SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessageW(hwnd, WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_SETIMAGE: {
      if (!s) return 0;
      HANDLE old = s->image;
      s->image = reinterpret_cast<HANDLE>(lParam);
      s->imageType = wParam;
      Changed(hwnd, WindowChange::State);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
      // Answers with the handle only if the type asked for is the type that was set.
      return s && s->imageType == wParam ? reinterpret_cast<LRESULT>(s->image) : 0;
    case WM_LBUTTONDBLCLK:
      // These buttons report the second press as a double click and start no tracking, so the
      // release after it does nothing. Others fall through, and a fast second press works as a
      // normal click.
      if (TypeOf(hwnd) == BS_RADIOBUTTON || TypeOf(hwnd) == BS_AUTORADIOBUTTON || TypeOf(hwnd) == BS_OWNERDRAW ||
          (StyleOf(hwnd) & BS_NOTIFY)) {
        NotifyCommand(hwnd, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (!s || TypeOf(hwnd) == BS_GROUPBOX) return 0;
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // Moving the focus runs other handlers, which may destroy this window, so s must not be used
      // before this check.
      if (!IsWindow(hwnd)) return 0;
      s->tracking = true;
      // With the capture, the release reaches the button even when the mouse has left it.
      SetCapture(hwnd);
      SendMessageW(hwnd, BM_SETSTATE, TRUE, 0);
      return 0;
    case WM_LBUTTONUP: {
      if (!s || !s->tracking) return 0;
      // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED,
      // which would otherwise treat the press as cancelled.
      s->tracking = false;
      // Read before BM_SETSTATE clears it.
      const bool wasPushed = s->pushed;
      SendMessageW(hwnd, BM_SETSTATE, FALSE, 0);
      if (GetCapture() == hwnd) ReleaseCapture();
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT r{};
      GetClientRect(hwnd, &r);
      // Releasing outside the button cancels the click.
      if (wasPushed && PtInRect(&r, pt)) Clicked(hwnd, *s);
      return 0;
    }
    case WM_KEYDOWN:
      if (s && wParam == VK_SPACE) SendMessageW(hwnd, BM_SETSTATE, TRUE, 0);
      return 0;
    case WM_KEYUP:
      // A release counts only after a press seen here; a space that went down in another window
      // does not click.
      if (s && wParam == VK_SPACE && s->pushed) {
        SendMessageW(hwnd, BM_SETSTATE, FALSE, 0);
        Clicked(hwnd, *s);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // The capture was lost in the middle of a press: the button goes up and no click is
      // reported.
      if (s && s->tracking) {
        s->tracking = false;
        SendMessageW(hwnd, BM_SETSTATE, FALSE, 0);
      }
      return 0;
    case WM_SETFOCUS:
      if (StyleOf(hwnd) & BS_NOTIFY) NotifyCommand(hwnd, BN_SETFOCUS);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_KILLFOCUS:
      if (StyleOf(hwnd) & BS_NOTIFY) NotifyCommand(hwnd, BN_KILLFOCUS);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      // The dialog manager uses these codes to move the default button and to treat radio buttons
      // as a group; a group box answers like a static text.
      switch (TypeOf(hwnd)) {
        case BS_DEFPUSHBUTTON:
          return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
        case BS_OWNERDRAW:
          return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
          return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
          return DLGC_STATIC;
        default:
          return DLGC_BUTTON;
      }
    case WM_SETTEXT: {
      // The new text is stored first, then the button is erased and repainted with it.
      const LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_PAINT:
      if (s) Paint(hwnd, *s);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace ui::detail
