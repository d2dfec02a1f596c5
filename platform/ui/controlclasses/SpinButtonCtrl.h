/*
 * Wraps an up-down window whose range, position and buddy are kept by the control and reached
 * through UDM_ messages. The 16-bit and 32-bit forms of range and position exist side by side; the
 * 32-bit ones are needed for values outside the range of a short.
 */
#pragma once
// CSpinButtonCtrl: spin buttons.

#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/frames/Wnd.h"

class CSpinButtonCtrl : public CWnd {
 public:
  // Keeps the window-class form of Create callable beside this one.
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return CWnd::Create(UPDOWN_CLASS, nullptr, style, rect, parent, id); }
  // The message expects the upper limit in the low word and the lower limit in the high word, the
  // reverse of the argument order.
  void SetRange(short lower, short upper) { ::SendMessageW(m_hWnd, UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(upper), static_cast<WORD>(lower))); }
  void SetRange32(int lower, int upper) { ::SendMessageW(m_hWnd, UDM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
  void GetRange32(int& lower, int& upper) const {
    ::SendMessageW(m_hWnd, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
  }
  // The previous position comes back in the low word and is sign-extended through short, so 0xFFFB
  // gives -5 and not 65531.
  int SetPos(int pos) { return static_cast<short>(LOWORD(static_cast<DWORD>(::SendMessageW(m_hWnd, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(pos), 0))))); }
  int GetPos() const { return static_cast<int>(::SendMessageW(m_hWnd, UDM_GETPOS, 0, 0)); }
  int SetPos32(int pos) { return static_cast<int>(::SendMessageW(m_hWnd, UDM_SETPOS32, 0, pos)); }
  int GetPos32(LPBOOL error = nullptr) const { return static_cast<int>(::SendMessageW(m_hWnd, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(error))); }
  // Returns the previous buddy; a null argument is sent as a null window handle.
  CWnd* SetBuddy(CWnd* buddy) {
    return CWnd::FromHandle(reinterpret_cast<HWND>(::SendMessageW(m_hWnd, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr), 0)));
  }
  CWnd* GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(::SendMessageW(m_hWnd, UDM_GETBUDDY, 0, 0))); }
  int SetBase(int base) { return static_cast<int>(::SendMessageW(m_hWnd, UDM_SETBASE, static_cast<WPARAM>(base), 0)); }
  BOOL SetAccel(int count, UDACCEL* accel) { return static_cast<BOOL>(::SendMessageW(m_hWnd, UDM_SETACCEL, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(accel))); }
};
