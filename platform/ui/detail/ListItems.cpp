/*
 * Keeps the rows of a list as a vector whose positions are the indices callers use. MakeItem reads
 * an LPARAM as text or as plain data, depending on a flag fixed at construction, and Add and
 * Insert both build rows through it. AddDirectoryEntries works apart from the class: it reads a
 * folder and sends each name to a list window.
 */
#include "platform/ui/detail/ListItems.h"

#include <algorithm>
#include <filesystem>
#include <fnmatch.h>

namespace ui::detail {

ListItems::Item ListItems::MakeItem(LPARAM lParam) const {
  Item item;
  if (hasStrings_) {
    item.text = lParam ? WString(reinterpret_cast<LPCWSTR>(lParam)) : WString();
  } else {
    item.data = static_cast<ULONG_PTR>(lParam);
  }
  return item;
}

int ListItems::Add(LPARAM lParam) {
  Item item = MakeItem(lParam);
  if (sorted_ && hasStrings_) {
    // Takes the place after equal texts, so adding "b" to "a", "B", "c" gives index 2. The index
    // is worked out before the insert, which invalidates the iterator.
    auto at = std::upper_bound(items_.begin(), items_.end(), item,
                               [](const Item& a, const Item& b) { return WStrCmpI(a.text, b.text) < 0; });
    const int index = static_cast<int>(at - items_.begin());
    items_.insert(at, std::move(item));
    return index;
  }
  items_.push_back(std::move(item));
  return Count() - 1;
}

// The given place is used even in a sorted list; index Count() is accepted and appends.
int ListItems::Insert(int index, LPARAM lParam) {
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return -1;
  items_.insert(items_.begin() + index, MakeItem(lParam));
  return index;
}

bool ListItems::Remove(int index) {
  if (!Valid(index)) return false;
  items_.erase(items_.begin() + index);
  return true;
}

int ListItems::Find(int start, LPARAM lParam, bool exact) const {
  const int n = Count();
  if (n == 0) return -1;
  // With 4 items and start 2 the order is 3, 0, 1, 2, so the start item itself is tried last. A
  // null text matches any item as a prefix, but only empty texts when exact.
  const int first = (start < 0 || start >= n) ? 0 : start + 1;
  const WStringView wanted = hasStrings_ && lParam ? WStringView(reinterpret_cast<LPCWSTR>(lParam)) : WStringView();
  for (int k = 0; k < n; ++k) {
    const int i = (first + k) % n;
    const Item& item = items_[static_cast<size_t>(i)];
    if (!hasStrings_) {
      if (item.data == static_cast<ULONG_PTR>(lParam)) return i;
      continue;
    }
    if (exact) {
      if (WStrEqualI(item.text, wanted)) return i;
    } else if (item.text.size() >= wanted.size() && WStrEqualI(WStringView(item.text).substr(0, wanted.size()), wanted)) {
      return i;
    }
  }
  return -1;
}

int AddDirectoryEntries(HWND list, UINT addMessage, UINT attributes, LPCWSTR pattern) {
  namespace fs = std::filesystem;
  const std::string spec = pattern ? Utf16ToUtf8(pattern) : std::string("*");
  fs::path path(spec);
  // "docs/a*.txt" splits into folder "docs" and mask "a*.txt"; "docs/" gets the mask "*", and a
  // bare mask searches the current folder.
  fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string mask = path.filename().empty() ? std::string("*") : path.filename().string();
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return -1;
  std::vector<std::string> names;
  std::vector<std::string> folders;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    const bool hidden = !name.empty() && name[0] == '.';
    if (hidden && !(attributes & DDL_HIDDEN)) continue;
    // Folders are listed whatever the mask says; only other entries are matched against it.
    if (entry.is_directory(ec)) {
      if (attributes & DDL_DIRECTORY) folders.push_back("[" + name + "]");
    } else if (!(attributes & DDL_EXCLUSIVE) && fnmatch(mask.c_str(), name.c_str(), 0) == 0) {
      names.push_back(name);
    }
  }
  // The directory iterator skips the dot entries, so the parent is added by hand.
  if (attributes & DDL_DIRECTORY) folders.push_back("[..]");
  std::sort(names.begin(), names.end());
  std::sort(folders.begin(), folders.end());
  int last = -1;
  // Files go before folders, each group sorted by itself.
  for (const auto* group : {&names, &folders}) {
    for (const auto& n : *group) {
      const WString wide = Utf8ToUtf16(n);
      last = static_cast<int>(SendMessageW(list, addMessage, 0, reinterpret_cast<LPARAM>(wide.c_str())));
    }
  }
  return last;
}

}  // namespace ui::detail
