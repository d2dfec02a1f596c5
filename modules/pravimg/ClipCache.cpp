#include "modules/pravimg/ClipCache.h"

#include <bit>
#include <cstring>
#include <utility>

#include "platform/gdi/regions/ScanConverter.h"

namespace {

// About 32 MiB of rectangles: a few hundred clips of a page's height.
constexpr std::size_t kMaxRects = std::size_t{1} << 21;

// Mixes a word into the hash. A clip arrives again in every band with
// thousands of figures (a region sent as its rectangles), so this runs a
// word at a time, not a byte at a time.
void Mix(uint64_t* hash, uint64_t word) {
  *hash = (*hash ^ word) * 0x9E3779B97F4A7C15ull;
  *hash ^= *hash >> 29;
}

}  // namespace

uint64_t ClipCache::Hash(const DeviceFigures& figures, int fillMode) {
  uint64_t hash = 0xCBF29CE484222325ull;
  Mix(&hash, static_cast<uint64_t>(static_cast<int64_t>(fillMode)));
  for (const DeviceFigure& f : figures) {
    Mix(&hash, (uint64_t{f.points.size()} << 1) | (f.closed ? 1 : 0));
    for (const DevicePoint& p : f.points) {
      Mix(&hash, std::bit_cast<uint64_t>(p.x));
      Mix(&hash, std::bit_cast<uint64_t>(p.y));
    }
  }
  return hash;
}

bool ClipCache::Same(const Entry& entry, const DeviceFigures& figures, int fillMode, const RECT& page) {
  if (entry.fillMode != fillMode || std::memcmp(&entry.page, &page, sizeof page) != 0 ||
      entry.figures.size() != figures.size()) {
    return false;
  }
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const DeviceFigure& a = entry.figures[i];
    const DeviceFigure& b = figures[i];
    if (a.closed != b.closed || a.points.size() != b.points.size()) return false;
    for (std::size_t k = 0; k < a.points.size(); ++k) {
      if (a.points[k].x != b.points[k].x || a.points[k].y != b.points[k].y) return false;
    }
  }
  return true;
}

const Region* ClipCache::Keep(const DeviceFigures& figures, int fillMode, const RECT& page, uint64_t hash,
                              Region* uncached) {
  const auto [first, end] = m_entries.equal_range(hash);
  for (auto it = first; it != end; ++it) {
    if (Same(it->second, figures, fillMode, page)) return &it->second.region;
  }
  Region region = ScanConvertPolygons(figures, fillMode, page);
  const auto rects = static_cast<std::size_t>(region.RectCount());
  if (m_rects + rects > kMaxRects) {
    *uncached = std::move(region);
    return nullptr;
  }
  m_rects += rects;
  return &m_entries.emplace(hash, Entry{figures, fillMode, page, std::move(region)})->second.region;
}

Region ClipCache::Convert(const DeviceFigures& figures, int fillMode, const RECT& page, const RECT& band) {
  Region part(band);
  Region uncached;
  const Region* kept = Find(figures, fillMode, page, &uncached);
  part.Intersect(kept ? *kept : uncached);
  return part;
}

const Region* ClipCache::Find(const DeviceFigures& figures, int fillMode, const RECT& page, Region* uncached) {
  const uint64_t hash = Hash(figures, fillMode);
  // Entries stay where they are until the cache is cleared, so a region
  // found here can be read after the lock is given back.
  std::lock_guard guard(m_lock);
  return Keep(figures, fillMode, page, hash, uncached);
}

void ClipCache::Clear() {
  std::lock_guard guard(m_lock);
  m_entries.clear();
  m_rects = 0;
  ++m_generation;
}
