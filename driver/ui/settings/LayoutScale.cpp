/*
 * Turns two per-axis scales into one in the proportion of r, cross-multiplying in 64 bits to find
 * the axis that decides.
 */
#include "driver/ui/settings/LayoutScale.h"

#include <algorithm>
#include <cstdint>

#include "driver/ui/config/modeldata/DriverUnits.h"

SIZE SmallerScale(LONG ex, LONG ey, const SIZE& r) {
  if (r.cx <= 0 || r.cy <= 0) return {std::min(ex, ey), std::min(ex, ey)};
  if (std::int64_t{ex} * r.cy <= std::int64_t{ey} * r.cx) return {ex, units::DivideRounded(std::int64_t{ex} * r.cy, r.cx)};
  // With r 1440 x 720, ex 1440 and ey 360, 1036800 exceeds 518400, so ey decides and the result is
  // (720, 360).
  return {units::DivideRounded(std::int64_t{ey} * r.cx, r.cy), ey};
}

SIZE LargerScale(LONG ex, LONG ey, const SIZE& r) {
  if (r.cx <= 0 || r.cy <= 0) return {std::max(ex, ey), std::max(ex, ey)};
  if (std::int64_t{ex} * r.cy >= std::int64_t{ey} * r.cx) return {ex, units::DivideRounded(std::int64_t{ex} * r.cy, r.cx)};
  return {units::DivideRounded(std::int64_t{ey} * r.cx, r.cy), ey};
}
