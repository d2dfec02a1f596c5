/*
 * Gives bars along a frame's edges their common behaviour: creation, layout, painting, command
 * updates and prompts. CreateBar splits the style into bar and window bits and registers the bar
 * with its frame, which then sends WM_SIZEPARENT to place it and WM_IDLEUPDATECMDUI to refresh its
 * controls. In the layout pass the bars share one structure, from which each visible, aligned bar
 * cuts its strip. m_pDockSite links bar and frame until the window or the object is destroyed,
 * whichever comes first.
 */
#include "platform/ui/frames/ControlBar.h"

#include <algorithm>

#include "platform/ui/frames/FrameWnd.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/ui/frames/FrameworkMessages.h"
#include "platform/ui/frames/PaintDC.h"

namespace {

// While a fly-by prompt shows, the bar looks every so often whether the
// pointer is still over the control.
constexpr UINT_PTR kFlybyTimer = 0xE000;
constexpr UINT kFlybyCheckMs = 300;

LPCTSTR BarClass() {
  // The static's initialiser runs once, so the window class is registered when the first bar needs
  // it and not again.
  static const char* name = [] {
    WNDCLASSA wc{CS_DBLCLKS, DefWindowProcW, 0, 0, nullptr, nullptr, LoadCursorW(nullptr, IDC_ARROW),
                 reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)), nullptr, "KaveloControlBar"};
    RegisterClassA(&wc);
    return "KaveloControlBar";
  }();
  return name;
}

}  // namespace

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_MESSAGE(WM_SIZEPARENT, &CControlBar::OnSizeParent)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, &CControlBar::OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CControlBar::CControlBar() = default;

CControlBar::~CControlBar() {
  // Covers a bar whose window was not destroyed first; OnDestroy clears m_pDockSite, so the frame
  // is not asked twice.
  if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
}

BOOL CControlBar::CreateBar(DWORD exStyle, LPCTSTR className, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // Bar styles and window styles share one DWORD and are separated by CBRS_ALL. WS_VISIBLE |
  // CBRS_TOP, 0x10002800, leaves 0x2800 in m_dwStyle and creates the window with 0x50000000,
  // WS_CHILD included. WS_DLGFRAME has the same bit as CBRS_GRIPPER, so it is taken as a bar
  // style.
  m_dwStyle = style & CBRS_ALL;
  const DWORD windowStyle = (style & ~CBRS_ALL) | WS_CHILD;
  m_pDockSite = parent ? parent->GetTopLevelFrame() : nullptr;
  if (!CreateEx(exStyle, className ? className : BarClass(), nullptr, windowStyle, rect, parent, id)) {
    // The bar was not added to the frame yet, so the destructor must not try to remove it.
    m_pDockSite = nullptr;
    return FALSE;
  }
  if (m_pDockSite) m_pDockSite->AddControlBar(this);
  return TRUE;
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM: {
      LRESULT result = 0;
      if (OnWndMsg(message, wParam, lParam, &result)) return result;
      // The bar's own handlers come first. The handle comparison keeps a bar that is its own owner
      // from sending itself the message without end.
      if (CWnd* owner = GetOwner(); owner && owner->m_hWnd != m_hWnd) {
        return owner->SendMessage(message, wParam, lParam);
      }
      break;
    }
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CControlBar::PostNcDestroy() {
  // Nothing may touch the object after this call.
  if (m_bAutoDelete) delete this;
}

void CControlBar::OnDestroy() {
  m_toolTips.Destroy();
  if (m_pDockSite) {
    m_pDockSite->RemoveControlBar(this);
    m_pDockSite = nullptr;
  }
  Default();
}

CFrameWnd* CControlBar::GetDockingFrame() const { return m_pDockSite ? m_pDockSite : GetParentFrame(); }

// Tests the bar's own style bit, not IsWindowVisible, so a shown bar counts as visible even while
// its frame is hidden.
BOOL CControlBar::IsVisible() const { return (GetStyle() & WS_VISIBLE) != 0; }

void CControlBar::SetBorders(int left, int top, int right, int bottom) {
  m_cxLeftBorder = left;
  m_cyTopBorder = top;
  m_cxRightBorder = right;
  m_cyBottomBorder = bottom;
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL) const {
  // The edge lines of CBRS_BORDER_* lie inside the borders.
  rect.left += m_cxLeftBorder;
  rect.top += m_cyTopBorder;
  rect.right -= m_cxRightBorder;
  rect.bottom -= m_cyBottomBorder;
}

CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
  // 32767 stands for "as long as there is room"; OnSizeParent fits the bar to the free rectangle.
  CSize size(stretch && horizontal ? 32767 : 0, stretch && !horizontal ? 32767 : 0);
  CRect inside(0, 0, 0, 0);
  // Shrinking an empty rectangle makes its size negative, and negating that gives the room the
  // borders need. The default borders give a width of -12 and a height of -2, so a stretched
  // horizontal bar asks for 32767 by 2.
  CalcInsideRect(inside, horizontal);
  size.cx = std::max<LONG>(size.cx, -inside.Width());
  size.cy = std::max<LONG>(size.cy, -inside.Height());
  return size;
}

// Each edge is two lines thick, shadow first and highlight to the right of or below it. The
// rectangle itself is not reduced; CalcInsideRect keeps content clear of the lines.
void CControlBar::DrawBorders(CDC* dc, CRect& rect) {
  const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  if (m_dwStyle & CBRS_BORDER_TOP) {
    dc->FillSolidRect(rect.left, rect.top, rect.Width(), 1, shadow);
    dc->FillSolidRect(rect.left, rect.top + 1, rect.Width(), 1, highlight);
  }
  if (m_dwStyle & CBRS_BORDER_BOTTOM) {
    dc->FillSolidRect(rect.left, rect.bottom - 2, rect.Width(), 1, shadow);
    dc->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, highlight);
  }
  if (m_dwStyle & CBRS_BORDER_LEFT) {
    dc->FillSolidRect(rect.left, rect.top, 1, rect.Height(), shadow);
    dc->FillSolidRect(rect.left + 1, rect.top, 1, rect.Height(), highlight);
  }
  if (m_dwStyle & CBRS_BORDER_RIGHT) {
    dc->FillSolidRect(rect.right - 2, rect.top, 1, rect.Height(), shadow);
    dc->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), highlight);
  }
}

void CControlBar::DoPaint(CDC* dc) {
  CRect rect;
  GetClientRect(&rect);
  DrawBorders(dc, rect);
}

void CControlBar::OnPaint() {
  CPaintDC dc(this);
  DoPaint(&dc);
}

BOOL CControlBar::OnEraseBkgnd(CDC* dc) {
  CRect rect;
  GetClientRect(&rect);
  dc->FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

// Cuts the bar's strip from layout->rect and leaves the rest for the next bar, so the order of the
// bars decides who gets the corners. With 800 by 600 free, a top bar 2 high takes 0 to 2 over the
// full width, and the next bar starts at top 2. If several alignment bits are set, top wins, then
// bottom, then left.
LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
  auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  // A hidden bar takes no room.
  if (!(GetStyle() & WS_VISIBLE)) return 0;
  const DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
  if (!align) return 0;
  const BOOL horizontal = (align & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
  CRect free = layout->rect;
  const CSize size = CalcFixedLayout(layout->bStretch, horizontal);
  CRect rect = free;
  if (align & CBRS_ALIGN_TOP) {
    // The limit keeps the bar inside the free space: a bar 28 high with 10 left gets 10.
    rect.bottom = rect.top + std::min<LONG>(size.cy, free.Height());
    layout->rect.top = rect.bottom;
  } else if (align & CBRS_ALIGN_BOTTOM) {
    rect.top = rect.bottom - std::min<LONG>(size.cy, free.Height());
    layout->rect.bottom = rect.top;
  } else if (align & CBRS_ALIGN_LEFT) {
    rect.right = rect.left + std::min<LONG>(size.cx, free.Width());
    layout->rect.left = rect.right;
  } else {
    rect.left = rect.right - std::min<LONG>(size.cx, free.Width());
    layout->rect.right = rect.left;
  }
  if (horizontal) {
    // Thickness adds up over the bars as actually fitted, while the length is the largest that one
    // bar asked for, before fitting.
    layout->sizeTotal.cy += rect.Height();
    layout->sizeTotal.cx = std::max<LONG>(layout->sizeTotal.cx, size.cx);
  } else {
    layout->sizeTotal.cx += rect.Width();
    layout->sizeTotal.cy = std::max<LONG>(layout->sizeTotal.cy, size.cy);
  }
  // Without bMove the pass only measures: the free rectangle and the totals change, but the
  // windows stay put.
  if (layout->bMove) {
    CRect now;
    GetWindowRect(&now);
    // GetWindowRect answers in screen coordinates, while the layout uses the parent's client area.
    // A bar already in place is not moved, which spares needless work.
    GetParent()->ScreenToClient(&now);
    if (!now.EqualRect(&rect)) MoveWindow(&rect);
  }
  return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  if (!(GetStyle() & WS_VISIBLE)) return 0;
  // wParam carries the flag that says whether controls without a handler are to be disabled.
  if (CFrameWnd* target = GetDockingFrame()) OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
  return 0;
}

BOOL CControlBar::PreTranslateMessage(MSG* msg) {
  if (m_dwStyle & CBRS_TOOLTIPS) m_toolTips.Relay(this, msg);
  const bool ours = msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd);
  // Fly-by: a pointer over one of the bar's controls shows its command's
  // prompt in the status bar, for as long as it stays there.
  if ((m_dwStyle & CBRS_FLYBY) && ours) {
    UINT id = msg->hwnd == m_hWnd ? 0 : static_cast<UINT>(::GetDlgCtrlID(msg->hwnd));
    // Static and disabled controls count as no command, so moving onto one of them, or onto the
    // bar's bare surface, brings back the idle message.
    if (id == static_cast<UINT>(IDC_STATIC) || !::IsWindowEnabled(msg->hwnd)) id = 0;
    if (msg->message == WM_MOUSEMOVE) ShowFlyby(id);
    // Leaving matters only for the control whose prompt is showing; a late message from a previous
    // control must not clear the new prompt.
    if (msg->message == WM_MOUSELEAVE && id == m_nFlybyId) ShowFlyby(0);
  }
  return CWnd::PreTranslateMessage(msg);
}

void CControlBar::ShowFlyby(UINT id) {
  // Mouse moves arrive in a stream; without this test each one would set the status text and
  // restart the timer.
  if (id == m_nFlybyId) return;
  m_nFlybyId = id;
  if (CFrameWnd* frame = GetDockingFrame()) frame->SetMessageText(id ? id : AFX_IDS_IDLEMESSAGE);
  if (id) {
    SetTimer(kFlybyTimer, kFlybyCheckMs);
  } else {
    KillTimer(kFlybyTimer);
  }
}

void CControlBar::OnTimer(UINT_PTR id) {
  if (id != kFlybyTimer) {
    CWnd::OnTimer(id);
    return;
  }
  POINT pt{};
  ::GetCursorPos(&pt);
  const HWND under = ::WindowFromPoint(pt);
  // The prompt stays only while the window under the pointer belongs to this bar and has the
  // prompted id. The id alone would not do, since a window elsewhere may use the same number. This
  // check also ends the prompt when the pointer left without the bar seeing a message for it.
  if (under && (under == m_hWnd || ::IsChild(m_hWnd, under)) && static_cast<UINT>(::GetDlgCtrlID(under)) == m_nFlybyId) {
    return;
  }
  ShowFlyby(0);
}
