#pragma once
// The clip regions of one page, each scan-converted once over the whole
// page. Job control sends a page's clips again in every band, so a clip
// converted for the first band serves the others, each band intersecting
// it with its own rows. The regions are kept by their device figures and
// fill rule, up to a bound on the rectangles held (a page of a thousand
// curved clips does not keep them all); past it a clip is converted anew
// each time, as it was before there was a cache. The pages that paint the
// bands of one page at once share one cache, so it takes calls from several
// threads; it is cleared only while no band is being painted.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/devicecontext/DeviceDrawing.h"
#include "platform/gdi/regions/Region.h"

class ClipCache {
 public:
  // The pixels of the figures by the fill rule (ALTERNATE or WINDING) on
  // the page `page` (kept from an earlier call with the same figures, or
  // converted now) that lie within `band`.
  Region Convert(const DeviceFigures& figures, int fillMode, const RECT& page, const RECT& band);
  // The region of the figures over the page as the cache keeps it (found,
  // or converted now), valid until the next Clear; null, with the region in
  // *uncached, when the cache has no room for it.
  const Region* Find(const DeviceFigures& figures, int fillMode, const RECT& page, Region* uncached);
  // Forgets every region (a new page), which ends the life of every region
  // Find answered: Generation counts the clearings.
  void Clear();
  uint64_t Generation() const { return m_generation.load(); }

 private:
  struct Entry {
    DeviceFigures figures;
    int fillMode;
    RECT page;
    Region region;
  };
  static uint64_t Hash(const DeviceFigures& figures, int fillMode);
  static bool Same(const Entry& entry, const DeviceFigures& figures, int fillMode, const RECT& page);

  // With the lock held: the kept region, made now when there is room.
  const Region* Keep(const DeviceFigures& figures, int fillMode, const RECT& page, uint64_t hash,
                     Region* uncached);

  std::mutex m_lock;
  std::atomic<uint64_t> m_generation{0};
  std::unordered_multimap<uint64_t, Entry> m_entries;
  std::size_t m_rects = 0;  // rectangles held by the regions
};
