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

}  // namespace
