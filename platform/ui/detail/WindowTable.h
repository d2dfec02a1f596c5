#pragma once
// The process-wide table of windows, keyed by handle. Handles are never
// reused while the process runs, so a stale handle is simply not found.

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/ui/detail/Window.h"

namespace ui::detail {

class WindowTable {
 public:
  static WindowTable& Instance();

  Window* Add();
  Window* Find(HWND hwnd) const;
  void Remove(HWND hwnd);
  // Top-level windows in z-order, top first.
  std::vector<HWND> TopLevel() const;
  // The top-level windows `owner` owns, read under the table's lock: a
  // window of another thread may be destroyed meanwhile.
  std::vector<HWND> OwnedBy(HWND owner) const;
  void AddTopLevel(HWND hwnd);
  void RemoveTopLevel(HWND hwnd);
  void BringTopLevelToTop(HWND hwnd);

 private:
  mutable std::mutex mutex_;
  std::unordered_map<HWND, std::unique_ptr<Window>> windows_;
  std::vector<HWND> topLevel_;
  UINT_PTR next_ = 0x10000;
};

// The window behind a handle, or null (with ERROR_INVALID_WINDOW_HANDLE).
Window* FindWindowObject(HWND hwnd);

}  // namespace ui::detail

namespace ui::detail {

// The built-in control state of a window, when it has one of that type.
template <class T>
T* ControlOf(HWND hwnd) {
  Window* w = WindowTable::Instance().Find(hwnd);
  return w ? dynamic_cast<T*>(w->control.get()) : nullptr;
}

// Gives a window its control state at creation.
template <class T, class... Args>
T& AttachControl(HWND hwnd, Args&&... args) {
  Window* w = WindowTable::Instance().Find(hwnd);
  auto state = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *state;
  w->control = std::move(state);
  return ref;
}

inline DWORD StyleOf(HWND hwnd) {
  Window* w = WindowTable::Instance().Find(hwnd);
  return w ? w->style : 0;
}

}  // namespace ui::detail
