// The deformation processor: presets fitted to a box, the strength blend,
// the cell edges and the mapping of points and glyph outlines.

#include <gtest/gtest.h>

#include <cmath>

#include "app/text/arttext/EnvelopePresets.h"
#include "app/text/arttext/HenkeiPrc.h"
#include "app/text/glyphs/LayFont.h"
#include "app/text/tests/TextTestSupport.h"
#include "platform/base/runtime/GlobalMemory.h"

namespace {

// Makes a record whose cell is the full 0 to 1 range, stored as left, top, right, bottom, so a
// test sees the envelope itself and not one character's share. It copies the curves and kind, so
// the preset must be loaded into the block first. The device context, character code and offset
// stay zero until a test sets them.
ENVELOPE_RECORD WholeBlock(const ENVELOPE_BLOCK& block, WORD strength) {
  ENVELOPE_RECORD r{};
  std::copy(block.curves, block.curves + 16, r.curves);
  r.kind = block.kind;
  r.strength = strength;
  r.cell[0] = 0;
  r.cell[1] = 0;
  r.cell[2] = 1;
  r.cell[3] = 1;
  return r;
}

// Maps one point in place from a source box of 0 to 100 both ways, passed as a single contour of
// one point, so x and y read as percentages of the box.
DPOINT Map(const ENVELOPE_RECORD& r, double x, double y) {
  DPOINT p{x, y};
  const int count = 1;
  CHenkeiPrc::MapPointsIntoEnvelope(r, 0, 0, 100, 100, &p, &count, 1);
  return p;
}

TEST(EnvelopePresets, SixtyOneRowsWithTheReferenceEdgesOfTheirKind) {
  ENVELOPE_PRESET row{};
  for (int i = 0; i < kEnvelopePresetCount; ++i) {
    ASSERT_TRUE(GetEnvelopePreset(i, &row)) << i;
    const bool vertical = row.kind == 1;
    EXPECT_EQ(row.curves[2][3].x, vertical ? 0 : 100) << i;
    EXPECT_EQ(row.curves[3][0].y, vertical ? 0 : 100) << i;
  }
  // Valid indexes run from 0 to the count less one; the neighbours on both sides are refused.
  EXPECT_FALSE(GetEnvelopePreset(-1, &row));
  EXPECT_FALSE(GetEnvelopePreset(kEnvelopePresetCount, &row));
  GetEnvelopePreset(60, &row);
  EXPECT_EQ(row.curves[0][1].y, -13);
  EXPECT_EQ(row.curves[1][2].y, 113);
}

TEST(Envelope, PresetsFillTheTargetBox) {
  ENVELOPE_BLOCK block{0, 0, {}, 100};
  EXPECT_TRUE(CHenkeiPrc::LoadEnvelopePreset(&block, 0, 0, 1000, 500));
  // Preset 0: the top rises from (0, 50 %) to (100 %, 0); the bottom is flat.
  EXPECT_DOUBLE_EQ(block.curves[0].y, 250);
  // The curves lie in one run of four points each: index 3 ends the top edge and index 4 starts
  // the bottom one. The 250 above is 50 % of the height of 500.
  EXPECT_DOUBLE_EQ(block.curves[3].x, 1000);
  EXPECT_DOUBLE_EQ(block.curves[3].y, 0);
  EXPECT_DOUBLE_EQ(block.curves[4].y, 500);

  // Preset 30 bulges beyond the percent box; its union fills the target.
  block.preset = 30;
  CHenkeiPrc::LoadEnvelopePreset(&block, 0, 0, 100, 100);
  double low = 1e9;
  double high = -1e9;
  // The first eight points are the top and bottom curves with their controls. A cubic need not
  // reach its controls, so they may pass the target while the curves themselves fit it.
  for (int i = 0; i < 8; ++i) {
    low = std::min(low, block.curves[i].y);
    high = std::max(high, block.curves[i].y);
  }
  EXPECT_LT(low, 0);     // control points reach beyond the box
  EXPECT_GT(high, 100);

  // A box without width takes the presets' own extent.
  block.preset = 0;
  // Left equals right, so there is no width to scale by. The results 100 and 50 are the preset's
  // percent values, without the origin of 10 added.
  CHenkeiPrc::LoadEnvelopePreset(&block, 10, 10, 10, 60);
  EXPECT_DOUBLE_EQ(block.curves[3].x, 100);
  EXPECT_DOUBLE_EQ(block.curves[0].y, 50);
}

TEST(Envelope, StrengthBlendsFromTheBoxToThePreset) {
  ENVELOPE_BLOCK block{0, 0, {}, 100};
  CHenkeiPrc::LoadEnvelopePreset(&block, 0, 0, 100, 100);
  const ENVELOPE_RECORD none = WholeBlock(block, 0);
  const DPOINT a = Map(none, 0, 0);
  const DPOINT b = Map(none, 100, 100);
  // On a cubic from 0 to 100 with controls at 33 and 67, t = 0.3 gives 0.441 * 33 + 0.189 * 67 +
  // 2.7 = 29.916, so x needs a wider tolerance than y.
  const DPOINT c = Map(none, 30, 70);
  EXPECT_NEAR(a.x, 0, 1e-9);
  EXPECT_NEAR(a.y, 0, 1e-9);
  EXPECT_NEAR(b.x, 100, 1e-9);
  EXPECT_NEAR(b.y, 100, 1e-9);
  EXPECT_NEAR(c.x, 30, 1.5);  // the reference edges put their controls at 33 and 67
  EXPECT_NEAR(c.y, 70, 1e-9);

  const ENVELOPE_RECORD full = WholeBlock(block, 100);
  const DPOINT topLeft = Map(full, 0, 0);
  const DPOINT topRight = Map(full, 100, 0);
  EXPECT_NEAR(topLeft.x, 0, 1e-9);
  EXPECT_NEAR(topLeft.y, 50, 1e-9);
  EXPECT_NEAR(topRight.x, 100, 1e-9);
  EXPECT_NEAR(topRight.y, 0, 1e-9);
  // Half strength puts the corner halfway between the box's 0 and the preset's 50.
  const DPOINT half = Map(WholeBlock(block, 50), 0, 0);
  EXPECT_NEAR(half.y, 25, 1e-9);
}

TEST(Envelope, VerticalPresetMapsLeftAndRightEdgesOntoItsCurves) {
  ENVELOPE_BLOCK block{48, 0, {}, 100};
  CHenkeiPrc::LoadEnvelopePreset(&block, 0, 0, 100, 100);  // the curves reach 99.75 across
  EXPECT_EQ(block.kind, 1);
  const ENVELOPE_RECORD r = WholeBlock(block, 100);
  // The block's left edge follows the left curve through (0, 0) and
  // (0, 100), bulging right; the right edge the curve through (75, 0).
  const DPOINT top = Map(r, 0, 0);
  const DPOINT mid = Map(r, 0, 50);
  const DPOINT rightTop = Map(r, 100, 0);
  const DPOINT rightMid = Map(r, 100, 50);
  EXPECT_NEAR(top.x, 0, 1e-9);
  EXPECT_GT(mid.x, 20);
  EXPECT_NEAR(rightTop.x, 75, 1e-9);
  EXPECT_GT(rightMid.x, 95);
}

TEST(Envelope, PresetOutsideTheTableDeformsNothing) {
  for (WORD preset : {WORD{61}, WORD{0x7FFF}, kNoEnvelopePreset}) {
    // The kind starts at 1, so finding 0 afterwards shows that a refused load resets it.
    ENVELOPE_BLOCK block{preset, 1, {}, 100};
    EXPECT_FALSE(CHenkeiPrc::LoadEnvelopePreset(&block, 0, 0, 200, 100));
    EXPECT_EQ(block.kind, 0);
    const ENVELOPE_RECORD r = WholeBlock(block, 100);
    for (auto [x, y] : {std::pair{0.0, 0.0}, {50.0, 50.0}, {100.0, 100.0}}) {
      const DPOINT p = Map(r, x, y);
      // Only y compares directly: source and target are both 100 high, but the target is 200 wide.
      EXPECT_NEAR(p.y, y, 1e-9);
    }
  }
}

TEST(Envelope, FlatGlyphBoxMapsWithoutNaN) {
  ENVELOPE_BLOCK block{31, 0, {}, 100};
  CHenkeiPrc::LoadEnvelopePreset(&block, 0, 0, 100, 100);
  const ENVELOPE_RECORD r = WholeBlock(block, 100);
  DPOINT pts[2] = {{5, 7}, {5, 9}};
  const int count = 2;
  // Both extents of the source box are zero, so plain division would give 0 / 0 for the first
  // point and 2 / 0 for the second one's y.
  EXPECT_EQ(CHenkeiPrc::MapPointsIntoEnvelope(r, 5, 7, 5, 7, pts, &count, 1), 1);
  for (const DPOINT& p : pts) {
    EXPECT_TRUE(std::isfinite(p.x));
    EXPECT_TRUE(std::isfinite(p.y));
  }
}

TEST(Envelope, CellEdgesNarrowTheEnvelopeToOneCharacter) {
  ENVELOPE_BLOCK block{2, 0, {}, 100};  // flat top, bottom rising from 50 to 100
  CHenkeiPrc::LoadEnvelopePreset(&block, 0, 0, 100, 100);
  ENVELOPE_RECORD r = WholeBlock(block, 100);
  // The cell is the right half at full height, so its top edge must run from x = 50 to 100.
  r.cell[0] = 0.5;
  r.cell[2] = 1.0;
  r.cell[1] = 0;
  r.cell[3] = 1;
  DPOINT a[4];
  DPOINT b[4];
  CHenkeiPrc::ComputeCellEdges(r, a, b);
  EXPECT_NEAR(a[0].x, 50, 1e-9);
  EXPECT_NEAR(a[3].x, 100, 1e-9);
  EXPECT_NEAR(b[3].y, 100, 1e-9);
  EXPECT_GT(b[0].y, 60);  // the bottom has risen where the cell begins
}

TEST(Envelope, GlyphOutlineIsDeformedIntoTheCell) {
  CDC dc;
  dc.Attach(CreateCompatibleDC(nullptr));
  CFont font;
  font.CreateFont(-100, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, PROOF_QUALITY, 0, "DejaVu Sans");
  CFont* old = dc.SelectObject(&font);
  ENVELOPE_BLOCK block{0, 0, {}, 100};
  CHenkeiPrc::LoadEnvelopePreset(&block, 0, 0, 1000, 1000);
  ENVELOPE_RECORD r = WholeBlock(block, 100);
  r.dc = &dc;
  r.code = 'H';
  // Moves the result sideways, so the box of 1000 is expected at 5000 to 6000; the checks allow
  // one unit more for whole-number points.
  r.offset[0] = 5000;
  HGLOBAL list = CHenkeiPrc::GlyphToEnvelopeCurves(r);
  ASSERT_NE(list, nullptr);
  int contours = 0;
  LONG minY = 1 << 30;
  ForEachPolyBezier(static_cast<const BYTE*>(GlobalLock(list)), GlobalSize(list), [&](const POINT* pts, int n) {
    ++contours;
    for (int i = 0; i < n; ++i) {
      EXPECT_GE(pts[i].x, 5000 - 1);
      EXPECT_LE(pts[i].x, 6000 + 1);
      minY = std::min(minY, pts[i].y);
    }
  });
  EXPECT_EQ(contours, 1);
  EXPECT_LT(minY, 10);  // the H's right stem reaches the top edge at the right
  // The caller owns the returned block and must unlock and free it. A space yields null, which
  // leaves nothing to release.
  GlobalUnlock(list);
  GlobalFree(list);
  r.code = ' ';
  EXPECT_EQ(CHenkeiPrc::GlyphToEnvelopeCurves(r), nullptr);
  // The font must leave the context before either of them is destroyed.
  dc.SelectObject(old);
  dc.DeleteDC();
}

}  // namespace
