// Menus: building and changing them, menu templates, window menus and
// popup menus tracked for a choice.

#include <algorithm>

#include "platform/base/types/WinError.h"
#include "platform/ui/backend/Backend.h"
#include "platform/ui/window/WinUser.h"
#include "platform/system/resources/ResourceTypes.h"
#include "platform/ui/detail/MenuTable.h"
#include "platform/ui/detail/ResourceData.h"
#include "platform/ui/detail/Notify.h"
#include "platform/ui/detail/Text.h"
#include "platform/ui/detail/WindowTable.h"

using namespace ui::detail;

namespace {

// Menus live as MenuObject entries in MenuTable, each holding an ordered vector of MenuItem, and
// callers name them by handle. Calls that touch an existing item resolve it through FindMenuItem,
// which yields the item, the menu that holds it and its position there, and then work on it in
// place. The ANSI calls that set text convert it and pass on to the wide ones; inserts, appends
// and template loads all end in InsertMenuW. Popup tracking wraps the backend's choice in messages
// to the owner and turns the chosen id into a return value or a posted WM_COMMAND.
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT | MF_HILITE;
// MF_POPUP is stored as a type bit, but the calls that report a type mask it out. Flags in neither
// mask, such as MF_BYPOSITION, never reach an item.
constexpr UINT kTypeBits = MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_POPUP | MFT_RADIOCHECK | MF_MENUBREAK |
                           MF_MENUBARBREAK;

// The id argument is read as a submenu handle or as a command id, never both. For bitmap and
// owner-drawn items the text pointer is an opaque value: it is kept in data and never read as a
// string.
MenuItem MakeItem(UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  MenuItem item;
  item.type = flags & kTypeBits;
  item.state = flags & kStateBits;
  if (flags & MF_POPUP) {
    item.subMenu = reinterpret_cast<HMENU>(idOrPopup);
  } else {
    item.id = static_cast<UINT>(idOrPopup);
  }
  if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text) item.text = text;
  if (flags & (MF_BITMAP | MF_OWNERDRAW)) item.data = reinterpret_cast<ULONG_PTR>(text);
  return item;
}

// Lookup for calls that must fail with a last error. IsMenu asks the table directly instead, so
// merely testing a handle leaves the last error alone.
MenuObject* Menu(HMENU menu) {
  MenuObject* m = MenuTable::Instance().Find(menu);
  if (!m) SetLastError(1401);  // ERROR_INVALID_MENU_HANDLE
  return m;
}

}  // namespace

HMENU CreateMenu() { return MenuTable::Instance().Add(false); }
HMENU CreatePopupMenu() { return MenuTable::Instance().Add(true); }

// Submenus are destroyed first, recursively, so a popup attached to a menu needs no destroy of its
// own. To keep one alive, detach it with RemoveMenu before destroying its parent.
BOOL DestroyMenu(HMENU menu) {
  MenuObject* m = Menu(menu);
  if (!m) return FALSE;
  for (const auto& item : m->items) {
    if (item.subMenu) DestroyMenu(item.subMenu);
  }
  MenuTable::Instance().Remove(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return MenuTable::Instance().Find(menu) ? TRUE : FALSE; }

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  MenuObject* m = Menu(menu);
  if (!m) return FALSE;
  if (flags & MF_BYPOSITION) {
    // Positions past the end are clamped, which makes this an append: with 3 items, position
    // 0xFFFFFFFF becomes 3. AppendMenuW relies on that.
    const size_t at = std::min<size_t>(position, m->items.size());
    m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), MakeItem(flags, idOrPopup, text));
    return TRUE;
  }
  // Without MF_BYPOSITION the position is a command id, and the new item goes in front of the item
  // that has it. If no item has it, the new one goes to the end of the menu passed in.
  const MenuItemRef ref = FindMenuItem(menu, position, false);
  if (!ref.item) {
    m->items.push_back(MakeItem(flags, idOrPopup, text));
    return TRUE;
  }
  // The match need not sit in the menu passed in, and ref.position only counts within ref.menu, so
  // the insert has to go to that menu's items.
  MenuObject* holder = MenuTable::Instance().Find(ref.menu);
  holder->items.insert(holder->items.begin() + ref.position, MakeItem(flags, idOrPopup, text));
  return TRUE;
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  // With these flags the pointer is a plain value or is ignored, so converting it as a string
  // could read memory that holds no text. It is passed through unchanged.
  if (flags & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR)) {
    return InsertMenuW(menu, position, flags, idOrPopup, reinterpret_cast<LPCWSTR>(text));
  }
  const WString wide = FromAnsi(text);
  return InsertMenuW(menu, position, flags, idOrPopup, wide.c_str());
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  // MF_BYPOSITION is forced on, as otherwise 0xFFFFFFFF would be looked up as a command id.
  return InsertMenuW(menu, 0xFFFFFFFFu, flags | MF_BYPOSITION, idOrPopup, text);
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  return InsertMenuA(menu, 0xFFFFFFFFu, flags | MF_BYPOSITION, idOrPopup, text);
}

// The whole item is replaced, not merged: a check mark, grayed state or data value survives only
// if the new arguments carry it again.
BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  const MenuItemRef ref = FindMenuItem(menu, position, (flags & MF_BYPOSITION) != 0);
  if (!ref.item) return FALSE;
  // This must come before the overwrite below, which drops the item's handle to its old submenu.
  if (ref.item->subMenu && !(flags & MF_POPUP)) DestroyMenu(ref.item->subMenu);
  *ref.item = MakeItem(flags, idOrPopup, text);
  return TRUE;
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  if (flags & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR)) {
    return ModifyMenuW(menu, position, flags, idOrPopup, reinterpret_cast<LPCWSTR>(text));
  }
  const WString wide = FromAnsi(text);
  return ModifyMenuW(menu, position, flags, idOrPopup, wide.c_str());
}

namespace {

// Shared by RemoveMenu and DeleteMenu, which differ only in the fate of a submenu. After
// RemoveMenu it lives on and the caller has to destroy it or attach it elsewhere.
BOOL Take(HMENU menu, UINT position, UINT flags, bool destroy) {
  const MenuItemRef ref = FindMenuItem(menu, position, (flags & MF_BYPOSITION) != 0);
  if (!ref.item) return FALSE;
  // The submenu goes first because the erase below invalidates ref.item.
  if (destroy && ref.item->subMenu) DestroyMenu(ref.item->subMenu);
  MenuObject* holder = MenuTable::Instance().Find(ref.menu);
  holder->items.erase(holder->items.begin() + ref.position);
  return TRUE;
}

}  // namespace

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return Take(menu, position, flags, false); }
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return Take(menu, position, flags, true); }

HMENU GetSubMenu(HMENU menu, int position) {
  const MenuItemRef ref = FindMenuItem(menu, static_cast<UINT>(position), true);
  return ref.item ? ref.item->subMenu : nullptr;
}

int GetMenuItemCount(HMENU menu) {
  MenuObject* m = Menu(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

// 0xFFFFFFFF stands both for a missing item and for one that opens a submenu.
UINT GetMenuItemID(HMENU menu, int position) {
  const MenuItemRef ref = FindMenuItem(menu, static_cast<UINT>(position), true);
  if (!ref.item || ref.item->subMenu) return 0xFFFFFFFFu;
  return ref.item->id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  const MenuItemRef ref = FindMenuItem(menu, item, (flags & MF_BYPOSITION) != 0);
  if (!ref.item) return 0xFFFFFFFFu;
  // MF_POPUP is dropped here and set again from subMenu below, so the answer follows the submenu
  // actually attached, even one set later through SetMenuItemInfoW. A plain item whose submenu has
  // 3 items gives 0x310: 0x10 for MF_POPUP and 3 << 8.
  UINT state = ref.item->state | (ref.item->type & ~MF_POPUP);
  if (ref.item->subMenu) {
    // A popup item has its item count in the high byte.
    state |= MF_POPUP | (static_cast<UINT>(GetMenuItemCount(ref.item->subMenu)) << 8);
  }
  return state;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int maxChars, UINT flags) {
  const MenuItemRef ref = FindMenuItem(menu, item, (flags & MF_BYPOSITION) != 0);
  if (!ref.item) return 0;
  // Without a buffer or room the call becomes a length query and answers the full text length in
  // characters.
  if (!buffer || maxChars == 0) return static_cast<int>(ref.item->text.size());
  return CopyOut(ref.item->text, buffer, maxChars);
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int maxChars, UINT flags) {
  const MenuItemRef ref = FindMenuItem(menu, item, (flags & MF_BYPOSITION) != 0);
  if (!ref.item) return 0;
  return CopyOutAnsi(ref.item->text, buffer, maxChars);
}

BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info) {
  const MenuItemRef ref = FindMenuItem(menu, item, byPosition != FALSE);
  if (!ref.item || !info) return FALSE;
  const MenuItem& it = *ref.item;
  if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) info->fType = it.type & ~MF_POPUP;
  if (info->fMask & MIIM_STATE) info->fState = it.state;
  if (info->fMask & MIIM_ID) info->wID = it.id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = it.subMenu;
  if (info->fMask & MIIM_DATA) info->dwItemData = it.data;
  // cch works both ways: on entry it is the room in the buffer, on return the result of the copy.
  // Without a buffer it returns the text length, so a caller can ask first and allocate after.
  if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
    if (info->dwTypeData && info->cch > 0) {
      info->cch = static_cast<UINT>(CopyOut(it.text, info->dwTypeData, static_cast<int>(info->cch)));
    } else {
      info->cch = static_cast<UINT>(it.text.size());
    }
  }
  return TRUE;
}

BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info) {
  const MenuItemRef ref = FindMenuItem(menu, item, byPosition != FALSE);
  if (!ref.item || !info) return FALSE;
  MenuItem& it = *ref.item;
  // MF_POPUP is kept from the item and ignored in fType, so setting a type can neither turn a
  // plain item into a popup nor the reverse.
  if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) it.type = (info->fType & kTypeBits & ~MF_POPUP) | (it.type & MF_POPUP);
  if (info->fMask & MIIM_STATE) it.state = info->fState & kStateBits;
  if (info->fMask & MIIM_ID) it.id = info->wID;
  if (info->fMask & MIIM_SUBMENU) it.subMenu = info->hSubMenu;
  if (info->fMask & MIIM_DATA) it.data = info->dwItemData;
  // A null dwTypeData leaves the old text in place, so MIIM_TYPE can change the type alone.
  if ((info->fMask & (MIIM_STRING | MIIM_TYPE)) && info->dwTypeData) it.text = info->dwTypeData;
  return TRUE;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  const MenuItemRef ref = FindMenuItem(menu, item, (enable & MF_BYPOSITION) != 0);
  if (!ref.item) return 0xFFFFFFFFu;
  const UINT old = ref.item->state & (MF_GRAYED | MF_DISABLED);
  // Enabling is the absence of both bits, since MF_ENABLED is zero. An item that is grayed and
  // checked, given MF_ENABLED, returns MF_GRAYED and stays checked.
  ref.item->state = (ref.item->state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  const MenuItemRef ref = FindMenuItem(menu, item, (check & MF_BYPOSITION) != 0);
  if (!ref.item) return 0xFFFFFFFFu;
  const DWORD old = ref.item->state & MF_CHECKED;
  ref.item->state = (ref.item->state & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

// With first 10, last 12 and check 11, items 10 and 12 lose their check mark and 11 gains it with
// the radio mark. Ids in the range without an item are skipped. If check matches nothing, the
// others are still cleared and the result is FALSE.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  const bool byPosition = (flags & MF_BYPOSITION) != 0;
  bool found = false;
  for (UINT i = first; i <= last; ++i) {
    const MenuItemRef ref = FindMenuItem(menu, i, byPosition);
    if (!ref.item) continue;
    if (i == check) {
      ref.item->state |= MF_CHECKED;
      ref.item->type |= MFT_RADIOCHECK;
      found = true;
    } else {
      ref.item->state &= ~MF_CHECKED;
    }
  }
  return found ? TRUE : FALSE;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
  MenuObject* m = Menu(menu);
  if (!m) return FALSE;
  // Clearing comes first, so this menu's own items end with at most one default. It also means
  // that a failed lookup below leaves the menu without one.
  for (auto& it : m->items) it.state &= ~MF_DEFAULT;
  if (item == 0xFFFFFFFFu) return TRUE;
  const MenuItemRef ref = FindMenuItem(menu, item, byPosition != 0);
  if (!ref.item) return FALSE;
  ref.item->state |= MF_DEFAULT;
  return TRUE;
}

namespace {

// Reads a menu template within its size; a read past the end marks the
// template damaged and answers zeros from then on.
class TemplateReader {
 public:
  TemplateReader(const BYTE* data, size_t size) : data_(data), size_(size) {}
  WORD Word() {
    // pos_ never exceeds size_, so the subtraction cannot wrap. With one byte left the word is
    // refused and pos_ moves to the end, which makes later reads fail too.
    if (size_ - pos_ < 2) {
      damaged_ = true;
      pos_ = size_;
      return 0;
    }
    // Built from single bytes, low byte first, so the data needs no alignment: 0x34 0x12 reads as
    // 0x1234.
    const WORD v = static_cast<WORD>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  DWORD Dword() {
    // The low word is read in a statement of its own because the order of two calls within one
    // expression is not fixed.
    const DWORD lo = Word();
    return lo | (static_cast<DWORD>(Word()) << 16);
  }
  WString String() {
    WString s;
    for (WORD c = Word(); c && !damaged_; c = Word()) s.push_back(static_cast<WCHAR>(c));
    return s;
  }
  // Alignment counts from the start of the template, not from the memory address: position 5 moves
  // to 8, and 8 stays.
  void Align4() { Skip(((pos_ + 3) & ~size_t{3}) - pos_); }
  void Skip(size_t n) {
    if (size_ - pos_ < n) damaged_ = true;
    pos_ = std::min(size_, pos_ + n);
  }
  bool Damaged() const { return damaged_; }

 private:
  const BYTE* data_;
  size_t size_;
  size_t pos_ = 0;
  bool damaged_ = false;
};

// Deeper popup menus than any real menu has mark a template damaged, so a
// crafted one cannot exhaust the stack.
constexpr int kMaxMenuNesting = 32;

// A popup entry holds flags, text and then its children; other entries hold flags, id and text.
// The entry with MF_END closes its level. Damaged data cannot keep the loop running: zeros read as
// a plain item, and the check for damage then returns.
bool ReadMenuItems(TemplateReader& r, HMENU menu, int depth) {
  if (depth > kMaxMenuNesting) return false;
  for (;;) {
    const WORD flags = r.Word();
    if (flags & MF_POPUP) {
      const WString text = r.String();
      const HMENU sub = CreatePopupMenu();
      const bool read = ReadMenuItems(r, sub, depth + 1);
      // The submenu is attached even if reading it failed, so that destroying the root menu frees
      // it as well.
      AppendMenuW(menu, (flags & ~(MF_END | MF_POPUP)) | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text.c_str());
      if (!read) return false;
    } else {
      const WORD id = r.Word();
      const WString text = r.String();
      if (r.Damaged()) return false;
      // An item with neither id nor text is a separator.
      const UINT kind = (id == 0 && text.empty()) ? MF_SEPARATOR : 0u;
      // MF_END has the same value as MF_HILITE, so leaving it in would make the last item of each
      // level highlighted.
      AppendMenuW(menu, (flags & ~MF_END) | kind, id, text.c_str());
    }
    if (flags & MF_END) return true;
  }
}

bool ReadMenuExItems(TemplateReader& r, HMENU menu, int depth) {
  if (depth > kMaxMenuNesting) return false;
  for (;;) {
    // Texts vary in length, so each entry may end off a four-byte boundary, while the next one
    // starts on one.
    r.Align4();
    const DWORD type = r.Dword();
    const DWORD state = r.Dword();
    const DWORD id = r.Dword();
    const WORD info = r.Word();
    const WString text = r.String();
    if (r.Damaged()) return false;
    HMENU sub = nullptr;
    bool read = true;
    if (info & 0x01) {
      r.Align4();
      r.Dword();  // help id
      sub = CreatePopupMenu();
      read = ReadMenuExItems(r, sub, depth + 1);
    }
    MENUITEMINFOW mii{};
    // The type is masked because AppendMenuW takes state bits from the same flags, and a stray bit
    // would end up as state. The state is set separately below, on the item just appended, at
    // count - 1.
    AppendMenuW(menu, (sub ? MF_POPUP : 0u) | (type & kTypeBits), sub ? reinterpret_cast<UINT_PTR>(sub) : id,
                text.c_str());
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_STATE;
    mii.fState = state;
    SetMenuItemInfoW(menu, static_cast<UINT>(GetMenuItemCount(menu) - 1), TRUE, &mii);
    if (!read) return false;
    if (info & 0x80) return true;
  }
}

// The menu of a template of `size` bytes; null (and nothing left behind)
// when the template is damaged.
HMENU LoadMenuTemplate(const BYTE* data, size_t size) {
  TemplateReader r(data, size);
  const WORD version = r.Word();
  const WORD offset = r.Word();
  // Both forms: the items start at the offset after the first four bytes.
  r.Skip(offset);
  const HMENU menu = CreateMenu();
  // Version 1 selects the extended form and any other value the plain one. On failure the root
  // already holds the submenus read so far, so one DestroyMenu clears them all.
  const bool read = version == 1 ? ReadMenuExItems(r, menu, 0) : ReadMenuItems(r, menu, 0);
  if (!read) {
    DestroyMenu(menu);
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return menu;
}

}  // namespace

// The caller vouches for the template, as with the system call: it is read
// up to its end marks, however far that is.
HMENU LoadMenuIndirectW(const void* menuTemplate) {
  if (!menuTemplate) return nullptr;
  return LoadMenuTemplate(static_cast<const BYTE*>(menuTemplate), SIZE_MAX);
}

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
  const auto [bytes, size] = FindResourceBytes(instance, name, RT_MENU);
  // Four bytes are the least a template needs, for its version and offset words.
  return bytes && size >= 4 ? LoadMenuTemplate(static_cast<const BYTE*>(bytes), size) : nullptr;
}

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name) {
  WString storage;
  return LoadMenuW(instance, WideName(name, storage));
}

HMENU GetMenu(HWND hwnd) {
  Window* w = FindWindowObject(hwnd);
  return w && !w->IsChild() ? w->menu : nullptr;
}

// The previous menu is neither returned nor destroyed. A caller that wants to free it has to fetch
// it with GetMenu first.
BOOL SetMenu(HWND hwnd, HMENU menu) {
  Window* w = FindWindowObject(hwnd);
  if (!w || w->IsChild()) return FALSE;
  w->menu = menu;
  Changed(hwnd, ui::WindowChange::Style);
  return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  Changed(hwnd, ui::WindowChange::State);
  return TRUE;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const void*) {
  if (!IsMenu(menu) || !IsWindow(owner)) return FALSE;
  // These three messages go out before the menu shows, so the owner can still enable, check or
  // change items.
  SendMessageW(owner, WM_ENTERMENULOOP, TRUE, 0);
  SendMessageW(owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
  UINT command = 0;
  try {
    command = ui::CurrentBackend().TrackPopupMenu(menu, flags, POINT{x, y}, owner);
  } catch (...) {
    // Each WM_ENTERMENULOOP is paired with a WM_EXITMENULOOP, even when the backend throws.
    SendMessageW(owner, WM_EXITMENULOOP, TRUE, 0);
    throw;
  }
  // A user cannot pick a disabled item.
  if (command) {
    // The item is looked up only after tracking, so its state is the current one; an id that no
    // longer exists counts as no choice.
    const MenuItemRef ref = FindMenuItem(menu, command, false);
    if (!ref.item || (ref.item->state & (MF_GRAYED | MF_DISABLED))) command = 0;
  }
  SendMessageW(owner, WM_EXITMENULOOP, TRUE, 0);
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(command);
  // The command is posted, not sent, so the owner handles it from its message loop after
  // WM_EXITMENULOOP and after this call. With TPM_RETURNCMD the id is returned above and nothing
  // is posted.
  if (command && !(flags & TPM_NONOTIFY)) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
  return command ? TRUE : FALSE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}
