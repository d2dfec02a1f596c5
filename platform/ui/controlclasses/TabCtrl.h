/*
 * Wraps a tab-control window, addressing tabs by zero-based index through TCM_ messages. Item text
 * is narrow: the A forms of the messages and structures tell the control so, even though they
 * travel through SendMessageW.
 */
#pragma once
// CTabCtrl: tab controls.

#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/frames/Wnd.h"

class CTabCtrl : public CWnd {
 public:
  // Keeps the window-class form of Create callable beside this one.
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return CWnd::Create(WC_TABCONTROL, nullptr, style, rect, parent, id); }
  LONG InsertItem(int index, LPCTSTR text) {
    // The mask names the text alone, so the other fields are ignored. The const_cast is needed
    // because the structure also serves for reading; an insert does not write to the text.
    TCITEMA item{TCIF_TEXT, 0, 0, const_cast<LPSTR>(text), 0, -1, 0};
    return static_cast<LONG>(::SendMessageW(m_hWnd, TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
  }
  LONG InsertItem(int index, TCITEMA* item) {
    return static_cast<LONG>(::SendMessageW(m_hWnd, TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  // The caller sets the mask beforehand, and for text also the buffer and its size.
  BOOL GetItem(int index, TCITEMA* item) const {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  BOOL SetItem(int index, TCITEMA* item) {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TCM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
  }
  BOOL DeleteItem(int index) { return static_cast<BOOL>(::SendMessageW(m_hWnd, TCM_DELETEITEM, static_cast<WPARAM>(index), 0)); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(::SendMessageW(m_hWnd, TCM_DELETEALLITEMS, 0, 0)); }
  int GetItemCount() const { return static_cast<int>(::SendMessageW(m_hWnd, TCM_GETITEMCOUNT, 0, 0)); }
  int GetCurSel() const { return static_cast<int>(::SendMessageW(m_hWnd, TCM_GETCURSEL, 0, 0)); }
  // Returns the previously selected index, or -1 if there was none. The parent gets no
  // selection-change notification for this call, so the caller updates the page itself.
  int SetCurSel(int index) { return static_cast<int>(::SendMessageW(m_hWnd, TCM_SETCURSEL, static_cast<WPARAM>(index), 0)); }
  void SetCurFocus(int index) { ::SendMessageW(m_hWnd, TCM_SETCURFOCUS, static_cast<WPARAM>(index), 0); }
  BOOL GetItemRect(int index, LPRECT rect) const {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
  }
  // Works in place: TRUE turns a display area into the window rectangle around it, FALSE turns a
  // window rectangle into its display area.
  void AdjustRect(BOOL larger, LPRECT rect) { ::SendMessageW(m_hWnd, TCM_ADJUSTRECT, static_cast<WPARAM>(larger), reinterpret_cast<LPARAM>(rect)); }
};
