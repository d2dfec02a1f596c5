// The spin button (up-down) class: a position in a range, a buddy window
// that can show it as a number, and UDN_DELTAPOS before every user step.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/controls/CommonProcs.h"
#include "platform/ui/detail/Notify.h"
#include "platform/ui/detail/UserActions.h"
#include "platform/ui/detail/WindowTable.h"

namespace ui::detail {

namespace {

// State of one control. low and high stay as the caller set them and low may be the larger, so
// code that compares sorts them first. accel never becomes empty, which the mouse handling relies
// on.
struct UpDownState : ControlState {
  int low = 100;  // the control's default range runs from 100 down to 0
  int high = 0;
  int pos = 0;
  HWND buddy = nullptr;
  int base = 10;
  std::vector<UDACCEL> accel{{0, 1}};
};

std::string FormatPos(HWND hwnd, const UpDownState& s) {
  char buffer[32];
  if (s.base == 16) {
    std::snprintf(buffer, sizeof(buffer), "0x%04X", static_cast<unsigned>(s.pos));
    return buffer;
  }
  // Widened before abs, because the magnitude of the smallest int does not fit an int. The sign is
  // added apart, so grouping counts digits only.
  const std::string plain = std::to_string(std::abs(static_cast<long long>(s.pos)));
  const bool group = !(StyleOf(hwnd) & UDS_NOTHOUSANDS);
  std::string out = s.pos < 0 ? "-" : "";
  for (size_t i = 0; i < plain.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: 1234567 gets one with 6 left
    // and one with 3 left, giving 1,234,567. The i > 0 test keeps 123 from starting with one.
    if (group && i > 0 && (plain.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(plain[i]);
  }
  return out;
}

void ShowInBuddy(HWND hwnd, const UpDownState& s) {
  if (!s.buddy || !(StyleOf(hwnd) & UDS_SETBUDDYINT)) return;
  SetWindowTextA(s.buddy, FormatPos(hwnd, s).c_str());
}

// Reads the position back from the buddy's text; false when it is not a
// number in range.
bool ReadBuddy(HWND hwnd, UpDownState& s) {
  // Without a buddy that shows the number, the stored position is the only one and counts as read.
  if (!s.buddy || !(StyleOf(hwnd) & UDS_SETBUDDYINT)) return true;
  char text[64] = {};
  GetWindowTextA(s.buddy, text, sizeof(text));
  std::string digits;
  for (const char* p = text; *p; ++p) {
    // Drops the separators FormatPos writes, since strtol would stop at the comma in 1,234.
    if (*p != ',' && *p != ' ') digits.push_back(*p);
  }
  // strtol would take empty text for a valid 0.
  if (digits.empty()) return false;
  char* end = nullptr;
  const long value = std::strtol(digits.c_str(), &end, s.base == 16 ? 16 : 10);
  if (*end) return false;
  const int lo = std::min(s.low, s.high), hi = std::max(s.low, s.high);
  // Checked before narrowing to int; on each failure s.pos keeps its last value.
  if (value < lo || value > hi) return false;
  s.pos = static_cast<int>(value);
  return true;
}

// Sorts the ends first, because std::clamp needs the lower bound first and the default range is
// 100 to 0.
int Clamp(const UpDownState& s, int pos) { return std::clamp(pos, std::min(s.low, s.high), std::max(s.low, s.high)); }

void SetPos(HWND hwnd, UpDownState& s, int pos) {
  s.pos = Clamp(s, pos);
  ShowInBuddy(hwnd, s);
  Changed(hwnd, WindowChange::State);
}

// The user pressed an arrow: the owner may change or refuse the step.
void UserStep(HWND hwnd, UpDownState& s, int delta) {
  // Takes up a number typed into the buddy, so the step starts from it; if it can't be read, the
  // last position stands.
  ReadBuddy(hwnd, s);
  NMUPDOWN nm{};
  nm.iPos = s.pos;
  nm.iDelta = delta;
  // A nonzero answer refuses the step, and neither the position changes nor a scroll message goes
  // out. Otherwise nm.iDelta is used as the owner left it.
  if (NotifyParent(hwnd, nm.hdr, UDN_DELTAPOS)) return;
  // The owner may have destroyed the control while it handled the notification.
  if (!IsWindow(hwnd)) return;
  // Read after the notification, so a range the owner set in its handler already applies.
  const int lo = std::min(s.low, s.high), hi = std::max(s.low, s.high);
  int next = s.pos + nm.iDelta;
  if (next < lo || next > hi) {
    if (StyleOf(hwnd) & UDS_WRAP) {
      // Wrapping lands on the opposite end and drops the overshoot: in 0 to 100, a step of 5 from
      // 98 gives 0.
      next = next < lo ? hi : lo;
    } else {
      next = std::clamp(next, lo, hi);
    }
  }
  if (next != s.pos) SetPos(hwnd, s, next);
  const UINT scroll = (StyleOf(hwnd) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
  const HWND parent = GetParent(hwnd);
  // Sent even when the position stayed at a limit. The message has room for 16 bits only, so 70000
  // arrives as 4464; UDM_GETPOS32 gives the full value.
  SendMessageW(parent, scroll, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(s.pos)), reinterpret_cast<LPARAM>(hwnd));
  // The parent's handler may have destroyed the control during the first message.
  if (IsWindow(hwnd)) {
    SendMessageW(parent, scroll, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(s.pos)), reinterpret_cast<LPARAM>(hwnd));
  }
}

void AttachBuddy(HWND hwnd, UpDownState& s, HWND buddy) {
  s.buddy = buddy;
  if (!buddy) return;
  const DWORD style = StyleOf(hwnd);
  if (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
    // The spin button takes its place at the buddy's side, inside its width.
    RECT b{}, me{};
    GetWindowRect(buddy, &b);
    GetWindowRect(hwnd, &me);
    const HWND parent = GetParent(hwnd);
    // MoveWindow wants parent coordinates. The control's own rectangle stays in screen coordinates
    // because only its width is used.
    MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&b), 2);
    const int width = me.right - me.left;
    if (style & UDS_ALIGNRIGHT) {
      // With a buddy from 10 to 110 and a width of 16, the buddy shrinks to 10 to 94 and the
      // control takes 94 to 110.
      MoveWindow(buddy, b.left, b.top, b.right - b.left - width, b.bottom - b.top, TRUE);
      MoveWindow(hwnd, b.right - width, b.top, width, b.bottom - b.top, TRUE);
    } else {
      MoveWindow(buddy, b.left + width, b.top, b.right - b.left - width, b.bottom - b.top, TRUE);
      MoveWindow(hwnd, b.left, b.top, width, b.bottom - b.top, TRUE);
    }
  }
  ShowInBuddy(hwnd, s);
}

}  // namespace

LRESULT UpDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  UpDownState* s = ControlOf<UpDownState>(hwnd);
  // Until WM_NCCREATE attaches the state there is nothing for the cases below to work on.
  if (!s && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE:
      AttachControl<UpDownState>(hwnd);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_CREATE:
      // The previous window in z-order is normally the sibling created just before this control.
      if (StyleOf(hwnd) & UDS_AUTOBUDDY) AttachBuddy(hwnd, *s, GetWindow(hwnd, GW_HWNDPREV));
      return 0;
    case UDM_SETRANGE:
      // The upper limit is in the low word. The casts through short keep the sign, so 0xFFF6 is
      // read as -10.
      s->high = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
      s->low = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
      s->pos = Clamp(*s, s->pos);
      Changed(hwnd, WindowChange::State);
      return 0;
    case UDM_GETRANGE:
      return MAKELONG(static_cast<WORD>(s->high), static_cast<WORD>(s->low));
    case UDM_SETRANGE32:
      s->low = static_cast<int>(wParam);
      s->high = static_cast<int>(lParam);
      s->pos = Clamp(*s, s->pos);
      Changed(hwnd, WindowChange::State);
      return 0;
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = s->low;
      if (lParam) *reinterpret_cast<int*>(lParam) = s->high;
      return 0;
    case UDM_SETPOS: {
      const int old = s->pos;
      SetPos(hwnd, *s, static_cast<short>(LOWORD(static_cast<DWORD>(lParam))));
      // Returned as an unsigned word: an old position of -5 comes back as 65531 until the caller
      // casts it to short.
      return static_cast<WORD>(old);
    }
    case UDM_SETPOS32: {
      const int old = s->pos;
      SetPos(hwnd, *s, static_cast<int>(lParam));
      return old;
    }
    case UDM_GETPOS: {
      const bool ok = ReadBuddy(hwnd, *s);
      // A high word of 1 tells the caller that the buddy's text was not a valid position and that
      // the low word is the last good one.
      return MAKELONG(static_cast<WORD>(s->pos), ok ? 0 : 1);
    }
    case UDM_GETPOS32: {
      const bool ok = ReadBuddy(hwnd, *s);
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
      return s->pos;
    }
    case UDM_SETBUDDY: {
      const HWND old = s->buddy;
      AttachBuddy(hwnd, *s, reinterpret_cast<HWND>(wParam));
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY:
      return reinterpret_cast<LRESULT>(s->buddy);
    case UDM_SETBASE: {
      if (wParam != 10 && wParam != 16) return 0;
      const int old = s->base;
      s->base = static_cast<int>(wParam);
      // Rewrites the text at once, or ReadBuddy would parse the old digits in the new base and
      // take a decimal 10 for 16.
      ShowInBuddy(hwnd, *s);
      return old;
    }
    case UDM_GETBASE:
      return s->base;
    case UDM_SETACCEL: {
      const auto* accel = reinterpret_cast<const UDACCEL*>(lParam);
      // Refusing an empty table keeps accel.front() valid for WM_LBUTTONDOWN.
      if (!accel || wParam == 0) return FALSE;
      s->accel.assign(accel, accel + wParam);
      return TRUE;
    }
    case UDM_GETACCEL: {
      auto* out = reinterpret_cast<UDACCEL*>(lParam);
      const size_t n = std::min<size_t>(wParam, s->accel.size());
      std::copy_n(s->accel.begin(), n, out);
      // Answers the full count even when fewer entries were copied, so a caller can pass 0 to
      // learn the size it needs.
      return static_cast<LRESULT>(s->accel.size());
    }
    case UIM_USER_SPIN:
      UserStep(hwnd, *s, static_cast<int>(static_cast<INT_PTR>(wParam)));
      return 0;
    case WM_LBUTTONDOWN: {
      // The upper (or right) half steps up.
      RECT r{};
      GetClientRect(hwnd, &r);
      const bool horizontal = (StyleOf(hwnd) & UDS_HORZ) != 0;
      const bool up = horizontal ? GET_X_LPARAM(lParam) >= r.right / 2 : GET_Y_LPARAM(lParam) < r.bottom / 2;
      const int step = static_cast<int>(s->accel.front().nInc);
      const bool rising = s->high >= s->low;
      // The up half moves toward high, whichever end is larger. With the default 100 to 0, up is
      // true and rising false, so the step is -1 and 50 becomes 49.
      UserStep(hwnd, *s, (up == rising) ? step : -step);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace ui::detail
