/*
 * Owns the Window records in one map and keeps the handles of top-level windows in a separate
 * list, topmost first. Add creates a record under a fresh handle, but the handle joins the z-order
 * only through AddTopLevel; Remove takes a known handle out of both. One mutex guards the two
 * containers during each call, while the pointers that Add and Find return are used after it is
 * released.
 */
#include "platform/ui/detail/WindowTable.h"

#include <algorithm>

#include "platform/base/types/WinError.h"

namespace ui::detail {

WindowTable& WindowTable::Instance() {
  static WindowTable table;
  return table;
}

Window* WindowTable::Add() {
  std::lock_guard lock(mutex_);
  auto window = std::make_unique<Window>();
  window->handle = reinterpret_cast<HWND>(next_);
  // Handles run 0x10000, 0x10002, 0x10004 and so on.
  next_ += 2;
  Window* raw = window.get();
  windows_.emplace(raw->handle, std::move(window));
  return raw;
}

Window* WindowTable::Find(HWND hwnd) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second.get();
}

void WindowTable::Remove(HWND hwnd) {
  // Declared outside the locked block so that the record, with its control state, is destroyed
  // after the mutex is released. The mutex is not recursive: a destructor that called back into
  // the table under it would deadlock.
  std::unique_ptr<Window> doomed;
  {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    doomed = std::move(it->second);
    windows_.erase(it);
    std::erase(topLevel_, hwnd);
  }
}

std::vector<HWND> WindowTable::OwnedBy(HWND owner) const {
  std::lock_guard lock(mutex_);
  std::vector<HWND> owned;
  for (HWND hwnd : topLevel_) {
    auto it = windows_.find(hwnd);
    if (it != windows_.end() && it->second->owner == owner) owned.push_back(hwnd);
  }
  return owned;
}

std::vector<HWND> WindowTable::TopLevel() const {
  std::lock_guard lock(mutex_);
  return topLevel_;
}

void WindowTable::AddTopLevel(HWND hwnd) {
  std::lock_guard lock(mutex_);
  topLevel_.insert(topLevel_.begin(), hwnd);
}

void WindowTable::RemoveTopLevel(HWND hwnd) {
  std::lock_guard lock(mutex_);
  std::erase(topLevel_, hwnd);
}

void WindowTable::BringTopLevelToTop(HWND hwnd) {
  std::lock_guard lock(mutex_);
  auto it = std::find(topLevel_.begin(), topLevel_.end(), hwnd);
  if (it == topLevel_.end()) return;
  topLevel_.erase(it);
  topLevel_.insert(topLevel_.begin(), hwnd);
}

Window* FindWindowObject(HWND hwnd) {
  Window* w = hwnd ? WindowTable::Instance().Find(hwnd) : nullptr;
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

}  // namespace ui::detail
