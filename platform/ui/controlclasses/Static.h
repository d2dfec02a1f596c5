/*
 * Wraps a static control window; its pictures are set and read back by message, and the class
 * keeps no handle of its own.
 */
#pragma once
// CStatic: text, icon and bitmap statics.

#include "platform/ui/frames/Wnd.h"

class CStatic : public CWnd {
 public:
  // Keeps the window-class form of Create callable beside this one.
  using CWnd::Create;
  BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF) {
    return CWnd::Create("Static", text, style, rect, parent, id);
  }
  // Returns the previous bitmap, which the caller must keep track of if it is to be deleted.
  HBITMAP SetBitmap(HBITMAP bitmap) {
    return reinterpret_cast<HBITMAP>(::SendMessageW(m_hWnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
  }
  HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(::SendMessageW(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0)); }
  // STM_SETICON takes the handle in wParam, where STM_SETIMAGE has the image type.
  HICON SetIcon(HICON icon) { return reinterpret_cast<HICON>(::SendMessageW(m_hWnd, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0)); }
  HICON GetIcon() const { return reinterpret_cast<HICON>(::SendMessageW(m_hWnd, STM_GETICON, 0, 0)); }
};
