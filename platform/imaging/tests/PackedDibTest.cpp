/*
 * Checks the size arithmetic of packed bitmaps and the block built from it. A table of headers
 * goes through ComputeDibLayout, which has to refuse the header or give the exact stride and
 * total. A second test allocates a real block and holds its header, row addresses and size to the
 * same arithmetic.
 */
#include <gtest/gtest.h>

#include "platform/base/runtime/GlobalMemory.h"
#include "platform/imaging/DibRows.h"
#include "platform/imaging/PackedDib.h"

namespace {

struct LayoutCase {
  // Ends the generated test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  LONG width;
  LONG height;
  WORD bitCount;
  DWORD clrUsed;
  bool valid;
  // Compared only when valid is true, as is total.
  DWORD stride;
  DWORD total;
};

class DibLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(DibLayoutTest, ChecksSizesBeforeUse) {
  const LayoutCase& c = GetParam();
  DibHeader h;
  h.width = c.width;
  h.height = c.height;
  h.bitCount = c.bitCount;
  h.clrUsed = c.clrUsed;
  DibLayout layout;
  ASSERT_EQ(ComputeDibLayout(h, &layout), c.valid);
  if (c.valid) {
    EXPECT_EQ(layout.stride, c.stride);
    EXPECT_EQ(layout.totalBytes, c.total);
  }
}

// Rows pad to four bytes: 5 pixels of 24 bits need 15, so 16, and three rows take 48. At 8 bits,
// clrUsed 0 means all 256 entries of 4 bytes.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DibLayoutTest,
    testing::Values(LayoutCase{"OneBitPadsToFourBytes", 1, 1, 1, 0, true, 4, 40 + 8 + 4},
                    LayoutCase{"EightBitFullTable", 3, 2, 8, 0, true, 4, 40 + 1024 + 8},
                    LayoutCase{"EightBitShortTable", 3, 2, 8, 16, true, 4, 40 + 64 + 8},
                    LayoutCase{"TwentyFourBit", 5, 3, 24, 0, true, 16, 40 + 48},
                    LayoutCase{"ZeroWidth", 0, 3, 24, 0, false, 0, 0},
                    LayoutCase{"NegativeHeight", 4, -3, 24, 0, false, 0, 0},
                    LayoutCase{"StrideTimesHeightOverflows", 0x7FFFFFFF, 0x7FFFFFFF, 24, 0, false, 0, 0},
                    LayoutCase{"TooLongTable", 4, 4, 8, 4096, false, 0, 0},
                    LayoutCase{"UnknownDepth", 4, 4, 7, 0, false, 0, 0}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(PackedDibTest, NewBlockHasHeaderAndRowsTopDown) {
  HGLOBAL block = NewPackedDib(2, 3, 24);
  ASSERT_NE(block, nullptr);
  {
    DibRows rows(block);
    ASSERT_NE(rows.Bits(), nullptr);
    const DibHeader h = ReadDibHeader(static_cast<const BYTE*>(GlobalLock(block)));
    GlobalUnlock(block);
    EXPECT_EQ(h.size, 40u);
    EXPECT_EQ(h.width, 2);
    EXPECT_EQ(h.height, 3);
    EXPECT_EQ(h.sizeImage, 24u);
    // Rows lie bottom up in memory: the last row is at Bits(), the top one two strides of 8
    // further on.
    EXPECT_EQ(rows.RowFromTop(2), rows.Bits());
    EXPECT_EQ(rows.RowFromTop(0), rows.Bits() + 16);
  }
  EXPECT_EQ(GlobalSize(block), 40u + 24u);
  GlobalFree(block);
}

}  // namespace
