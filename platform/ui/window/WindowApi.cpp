// Creating and destroying windows, the window tree, text, styles, window
// longs and properties.

#include <algorithm>
#include <functional>

#include "platform/base/strings/CodePage.h"
#include "platform/system/processes/Thread.h"
#include "platform/base/types/WinError.h"
#include "platform/ui/backend/Backend.h"
#include "platform/ui/window/WinUser.h"
#include "platform/ui/detail/Geometry.h"
#include "platform/ui/detail/Notify.h"
#include "platform/ui/detail/Text.h"
#include "platform/ui/detail/ThreadState.h"
#include "platform/ui/detail/WindowClass.h"
#include "platform/ui/detail/WindowTable.h"

using namespace ui::detail;

namespace {

constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_INVALID_INDEX = 1413;
constexpr DWORD ERROR_TLW_WITH_WSCHILD = 1406;

// Climbs parent links until it reaches a window that is not a child, or a child with no parent
// recorded. A broken link gives null. Owner links are not followed here; the GA_ROOTOWNER case in
// GetAncestor does that.
HWND RootOf(HWND hwnd) {
  Window* w = WindowTable::Instance().Find(hwnd);
  while (w && w->IsChild() && w->parent) w = WindowTable::Instance().Find(w->parent);
  return w ? w->handle : nullptr;
}

// Only the parent's list changes; the caller sets the child's own parent field. New children go to
// the end, so list order is linking order and GW_CHILD returns the child linked first.
void LinkChild(Window& parent, HWND child) { parent.children.push_back(child); }

// A parent that is already gone is tolerated. The child's own parent field keeps its old value, so
// a caller that keeps the child alive must rewrite it.
void UnlinkChild(HWND parentHandle, HWND child) {
  if (Window* parent = WindowTable::Instance().Find(parentHandle)) std::erase(parent->children, child);
}

// Destroys the window and everything below it in the order the messages go
// out: WM_DESTROY from the top down, WM_NCDESTROY from the bottom up.
void DestroyTree(HWND hwnd) {
  Window* w = WindowTable::Instance().Find(hwnd);
  if (!w || w->destroying) return;
  // Set before any message goes out, so a WM_DESTROY handler that calls DestroyWindow on the same
  // handle returns early instead of starting a second teardown.
  w->destroying = true;
  SendMessageW(hwnd, WM_DESTROY, 0, 0);
  // The handler may have run any code, including code that removed this window, so the pointer is
  // looked up again after each send.
  w = WindowTable::Instance().Find(hwnd);
  if (!w) return;
  // A copy is needed because each destroyed child unlinks itself from w->children, which would
  // break a loop over the live list. For A containing B containing C, the calls give WM_DESTROY to
  // A, B, C and then WM_NCDESTROY to C, B, A.
  const std::vector<HWND> children = w->children;
  for (HWND child : children) DestroyTree(child);
  SendMessageW(hwnd, WM_NCDESTROY, 0, 0);

  w = WindowTable::Instance().Find(hwnd);
  if (!w) return;
  // Drops each reference the current thread's state holds to this handle, so that no focus,
  // capture, mouse tracking or timer names a window that is gone.
  ThreadState& t = ThreadState::Current();
  if (t.focus == hwnd) t.focus = nullptr;
  if (t.capture == hwnd) t.capture = nullptr;
  if (t.active == hwnd) t.active = nullptr;
  if (t.mouseTracked == hwnd) t.mouseTracked = nullptr;
  std::erase_if(t.timers, [&](const Timer& timer) { return timer.hwnd == hwnd; });
  // A top-level window takes its menu down with it. A child is skipped because the menu argument
  // of its creation was stored as an id.
  if (w->menu && !w->IsChild()) DestroyMenu(w->menu);
  ui::CurrentBackend().WindowDestroyed(hwnd);
  if (w->IsChild()) {
    UnlinkChild(w->parent, hwnd);
  }
  // Comes last, because the steps above still read w and the backend is told about the handle
  // while it is in the table.
  WindowTable::Instance().Remove(hwnd);
}

bool OnOwnerThread(const Window& w) { return w.threadId == GetCurrentThreadId(); }

}  // namespace

// Class and parent are checked before the table is touched, so those failures need no cleanup.
// Once the window is added, each refusal goes through DestroyTree. The order is the CBT hook,
// WM_NCCREATE, the backend, WM_CREATE, WM_SIZE, WM_MOVE, the parent's notification and finally
// ShowWindow.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  const WindowClass* cls = ClassRegistry::Instance().Find(className, instance);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  Window* parentWindow = nullptr;
  // HWND_MESSAGE is not looked up and leaves parentWindow null, so such a window gets no owner,
  // and combining it with WS_CHILD fails below.
  if (parent && parent != HWND_MESSAGE) {
    parentWindow = FindWindowObject(parent);
    if (!parentWindow) return nullptr;
  }
  if ((style & WS_CHILD) && !parentWindow) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }

  Window* w = WindowTable::Instance().Add();
  const HWND hwnd = w->handle;
  // The window points at the registered class rather than copying it, so the class must outlive
  // the window. The procedure is copied, which lets SetWindowLongPtrW replace it for this window
  // alone.
  w->windowClass = cls;
  w->proc = cls->proc;
  // The visible bit is held back until ShowWindow runs at the end. Handlers still see the
  // requested bit in the style field of CREATESTRUCTW.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->instance = instance;
  w->threadId = GetCurrentThreadId();
  // Zeroed bytes that the window long functions address by non-negative offset. A negative
  // windowExtra counts as none.
  w->extra.assign(static_cast<size_t>(std::max(cls->windowExtra, 0)), 0);
  // menuOrId has two meanings: a numeric id for a child, a menu handle for any other window.
  if (style & WS_CHILD) {
    w->parent = parent;
    w->id = reinterpret_cast<UINT_PTR>(menuOrId);
    LinkChild(*parentWindow, hwnd);
  } else {
    // Ownership is recorded between top-level windows. If the caller passes a button inside a
    // dialog as parent, the dialog becomes the owner.
    w->owner = parentWindow ? RootOf(parent) : nullptr;
    w->menu = menuOrId;
    WindowTable::Instance().AddTopLevel(hwnd);
  }
  const bool child = (style & WS_CHILD) != 0;
  // A default x also replaces y, and a default width also replaces height, whatever the caller
  // passed for them. A top-level window with both defaults gets 100, 100 and 640 by 480, so its
  // rect is {100, 100, 740, 580}.
  if (x == CW_USEDEFAULT) {
    x = child ? 0 : 100;
    y = child ? 0 : 100;
  }
  if (width == CW_USEDEFAULT) {
    width = child ? 0 : 640;
    height = child ? 0 : 480;
  }
  w->rect = RECT{x, y, x + width, y + height};

  // Filled after the defaults are resolved, so handlers see real coordinates. The structure lists
  // height before width and y before x. The title is not stored by this function; it reaches the
  // window procedure through this structure. It lives on the stack, so handlers must not keep its
  // address.
  CREATESTRUCTW cs{param, instance, menuOrId, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                   className, exStyle};
  CBT_CREATEWNDW cbt{&cs, HWND_TOP};
  // A non-zero hook result vetoes the creation before the window procedure has seen WM_NCCREATE.
  if (HasHooks(WH_CBT) && CallHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd),
                                    reinterpret_cast<LPARAM>(&cbt)) != 0) {
    DestroyTree(hwnd);
    return nullptr;
  }
  // Zero from WM_NCCREATE refuses the window. The IsWindow test covers a handler that destroyed
  // its own window yet returned success.
  if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) || !IsWindow(hwnd)) {
    DestroyTree(hwnd);
    return nullptr;
  }
  // The backend shows the window before WM_CREATE, so that children made
  // while it is created find their parent shown.
  ui::CurrentBackend().WindowCreated(hwnd);
  // Only -1 refuses here, unlike WM_NCCREATE where zero does.
  if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1 || !IsWindow(hwnd)) {
    DestroyTree(hwnd);
    return nullptr;
  }
  // Gives the window its first size and position messages. WM_SIZE carries the client size, not
  // the outer one, and each value is cut to 16 bits.
  RECT client{};
  GetClientRect(hwnd, &client);
  SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
  SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  if (child && !(exStyle & WS_EX_NOPARENTNOTIFY)) {
    SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(w->id)), reinterpret_cast<LPARAM>(hwnd));
  }
  // The messages above ran handler code, so the window may be gone by now; the final return checks
  // once more for the same reason.
  if (IsWindow(hwnd) && (style & WS_VISIBLE)) ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  // Must outlive the CreateWindowExW call, since the wide class name may point into it.
  WString classStorage;
  const LPCWSTR wideClass = WideName(className, classStorage);
  const WString title = FromAnsi(windowName);
  // A null title stays null instead of becoming an empty string, so handlers can tell the two
  // apart.
  return CreateWindowExW(exStyle, wideClass, windowName ? title.c_str() : nullptr, style, x, y, width, height, parent,
                         menuOrId, instance, param);
}

BOOL DestroyWindow(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return FALSE;
  // The cleanup in DestroyTree works on the calling thread's ThreadState, so it has to run on the
  // thread that created the window.
  if (!OnOwnerThread(*w)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Reached when a handler asks again during teardown; the running DestroyTree finishes the work.
  if (w->destroying) return TRUE;
  // The hook is asked before anything changes, so a veto leaves the window as it was.
  if (HasHooks(WH_CBT) && CallHooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hwnd), 0) != 0) return FALSE;
  // The window is hidden first, so the backend stops showing it before the destroy messages run.
  if (w->IsVisible()) {
    w->style &= ~WS_VISIBLE;
    ui::CurrentBackend().WindowChanged(hwnd, ui::WindowChange::Visibility);
  }
  // Owned windows go through the full DestroyWindow, with their own hook call and thread check. A
  // child instead notifies its parent, while its handle is still valid. Descendants removed by
  // DestroyTree send no such notification from here.
  if (!w->IsChild()) {
    // Owned windows go first.
    for (HWND other : WindowTable::Instance().OwnedBy(hwnd)) DestroyWindow(other);
  } else if (!(w->exStyle & WS_EX_NOPARENTNOTIFY)) {
    SendMessageW(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(w->id)),
                 reinterpret_cast<LPARAM>(hwnd));
  }
  DestroyTree(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return hwnd && WindowTable::Instance().Find(hwnd) != nullptr; }

// True at any depth, but a window is not its own child. The walk stops at the first non-child
// window, so ownership does not count.
BOOL IsChild(HWND parent, HWND hwnd) {
  Window* w = WindowTable::Instance().Find(hwnd);
  while (w && w->IsChild()) {
    if (w->parent == parent) return TRUE;
    w = WindowTable::Instance().Find(w->parent);
  }
  return FALSE;
}

// For a top-level window this is its owner, which may be null.
HWND GetParent(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return nullptr;
  return w->IsChild() ? w->parent : w->owner;
}

HWND SetParent(HWND child, HWND newParent) {
  Window* w = FindWindowObject(child);
  if (!w) return nullptr;
  // Null for a window that was top-level, so a null result from SetParent does not by itself mean
  // failure.
  const HWND old = w->IsChild() ? w->parent : nullptr;
  // The list to leave depends on whether the window is a child now, so this must run before the
  // style bits are rewritten below.
  if (w->IsChild()) {
    UnlinkChild(w->parent, child);
  } else {
    WindowTable::Instance().RemoveTopLevel(child);
  }
  if (newParent) {
    Window* p = FindWindowObject(newParent);
    if (!p) return nullptr;
    w->parent = newParent;
    // A window is either a child or a popup, so gaining one bit clears the other.
    w->style = (w->style | WS_CHILD) & ~WS_POPUP;
    LinkChild(*p, child);
  } else {
    w->parent = nullptr;
    w->style &= ~WS_CHILD;
    WindowTable::Instance().AddTopLevel(child);
  }
  Changed(child, ui::WindowChange::Geometry);
  return old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT:
      // GetDesktopWindow returns null here, so a top-level window has a null GA_PARENT.
      return w->IsChild() ? w->parent : GetDesktopWindow();
    case GA_ROOT:
      return RootOf(hwnd);
    // Climbs to the root and then follows owner links until a window has none. For a button in a
    // dialog owned by a main window, GA_ROOT gives the dialog and GA_ROOTOWNER gives the main
    // window.
    case GA_ROOTOWNER: {
      HWND root = RootOf(hwnd);
      while (Window* r = WindowTable::Instance().Find(root)) {
        if (!r->owner) break;
        root = r->owner;
      }
      return root;
    }
    default:
      return nullptr;
  }
}

namespace {

// Returns a copy that normally includes the window itself. A child whose parent is gone gets an
// empty list.
std::vector<HWND> SiblingsOf(const Window& w) {
  if (w.IsChild()) {
    if (Window* p = WindowTable::Instance().Find(w.parent)) return p->children;
    return {};
  }
  return WindowTable::Instance().TopLevel();
}

}  // namespace

HWND GetWindow(HWND hwnd, UINT cmd) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return nullptr;
  // The child and owner queries read the window's own fields; the remaining commands depend on its
  // place among its siblings.
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->IsChild() ? nullptr : w->owner;
  const std::vector<HWND> siblings = SiblingsOf(*w);
  auto it = std::find(siblings.begin(), siblings.end(), hwnd);
  // Also rules out an empty list, for which front and back would be undefined. With siblings A, B,
  // C, the next of B is C, its previous is A, and the next of C is null.
  if (it == siblings.end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    case GW_HWNDNEXT:
      return std::next(it) == siblings.end() ? nullptr : *std::next(it);
    case GW_HWNDPREV:
      return it == siblings.begin() ? nullptr : *std::prev(it);
    default:
      return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  if (!hwnd) {
    const auto top = WindowTable::Instance().TopLevel();
    return top.empty() ? nullptr : top.front();
  }
  return GetWindow(hwnd, GW_CHILD);
}

// No window object stands for the desktop. GetTopWindow accepts the same null and then searches
// the top-level windows.
HWND GetDesktopWindow() { return nullptr; }

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  Window* w = FindWindowObject(parent);
  if (!w || !proc) return FALSE;
  // Every descendant, depth first, from a snapshot so that the callback may
  // create or destroy windows.
  std::function<bool(HWND)> walk = [&](HWND h) {
    Window* x = WindowTable::Instance().Find(h);
    if (!x) return true;
    const std::vector<HWND> children = x->children;
    for (HWND c : children) {
      // An earlier callback may have destroyed this sibling, so the copied handle is checked
      // before use.
      if (!IsWindow(c)) continue;
      // A false result passes up through each level of the recursion and ends the whole walk. If
      // the callback destroyed c itself, walk(c) finds nothing and returns true, so the siblings
      // still follow.
      if (!proc(c, lParam)) return false;
      if (!walk(c)) return false;
    }
    return true;
  };
  walk(parent);
  return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
  for (HWND h : WindowTable::Instance().TopLevel()) {
    Window* w = WindowTable::Instance().Find(h);
    // The callback is the last condition, so it runs only for live windows of the requested
    // thread.
    if (w && w->threadId == threadId && !proc(h, lParam)) break;
  }
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  for (HWND h : WindowTable::Instance().TopLevel()) {
    if (IsWindow(h) && !proc(h, lParam)) break;
  }
  return TRUE;
}

HWND GetLastActivePopup(HWND owner) {
  if (!FindWindowObject(owner)) return nullptr;
  // The active window when it is one of the owner's popups, else the
  // topmost visible, enabled popup it owns.
  const HWND active = GetActiveWindow();
  // Only direct ownership counts: an active popup owned by another popup does not match.
  if (active && active != owner && GetWindow(active, GW_OWNER) == owner) return active;
  for (HWND h : WindowTable::Instance().TopLevel()) {
    Window* w = WindowTable::Instance().Find(h);
    if (w && w->owner == owner && w->IsVisible() && w->IsEnabled()) return h;
  }
  // With no suitable popup, the owner itself is the answer.
  return owner;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return 0;
  if (processId) *processId = GetCurrentProcessId();
  return w->threadId;
}

// Searches top-level windows only. A null class name or title matches anything. Titles are
// compared with the stored text, so no WM_GETTEXT is sent and a window that computes its text is
// matched by what is stored.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  for (HWND h : WindowTable::Instance().TopLevel()) {
    Window* w = WindowTable::Instance().Find(h);
    if (!w) continue;
    if (className) {
      // A small integer in the pointer is a class atom, not an address, and must not be read as a
      // string. Class names compare without regard to case.
      const bool byAtom = IS_INTRESOURCE(className);
      if (byAtom ? w->windowClass->atom != static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(className))
                 : !WStrEqualI(w->windowClass->name, WStringView(className))) {
        continue;
      }
    }
    if (windowName && w->text != WStringView(windowName)) continue;
    return h;
  }
  return nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  WString classStorage;
  const LPCWSTR wideClass = className ? WideName(className, classStorage) : nullptr;
  const WString title = FromAnsi(windowName);
  return FindWindowW(wideClass, windowName ? title.c_str() : nullptr);
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!IsWindow(hwnd)) return FALSE;
  // Goes through the window procedure, which can intercept or refuse the new text. Null is sent as
  // an empty string.
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE : FALSE;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  const WString wide = FromAnsi(text);
  return SetWindowTextW(hwnd, wide.c_str());
}

namespace {

WString TextOf(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return WString();
  if (!OnOwnerThread(*w)) return w->text;  // another thread's window: its stored text
  const int length = static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
  // One extra unit leaves room for the terminator. For the text "Note" the length is 4, the buffer
  // holds 5, WM_GETTEXT reports 4 copied, and the resize drops the terminator.
  WString text(static_cast<size_t>(std::max(length, 0)) + 1, u'\0');
  const int got = static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
  text.resize(static_cast<size_t>(std::clamp(got, 0, length)));
  return text;
}

}  // namespace

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxChars) {
  // Terminated up front, so the buffer already holds an empty string while TextOf runs message
  // handlers.
  if (buffer && maxChars > 0) buffer[0] = 0;
  return CopyOut(TextOf(hwnd), buffer, maxChars);
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int maxChars) {
  if (buffer && maxChars > 0) buffer[0] = 0;
  return CopyOutAnsi(TextOf(hwnd), buffer, maxChars);
}

int GetWindowTextLengthW(HWND hwnd) {
  if (!IsWindow(hwnd)) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// The text has to be converted to be counted, since in a multi-byte code page the number of bytes
// can differ from the number of wide units.
int GetWindowTextLengthA(HWND hwnd) { return static_cast<int>(WideToAnsi(TextOf(hwnd)).size()); }

// Named indexes select a field of the window; anything else is taken as a byte offset into the
// extra bytes.
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(w->IsChild() ? w->parent : w->owner);
    case GWLP_ID:
      return w->IsChild() ? static_cast<LONG_PTR>(w->id) : reinterpret_cast<LONG_PTR>(w->menu);
    case GWL_STYLE:
      // Passing through LONG sign-extends the value, so a 64-bit result is negative when the top
      // style bit, WS_POPUP, is set.
      return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA:
      return w->userData;
    default:
      break;
  }
  // The sign is tested first because a negative index would wrap to a huge size_t. The whole value
  // must fit: with 16 extra bytes and an 8-byte LONG_PTR, offset 8 passes and offset 9 fails.
  if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG_PTR value = 0;
  // Copied byte by byte because the offset need not be aligned for a LONG_PTR.
  std::copy_n(w->extra.data() + index, sizeof(value), reinterpret_cast<BYTE*>(&value));
  return value;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return 0;
  // Read before the switch overwrites anything. For GWLP_WNDPROC this is the previous procedure,
  // which a subclassing caller needs to pass messages on.
  const LONG_PTR old = GetWindowLongPtrW(hwnd, index);
  switch (index) {
    case GWLP_WNDPROC:
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT:
      // Changes the owner of a top-level window only. A child is left alone; moving it also means
      // updating the parents' lists, which SetParent does.
      if (!w->IsChild()) w->owner = reinterpret_cast<HWND>(value);
      return old;
    case GWLP_ID:
      if (w->IsChild()) {
        w->id = static_cast<UINT_PTR>(value);
      } else {
        w->menu = reinterpret_cast<HMENU>(value);
      }
      return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      const DWORD oldStyle = index == GWL_STYLE ? w->style : w->exStyle;
      // WM_STYLECHANGING receives the address of this pair, so a handler can edit styleNew before
      // it is stored.
      struct {
        DWORD styleOld;
        DWORD styleNew;
      } change{oldStyle, static_cast<DWORD>(value)};
      SendMessageW(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
      // The handler may have destroyed the window, so the pointer is fetched again before writing.
      w = FindWindowObject(hwnd);
      if (!w) return old;
      if (index == GWL_STYLE) {
        // Visibility is changed through ShowWindow, never by writing the style.
        w->style = (change.styleNew & ~WS_VISIBLE) | (w->style & WS_VISIBLE);
      } else {
        w->exStyle = change.styleNew;
      }
      SendMessageW(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
      Changed(hwnd, ui::WindowChange::Style);
      return old;
    }
    case GWLP_USERDATA:
      w->userData = value;
      return old;
    default:
      break;
  }
  if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  std::copy_n(reinterpret_cast<const BYTE*>(&value), sizeof(value), w->extra.data() + index);
  return old;
}

namespace {

// The returned pointer refers into w.props and is valid only until that vector changes. Names
// match without regard to case.
std::pair<WString, HANDLE>* FindProp(Window& w, const WString& key) {
  for (auto& p : w.props) {
    if (WStrEqualI(p.first, key)) return &p;
  }
  return nullptr;
}

}  // namespace

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !name) return FALSE;
  // The name may be a string or an atom; both become one string key, which get and remove build in
  // the same way.
  const WString key = NameOrAtom(name);
  if (auto* p = FindProp(*w, key)) {
    // Setting an existing name replaces its data without freeing the old handle, which remains the
    // caller's concern.
    p->second = data;
  } else {
    w->props.emplace_back(key, data);
  }
  return TRUE;
}

HANDLE GetPropW(HWND hwnd, LPCWSTR name) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !name) return nullptr;
  auto* p = FindProp(*w, NameOrAtom(name));
  // Null can mean either a missing property or one stored with null data.
  return p ? p->second : nullptr;
}

HANDLE RemovePropW(HWND hwnd, LPCWSTR name) {
  Window* w = FindWindowObject(hwnd);
  if (!w || !name) return nullptr;
  const WString key = NameOrAtom(name);
  // Loops by iterator instead of using FindProp because erase needs one. The data is read first,
  // since erasing invalidates the entry.
  for (auto it = w->props.begin(); it != w->props.end(); ++it) {
    if (WStrEqualI(it->first, key)) {
      HANDLE data = it->second;
      w->props.erase(it);
      return data;
    }
  }
  return nullptr;
}

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
  WString storage;
  return SetPropW(hwnd, WideName(name, storage), data);
}

HANDLE GetPropA(HWND hwnd, LPCSTR name) {
  WString storage;
  return GetPropW(hwnd, WideName(name, storage));
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name) {
  WString storage;
  return RemovePropW(hwnd, WideName(name, storage));
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int maxChars) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return 0;
  return CopyOut(w->windowClass->name, buffer, maxChars);
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int maxChars) {
  Window* w = FindWindowObject(hwnd);
  if (!w) return 0;
  return CopyOutAnsi(w->windowClass->name, buffer, maxChars);
}

BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* out) {
  const WindowClass* c = ClassRegistry::Instance().Find(className, instance);
  if (!c) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return FALSE;
  }
  // The out pointer is optional; passing null just tests whether the class exists. The returned
  // class name is the caller's own pointer, so it lasts only as long as that string.
  if (out) {
    *out = WNDCLASSEXW{sizeof(WNDCLASSEXW), c->style, c->proc, c->classExtra, c->windowExtra, c->instance, c->icon,
                       c->cursor, c->background, nullptr, className, c->icon};
  }
  return TRUE;
}

ATOM RegisterClassExW(const WNDCLASSEXW* wc) { return wc ? ClassRegistry::Instance().Register(*wc, false) : 0; }

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) return 0;
  // Widens the older structure with no small icon, so both forms register through
  // RegisterClassExW.
  const WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
                       wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassExW(&ex);
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) return 0;
  // Keeps any converted class name alive until registration returns.
  WString nameStorage;
  const LPCWSTR name = WideName(wc->lpszClassName, nameStorage);
  const WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
                       wc->hIcon, wc->hCursor, wc->hbrBackground, nullptr, name, nullptr};
  return RegisterClassExW(&ex);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
  return ClassRegistry::Instance().Unregister(className, instance) ? TRUE : FALSE;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
  WString storage;
  return UnregisterClassW(WideName(className, storage), instance);
}
