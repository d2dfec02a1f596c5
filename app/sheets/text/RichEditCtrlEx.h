#pragma once
// CRichEditCtrlEx: the text box of the text sheet's text page, a rich-edit
// control that binds the rich-edit library, exchanges UTF-16 text and RTF
// with the box through movable global memory blocks, lets only plain text
// be pasted (Ctrl+V, Shift+Insert and the Paste command alike) and enables
// the items of its popup menu by what the box holds.

#include "platform/ui/frames/Menu.h"
#include "platform/ui/controlclasses/RichEditCtrl.h"

class CRichEditCtrlEx : public CRichEditCtrl {
 public:
  enum StreamDirection { kStreamIn = 0, kStreamOut = 1 };

  CRichEditCtrlEx() = default;
  ~CRichEditCtrlEx() override;

  // Keeps the given library handle (not this control's to free); with none
  // it sets up the framework's rich-edit support and loads "RICHED20.DLL"
  // itself, and frees it when it goes. TRUE when it holds a handle.
  BOOL LoadRichEditLibrary(HMODULE library);
  // The stock GUI font, else the parent's font, else the stock system font.
  void SetDefaultFont();
  void LimitTextEx(long characters);
  void AddEventMask(DWORD bits);
  void SetSelRange(long start, long end);
  // The text as UTF-16, at most `bytes` bytes with its terminator; answers
  // the characters copied.
  int GetTextW(WCHAR* buffer, int bytes);
  // Replaces the content by the plain text. A text ending in CR keeps its
  // empty last line: it goes in with a space for that CR, which is then
  // selected and replaced by a CR.
  void SetTextW(LPCWSTR text);
  // Stream-in: the block's RTF, or without a block the plain text (when
  // not empty). Stream-out: the box's RTF into a new block, which it
  // answers (null when it could not be made); the caller owns it.
  HGLOBAL StreamRtf(StreamDirection direction, HGLOBAL block, LPCWSTR text);
  // The edit commands of the popup menu (Delete 32779, Select All 32780,
  // Copy, Cut, Undo and the plain-text Paste): TRUE for those it takes.
  BOOL DoEditCommand(UINT command);
  // FALSE unless the window is this box and the point (screen) lies on it;
  // otherwise enables the menu's items by what the box holds and answers
  // TRUE.
  BOOL PrepareContextMenu(CWnd* window, CPoint point, CMenu* menu);

  // The EDITSTREAM callbacks: plain text from a memory buffer
  // (TEXT_STREAM), RTF from or into a movable block (RTF_STREAM). Each
  // answers 0, or -1 for a null argument (and 1 when a block cannot grow).
  struct TEXT_STREAM {
    const BYTE* buffer;
    LONG position;
    LONG length;
  };
  struct RTF_STREAM {
    StreamDirection direction;
    HGLOBAL block;
    LONG position;
  };
  static DWORD StreamTextCallback(DWORD_PTR cookie, LPBYTE buffer, LONG bytes, LONG* done);
  static DWORD StreamRtfCallback(DWORD_PTR cookie, LPBYTE buffer, LONG bytes, LONG* done);

 protected:
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  // Pastes the clipboard's text as the only thing it offers, so that the
  // box cannot take any formatting with it.
  void PastePlainText();

  DECLARE_MESSAGE_MAP()

 private:
  HMODULE m_hLibrary = nullptr;
  BOOL m_bOwnLibrary = FALSE;
};
