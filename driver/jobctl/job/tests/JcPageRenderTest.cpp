// The page renderer's steps around the content: the watermark switch of
// the page header, blank pages, and the seams to photo correction and to
// the decorations drawn around a page.

#include <gtest/gtest.h>

#include "driver/jobctl/engine/PceTypes.h"
#include "driver/jobctl/job/pages/JcCorrector.h"
#include "driver/jobctl/job/displaylist/JcImageObject.h"
#include "driver/jobctl/job/pages/JcPageDecorations.h"
#include "driver/jobctl/job/pages/JcPageRender.h"
#include "driver/jobctl/job/pages/PageFileHeader.h"
#include "driver/jobctl/job/tests/JcRecords.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"
#include "platform/base/types/ByteOrder.h"

namespace {

class RecordingDecorations : public JcPageDecorations {
 public:
  int NotifyOutputPage(JcPageContext*, int turn) override { return Note("notify " + std::to_string(turn)); }
  int DrawWatermark(JcPageContext*) override { return Note("watermark"); }
  int FillMargins(JcPageContext*) override { return Note("margins"); }
  int DrawCellBorder(JcPageContext*) override { return Note("cell border"); }
  int DrawGuideLines(JcPageContext*) override { return Note("guide lines"); }
  int DrawPosterCutLines(JcPageContext*) override { return Note("cut lines"); }
  int DrawRegistrationMarks(JcPageContext*) override { return Note("registration marks"); }
  std::vector<std::string> drawn;

 private:
  int Note(const std::string& what) {
    drawn.push_back(what);
    return 1;
  }
};

class RecordingCorrector : public JcCorrector {
 public:
  void Release() override { released = true; }
  void Enrol(JcImageObject*) override { enrolled += 1; }
  int GroupPhotos() override {
    grouped += 1;
    return 1;
  }
  const BYTE* CorrectedBitmap(JcImageObject*, JcRect*) override { return nullptr; }
  void ReleaseBitmap(JcImageObject*, const BYTE*) override {}
  int enrolled = 0;
  int grouped = 0;
  bool released = false;
};

RecordingCorrector g_corrector;
JcCorrectorRequest g_request;
PceProfileRequest g_profile;  // the request's profile lives only for the call

JcCorrector* MakeCorrector(JcJobContext*, const JcCorrectorRequest& request) {
  g_request = request;
  if (request.profile) g_profile = *request.profile;
  g_corrector = RecordingCorrector{};
  return &g_corrector;
}

std::vector<BYTE> HeaderPage(DWORD watermark, WORD correction) {
  std::vector<BYTE> file = PageFileBytes(Records({rec::PageStart(), rec::PageEnd()}));
  StoreLE32(file.data() + offsetof(PageFileHeader, watermark), watermark);
  StoreLE16(file.data() + offsetof(PageFileHeader, correction1), correction);
  return file;
}

TEST(JcPageRenderTest, ThePageHeaderSwitchesTheWatermarkAtEachBand) {
  const std::string folder = TestFolder("render-watermark");
  struct Case {
    DWORD header;
    bool before, after;
  };
  for (const Case& c : {Case{1, false, true}, Case{0, true, false}, Case{7, true, true}, Case{7, false, false}}) {
    WriteBytes(folder + "/DSP1.tmp", HeaderPage(c.header, 0));
    TestJob test;
    RecordingDecorations decorations;
    test.Job()->decorations = &decorations;
    if (c.before) JcSetJobFlags(test.Job(), kJobWatermark);
    JcPageContext* page = test.AddPage(folder + "/DSP1.tmp");
    ASSERT_EQ(JcRenderPageBand(page), 1);
    EXPECT_EQ(JcHasJobFlag(test.Job(), kJobWatermark), c.after) << c.header;
    EXPECT_EQ(decorations.drawn, c.after ? std::vector<std::string>{"watermark"} : std::vector<std::string>{})
        << c.header;
  }
}

TEST(JcPageRenderTest, ABlankPageDrawsOnlyItsGuideLines) {
  for (const bool guides : {true, false}) {
    TestJob test;
    RecordingDecorations decorations;
    test.Job()->decorations = &decorations;
    JcSetJobFlags(test.Job(), kJobWatermark | (guides ? kJobGuideLines : 0));
    JcPageContext* page = test.AddPage("");
    ASSERT_EQ(JcRenderPageBand(page), 1);
    EXPECT_EQ(decorations.drawn, guides ? std::vector<std::string>{"guide lines"} : std::vector<std::string>{});
    EXPECT_TRUE(JcHasJobFlag(test.Job(), kJobWatermark));  // put back as it was
  }
}

TEST(JcPageRenderTest, APageAskingForCorrectionGetsACorrectorThatEnrolsItsImages) {
  const std::string folder = TestFolder("render-correction");
  std::vector<BYTE> file = PageFileBytes(Records(
      {rec::PageStart(), rec::Image(0, 0, 40, 40, 0, 0, 4, 4, rec::Bitmap(5, 4, 4, 12, {}, std::vector<BYTE>(48, 9))),
       rec::PageEnd()}));
  StoreLE16(file.data() + offsetof(PageFileHeader, correction1), 2);
  WriteBytes(folder + "/DSP1.tmp", file);
  TestJob test;
  JcSetJobFlags(test.Job(), kJobCorrection);
  test.Job()->correctorFactory = &MakeCorrector;
  test.Settings().SetU16(jcs::kResolutionY, 360);
  test.Settings().SetU16(jcs::kEngineMode, 3);  // a profile mode: the engine reads the correction profile
  JcPageContext* page = test.AddPage(folder + "/DSP1.tmp");
  ASSERT_EQ(JcRenderPageBand(page), 0);  // the image cannot be drawn without an output module
  EXPECT_EQ(page->corrector, &g_corrector);
  EXPECT_EQ(g_request.resolutionY, 360);
  ASSERT_NE(g_request.profile, nullptr);
  EXPECT_EQ(g_profile.kind, 1);
  EXPECT_EQ(g_profile.profileType, 1);
  EXPECT_EQ(g_corrector.enrolled, 1);
  EXPECT_EQ(g_corrector.grouped, 1);
  JcReleasePageContext(page);
  EXPECT_TRUE(g_corrector.released);
  // Without photo correction for the job, the header's request is cut down
  // and no corrector is made.
  StoreLE16(file.data() + offsetof(PageFileHeader, correction1), 3);
  WriteBytes(folder + "/DSP2.tmp", file);
  TestJob plain;
  plain.Job()->correctorFactory = &MakeCorrector;
  JcPageContext* other = plain.AddPage(folder + "/DSP2.tmp");
  JcRenderPageBand(other);
  EXPECT_EQ(other->corrector, nullptr);
  EXPECT_EQ(LoadLE16(ReadBytes(folder + "/DSP2.tmp").data() + offsetof(PageFileHeader, correction1)), 1);
}

// The clip of the margins of cut and roll paper and of a length the driver
// sets lies on the paper at 1440 x 720 dpi where it lies at 720 x 720: each
// of its edges in pixels of its own axis of the sheet, which in landscape
// is turned onto the paper.
TEST(JcPageRenderTest, TheUnderlayClipOfPaperMarginsLiesWhereItLiesAtASquareResolution) {
  struct Case {
    const char* name;
    DWORD sheetFlags;
    bool margin;  // marginFlags 0x1
    bool preview;
  };
  const Case cases[] = {
      {"margin", 0, true, false},
      {"margin, bit 4", 0x4, true, false},
      {"roll", 0x400000, false, false},
      {"roll, margin", 0x400000, true, false},
      {"length", 0x2000000, false, false},
      {"roll, bit 4", 0x400004, false, false},
      {"roll, bit 4, preview", 0x400004, false, true},
      {"roll, bit 4, margin", 0x400004, true, false},
      {"roll, bit 4, margin, preview", 0x400004, true, true},
      {"length, bit 4", 0x2000004, false, false},
      {"length, bit 4, preview", 0x2000004, false, true},
  };
  // A sheet of 4 x 6 inches with a page of 3.5 x 5.5 placed 0.1 and 0.2
  // inch into it (turned in landscape), the length the driver sets 0.1 inch
  // short of the sheet's: in pixels of a sheet whose axes print at `x` and
  // `y` dpi. The length counts pixels down the paper, 720 here.
  const auto clip = [](const Case& c, WORD orientation, LONG x, LONG y) {
    const bool landscape = orientation == 2;
    const LONG across = landscape ? 60 : 40, down = landscape ? 40 : 60;  // tenths of an inch
    const auto pixels = [](LONG tenths, LONG dpi) { return tenths * dpi / 10; };
    TestJob test(static_cast<DWORD>(pixels(across, x)), static_cast<DWORD>(pixels(down, y)), 720);
    const CByteFields s = test.Settings();
    s.SetU32(jcs::kPageWidth, static_cast<DWORD>(pixels(across - 5, x)));
    s.SetU32(jcs::kPageHeight, static_cast<DWORD>(pixels(down - 5, y)));
    s.SetU16(jcs::kOrientation, orientation);
    // The device's resolutions, which a landscape sheet has the other way round.
    s.SetU16(jcs::kResolutionX, static_cast<WORD>(landscape ? y : x));
    s.SetU16(jcs::kResolutionY, static_cast<WORD>(landscape ? x : y));
    s.SetU32(jcs::kSheetFlags, c.sheetFlags);
    s.SetU8(jcs::kMarginFlags, c.margin ? 0x1 : 0);
    if (c.preview) JcSetJobFlags(test.Job(), kJobPreview);
    test.Job()->lengthOverride = pixels((landscape ? across : down) - 1, 720);
    JcPageContext* page = test.AddPage("");
    page->placement[0] = pixels(1, x);
    page->placement[1] = pixels(2, y);
    bool store = false;
    const JcRect r = JcUnderlayClip(page, &store);
    EXPECT_TRUE(store);
    return r;
  };
  for (const Case& c : cases) {
    for (const WORD orientation : {WORD{1}, WORD{2}}) {
      SCOPED_TRACE(std::string(c.name) + (orientation == 2 ? ", landscape" : ", portrait"));
      // At Fine the sheet's axes print at 1440 x 720 dpi, turned in landscape.
      const LONG x = orientation == 2 ? 720 : 1440, y = orientation == 2 ? 1440 : 720;
      const JcRect square = clip(c, orientation, 720, 720), fine = clip(c, orientation, x, y);
      EXPECT_EQ(fine.left, square.left * x / 720);
      EXPECT_EQ(fine.right, square.right * x / 720);
      EXPECT_EQ(fine.top, square.top * y / 720);
      EXPECT_EQ(fine.bottom, square.bottom * y / 720);
    }
  }
}

}  // namespace
