/*
 * Wraps the system list box control, whose window keeps the entries, the selection and the item
 * data; the class adds no fields of its own. Single-selection and multiple-selection boxes answer
 * different selection members, so the style given at creation decides which to use. Members that
 * carry entry text use SendMessageA to match their char strings. Owner-draw requests come back
 * through OnChildNotify to DrawItem and MeasureItem.
 */
#pragma once
// CListBox: list boxes; an owner-drawn one draws and measures its items in
// DrawItem and MeasureItem.

#include <string>

#include "platform/ui/frames/Wnd.h"

class CListBox : public CWnd {
 public:
  // Keeps the window-class form of Create callable beside this one.
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return CWnd::Create("ListBox", nullptr, style, rect, parent, id); }
  // Answers where the entry landed, which in a sorted box (LBS_SORT) depends on its text; LB_ERR
  // or LB_ERRSPACE, both negative, mean failure.
  int AddString(LPCTSTR text) { return static_cast<int>(::SendMessageA(m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
  // Puts the entry exactly at index without sorting; -1 appends it.
  int InsertString(int index, LPCTSTR text) {
    return static_cast<int>(::SendMessageA(m_hWnd, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
  }
  // Answers how many entries remain. Later entries move down by one, so delete several from the
  // end backwards.
  int DeleteString(UINT index) { return static_cast<int>(::SendMessageW(m_hWnd, LB_DELETESTRING, index, 0)); }
  void ResetContent() { ::SendMessageW(m_hWnd, LB_RESETCONTENT, 0, 0); }
  int GetCount() const { return static_cast<int>(::SendMessageW(m_hWnd, LB_GETCOUNT, 0, 0)); }
  // For single-selection boxes, where LB_ERR (-1) means that nothing is selected. A
  // multiple-selection box answers the item with the focus, selected or not.
  int GetCurSel() const { return static_cast<int>(::SendMessageW(m_hWnd, LB_GETCURSEL, 0, 0)); }
  // For single-selection boxes; -1 clears the selection and also answers LB_ERR, so that answer is
  // not always a failure.
  int SetCurSel(int index) { return static_cast<int>(::SendMessageW(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0)); }
  // Above zero when selected, 0 when not, and LB_ERR for a bad index, so testing for nonzero alone
  // would take an error for a selection.
  int GetSel(int index) const { return static_cast<int>(::SendMessageW(m_hWnd, LB_GETSEL, static_cast<WPARAM>(index), 0)); }
  // For multiple-selection boxes. The parameters swap places in the message: the flag goes first
  // and the index second. Index -1 applies the flag to all entries.
  int SetSel(int index, BOOL select = TRUE) { return static_cast<int>(::SendMessageW(m_hWnd, LB_SETSEL, static_cast<WPARAM>(select), index)); }
  // LB_ERR in a single-selection box.
  int GetSelCount() const { return static_cast<int>(::SendMessageW(m_hWnd, LB_GETSELCOUNT, 0, 0)); }
  // Fills items with at most max indexes and answers how many it wrote; GetSelCount gives the size
  // to allocate.
  int GetSelItems(int max, LPINT items) const {
    return static_cast<int>(::SendMessageW(m_hWnd, LB_GETSELITEMS, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(items)));
  }
  // The buffer must hold GetTextLen(index) + 1 characters, as the control is told no size.
  int GetText(int index, LPTSTR buffer) const {
    return static_cast<int>(::SendMessageA(m_hWnd, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
  }
  void GetText(int index, CString& text) const {
    const int length = GetTextLen(index);
    // LB_ERR marks an index out of range; an empty entry has length 0 and goes on.
    if (length < 0) {
      text.Empty();
      return;
    }
    // One more for the terminator that LB_GETTEXT writes.
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    GetText(index, buffer.data());
    text = buffer.c_str();
  }
  int GetTextLen(int index) const { return static_cast<int>(::SendMessageA(m_hWnd, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0)); }
  // An invalid index gives LB_ERR, which cannot be told from a stored -1.
  DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(::SendMessageW(m_hWnd, LB_GETITEMDATA, static_cast<WPARAM>(index), 0)); }
  int SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(::SendMessageW(m_hWnd, LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
  }
  void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
  int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
  // Matches the beginning of an entry, ignoring case, from the one after start and round past the
  // end; -1 starts at the top.
  int FindString(int start, LPCTSTR text) const {
    return static_cast<int>(::SendMessageA(m_hWnd, LB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  }
  // Needs the whole entry to match, still ignoring case.
  int FindStringExact(int start, LPCTSTR text) const {
    return static_cast<int>(::SendMessageA(m_hWnd, LB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  }
  // Searches by prefix and selects the match; for single-selection boxes.
  int SelectString(int start, LPCTSTR text) {
    return static_cast<int>(::SendMessageA(m_hWnd, LB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  }
  int GetTopIndex() const { return static_cast<int>(::SendMessageW(m_hWnd, LB_GETTOPINDEX, 0, 0)); }
  int SetTopIndex(int index) { return static_cast<int>(::SendMessageW(m_hWnd, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0)); }
  // The height travels in the low word. The index counts only in a box with items of varying
  // height (LBS_OWNERDRAWVARIABLE); otherwise pass 0.
  int SetItemHeight(int index, UINT height) { return static_cast<int>(::SendMessageW(m_hWnd, LB_SETITEMHEIGHT, static_cast<WPARAM>(index), MAKELPARAM(static_cast<WORD>(height), 0))); }
  int GetItemHeight(int index) const { return static_cast<int>(::SendMessageW(m_hWnd, LB_GETITEMHEIGHT, static_cast<WPARAM>(index), 0)); }
  // Adds the names of files that fit the pattern and answers the index of the last one added.
  int Dir(UINT attributes, LPCTSTR pattern) {
    return static_cast<int>(::SendMessageA(m_hWnd, LB_DIR, attributes, reinterpret_cast<LPARAM>(pattern)));
  }

  virtual void DrawItem(LPDRAWITEMSTRUCT dis);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT mis);

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
