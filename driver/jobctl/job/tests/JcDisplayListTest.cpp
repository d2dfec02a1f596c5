// The display list of a page: objects and flags by record kind, the tall
// path groups, the chunked list, the band test and the page scans.

#include <gtest/gtest.h>

#include "driver/jobctl/job/displaylist/JcDisplayList.h"
#include "driver/jobctl/job/displaylist/JcObjectList.h"
#include "driver/jobctl/job/pages/JcPageChain.h"
#include "driver/jobctl/job/displaylist/JcPageObject.h"
#include "driver/jobctl/job/tests/JcRecords.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"

namespace {

// Writes small page files from single records, builds their display lists and compares the objects
// with what each record should give. The usual path is WritePageFile, AddPage, JcBuildDisplayList
// and then a seek and repeated next calls, which move a position kept in the list; that is why
// ListFlags goes back to object 0 before it reads up to the null at the end. The chunk, band and
// page scan tests build no display list: they call the placement, the rectangle test and the scans
// directly.
std::vector<DWORD> ListFlags(JcPageContext* page) {
  std::vector<DWORD> flags;
  JcObjectListSeek(page->displayList, 0);
  while (JcPageObject* object = JcObjectListNext(page->displayList)) flags.push_back(object->Flags());
  return flags;
}

TEST(JcDisplayListTest, ControlAndAttributeRecordsGetTheirFlags) {
  const std::string folder = TestFolder("list-flags");
  TestJob test;
  WritePageFile(folder + "/DSP1.tmp", Records({rec::PageStart(), rec::Pen(0), rec::SolidBrush(0), rec::PageEnd()}));
  JcPageContext* page = test.AddPage(folder + "/DSP1.tmp");
  ASSERT_EQ(JcBuildDisplayList(page), 1);
  EXPECT_EQ(ListFlags(page), (std::vector<DWORD>{0x80, 0x400, 0x400, 0x80}));
  // The union is the OR of the objects' flags: 0x80 from page start and end, 0x400 from pen and
  // brush.
  EXPECT_EQ(page->flagUnion, 0x480u);
  EXPECT_TRUE(page->pageFlags & kPageListComplete);
}

// The unknown record is whole, so the build stops with 0 but leaves the error word clear. A caller
// has to look at the return value, as the error word alone does not show that the list is
// unfinished.
TEST(JcDisplayListTest, ARecordWithoutAnObjectEndsTheBuildWithoutAnErrorBit) {
  const std::string folder = TestFolder("list-unknown");
  TestJob test;
  const std::vector<BYTE> passThrough = CRecordBuilder().U8(0x17).U8(0).U16(0).Get();
  WritePageFile(folder + "/DSP1.tmp", Records({rec::PageStart(), passThrough, rec::PageEnd()}));
  JcPageContext* page = test.AddPage(folder + "/DSP1.tmp");
  EXPECT_EQ(JcBuildDisplayList(page), 0);
  EXPECT_EQ(test.Job()->errorWord, 0u);
}

TEST(JcDisplayListTest, TheSubPathsOfATallPathGroupTakeTheirUnionRectangle) {
  const std::string folder = TestFolder("list-tall");
  TestJob test(400, 600);
  test.Job()->list.bandsOfPage = 10;  // a band is 60 pixels: a path over 300 is tall
  WritePageFile(folder + "/DSP1.tmp",
                Records({rec::PageStart(), rec::PathStart(0, -3, 0, 10, 400), rec::SubPath(0x01, 18, {0, 0, 10, 10}),
                         rec::SubPath(0x00, 18, {5, 20, 8, 30}), rec::SubPath(0x02, 18, {-3, 2, 4, 6}),
                         rec::PathEnd(0x08), rec::PageEnd()}));
  JcPageContext* page = test.AddPage(folder + "/DSP1.tmp");
  ASSERT_EQ(JcBuildDisplayList(page), 1);
  // Objects 0 and 1 are the page start and the path start, so reading begins at the first
  // sub-path.
  JcObjectListSeek(page->displayList, 2);
  // Only the last sub-path of the group carries the extra 0x800.
  for (DWORD expected : {0x30u, 0x30u, 0x830u}) {
    JcPageObject* subPath = JcObjectListNext(page->displayList);
    ASSERT_NE(subPath, nullptr);
    EXPECT_EQ(subPath->Flags(), expected);
    // Left is the least of 0, 5 and -3, top the least of 0, 20 and 2, right the greatest of 10, 8
    // and 4, bottom the greatest of 10, 30 and 6. The 400 in the path start makes the group tall
    // but does not enter the union.
    EXPECT_EQ(subPath->Rect(), (JcRect{-3, 0, 10, 30}));
  }
}

TEST(JcDisplayListTest, ObjectsFillChunksAfterTheLinkSlot) {
  JcObjectList* list = JcObjectListCreate(4096);
  ASSERT_NE(list, nullptr);
  struct Case {
    DWORD index, chunk, slot;
  };
  // Slot 0 of a chunk holds the link, so 4096 slots take 4095 objects: the chunk is index / 4095
  // and the slot index % 4095 + 1. Index 4094 fills the last slot of chunk 0 and 4095 opens chunk
  // 1.
  for (const Case& c : {Case{0, 0, 1}, Case{4094, 0, 4095}, Case{4095, 1, 1}, Case{8190, 2, 1}}) {
    DWORD chunk = 0, slot = 0;
    JcObjectListPlace(list, c.index, &chunk, &slot);
    EXPECT_EQ(chunk, c.chunk) << c.index;
    EXPECT_EQ(slot, c.slot) << c.index;
  }
  // Destroying the list does not free the list structure itself, which is deleted separately.
  JcObjectListDestroy(list);
  delete list;
}

TEST(JcDisplayListTest, AHorizontalLineMeetsTheBandItsRowLiesIn) {
  TestJob test(600, 400);
  JcPageContext* page = test.AddPage("");
  // The bottom edge is inclusive: row 99 belongs to this band and row 100 does not. A line has
  // equal top and bottom, so a test that took such a rectangle as empty would lose it.
  const JcRect band{0, 0, 600, 99};
  EXPECT_EQ(JcObjectInBand(page, band, JcRect{10, 99, 200, 99}), 1);
  EXPECT_EQ(JcObjectInBand(page, band, JcRect{10, 100, 200, 100}), 0);
  EXPECT_EQ(JcObjectInBand(page, band, JcRect{10, 50, 200, 60}), 1);
  EXPECT_EQ(JcObjectInBand(page, band, JcRect{10, 101, 200, 160}), 0);
}

TEST(JcDisplayListTest, ThePageScansReadThePageEndRecord) {
  const std::string folder = TestFolder("list-scans");
  TestJob test;
  WritePageFile(folder + "/DSP1.tmp", Records({rec::PageStart(), rec::PageEnd(0x12, 5)}));
  JcPageContext* page = test.AddPage(folder + "/DSP1.tmp");
  EXPECT_EQ(JcPageRecordClass(page), 5u);
  EXPECT_EQ(JcPageHasManyBlits(page), 1u);
  EXPECT_EQ(JcPageIsBlackAndWhite(page), 1u);
  // Two records of 4 bytes each, the page start and the page end.
  EXPECT_EQ(JcPageRecordBytes(page), 8u);
  JcReleasePageContext(page);
  WritePageFile(folder + "/DSP2.tmp", rec::PageEnd(0x12, 5));
  JcPageContext* small = test.AddPage(folder + "/DSP2.tmp");
  EXPECT_EQ(JcPageRecordClass(small), 0u);  // 4 record bytes hold no page
  EXPECT_EQ(JcPageRecordBytes(small), 0u);
}

}  // namespace
