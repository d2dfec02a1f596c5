/*
 * Wraps the list view common control, whose window keeps the columns, items and states. Most
 * members fill an LVITEMA or LVCOLUMNA record on the stack and pass its address through Send; the
 * mask in a record tells the control which fields to read. Columns come before the texts of a
 * report view, and an item must be inserted before its subitems, data or state can be set. Text
 * goes through the A forms of the messages, to match the char strings.
 */
#pragma once
// CListCtrl: list views.

#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/frames/Wnd.h"

class CListCtrl : public CWnd {
 public:
  // Keeps the window-class form of Create callable beside this one.
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return CWnd::Create(WC_LISTVIEW, nullptr, style, rect, parent, id); }
  int InsertColumn(int index, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1) {
    // The width and subitem are stored here, but the control ignores them until the mask names
    // them, so a default of -1 never reaches it as a real value.
    LVCOLUMNA c{LVCF_TEXT | LVCF_FMT, format, width, const_cast<LPSTR>(heading), 0, subItem};
    if (width != -1) c.mask |= LVCF_WIDTH;
    if (subItem != -1) c.mask |= LVCF_SUBITEM;
    return static_cast<int>(Send(LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), &c));
  }
  BOOL DeleteColumn(int index) { return static_cast<BOOL>(Send(LVM_DELETECOLUMN, static_cast<WPARAM>(index), nullptr)); }
  int GetColumnWidth(int index) const { return static_cast<int>(Send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index), nullptr)); }
  // The width travels as a 16-bit value, so LVSCW_AUTOSIZE (-1) goes out as 0xFFFF in the low
  // word.
  BOOL SetColumnWidth(int index, int width) {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), MAKELPARAM(static_cast<WORD>(width), 0)));
  }
  // Answers the new index or -1. A sorted list may place the item elsewhere than asked, so use the
  // answer for later calls on that item.
  int InsertItem(const LVITEMA* item) { return static_cast<int>(Send(LVM_INSERTITEMA, 0, item)); }
  // Uses image 0, the first in the image list, since the longer form always sets an image.
  int InsertItem(int index, LPCTSTR text) { return InsertItem(index, text, 0); }
  int InsertItem(int index, LPCTSTR text, int image) {
    // The const_cast only satisfies the record's type, which serves reading and writing alike;
    // inserting does not write to the text.
    LVITEMA item{LVIF_TEXT | LVIF_IMAGE, index, 0, 0, 0, const_cast<LPSTR>(text), 0, image, 0, 0};
    return InsertItem(&item);
  }
  BOOL SetItem(const LVITEMA* item) { return static_cast<BOOL>(Send(LVM_SETITEMA, 0, item)); }
  BOOL GetItem(LVITEMA* item) const { return static_cast<BOOL>(Send(LVM_GETITEMA, 0, item)); }
  BOOL SetItemText(int index, int subItem, LPCTSTR text) {
    // No mask is needed: LVM_SETITEMTEXTA takes the item from wParam and reads just the subitem
    // and text. Subitem 0 is the item's own label.
    LVITEMA item{};
    item.iSubItem = subItem;
    item.pszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(Send(LVM_SETITEMTEXTA, static_cast<WPARAM>(index), &item));
  }
  int GetItemText(int index, int subItem, LPTSTR buffer, int length) const {
    LVITEMA item{};
    item.iSubItem = subItem;
    item.pszText = buffer;
    // The size includes the terminator; longer text is cut to fit.
    item.cchTextMax = length;
    return static_cast<int>(Send(LVM_GETITEMTEXTA, static_cast<WPARAM>(index), &item));
  }
  CString GetItemText(int index, int subItem) const {
    // Text beyond 1023 characters is cut; the last byte is for the terminator. The zeroed buffer
    // gives an empty string if nothing is written.
    char buffer[1024] = {};
    GetItemText(index, subItem, buffer, sizeof(buffer));
    return CString(buffer);
  }
  BOOL SetItemData(int index, DWORD_PTR data) {
    // LVIF_PARAM alone is in the mask, so the item's text, image and state stay as they are.
    LVITEMA item{LVIF_PARAM, index, 0, 0, 0, nullptr, 0, 0, static_cast<LPARAM>(data), 0};
    return SetItem(&item);
  }
  DWORD_PTR GetItemData(int index) const {
    // lParam starts at 0, so a failed read gives 0, the same as an item whose data was never set.
    LVITEMA item{LVIF_PARAM, index, 0, 0, 0, nullptr, 0, 0, 0, 0};
    GetItem(&item);
    return static_cast<DWORD_PTR>(item.lParam);
  }
  // Only bits in mask change: with both arguments LVIS_SELECTED the item is selected and its focus
  // left alone, and with state 0 it is deselected. Index -1 applies the change to all items.
  BOOL SetItemState(int index, UINT state, UINT mask) {
    LVITEMA item{};
    item.state = state;
    item.stateMask = mask;
    return static_cast<BOOL>(Send(LVM_SETITEMSTATE, static_cast<WPARAM>(index), &item));
  }
  UINT GetItemState(int index, UINT mask) const {
    return static_cast<UINT>(::SendMessageW(m_hWnd, LVM_GETITEMSTATE, static_cast<WPARAM>(index), mask));
  }
  // The check box is a state image whose number sits in bits 12 to 15: 0x2000 gives 2 - 1 = 1,
  // checked, and 0x1000 gives 1 - 1 = 0, unchecked.
  BOOL GetCheck(int index) const { return ((GetItemState(index, LVIS_STATEIMAGEMASK) >> 12) - 1) ? TRUE : FALSE; }
  // Image 2 is the ticked box and 1 the empty one; the list needs LVS_EX_CHECKBOXES to show them.
  BOOL SetCheck(int index, BOOL check = TRUE) { return SetItemState(index, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK); }
  int GetItemCount() const { return static_cast<int>(Send(LVM_GETITEMCOUNT, 0, nullptr)); }
  int GetSelectedCount() const { return static_cast<int>(Send(LVM_GETSELECTEDCOUNT, 0, nullptr)); }
  // The search begins after index, so -1 starts at the top. To walk the selection, pass
  // LVNI_SELECTED and feed each answer back in until it is -1.
  int GetNextItem(int index, int flags) const {
    return static_cast<int>(::SendMessageW(m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(index), flags));
  }
  int GetSelectionMark() const { return static_cast<int>(Send(LVM_GETSELECTIONMARK, 0, nullptr)); }
  BOOL DeleteItem(int index) { return static_cast<BOOL>(Send(LVM_DELETEITEM, static_cast<WPARAM>(index), nullptr)); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(Send(LVM_DELETEALLITEMS, 0, nullptr)); }
  // A zero mask in wParam makes the control replace its whole extended style, so styles to be kept
  // must be in the argument too. Answers the previous style.
  DWORD SetExtendedStyle(DWORD style) { return static_cast<DWORD>(::SendMessageW(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style)); }
  DWORD GetExtendedStyle() const { return static_cast<DWORD>(Send(LVM_GETEXTENDEDLISTVIEWSTYLE, 0, nullptr)); }
  // Answers the list used before, or null. Unless the control has LVS_SHAREIMAGELISTS, it destroys
  // its image lists along with itself.
  HIMAGELIST SetImageList(HIMAGELIST images, int which) {
    return reinterpret_cast<HIMAGELIST>(::SendMessageW(m_hWnd, LVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(images)));
  }
  // The callback receives the lParam of two items, not their indexes, so each item needs telling
  // data set beforehand. The data argument arrives as its third parameter.
  BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_SORTITEMS, data, reinterpret_cast<LPARAM>(compare)));
  }
  // The search starts after start, and -1 takes in the first item; -1 also comes back when nothing
  // matches.
  int FindItem(LVFINDINFOA* info, int start = -1) const { return static_cast<int>(Send(LVM_FINDITEMA, static_cast<WPARAM>(start), info)); }
  BOOL EnsureVisible(int index, BOOL) { return static_cast<BOOL>(Send(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), nullptr)); }
  BOOL GetItemRect(int index, LPRECT rect, UINT code) const {
    // The control reads which part to measure (LVIR_BOUNDS, for one) from left before it
    // overwrites the rectangle.
    rect->left = static_cast<LONG>(code);
    return static_cast<BOOL>(Send(LVM_GETITEMRECT, static_cast<WPARAM>(index), rect));
  }
  int HitTest(CPoint pt, UINT* flags = nullptr) const {
    // The point is in the list's client coordinates. A miss gives -1, and the flags then tell
    // where the point lay.
    LVHITTESTINFO info{pt, 0, -1, 0};
    const int item = static_cast<int>(Send(LVM_HITTEST, 0, &info));
    if (flags) *flags = info.flags;
    return item;
  }
  BOOL SetBkColor(COLORREF colour) { return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_SETBKCOLOR, 0, colour)); }
  BOOL SetTextColor(COLORREF colour) { return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_SETTEXTCOLOR, 0, colour)); }
  BOOL SetTextBkColor(COLORREF colour) { return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_SETTEXTBKCOLOR, 0, colour)); }

 private:
  // Shared path for messages whose lParam is a record or null. The pointer is const to accept both
  // kinds of record, yet the control writes through it for the get messages, so those callers pass
  // writable ones.
  LRESULT Send(UINT msg, WPARAM wParam, const void* record) const {
    return ::SendMessageW(m_hWnd, msg, wParam, reinterpret_cast<LPARAM>(record));
  }
};
