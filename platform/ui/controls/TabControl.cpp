// The tab control class: a row of tabs, one selected. A user's pick sends
// TCN_SELCHANGING (which the owner may refuse) and then TCN_SELCHANGE.

#include <algorithm>
#include <vector>

#include "platform/base/strings/CodePage.h"
#include "platform/ui/resources/DialogTemplate.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/controls/CommonProcs.h"
#include "platform/ui/detail/Notify.h"
#include "platform/ui/detail/Text.h"
#include "platform/ui/detail/UserActions.h"
#include "platform/ui/detail/WindowTable.h"

namespace ui::detail {

namespace {

// Holds the tabs in a vector with the index of the selected one, and lays them out in a single row
// from their text lengths. Clicks, arrow keys, UIM_USER_SELECT and TCM_SETCURFOCUS go through
// UserSelect, which asks the parent first and tells it afterwards, while TCM_SETCURSEL sets the
// index with no notification. Inserting and deleting shift the index so that it stays with the
// same tab. ANSI items are widened first and then share the path of the wide ones.
constexpr int kTabHeight = 21;
constexpr int kBorder = 3;

struct Tab {
  WString text;
  int image = -1;
  LPARAM param = 0;
  DWORD state = 0;
};

struct TabState : ControlState {
  std::vector<Tab> tabs;
  // An index into tabs, or -1 when none is selected; whatever changes the vector has to keep it
  // right.
  int current = -1;
  HIMAGELIST images = nullptr;
};

bool Valid(const TabState& s, int i) { return i >= 0 && i < static_cast<int>(s.tabs.size()); }

void Touch(HWND hwnd) {
  Changed(hwnd, WindowChange::State);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void Apply(Tab& tab, const TCITEMW& item) {
  // Fields whose mask bit is missing keep their value. TCIF_TEXT with a null pointer clears the
  // text.
  if (item.mask & TCIF_TEXT) tab.text = item.pszText ? WString(item.pszText) : WString();
  if (item.mask & TCIF_IMAGE) tab.image = item.iImage;
  if (item.mask & TCIF_PARAM) tab.param = item.lParam;
  // Only the bits in dwStateMask change: state 1 with mask 2 and new state 2 becomes 3.
  if (item.mask & TCIF_STATE) tab.state = (tab.state & ~item.dwStateMask) | (item.dwState & item.dwStateMask);
}

// The W form of an A item; the text lives in storage.
TCITEMW Widen(const TCITEMA& a, WString& storage) {
  TCITEMW w{a.mask, a.dwState, a.dwStateMask, nullptr, a.cchTextMax, a.iImage, a.lParam};
  if ((a.mask & TCIF_TEXT) && a.pszText) {
    storage = AnsiToWide(a.pszText);
    // The item points into the caller's storage, which must outlive it and stay unchanged while it
    // is in use.
    w.pszText = storage.data();
  }
  return w;
}

void Fill(const Tab& tab, TCITEMW& item) {
  // The caller supplies the buffer and its size in cchTextMax; the tab's own string is not handed
  // out.
  if (item.mask & TCIF_TEXT) CopyOut(tab.text, item.pszText, item.cchTextMax);
  if (item.mask & TCIF_IMAGE) item.iImage = tab.image;
  if (item.mask & TCIF_PARAM) item.lParam = tab.param;
  if (item.mask & TCIF_STATE) item.dwState = tab.state & item.dwStateMask;
}

void FillA(const Tab& tab, TCITEMA& item) {
  if (item.mask & TCIF_TEXT) CopyOutAnsi(tab.text, item.pszText, item.cchTextMax);
  if (item.mask & TCIF_IMAGE) item.iImage = tab.image;
  if (item.mask & TCIF_PARAM) item.lParam = tab.param;
  if (item.mask & TCIF_STATE) item.dwState = tab.state & item.dwStateMask;
}

// The index must be valid. The left edge is the inset plus the widths of all tabs before it, so
// changing one text moves every tab to its right. One tab's right edge is the next one's left, and
// PtInRect leaves out the right edge, so a point hits one tab at most.
RECT TabRect(const TabState& s, int index) {
  int x = kTabRowInset;
  for (int i = 0; i < index; ++i) x += TabItemWidth(s.tabs[static_cast<size_t>(i)].text);
  return RECT{x, 2, x + TabItemWidth(s.tabs[static_cast<size_t>(index)].text), kTabHeight};
}

LRESULT Insert(HWND hwnd, TabState& s, int index, const TCITEMW& item) {
  if (index < 0) return -1;
  // An index past the end appends: 9 with three tabs inserts at 3, and 3 is returned.
  index = std::min(index, static_cast<int>(s.tabs.size()));
  Tab tab;
  Apply(tab, item);
  s.tabs.insert(s.tabs.begin() + index, tab);
  // A tab put in at or before the selected one pushes it right: with current 1, inserting at 0
  // makes it 2. If nothing was selected, tab 0 becomes the selected one.
  if (s.current >= index) ++s.current;
  if (s.current < 0) s.current = 0;
  Touch(hwnd);
  return index;
}

// A change of the selection the user makes (or asks for through
// TCM_SETCURFOCUS): the owner may refuse it.
void UserSelect(HWND hwnd, TabState& s, int index) {
  if (!Valid(s, index) || index == s.current) return;
  NMHDR nm{};
  // A nonzero answer from the parent refuses the change, and the selection stays as it was.
  if (NotifyParent(hwnd, nm, TCN_SELCHANGING)) return;
  // The parent may have destroyed the window in its handler, and s would be gone with it.
  if (!IsWindow(hwnd)) return;
  // Set before TCN_SELCHANGE goes out, so a parent that asks for the selection in its handler gets
  // the new tab.
  s.current = index;
  Touch(hwnd);
  NMHDR changed{};
  NotifyParent(hwnd, changed, TCN_SELCHANGE);
}

}  // namespace

// An estimate from the character count, without measuring the text. TabRect uses it for the item
// rectangles and the mouse hits alike, so the two agree; an empty tab is 16 wide.
int TabItemWidth(WStringView text) {
  // An average character of the dialog font, and the tab's padding.
  return static_cast<int>(text.size()) * kDialogBaseUnitX + 16;
}

LRESULT TabControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TabState* s = ControlOf<TabState>(hwnd);
  if (!s && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wParam, lParam);
  // Read ahead of the switch for the messages that carry an index; WM_KEYDOWN and TCM_ADJUSTRECT
  // use wParam for something else.
  const int index = static_cast<int>(wParam);
  switch (msg) {
    case WM_NCCREATE:
      AttachControl<TabState>(hwnd);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case TCM_INSERTITEMW:
      return Insert(hwnd, *s, index, *reinterpret_cast<const TCITEMW*>(lParam));
    case TCM_INSERTITEMA: {
      // Declared out here so that the widened text lives until Insert has copied it into the tab.
      WString storage;
      return Insert(hwnd, *s, index, Widen(*reinterpret_cast<const TCITEMA*>(lParam), storage));
    }
    case TCM_SETITEMW:
    case TCM_SETITEMA: {
      if (!Valid(*s, index)) return FALSE;
      WString storage;
      const TCITEMW item = msg == TCM_SETITEMW ? *reinterpret_cast<const TCITEMW*>(lParam)
                                               : Widen(*reinterpret_cast<const TCITEMA*>(lParam), storage);
      Apply(s->tabs[static_cast<size_t>(index)], item);
      Touch(hwnd);
      return TRUE;
    }
    case TCM_GETITEMW:
      if (!Valid(*s, index)) return FALSE;
      Fill(s->tabs[static_cast<size_t>(index)], *reinterpret_cast<TCITEMW*>(lParam));
      return TRUE;
    case TCM_GETITEMA:
      if (!Valid(*s, index)) return FALSE;
      FillA(s->tabs[static_cast<size_t>(index)], *reinterpret_cast<TCITEMA*>(lParam));
      return TRUE;
    case TCM_DELETEITEM:
      if (!Valid(*s, index)) return FALSE;
      s->tabs.erase(s->tabs.begin() + index);
      // Deleting the selected tab leaves none selected. Deleting one before it moves the index
      // down: with current 2, removing tab 0 gives 1.
      if (s->current == index) s->current = -1;
      else if (s->current > index) --s->current;
      Touch(hwnd);
      return TRUE;
    case TCM_DELETEALLITEMS:
      s->tabs.clear();
      s->current = -1;
      Touch(hwnd);
      return TRUE;
    case TCM_GETITEMCOUNT:
      return static_cast<LRESULT>(s->tabs.size());
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS:
      return s->current;
    case TCM_SETCURSEL: {
      if (!Valid(*s, index)) return -1;
      const int old = s->current;
      // Sends neither TCN_SELCHANGING nor TCN_SELCHANGE, so the owner cannot refuse it and is not
      // told.
      s->current = index;
      Touch(hwnd);
      return old;
    }
    case TCM_SETCURFOCUS:
      UserSelect(hwnd, *s, index);
      return 0;
    case TCM_GETITEMRECT:
      if (!Valid(*s, index)) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = TabRect(*s, index);
      return TRUE;
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      // Nonzero goes from the display area to the whole control, zero the other way. {0, 0, 200,
      // 100} shrinks to {3, 24, 197, 97}, and the nonzero form turns that back.
      if (wParam) {
        *r = RECT{r->left - kBorder, r->top - kBorder - kTabHeight, r->right + kBorder, r->bottom + kBorder};
      } else {
        *r = RECT{r->left + kBorder, r->top + kBorder + kTabHeight, r->right - kBorder, r->bottom - kBorder};
      }
      return 0;
    }
    case TCM_SETIMAGELIST: {
      HIMAGELIST old = s->images;
      s->images = reinterpret_cast<HIMAGELIST>(lParam);
      Touch(hwnd);
      // The old list goes back to the caller; the control destroys neither list.
      return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(s->images);
    case UIM_USER_SELECT:
      UserSelect(hwnd, *s, index);
      return 0;
    case WM_LBUTTONDOWN: {
      const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      for (int i = 0; i < static_cast<int>(s->tabs.size()); ++i) {
        const RECT r = TabRect(*s, i);
        if (PtInRect(&r, pt)) {
          UserSelect(hwnd, *s, i);
          break;
        }
      }
      return 0;
    }
    case WM_KEYDOWN:
      // Stepping past either end gives -1 or the tab count, which UserSelect rejects, so the
      // selection does not wrap. With none selected, Right picks tab 0.
      if (wParam == VK_LEFT) UserSelect(hwnd, *s, s->current - 1);
      if (wParam == VK_RIGHT) UserSelect(hwnd, *s, s->current + 1);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace ui::detail
