#pragma once
// Registered window classes: the application's own and the built-in ones
// (controls, dialogs).

#include <deque>
#include <mutex>

#include "platform/base/strings/WideString.h"
#include "platform/ui/window/WinUser.h"

namespace ui::detail {

struct WindowClass {
  ATOM atom = 0;
  WString name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int classExtra = 0;
  int windowExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  bool builtIn = false;
};

class ClassRegistry {
 public:
  static ClassRegistry& Instance();

  ATOM Register(const WNDCLASSEXW& wc, bool builtIn);
  // nameOrAtom is a name or an atom passed as a small integer.
  const WindowClass* Find(LPCWSTR nameOrAtom, HINSTANCE instance);
  bool Unregister(LPCWSTR nameOrAtom, HINSTANCE instance);

 private:
  ClassRegistry();
  const WindowClass* FindLocked(LPCWSTR nameOrAtom, HINSTANCE instance) const;

  mutable std::recursive_mutex mutex_;
  std::deque<WindowClass> classes_;  // a deque keeps the records where they are
  ATOM nextAtom_ = 0xC000;
};

// Registers the built-in classes (controls, dialog class) in a new registry.
void RegisterBuiltinClasses(ClassRegistry& registry);

}  // namespace ui::detail
