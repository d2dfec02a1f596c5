// Gradation bitmaps kept between paints: a gradation painted from a kept
// bitmap looks as when its bitmap is made afresh, whichever of its inputs
// changed since; the bitmaps used least lately give way to the budget.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/drawlib/dc/FDC.h"
#include "app/drawlib/dc/GradationBitmapCache.h"
#include "app/drawlib/tests/DrawTestSupport.h"

namespace {

// A gradation and the box, frame and turn it is painted with.
struct Gradation {
  int shape = 3;
  int dibSize = 64;
  double angle = 30;
  double offsetX = 40, offsetY = 60;
  int stopCount = 3;
  int stopPos[3] = {0, 40, 100};
  COLORREF stopColor[3] = {RGB(255, 0, 0), RGB(0, 200, 0), RGB(0, 0, 255)};
  double gamma = 1.0;
  DRECT box = {10, 10, 110, 90};
  DRECT frame = {20, 15, 100, 85};
  double turn = 25;
  DPOINT centre = {60, 50};
};

std::vector<uint32_t> Painted(const Gradation& g) {
  ImageDc image(120, 100, RGB(0, 255, 0));
  CFDC dc(image.hdc);
  dc.m_nLineKind = 0;
  dc.m_nFillMode = 3;
  dc.m_nGradShape = g.shape;
  dc.m_nGradDibSize = g.dibSize;
  dc.m_dGradAngle = g.angle;
  dc.m_dGradOffsetX = g.offsetX;
  dc.m_dGradOffsetY = g.offsetY;
  dc.m_nStopCount = g.stopCount;
  for (int i = 0; i < 3; ++i) {
    dc.m_nStopPos[i] = g.stopPos[i];
    dc.m_crStop[i] = g.stopColor[i];
  }
  dc.m_dGamma = g.gamma;
  dc.ValidateAttributes();
  dc.FillGradation(g.box.left, g.box.top, g.box.right, g.box.bottom, g.frame.left, g.frame.top, g.frame.right,
                   g.frame.bottom, g.turn, g.centre.x, g.centre.y);
  return image.Snapshot();
}

struct Change {
  const char* name;
  void (*apply)(Gradation&);
};

const Change kChanges[] = {
    {"shape", [](Gradation& g) { g.shape = 2; }},
    {"bitmap size", [](Gradation& g) { g.dibSize = 16; }},
    {"direction", [](Gradation& g) { g.angle = 75; }},
    {"centre across", [](Gradation& g) { g.offsetX = 70; }},
    {"centre down", [](Gradation& g) { g.offsetY = 20; }},
    {"stop count", [](Gradation& g) { g.stopCount = 2; }},
    {"stop position", [](Gradation& g) { g.stopPos[1] = 70; }},
    {"stop colour", [](Gradation& g) { g.stopColor[1] = RGB(250, 250, 0); }},
    {"gamma", [](Gradation& g) { g.gamma = 2.0; }},
    {"box", [](Gradation& g) { g.box.left = 0; }},
    {"frame", [](Gradation& g) { g.frame.top = 5; }},
    {"turn", [](Gradation& g) { g.turn = 60; }},
    {"turning point", [](Gradation& g) { g.centre.x = 20; }},
};

}  // namespace

TEST(GradationBitmapCache, AChangedGradationIsPaintedAsWhenMadeAfresh) {
  GradationBitmapCache& cache = GradationBitmapCache::ForThisThread();
  for (const Change& change : kChanges) {
    cache.Clear();
    const Gradation base;
    const std::vector<uint32_t> before = Painted(base);
    ASSERT_EQ(Painted(base), before) << "painted again from the kept bitmap";
    Gradation changed = base;
    change.apply(changed);
    const std::vector<uint32_t> withKept = Painted(changed);
    cache.Clear();
    EXPECT_EQ(withKept, Painted(changed)) << change.name;
    EXPECT_NE(withKept, before) << change.name << " changes nothing: the case shows nothing";
  }
}

TEST(GradationBitmapCache, TheLeastLatelyUsedGiveWayToTheBudget) {
  GradationBitmapCache cache(30);
  auto key = [](std::uint64_t n) {
    GradationBitmapCache::Key k{};
    k[5] = n;
    return k;
  };
  for (std::uint64_t n = 1; n <= 3; ++n) cache.Keep(key(n), GradationBitmapCache::Bitmap(10, static_cast<BYTE>(n)));
  ASSERT_NE(cache.Find(key(1)), nullptr);  // now the most lately used
  cache.Keep(key(4), GradationBitmapCache::Bitmap(10, 4));
  EXPECT_EQ(cache.Count(), 3u);
  EXPECT_EQ(cache.Find(key(2)), nullptr);
  ASSERT_NE(cache.Find(key(1)), nullptr);
  EXPECT_EQ(cache.Find(key(1))->front(), 1);
  EXPECT_EQ(cache.Find(key(4))->front(), 4);
  // Kept again under the same key: the new bitmap replaces the old.
  cache.Keep(key(4), GradationBitmapCache::Bitmap(10, 9));
  EXPECT_EQ(cache.Count(), 3u);
  EXPECT_EQ(cache.Find(key(4))->front(), 9);
  // Larger than the whole budget: it stays alone.
  cache.Keep(key(5), GradationBitmapCache::Bitmap(40, 5));
  EXPECT_EQ(cache.Count(), 1u);
  EXPECT_NE(cache.Find(key(5)), nullptr);
}
