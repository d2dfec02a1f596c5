#pragma once
// The items of a list box or of the list of a combo box.

#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/ui/window/WinUser.h"

namespace ui::detail {

class ListItems {
 public:
  struct Item {
    WString text;
    ULONG_PTR data = 0;
    bool selected = false;
  };

  ListItems(bool sorted, bool hasStrings) : sorted_(sorted), hasStrings_(hasStrings) {}

  int Count() const { return static_cast<int>(items_.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  bool HasStrings() const { return hasStrings_; }
  Item& At(int index) { return items_[static_cast<size_t>(index)]; }
  const Item& At(int index) const { return items_[static_cast<size_t>(index)]; }

  // Adds at the sorted place (sorted lists) or at the end; lParam is the
  // text or, for lists without strings, the item's data. Answers the index.
  int Add(LPARAM lParam);
  // index -1 appends. Answers the index, or -1 when index is out of range.
  int Insert(int index, LPARAM lParam);
  bool Remove(int index);
  void Clear() { items_.clear(); }
  // The first item after start (wrapping round; -1 searches from the top)
  // whose text begins with (or, exact, equals) the text, ignoring case; -1
  // when none. Lists without strings compare the item data.
  int Find(int start, LPARAM lParam, bool exact) const;
  // The text of an item as a caller sees it: its text, or for lists without
  // strings nothing.
  const WString& TextOf(int index) const { return At(index).text; }

 private:
  Item MakeItem(LPARAM lParam) const;

  std::vector<Item> items_;
  bool sorted_;
  bool hasStrings_;
};

// Fills a list with the entries of a folder, as LB_DIR and CB_DIR do.
// Answers the index of the last entry added, or -1.
int AddDirectoryEntries(HWND list, UINT addMessage, UINT attributes, LPCWSTR pattern);

}  // namespace ui::detail
