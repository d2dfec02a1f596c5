// Visibility, enabling, position and size, coordinates and activation.

#include <algorithm>

#include "platform/base/types/WinError.h"
#include "platform/ui/backend/Backend.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/detail/Geometry.h"
#include "platform/ui/detail/Notify.h"
#include "platform/ui/detail/ThreadState.h"
#include "platform/ui/detail/WindowClass.h"
#include "platform/ui/detail/WindowTable.h"

using namespace ui::detail;

namespace {

// The rectangle starts empty, so a failed query gives a work area of no size rather than stray
// values.
RECT WorkArea() {
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

// A placement's normal place is kept in the screen's own pixels, so that a
// program that keeps it gets its window back as it was on the screen,
// whatever scale the desktop has then: a scaled desktop shows a window's
// place, client area and menu bar that many times larger, but not the
// frame around them, which the window manager draws.
SIZE NonClientSize(const Window& w) {
  // Growing an empty rectangle leaves just the frame: with a border of 4 and a caption of 20 it
  // becomes -4,-24,4,4, so 8 by 28. The menu is left out because it scales with the content.
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, w.style, FALSE, w.exStyle);
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

// Takes the frame off, scales what is left and puts the frame back. At scale 2 with a frame of 8
// by 28, a window at 10,20 of 108 by 128 goes to 20,40 with width 100 * 2 + 8 = 208 and height 100
// * 2 + 28 = 228.
RECT ToScreenPixels(const Window& w, const RECT& r) {
  const int scale = ui::CurrentBackend().ScreenScale();
  const SIZE frame = NonClientSize(w);
  const LONG left = r.left * scale, top = r.top * scale;
  return RECT{left, top, left + (r.right - r.left - frame.cx) * scale + frame.cx,
              top + (r.bottom - r.top - frame.cy) * scale + frame.cy};
}

// Undoes ToScreenPixels exactly at the same scale: (208 - 8) / 2 + 8 = 108. Places from elsewhere
// lose the remainder, so 21 at scale 2 becomes 10. The style must be the same both ways, since the
// frame is worked out from it.
RECT FromScreenPixels(const Window& w, const RECT& r) {
  const int scale = ui::CurrentBackend().ScreenScale();
  const SIZE frame = NonClientSize(w);
  const LONG left = r.left / scale, top = r.top / scale;
  return RECT{left, top, left + (r.right - r.left - frame.cx) / scale + frame.cx,
              top + (r.bottom - r.top - frame.cy) / scale + frame.cy};
}

// A place that lies past the screen's work area (one left on a larger
// screen) comes back on it, made smaller where it does not fit.
RECT OnWorkArea(const RECT& r) {
  const RECT area = WorkArea();
  // The size is cut first, so that area.right - width is not below area.left; std::clamp needs its
  // bounds in order. On an area from 0 to 1024, a window from 1500 to 1900 keeps its width of 400
  // and moves to 624.
  const LONG width = std::min(r.right - r.left, area.right - area.left);
  const LONG height = std::min(r.bottom - r.top, area.bottom - area.top);
  const LONG left = std::clamp(r.left, area.left, area.right - width);
  const LONG top = std::clamp(r.top, area.top, area.bottom - height);
  return RECT{left, top, left + width, top + height};
}

// Goes through SetWindowPos, so the window gets its position messages, and a handler may destroy
// it: a Window pointer held across this call has to be looked up again.
void MoveTo(HWND hwnd, const RECT& r) {
  SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Minimises, maximises or restores a top-level window for a show command;
// the other commands leave its state alone.
void ApplyShowState(HWND hwnd, int cmd) {
  Window* w = FindWindowObject(hwnd);
  if (!w || w->IsChild()) return;
  const bool minimized = (w->style & WS_MINIMIZE) != 0;
  const bool maximized = (w->style & WS_MAXIMIZE) != 0;
  switch (cmd) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      if (minimized) return;
      // A maximised window's rect is the work area; saving that here would lose the place to
      // restore to, so the one saved on maximising stays.
      if (!maximized) w->normalRect = w->rect;
      // The rect is not touched and WS_MAXIMIZE stays set, which is how a later restore knows to
      // bring the window back maximised.
      w->style |= WS_MINIMIZE;
      Changed(hwnd, ui::WindowChange::Style);
      return;
    case SW_SHOWMAXIMIZED:
      // A window with both bits set is minimised at the moment, so it still has to go on and lose
      // WS_MINIMIZE.
      if (maximized && !minimized) return;
      if (!minimized) w->normalRect = w->rect;
      // The style changes before the move, so handlers of the position messages already see the
      // window as maximised.
      w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
      MoveTo(hwnd, WorkArea());
      Changed(hwnd, ui::WindowChange::Style);
      return;
    case SW_RESTORE:
      // A minimised window that was maximised comes back maximised.
      if (minimized) {
        w->style &= ~WS_MINIMIZE;
        // A window that was maximised still has the work area as its rect and needs no move.
        if (!maximized) MoveTo(hwnd, w->normalRect);
        Changed(hwnd, ui::WindowChange::Style);
        return;
      }
      // A window that is not minimised is restored just as SW_SHOWNORMAL does it.
      [[fallthrough]];
    case SW_SHOWNORMAL:
      if (!minimized && !maximized) return;
      w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
      MoveTo(hwnd, w->normalRect);
      // The move's handlers may have destroyed the window; only one that still exists is reported.
      if ((w = FindWindowObject(hwnd))) Changed(hwnd, ui::WindowChange::Style);
      return;
    default:
      return;
  }
}

}  // namespace

// Returns whether the window was visible before, not whether the call worked. The minimised or
// maximised state is applied first, so a hidden window gets its final place before it appears.
BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  const BOOL wasVisible = w->IsVisible() ? TRUE : FALSE;
  ApplyShowState(hwnd, cmd);
  w = FindWindowObject(hwnd);
  if (!w) return wasVisible;
  const bool show = cmd != SW_HIDE;
  // With no change of visibility there is no WM_SHOWWINDOW and no repositioning; showing a visible
  // top-level window again can still activate it.
  if (show == static_cast<bool>(wasVisible)) {
    if (show && !w->IsChild() && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE) SetActiveWindow(hwnd);
    return wasVisible;
  }
  SendMessageW(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  w = FindWindowObject(hwnd);
  if (!w) return wasVisible;
  // The zeros passed as place and size below are ignored because of SWP_NOMOVE and SWP_NOSIZE.
  // SetWindowPos sets the visible bit and does the activation, which SWP_NOACTIVATE holds back.
  UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
  if (cmd == SW_SHOWNA || cmd == SW_SHOWNOACTIVATE || w->IsChild()) flags |= SWP_NOACTIVATE;
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, flags);
  return wasVisible;
}

// A window counts as visible only if each parent up to its top-level window is visible too; a
// child whose parent is not found gives FALSE.
BOOL IsWindowVisible(HWND hwnd) {
  Window* w = WindowTable::Instance().Find(hwnd);
  while (w) {
    if (!w->IsVisible()) return FALSE;
    if (!w->IsChild()) return TRUE;
    w = WindowTable::Instance().Find(w->parent);
  }
  return FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  // The answer is the earlier disabled state: enabling a disabled window returns TRUE, enabling an
  // enabled one returns FALSE and sends nothing.
  const BOOL wasDisabled = w->IsEnabled() ? FALSE : TRUE;
  if (static_cast<bool>(enable) == !wasDisabled) return wasDisabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    ThreadState& t = ThreadState::Current();
    // A disabled window must not go on getting keys or captured mouse input, and neither may a
    // control inside it, so descendants are checked as well.
    if (t.focus && (t.focus == hwnd || IsChild(hwnd, t.focus))) SetFocus(nullptr);
    if (t.capture && (t.capture == hwnd || IsChild(hwnd, t.capture))) ReleaseCapture();
  }
  SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  Changed(hwnd, ui::WindowChange::Enabled);
  InvalidateRect(hwnd, nullptr, TRUE);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = WindowTable::Instance().Find(hwnd);
  return w && w->IsEnabled() ? TRUE : FALSE;
}

// The one path by which places, stacking order and visibility change here. It proposes a
// WINDOWPOS, lets the window edit it, applies it, reports and repaints, and then sends
// WM_WINDOWPOSCHANGED. A message can run code that destroys the window, hence the repeated
// lookups.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
  // Unused fields get the current values, so a WM_WINDOWPOSCHANGING handler sees real numbers and
  // the code below needs no special case.
  if (flags & SWP_NOMOVE) {
    pos.x = w->rect.left;
    pos.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    pos.cx = w->rect.right - w->rect.left;
    pos.cy = w->rect.bottom - w->rect.top;
  }
  SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  // Kept because a parent later has to repaint the place its child has left.
  const RECT before = w->rect;
  // A negative size becomes 0, so right and bottom are never less than left and top: x 10 with cx
  // -5 gives right 10.
  w->rect = RECT{pos.x, pos.y, pos.x + std::max(pos.cx, 0), pos.y + std::max(pos.cy, 0)};
  const bool moved = before.left != w->rect.left || before.top != w->rect.top;
  const bool sized = (before.right - before.left) != (w->rect.right - w->rect.left) ||
                     (before.bottom - before.top) != (w->rect.bottom - w->rect.top);
  if (!(pos.flags & SWP_NOZORDER) && pos.hwndInsertAfter != reinterpret_cast<HWND>(1)) {
    if (w->IsChild()) {
      if (Window* p = WindowTable::Instance().Find(w->parent)) {
        // The front of the list is the top, as the hit tests below read it. The window is taken
        // out before the search, so the position found stays valid: in A, B, C, putting C after A
        // gives A, B and then A, C, B. An unknown sibling sends it to the end, and a null one to
        // the front.
        std::erase(p->children, hwnd);
        auto at = p->children.begin();
        if (pos.hwndInsertAfter && pos.hwndInsertAfter != HWND_TOPMOST && pos.hwndInsertAfter != HWND_NOTOPMOST) {
          at = std::find(p->children.begin(), p->children.end(), pos.hwndInsertAfter);
          if (at != p->children.end()) ++at;
        }
        p->children.insert(at, hwnd);
      }
    } else {
      WindowTable::Instance().BringTopLevelToTop(hwnd);
      // Only these two handles change the topmost bit; HWND_TOP leaves it as it was.
      if (pos.hwndInsertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
      if (pos.hwndInsertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
    }
  }
  // Set only on a real change, so SWP_SHOWWINDOW on a visible window neither repaints nor
  // activates it.
  bool visibilityChanged = false;
  if ((pos.flags & SWP_SHOWWINDOW) && !w->IsVisible()) {
    w->style |= WS_VISIBLE;
    visibilityChanged = true;
  }
  if ((pos.flags & SWP_HIDEWINDOW) && w->IsVisible()) {
    w->style &= ~WS_VISIBLE;
    visibilityChanged = true;
    ThreadState& t = ThreadState::Current();
    if (t.focus && (t.focus == hwnd || IsChild(hwnd, t.focus))) {
      // Focus leaves a window that disappears: to its parent, or nowhere.
      SetFocus(w->IsChild() ? w->parent : nullptr);
    }
    // An active window that disappears hands the activation to its owner
    // (a message box or dialog to the window it was over), which takes
    // back the focus it had.
    if (!w->IsChild() && t.active == hwnd) {
      const HWND owner = GetWindow(hwnd, GW_OWNER);
      // An owner still disabled is passed over, so code that disabled it for a modal dialog has to
      // enable it before the dialog is hidden.
      if (owner && IsWindowVisible(owner) && IsWindowEnabled(owner)) SetActiveWindow(owner);
      w = FindWindowObject(hwnd);
      if (!w) return TRUE;
    }
  }
  // Geometry is reported before visibility, so a window moved and shown in one call is at its new
  // place when it is reported visible.
  if (moved || sized) Changed(hwnd, ui::WindowChange::Geometry);
  if (visibilityChanged) Changed(hwnd, ui::WindowChange::Visibility);
  if ((sized || visibilityChanged) && w->IsVisible() && !(pos.flags & SWP_NOREDRAW)) {
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  // A child that moves keeps what it shows: here it paints it again at its
  // new place (and its children with it), and the parent fills the place
  // it left.
  if (moved && !sized && w->IsChild() && w->IsVisible() && !(pos.flags & SWP_NOREDRAW)) {
    // Only for a move without a new size, as a resized window was invalidated whole just above.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    if ((w = FindWindowObject(hwnd)) && IsWindow(w->parent)) {
      RedrawWindow(w->parent, &before, nullptr, RDW_INVALIDATE | RDW_ERASE);
    }
  }
  // A child that disappears leaves what it painted in its top-level
  // window's pixels: the parent (and any sibling under it) paints the
  // place again, as it does the place a child moved away from.
  if (visibilityChanged && w->IsChild() && !w->IsVisible() && IsWindow(w->parent)) {
    RedrawWindow(w->parent, &before, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    if (!(w = FindWindowObject(hwnd))) return TRUE;
  }
  SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  // Activation comes last, once the window has its place and has been told of it; the
  // WM_WINDOWPOSCHANGED handler may have destroyed it, so the handle is checked again.
  if (visibilityChanged && IsWindow(hwnd) && (pos.flags & SWP_SHOWWINDOW) && !(pos.flags & SWP_NOACTIVATE)) {
    SetActiveWindow(hwnd);
  }
  return TRUE;
}

// Keeps order and activation. Without repaint, SWP_NOREDRAW stops the repaints of the move, and
// the caller has to invalidate what changed.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !rect) return FALSE;
  *rect = WindowRectOnScreen(*w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !rect) return FALSE;
  *rect = ClientRectOf(*w);
  return TRUE;
}

// Turns a client rectangle into the window rectangle around it. With a dialog frame of 3 and a
// caption of 19, 0,0,200,100 becomes -3,-22,203,103. The rectangle's origin need not be 0, since
// its edges are just moved outwards.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  int frame = 0;
  // One frame kind applies, the thickest style first. WS_CAPTION contains the bits of WS_DLGFRAME,
  // so a captioned window that cannot be resized takes the dialog frame.
  if (style & WS_THICKFRAME) {
    frame = GetSystemMetrics(SM_CXFRAME);
  } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
    frame = GetSystemMetrics(SM_CXDLGFRAME);
  } else if (style & WS_BORDER) {
    frame = GetSystemMetrics(SM_CXBORDER);
  }
  // Edge styles add to the frame chosen above instead of replacing it.
  if (exStyle & WS_EX_CLIENTEDGE) frame += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) frame += GetSystemMetrics(SM_CXBORDER);
  InflateRect(rect, frame, frame);
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME; testing for either alone would give a
  // caption to windows that only have a border.
  if ((style & WS_CAPTION) == WS_CAPTION) rect->top -= GetSystemMetrics(SM_CYCAPTION);
  if (menu) rect->top -= GetSystemMetrics(SM_CYMENU);
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

BOOL ClientToScreen(HWND hwnd, LPPOINT pt) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !pt) return FALSE;
  const POINT origin = ClientOriginOnScreen(*w);
  pt->x += origin.x;
  pt->y += origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT pt) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !pt) return FALSE;
  const POINT origin = ClientOriginOnScreen(*w);
  pt->x -= origin.x;
  pt->y -= origin.y;
  return TRUE;
}

// A null window stands for the screen, with origin 0,0. From origin 100,50 to origin 30,20 the
// shift is 70,30, so point 5,5 becomes 75,35. The answer packs the shift into two words, to be
// read as signed; 0 means a missing window or simply no shift.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT fromOrigin{0, 0}, toOrigin{0, 0};
  if (from) {
    Window* w = FindWindowObject(from);
    if (!w) return 0;
    fromOrigin = ClientOriginOnScreen(*w);
  }
  if (to) {
    Window* w = FindWindowObject(to);
    if (!w) return 0;
    toOrigin = ClientOriginOnScreen(*w);
  }
  const LONG dx = fromOrigin.x - toOrigin.x;
  const LONG dy = fromOrigin.y - toOrigin.y;
  for (UINT i = 0; i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

namespace {

// Descends from the parent, taking the first child in the list that holds the point. The point
// stays in screen coordinates, so it needs no conversion at each level.
HWND DeepestChildAt(HWND parent, POINT screen) {
  Window* p = WindowTable::Instance().Find(parent);
  if (!p) return parent;
  // A tab control lets a sibling lying over it (a property sheet's page,
  // which comes after it in the tab order) take the point.
  HWND tabs = nullptr;
  for (HWND child : p->children) {
    Window* c = WindowTable::Instance().Find(child);
    if (!c || !c->IsVisible()) continue;
    const RECT r = WindowRectOnScreen(*c);
    if (!PtInRect(&r, screen)) continue;
    // A disabled child answers for its parent; a group box, and a static
    // control that does not notify, let what lies under them take the point.
    if (!c->IsEnabled()) return parent;
    if (c->windowClass->name == u"Button" && (c->style & BS_TYPEMASK) == BS_GROUPBOX) continue;
    if (c->windowClass->name == u"Static" && !(c->style & SS_NOTIFY)) continue;
    if (c->windowClass->name == u"SysTabControl32") {
      // The first tab control is only remembered while the search goes on through its siblings; it
      // gets the point if none of them takes it, and its own children are not searched.
      if (!tabs) tabs = child;
      continue;
    }
    return DeepestChildAt(child, screen);
  }
  return tabs ? tabs : parent;
}

}  // namespace

// Tries top-level windows from the top down; the first visible one holding the point decides the
// answer, even if it is disabled.
HWND WindowFromPoint(POINT pt) {
  for (HWND h : WindowTable::Instance().TopLevel()) {
    Window* w = WindowTable::Instance().Find(h);
    if (!w || !w->IsVisible()) continue;
    const RECT r = WindowRectOnScreen(*w);
    if (PtInRect(&r, pt)) return DeepestChildAt(h, pt);
  }
  return nullptr;
}

// Looks at direct children only and, unlike WindowFromPoint, also finds hidden and disabled ones.
// The point is in the parent's client coordinates.
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  Window* p = FindWindowObject(parent);
  if (!p) return nullptr;
  POINT screen = pt;
  ClientToScreen(parent, &screen);
  for (HWND child : p->children) {
    Window* c = WindowTable::Instance().Find(child);
    if (!c) continue;
    const RECT r = WindowRectOnScreen(*c);
    if (PtInRect(&r, screen)) return child;
  }
  // Uses the unconverted point, as the client rectangle is in the same coordinates; a point
  // outside both children and client area gives null.
  const RECT client = ClientRectOf(*p);
  return PtInRect(&client, pt) ? parent : nullptr;
}

BOOL IsIconic(HWND hwnd) {
  Window* w = WindowTable::Instance().Find(hwnd);
  return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !placement) return FALSE;
  const bool minimized = (w->style & WS_MINIMIZE) != 0;
  const bool maximized = (w->style & WS_MAXIMIZE) != 0;
  placement->length = sizeof(WINDOWPLACEMENT);
  // Both bits together mean a maximised window that was then minimised.
  placement->flags = minimized && maximized ? WPF_RESTORETOMAXIMIZED : 0;
  placement->showCmd = minimized ? SW_SHOWMINIMIZED : maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  placement->ptMinPosition = w->minPosition;
  placement->ptMaxPosition = w->maxPosition;
  // normalRect is current only while the window is minimised or maximised; otherwise the live rect
  // is the normal place.
  placement->rcNormalPosition = ToScreenPixels(*w, minimized || maximized ? w->normalRect : w->rect);
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !placement) return FALSE;
  w->minPosition = placement->ptMinPosition;
  w->maxPosition = placement->ptMaxPosition;
  // Stored even when the window is minimised or maximised now, so that a later restore goes to the
  // new place.
  w->normalRect = OnWorkArea(FromScreenPixels(*w, placement->rcNormalPosition));
  // The move comes before ShowWindow because maximising saves the current rect as the normal
  // place; in the other order the old place would overwrite the one just set.
  if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) MoveTo(hwnd, w->normalRect);
  ShowWindow(hwnd, static_cast<int>(placement->showCmd));
  return TRUE;
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = WindowTable::Instance().Find(hwnd);
  return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

// Changes the order only: SetWindowPos activates a window just when SWP_SHOWWINDOW has made it
// visible.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Returns the window active before, or null for a bad handle. A null argument leaves the thread
// with no active window.
HWND SetActiveWindow(HWND hwnd) {
  ThreadState& t = ThreadState::Current();
  const HWND old = t.active;
  Window* w = hwnd ? FindWindowObject(hwnd) : nullptr;
  if (hwnd && !w) return nullptr;
  if (w && w->IsChild()) return old;
  // Stops repeated activation messages, also when a handler activates the same window again from
  // inside this call.
  if (old == hwnd) return old;
  // A hook that answers nonzero refuses the change, and nothing has been altered or sent by then.
  if (HasHooks(WH_CBT) && CallHooks(WH_CBT, HCBT_ACTIVATE, reinterpret_cast<WPARAM>(hwnd), 0) != 0) return old;
  // Set before the messages go out, so handlers that ask for the active window get the new one.
  // The old window is told first, then the new.
  t.active = hwnd;
  if (old && IsWindow(old)) {
    SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
  }
  if (hwnd) {
    WindowTable::Instance().BringTopLevelToTop(hwnd);
    SendMessageW(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
  }
  return old;
}

HWND GetActiveWindow() { return ThreadState::Current().active; }

// A child's handle activates its top-level window. TRUE says that the handle was valid, not that
// the activation went through, since a hook may refuse it.
BOOL SetForegroundWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  SetActiveWindow(GetAncestor(hwnd, GA_ROOT));
  return TRUE;
}

// Answers from the calling thread's state, so it gives the same window as GetActiveWindow.
HWND GetForegroundWindow() { return ThreadState::Current().active; }
