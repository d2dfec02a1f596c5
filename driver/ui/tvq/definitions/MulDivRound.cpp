/*
 * Computes a * b / c on 64-bit magnitudes and applies the sign last: 100 * 254 / 600 is 42.33, so
 * modes 0 and 2 give 42 and mode 1 gives 43.
 */
#include "driver/ui/tvq/definitions/MulDivRound.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

LONG MulDivRound(LONG* out, LONG a, LONG b, LONG c, LONG mode) {
  if (c == 0) return 3;
  const bool negative = ((a < 0) != (b < 0)) != (c < 0);
  // Widening comes before the absolute value, so -2147483648 has one; the product is at most 2^62
  // and cannot overflow.
  const std::uint64_t m = static_cast<std::uint64_t>(std::llabs(a)) * static_cast<std::uint64_t>(std::llabs(b));
  const std::uint64_t d = static_cast<std::uint64_t>(std::llabs(c));
  std::uint64_t q = 0;
  switch (mode) {
    case 0: q = m / d; break;
    case 1: q = (m + d - 1) / d; break;
    case 2: q = (m + d / 2) / d; break;
    default: return 2;
  }
  const std::int64_t result = negative ? -static_cast<std::int64_t>(q) : static_cast<std::int64_t>(q);
  if (result < std::numeric_limits<LONG>::min() || result > std::numeric_limits<LONG>::max()) return 3;
  if (out) *out = static_cast<LONG>(result);
  return 0;
}

LONG Mul254Div(LONG* out, LONG a, LONG b, LONG mode) { return MulDivRound(out, a, 254, b, mode); }
