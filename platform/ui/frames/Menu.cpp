/*
 * Wraps menu handles in two kinds of object: owners, which destroy their menu, and per-thread
 * wrappers from FromHandle, which only refer to one. Attach and Detach move ownership in and out,
 * and the creating calls go through Attach. The remaining methods forward to the system with the
 * held handle.
 */
#include "platform/ui/frames/Menu.h"

#include <memory>
#include <unordered_map>

#include "platform/ui/frames/Wnd.h"

namespace {

std::unordered_map<HMENU, std::unique_ptr<CMenu>>& Wrappers() {
  // Held by pointer, so a CMenu keeps its address when the map grows; the wrappers last until
  // their thread ends.
  thread_local std::unordered_map<HMENU, std::unique_ptr<CMenu>> wrappers;
  return wrappers;
}

}  // namespace

CMenu::~CMenu() {
  // A wrapper never owns the menu; an object that made its menu destroys it.
  if (m_hMenu && !m_temporary) ::DestroyMenu(m_hMenu);
}

CMenu* CMenu::FromHandle(HMENU menu) {
  if (!menu) return nullptr;
  auto& slot = Wrappers()[menu];
  // A second request for the same handle on this thread returns the same object.
  if (!slot) {
    slot = std::make_unique<CMenu>();
    slot->m_hMenu = menu;
    slot->m_temporary = true;
  }
  return slot.get();
}

BOOL CMenu::Attach(HMENU menu) {
  // Refusing a second menu keeps the first from being lost undestroyed. A creation that failed
  // arrives as null and also gives FALSE.
  if (m_hMenu || !menu) return FALSE;
  m_hMenu = menu;
  return TRUE;
}

// Afterwards the caller must destroy the menu, as the destructor finds nothing.
HMENU CMenu::Detach() {
  const HMENU menu = m_hMenu;
  m_hMenu = nullptr;
  return menu;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenuIndirect(const void* menuTemplate) { return Attach(::LoadMenuIndirectW(menuTemplate)); }
BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // Detached first, so the destructor cannot destroy the handle again.
  return ::DestroyMenu(Detach());
}
// With MF_POPUP the parent menu takes over the submenu, so a CMenu that made it must Detach it.
BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, LPCTSTR text) { return ::AppendMenuA(m_hMenu, flags, idOrPopup, text); }
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
  return ::InsertMenuA(m_hMenu, position, flags, idOrPopup, text);
}
BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
  return ::ModifyMenuA(m_hMenu, position, flags, idOrPopup, text);
}
BOOL CMenu::RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
BOOL CMenu::DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
// Null for an item without a submenu.
CMenu* CMenu::GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
UINT CMenu::GetMenuState(UINT id, UINT flags) const { return ::GetMenuState(m_hMenu, id, flags); }
int CMenu::GetMenuString(UINT id, LPTSTR buffer, int maxChars, UINT flags) const {
  return ::GetMenuStringA(m_hMenu, id, buffer, maxChars, flags);
}
UINT CMenu::EnableMenuItem(UINT id, UINT enable) { return ::EnableMenuItem(m_hMenu, id, enable); }
UINT CMenu::CheckMenuItem(UINT id, UINT check) { return ::CheckMenuItem(m_hMenu, id, check); }
BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT check, UINT flags) {
  return ::CheckMenuRadioItem(m_hMenu, first, last, check, flags);
}
BOOL CMenu::SetDefaultItem(UINT item, BOOL byPosition) { return ::SetMenuDefaultItem(m_hMenu, item, byPosition); }
BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, nullptr);
}
