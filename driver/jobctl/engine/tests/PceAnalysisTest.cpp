/*
 * Runs the photograph analysis on synthetic pictures and plain grey lines, and checks the reduced
 * size, the statistics, the refusal codes and the rules drawn from shooting information. An
 * Analysis object holds the description, tuning, work area and result that the calls share. The
 * calls have a fixed order: prepare, then the lines, then the final image step. Several tests stop
 * after preparing, or after a single line, and read the work area directly. The brightness and
 * pixel-area checks need no picture, only a shooting record.
 */
#include "driver/jobctl/engine/analysis/PceAnalysis.h"
#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/PceTuning.h"
#include "driver/jobctl/engine/tests/SyntheticPhoto.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Analysis {
  PceImageInfo info{};
  std::unique_ptr<PceTuning> tuning = std::make_unique<PceTuning>();
  std::unique_ptr<PceAnalysisWork> work = std::make_unique<PceAnalysisWork>();
  std::unique_ptr<PceAnalysisResult> result = std::make_unique<PceAnalysisResult>();

  Analysis(int32_t width, int32_t height, const PceShotInfo* shot = nullptr) {
    info.presetKind = 0;
    info.bitsPerSample = 8;
    info.pixelOrder = 0;
    // The description covers the whole picture as a single band, with three bytes per pixel and no
    // padding; Run narrows a copy of it to each band.
    info.imageWidth = info.lineWidth = width;
    info.imageHeight = info.lineCount = height;
    info.lineBytes = width * 3;
    // Only the pointer is kept, so the shooting record must outlive this object.
    info.shotInfo = shot;
  }
  // Runs before the members are destroyed, so the work area still exists when PceAnalysisFree is
  // given it.
  ~Analysis() { PceAnalysisFree(work.get()); }

  // Feeds the whole photograph in bands of 64 rows; returns the final code.
  int32_t Run(const SyntheticPhoto& photo) {
    int32_t r = PceAnalysisPrepare(&info, tuning.get(), work.get());
    if (r != 0) return r;
    std::vector<uint8_t> row(static_cast<size_t>(photo.width()) * 3);
    for (int32_t top = 0; top < photo.height(); top += 64) {
      PceImageInfo band = info;
      band.bandY = top;
      // The last band may be short: 3000 lines make 46 bands of 64 and one of 56.
      band.lineCount = std::min(64, photo.height() - top);
      for (int32_t y = 0; y < band.lineCount; ++y) {
        photo.Row(top + y, row.data());
        // The line number counts from the top of the band; bandY carries the band's place in the
        // picture.
        PceAnalyseLine(&band, tuning.get(), work.get(), row.data(), y);
      }
    }
    // Takes the description of the whole picture, not that of the last band.
    return PceAnalyseImage(&info, tuning.get(), work.get(), result.get());
  }
};

} // namespace

TEST(PceAnalysis, ReducedSizeAndCrop) {
  struct Case {
    int32_t width, height, columns, rows;
  };
  // A portrait picture swaps the limits to 240 x 320, and a picture below the limit is not
  // enlarged: 300 x 250 keeps its 300 columns and comes down to 240 rows.
  const Case cases[] = {
      {4000, 3000, 320, 240}, {3000, 4000, 240, 320}, {640, 480, 320, 240},
      {4000, 2000, 320, 240}, {320, 240, 320, 240},   {300, 250, 300, 240},
  };
  for (const Case& c : cases) {
    Analysis a(c.width, c.height);
    ASSERT_EQ(PceAnalysisPrepare(&a.info, a.tuning.get(), a.work.get()), 0) << c.width << "x" << c.height;
    EXPECT_EQ(a.work->reducedColumns, c.columns) << c.width << "x" << c.height;
    EXPECT_EQ(a.work->reducedRows, c.rows) << c.width << "x" << c.height;
    EXPECT_EQ(a.work->columnBounds[5], c.columns);
    EXPECT_EQ(a.work->columnBounds[6], c.columns / 2);
  }
  Analysis wide(4000, 2000);
  ASSERT_EQ(PceAnalysisPrepare(&wide.info, wide.tuning.get(), wide.work.get()), 0);
  // The part kept is 2664 x 1998, exactly 4:3, which is why two rows go as well as 1336 columns.
  EXPECT_EQ(wide.work->horizontalCrop, 4000 - 2664); // the centre 4:3 part is analysed
  EXPECT_EQ(wide.work->verticalCrop, 2);

  // 239 is refused on either side, while the 320 x 240 case above shows that 240 is accepted.
  for (auto [w, h] : {std::pair{239, 500}, std::pair{500, 239}}) {
    Analysis small(w, h);
    EXPECT_EQ(PceAnalysisPrepare(&small.info, small.tuning.get(), small.work.get()), PCE_ANALYSIS_NO_IMAGE_INFO);
  }
  Analysis odd(640, 480);
  odd.info.presetKind = 3;
  EXPECT_EQ(PceAnalysisPrepare(&odd.info, odd.tuning.get(), odd.work.get()), PCE_ANALYSIS_NO_IMAGE_INFO);
  // The description still has kind 3, so this also fixes the order of the checks: missing tuning
  // is reported ahead of the bad kind. Likewise a missing work area is reported ahead of a missing
  // result below.
  EXPECT_EQ(PceAnalysisPrepare(&odd.info, nullptr, odd.work.get()), PCE_ANALYSIS_NO_TUNING);
  EXPECT_EQ(PceAnalyseImage(&odd.info, odd.tuning.get(), odd.work.get(), nullptr), PCE_ANALYSIS_NO_RESULT);
  EXPECT_EQ(PceAnalyseImage(&odd.info, odd.tuning.get(), nullptr, nullptr), PCE_ANALYSIS_NO_WORK);
}

TEST(PceAnalysis, TwelveMegapixelPhotographReducesToQuarterVga) {
  PceShotInfo shot{};
  shot.valid = 1;
  shot.hasExposureBias = 1;
  shot.exposureBias = {-4, 3};
  Analysis a(4000, 3000, &shot);
  const SyntheticPhoto photo(4000, 3000);
  ASSERT_EQ(a.Run(photo), 0);
  EXPECT_EQ(a.work->reducedColumns, 320);
  EXPECT_EQ(a.work->reducedRows, 240);
  // Each of the 240 lines measures 319 of its 320 runs, so the total is 76560.
  EXPECT_EQ(a.work->total, 320u * 240u - 240u); // the last run of each line is stored, not measured
  EXPECT_EQ(a.result->flags, 0x300u | kPceResultValid);
  // The bias comes out without its fraction: -4/3 gives -1.0 here, and -1/3 gives 0.0 for the
  // second picture below.
  EXPECT_EQ(a.result->exposureBias, -1.0);
  EXPECT_LE(a.result->darkPoint[0], 12);
  EXPECT_GE(a.result->brightPoint[0], 236);
  EXPECT_GT(a.result->deviation, 0);
  int32_t slots = 0;
  // A negative category marks a free slot, and the region count must agree with the slots in use.
  for (int32_t category : a.result->regionCategory) slots += category >= 0 ? 1 : 0;
  EXPECT_EQ(a.result->regionCount, slots);

  // The reduced image holds the averaged photograph (blue, green, red).
  std::vector<uint8_t> row(4000 * 3);
  photo.Row(1500, row.data());
  // Row 120 of 240 and column 160 of 320 correspond to row 1500 and column 2000 of the photograph.
  // The reduced samples run blue first and the photograph's red first, so the indices cross over.
  const uint8_t* sample = a.work->reducedImage + 120 * a.work->reducedStride + 160 * 3;
  EXPECT_NEAR(sample[2], row[2000 * 3 + 0], 12);
  EXPECT_NEAR(sample[1], row[2000 * 3 + 1], 12);
  EXPECT_NEAR(sample[0], row[2000 * 3 + 2], 12);

  shot.exposureBias = {-1, 3};
  Analysis b(640, 480, &shot);
  ASSERT_EQ(b.Run(SyntheticPhoto(640, 480)), 0);
  EXPECT_EQ(b.result->exposureBias, 0.0);
}

TEST(PceAnalysis, MonochromePhotographIsRefused) {
  Analysis a(800, 600);
  EXPECT_EQ(a.Run(SyntheticPhoto(800, 600, true)), PCE_ANALYSIS_MONOCHROME);
  EXPECT_EQ(a.result->flags, 0u);
}

TEST(PceAnalysis, LinesBetweenReducedRowsAndGreySamples) {
  Analysis a(4000, 3000);
  ASSERT_EQ(PceAnalysisPrepare(&a.info, a.tuning.get(), a.work.get()), 0);
  std::vector<uint8_t> grey(4000 * 3, 128);
  // Line 5 of 3000 lies between reduced rows 0 and 1 (one row per 12.5 lines).
  PceAnalyseLine(&a.info, a.tuning.get(), a.work.get(), grey.data(), 5);
  EXPECT_EQ(a.work->total, 0u);
  PceAnalyseLine(&a.info, a.tuning.get(), a.work.get(), grey.data(), 0);
  EXPECT_GT(a.work->total, 0u);
  EXPECT_EQ(a.work->luma[128], a.work->total);
  EXPECT_EQ(a.work->saturation[0], a.work->total);
  // Grey enters the luma and saturation counts, but is counted neither as a neutral sample nor in
  // a colour category.
  EXPECT_EQ(a.work->neutralCount, 0u);
  for (uint32_t count : a.work->categoryCount) EXPECT_EQ(count, 0u);
}

TEST(PceAnalysis, DarkSceneRuleFromShootingInformation) {
  PceShotInfo shot{};
  shot.valid = 1;
  shot.hasBrightness = 1;
  // 2.9 makes the scene dark and 3.1 below does not, so the limit lies between them. A dark scene
  // opens the neutral hue range to the full circle.
  shot.brightness = {29, 10};
  Analysis dark(640, 480, &shot);
  ASSERT_EQ(PceAnalysisPrepare(&dark.info, dark.tuning.get(), dark.work.get()), 0);
  EXPECT_TRUE(dark.tuning->flags & kPceTuneDarkScene);
  EXPECT_EQ(dark.tuning->neutralHueLow, 0);
  EXPECT_EQ(dark.tuning->neutralHueHigh, 360);
  EXPECT_EQ(dark.tuning->neutralSaturationMax, 128);

  shot.brightness = {31, 10};
  Analysis bright(640, 480, &shot);
  ASSERT_EQ(PceAnalysisPrepare(&bright.info, bright.tuning.get(), bright.work.get()), 0);
  EXPECT_FALSE(bright.tuning->flags & kPceTuneDarkScene);

  // Without a brightness item: from exposure time, f-number and ISO.
  PceShotInfo exposure{};
  exposure.valid = 1;
  exposure.hasIsoSpeed = 1;
  exposure.isoSpeed = 100;
  exposure.hasFNumber = 1;
  exposure.fNumber = {4, 1};
  exposure.hasExposureTime = 1;
  exposure.exposureTime = {1, 60};
  double brightness = 0;
  ASSERT_TRUE(PceShotBrightness(&exposure, &brightness));
  // Exposure time gives log2(60), about 5.91, f/4 gives 2 x log2(4) = 4, and ISO 100 takes off 5,
  // so brightness is about 4.91.
  EXPECT_NEAR(brightness, std::log2(60.0) + 4 - 5, 1e-9);
  // A zero exposure time, shutter time or aperture has no logarithm: the
  // items say nothing, and brightness is left as it was.
  const struct {
    const char* name;
    void (*zero)(PceShotInfo&);
  } zeros[] = {
      {"exposure time", [](PceShotInfo& s) { s.exposureTime = {0, 60}; }},
      {"shutter speed", [](PceShotInfo& s) { s.hasExposureTime = 0, s.hasShutterSpeed = 1, s.shutterSpeed = {0, 1}; }},
      {"f-number", [](PceShotInfo& s) { s.fNumber = {0, 1}; }},
      {"aperture", [](PceShotInfo& s) { s.hasFNumber = 0, s.hasAperture = 1, s.aperture = {0, 1}; }},
  };
  for (const auto& c : zeros) {
    PceShotInfo shot = exposure;
    c.zero(shot);
    // A marker value: it must still be there after the refusal, which shows that nothing was
    // written.
    brightness = 7;
    EXPECT_FALSE(PceShotBrightness(&shot, &brightness)) << c.name;
    EXPECT_EQ(brightness, 7) << c.name;
  }
  exposure.hasIsoSpeed = 0;
  EXPECT_FALSE(PceShotBrightness(&exposure, &brightness));

  PceShotInfo plane{};
  plane.valid = 1;
  plane.hasFocalPlaneX = plane.hasFocalPlaneY = plane.hasFocalPlaneUnit = 1;
  plane.focalPlaneX = {2000, 1};
  plane.focalPlaneY = {2000, 1};
  plane.focalPlaneUnit = 3;
  double area = 0;
  ASSERT_TRUE(PcePixelArea(&plane, &area));
  // 2000 pixels to 10000 micrometres is 5 micrometres a pixel, and 5 x 5 gives 25.
  EXPECT_DOUBLE_EQ(area, 25.0);
}
