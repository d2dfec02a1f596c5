/*
 * Wraps the system combo box control, whose window keeps the entries, the selection and the item
 * data; the class adds no fields of its own. Members that carry entry text use SendMessageA,
 * because their strings are char strings, and the others use SendMessageW. Owner-draw requests
 * come back through OnChildNotify to DrawItem and MeasureItem.
 */
#pragma once
// CComboBox: drop-down lists and editable combos; an owner-drawn one draws
// and measures its items in DrawItem and MeasureItem.

#include <string>

#include "platform/ui/frames/Wnd.h"

class CComboBox : public CWnd {
 public:
  // Keeps the window-class form of Create callable beside this one.
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return CWnd::Create("ComboBox", nullptr, style, rect, parent, id); }
  // Answers the index where the entry landed, which in a sorted box (CBS_SORT) need not be the
  // last. Negative means failure: CB_ERR, or CB_ERRSPACE when memory runs out.
  int AddString(LPCTSTR text) { return static_cast<int>(::SendMessageA(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
  // Puts the entry exactly at index, even in a sorted box; -1 appends it.
  int InsertString(int index, LPCTSTR text) {
    return static_cast<int>(::SendMessageA(m_hWnd, CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
  }
  // Answers how many entries remain. Those after the deleted one move down by one, so a loop that
  // deletes several should run from the end.
  int DeleteString(UINT index) { return static_cast<int>(::SendMessageW(m_hWnd, CB_DELETESTRING, index, 0)); }
  void ResetContent() { ::SendMessageW(m_hWnd, CB_RESETCONTENT, 0, 0); }
  int GetCount() const { return static_cast<int>(::SendMessageW(m_hWnd, CB_GETCOUNT, 0, 0)); }
  // CB_ERR (-1) when nothing is selected.
  int GetCurSel() const { return static_cast<int>(::SendMessageW(m_hWnd, CB_GETCURSEL, 0, 0)); }
  // -1 clears the selection. The parent gets no CBN_SELCHANGE for a selection made this way, so
  // the caller does any follow-up itself.
  int SetCurSel(int index) { return static_cast<int>(::SendMessageW(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(index), 0)); }
  // The buffer must hold GetLBTextLen(index) + 1 characters, as the control is told no size.
  int GetLBText(int index, LPTSTR buffer) const {
    return static_cast<int>(::SendMessageA(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
  }
  // The text of an entry; an index out of range gives an empty text.
  void GetLBText(int index, CString& text) const {
    const int length = GetLBTextLen(index);
    // CB_ERR is negative, whereas an empty entry has length 0 and takes the normal path.
    if (length < 0) {
      text.Empty();
      return;
    }
    // One more for the terminator: a five-letter entry needs six bytes.
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    GetLBText(index, buffer.data());
    text = buffer.c_str();
  }
  int GetLBTextLen(int index) const { return static_cast<int>(::SendMessageA(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0)); }
  // An invalid index gives CB_ERR, which as a DWORD_PTR has every bit set and looks the same as a
  // stored -1.
  DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(::SendMessageW(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(index), 0)); }
  int SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(::SendMessageW(m_hWnd, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
  }
  void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
  int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
  // Matches entries that begin with text, ignoring case. The search starts after start and wraps
  // round to the top, so -1 searches from the first entry.
  int FindString(int start, LPCTSTR text) const {
    return static_cast<int>(::SendMessageA(m_hWnd, CB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  }
  // Like FindString, but the whole entry must match: "Ann" does not find "Anna".
  int FindStringExact(int start, LPCTSTR text) const {
    return static_cast<int>(::SendMessageA(m_hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  }
  // Finds by prefix as FindString does and selects the match; without one the selection stays and
  // CB_ERR comes back.
  int SelectString(int start, LPCTSTR text) {
    return static_cast<int>(::SendMessageA(m_hWnd, CB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  }
  void ShowDropDown(BOOL show = TRUE) { ::SendMessageW(m_hWnd, CB_SHOWDROPDOWN, static_cast<WPARAM>(show), 0); }
  BOOL GetDroppedState() const { return static_cast<BOOL>(::SendMessageW(m_hWnd, CB_GETDROPPEDSTATE, 0, 0)); }
  // Selects the edit field's characters from start to end (-1: to its end).
  BOOL SetEditSel(int start, int end) {
    // Both ends travel as 16-bit halves of one parameter: 0 and -1 become 0xFFFF0000, which
    // selects the whole text.
    return static_cast<BOOL>(
        ::SendMessageW(m_hWnd, CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end))));
  }
  // Limits what the user can type, not what the program puts in; 0 lifts the limit to the
  // control's maximum.
  BOOL LimitText(int chars) { return static_cast<BOOL>(::SendMessageW(m_hWnd, CB_LIMITTEXT, static_cast<WPARAM>(chars), 0)); }
  // Index -1 sets the height of the selection field instead of that of a list item.
  int SetItemHeight(int index, UINT height) {
    return static_cast<int>(::SendMessageW(m_hWnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(index), static_cast<LPARAM>(height)));
  }
  int GetItemHeight(int index) const { return static_cast<int>(::SendMessageW(m_hWnd, CB_GETITEMHEIGHT, static_cast<WPARAM>(index), 0)); }
  int SetDroppedWidth(UINT width) { return static_cast<int>(::SendMessageW(m_hWnd, CB_SETDROPPEDWIDTH, width, 0)); }
  // Adds the names of files that fit the pattern and answers the index of the last one added.
  int Dir(UINT attributes, LPCTSTR pattern) {
    return static_cast<int>(::SendMessageA(m_hWnd, CB_DIR, attributes, reinterpret_cast<LPARAM>(pattern)));
  }

  virtual void DrawItem(LPDRAWITEMSTRUCT dis);
  // An owner-drawn box sends this request while it is being created, so an override is only
  // reached if the object is attached to the window by then.
  virtual void MeasureItem(LPMEASUREITEMSTRUCT mis);

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
