// The tree view class: items under items, each with a text, images, item
// data and states (selected, expanded). A selection change sends
// TVN_SELCHANGING (which may refuse) and TVN_SELCHANGED; a user's expand or
// collapse sends TVN_ITEMEXPANDING (which may refuse) and TVN_ITEMEXPANDED.

#include <algorithm>
#include <map>
#include <vector>

#include "platform/base/strings/CodePage.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/controls/CommonProcs.h"
#include "platform/ui/detail/Notify.h"
#include "platform/ui/detail/Text.h"
#include "platform/ui/detail/UserActions.h"
#include "platform/ui/detail/WindowTable.h"

namespace ui::detail {

namespace {

// Keeps a tree of items in a map keyed by handle, with the roots and each node's children as
// ordered lists of handles, and answers the tree view messages from it. Insert and Remove keep the
// map and the lists in step, while Select and Expand change state bits and notify the parent. No
// row is stored: Visible flattens the expanded part of the tree anew for each click, rectangle or
// step to a neighbouring row. A parent may change the tree while it handles a notification, so a
// node pointer held across one has to be looked up again.
constexpr int kRowHeight = 18;
constexpr int kIndent = 19;

// One item. The parent is null for a root, and the children are handles in display order.
// childrenFlag lets an item count as having children before any is inserted, so that the owner can
// add them when it is expanded.
struct Node {
  HTREEITEM parent = nullptr;
  std::vector<HTREEITEM> children;
  WString text;
  int image = 0;
  int selectedImage = 0;
  int childrenFlag = 0;
  UINT state = 0;
  LPARAM param = 0;
};

struct TreeState : ControlState {
  // A std::map leaves its other elements in place when one is added or erased, so a Node pointer
  // or a reference to a child list stays valid until that very node is erased.
  std::map<HTREEITEM, Node> nodes;
  std::vector<HTREEITEM> roots;
  HTREEITEM selected = nullptr;
  HTREEITEM dropHighlight = nullptr;
  // Handles are plain numbers and not addresses: 0x1000, then 0x1002, and so on. The counter only
  // grows, so the handle of a deleted item is not given to a later one and lookups for it fail.
  ULONG_PTR next = 0x1000;
  HIMAGELIST images[3] = {};
  int indent = kIndent;
};

void Touch(HWND hwnd) {
  Changed(hwnd, WindowChange::State);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Uses find and not operator[], so a null or stale handle gives nullptr and adds nothing to the
// map.
Node* NodeOf(TreeState& s, HTREEITEM item) {
  auto it = s.nodes.find(item);
  return it == s.nodes.end() ? nullptr : &it->second;
}

// The parent must be null, for the roots, or a handle in the map, because operator[] would add an
// empty node for an unknown one.
std::vector<HTREEITEM>& SiblingsOf(TreeState& s, HTREEITEM parent) {
  if (!parent) return s.roots;
  return s.nodes[parent].children;
}

// Fills the state and item data for a notification, but not the text. A null or unknown handle
// leaves both zero, which is what the parent sees as the old item when nothing was selected.
TVITEMW Describe(TreeState& s, HTREEITEM item) {
  TVITEMW t{};
  t.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
  t.hItem = item;
  if (Node* n = NodeOf(s, item)) {
    t.state = n->state;
    t.lParam = n->param;
  }
  return t;
}

// The result's text points into storage, which must outlive it. A null or callback text leaves the
// pointer null, and Apply then keeps the node's text as it is.
TVITEMW Widen(const TVITEMA& a, WString& storage) {
  TVITEMW w{a.mask, a.hItem, a.state, a.stateMask, nullptr, a.cchTextMax, a.iImage, a.iSelectedImage, a.cChildren, a.lParam};
  if ((a.mask & TVIF_TEXT) && a.pszText && a.pszText != LPSTR_TEXTCALLBACKA) {
    storage = AnsiToWide(a.pszText);
    w.pszText = storage.data();
  }
  return w;
}

void Apply(Node& n, const TVITEMW& t) {
  if ((t.mask & TVIF_TEXT) && t.pszText && t.pszText != LPSTR_TEXTCALLBACKW) n.text = t.pszText;
  if (t.mask & TVIF_IMAGE) n.image = t.iImage;
  if (t.mask & TVIF_SELECTEDIMAGE) n.selectedImage = t.iSelectedImage;
  if (t.mask & TVIF_CHILDREN) n.childrenFlag = t.cChildren;
  if (t.mask & TVIF_PARAM) n.param = t.lParam;
  // Only the bits named in stateMask change: a state of 0x22 with mask 0x20 and new state 0
  // becomes 0x02.
  if (t.mask & TVIF_STATE) n.state = (n.state & ~t.stateMask) | (t.state & t.stateMask);
}

HTREEITEM Insert(HWND hwnd, TreeState& s, const TVINSERTSTRUCTW& in) {
  const HTREEITEM parent = (in.hParent == TVI_ROOT) ? nullptr : in.hParent;
  // An unknown parent is turned down before a handle is used up or a list is touched.
  if (parent && !NodeOf(s, parent)) return nullptr;
  const auto item = reinterpret_cast<HTREEITEM>(s.next);
  s.next += 2;
  Node node;
  node.parent = parent;
  Apply(node, in.item);
  // A new item can't arrive selected. Otherwise its bit could disagree with s.selected, which
  // Select keeps in step.
  node.state &= ~TVIS_SELECTED;
  auto& siblings = SiblingsOf(s, parent);
  auto at = siblings.end();
  if (in.hInsertAfter == TVI_FIRST) {
    at = siblings.begin();
  } else if (in.hInsertAfter == TVI_SORT) {
    // Stops at the first sibling that sorts strictly after the new text, so "Fig" goes between
    // "Apple" and "Pear", and an equal text goes after those already there. This relies on the
    // siblings being sorted already.
    at = std::find_if(siblings.begin(), siblings.end(),
                      [&](HTREEITEM h) { return WStrCmpI(node.text, s.nodes[h].text) < 0; });
  } else if (in.hInsertAfter != TVI_LAST && in.hInsertAfter) {
    // The new item goes right after the named sibling. If that one is not in this list, find gives
    // the end and the item is appended.
    at = std::find(siblings.begin(), siblings.end(), in.hInsertAfter);
    if (at != siblings.end()) ++at;
  }
  siblings.insert(at, item);
  s.nodes.emplace(item, std::move(node));
  Touch(hwnd);
  return item;
}

void Remove(HWND hwnd, TreeState& s, HTREEITEM item) {
  Node* n = NodeOf(s, item);
  if (!n) return;
  // A copy is needed because each nested Remove erases its item from the node's own child list,
  // which would upset a loop over it. Children go first, so the parent hears of them before their
  // owner.
  const std::vector<HTREEITEM> children = n->children;
  for (HTREEITEM c : children) Remove(hwnd, s, c);
  NMTREEVIEWW nm{};
  nm.itemOld = Describe(s, item);
  // Sent while the item is still in the tree, so the handler can query it and use the item data in
  // itemOld to release what it keeps for it.
  NotifyParent(hwnd, nm.hdr, TVN_DELETEITEMW);
  // The handler may have deleted this item itself, so the earlier pointer can't be used any more.
  n = NodeOf(s, item);
  if (!n) return;
  // The parent's handle is read from the node here, so the list entry has to go before the map
  // entry is erased. A deleted selection just becomes null, with no selection notification.
  std::erase(SiblingsOf(s, n->parent), item);
  if (s.selected == item) s.selected = nullptr;
  if (s.dropHighlight == item) s.dropHighlight = nullptr;
  s.nodes.erase(item);
  Touch(hwnd);
}

// Returns true without notifying when the item is already selected, and false for an unknown
// handle or a refusal. A null item clears the selection and goes through the same two
// notifications.
bool Select(HWND hwnd, TreeState& s, HTREEITEM item, UINT action) {
  if (item == s.selected) return true;
  if (item && !NodeOf(s, item)) return false;
  NMTREEVIEWW nm{};
  nm.action = action;
  nm.itemOld = Describe(s, s.selected);
  nm.itemNew = Describe(s, item);
  // A nonzero answer is a refusal. Nothing has been changed yet, so there is nothing to undo.
  if (NotifyParent(hwnd, nm.hdr, TVN_SELCHANGINGW)) return false;
  if (!IsWindow(hwnd)) return false;
  if (Node* old = NodeOf(s, s.selected)) old->state &= ~TVIS_SELECTED;
  s.selected = item;
  if (Node* n = NodeOf(s, item)) {
    n->state |= TVIS_SELECTED;
    // The new selection is made visible.
    for (HTREEITEM p = n->parent; p; p = s.nodes[p].parent) s.nodes[p].state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  }
  Touch(hwnd);
  NMTREEVIEWW done{};
  done.action = action;
  done.itemOld = nm.itemOld;
  // itemOld was filled before the change and still has the selected bit, so it is cleared to show
  // the item as it now is.
  done.itemOld.state &= ~TVIS_SELECTED;
  // Described again so that the state includes the selected bit just set.
  done.itemNew = Describe(s, item);
  NotifyParent(hwnd, done.hdr, TVN_SELCHANGEDW);
  return true;
}

// A positive flag counts even with no child inserted; zero or a negative one does not.
bool HasChildren(const Node& n) { return !n.children.empty() || n.childrenFlag > 0; }

// Returns true only if the state really changed. Without byUser, as for TVM_EXPAND, the parent is
// neither asked nor told.
bool Expand(HWND hwnd, TreeState& s, HTREEITEM item, UINT code, bool byUser) {
  Node* n = NodeOf(s, item);
  if (!n || !HasChildren(*n)) return false;
  const bool expanded = (n->state & TVIS_EXPANDED) != 0;
  bool expand = false;
  // The low two bits choose the action; higher bits are ignored, and zero is turned down.
  switch (code & 3) {
    case TVE_EXPAND:
      expand = true;
      break;
    case TVE_COLLAPSE:
      expand = false;
      break;
    case TVE_TOGGLE:
      expand = !expanded;
      break;
    default:
      return false;
  }
  if (expand == expanded) return false;
  const UINT action = expand ? TVE_EXPAND : TVE_COLLAPSE;
  if (byUser) {
    NMTREEVIEWW nm{};
    nm.action = action;
    nm.itemNew = Describe(s, item);
    if (NotifyParent(hwnd, nm.hdr, TVN_ITEMEXPANDINGW)) return false;
    // The handler may have inserted children or deleted this item, so it is looked up again before
    // its state is changed.
    n = NodeOf(s, item);
    if (!n) return false;
  }
  // Collapsing clears TVIS_EXPANDED alone. TVIS_EXPANDEDONCE stays, so it still tells that the
  // item was open before.
  n->state = expand ? (n->state | TVIS_EXPANDED | TVIS_EXPANDEDONCE) : (n->state & ~TVIS_EXPANDED);
  Touch(hwnd);
  if (byUser) {
    NMTREEVIEWW done{};
    done.action = action;
    done.itemNew = Describe(s, item);
    NotifyParent(hwnd, done.hdr, TVN_ITEMEXPANDEDW);
  }
  return true;
}

// The items shown, top to bottom: each item, then its children when it is
// expanded.
void Visible(TreeState& s, const std::vector<HTREEITEM>& level, std::vector<HTREEITEM>& out) {
  for (HTREEITEM h : level) {
    out.push_back(h);
    const Node& n = s.nodes[h];
    // A collapsed item hides its whole subtree, even where items below it are still marked
    // expanded. They show again as they were when it is opened.
    if (n.state & TVIS_EXPANDED) Visible(s, n.children, out);
  }
}

// Counts the ancestors: 0 for a root, 2 for a grandchild. The item must be in the map.
int Depth(TreeState& s, HTREEITEM item) {
  int depth = 0;
  for (HTREEITEM p = s.nodes[item].parent; p; p = s.nodes[p].parent) ++depth;
  return depth;
}

HTREEITEM Next(TreeState& s, HTREEITEM item, WPARAM how) {
  // Questions that need no item are answered before the lookup below, which would return null for
  // a null handle.
  if (how == TVGN_ROOT) return s.roots.empty() ? nullptr : s.roots.front();
  if (how == TVGN_CARET) return s.selected;
  if (how == TVGN_DROPHILITE) return s.dropHighlight;
  // Rows are counted from the first root with no scroll offset, so the first root is also the
  // first visible item.
  if (how == TVGN_FIRSTVISIBLE) return s.roots.empty() ? nullptr : s.roots.front();
  if (how == TVGN_CHILD && (!item || item == TVI_ROOT)) return s.roots.empty() ? nullptr : s.roots.front();
  Node* n = NodeOf(s, item);
  if (!n) return nullptr;
  switch (how) {
    case TVGN_CHILD:
      return n->children.empty() ? nullptr : n->children.front();
    case TVGN_PARENT:
      return n->parent;
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
      auto& siblings = SiblingsOf(s, n->parent);
      // The item is always found, since Insert and Remove keep each handle in its parent's list
      // for as long as it is in the map. That is why std::next needs no test for the end first.
      auto it = std::find(siblings.begin(), siblings.end(), item);
      if (how == TVGN_NEXT) return std::next(it) == siblings.end() ? nullptr : *std::next(it);
      return it == siblings.begin() ? nullptr : *std::prev(it);
    }
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      std::vector<HTREEITEM> shown;
      Visible(s, s.roots, shown);
      auto it = std::find(shown.begin(), shown.end(), item);
      // An item under a collapsed ancestor has no row, and so no visible neighbour.
      if (it == shown.end()) return nullptr;
      if (how == TVGN_NEXTVISIBLE) return std::next(it) == shown.end() ? nullptr : *std::next(it);
      return it == shown.begin() ? nullptr : *std::prev(it);
    }
    default:
      return nullptr;
  }
}

// A non-null ansiText takes the text in place of t.pszText, with cchTextMax as the room in either
// case. Only the fields named in the mask are written.
BOOL GetItem(HWND, TreeState& s, TVITEMW& t, LPSTR ansiText) {
  Node* n = NodeOf(s, t.hItem);
  if (!n) return FALSE;
  if (t.mask & TVIF_TEXT) {
    if (ansiText) {
      CopyOutAnsi(n->text, ansiText, t.cchTextMax);
    } else {
      CopyOut(n->text, t.pszText, t.cchTextMax);
    }
  }
  if (t.mask & TVIF_IMAGE) t.iImage = n->image;
  if (t.mask & TVIF_SELECTEDIMAGE) t.iSelectedImage = n->selectedImage;
  if (t.mask & TVIF_CHILDREN) t.cChildren = HasChildren(*n) ? 1 : 0;
  if (t.mask & TVIF_PARAM) t.lParam = n->param;
  // A zero stateMask returns the full state and not an empty one.
  if (t.mask & TVIF_STATE) t.state = n->state & (t.stateMask ? t.stateMask : 0xFFFFFFFFu);
  return TRUE;
}

}  // namespace

LRESULT TreeViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TreeState* s = ControlOf<TreeState>(hwnd);
  if (!s && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wParam, lParam);
  // Declared for the whole procedure because the items made by Widen point into it until Insert or
  // Apply has copied the text.
  WString storage;
  // Only meaningful for messages whose lParam is a handle; in others it is a pointer to a
  // structure and this value goes unused.
  const auto item = reinterpret_cast<HTREEITEM>(lParam);
  switch (msg) {
    case WM_NCCREATE:
      AttachControl<TreeState>(hwnd);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case TVM_INSERTITEMW:
      return reinterpret_cast<LRESULT>(Insert(hwnd, *s, *reinterpret_cast<const TVINSERTSTRUCTW*>(lParam)));
    case TVM_INSERTITEMA: {
      const auto* a = reinterpret_cast<const TVINSERTSTRUCTA*>(lParam);
      const TVINSERTSTRUCTW w{a->hParent, a->hInsertAfter, Widen(a->item, storage)};
      return reinterpret_cast<LRESULT>(Insert(hwnd, *s, w));
    }
    case TVM_DELETEITEM:
      if (!item || item == TVI_ROOT) {
        // Copied because Remove takes each root out of s->roots during the loop.
        const std::vector<HTREEITEM> roots = s->roots;
        for (HTREEITEM r : roots) Remove(hwnd, *s, r);
        return TRUE;
      }
      if (!NodeOf(*s, item)) return FALSE;
      Remove(hwnd, *s, item);
      return TRUE;
    case TVM_EXPAND:
      return Expand(hwnd, *s, item, static_cast<UINT>(wParam), false) ? TRUE : FALSE;
    case TVM_GETCOUNT:
      return static_cast<LRESULT>(s->nodes.size());
    case TVM_GETNEXTITEM:
      return reinterpret_cast<LRESULT>(Next(*s, item, wParam));
    case TVM_SELECTITEM:
      if (wParam == TVGN_CARET) return Select(hwnd, *s, item, TVC_UNKNOWN) ? TRUE : FALSE;
      if (wParam == TVGN_DROPHILITE) {
        // The drop highlight is kept apart from the selection and sends no notification. The old
        // item loses its bit first, and a null handle just clears the highlight.
        if (Node* old = NodeOf(*s, s->dropHighlight)) old->state &= ~TVIS_DROPHILITED;
        s->dropHighlight = item;
        if (Node* n = NodeOf(*s, item)) n->state |= TVIS_DROPHILITED;
        Touch(hwnd);
        return TRUE;
      }
      return TRUE;
    case TVM_GETITEMW:
      return GetItem(hwnd, *s, *reinterpret_cast<TVITEMW*>(lParam), nullptr);
    case TVM_GETITEMA: {
      auto* a = reinterpret_cast<TVITEMA*>(lParam);
      // Starts from the caller's own values, so fields that the mask leaves out are copied back
      // unchanged below.
      TVITEMW w{a->mask, a->hItem, a->state, a->stateMask, nullptr, a->cchTextMax, a->iImage, a->iSelectedImage, a->cChildren, a->lParam};
      const BOOL ok = GetItem(hwnd, *s, w, a->pszText);
      a->state = w.state;
      a->iImage = w.iImage;
      a->iSelectedImage = w.iSelectedImage;
      a->cChildren = w.cChildren;
      a->lParam = w.lParam;
      return ok;
    }
    case TVM_SETITEMW:
    case TVM_SETITEMA: {
      const TVITEMW t = msg == TVM_SETITEMW ? *reinterpret_cast<const TVITEMW*>(lParam)
                                            : Widen(*reinterpret_cast<const TVITEMA*>(lParam), storage);
      Node* n = NodeOf(*s, t.hItem);
      if (!n) return FALSE;
      TVITEMW change = t;
      change.stateMask &= ~TVIS_SELECTED;  // the selection changes only through TVM_SELECTITEM
      Apply(*n, change);
      Touch(hwnd);
      return TRUE;
    }
    case TVM_GETITEMSTATE: {
      Node* n = NodeOf(*s, reinterpret_cast<HTREEITEM>(wParam));
      return n ? static_cast<LRESULT>(n->state & static_cast<UINT>(lParam)) : 0;
    }
    case TVM_SORTCHILDREN: {
      auto& level = SiblingsOf(*s, (!item || item == TVI_ROOT) ? nullptr : item);
      // Sorts one level only. Deeper items move along with their parents, as the lists hold just
      // handles, and items with equal texts keep their order.
      std::stable_sort(level.begin(), level.end(),
                       [&](HTREEITEM a, HTREEITEM b) { return WStrCmpI(s->nodes[a].text, s->nodes[b].text) < 0; });
      Touch(hwnd);
      return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
      Node* n = NodeOf(*s, item);
      if (!n) return FALSE;
      // Opens every ancestor but not the item itself, and without the expand notifications.
      for (HTREEITEM p = n->parent; p; p = s->nodes[p].parent) s->nodes[p].state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
      Touch(hwnd);
      return TRUE;
    }
    case TVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      // The caller passes the handle in the same memory that receives the rectangle, so it must be
      // read before the result is written.
      const HTREEITEM wanted = *reinterpret_cast<HTREEITEM*>(lParam);
      std::vector<HTREEITEM> shown;
      Visible(*s, s->roots, shown);
      auto it = std::find(shown.begin(), shown.end(), wanted);
      if (it == shown.end()) return FALSE;
      const int row = static_cast<int>(it - shown.begin());
      RECT client{};
      GetClientRect(hwnd, &client);
      // A nonzero wParam asks for the text part only, with its width estimated from the length.
      // For a root with five characters in row 2 at the default indent, x is 19, the width 5 * 6 +
      // 4 = 34, and the rectangle 19, 36, 53, 54. Otherwise the row spans the client width.
      const int x = wParam ? (Depth(*s, wanted) + 1) * s->indent : 0;
      const int width = wParam ? static_cast<int>(s->nodes[wanted].text.size()) * 6 + 4 : client.right;
      *r = RECT{x, row * kRowHeight, x + width, (row + 1) * kRowHeight};
      return TRUE;
    }
    case TVM_GETVISIBLECOUNT: {
      RECT client{};
      GetClientRect(hwnd, &client);
      // Counts whole rows only: a height of 100 gives 5.
      return client.bottom / kRowHeight;
    }
    case TVM_SETIMAGELIST: {
      // wParam is unsigned, so this one test keeps the index within the three slots.
      if (wParam > 2) return 0;
      HIMAGELIST old = s->images[wParam];
      s->images[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
      Touch(hwnd);
      // The old list goes back to the caller and is not destroyed here.
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETIMAGELIST:
      return wParam <= 2 ? reinterpret_cast<LRESULT>(s->images[wParam]) : 0;
    case TVM_GETINDENT:
      return s->indent;
    case TVM_SETINDENT:
      s->indent = static_cast<int>(wParam);
      Touch(hwnd);
      return 0;
    case UIM_USER_SELECTITEM:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      Select(hwnd, *s, item, TVC_BYMOUSE);
      return 0;
    case UIM_USER_EXPAND:
      Expand(hwnd, *s, item, wParam ? TVE_EXPAND : TVE_COLLAPSE, true);
      return 0;
    case WM_LBUTTONDOWN: {
      std::vector<HTREEITEM> shown;
      Visible(*s, s->roots, shown);
      // Only the height of the click counts, so y = 40 is row 2 wherever x lies. A click below the
      // last row selects nothing.
      const int row = GET_Y_LPARAM(lParam) / kRowHeight;
      if (row >= 0 && row < static_cast<int>(shown.size())) {
        // Sent as the user message so that a click takes the focus and selects by the same path.
        SendMessageW(hwnd, UIM_USER_SELECTITEM, 0, reinterpret_cast<LPARAM>(shown[static_cast<size_t>(row)]));
      }
      return 0;
    }
    case WM_KEYDOWN: {
      // The keys work from the selected item, so they do nothing until there is one.
      if (!s->selected) return 0;
      if (wParam == VK_DOWN || wParam == VK_UP) {
        const HTREEITEM to = Next(*s, s->selected, wParam == VK_DOWN ? TVGN_NEXTVISIBLE : TVGN_PREVIOUSVISIBLE);
        // At the first or last row there is no neighbour, and the selection stays.
        if (to) Select(hwnd, *s, to, TVC_BYKEYBOARD);
      } else if (wParam == VK_RIGHT || wParam == VK_LEFT) {
        // Counts as a user's action, so the parent is asked first and may refuse.
        Expand(hwnd, *s, s->selected, wParam == VK_RIGHT ? TVE_EXPAND : TVE_COLLAPSE, true);
      }
      return 0;
    }
    case WM_SETFOCUS: {
      NMHDR nm{};
      NotifyParent(hwnd, nm, NM_SETFOCUS);
      return 0;
    }
    case WM_KILLFOCUS: {
      NMHDR nm{};
      NotifyParent(hwnd, nm, NM_KILLFOCUS);
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace ui::detail
