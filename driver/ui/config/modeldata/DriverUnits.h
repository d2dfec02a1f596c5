#pragma once
// The units that meet in the driver's settings and the one conversion
// between each pair: 1/360 inch for the model's geometry, 0.1 mm and
// 0.01 inch for user paper sizes and the public DEVMODE fields, device dots
// at a resolution in dots per inch. The rounded forms add half the divisor
// before dividing; the "Truncated" forms are the plain products that some
// rules use on purpose. Integer division truncates toward zero; products are
// taken in 64 bits, so no value a file or a caller supplies overflows them.

#include <cstdint>

#include "platform/base/types/WinTypes.h"

namespace units {

constexpr LONG Narrow(std::int64_t v) { return static_cast<LONG>(v); }

// a / b, and 0 where b is 0: the geometry rules divide by extents and
// resolutions that a damaged setting can leave at 0.
constexpr LONG Divide(std::int64_t a, std::int64_t b) { return b == 0 ? 0 : Narrow(a / b); }
// (a + b / 2) / b, and 0 where b is 0.
constexpr LONG DivideRounded(std::int64_t a, std::int64_t b) { return b == 0 ? 0 : Narrow((a + b / 2) / b); }

}  // namespace units

constexpr LONG TenthMmToInch360(LONG v) { return units::Narrow((std::int64_t{v} * 360 + 127) / 254); }
constexpr LONG HundredthInchToInch360(LONG v) { return units::Narrow((std::int64_t{v} * 360 + 50) / 100); }
constexpr LONG TenthMmToInch360Truncated(LONG v) { return units::Narrow(std::int64_t{v} * 360 / 254); }
constexpr LONG HundredthInchToInch360Truncated(LONG v) { return units::Narrow(std::int64_t{v} * 360 / 100); }
constexpr LONG Inch360ToTenthMm(LONG v) { return units::Narrow((std::int64_t{v} * 254 + 180) / 360); }
constexpr LONG HundredthInchToTenthMm(LONG v) { return units::Narrow((std::int64_t{v} * 254 + 50) / 100); }
constexpr LONG TenthMmToHundredthInch(LONG v) { return units::Narrow((std::int64_t{v} * 100 + 127) / 254); }
// 1/360 inch to dots at a resolution, truncated.
constexpr LONG Inch360ToDots(LONG v, LONG dpi) { return units::Narrow(std::int64_t{v} * dpi / 360); }
// Dots at a resolution back to 1/360 inch, truncated; 0 at resolution 0.
constexpr LONG DotsToInch360(LONG v, LONG dpi) { return units::Divide(std::int64_t{v} * 360, dpi); }

// A user size in its unit (1 metric 0.1 mm, else 0.01 inch) to 1/360 inch.
constexpr LONG UserUnitToInch360(LONG v, bool metric) {
  return metric ? TenthMmToInch360(v) : HundredthInchToInch360(v);
}
