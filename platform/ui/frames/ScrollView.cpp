/*
 * Scrolls a view over a document larger than its client area. Sizes are converted once to device
 * units, and the scroll bars themselves hold the current position, also in device units; there is
 * no second copy to keep in step. Bar messages and the wheel become a distance in OnScroll or
 * OnMouseWheel, pass through OnScrollBy and end in ScrollToDevicePosition, which clamps, stores
 * and moves the pixels. OnPrepareDC then turns the stored position into a viewport origin for
 * drawing. SetScrollSizes must supply the sizes before there is anything to scroll.
 */
#include "platform/ui/frames/ScrollView.h"

#include <algorithm>
#include <cstdlib>

#include "platform/base/types/MulDiv.h"
#include "platform/gdi/api/GdiConstants.h"

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

const CSize CScrollView::sizeDefault(0, 0);

CScrollView::CScrollView() = default;

CScrollView::~CScrollView() = default;

// Mode 0 means that SetScrollSizes has not run yet and is treated like MM_TEXT, where both units
// are the same. In a mode such as MM_LOENGLISH y grows upwards, so a positive height converts to a
// negative one and abs restores it.
CSize CScrollView::LogicalToDevice(SIZE size) const {
  if (m_nMapMode == MM_TEXT || m_nMapMode == 0) return size;
  // The extents of the mapping mode on a screen context; sizes are kept
  // positive whatever the direction of the axes.
  HDC dc = CreateCompatibleDC(nullptr);
  SetMapMode(dc, m_nMapMode);
  POINT points[2]{{0, 0}, {size.cx, size.cy}};
  LPtoDP(dc, points, 2);
  DeleteDC(dc);
  return CSize(std::abs(points[1].x - points[0].x), std::abs(points[1].y - points[0].y));
}

void CScrollView::SetScrollSizes(int mapMode, SIZE total, const SIZE& page, const SIZE& line) {
  m_nMapMode = mapMode;
  m_totalLog = total;
  m_totalDev = LogicalToDevice(total);
  m_pageDev = LogicalToDevice(page);
  m_lineDev = LogicalToDevice(line);
  // Pages come before lines because a default line is a tenth of the final page: a total of 2000
  // gives a page of 200 and a line of 20.
  if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
  if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
  if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
  if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
  // Before the window exists the sizes are only stored; OnSize sets up the bars later.
  if (m_hWnd) {
    UpdateBars();
    Invalidate(TRUE);
  }
}

CPoint CScrollView::GetDeviceScrollPosition() const { return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT)); }

CPoint CScrollView::GetScrollPosition() const {
  CPoint pt = GetDeviceScrollPosition();
  if (m_nMapMode != MM_TEXT && m_nMapMode != 0) {
    HDC dc = CreateCompatibleDC(nullptr);
    SetMapMode(dc, m_nMapMode);
    // Where y grows upwards, a position scrolled down gives a negative logical y, which matches
    // the document's coordinates there.
    DPtoLP(dc, &pt, 1);
    DeleteDC(dc);
  }
  return pt;
}

void CScrollView::ScrollToPosition(POINT logical) {
  CPoint pt = logical;
  if (m_nMapMode != MM_TEXT && m_nMapMode != 0) {
    HDC dc = CreateCompatibleDC(nullptr);
    SetMapMode(dc, m_nMapMode);
    LPtoDP(dc, &pt, 1);
    DeleteDC(dc);
    // Axes that grow upwards give negative device positions.
    pt.x = std::abs(pt.x);
    pt.y = std::abs(pt.y);
  }
  ScrollToDevicePosition(pt);
}

void CScrollView::ScrollToDevicePosition(POINT device) {
  const CPoint old = GetDeviceScrollPosition();
  int maxX = 0;
  int maxY = 0;
  if (GetStyle() & WS_HSCROLL) {
    SCROLLINFO info{};
    GetScrollInfo(SB_HORZ, &info, SIF_RANGE | SIF_PAGE);
    // The last position at which the page still ends inside the range: a total of 1000 has nMax
    // 999, and with a page of 300 this gives 700. An axis without a bar keeps a maximum of 0 and
    // so stays at the origin.
    maxX = std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
  }
  if (GetStyle() & WS_VSCROLL) {
    SCROLLINFO info{};
    GetScrollInfo(SB_VERT, &info, SIF_RANGE | SIF_PAGE);
    maxY = std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
  }
  const int x = std::clamp(static_cast<int>(device.x), 0, maxX);
  const int y = std::clamp(static_cast<int>(device.y), 0, maxY);
  if (x == old.x && y == old.y) return;
  SetScrollPos(SB_HORZ, x);
  SetScrollPos(SB_VERT, y);
  // Content moves against the position: going from 100 to 160 shifts the pixels by -60, and the
  // strip uncovered is invalidated for painting.
  ScrollWindow(m_hWnd, old.x - x, old.y - y, nullptr, nullptr);
}

void CScrollView::UpdateBars() {
  // Showing or hiding a bar changes the client size, which sends WM_SIZE and leads through OnSize
  // back here; the flag stops that recursion.
  if (m_insideUpdate || !m_hWnd) return;
  m_insideUpdate = true;
  // The client area without any of the view's own bars.
  CRect client;
  GetClientRect(&client);
  const DWORD style = GetStyle();
  CSize size(client.Width() + ((style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0),
             client.Height() + ((style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0));
  // A bar takes room from the other direction, which may need a bar then.
  bool horizontal = m_totalDev.cx > size.cx;
  bool vertical = m_totalDev.cy > size.cy;
  // With room for 300 by 300, bars 17 thick and a total of 400 by 290, the horizontal bar leaves a
  // height of 283, so a vertical bar is needed as well.
  if (horizontal && !vertical) vertical = m_totalDev.cy > size.cy - GetSystemMetrics(SM_CYHSCROLL);
  if (vertical && !horizontal) horizontal = m_totalDev.cx > size.cx - GetSystemMetrics(SM_CXVSCROLL);
  if (vertical) size.cx -= GetSystemMetrics(SM_CXVSCROLL);
  if (horizontal) size.cy -= GetSystemMetrics(SM_CYHSCROLL);

  // Read before the ranges change, since setting a new range can itself move the position.
  const CPoint old = GetDeviceScrollPosition();
  ShowScrollBar(SB_HORZ, horizontal);
  ShowScrollBar(SB_VERT, vertical);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
  if (horizontal) {
    // The range is inclusive, hence the -1; with the page set to the client width, the last
    // position is the total minus that width.
    info.nMax = m_totalDev.cx - 1;
    info.nPage = static_cast<UINT>(std::max<LONG>(size.cx, 0));
    SetScrollInfo(SB_HORZ, &info, TRUE);
  }
  if (vertical) {
    info.nMax = m_totalDev.cy - 1;
    info.nPage = static_cast<UINT>(std::max<LONG>(size.cy, 0));
    SetScrollInfo(SB_VERT, &info, TRUE);
  }
  // The old position, kept inside what the new range allows.
  const int maxX = horizontal ? std::max<int>(0, m_totalDev.cx - size.cx) : 0;
  const int maxY = vertical ? std::max<int>(0, m_totalDev.cy - size.cy) : 0;
  const int x = std::clamp(static_cast<int>(old.x), 0, maxX);
  const int y = std::clamp(static_cast<int>(old.y), 0, maxY);
  SetScrollPos(SB_HORZ, x);
  SetScrollPos(SB_VERT, y);
  // Nothing was shifted on screen here, so a changed position needs a full repaint.
  if (x != old.x || y != old.y) Invalidate(TRUE);
  m_insideUpdate = false;
}

void CScrollView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  if (m_nMapMode != 0) dc->SetMapMode(m_nMapMode);
  // A printed page is not scrolled.
  const CPoint pos = dc->IsPrinting() ? CPoint(0, 0) : GetDeviceScrollPosition();
  // The position is already in device units, as the viewport origin is, so it needs no conversion:
  // at 120, the row 120 pixels down the document lands at the top of the client area.
  dc->SetViewportOrg(-pos.x, -pos.y);
  CView::OnPrepareDC(dc, info);
}

void CScrollView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  UpdateBars();
}

// 0xFF marks the other axis as unused, and OnScroll skips it.
void CScrollView::OnHScroll(UINT code, UINT pos, CScrollBar*) { OnScroll(MAKEWORD(code, 0xFF), pos); }

void CScrollView::OnVScroll(UINT code, UINT pos, CScrollBar*) { OnScroll(MAKEWORD(0xFF, code), pos); }

BOOL CScrollView::OnScroll(UINT scrollCode, UINT pos, BOOL doScroll) {
  const CPoint old = GetDeviceScrollPosition();
  // Gives the position a code asks for, without clamping lines and pages; ScrollToDevicePosition
  // does that. The SB_LINEUP family equals the left and right codes in value, so one switch serves
  // both bars. Other codes, such as SB_ENDSCROLL, leave the position as it is.
  auto target = [&](int bar, UINT code, int current, int line, int page) {
    SCROLLINFO info{};
    GetScrollInfo(bar, &info, SIF_ALL);
    const int last = std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
    switch (code) {
      case SB_TOP: return 0;
      case SB_BOTTOM: return last;
      case SB_LINEUP: return current - line;
      case SB_LINEDOWN: return current + line;
      case SB_PAGEUP: return current - page;
      case SB_PAGEDOWN: return current + page;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: return static_cast<int>(pos);
      default: return current;
    }
  };
  CSize by(0, 0);
  const UINT horizontal = LOBYTE(scrollCode);
  const UINT vertical = HIBYTE(scrollCode);
  if (horizontal != 0xFF) by.cx = target(SB_HORZ, horizontal, old.x, m_lineDev.cx, m_pageDev.cx) - old.x;
  if (vertical != 0xFF) by.cy = target(SB_VERT, vertical, old.y, m_lineDev.cy, m_pageDev.cy) - old.y;
  return OnScrollBy(by, doScroll);
}

BOOL CScrollView::OnScrollBy(CSize size, BOOL doScroll) {
  const DWORD style = GetStyle();
  if (!(style & WS_HSCROLL)) size.cx = 0;
  if (!(style & WS_VSCROLL)) size.cy = 0;
  const CPoint old = GetDeviceScrollPosition();
  const CPoint wanted(old.x + size.cx, old.y + size.cy);
  // Without doScroll the answer tells only whether a distance is left on an axis that has a bar.
  if (!doScroll) return size.cx != 0 || size.cy != 0;
  ScrollToDevicePosition(wanted);
  // Comparing positions, not distances, gives FALSE when the view was already at its end.
  return GetDeviceScrollPosition() != old;
}

BOOL CScrollView::OnMouseWheel(UINT, short delta, CPoint) {
  const DWORD style = GetStyle();
  if (!(style & (WS_HSCROLL | WS_VSCROLL))) return FALSE;
  // Stays at 3 if the system setting cannot be read.
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  // A vertical bar scrolls vertically; a view with only a horizontal bar
  // scrolls that way. A step never exceeds a page.
  const bool vertical = (style & WS_VSCROLL) != 0;
  const int line = vertical ? m_lineDev.cy : m_lineDev.cx;
  const int page = vertical ? m_pageDev.cy : m_pageDev.cx;
  // Turning the wheel away from the user gives a positive delta and must lower the position, hence
  // the minus: 120 with 3 lines of 20 gives -60.
  int step = MulDiv(-delta, static_cast<int>(lines), WHEEL_DELTA) * line;
  step = std::clamp(step, -page, page);
  return OnScrollBy(vertical ? CSize(0, step) : CSize(step, 0));
}
