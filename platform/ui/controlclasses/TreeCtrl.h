/*
 * Wraps a tree-view window whose items are named by HTREEITEM handles. Creation aside, the methods
 * come down to TVM_ messages: insertions end in the structure form of InsertItem, moves through
 * the tree in GetNextItem, and item fields travel in a TVITEMA whose mask says which of them
 * count. A handle is valid until its item is deleted, and text is narrow, as the A messages
 * require.
 */
#pragma once
// CTreeCtrl: tree views.

#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/frames/Wnd.h"

class CTreeCtrl : public CWnd {
 public:
  // Keeps the window-class form of Create callable beside this one.
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return CWnd::Create(WC_TREEVIEW, nullptr, style, rect, parent, id); }
  HTREEITEM InsertItem(const TVINSERTSTRUCTA* insert) {
    return reinterpret_cast<HTREEITEM>(::SendMessageW(m_hWnd, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(insert)));
  }
  HTREEITEM InsertItem(LPCTSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST) {
    // Only the text is marked as valid, so the zero image fields are not taken as a choice of
    // image 0.
    TVINSERTSTRUCTA insert{parent, after, TVITEMA{TVIF_TEXT, nullptr, 0, 0, const_cast<LPSTR>(text), 0, 0, 0, 0, 0}};
    return InsertItem(&insert);
  }
  HTREEITEM InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST) {
    TVINSERTSTRUCTA insert{parent, after,
                           TVITEMA{TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, nullptr, 0, 0, const_cast<LPSTR>(text), 0,
                                   image, selectedImage, 0, 0}};
    return InsertItem(&insert);
  }
  // Takes the item's whole subtree with it, so handles to its descendants become invalid too.
  BOOL DeleteItem(HTREEITEM item) { return static_cast<BOOL>(::SendMessageW(m_hWnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item))); }
  // TVI_ROOT stands for the invisible parent of the top-level items.
  BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
  BOOL Expand(HTREEITEM item, UINT code) { return static_cast<BOOL>(::SendMessageW(m_hWnd, TVM_EXPAND, code, reinterpret_cast<LPARAM>(item))); }
  // Returns null where there is no such item, which is how a walk over siblings or parents ends.
  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
    return reinterpret_cast<HTREEITEM>(::SendMessageW(m_hWnd, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  }
  // The root and the selection do not depend on a starting item, hence the null.
  HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
  HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
  HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
  HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
  // Looks for an actual first child and does not consult the item's cChildren field.
  BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
  BOOL SelectItem(HTREEITEM item) { return static_cast<BOOL>(::SendMessageW(m_hWnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item))); }
  // Changes the drop highlight and leaves the selection alone.
  BOOL SelectDropTarget(HTREEITEM item) {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(item)));
  }
  CString GetItemText(HTREEITEM item) const {
    // Holds 1023 characters and the terminator; longer text is cut. Zeroed first, so a failed
    // query gives an empty string.
    char buffer[1024] = {};
    TVITEMA t{TVIF_TEXT | TVIF_HANDLE, item, 0, 0, buffer, sizeof(buffer), 0, 0, 0, 0};
    ::SendMessageW(m_hWnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&t));
    return CString(buffer);
  }
  BOOL SetItemText(HTREEITEM item, LPCTSTR text) {
    // The text length field is ignored when setting; the text must be zero-terminated.
    TVITEMA t{TVIF_TEXT | TVIF_HANDLE, item, 0, 0, const_cast<LPSTR>(text), 0, 0, 0, 0, 0};
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&t)));
  }
  DWORD_PTR GetItemData(HTREEITEM item) const {
    // Only lParam is asked for, so no text buffer is needed. If the query fails, the initial 0 is
    // returned.
    TVITEMA t{TVIF_PARAM | TVIF_HANDLE, item, 0, 0, nullptr, 0, 0, 0, 0, 0};
    ::SendMessageW(m_hWnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&t));
    return static_cast<DWORD_PTR>(t.lParam);
  }
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data) {
    TVITEMA t{TVIF_PARAM | TVIF_HANDLE, item, 0, 0, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(data)};
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&t)));
  }
  UINT GetItemState(HTREEITEM item, UINT mask) const {
    return static_cast<UINT>(::SendMessageW(m_hWnd, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
  }
  // Bits outside the mask keep their value: TVIS_BOLD in both state and mask makes an item bold,
  // and state 0 with the same mask makes it plain again.
  BOOL SetItemState(HTREEITEM item, UINT state, UINT mask) {
    TVITEMA t{TVIF_STATE | TVIF_HANDLE, item, state, mask, nullptr, 0, 0, 0, 0, 0};
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&t)));
  }
  UINT GetCount() const { return static_cast<UINT>(::SendMessageW(m_hWnd, TVM_GETCOUNT, 0, 0)); }
  // Sorts the direct children by text; deeper levels keep their order.
  BOOL SortChildren(HTREEITEM item) { return static_cast<BOOL>(::SendMessageW(m_hWnd, TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(item))); }
  BOOL EnsureVisible(HTREEITEM item) { return static_cast<BOOL>(::SendMessageW(m_hWnd, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item))); }
  // Returns the previous list. The tree view does not destroy its image lists, so the caller still
  // owns both.
  HIMAGELIST SetImageList(HIMAGELIST images, int which) {
    return reinterpret_cast<HIMAGELIST>(::SendMessageW(m_hWnd, TVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(images)));
  }
};
