#include <gtest/gtest.h>

#include <cmath>

#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/tests/BmpWriter.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/imaging/PackedDib.h"

namespace {

CDIB* Picture(LONG w, LONG h, COLORREF (*pixel)(LONG, LONG)) {
  auto* dib = new CDIB;
  EXPECT_EQ(dib->Attach(MakeDib24(w, h, pixel)), 0);
  return dib;
}

TEST(AdjustmentTableTest, NeutralValuesGiveTheIdentity) {
  std::unique_ptr<CDIB> dib(Picture(4, 4, [](LONG x, LONG) { return RGB(x * 60, 0, 0); }));
  const auto t = dib->BuildAdjustmentTable(0, 0, 1.0, FALSE);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(t[i], i);
    ASSERT_EQ(t[256 + i], i);
    ASSERT_EQ(t[512 + i], i);
  }
}

TEST(AdjustmentTableTest, WashOutMapsBlackToMidGrey) {
  CDIB dib;
  const auto t = dib.BuildAdjustmentTable(0, 0, 1.0, TRUE);
  EXPECT_EQ(t[0], 128);
  EXPECT_EQ(t[255], 255);
}

TEST(AdjustmentTableTest, FullContrastAroundTheMedianIsAThreshold) {
  // Black, mid grey and white: the running sum passes half the pixels at 128.
  std::unique_ptr<CDIB> dib(Picture(3, 1, [](LONG x, LONG) { return RGB(x * 128 - x / 2, x * 128 - x / 2, x * 128 - x / 2); }));
  const auto t = dib->BuildAdjustmentTable(100, 0, 1.0, FALSE);
  EXPECT_EQ(t[127], 0);
  EXPECT_EQ(t[128], 255);
}

// Darkening below black used to hand pow a negative base; every entry must
// be a real level and black stays black.
TEST(AdjustmentTableTest, StrongDarkeningNeverProducesNaN) {
  CDIB dib;
  for (double gamma : {0.01, 0.5, 1.0, 2.2, 5.0, std::nan("")}) {
    const auto t = dib.BuildAdjustmentTable(0, -100, gamma, FALSE);
    EXPECT_EQ(t[0], 0) << gamma;
    for (int i = 1; i < 256; ++i) ASSERT_LE(t[i - 1], t[i]) << gamma;
  }
}

TEST(AdjustmentTableTest, AdjustColorMapsEachChannel) {
  CDIB dib;
  EXPECT_EQ(dib.AdjustColor(0, 100, 1.0, FALSE, RGB(0, 128, 255)), RGB(100, 228, 255));
}

TEST(EffectsTest, ApplyAdjustmentChangesTheTableOfAnIndexedPicture) {
  CDIB dib;
  ASSERT_EQ(dib.Attach(MakeIndexedDib(1, 1, 8, {0x000000, 0x808080}, {1, 0, 0, 0})), 0);
  dib.ApplyAdjustment(0, 0, 1.0, TRUE);
  EXPECT_EQ(dib.GetPixel(0, 0), RGB(192, 192, 192));
}

TEST(EffectsTest, TinyBlurDoesNothingAndReportsSuccess) {
  std::unique_ptr<CDIB> dib(Picture(5, 5, [](LONG x, LONG y) { return RGB(x * 50, y * 50, 0); }));
  const COLORREF before = dib->GetPixel(2, 2);
  EXPECT_TRUE(dib->GaussianBlur(0.005));
  EXPECT_EQ(dib->GetPixel(2, 2), before);
}

TEST(EffectsTest, BlurAveragesOnlyNeighboursInsideThePicture) {
  // A single white pixel in a corner spreads but the corner stays brightest;
  // a flat picture stays flat even at the edges.
  std::unique_ptr<CDIB> flat(Picture(6, 6, [](LONG, LONG) { return RGB(90, 90, 90); }));
  EXPECT_TRUE(flat->GaussianBlur(50));
  EXPECT_EQ(flat->GetPixel(0, 0), RGB(90, 90, 90));
  EXPECT_EQ(flat->GetPixel(5, 3), RGB(90, 90, 90));
  std::unique_ptr<CDIB> dot(Picture(6, 6, [](LONG x, LONG y) { return x == 0 && y == 0 ? RGB(255, 255, 255) : 0; }));
  EXPECT_TRUE(dot->GaussianBlur(1.0));
  EXPECT_LT(GetRValue(dot->GetPixel(0, 0)), 255);
  EXPECT_GT(GetRValue(dot->GetPixel(1, 1)), 0);
  EXPECT_GT(GetRValue(dot->GetPixel(0, 0)), GetRValue(dot->GetPixel(1, 1)));
}

// A copy reduced to a quarter of a 64 x 8 picture, with an edge in its
// middle: the picture's kernel reaches three of its pixels, less than one
// of the copy's, so only the two pixels beside the edge take from each
// other, where a blur of the copy's own pixels reaches three. A flat copy
// stays flat to its edges.
TEST(EffectsTest, TheBlurOfAReducedCopyReachesAsFarAsThePicturesBlur) {
  const auto edge = [](LONG x, LONG) { return x < 8 ? RGB(0, 0, 0) : RGB(200, 200, 200); };
  std::unique_ptr<CDIB> copy(Picture(16, 2, edge));
  ASSERT_TRUE(copy->GaussianBlur(5.0, 64, 8));
  for (LONG y = 0; y < 2; ++y) {
    EXPECT_EQ(copy->GetPixel(6, y), RGB(0, 0, 0));
    EXPECT_GT(GetRValue(copy->GetPixel(7, y)), 0);
    EXPECT_LT(GetRValue(copy->GetPixel(8, y)), 200);
    EXPECT_EQ(copy->GetPixel(9, y), RGB(200, 200, 200));
  }
  std::unique_ptr<CDIB> own(Picture(16, 2, edge));
  ASSERT_TRUE(own->GaussianBlur(5.0));
  EXPECT_GT(GetRValue(own->GetPixel(5, 0)), 0);
  std::unique_ptr<CDIB> flat(Picture(16, 2, [](LONG, LONG) { return RGB(90, 90, 90); }));
  ASSERT_TRUE(flat->GaussianBlur(5.0, 64, 8));
  for (LONG x = 0; x < 16; ++x) EXPECT_EQ(flat->GetPixel(x, 1), RGB(90, 90, 90)) << x;
}

TEST(EffectsTest, ColorizeKeepsLightnessInTheGivenHue) {
  std::unique_ptr<CDIB> dib(Picture(3, 1, [](LONG x, LONG) { return RGB(x * 127, x * 127, x * 127); }));
  EXPECT_TRUE(dib->Colorize(255, 0, 0));
  EXPECT_EQ(dib->GetPixel(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(dib->GetPixel(1, 0), RGB(254, 0, 0));
  EXPECT_EQ(dib->GetPixel(2, 0), RGB(255, 253, 253));
}

TEST(EffectsTest, MosaicClipsTheLastBlocksAndCapsTheSize) {
  std::unique_ptr<CDIB> dib(Picture(10, 1, [](LONG x, LONG) { return RGB(x * 10, 0, 0); }));
  EXPECT_TRUE(dib->Mosaic(4));
  EXPECT_EQ(GetRValue(dib->GetPixel(0, 0)), 15);
  EXPECT_EQ(GetRValue(dib->GetPixel(9, 0)), 85) << "last block 2 pixels wide";
  std::unique_ptr<CDIB> wide(Picture(40, 1, [](LONG x, LONG) { return RGB(x, 0, 0); }));
  EXPECT_TRUE(wide->Mosaic(33));
  EXPECT_EQ(GetRValue(wide->GetPixel(31, 0)), GetRValue(wide->GetPixel(0, 0)));
  EXPECT_NE(GetRValue(wide->GetPixel(32, 0)), GetRValue(wide->GetPixel(0, 0)));
  EXPECT_FALSE(wide->Mosaic(1));
}

// A copy reduced from 800 x 600 to 256 x 192 gets the blocks of the
// picture's 32 x 32 mosaic: 25 across and 19 up (the last row a short
// one), each 10.24 pixels of the copy, where blocks of 32 of its own
// pixels would make 8 across.
TEST(EffectsTest, TheMosaicOfAReducedCopyHasThePicturesBlocks) {
  std::unique_ptr<CDIB> copy(Picture(256, 192, [](LONG x, LONG y) { return RGB(x, y, 0); }));
  ASSERT_TRUE(copy->Mosaic(32, 800, 600));
  int across = 1;
  for (LONG x = 1; x < 256; ++x) across += copy->GetPixel(x, 0) != copy->GetPixel(x - 1, 0);
  int up = 1;
  for (LONG y = 1; y < 192; ++y) up += copy->GetPixel(0, y) != copy->GetPixel(0, y - 1);
  EXPECT_EQ(across, 25);
  EXPECT_EQ(up, 19);
  // At the picture's own size it is the plain mosaic.
  std::unique_ptr<CDIB> plain(Picture(10, 1, [](LONG x, LONG) { return RGB(x * 10, 0, 0); }));
  std::unique_ptr<CDIB> same(Picture(10, 1, [](LONG x, LONG) { return RGB(x * 10, 0, 0); }));
  ASSERT_TRUE(plain->Mosaic(4));
  ASSERT_TRUE(same->Mosaic(4, 10, 1));
  for (LONG x = 0; x < 10; ++x) EXPECT_EQ(plain->GetPixel(x, 0), same->GetPixel(x, 0));
}

TEST(ResampleTest, EdgeRuleCopiesAndUnknownFilterFails) {
  HGLOBAL one = MakeDib24(1, 1, [](LONG, LONG) { return RGB(10, 20, 30); });
  HGLOBAL three = ResampleDib(one, 3, 3, 1);
  CDIB dib;
  ASSERT_EQ(dib.Attach(three), 0);
  EXPECT_EQ(dib.GetPixel(2, 2), RGB(10, 20, 30));
  EXPECT_EQ(ResampleDib(one, 3, 3, 7), nullptr);
  GlobalFree(one);
}

TEST(ResampleTest, CubicKeepsAFlatPictureFlat) {
  CDIB dib;
  ASSERT_EQ(dib.Attach(MakeDib24(40, 30, [](LONG, LONG) { return RGB(77, 140, 200); })), 0);
  ASSERT_TRUE(dib.Resize(23, 17, 2));
  EXPECT_EQ(dib.GetWidth(), 23);
  EXPECT_EQ(dib.GetPixel(11, 8), RGB(77, 140, 200));
}

TEST(ResampleTest, ReduceDibToAreaShrinksOnlyWhenNeeded) {
  HGLOBAL big = MakeDib24(400, 300, [](LONG x, LONG) { return RGB(x, 0, 0); });
  HGLOBAL small = ReduceDibToArea(big, 40, 30, 400, 300, 0, FALSE);
  ASSERT_NE(small, nullptr);
  const auto* p = static_cast<const BYTE*>(GlobalLock(small));
  EXPECT_EQ(ReadDibHeader(p).width, 40);
  EXPECT_EQ(ReadDibHeader(p).height, 30);
  GlobalUnlock(small);
  EXPECT_EQ(ReduceDibToArea(big, 800, 600, 400, 300, 0, FALSE), nullptr);
  // A source size of 0 read from a file never divides by zero.
  EXPECT_EQ(ReduceDibToArea(big, 40, 30, 0, 300, 0, FALSE), nullptr);
  GlobalFree(small);
  GlobalFree(big);
}

}  // namespace
