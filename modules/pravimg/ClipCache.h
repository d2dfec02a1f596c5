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
  // Forgets every region (a new page).
  void Clear();

 private:
  struct Entry {
    DeviceFigures figures;
    int fillMode;
    RECT page;
    Region region;
  };
  static uint64_t Hash(const DeviceFigures& figures, int fillMode);
  static bool Same(const Entry& entry, const DeviceFigures& figures, int fillMode, const RECT& page);

  std::mutex m_lock;
  std::unordered_multimap<uint64_t, Entry> m_entries;
  std::size_t m_rects = 0;  // rectangles held by the regions
};
