/*
 * Wraps the system edit control by sending messages to its window, which holds the text,
 * selection, limit and undo state. Positions are zero-based character indexes into the whole text,
 * and the line members convert between these and line numbers.
 */
#pragma once
// CEdit: single- and multi-line edits.

#include "platform/ui/frames/Wnd.h"

class CEdit : public CWnd {
 public:
  // Keeps the window-class form of Create callable beside this one.
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return CWnd::Create("Edit", nullptr, style, rect, parent, id); }
  // 0 and -1 select everything; a start of -1 drops the selection.
  void SetSel(int start, int end, BOOL noScroll = FALSE) {
    ::SendMessageW(m_hWnd, EM_SETSEL, static_cast<WPARAM>(start), end);
    // EM_SETSEL does not scroll by itself, so the caret could be left out of view.
    if (!noScroll) ::SendMessageW(m_hWnd, EM_SCROLLCARET, 0, 0);
  }
  void GetSel(int& start, int& end) const {
    // The message fills two DWORDs through pointers, which are then copied to the caller's ints;
    // equal values mean a bare caret.
    DWORD s = 0, e = 0;
    ::SendMessageW(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
  }
  void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE) {
    ::SendMessageA(m_hWnd, EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text));
  }
  // 0 stands for the control's largest limit. Text set by the program is not cut to it.
  void LimitText(int chars = 0) { ::SendMessageW(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(chars), 0); }
  void SetLimitText(UINT chars) { ::SendMessageW(m_hWnd, EM_SETLIMITTEXT, chars, 0); }
  UINT GetLimitText() const { return static_cast<UINT>(::SendMessageW(m_hWnd, EM_GETLIMITTEXT, 0, 0)); }
  BOOL GetModify() const { return static_cast<BOOL>(::SendMessageW(m_hWnd, EM_GETMODIFY, 0, 0)); }
  void SetModify(BOOL modified = TRUE) { ::SendMessageW(m_hWnd, EM_SETMODIFY, static_cast<WPARAM>(modified), 0); }
  BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(::SendMessageW(m_hWnd, EM_SETREADONLY, static_cast<WPARAM>(readOnly), 0)); }
  BOOL CanUndo() const { return static_cast<BOOL>(::SendMessageW(m_hWnd, EM_CANUNDO, 0, 0)); }
  BOOL Undo() { return static_cast<BOOL>(::SendMessageW(m_hWnd, EM_UNDO, 0, 0)); }
  void EmptyUndoBuffer() { ::SendMessageW(m_hWnd, EM_EMPTYUNDOBUFFER, 0, 0); }
  int GetLineCount() const { return static_cast<int>(::SendMessageW(m_hWnd, EM_GETLINECOUNT, 0, 0)); }
  // Gives the index of a line's first character; -1 means the caret's line. In "ab\r\ncde",
  // LineIndex(1) is 4.
  int LineIndex(int line = -1) const { return static_cast<int>(::SendMessageW(m_hWnd, EM_LINEINDEX, static_cast<WPARAM>(line), 0)); }
  // Takes a character index, not a line number: in "ab\r\ncde", LineLength(4) is 3, while
  // LineLength(1) measures the first line and gives 2.
  int LineLength(int index = -1) const { return static_cast<int>(::SendMessageW(m_hWnd, EM_LINELENGTH, static_cast<WPARAM>(index), 0)); }
  int LineFromChar(int index = -1) const { return static_cast<int>(::SendMessageW(m_hWnd, EM_LINEFROMCHAR, static_cast<WPARAM>(index), 0)); }
  // Going through BYTE stops a char above 127 from being sign-extended: 0xB7 stays 0xB7. 0 shows
  // the text plainly again.
  void SetPasswordChar(TCHAR ch) { ::SendMessageW(m_hWnd, EM_SETPASSWORDCHAR, static_cast<BYTE>(ch), 0); }
  void Cut() { ::SendMessageW(m_hWnd, WM_CUT, 0, 0); }
  void Copy() { ::SendMessageW(m_hWnd, WM_COPY, 0, 0); }
  void Paste() { ::SendMessageW(m_hWnd, WM_PASTE, 0, 0); }
  void Clear() { ::SendMessageW(m_hWnd, WM_CLEAR, 0, 0); }
};
