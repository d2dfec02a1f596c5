/*
 * Binds window handles to CWnd objects and carries messages between the two. CreateEx arms a
 * creation hook that attaches the object before WM_NCCREATE is sent; from then on AfxWndProc finds
 * the object in a map kept per thread and calls WindowProc, which tries OnWndMsg and otherwise the
 * replaced or the system procedure. Commands and notifications are offered to the sending
 * control's own object before the parent's message map. At WM_NCDESTROY the object is detached and
 * PostNcDestroy may delete it. Many of the other methods simply forward to the Win32 call of the
 * same name.
 */
#include "platform/ui/frames/Wnd.h"

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/base/strings/CodePage.h"
#include "platform/ui/frames/CmdUI.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/frames/FrameWnd.h"
#include "platform/ui/frames/Menu.h"
#include "platform/ui/detail/ModalLoop.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/detail/Text.h"

namespace {

// The permanent map only points to objects that Attach entered and others own. The temporary map
// owns its wrappers, which FromHandle makes for windows that have no object.
struct HandleMaps {
  std::unordered_map<HWND, CWnd*> permanent;
  std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
};

HandleMaps& Maps() {
  // Each thread has its own maps, so a window is found only on the thread that attached it.
  thread_local HandleMaps maps;
  return maps;
}

// The message being handled, for Default().
thread_local MSG currentMessage{};

// The object waiting for its window. CreateHookProc clears it on taking it, so a null here after
// the create call tells AfxUnhookWindowCreate that a window was made.
thread_local CWnd* pendingCreate = nullptr;
thread_local HHOOK createHook = nullptr;

LRESULT CreateHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && pendingCreate) {
    CWnd* wnd = pendingCreate;
    // Cleared before anything else runs, so that a further window created during this one's
    // creation is not attached to the same object.
    pendingCreate = nullptr;
    wnd->SubclassWindow(reinterpret_cast<HWND>(wParam));
  }
  return CallNextHookEx(createHook, code, wParam, lParam);
}

LPCTSTR DefaultClass() {
  // The static's initializer runs once, so the class is registered on the first call and later
  // calls only return its name.
  static const char* name = [] {
    WNDCLASSA wc{CS_DBLCLKS, DefWindowProcW, 0, 0, nullptr, nullptr, LoadCursorW(nullptr, IDC_ARROW), nullptr,
                 nullptr, "KaveloWnd"};
    RegisterClassA(&wc);
    return "KaveloWnd";
  }();
  return name;
}

BOOL ReflectToChild(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Only permanent objects can react to their own notifications. For any other child the answer is
  // FALSE and the parent goes on handling the message.
  CWnd* wnd = CWnd::FromHandlePermanent(child);
  return wnd ? wnd->OnChildNotify(message, wParam, lParam, result) : FALSE;
}

// The control an owner-draw message is about.
HWND OwnerDrawControl(HWND parent, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DRAWITEM) return reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
  if (message == WM_DELETEITEM) return reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->hwndItem;
  // MEASUREITEMSTRUCT carries no window handle, so the control is looked up by its id. An id of 0
  // means a menu item, which has no control to reflect to.
  if (message == WM_MEASUREITEM && wParam) return GetDlgItem(parent, static_cast<int>(wParam));
  return nullptr;
}

void SendToDescendants(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam, BOOL deep, BOOL onlyPermanent) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child;) {
    // The next sibling first: a handler may destroy the child.
    const HWND next = ::GetWindow(child, GW_HWNDNEXT);
    if (!onlyPermanent || CWnd::FromHandlePermanent(child)) ::SendMessageW(child, msg, wParam, lParam);
    // The handler just called may have destroyed the child, so its own children are visited only
    // if it still exists.
    if (deep && ::IsWindow(child)) SendToDescendants(child, msg, wParam, lParam, deep, onlyPermanent);
    child = next;
  }
}

}  // namespace

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() {
  // Temporary wrappers never owned their window and must leave it alone. While this destructor
  // runs, virtual calls reach CWnd's own versions, so the WM_NCDESTROY sent by DestroyWindow ends
  // in the empty PostNcDestroy and does not delete the object a second time.
  if (m_hWnd && !m_temporary && FromHandlePermanent(m_hWnd) == this) {
    // A window outliving its object would call into freed memory.
    ::DestroyWindow(m_hWnd);
    // Normally WM_NCDESTROY has already detached the object and this does nothing, as m_hWnd is
    // null by then.
    Detach();
  }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  auto& maps = Maps();
  // A lookup with find leaves the map unchanged; indexing would enter a null object for each
  // unknown handle.
  auto it = maps.permanent.find(hwnd);
  return it == maps.permanent.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (CWnd* wnd = FromHandlePermanent(hwnd)) return wnd;
  auto& temporary = Maps().temporary;
  // Wrappers of dead windows are swept out only when a lookup finds more than 64 entries; those of
  // living windows stay. A caller should therefore not keep a pointer from here beyond the work at
  // hand.
  if (temporary.size() > 64) {
    std::erase_if(temporary, [](const auto& entry) { return !IsWindow(entry.first); });
  }
  auto& slot = temporary[hwnd];
  if (!slot) {
    slot = std::make_unique<CWnd>();
    slot->m_hWnd = hwnd;
    slot->m_temporary = true;
  }
  return slot.get();
}

BOOL CWnd::Attach(HWND hwnd) {
  // One object holds at most one window and one window has at most one permanent object. A null
  // handle, a second window or a window already taken is refused without changing anything.
  if (!hwnd || m_hWnd || FromHandlePermanent(hwnd)) return FALSE;
  m_hWnd = hwnd;
  Maps().permanent[hwnd] = this;
  // The permanent object replaces the temporary wrapper, which is deleted here. Pointers that
  // FromHandle gave out earlier for this window are invalid from now on.
  Maps().temporary.erase(hwnd);
  return TRUE;
}

HWND CWnd::Detach() {
  const HWND hwnd = m_hWnd;
  // Only the link is cut: the window lives on, and its messages go to DefWindowProcW while
  // AfxWndProc finds no object for it.
  if (hwnd) Maps().permanent.erase(hwnd);
  m_hWnd = nullptr;
  return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  // Attaching comes first, so that the object is already in the map when the first message reaches
  // AfxWndProc.
  if (!Attach(hwnd)) return FALSE;
  const auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
  // A window that already had AfxWndProc gets no saved procedure. Were it stored, DefWindowProc
  // would call AfxWndProc again and the message would go round without end.
  if (old != AfxWndProc) m_pfnSuper = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  const HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
  return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  // The old procedure goes back while m_hWnd is still set, since Detach clears it. The window
  // itself is not destroyed, and its handle is returned to the caller.
  if (m_pfnSuper) SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  // One class per combination, named after it, registered once.
  thread_local std::unordered_map<std::string, std::unique_ptr<std::string>> classes;
  // With pointers printed as 0x and 16 digits the name takes at most 7 + 8 + 3 + 54 = 72
  // characters and the terminator, so nothing is cut off and two combinations cannot share a name.
  char name[96];
  std::snprintf(name, sizeof name, "Kavelo:%x:%p:%p:%p", classStyle, static_cast<void*>(cursor),
                static_cast<void*>(background), static_cast<void*>(icon));
  auto& slot = classes[name];
  if (!slot) {
    WNDCLASSA wc{classStyle, DefWindowProcW, 0, 0, nullptr, icon, cursor, background, nullptr, name};
    // A failed registration leaves the slot empty, so the next call with the same arguments tries
    // again.
    if (!RegisterClassA(&wc)) return nullptr;
    slot = std::make_unique<std::string>(name);
  }
  // The string sits on the heap behind its own pointer, so the returned name stays valid when the
  // map grows, until the thread ends.
  return slot->c_str();
}

void AfxHookWindowCreate(CWnd* wnd) {
  // Each call must be followed by AfxUnhookWindowCreate after the create call, or the object would
  // be attached to whatever window is created next.
  pendingCreate = wnd;
  if (!createHook) createHook = SetWindowsHookExW(WH_CBT, CreateHookProc, nullptr, 0);
}

bool AfxUnhookWindowCreate() {
  // Read before the pointer is cleared. Windows created inside an outer window's OnCreate work
  // too: the inner call removes the hook, and the outer one finds no hook left but still a null
  // pointer, and so reports its window as taken.
  const bool taken = pendingCreate == nullptr;
  pendingCreate = nullptr;
  if (createHook) {
    UnhookWindowsHookEx(createHook);
    createHook = nullptr;
  }
  return taken;
}

LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  if (!wnd) return DefWindowProcW(hwnd, message, wParam, lParam);
  // Handlers often send further messages, which come through here again. Saving and restoring
  // keeps Default() in the outer handler on the outer message, also when an exception leaves the
  // handler. The time and point of the stored message are zero.
  const MSG saved = currentMessage;
  currentMessage = MSG{hwnd, message, wParam, lParam, 0, {0, 0}};
  LRESULT result = 0;
  try {
    result = wnd->WindowProc(message, wParam, lParam);
  } catch (...) {
    currentMessage = saved;
    throw;
  }
  currentMessage = saved;
  // WM_NCDESTROY is the last message a window gets. The handler may have detached or deleted the
  // object by now, so the pointer is compared with the map before it is used.
  if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hwnd) == wnd) {
    wnd->Detach();
    wnd->m_pfnSuper = nullptr;
    // This comes last because an override may delete the object; only the local result is used
    // afterwards.
    wnd->PostNcDestroy();
  }
  return result;
}

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  LPVOID param) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT idOrMenu, LPVOID param) {
  // A rectangle starting at CW_USEDEFAULT leaves place and size to the system.
  const bool systemPlace = rect.left == CW_USEDEFAULT;
  // CREATESTRUCT lists height before width and y before x. A rectangle of left 10, top 20, right
  // 110, bottom 70 thus gives cy 50, cx 100, y 20, x 10.
  CREATESTRUCTA cs{param,
                   nullptr,
                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(idOrMenu)),
                   parent ? parent->m_hWnd : nullptr,
                   systemPlace ? CW_USEDEFAULT : rect.bottom - rect.top,
                   systemPlace ? CW_USEDEFAULT : rect.right - rect.left,
                   systemPlace ? CW_USEDEFAULT : rect.top,
                   systemPlace ? CW_USEDEFAULT : rect.left,
                   static_cast<LONG>(style),
                   windowName,
                   className ? className : DefaultClass(),
                   exStyle};
  HWND hwnd = nullptr;
  bool madeWindow = false;
  // PreCreateWindow may change any field, which is why the create call below reads everything from
  // cs and not from the parameters. FALSE from it means that no window is made.
  if (PreCreateWindow(cs)) {
    AfxHookWindowCreate(this);
    hwnd = CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx,
                           cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    madeWindow = AfxUnhookWindowCreate();
  }
  // A window made and destroyed again while it was being created (its
  // OnCreate refused) has ended the object with PostNcDestroy, which
  // deletes a frame or a view. One never made ends the same way, so that
  // after a failed Create the caller never has to guess whether the
  // object is still there.
  if (!hwnd && !madeWindow) PostNcDestroy();
  // The local handle is tested because the object may already have been deleted and m_hWnd must
  // not be read.
  return hwnd != nullptr;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA&) { return TRUE; }

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  const HWND hwnd = m_hWnd;
  // The window's own object lets go of it as it goes and may delete itself
  // then (a frame does): it is not touched afterwards.
  const bool own = FromHandlePermanent(hwnd) == this;
  const BOOL ok = ::DestroyWindow(hwnd);
  // Testing own first keeps m_hWnd from being read on an object that may be gone. An object that
  // is not the window's permanent one hears nothing of the destruction and has to drop the handle
  // here.
  if (!own && m_hWnd == hwnd && !IsWindow(hwnd)) Detach();
  return ok;
}

void CWnd::PostNcDestroy() {}

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER) ? ::GetWindow(m_hWnd, GW_OWNER) : ::GetParent(m_hWnd)); }
CWnd* CWnd::GetTopLevelParent() const { return FromHandle(GetAncestor(m_hWnd, GA_ROOT)); }
CFrameWnd* CWnd::GetParentFrame() const {
  // The search starts at the parent, so a frame does not find itself. Only permanent objects can
  // be frames, as temporary wrappers are plain CWnd objects.
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
    CWnd* wnd = FromHandlePermanent(h);
    if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(wnd);
  }
  return nullptr;
}
CFrameWnd* CWnd::GetTopLevelFrame() const {
  // A frame answers with itself, any other window with the nearest frame above it, or null if
  // there is none.
  if (IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(const_cast<CWnd*>(this));
  return GetParentFrame();
}
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
void CWnd::GetDlgItem(int id, HWND* out) const { *out = ::GetDlgItem(m_hWnd, id); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int id) { return static_cast<int>(SetWindowLongPtrW(m_hWnd, GWLP_ID, id)); }
BOOL CWnd::IsChild(const CWnd* wnd) const { return wnd ? ::IsChild(m_hWnd, wnd->m_hWnd) : FALSE; }
CWnd* CWnd::GetWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const {
  return FromHandle(::GetNextDlgTabItem(m_hWnd, control ? control->m_hWnd : nullptr, previous));
}

void CWnd::SetWindowText(LPCTSTR text) { ::SetWindowTextA(m_hWnd, text); }
int CWnd::GetWindowText(LPTSTR buffer, int maxChars) const { return ::GetWindowTextA(m_hWnd, buffer, maxChars); }
void CWnd::GetWindowText(CString& text) const {
  // The buffer size passed to the system counts the terminator, hence the length plus one.
  const int length = ::GetWindowTextLengthA(m_hWnd);
  ::GetWindowTextA(m_hWnd, text.GetBufferSetLength(length), length + 1);
  // The system may announce a longer text than it then copies, so the string's length is taken
  // again from the terminator.
  text.ReleaseBuffer();
}
int CWnd::GetDlgItemText(int id, CString& text) const {
  const HWND control = ::GetDlgItem(m_hWnd, id);
  // A missing control gives an empty text and 0, the same answer as a control without text.
  if (!control) {
    text.Empty();
    return 0;
  }
  CWnd::FromHandle(control)->GetWindowText(text);
  return text.GetLength();
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
void CWnd::SetDlgItemText(int id, LPCTSTR text) { ::SetDlgItemTextA(m_hWnd, id, text); }
int CWnd::GetDlgItemText(int id, LPTSTR buffer, int maxChars) const {
  return static_cast<int>(::GetDlgItemTextA(m_hWnd, id, buffer, maxChars));
}
void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}
void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) { ::CheckRadioButton(m_hWnd, firstId, lastId, checkId); }
int CWnd::GetCheckedRadioButton(int firstId, int lastId) const {
  // Both ends of the range count. The first checked button wins, and 0 means that none is checked.
  for (int id = firstId; id <= lastId; ++id) {
    if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) return id;
  }
  return 0;
}
LRESULT CWnd::SendDlgItemMessage(int id, UINT msg, WPARAM wParam, LPARAM lParam) const {
  return ::SendDlgItemMessageA(m_hWnd, id, msg, wParam, lParam);
}

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)); }
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  const DWORD old = GetStyle();
  // Bits are removed before others are added, so a bit named in both ends up set. An old style of
  // 5 with 1 removed and 2 added becomes 6.
  const DWORD style = (old & ~remove) | add;
  // FALSE tells that nothing had to change, not that the call failed.
  if (style == old) return FALSE;
  SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(style));
  // Some styles show only after the frame is calculated again. Callers ask for that with
  // SWP_FRAMECHANGED in flags; the size, place and order of the window stay as they are.
  if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
  const DWORD old = GetExStyle();
  const DWORD style = (old & ~remove) | add;
  if (style == old) return FALSE;
  SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(style));
  if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) { ::MoveWindow(m_hWnd, x, y, width, height, repaint); }
void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
  ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  // The framework passes &wndTop and friends as pseudo windows.
  const HWND after = insertAfter ? insertAfter->m_hWnd : HWND_TOP;
  return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
}
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::ClientToScreen(LPPOINT pt) const { ::ClientToScreen(m_hWnd, pt); }
// A RECT lies in memory as two points, top left and bottom right, so both are converted in one
// call with a count of 2.
void CWnd::ClientToScreen(LPRECT rect) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(rect), 2); }
void CWnd::ScreenToClient(LPPOINT pt) const { ::ScreenToClient(m_hWnd, pt); }
void CWnd::ScreenToClient(LPRECT rect) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2); }
void CWnd::MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const {
  ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, points, count);
}
void CWnd::MapWindowPoints(CWnd* to, LPRECT rect) const {
  ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(rect), 2);
}
void CWnd::CenterWindow(CWnd* alternateOwner) {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  HWND around = alternateOwner ? alternateOwner->m_hWnd : ::GetParent(m_hWnd);
  const bool child = (GetStyle() & WS_CHILD) != 0;
  // A child's position is relative to its parent's client area, so that area is used; other
  // windows are placed in screen coordinates.
  if (child) {
    ::GetClientRect(around, &area);
  } else if (around) {
    // An owner not yet shown, or minimised, has no place to centre on: the
    // screen is taken, as for a window without one.
    const HWND root = GetAncestor(around, GA_ROOT);
    if (::IsWindowVisible(root) && !::IsIconic(root)) ::GetWindowRect(root, &area);
  }
  RECT r{};
  ::GetWindowRect(m_hWnd, &r);
  // Half of the spare room goes before the window: in an area from 0 to 1920 a window 800 wide
  // starts at (1920 - 800) / 2 = 560.
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  ::SetWindowPos(m_hWnd, nullptr, area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2,
                 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::InvalidateRgn(HRGN region, BOOL erase) { ::InvalidateRgn(m_hWnd, region, erase); }
void CWnd::ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT rect, HRGN region, UINT flags) { return ::RedrawWindow(m_hWnd, rect, region, flags); }
BOOL CWnd::GetUpdateRect(LPRECT rect, BOOL erase) { return ::GetUpdateRect(m_hWnd, rect, erase); }

// The result is the window that had the focus before, or null. It may be a temporary wrapper, so
// it should not be stored.
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapseMs, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) { return ::SetScrollPos(m_hWnd, bar, pos, redraw); }
int CWnd::GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) { ::SetScrollRange(m_hWnd, bar, minPos, maxPos, redraw); }
void CWnd::GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const { ::GetScrollRange(m_hWnd, bar, minPos, maxPos); }
BOOL CWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw) {
  ::SetScrollInfo(m_hWnd, bar, info, redraw);
  // The system call returns the scroll position, which can rightly be 0, so its value cannot serve
  // as a success flag.
  return TRUE;
}
BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask) const {
  // The system checks the size and reads the mask before filling the structure; both are set here,
  // so the caller may pass it uninitialized.
  info->cbSize = sizeof(SCROLLINFO);
  info->fMask = mask;
  return ::GetScrollInfo(m_hWnd, bar, info);
}
void CWnd::ShowScrollBar(UINT bar, BOOL show) { ::ShowScrollBar(m_hWnd, static_cast<int>(bar), show); }

LRESULT CWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) const { return ::SendMessageA(m_hWnd, msg, wParam, lParam); }
void CWnd::SendMessageToDescendants(UINT msg, WPARAM wParam, LPARAM lParam, BOOL deep, BOOL onlyPermanent) const {
  SendToDescendants(m_hWnd, msg, wParam, lParam, deep, onlyPermanent);
}
BOOL CWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) const { return ::PostMessageW(m_hWnd, msg, wParam, lParam); }
int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
  return ::MessageBoxA(m_hWnd, text, caption ? caption : "Kavelo", type);
}
CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
BOOL CWnd::SetMenu(CMenu* menu) { return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr); }
HFONT CWnd::GetFont() const { return reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)); }
void CWnd::SetFont(HFONT font, BOOL redraw) { ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw); }

namespace {

// The window whose controls' notifications are ignored while it exchanges
// its data: what the exchange writes into the controls is no user's edit.
thread_local HWND lockedOutNotifications = nullptr;

// Locks out one window for a scope and then puts the previous one back, also when an exception
// ends the scope. Exchanges can therefore nest; while the inner one runs, only its window is
// locked out.
class NotificationLockout {
 public:
  explicit NotificationLockout(HWND window) : m_previous(lockedOutNotifications) { lockedOutNotifications = window; }
  ~NotificationLockout() { lockedOutNotifications = m_previous; }
  NotificationLockout(const NotificationLockout&) = delete;
  NotificationLockout& operator=(const NotificationLockout&) = delete;

 private:
  HWND m_previous;
};

}  // namespace

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  const NotificationLockout lockout(m_hWnd);
  try {
    DoDataExchange(&dx);
  } catch (const CDataExchangeFailure&) {
    return FALSE;
  }
  return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler) {
  CCmdUI state;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const int id = ::GetDlgCtrlID(child);
    // Labels usually share these ids, so no handler could tell them apart.
    if (id == 0 || id == IDC_STATIC) continue;
    state.m_nID = static_cast<UINT>(id);
    state.m_pOther = FromHandle(child);
    // Check boxes and radio buttons that change themselves need no handler.
    const DWORD type = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE)) & BS_TYPEMASK;
    // The type bits mean a button kind only if the control really is a button; other classes use
    // the same bits for styles of their own. The control's answer to this message decides.
    const LRESULT code = ::SendMessageW(child, WM_GETDLGCODE, 0, 0);
    const bool autoButton = (code & DLGC_BUTTON) && (type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE ||
                                                     type == BS_AUTORADIOBUTTON || type == BS_GROUPBOX);
    // A control without a handler is disabled only if the caller asked for it and it is neither a
    // self-changing button, a group box nor a static.
    state.DoUpdate(target, disableIfNoHandler && !autoButton && !(code & DLGC_STATIC));
  }
}

// Points to the thread's single slot, whose content changes with the next message, so a handler
// that needs the values later must copy them.
const MSG* CWnd::GetCurrentMessage() { return &currentMessage; }

LRESULT CWnd::Default() {
  // Sends on the message as it arrived. A handler that changed its own arguments does not alter
  // what the default processing sees.
  return DefWindowProc(currentMessage.message, currentMessage.wParam, currentMessage.lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // FALSE from OnWndMsg means unhandled, and its result is then replaced by that of the default
  // processing.
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The saved procedure must go through CallWindowProcW, because the system may have returned a
  // special handle instead of a plain function address when ANSI and Unicode windows mix.
  if (m_pfnSuper) return CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return DefWindowProcW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
  // Goes from the message's window upwards, so the innermost object is asked first and the first
  // TRUE ends the walk. The stop window is still asked, but nothing above it is.
  for (HWND hwnd = msg->hwnd; hwnd; hwnd = ::GetParent(hwnd)) {
    if (CWnd* wnd = FromHandlePermanent(hwnd)) {
      if (wnd->PreTranslateMessage(msg)) return TRUE;
    }
    if (hwnd == stop) break;
  }
  return FALSE;
}

void CWnd::PreTranslateInModalLoops() {
  // The modal loops get a plain function to call and pass their own window as the stop, so windows
  // outside the modal one are not asked.
  ui::detail::SetPreTranslateFilter(
      [](HWND modal, MSG* msg) { return CWnd::WalkPreTranslateTree(modal, msg) != FALSE; });
}

BOOL CWnd::HandleInitDialog(WPARAM, LPARAM, LRESULT*) { return FALSE; }

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const HWND control = reinterpret_cast<HWND>(lParam);
  int code = HIWORD(wParam);
  if (control) {
    // Claiming the command as handled swallows it, so that no handler runs for text the exchange
    // itself writes.
    if (lockedOutNotifications && lockedOutNotifications == m_hWnd) return TRUE;
    LRESULT ignored = 0;
    // The control's own object gets the first chance; the parent's map is reached only if it
    // declines.
    if (ReflectToChild(control, WM_COMMAND, wParam, lParam, &ignored)) return TRUE;
    if (id == 0) return FALSE;
  } else {
    // The high word is 0 for a menu and 1 for an accelerator. Setting one code for both lets a
    // single map entry serve them.
    code = CN_COMMAND;  // menus and accelerators
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  if (lockedOutNotifications && lockedOutNotifications == m_hWnd) return TRUE;
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  // As with commands, the sending control may answer first, and the value it stores in result
  // becomes the message's result.
  if (header->hwndFrom && ReflectToChild(header->hwndFrom, WM_NOTIFY, header->idFrom, lParam, result)) return TRUE;
  AFX_MSGCALL call;
  call.message = WM_NOTIFY;
  call.wParam = header->idFrom;
  call.lParam = lParam;
  call.code = static_cast<int>(header->code);
  call.extra = header;
  // The map is searched with the id from the header, not with wParam, and result is written only
  // if an entry took the notification.
  if (!DispatchEntry(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom), call, nullptr)) return FALSE;
  *result = call.result;
  return TRUE;
}

INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFOA* info) const {
  POINT screen = point;
  ::ClientToScreen(m_hWnd, &screen);
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT rect{};
    ::GetWindowRect(child, &rect);
    // Children come in z-order from the top, so the first visible one under the point decides,
    // even if it has no usable id and the answer is -1.
    if (!::IsWindowVisible(child) || !::PtInRect(&rect, screen)) continue;
    const int id = ::GetDlgCtrlID(child);
    // IDC_STATIC is -1, but the same id kept in 16 bits reads back as 65535, so both forms are
    // tested.
    if (id == 0 || id == IDC_STATIC || id == 0xFFFF) return -1;
    if (info != nullptr) {
      info->hwnd = m_hWnd;
      // The tool is identified by the control's handle, which the flag announces, and its text is
      // asked for with a notification to this window. The caller must have set cbSize.
      info->uId = reinterpret_cast<UINT_PTR>(child);
      info->uFlags |= TTF_IDISHWND;
      info->lpszText = LPSTR_TEXTCALLBACKA;
    }
    return id;
  }
  return -1;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    // Commands and notifications go their own ways and never reach the map search for plain
    // messages below.
    if (!OnCommand(wParam, lParam)) return FALSE;
    *result = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    LRESULT r = 0;
    if (!OnNotify(wParam, lParam, &r)) return FALSE;
    *result = r;
    return TRUE;
  }
  if (message == WM_INITDIALOG && HandleInitDialog(wParam, lParam, result)) return TRUE;
  if (const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0, 0)) {
    AFX_MSGCALL call;
    call.message = message;
    call.wParam = wParam;
    call.lParam = lParam;
    // An entry may still decline the message; it then falls through to the reflection below and at
    // last to the default processing.
    if (entry->pfn(this, call)) {
      *result = call.result;
      return TRUE;
    }
  }
  // Owner-draw messages go to the parent, though the control's object usually knows how to draw.
  // They are passed to it only after the parent's map has declined them.
  if (message == WM_DRAWITEM || message == WM_MEASUREITEM || message == WM_DELETEITEM) {
    const HWND control = OwnerDrawControl(m_hWnd, message, wParam, lParam);
    if (control && ReflectToChild(control, message, wParam, lParam, result)) return TRUE;
  }
  return FALSE;
}

// The handlers from here on ignore their arguments, since Default() takes them from the current
// message. An override calls its base version to get the system's processing; a result of -1 from
// OnCreate ends the creation.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnMoving(UINT, LPRECT) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnExitSizeMove() { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnFontChange() { Default(); }
LRESULT CWnd::OnThemeChanged() { return Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
  LRESULT ignored = 0;
  // A parent that maps WM_DRAWITEM and calls this base version still lets the control draw itself,
  // with the original message parameters.
  if (dis && ReflectToChild(dis->hwndItem, WM_DRAWITEM, currentMessage.wParam, currentMessage.lParam, &ignored)) return;
  Default();
}
void CWnd::OnMeasureItem(int id, LPMEASUREITEMSTRUCT) {
  LRESULT ignored = 0;
  // An id of 0 belongs to a menu, so no control is looked up and the default processing follows.
  if (id && ReflectToChild(::GetDlgItem(m_hWnd, id), WM_MEASUREITEM, currentMessage.wParam, currentMessage.lParam, &ignored)) {
    return;
  }
  Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
