#include "platform/ui/detail/WindowClass.h"

#include "platform/base/types/WinError.h"

namespace ui::detail {

namespace {

bool NameMatches(const WindowClass& c, LPCWSTR nameOrAtom) {
  if (IS_INTRESOURCE(nameOrAtom)) return c.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(nameOrAtom));
  return WStrEqualI(c.name, WStringView(nameOrAtom));
}

}  // namespace

ClassRegistry& ClassRegistry::Instance() {
  static ClassRegistry registry;
  return registry;
}

ClassRegistry::ClassRegistry() { RegisterBuiltinClasses(*this); }

ATOM ClassRegistry::Register(const WNDCLASSEXW& wc, bool builtIn) {
  if (!wc.lpszClassName || !wc.lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard lock(mutex_);
  for (const auto& c : classes_) {
    if (!c.builtIn && NameMatches(c, wc.lpszClassName) && c.instance == wc.hInstance) {
      SetLastError(1410);  // ERROR_CLASS_ALREADY_EXISTS
      return 0;
    }
  }
  WindowClass c;
  c.name = IS_INTRESOURCE(wc.lpszClassName) ? WString() : WString(wc.lpszClassName);
  // The dialog class keeps its well-known atom so that "#32770" finds it.
  if (builtIn && c.name == u"#32770") {
    c.atom = 32770;
  } else {
    c.atom = nextAtom_++;
  }
  c.style = wc.style;
  c.proc = wc.lpfnWndProc;
  c.classExtra = wc.cbClsExtra;
  c.windowExtra = wc.cbWndExtra;
  c.instance = wc.hInstance;
  c.icon = wc.hIcon;
  c.cursor = wc.hCursor;
  c.background = wc.hbrBackground;
  c.builtIn = builtIn;
  // An application class of a built-in name hides the built-in one.
  classes_.push_front(c);
  return c.atom;
}

const WindowClass* ClassRegistry::FindLocked(LPCWSTR nameOrAtom, HINSTANCE instance) const {
  if (!nameOrAtom) return nullptr;
  const WindowClass* any = nullptr;
  for (const auto& c : classes_) {
    if (!NameMatches(c, nameOrAtom)) continue;
    if (c.instance == instance || c.builtIn) return &c;
    if (!any) any = &c;
  }
  // A class registered by another module of the process is still found, as
  // our modules share one class space.
  return any;
}

const WindowClass* ClassRegistry::Find(LPCWSTR nameOrAtom, HINSTANCE instance) {
  std::lock_guard lock(mutex_);
  return FindLocked(nameOrAtom, instance);
}

bool ClassRegistry::Unregister(LPCWSTR nameOrAtom, HINSTANCE instance) {
  std::lock_guard lock(mutex_);
  for (auto& c : classes_) {
    if (!c.builtIn && NameMatches(c, nameOrAtom) && c.instance == instance) {
      // The record stays (windows may still point at it) but is no longer found.
      c.name = u"\x01unregistered";
      c.atom = 0;
      return true;
    }
  }
  SetLastError(1411);  // ERROR_CLASS_DOES_NOT_EXIST
  return false;
}

}  // namespace ui::detail
