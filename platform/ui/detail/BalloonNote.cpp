#include "platform/ui/detail/BalloonNote.h"

#include <algorithm>
#include <vector>

#include "platform/base/types/RectFunctions.h"
#include "platform/ui/window/CommCtrl.h"

namespace ui::detail {

namespace {

// The tip's timer for the note, apart from the few the tool tip class sets
// on its own windows (from 1 up), which would stop it.
constexpr UINT_PTR kShownTimer = 100;
// How long a note stays when the box is left alone.
constexpr UINT kShownMs = 10000;

TOOLINFOW ToolOf(HWND box, LPCWSTR text) {
  TOOLINFOW info{};
  info.cbSize = sizeof info;
  info.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  info.hwnd = box;
  info.uId = kNoteTool;
  info.lpszText = const_cast<LPWSTR>(text);
  return info;
}

void HideWhenShownLongEnough(HWND tip, UINT, UINT_PTR id, DWORD) {
  KillTimer(tip, id);
  SendMessageW(tip, TTM_POP, 0, 0);
}

bool IsClass(HWND hwnd, WStringView name) {
  WCHAR found[32] = {};
  GetClassNameW(hwnd, found, 32);
  return WStringView(found) == name;
}

bool Contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// The screen rectangles of the controls shown in the box's window, which
// a note must leave uncovered: every one but the box itself and what holds
// it (a property sheet's tabs, its group, its page, the combo box its
// field belongs to); a group box's frame and a dialog's blank face are no
// control, the controls in them are.
std::vector<RECT> ControlsAround(HWND box) {
  struct Search {
    HWND box;
    RECT at;
    std::vector<RECT> found;
  } search{box, {}, {}};
  GetWindowRect(box, &search.at);
  EnumChildWindows(
      GetAncestor(box, GA_ROOT),
      [](HWND control, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (control == s->box || IsChild(s->box, control) || !IsWindowVisible(control) || IsClass(control, u"#32770")) {
          return TRUE;
        }
        if (IsClass(control, u"Button") && (GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX) return TRUE;
        RECT r{};
        GetWindowRect(control, &r);
        if (!IsRectEmpty(&r) && !Contains(r, s->at)) s->found.push_back(r);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The side of a place for a note that lies against its box.
enum class Against { kTop, kBottom, kLeft, kRight, kNothing };

// Where a note of the size shown shows for its box: the first place
// beside the box that covers no other control and lies on the screen
// (under the box's left edge, where the eye is as the key is typed; under
// its right edge; over it; to its right; to its left), else the nearest
// such place just outside the box's window, else under the box all the
// same, where it still takes no click. A note under the box covered the
// control below it, and that control's click and keys went to the box.
POINT NotePlace(HWND box, SIZE size) {
  RECT b{}, d{};
  GetWindowRect(box, &b);
  GetWindowRect(GetAncestor(box, GA_ROOT), &d);
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const std::vector<RECT> controls = ControlsAround(box);
  // A few pixels are kept clear between the note and a control, but for
  // the side that lies against the box: a window manager's frame may set
  // the controls on the screen a little off their windows' places, which
  // put a note that only touched the check box below it over the box's
  // top.
  constexpr LONG kClear = 4;
  const auto free = [&](POINT at, Against against) {
    const RECT note{at.x, at.y, at.x + size.cx, at.y + size.cy};
    if (!Contains(screen, note)) return false;
    const RECT kept{note.left - (against == Against::kLeft ? 0 : kClear), note.top - (against == Against::kTop ? 0 : kClear),
                    note.right + (against == Against::kRight ? 0 : kClear),
                    note.bottom + (against == Against::kBottom ? 0 : kClear)};
    RECT overlap{};
    return std::none_of(controls.begin(), controls.end(), [&](const RECT& c) { return IntersectRect(&overlap, &kept, &c) != FALSE; });
  };
  struct Place {
    POINT at;
    Against against;
  };
  const Place beside[] = {{{b.left, b.bottom}, Against::kTop},
                          {{b.right - size.cx, b.bottom}, Against::kTop},
                          {{b.left, b.top - size.cy}, Against::kBottom},
                          {{b.right - size.cx, b.top - size.cy}, Against::kBottom},
                          {{b.right, b.top}, Against::kLeft},
                          {{b.left - size.cx, b.top}, Against::kRight}};
  for (const Place& p : beside) {
    if (free(p.at, p.against)) return p.at;
  }
  const LONG x = std::clamp(b.left, screen.left, std::max(screen.left, screen.right - size.cx));
  const LONG y = std::clamp(b.top, screen.top, std::max(screen.top, screen.bottom - size.cy));
  struct Outside {
    POINT at;
    LONG gap;
  } outside[] = {{{x, d.bottom}, d.bottom - b.bottom},
                 {{x, d.top - size.cy}, b.top - d.top},
                 {{d.right, y}, d.right - b.right},
                 {{d.left - size.cx, y}, b.left - d.left}};
  std::stable_sort(std::begin(outside), std::end(outside), [](const Outside& p, const Outside& q) { return p.gap < q.gap; });
  for (const Outside& o : outside) {
    if (free(o.at, Against::kNothing)) return o.at;
  }
  return beside[0].at;
}

}  // namespace

void BalloonNote::Show(HWND box, WStringView text) {
  const WString shown(text);
  if (tip_ == nullptr || !IsWindow(tip_)) {
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0,
                           GetAncestor(box, GA_ROOT), nullptr, nullptr, nullptr);
    if (tip_ == nullptr) return;
    const TOOLINFOW tool = ToolOf(box, shown.c_str());
    SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  const TOOLINFOW tool = ToolOf(box, shown.c_str());
  SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  // The tip takes the size of its text as it shows; then it goes where it
  // covers no other control.
  RECT at{};
  GetWindowRect(box, &at);
  SendMessageW(tip_, TTM_TRACKPOSITION, 0, MAKELPARAM(static_cast<WORD>(at.left), static_cast<WORD>(at.bottom)));
  SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  RECT tipAt{};
  GetWindowRect(tip_, &tipAt);
  const POINT place = NotePlace(box, SIZE{tipAt.right - tipAt.left, tipAt.bottom - tipAt.top});
  if (place.x != tipAt.left || place.y != tipAt.top) {
    SendMessageW(tip_, TTM_TRACKPOSITION, 0, MAKELPARAM(static_cast<WORD>(place.x), static_cast<WORD>(place.y)));
  }
  SetTimer(tip_, kShownTimer, kShownMs, &HideWhenShownLongEnough);
}

LRESULT BalloonNote::Answer(HWND box, UINT message, LPARAM lParam) {
  if (message == EM_HIDEBALLOONTIP) {
    Hide();
    return TRUE;
  }
  const auto* balloon = reinterpret_cast<const EDITBALLOONTIP*>(lParam);
  if (balloon == nullptr || balloon->pszText == nullptr) return FALSE;
  WString text = balloon->pszTitle != nullptr && balloon->pszTitle[0] != 0 ? WString(balloon->pszTitle) + u"\n" : WString();
  text += balloon->pszText;
  Show(box, text);
  return TRUE;
}

void BalloonNote::Hide() {
  if (tip_ == nullptr || !IsWindow(tip_)) return;
  KillTimer(tip_, kShownTimer);
  SendMessageW(tip_, TTM_POP, 0, 0);
}

void BalloonNote::Destroy() {
  if (tip_ != nullptr && IsWindow(tip_)) DestroyWindow(tip_);
  tip_ = nullptr;
}

}  // namespace ui::detail
