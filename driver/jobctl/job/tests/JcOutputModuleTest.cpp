// The output module's binding, band geometry and page end.

#include <gtest/gtest.h>

#include "driver/jobctl/job/output/JcOutputModule.h"
#include "driver/jobctl/job/pages/JcPageRender.h"
#include "driver/jobctl/job/tests/JcRecords.h"
#include "platform/base/types/ByteOrder.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/base/strings/WideString.h"
#include "platform/system/modules/ModuleLoader.h"

namespace {

// The expected counts are the largest multiples of 64 lines that keep a band of three bytes a
// pixel within 4 MiB. For 1500 pixels, 4194304 / 4500 gives 932 lines, cut to 896. The pair 10922
// and 10923 sits on the edge: 128 lines take 4194048 bytes at the first width and 4194432 at the
// second, which is over, so the count drops to 64.
TEST(JcOutputModuleTest, BandLinesFollowTheSheetWidth) {
  struct Case {
    DWORD width, lines;
  };
  for (const Case& c : {Case{1500, 896}, Case{1000, 1344}, Case{10922, 128}, Case{10923, 64}, Case{20000, 64}}) {
    const std::string folder = TestFolder("bands-" + std::to_string(c.width));
    TestJob test(c.width, 200);
    ASSERT_TRUE(test.UseModules(folder));
    ASSERT_TRUE(test.SelectOutputModule());
    EXPECT_EQ(test.Job()->outputModule->bandLines, c.lines) << c.width;
  }
}

// By the pattern of the widths above, 2000 pixels allow 640 lines a band, so a sheet of 1000 lines
// needs more than one and the order of the bands can be seen.
TEST(JcOutputModuleTest, BandsOfATurnedPageRunUpwardAndTheLastStartsAtTheTop) {
  const std::string folder = TestFolder("bands-turned");
  TestJob test(2000, 1000);
  test.Settings().SetU16(jcs::kLayoutFlags, kLayoutFlip);
  ASSERT_TRUE(test.UseModules(folder));
  ASSERT_TRUE(test.SelectOutputModule());
  JcOutputModule* module = test.Job()->outputModule;
  DWORD layout[2] = {};
  ASSERT_GT(module->ops.pageStart(test.Job(), layout), 0u);
  EXPECT_EQ(module->bandDirection, 2);
  std::vector<JcRect> bands;
  // bandStart answers 1 while more bands follow, another nonzero value with the last band, and 0
  // on failure. The last band is therefore stored before the loop ends, and the assertion stops
  // the test on a failure.
  for (int result = 1; result == 1;) {
    JcRect band;
    result = module->ops.bandStart(test.Job(), &band, 0);
    ASSERT_NE(result, 0);
    bands.push_back(band);
  }
  ASSERT_GE(bands.size(), 2u);
  EXPECT_EQ(bands.front().bottom, 1000);
  EXPECT_EQ(bands.back().top, 0);
  // Each band ends where the one before it began. With the first at 1000 and the last at 0, the
  // sheet is covered without gap or overlap.
  for (std::size_t i = 1; i < bands.size(); ++i) EXPECT_EQ(bands[i].bottom, bands[i - 1].top);
  EXPECT_EQ(module->ops.pageEnd(test.Job(), 0), 1);
}

// The log belongs to the library, and FreeLibrary here gives back only the reference taken above.
// The pointer stays good only while somebody else keeps the library loaded, such as a job bound to
// it, so call this after SelectOutputModule.
std::vector<std::string>* Calls(const char* library) {
  HMODULE module = LoadLibraryA(library);
  auto calls = reinterpret_cast<std::vector<std::string>* (*)()>(GetProcAddress(module, "TestOutputCalls"))();
  FreeLibrary(module);
  return calls;
}

TEST(JcOutputModuleTest, AnOutputLibraryNeedsABandWriterOnlyWithThePageEndWithStatus) {
  struct Case {
    const char* library;
    bool accepted;
  };
  for (const Case& c : {Case{KAVELO_TEST_OUTPUT_STATUS, false}, Case{KAVELO_TEST_OUTPUT_PLAIN, true},
                        Case{KAVELO_TEST_OUTPUT_BANDED, true}}) {
    const std::string folder = TestFolder("binding");
    TestJob test;
    ASSERT_TRUE(test.UseModules(folder));
    // Set between the two calls: UseModules provides the driver UI state, and SelectOutputModule
    // takes the library's path from it.
    test.DriverUi()->outputPath = Utf8ToUtf16(c.library);
    EXPECT_EQ(test.SelectOutputModule(), c.accepted) << c.library;
    EXPECT_EQ(test.Job()->outputModule != nullptr, c.accepted);
    // Both counters must be back at 0 whether the library was accepted or refused, so the refusing
    // path has to give back the driver UI's records too.
    EXPECT_EQ(test.DriverUi()->structsHeld, 0);
    EXPECT_EQ(test.DriverUi()->infosHeld, 0);
  }
}

// A main record that the driver UI cannot make (its model file could not
// be read) fails the output module with the UI's reason as the last error,
// kept through the cleanup that follows, and leaves nothing held. (The
// cleanup lost it, and the job failed without a word of why.)
TEST(JcOutputModuleTest, AModuleTheDriverUiCannotDescribeFailsWithItsReason) {
  TestJob test;
  ASSERT_TRUE(test.UseModules(TestFolder("refused")));
  const std::string refusal = "cannot read the model file /drivers/discjet-d1.cfg: Too many open files";
  test.DriverUi()->refusal = refusal;
  // Cleared first, so that the error read below can only come from the selection.
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(test.SelectOutputModule());
  EXPECT_EQ(GetLastError(), ERROR_EXTENDED_ERROR);
  EXPECT_EQ(GetLastErrorPlace(), refusal);
  EXPECT_EQ(test.Job()->outputModule, nullptr);
  EXPECT_EQ(test.DriverUi()->structsHeld, 0);
  EXPECT_EQ(test.DriverUi()->infosHeld, 0);
  test.DriverUi()->refusal.clear();
}

// The last number in the log is the cancelled value given to pageEnd. The banded library receives
// it, as 1 or 0, while the plain one is called without it and logs a bare "page end" even for a
// cancelled sheet.
TEST(JcOutputModuleTest, APageEndTellsTheOutputLibraryWhetherTheSheetWasCancelled) {
  struct Case {
    const char* library;
    int cancelled;
    const char* call;
  };
  for (const Case& c : {Case{KAVELO_TEST_OUTPUT_BANDED, 1, "page end 1 1"}, Case{KAVELO_TEST_OUTPUT_BANDED, 0, "page end 1 0"},
                        Case{KAVELO_TEST_OUTPUT_PLAIN, 1, "page end"}}) {
    const std::string folder = TestFolder("page-end");
    TestJob test;
    ASSERT_TRUE(test.UseModules(folder));
    test.DriverUi()->outputPath = Utf8ToUtf16(c.library);
    ASSERT_TRUE(test.SelectOutputModule());
    std::vector<std::string>* calls = Calls(c.library);
    // The log is shared by the cases that use the same library, so entries from binding or from an
    // earlier case have to go before the exact comparison below.
    calls->clear();
    DWORD layout[2] = {};
    JcOutputModule* module = test.Job()->outputModule;
    ASSERT_GT(module->ops.pageStart(test.Job(), layout), 0u);
    ASSERT_EQ(module->ops.pageEnd(test.Job(), c.cancelled), 1);
    EXPECT_EQ(*calls, (std::vector<std::string>{"page start", c.call}));
  }
}

}  // namespace

namespace {

// Gives the 0 by which bandStart reports failure; the rectangle is left unset.
int FailBand(JcJobContext*, JcRect*, DWORD) { return 0; }

TEST(JcOutputModuleTest, ABandThatCannotOpenFailsTheSheetAndStillEndsItsPage) {
  const std::string folder = TestFolder("band-fails");
  // Just two four-byte records, 0x13 and the page end 0x14, with no drawing between them that
  // could fail the sheet first.
  WritePageFile(folder + "/DSP1.tmp", std::vector<BYTE>{0x13, 0, 0, 0, 0x14, 0, 0, 0});
  TestJob test;
  ASSERT_TRUE(test.UseModules(folder));
  test.DriverUi()->outputPath = Utf8ToUtf16(KAVELO_TEST_OUTPUT_PLAIN);
  test.AddPage(folder + "/DSP1.tmp");
  ASSERT_TRUE(test.SelectOutputModule());
  HMODULE library = LoadLibraryA(KAVELO_TEST_OUTPUT_PLAIN);  // its log outlives the job's binding
  std::vector<std::string>* calls = Calls(KAVELO_TEST_OUTPUT_PLAIN);
  calls->clear();
  // Replaced only after the selection, which creates the module that holds this table.
  test.Job()->outputModule->ops.bandStart = &FailBand;
  EXPECT_EQ(test.PrintSheet(), 0);
  EXPECT_EQ(test.Job()->errorWord & (kErrorRender | kErrorAny), kErrorRender | kErrorAny);
  // The page end is still called after the failed band, and the "close" shows that PrintSheet has
  // already let the library go. Without the extra reference taken above, the log could be gone by
  // now.
  EXPECT_EQ(*calls, (std::vector<std::string>{"page start", "page end", "close"}));
  FreeLibrary(library);
}

TEST(JcOutputModuleTest, ThePreviewTwinRendersIntoTheCallersBuffer) {
  const std::string folder = TestFolder("preview");
  WritePageFile(folder + "/DSP1.tmp", Records({rec::PageStart(), rec::SolidBrush(0x0000FF), rec::FilledRect(0, 0, 50, 20),
                                               rec::PageEnd()}));
  TestJob test(200, 100);
  JcSetJobFlags(test.Job(), kJobPreview);
  JcClearJobFlags(test.Job(), kJobBanding);
  test.Job()->previewImagingModule = LoadLibraryA(KAVELO_IMAGING_MODULE);
  ASSERT_EQ(JcCreatePreviewModule(test.Job()), 1);
  const DWORD width = 101;  // an odd width is kept at scale 1
  std::vector<BYTE> buffer(kPreviewHeaderBytes + 4 * width * 60, 0);
  // The width travels in the buffer's own header, as the target has no field for it, so it has to
  // be there before the page start.
  StoreLE32(buffer.data() + 4, width);
  JcPreviewTarget target{buffer.data(), static_cast<DWORD>(buffer.size()), 10, 5, 1.0f};
  ASSERT_EQ(JcPreviewPageStart(test.Job(), &target), 1);
  JcPageContext* page = test.AddPage(folder + "/DSP1.tmp");
  const LONG origin[2] = {0, 0};
  ASSERT_EQ(test.Job()->outputModule->ops.objectBand(test.Job(), origin), 1);
  ASSERT_EQ(JcRenderPageBand(page), 1) << test.Job()->errorWord;
  ASSERT_EQ(JcPreviewPageEnd(test.Job(), &target), 1);
  // Rows follow each other without padding, four bytes a pixel; the mask drops the top byte.
  auto pixel = [&](DWORD x, DWORD y) { return LoadLE32(buffer.data() + kPreviewHeaderBytes + 4 * (y * width + x)) & 0xFFFFFF; };
  // The preview shows the page from (10, 5), one pixel of margin in.
  EXPECT_EQ(pixel(20, 8), 0x0000FFu);
  // With the offset and the margin, preview x = 60 is page x = 10 + 60 - 1 = 69, right of the
  // rectangle, which ends at 50. Likewise y = 40 below is page y = 44, under its bottom edge at
  // 20.
  EXPECT_EQ(pixel(60, 8), 0xFFFFFFu);
  EXPECT_EQ(pixel(20, 40), 0xFFFFFFu);
  // The preview module goes before the imaging library that the test loaded for it.
  JcFreePreviewModule(test.Job());
  FreeLibrary(test.Job()->previewImagingModule);
}

}  // namespace
