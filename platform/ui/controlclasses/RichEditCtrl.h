/*
 * Wraps the rich-edit control. Its window class comes from the rich-edit library, so
 * AfxInitRichEdit2 must have succeeded before Create is called. The members then send messages to
 * the window, which holds the text, formatting, selection and undo history. Selections use the
 * control's own EX messages with a CHARRANGE record, whose 32-bit positions reach past the 64K
 * characters of the older form.
 */
#pragma once
// CRichEditCtrl: our rich-edit control.

#include "platform/ui/window/RichEdit.h"
#include "platform/ui/frames/Wnd.h"

// The framework's rich-edit initialisation: the window layer answers the
// rich-edit library's name ("RICHED20.DLL") from then on, and keeps it
// loaded for the run. TRUE when the library is there.
BOOL AfxInitRichEdit2();

class CRichEditCtrl : public CWnd {
 public:
  // Keeps the window-class form of Create callable beside this one.
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return CWnd::Create(RICHEDIT_CLASSA, nullptr, style, rect, parent, id); }
  // 0 sets the limit to 64K characters, not to unlimited; pass a large number for long documents.
  // Streaming text in is not held to it.
  void LimitText(long chars = 0) { ::SendMessageW(m_hWnd, EM_EXLIMITTEXT, 0, chars); }
  long GetLimitText() const { return static_cast<long>(::SendMessageW(m_hWnd, EM_GETLIMITTEXT, 0, 0)); }
  // Replaces the whole mask and answers the old one. The parent gets notifications such as
  // EN_CHANGE only for bits set here, and a new control starts with none; to add one, combine it
  // with GetEventMask.
  DWORD SetEventMask(DWORD mask) { return static_cast<DWORD>(::SendMessageW(m_hWnd, EM_SETEVENTMASK, 0, mask)); }
  DWORD GetEventMask() const { return static_cast<DWORD>(::SendMessageW(m_hWnd, EM_GETEVENTMASK, 0, 0)); }
  // 0 and -1 select everything.
  void SetSel(long start, long end) {
    CHARRANGE range{static_cast<LONG>(start), static_cast<LONG>(end)};
    ::SendMessageW(m_hWnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  }
  void GetSel(long& start, long& end) const {
    CHARRANGE range{};
    ::SendMessageW(m_hWnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    // cpMin equals cpMax when there is only a caret.
    start = range.cpMin;
    end = range.cpMax;
  }
  // With nothing selected the text goes in at the caret. Pass TRUE to let the user undo the
  // change.
  void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE) {
    ::SendMessageA(m_hWnd, EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text));
  }
  // The control calls the stream's callback repeatedly until it reports no more data, all before
  // this returns. Format is SF_TEXT or SF_RTF, and adding SFF_SELECTION replaces just the
  // selection. Check stream.dwError afterwards, as the returned character count does not show a
  // failure.
  long StreamIn(int format, EDITSTREAM& stream) {
    return static_cast<long>(::SendMessageW(m_hWnd, EM_STREAMIN, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&stream)));
  }
  // The mirror of StreamIn: the callback receives the content piece by piece, and dwError again
  // carries its failure.
  long StreamOut(int format, EDITSTREAM& stream) {
    return static_cast<long>(::SendMessageW(m_hWnd, EM_STREAMOUT, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&stream)));
  }
  // Code page 1200 is UTF-16. The flags choose what is counted, for example GTL_NUMBYTES for bytes
  // or GTL_USECRLF to count each paragraph end as two characters.
  long GetTextLengthEx(DWORD flags, UINT codePage = 1200) const {
    GETTEXTLENGTHEX g{flags, codePage};
    return static_cast<long>(::SendMessageW(m_hWnd, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&g), 0));
  }
  BOOL CanUndo() const { return static_cast<BOOL>(::SendMessageW(m_hWnd, EM_CANUNDO, 0, 0)); }
  BOOL Undo() { return static_cast<BOOL>(::SendMessageW(m_hWnd, EM_UNDO, 0, 0)); }
  BOOL Redo() { return static_cast<BOOL>(::SendMessageW(m_hWnd, EM_REDO, 0, 0)); }
  void EmptyUndoBuffer() { ::SendMessageW(m_hWnd, EM_EMPTYUNDOBUFFER, 0, 0); }
  BOOL GetModify() const { return static_cast<BOOL>(::SendMessageW(m_hWnd, EM_GETMODIFY, 0, 0)); }
  void SetModify(BOOL modified = TRUE) { ::SendMessageW(m_hWnd, EM_SETMODIFY, static_cast<WPARAM>(modified), 0); }
  BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(::SendMessageW(m_hWnd, EM_SETREADONLY, static_cast<WPARAM>(readOnly), 0)); }
  // With system nonzero the control takes the window background colour and ignores colour. Answers
  // the previous one.
  COLORREF SetBackgroundColor(BOOL system, COLORREF colour) {
    return static_cast<COLORREF>(::SendMessageW(m_hWnd, EM_SETBKGNDCOLOR, static_cast<WPARAM>(system), colour));
  }
  void Copy() { ::SendMessageW(m_hWnd, WM_COPY, 0, 0); }
  void Cut() { ::SendMessageW(m_hWnd, WM_CUT, 0, 0); }
  void Paste() { ::SendMessageW(m_hWnd, WM_PASTE, 0, 0); }
  void Clear() { ::SendMessageW(m_hWnd, WM_CLEAR, 0, 0); }
};
