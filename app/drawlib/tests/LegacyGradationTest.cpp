// Gradations of the older product reduced to the presets.

#include <gtest/gtest.h>

#include "app/drawlib/dc/LegacyGradation.h"

namespace {

struct Gradation {
  int shape;
  double angle;
  double centre[2];
  WORD count;
  WORD pos[8];
  COLORREF color[8];
};

struct Case {
  const char* name;
  Gradation in;
  Gradation out;
};

// Googletest finds this by argument lookup and shows the name in failures instead of the raw
// bytes. The names hold spaces, so they could not serve as test names.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LegacyGradation : public testing::TestWithParam<Case> {};

TEST_P(LegacyGradation, Converts) {
  // A copy, because the conversion changes its arguments in place and the parameter is const.
  Gradation g = GetParam().in;
  ConvertLegacyGradation(g.shape, &g.angle, g.centre, &g.count, g.pos, g.color);
  const Gradation& want = GetParam().out;
  EXPECT_EQ(g.angle, want.angle);
  EXPECT_EQ(g.centre[0], want.centre[0]);
  EXPECT_EQ(g.centre[1], want.centre[1]);
  ASSERT_EQ(g.count, want.count);
  // All eight slots are compared, beyond the count too: reducing three stops to two must leave the
  // third slot as it was.
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(g.pos[i], want.pos[i]) << "position " << i;
    EXPECT_EQ(g.color[i], want.color[i]) << "colour " << i;
  }
}

// Angle and centre come from the preset row chosen by the shape. Of the stops, the last at 0 gives
// the start colour and one at 100 the end colour; without such a stop the slot keeps its own. So
// positions 30, 60, 0, 0 with colours 1 to 4 become 0 and 100 with colours 4 and 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, LegacyGradation,
    testing::Values(
        Case{"radial preset stays",
             {1, 45, {50, 50}, 2, {0, 100}, {1, 2}},
             {1, 45, {50, 50}, 2, {0, 100}, {1, 2}}},
        Case{"a preset of another row stays",
             {0, 0, {50, 100}, 2, {10, 90}, {1, 2}},
             {0, 0, {50, 100}, 2, {10, 90}, {1, 2}}},
        Case{"radial at another angle takes its row",
             {1, 30, {50, 50}, 2, {0, 100}, {1, 2}},
             {1, 45, {50, 50}, 2, {0, 100}, {1, 2}}},
        Case{"shape of a preset row but the wrong row's values",
             {2, 0, {0, 0}, 2, {0, 100}, {1, 2}},
             {2, 45, {50, 50}, 2, {0, 100}, {1, 2}}},
        Case{"an unknown shape takes row 0",
             {7, 45, {50, 50}, 2, {0, 100}, {1, 2}},
             {7, 0, {0, 0}, 2, {0, 100}, {1, 2}}},
        Case{"three stops on a preset are reduced",
             {3, 45, {50, 50}, 3, {0, 40, 100}, {1, 2, 3}},
             {3, 45, {50, 50}, 2, {0, 100, 100}, {1, 3, 3}}},
        Case{"later stops at the ends win, middle stops go",
             {0, 10, {20, 30}, 4, {30, 60, 0, 0}, {1, 2, 3, 4}},
             {0, 0, {0, 0}, 2, {0, 100, 0, 0}, {4, 2, 3, 4}}},
        Case{"the first stop at 100 gives the end colour",
             {0, 10, {0, 0}, 2, {100, 0}, {1, 2}},
             {0, 0, {0, 0}, 2, {0, 100}, {2, 1}}},
        Case{"a damaged count looks at eight stops only",
             {1, 0, {0, 0}, 40000, {5, 5, 5, 5, 5, 5, 5, 100}, {1, 2, 3, 4, 5, 6, 7, 8}},
             {1, 45, {50, 50}, 2, {0, 100, 5, 5, 5, 5, 5, 100}, {1, 8, 3, 4, 5, 6, 7, 8}}}));

}  // namespace
