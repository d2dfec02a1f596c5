// The tool tip class: tools (a control, or a rectangle of a window) with
// their texts, given directly, by string id or asked for with
// TTN_GETDISPINFOW when the tip is about to show. Mouse messages reach it
// through TTM_RELAYEVENT; after the initial delay over a tool the tip shows
// by the pointer (its text is the tool tip window's text, painted in the
// system's tip colours, a line break starting a line) until the mouse
// leaves or presses, or the automatic delay ends. A tool of TTF_TRACK shows
// at the point its owner gives, from TTM_TRACKACTIVATE until it is let go.

#include <algorithm>
#include <vector>

#include "platform/base/strings/CodePage.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/api/GdiConstants.h"
#include "platform/gdi/text/output/GdiText.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/controls/CommonProcs.h"
#include "platform/ui/detail/Notify.h"
#include "platform/ui/detail/ResourceStrings.h"
#include "platform/ui/detail/Text.h"
#include "platform/ui/detail/WindowTable.h"

namespace ui::detail {

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kHideTimer = 2;

struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE instance = nullptr;
  bool callback = false;
  UINT stringId = 0;
  WString text;
  LPARAM param = 0;
};

struct ToolTipState : ControlState {
  std::vector<Tool> tools;
  bool active = true;
  int current = -1;  // the tool under the mouse, or the one tracked
  bool shown = false;
  // A tracked tool is shown: the pointer shows no other meanwhile.
  bool tracking = false;
  POINT trackAt{};
  UINT initial = 500;
  UINT autopop = 5000;
  UINT reshow = 100;
  int maxWidth = -1;
};

Tool FromInfo(const TOOLINFOW& info) {
  Tool t;
  t.flags = info.uFlags;
  t.hwnd = info.hwnd;
  t.id = info.uId;
  t.rect = info.rect;
  t.instance = info.hinst;
  t.param = info.lParam;
  if (info.lpszText == LPSTR_TEXTCALLBACKW) {
    t.callback = true;
  } else if (info.hinst && IS_INTRESOURCE(info.lpszText)) {
    t.stringId = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(info.lpszText));
  } else if (info.lpszText) {
    t.text = info.lpszText;
  }
  return t;
}

TOOLINFOW Widen(const TOOLINFOA& a, WString& storage) {
  TOOLINFOW w{};
  w.cbSize = sizeof(TOOLINFOW);
  w.uFlags = a.uFlags;
  w.hwnd = a.hwnd;
  w.uId = a.uId;
  w.rect = a.rect;
  w.hinst = a.hinst;
  w.lParam = a.lParam;
  if (a.lpszText == LPSTR_TEXTCALLBACKA) {
    w.lpszText = LPSTR_TEXTCALLBACKW;
  } else if (IS_INTRESOURCE(a.lpszText)) {
    w.lpszText = reinterpret_cast<LPWSTR>(a.lpszText);
  } else {
    storage = AnsiToWide(a.lpszText);
    w.lpszText = storage.data();
  }
  return w;
}

int FindTool(const ToolTipState& s, HWND hwnd, UINT_PTR id) {
  for (size_t i = 0; i < s.tools.size(); ++i) {
    if (s.tools[i].hwnd == hwnd && s.tools[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

WString TextOf(HWND tip, Tool& tool) {
  if (tool.callback) {
    NMTTDISPINFOW info{};
    info.lParam = tool.param;
    info.uFlags = tool.flags;
    info.hdr.hwndFrom = tip;
    info.hdr.idFrom = tool.id;
    info.hdr.code = TTN_GETDISPINFOW;
    SendMessageW(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
    if (info.hinst && IS_INTRESOURCE(info.lpszText) && info.lpszText) {
      return LoadResourceString(info.hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(info.lpszText)));
    }
    if (info.lpszText && !IS_INTRESOURCE(info.lpszText)) return WString(info.lpszText);
    return WString(info.szText, WStrLen(info.szText) < 80 ? WStrLen(info.szText) : 80);
  }
  if (tool.stringId) return LoadResourceString(tool.instance, tool.stringId);
  return tool.text;
}

void Hide(HWND hwnd, ToolTipState& s) {
  KillTimer(hwnd, kShowTimer);
  KillTimer(hwnd, kHideTimer);
  s.tracking = false;
  if (!s.shown) return;
  s.shown = false;
  ShowWindow(hwnd, SW_HIDE);
  if (s.current >= 0) {
    NMHDR nm{};
    nm.hwndFrom = hwnd;
    nm.idFrom = s.tools[static_cast<size_t>(s.current)].id;
    nm.code = TTN_POP;
    SendMessageW(s.tools[static_cast<size_t>(s.current)].hwnd, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
  }
}

// Between the tip's border and its text.
constexpr int kMargin = 3;

HGDIOBJ TipFont() { return GetStockObject(DEFAULT_GUI_FONT); }

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client{};
  GetClientRect(hwnd, &client);
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_INFOBK));
  FillRect(dc, &client, face);
  DeleteObject(face);
  HBRUSH edge = CreateSolidBrush(GetSysColor(COLOR_INFOTEXT));
  FrameRect(dc, &client, edge);
  DeleteObject(edge);
  std::vector<WCHAR> text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, 0);
  GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()));
  const HGDIOBJ old = SelectObject(dc, TipFont());
  SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  SetBkMode(dc, TRANSPARENT);
  RECT inside{client.left + kMargin + 1, client.top + kMargin, client.right - kMargin, client.bottom - kMargin};
  DrawTextW(dc, text.data(), -1, &inside, DT_LEFT | DT_NOPREFIX);
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

// Shows the current tool's tip with its top left corner at the point, as
// large as the text in the tip's font with a margin and a border; false
// where it has no text, and so no tip.
bool ShowAt(HWND hwnd, ToolTipState& s, POINT at) {
  if (s.current < 0 || !s.active) return false;
  Tool& tool = s.tools[static_cast<size_t>(s.current)];
  const WString text = TextOf(hwnd, tool);
  if (text.empty() || !IsWindow(hwnd)) return false;
  DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  NMHDR nm{hwnd, tool.id, TTN_SHOW};
  SendMessageW(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&nm));
  RECT extent{};
  if (HDC measure = CreateCompatibleDC(nullptr)) {
    SelectObject(measure, TipFont());
    DrawTextW(measure, text.c_str(), static_cast<int>(text.size()), &extent, DT_LEFT | DT_NOPREFIX | DT_CALCRECT);
    DeleteDC(measure);
  }
  SetWindowPos(hwnd, HWND_TOPMOST, at.x, at.y, extent.right - extent.left + 2 * kMargin + 2,
               extent.bottom - extent.top + 2 * kMargin, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  s.shown = true;
  return true;
}

// The tip of the tool under the pointer, below and right of it, out of its
// way, until the automatic delay ends.
void Show(HWND hwnd, ToolTipState& s) {
  KillTimer(hwnd, kShowTimer);
  POINT pt{};
  GetCursorPos(&pt);
  if (ShowAt(hwnd, s, POINT{pt.x + 12, pt.y + 20})) SetTimer(hwnd, kHideTimer, s.autopop, nullptr);
}

// A tracked tool's tip at its point, shown till it is let go; one shown
// already moves there or takes its new text.
void Track(HWND hwnd, ToolTipState& s, int tool) {
  if (tool != s.current || !s.tracking) Hide(hwnd, s);
  s.current = tool;
  s.tracking = ShowAt(hwnd, s, s.trackAt);
  if (!s.tracking) Hide(hwnd, s);
}

// The tool a mouse message is over.
int ToolAt(const ToolTipState& s, const MSG& m) {
  for (size_t i = 0; i < s.tools.size(); ++i) {
    const Tool& t = s.tools[i];
    if (t.flags & TTF_TRACK) continue;
    if (t.flags & TTF_IDISHWND) {
      if (reinterpret_cast<HWND>(t.id) == m.hwnd) return static_cast<int>(i);
    } else if (t.hwnd == m.hwnd) {
      const POINT pt{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
      if (PtInRect(&t.rect, pt)) return static_cast<int>(i);
    }
  }
  return -1;
}

void Relay(HWND hwnd, ToolTipState& s, const MSG& m) {
  if (s.tracking) return;
  if (m.message == WM_MOUSEMOVE) {
    const int tool = ToolAt(s, m);
    if (tool == s.current) return;
    const bool wasShown = s.shown;
    Hide(hwnd, s);
    s.current = tool;
    if (tool >= 0) SetTimer(hwnd, kShowTimer, wasShown ? s.reshow : s.initial, nullptr);
  } else if ((m.message >= WM_LBUTTONDOWN && m.message <= WM_MBUTTONDBLCLK) || m.message == WM_MOUSELEAVE) {
    // A press, or the pointer gone from the tool's window: the tip goes
    // until the pointer comes (back) to a tool.
    Hide(hwnd, s);
    s.current = -1;
  }
}

}  // namespace

LRESULT ToolTipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ToolTipState* s = ControlOf<ToolTipState>(hwnd);
  if (!s && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE: {
      auto& state = AttachControl<ToolTipState>(hwnd);
      state.initial = GetDoubleClickTime();
      state.autopop = state.initial * 10;
      state.reshow = state.initial / 5;
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case TTM_ADDTOOLW:
    case TTM_ADDTOOLA: {
      WString storage;
      const TOOLINFOW info = msg == TTM_ADDTOOLW ? *reinterpret_cast<const TOOLINFOW*>(lParam)
                                                 : Widen(*reinterpret_cast<const TOOLINFOA*>(lParam), storage);
      const int existing = FindTool(*s, info.hwnd, info.uId);
      if (existing >= 0) {
        s->tools[static_cast<size_t>(existing)] = FromInfo(info);
      } else {
        s->tools.push_back(FromInfo(info));
      }
      return TRUE;
    }
    case TTM_DELTOOLW:
    case TTM_DELTOOLA: {
      const auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);  // hwnd and uId sit alike in both forms
      const int i = FindTool(*s, info->hwnd, info->uId);
      if (i >= 0) {
        if (i == s->current) Hide(hwnd, *s), s->current = -1;
        s->tools.erase(s->tools.begin() + i);
        if (s->current > i) --s->current;
      }
      return 0;
    }
    case TTM_NEWTOOLRECTW:
    case TTM_NEWTOOLRECTA: {
      const auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
      const int i = FindTool(*s, info->hwnd, info->uId);
      if (i >= 0) s->tools[static_cast<size_t>(i)].rect = info->rect;
      return 0;
    }
    case TTM_UPDATETIPTEXTW:
    case TTM_UPDATETIPTEXTA: {
      WString storage;
      const TOOLINFOW info = msg == TTM_UPDATETIPTEXTW ? *reinterpret_cast<const TOOLINFOW*>(lParam)
                                                       : Widen(*reinterpret_cast<const TOOLINFOA*>(lParam), storage);
      const int i = FindTool(*s, info.hwnd, info.uId);
      if (i >= 0) {
        Tool& t = s->tools[static_cast<size_t>(i)];
        const Tool updated = FromInfo(info);
        t.callback = updated.callback;
        t.stringId = updated.stringId;
        t.text = updated.text;
        t.instance = updated.instance;
        if (i == s->current && s->tracking) {
          Track(hwnd, *s, i);
        } else if (i == s->current && s->shown) {
          Show(hwnd, *s);
        }
      }
      return 0;
    }
    case TTM_TRACKPOSITION:
      s->trackAt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (s->tracking) Track(hwnd, *s, s->current);
      return 0;
    case TTM_TRACKACTIVATE: {
      const auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);  // hwnd and uId sit alike in both forms
      const int i = info != nullptr ? FindTool(*s, info->hwnd, info->uId) : -1;
      if (wParam && i >= 0 && (s->tools[static_cast<size_t>(i)].flags & TTF_TRACK)) {
        Track(hwnd, *s, i);
      } else if (!wParam && s->tracking && i == s->current) {
        Hide(hwnd, *s);
        s->current = -1;
      }
      return 0;
    }
    case TTM_GETTEXTW:
    case TTM_GETTEXTA: {
      const auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
      const int i = FindTool(*s, info->hwnd, info->uId);
      const WString text = i >= 0 ? TextOf(hwnd, s->tools[static_cast<size_t>(i)]) : WString();
      // The caller's buffer holds 80 characters unless it says otherwise.
      const int room = wParam ? static_cast<int>(wParam) : 80;
      if (msg == TTM_GETTEXTW) {
        CopyOut(text, info->lpszText, room);
      } else {
        CopyOutAnsi(text, reinterpret_cast<const TOOLINFOA*>(lParam)->lpszText, room);
      }
      return static_cast<LRESULT>(text.size());
    }
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(s->tools.size());
    case TTM_ACTIVATE:
      s->active = wParam != 0;
      if (!s->active) Hide(hwnd, *s);
      return 0;
    case TTM_SETDELAYTIME: {
      const int value = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
      const UINT base = GetDoubleClickTime();
      switch (wParam) {
        case TTDT_INITIAL:
          s->initial = value < 0 ? base : static_cast<UINT>(value);
          break;
        case TTDT_AUTOPOP:
          s->autopop = value < 0 ? base * 10 : static_cast<UINT>(value);
          break;
        case TTDT_RESHOW:
          s->reshow = value < 0 ? base / 5 : static_cast<UINT>(value);
          break;
        default: {
          const UINT initial = value < 0 ? base : static_cast<UINT>(value);
          s->initial = initial;
          s->autopop = initial * 10;
          s->reshow = initial / 5;
        }
      }
      return 0;
    }
    case TTM_GETDELAYTIME:
      return wParam == TTDT_AUTOPOP ? s->autopop : wParam == TTDT_RESHOW ? s->reshow : s->initial;
    case TTM_SETMAXTIPWIDTH: {
      const int old = s->maxWidth;
      s->maxWidth = static_cast<int>(lParam);
      return old;
    }
    case TTM_GETMAXTIPWIDTH:
      return s->maxWidth;
    case TTM_RELAYEVENT:
      if (lParam) Relay(hwnd, *s, *reinterpret_cast<const MSG*>(lParam));
      return 0;
    case TTM_POP:
      Hide(hwnd, *s);
      return 0;
    case WM_TIMER:
      if (wParam == kShowTimer) Show(hwnd, *s);
      if (wParam == kHideTimer) Hide(hwnd, *s);
      return 0;
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace ui::detail
