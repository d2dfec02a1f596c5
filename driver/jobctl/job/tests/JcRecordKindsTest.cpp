// Each record kind measures its record and computes its rectangle.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "driver/jobctl/job/displaylist/JcDisplayList.h"
#include "driver/jobctl/job/displaylist/JcImageObject.h"
#include "driver/jobctl/job/displaylist/JcObjectList.h"
#include "driver/jobctl/job/displaylist/JcPageObject.h"
#include "driver/jobctl/job/tests/JcRecords.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"

namespace {

// Writes hand-built records to a page file, builds the page's display list from it and checks what
// the resulting objects report. Each case gets a fresh TestJob, and objects are fetched by their
// position in the file, so the record order fixes the indexes used. The table-driven test compares
// length and rectangle per record kind; the others cover images inside a path and extreme image
// corners.
struct KindCase {
  const char* name;
  std::vector<BYTE> record;
  DWORD length;
  JcRect rect;
};

TEST(JcRecordKindsTest, RecordsAreMeasuredAndBounded) {
  // The word 1172 lands at byte 1228 (4 + 1224), and the closing zeros fill the record up to 3416
  // bytes.
  CRecordBuilder jobRecord;
  jobRecord.U8(0x11).U8(0).U16(1016).Zeros(1224).U16(1172).Zeros(3416 - 1230);
  CRecordBuilder scans;
  scans.U8(0x32).U8(0).U16(5).U32(2);
  // Each scan is a count, top, bottom, that many x values and the count again: 12 bytes for two,
  // 16 for four. The smallest and largest x over both scans, 1 and 9, give the rectangle's sides.
  scans.I16(2).I16(10).I16(12).U16(3).U16(9).I16(2);
  scans.I16(4).I16(12).I16(20).U16(1).U16(2).U16(6).U16(8).I16(4);
  CRecordBuilder text;
  // The count of -2 still stands for two entries of 8 bytes, after 8 bytes that include the count
  // itself.
  text.U8(0x21).U8(0x07).U16(0).I16(1).I16(2).I16(30).I16(40).U32(0).U32(8).Zeros(8).Zeros(12).I32(-2).Zeros(20);
  CRecordBuilder dashes;
  // A dash count of 2 and its two lengths add 12 bytes to the first 16.
  dashes.U8(0x61).U8(0).U16(7).U16(0).U16(3).U32(0).U32(0).U32(2).U32(5).U32(7);
  // For the span list, 40 is the row and the pairs 10-20 and 5-30 join to 5-30, one row high. The
  // file name takes 9 bytes with its terminator, padded to 12.
  const std::vector<KindCase> cases = {
      {"job header with its DEVMODE", jobRecord.Get(), 3416, {}},
      {"span list", rec::SubPath(0, 4, {0, 40, 10, 20, 5, 30}), 20, {5, 40, 30, 41}},
      {"scans", scans.Get(), 8 + 12 + 16, {1, 10, 9, 20}},
      {"rectangles", rec::SubPath(0x08, 6, {3, 4, 50, 60}), 16, {3, 4, 50, 60}},
      {"pixel", rec::SubPath(0, 256, {7, 9, 0, 0}), 16, {7, 9, 8, 10}},
      {"text with three parts", text.Get(), 16 + (4 + 8) + 12 + (8 + 2 * 8), {1, 2, 30, 40}},
      {"pen with user dashes", dashes.Get(), 28, {}},
      {"file-backed image", rec::FileImage(0, 0, 8, 8, 4, 4, "DSP7.tmp"), 24 + 12, {0, 0, 8, 8}},
  };
  for (const KindCase& c : cases) {
    const std::string folder = TestFolder("kinds");
    WritePageFile(folder + "/DSP1.tmp", Records({c.record, rec::PageEnd()}));
    TestJob test;
    JcPageContext* page = test.AddPage(folder + "/DSP1.tmp");
    ASSERT_EQ(JcBuildDisplayList(page), 1) << c.name;
    JcPageObject* object = JcObjectListSeek(page->displayList, 0);
    EXPECT_EQ(object->RecordLength(), c.length) << c.name;
    EXPECT_EQ(object->Rect(), c.rect) << c.name;
    // Two objects are the record and the page end, so nothing was split or swallowed.
    EXPECT_EQ(page->displayList->count, 2u) << c.name;
  }
}

TEST(JcRecordKindsTest, AnImageInsideAnOpenPathSkipsItsPicture) {
  const std::string folder = TestFolder("image-in-path");
  // The same bytes are used in both places, so only the open path can make the results differ.
  const std::vector<BYTE> picture = rec::Image(0, 0, 40, 40, 0, 0, 4, 4, rec::Bitmap(5, 4, 4, 12, {}, std::vector<BYTE>(48, 9)));
  WritePageFile(folder + "/DSP1.tmp", Records({rec::PathStart(0, 0, 0, 40, 40), picture, rec::PathEnd(0x08), picture,
                                               rec::PageEnd()}));
  TestJob test;
  JcPageContext* page = test.AddPage(folder + "/DSP1.tmp");
  ASSERT_EQ(JcBuildDisplayList(page), 1);
  auto* inside = static_cast<JcImageObject*>(JcObjectListSeek(page->displayList, 1));
  auto* outside = static_cast<JcImageObject*>(JcObjectListSeek(page->displayList, 3));
  EXPECT_EQ(inside->RecordLength(), picture.size());
  EXPECT_EQ(inside->Payload(), nullptr);
  EXPECT_NE(outside->Payload(), nullptr);
}

// A wide image record's destination corners are held within +-2^29, so its
// origin, sides and far edges stay ints whatever the page file says.
TEST(JcRecordKindsTest, WideImageCornersAreHeldWithinTwoToThe29) {
  constexpr LONG kMost = 1 << 29;
  constexpr LONG kIntMin = std::numeric_limits<LONG>::min(), kIntMax = std::numeric_limits<LONG>::max();
  // Corners are clamped one by one, and reversed corners keep the first as origin while the size
  // stays positive. The largest side, 2 x 2^29 = 2^30, still fits a LONG.
  const struct {
    LONG l, t, r, b;
    LONG x, y, w, h;
  } cases[] = {
      {10, 20, 110, 70, 10, 20, 100, 50},
      {-kMost, -kMost, kMost, kMost, -kMost, -kMost, 2 * kMost, 2 * kMost},
      {kIntMin, 5, kIntMax, 15, -kMost, 5, 2 * kMost, 10},
      {kMost + 1, kIntMax, -kMost - 1, kIntMin, kMost, kMost, 2 * kMost, 2 * kMost},
      {0, 0, kIntMax, kIntMax, 0, 0, kMost, kMost},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.l) + " " + std::to_string(c.t) + " " + std::to_string(c.r) + " " + std::to_string(c.b));
    CRecordBuilder wide;
    wide.U8(0x42).U8(0).U8(0xCC).U8(0xCC).I32(c.l).I32(c.t).I32(c.r).I32(c.b);
    const std::string folder = TestFolder("wide-image");
    WritePageFile(folder + "/DSP1.tmp", Records({wide.Get(), rec::PageEnd()}));
    TestJob test;
    JcPageContext* page = test.AddPage(folder + "/DSP1.tmp");
    ASSERT_EQ(JcBuildDisplayList(page), 1);
    auto* image = static_cast<JcImageObject*>(JcObjectListSeek(page->displayList, 0));
    ASSERT_EQ(image->RecordLength(), 20u);
    LONG origin[2] = {}, size[2] = {};
    image->DestinationOrigin(origin);
    image->DestinationSize(size);
    EXPECT_EQ(origin[0], c.x);
    EXPECT_EQ(origin[1], c.y);
    EXPECT_EQ(size[0], c.w);
    EXPECT_EQ(size[1], c.h);
  }
}

}  // namespace
