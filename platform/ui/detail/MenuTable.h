#pragma once
// The menu objects behind HMENU handles.

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/ui/window/WinUser.h"

namespace ui::detail {

struct MenuItem {
  UINT type = MFT_STRING;  // MF_SEPARATOR, MFT_RADIOCHECK, MF_OWNERDRAW, MF_BITMAP, MF_POPUP
  UINT state = 0;          // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_DEFAULT, MF_HILITE
  UINT id = 0;
  HMENU subMenu = nullptr;
  WString text;
  ULONG_PTR data = 0;
};

struct MenuObject {
  bool popup = false;
  std::vector<MenuItem> items;
};

class MenuTable {
 public:
  static MenuTable& Instance();
  HMENU Add(bool popup);
  MenuObject* Find(HMENU menu);
  void Remove(HMENU menu);

 private:
  std::mutex mutex_;
  std::unordered_map<HMENU, std::unique_ptr<MenuObject>> menus_;
  UINT_PTR next_ = 0x20000;
};

// An item by command (searching submenus) or by position; the menu that
// holds it and its position there.
struct MenuItemRef {
  HMENU menu = nullptr;
  int position = -1;
  MenuItem* item = nullptr;
};
MenuItemRef FindMenuItem(HMENU menu, UINT item, bool byPosition);

}  // namespace ui::detail
