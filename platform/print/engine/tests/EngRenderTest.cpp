/*
 * Draws on bitmaps a few pixels wide, so that expected values can be worked out by hand. A drawing
 * test makes its surfaces with Bitmap, sets source or mask pixels, calls one engine function and
 * reads single pixels back with ReadRawPixel. The tests of operation codes, path regions and clip
 * enumeration need no surface.
 */
#include "platform/print/engine/EngRender.h"

#include <gtest/gtest.h>

#include "platform/print/engine/EngDevice.h"
#include "platform/print/engine/EngServices.h"

namespace {

// No bits are passed, so the engine provides the memory. The tests rely on it starting as zero:
// the one-bit source's second row is never written and must read as index 0.
SURFOBJ* Bitmap(LONG width, LONG height, ULONG format, FLONG flags = BMF_TOPDOWN) {
  HBITMAP bitmap = EngCreateBitmap(SIZEL{width, height}, 0, format, flags, nullptr);
  return EngLockSurface(reinterpret_cast<HSURF>(bitmap));
}

TEST(EngRender, RopUsesTellWhatEachOperationReads) {
  // The answer is a set of bits, 1 for pattern, 2 for source and 4 for destination, so 0x5A, which
  // combines pattern and destination, gives 5.
  EXPECT_EQ(RopUses(0xF0), 1u);  // pattern copy
  EXPECT_EQ(RopUses(0xCC), 2u);  // source copy
  EXPECT_EQ(RopUses(0xAA), 4u);  // destination
  EXPECT_EQ(RopUses(0x5A), 5u);  // pattern invert
  EXPECT_EQ(RopUses(0x00), 0u);
  EXPECT_EQ(RopUses(0xB8), 7u);
  EXPECT_EQ(ApplyRop3(0xCC, 1, 0x123456, 7), 0x123456u);
  EXPECT_EQ(ApplyRop3(0x5A, 0xFF00FF, 0, 0x0F0F0F) & 0xFFFFFF, 0xF00FF0u);
}

TEST(EngRender, ATableTranslatedOneBitSourceIsCopiedAndBottomUpRowsReadInOrder) {
  SURFOBJ* source = Bitmap(8, 2, BMF_1BPP, 0);  // bottom-up
  // The highest bit is the leftmost pixel, so pixel 0 takes table entry 1 and pixel 7 entry 0.
  static_cast<BYTE*>(source->pvScan0)[0] = 0xF0;  // top row: four set pixels, then four clear
  SURFOBJ* target = Bitmap(8, 2, BMF_24BPP);
  EngXlate xlate{};
  xlate.table = {0x0000FF, 0xFF0000};
  xlate.flXlate = XO_TABLE;
  xlate.cEntries = 2;
  RECTL dest{0, 0, 8, 2};
  POINTL from{0, 0};
  ASSERT_TRUE(EngCopyBits(target, source, nullptr, &xlate, &dest, &from));
  EXPECT_EQ(ReadRawPixel(target, 0, 0), 0xFF0000u);
  EXPECT_EQ(ReadRawPixel(target, 7, 0), 0x0000FFu);
  // Rows taken in memory order would put the set pixels here.
  EXPECT_EQ(ReadRawPixel(target, 0, 1), 0x0000FFu);
  EngDeleteSurface(source->hsurf);
  EngDeleteSurface(target->hsurf);
}

TEST(EngRender, AStretchWithAMirroredDestinationReversesTheRows) {
  SURFOBJ* source = Bitmap(2, 1, BMF_32BPP);
  WriteRawPixel(source, 0, 0, 0x111111);
  WriteRawPixel(source, 1, 0, 0x222222);
  SURFOBJ* target = Bitmap(4, 1, BMF_24BPP);
  RECTL dest{4, 0, 0, 1};
  RECTL from{0, 0, 2, 1};
  ASSERT_TRUE(EngStretchBlt(target, source, nullptr, nullptr, nullptr, nullptr, nullptr, &dest, &from, nullptr,
                            COLORONCOLOR));
  // Each source pixel covers two target pixels, and left 4 with right 0 turns the order round, so
  // source pixel 1 fills targets 0 and 1.
  EXPECT_EQ(ReadRawPixel(target, 0, 0), 0x222222u);
  EXPECT_EQ(ReadRawPixel(target, 1, 0), 0x222222u);
  EXPECT_EQ(ReadRawPixel(target, 3, 0), 0x111111u);
  EngDeleteSurface(source->hsurf);
  EngDeleteSurface(target->hsurf);
}

TEST(EngRender, AMaskChoosesBetweenTheTwoOperationsAndAClipLimitsThem) {
  SURFOBJ* target = Bitmap(4, 1, BMF_24BPP);
  SURFOBJ* mask = Bitmap(4, 1, BMF_1BPP);
  static_cast<BYTE*>(mask->pvScan0)[0] = 0xA0;  // pixels 0 and 2
  EngBrush brush{};
  brush.iSolidColor = 0x00FF00;
  EngClip clip{};
  clip.Set({RECTL{0, 0, 3, 1}}, RECTL{0, 0, 4, 1}, 7);
  RECTL dest{0, 0, 4, 1};
  POINTL origin{0, 0};
  // The low byte, 0xF0, applies where the mask bit is set and paints the brush; the high byte,
  // 0xAA, keeps the destination elsewhere.
  ASSERT_TRUE(EngBitBlt(target, nullptr, mask, &clip, nullptr, &dest, nullptr, &origin, &brush, &origin, 0xAAF0));
  EXPECT_EQ(ReadRawPixel(target, 0, 0), 0x00FF00u);
  EXPECT_EQ(ReadRawPixel(target, 1, 0), 0u);
  EXPECT_EQ(ReadRawPixel(target, 2, 0), 0x00FF00u);
  EXPECT_EQ(ReadRawPixel(target, 3, 0), 0u);  // outside the clip
  EngDeleteSurface(target->hsurf);
  EngDeleteSurface(mask->hsurf);
}

TEST(EngRender, RunLengthBitmapsExpandBottomUp) {
  // Two rows of 4: bottom row "1 1 2 2", top row a literal run "3 4 5 6".
  std::vector<BYTE> bits = {2, 1, 2, 2, 0, 0, 0, 4, 3, 4, 5, 6, 0, 1};
  // In the stream a count and a value make a run, 0 0 ends a row, 0 4 announces four literal bytes
  // and 0 1 ends the bitmap.
  HBITMAP bitmap = EngCreateBitmap(SIZEL{4, 2}, static_cast<LONG>(bits.size()), BMF_8RLE, BMF_TOPDOWN, bits.data());
  SURFOBJ* rle = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
  rle->cjBits = static_cast<ULONG>(bits.size());
  auto plain = ExpandRunLength(rle);
  EXPECT_EQ(ReadRawPixel(plain.get(), 0, 1), 1u);
  EXPECT_EQ(ReadRawPixel(plain.get(), 3, 1), 2u);
  EXPECT_EQ(ReadRawPixel(plain.get(), 0, 0), 3u);
  EXPECT_EQ(ReadRawPixel(plain.get(), 3, 0), 6u);
  EngDeleteSurface(rle->hsurf);
}

TEST(EngRender, PathRegionCoversPixelCentresInside) {
  EngPath path{};
  path.MoveTo(POINTFIX{0, 0});
  // Path coordinates count sixteenths of a pixel, so 10 * 16 is x = 10.
  path.LineTo({POINTFIX{10 * 16, 0}, POINTFIX{10 * 16, 4 * 16}, POINTFIX{0, 4 * 16}});
  path.EndFigure(true);
  const std::vector<RECTL> region = PathRegion(path, false);
  ASSERT_EQ(region.size(), 1u);
  EXPECT_EQ(region[0].left, 0);
  EXPECT_EQ(region[0].top, 0);
  EXPECT_EQ(region[0].right, 10);
  EXPECT_EQ(region[0].bottom, 4);
}

TEST(EngRender, ClipRectanglesComeInBatchesThatFitTheBuffer) {
  EngClip clip{};
  clip.Set({RECTL{0, 0, 1, 1}, RECTL{2, 0, 3, 1}, RECTL{0, 2, 1, 3}}, RECTL{0, 0, 10, 10}, 3);
  EXPECT_EQ(clip.iDComplexity, DC_COMPLEX);
  EXPECT_EQ(CLIPOBJ_cEnumStart(&clip, TRUE, CT_RECTANGLES, CD_ANY, 0), 3u);
  // Room for the count and two rectangles of four values, so three rectangles take two calls.
  ULONG buffer[1 + 2 * 4] = {};
  EXPECT_TRUE(CLIPOBJ_bEnum(&clip, sizeof(buffer), buffer));
  EXPECT_EQ(reinterpret_cast<ENUMRECTS*>(buffer)->c, 2u);
  // FALSE means nothing is left after this batch, which still holds a rectangle: a caller must use
  // the buffer before it stops.
  EXPECT_FALSE(CLIPOBJ_bEnum(&clip, sizeof(buffer), buffer));
  EXPECT_EQ(reinterpret_cast<ENUMRECTS*>(buffer)->c, 1u);
  EXPECT_EQ(reinterpret_cast<ENUMRECTS*>(buffer)->arcl[0].top, 2);
}

}  // namespace
