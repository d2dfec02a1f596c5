/*
 * Wraps a tooltip window that serves several tools, each registered as a window handle plus an id.
 * AddTool registers, and UpdateTipText and DelTool find the tool again by the same pair. The tools
 * are added without subclassing, so mouse messages have to be passed on through RelayEvent for
 * tips to appear.
 */
#pragma once
// CToolTipCtrl: tool tips for the controls of a window.

#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/frames/Wnd.h"

class CToolTipCtrl : public CWnd {
 public:
  // Keeps the window-class form of Create callable beside this one.
  using CWnd::Create;
  BOOL Create(CWnd* owner, DWORD style = 0) {
    // The empty rectangle is enough, since the tooltip sizes and places itself when it shows.
    return CWnd::CreateEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, CRect(0, 0, 0, 0), owner, 0);
  }
  // A tool for a control (the text given, or asked for when null).
  BOOL AddTool(CWnd* control, LPCTSTR text = LPSTR_TEXTCALLBACK) {
    TOOLINFOA info{};
    info.cbSize = sizeof(info);
    // The flag makes uId a window handle, so the control's whole area is the tool and no rectangle
    // is needed. The parent goes in hwnd and receives the requests for text.
    info.uFlags = TTF_IDISHWND;
    info.hwnd = ::GetParent(control->m_hWnd);
    info.uId = reinterpret_cast<UINT_PTR>(control->m_hWnd);
    info.lpszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
  }
  // A tool for a rectangle of a window.
  BOOL AddTool(CWnd* window, LPCTSTR text, LPCRECT rect, UINT_PTR id) {
    TOOLINFOA info{};
    info.cbSize = sizeof(info);
    info.hwnd = window->m_hWnd;
    info.uId = id;
    // Client coordinates of the window. With null the rectangle stays all zero.
    if (rect) info.rect = *rect;
    info.lpszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
  }
  void DelTool(CWnd* window, UINT_PTR id = 0) {
    TOOLINFOA info{};
    info.cbSize = sizeof(info);
    // Must match what AddTool stored. For a tool added from a control that is the control's
    // parent, with the control's handle as id.
    info.hwnd = window->m_hWnd;
    info.uId = id;
    ::SendMessageW(m_hWnd, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
  }
  void UpdateTipText(LPCTSTR text, CWnd* window, UINT_PTR id = 0) {
    TOOLINFOA info{};
    info.cbSize = sizeof(info);
    info.hwnd = window->m_hWnd;
    info.uId = id;
    info.lpszText = const_cast<LPSTR>(text);
    ::SendMessageW(m_hWnd, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
  }
  void RelayEvent(LPMSG msg) { ::SendMessageW(m_hWnd, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
  void Activate(BOOL active) { ::SendMessageW(m_hWnd, TTM_ACTIVATE, static_cast<WPARAM>(active), 0); }
  // The automatic form derives the three delays from one value: 500 gives 500 ms before showing,
  // 5000 ms on screen and 100 ms between tools.
  void SetDelayTime(UINT delay) { ::SendMessageW(m_hWnd, TTM_SETDELAYTIME, TTDT_AUTOMATIC, delay); }
  // Sets one delay, carried in the low word, so it must fit 16 bits.
  void SetDelayTime(DWORD which, int delay) { ::SendMessageW(m_hWnd, TTM_SETDELAYTIME, which, MAKELPARAM(static_cast<WORD>(delay), 0)); }
  // Setting a width also lets tips break into several lines. Returns the previous width.
  int SetMaxTipWidth(int width) { return static_cast<int>(::SendMessageW(m_hWnd, TTM_SETMAXTIPWIDTH, 0, width)); }
  int GetToolCount() const { return static_cast<int>(::SendMessageW(m_hWnd, TTM_GETTOOLCOUNT, 0, 0)); }
  void Pop() { ::SendMessageW(m_hWnd, TTM_POP, 0, 0); }
};
