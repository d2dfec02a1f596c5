/*
 * Checks number * numerator / denominator, computed without losing the product's high bits and
 * rounded to the nearest integer, halves away from zero.
 */
#include "platform/base/types/MulDiv.h"

#include <gtest/gtest.h>

#include <climits>

struct MulDivCase {
  int number, numerator, denominator, expected;
};

TEST(MulDiv, RoundsHalfAwayFromZeroWithWideIntermediate) {
  // 1000 * 96 / 254 is 377.95 and gives 378. A zero denominator and a result too large for int
  // give -1, and so does INT_MIN.
  const MulDivCase cases[] = {
      {10, 1, 3, 3},            {10, 2, 3, 7},          {5, 1, 2, 3},   {-5, 1, 2, -3},
      {5, -1, 2, -3},           {-5, -1, -2, -3},       {3, 1, 2, 2},   {-3, 1, 2, -2},
      {254, 96, 254, 96},       {1000, 96, 254, 378},   {0, 5, 7, 0},   {INT_MAX, 2, 2, INT_MAX},
      {65536, 65536, 65536, 65536}, {7, 1, 0, -1},      {INT_MAX, 4, 1, -1}, {INT_MIN, 1, 1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
  }
}
