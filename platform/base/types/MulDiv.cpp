/*
 * Divides magnitudes and restores the sign last, so that rounding is symmetric about zero.
 */
#include "platform/base/types/MulDiv.h"

#include <cstdint>
#include <limits>

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
  const bool negative = (product < 0) != (denominator < 0);
  const std::uint64_t magnitude = product < 0 ? static_cast<std::uint64_t>(-product) : static_cast<std::uint64_t>(product);
  const std::uint64_t divisor = denominator < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(denominator))
                                                : static_cast<std::uint64_t>(denominator);
  // Adding half the divisor first rounds halves up: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 * 1 /
  // 2 gives -4.
  const std::uint64_t rounded = (magnitude + divisor / 2) / divisor;
  if (rounded > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return -1;
  const auto value = static_cast<std::int64_t>(rounded);
  return static_cast<int>(negative ? -value : value);
}
