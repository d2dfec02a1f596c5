/*
 * Wraps a track-bar window, turning each call after creation into TBM_ messages to m_hWnd.
 * Position, range and ticks live in the control and nothing is cached here, so the window must
 * exist before the other methods are of use.
 */
#pragma once
// CSliderCtrl: track bars.

#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/frames/Wnd.h"

class CSliderCtrl : public CWnd {
 public:
  // Keeps the window-class form of Create callable beside this one.
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return CWnd::Create(TRACKBAR_CLASS, nullptr, style, rect, parent, id); }
  int GetPos() const { return static_cast<int>(::SendMessageW(m_hWnd, TBM_GETPOS, 0, 0)); }
  void SetPos(int pos) { ::SendMessageW(m_hWnd, TBM_SETPOS, TRUE, pos); }
  // The minimum is sent without a redraw and the maximum carries the caller's flag, so changing
  // both ends asks for one repaint at most.
  void SetRange(int minPos, int maxPos, BOOL redraw = FALSE) {
    ::SendMessageW(m_hWnd, TBM_SETRANGEMIN, FALSE, minPos);
    ::SendMessageW(m_hWnd, TBM_SETRANGEMAX, static_cast<WPARAM>(redraw), maxPos);
  }
  // Asks for the two ends in separate messages, as each query returns one value.
  void GetRange(int& minPos, int& maxPos) const {
    minPos = GetRangeMin();
    maxPos = GetRangeMax();
  }
  int GetRangeMin() const { return static_cast<int>(::SendMessageW(m_hWnd, TBM_GETRANGEMIN, 0, 0)); }
  int GetRangeMax() const { return static_cast<int>(::SendMessageW(m_hWnd, TBM_GETRANGEMAX, 0, 0)); }
  void SetRangeMin(int minPos, BOOL redraw = FALSE) { ::SendMessageW(m_hWnd, TBM_SETRANGEMIN, static_cast<WPARAM>(redraw), minPos); }
  void SetRangeMax(int maxPos, BOOL redraw = FALSE) { ::SendMessageW(m_hWnd, TBM_SETRANGEMAX, static_cast<WPARAM>(redraw), maxPos); }
  BOOL SetTic(int pos) { return static_cast<BOOL>(::SendMessageW(m_hWnd, TBM_SETTIC, 0, pos)); }
  void ClearTics(BOOL redraw = FALSE) { ::SendMessageW(m_hWnd, TBM_CLEARTICS, static_cast<WPARAM>(redraw), 0); }
  // Takes effect on a track bar created with TBS_AUTOTICKS; single ticks are placed with SetTic.
  void SetTicFreq(int frequency) { ::SendMessageW(m_hWnd, TBM_SETTICFREQ, static_cast<WPARAM>(frequency), 0); }
  // Returns the previous size, so a caller can put it back later. SetLineSize does the same for
  // the arrow-key step.
  int SetPageSize(int size) { return static_cast<int>(::SendMessageW(m_hWnd, TBM_SETPAGESIZE, 0, size)); }
  int GetPageSize() const { return static_cast<int>(::SendMessageW(m_hWnd, TBM_GETPAGESIZE, 0, 0)); }
  int SetLineSize(int size) { return static_cast<int>(::SendMessageW(m_hWnd, TBM_SETLINESIZE, 0, size)); }
  int GetLineSize() const { return static_cast<int>(::SendMessageW(m_hWnd, TBM_GETLINESIZE, 0, 0)); }
  int GetNumTics() const { return static_cast<int>(::SendMessageW(m_hWnd, TBM_GETNUMTICS, 0, 0)); }
  // Both ends are packed into one LPARAM and must fit 16 bits: 70000 would arrive as 4464. FALSE
  // leaves the repaint to the caller.
  void SetSelection(int minPos, int maxPos) { ::SendMessageW(m_hWnd, TBM_SETSEL, FALSE, MAKELPARAM(static_cast<WORD>(minPos), static_cast<WORD>(maxPos))); }
};
