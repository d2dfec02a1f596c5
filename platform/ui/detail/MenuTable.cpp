/*
 * Maps HMENU handles to menu objects in one table for the whole process, with a mutex around each
 * lookup and change of the map. FindMenuItem goes through the table for every submenu it enters.
 */
#include "platform/ui/detail/MenuTable.h"

namespace ui::detail {

MenuTable& MenuTable::Instance() {
  static MenuTable table;
  return table;
}

HMENU MenuTable::Add(bool popup) {
  std::lock_guard lock(mutex_);
  // Handles are made-up numbers, not addresses: 0x20000, then 0x20002, and a removed one is not
  // handed out again.
  const auto handle = reinterpret_cast<HMENU>(next_);
  next_ += 2;
  auto menu = std::make_unique<MenuObject>();
  menu->popup = popup;
  menus_.emplace(handle, std::move(menu));
  return handle;
}

MenuObject* MenuTable::Find(HMENU menu) {
  std::lock_guard lock(mutex_);
  auto it = menus_.find(menu);
  return it == menus_.end() ? nullptr : it->second.get();
}

void MenuTable::Remove(HMENU menu) {
  // Declared before the lock, so the menu is destroyed after the mutex is released.
  std::unique_ptr<MenuObject> doomed;
  std::lock_guard lock(mutex_);
  auto it = menus_.find(menu);
  if (it == menus_.end()) return;
  doomed = std::move(it->second);
  menus_.erase(it);
}

MenuItemRef FindMenuItem(HMENU menu, UINT item, bool byPosition) {
  MenuObject* m = MenuTable::Instance().Find(menu);
  if (!m) return {};
  if (byPosition) {
    if (item >= m->items.size()) return {};
    return MenuItemRef{menu, static_cast<int>(item), &m->items[item]};
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    if (it.subMenu) {
      // The search goes depth first: a match inside a submenu wins over the popup item itself and
      // over later items of this menu. The returned pointer leads into the items vector and holds
      // only until that vector changes.
      MenuItemRef inner = FindMenuItem(it.subMenu, item, false);
      if (inner.item) return inner;
      // A popup item answers to its handle as a command, as on Windows.
      if (reinterpret_cast<UINT_PTR>(it.subMenu) == item) return MenuItemRef{menu, static_cast<int>(i), &it};
    } else if (it.id == item && !(it.type & MF_SEPARATOR)) {
      return MenuItemRef{menu, static_cast<int>(i), &it};
    }
  }
  return {};
}

}  // namespace ui::detail
