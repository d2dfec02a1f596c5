/*
 * Keeps bitmaps in a list ordered by use, with a hash index from key to list node. Find moves a
 * hit to the front, and Keep drops nodes from the back to make room. List, index and byte total
 * must change together. No lock is taken, so threads go through ForThisThread.
 */
#include "app/drawlib/dc/GradationBitmapCache.h"

#include <utility>

namespace {

// Enough for several hundred screen-sized gradations (64 pixels square)
// on every thread that paints faces.
constexpr size_t kThreadBudgetBytes = size_t{8} << 20;

}  // namespace

GradationBitmapCache::GradationBitmapCache(size_t budgetBytes) : m_budget(budgetBytes) {}

size_t GradationBitmapCache::KeyHash::operator()(const Key& key) const {
  std::uint64_t h = 14695981039346656037ull;
  for (std::uint64_t word : key) {
    h ^= word;
    h *= 1099511628211ull;
    h ^= h >> 29;
  }
  return static_cast<size_t>(h);
}

const GradationBitmapCache::Bitmap* GradationBitmapCache::Find(const Key& key) {
  const auto found = m_index.find(key);
  if (found == m_index.end()) return nullptr;
  // splice relinks the node without copying it, so the iterator in the index and the bitmap's
  // address stay valid.
  m_entries.splice(m_entries.begin(), m_entries, found->second);
  return &found->second->bitmap;
}

const GradationBitmapCache::Bitmap& GradationBitmapCache::Keep(const Key& key, Bitmap bitmap) {
  // emplace below does not overwrite, so an old entry under this key has to go first, with its
  // bytes.
  if (const auto old = m_index.find(key); old != m_index.end()) {
    m_bytes -= old->second->bitmap.size();
    m_entries.erase(old->second);
    m_index.erase(old);
  }
  // With a budget of 100 and 90 bytes held, a bitmap of 30 drops the back entry; one of 120
  // empties the list and is kept alone.
  while (!m_entries.empty() && m_bytes + bitmap.size() > m_budget) {
    m_bytes -= m_entries.back().bitmap.size();
    m_index.erase(m_entries.back().key);
    m_entries.pop_back();
  }
  m_bytes += bitmap.size();
  m_entries.push_front(Entry{key, std::move(bitmap)});
  m_index.emplace(key, m_entries.begin());
  return m_entries.front().bitmap;
}

void GradationBitmapCache::Clear() {
  m_index.clear();
  m_entries.clear();
  m_bytes = 0;
}

GradationBitmapCache& GradationBitmapCache::ForThisThread() {
  thread_local GradationBitmapCache cache(kThreadBudgetBytes);
  return cache;
}
