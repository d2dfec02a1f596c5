#pragma once
// The gradation bitmaps a thread made last, each under everything that
// decides its pixels: a view that paints the same face again stretches the
// bitmaps it made before instead of colouring every pixel again. Nothing
// has to tell the cache that a part changed: a changed fill, frame, turn or
// scale is a different key. The memory is bounded; the bitmaps used least
// lately give way first.

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "platform/base/types/WinTypes.h"

class GradationBitmapCache {
 public:
  // The bits of every number a bitmap depends on, in an order the caller
  // fixes; equal keys make equal bitmaps.
  static constexpr size_t kKeyWords = 34;
  using Key = std::array<std::uint64_t, kKeyWords>;
  // A packed bitmap: its header, then its rows.
  using Bitmap = std::vector<BYTE>;

  explicit GradationBitmapCache(size_t budgetBytes);

  // The bitmap kept under key, or null; a found bitmap counts as used now.
  // It stays valid until the next Keep.
  const Bitmap* Find(const Key& key);
  // Keeps the bitmap under key, letting the least lately used ones go
  // while the bitmaps together pass the budget (the newest always stays);
  // answers the kept bitmap.
  const Bitmap& Keep(const Key& key, Bitmap bitmap);
  void Clear();
  size_t Count() const { return m_entries.size(); }

  // The cache of the calling thread.
  static GradationBitmapCache& ForThisThread();

 private:
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };
  struct Entry {
    Key key;
    Bitmap bitmap;
  };

  size_t m_budget;
  size_t m_bytes = 0;
  std::list<Entry> m_entries;  // most lately used first
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> m_index;
};
