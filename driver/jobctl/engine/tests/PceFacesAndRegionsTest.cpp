// Faces, zone brightness and colour regions of the final analysis, with the
// tests' face-detection library scripting the faces it "finds".

#include "driver/jobctl/engine/analysis/PceAnalysis.h"
#include "driver/jobctl/engine/analysis/PceFacesAndRegions.h"
#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/math/PceMath.h"
#include "driver/jobctl/engine/PceTuning.h"
#include "driver/jobctl/engine/tests/FaceStub.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

namespace {

using Rgb = std::array<uint8_t, 3>;

constexpr Rgb kSkin = {200, 150, 120};
constexpr Rgb kGrey = {128, 128, 128};

// A prepared 320 x 240 analysis whose reduced image the test paints.
struct Step {
  PceImageInfo info{};
  std::unique_ptr<PceTuning> tuning = std::make_unique<PceTuning>();
  std::unique_ptr<PceAnalysisWork> work = std::make_unique<PceAnalysisWork>();
  std::unique_ptr<PceAnalysisResult> result = std::make_unique<PceAnalysisResult>();
  const FaceStub& stub = FaceStub::Get();

  explicit Step(const std::function<Rgb(int32_t, int32_t)>& paint) {
    info.presetKind = 0;
    info.bitsPerSample = 8;
    info.imageWidth = info.lineWidth = 320;
    info.imageHeight = info.lineCount = 240;
    info.lineBytes = 960;
    EXPECT_EQ(PceAnalysisPrepare(&info, tuning.get(), work.get()), 0);
    // As the band feed sets them: faces on the colour image, then a second
    // pass on the luma copy.
    tuning->flags = kPceTuneFaceOnLuma | kPceTuneSecondFacePass;
    for (int32_t y = 0; y < 240; ++y) {
      for (int32_t x = 0; x < 320; ++x) {
        const Rgb c = paint(y, x);
        uint8_t* p = work->reducedImage + y * work->reducedStride + 3 * x;
        p[0] = c[2], p[1] = c[1], p[2] = c[0];
      }
    }
    result->darkPoint[0] = 5;
    result->brightPoint[0] = 250;
    stub.reset();
  }
  ~Step() {
    PceAnalysisFree(work.get());
    stub.reset();
  }
  int32_t Run() { return PceAnalyseFacesAndRegions(&info, tuning.get(), work.get(), result.get()); }
};

Rgb SkinInside(int32_t y, int32_t x, int32_t top, int32_t left, int32_t size) {
  return y >= top && y < top + size && x >= left && x < left + size ? kSkin : kGrey;
}

} // namespace

TEST(PceFaces, SameFaceInBothPassesKeepsTheSurerOne) {
  for (auto [first, second, kept] : {std::array{1500, 3000, 3000}, std::array{3000, 1500, 3000}}) {
    Step s([](int32_t y, int32_t x) { return SkinInside(y, x, 60, 100, 80); });
    s.stub.addFace(100, 60, 80, first, 1);
    s.stub.addFace(104, 62, 80, second, 2);
    ASSERT_EQ(s.Run(), 0);
    EXPECT_EQ(s.stub.detected(4), 2);
    ASSERT_EQ(s.result->faceCount, 1);
    EXPECT_EQ(s.result->faces[0].confidence, kept);
    EXPECT_EQ(s.result->facesBeforeFilter, 1);
    EXPECT_EQ(s.result->faces[0].width, 80);
    EXPECT_EQ(s.result->faces[0].area, 6400);
    EXPECT_NEAR(s.result->faces[0].skinRed, 200, 1);
    // The second pass looked at the luma copy moved by one sample.
    EXPECT_EQ(s.stub.detected(0), 1);
    EXPECT_EQ(s.stub.value(42, 0), 400);
  }
}

TEST(PceFaces, SecondPassOnABrightenedCopyWhenTheFirstFoundNone) {
  Step s([](int32_t, int32_t) { return Rgb{60, 60, 60}; });
  ASSERT_EQ(s.Run(), 0);
  EXPECT_EQ(s.stub.detected(4), 2);
  EXPECT_EQ(s.stub.detected(0), 1);
  EXPECT_EQ(s.stub.detected(3), 120); // luma 60 boosted by 200 %
  EXPECT_EQ(s.result->faceCount, 0);
}

TEST(PceFaces, OnlySkinColouredFacesAreKeptAndAtMost35) {
  // Forty distinct faces on skin, and one more on grey.
  Step s([](int32_t y, int32_t) { return y < 200 ? kSkin : kGrey; });
  for (int32_t k = 0; k < 40; ++k) s.stub.addFace(8 + (k % 8) * 38, 8 + (k / 8) * 38, 20, 1000 + k, 1);
  s.stub.addFace(140, 205, 20, 9000, 1);
  ASSERT_EQ(s.Run(), 0);
  EXPECT_EQ(s.result->faceCount, kPceMaxFaces);
  // Sorted by confidence, highest first; the face on grey is not among them.
  EXPECT_LT(s.result->faces[0].confidence, 9000);
  for (int32_t k = 1; k < s.result->faceCount; ++k) {
    EXPECT_GE(s.result->faces[k - 1].confidence, s.result->faces[k].confidence);
  }
}

TEST(PceFaces, DetectionAnswersEndOrSkipTheStep) {
  const struct {
    int32_t ordinal, answer, result;
  } cases[] = {{14, -3, 2003}, {14, -4, 2004}, {14, 7, kPceFaceFailed}, {14, 1, 0}, {15, -9, kPceFaceFailed}};
  for (const auto& c : cases) {
    Step s([](int32_t y, int32_t x) { return SkinInside(y, x, 60, 100, 80); });
    s.stub.answer(c.ordinal, c.answer);
    s.stub.addFace(100, 60, 80, 2000, 0);
    EXPECT_EQ(s.Run(), c.result) << c.ordinal << " answers " << c.answer;
  }
  // A library that refuses a size range reports nothing: the step goes on.
  Step refused([](int32_t, int32_t) { return kGrey; });
  refused.stub.sizeRule(1);
  EXPECT_EQ(refused.Run(), kPceFaceNothing);
  EXPECT_EQ(refused.result->faceCount, 0);
  EXPECT_GT(refused.result->zoneBrightness[4], 0);

  // Detection switched off: no faces, but zones and regions still.
  Step off([](int32_t, int32_t x) { return x < 160 ? Rgb{40, 160, 40} : kGrey; });
  off.tuning->faceEnabled = 0;
  off.stub.addFace(10, 10, 40, 5000, 0);
  EXPECT_EQ(off.Run(), 0);
  EXPECT_EQ(off.result->faceCount, 0);
  EXPECT_EQ(off.stub.calls(14), 0);
  EXPECT_GT(off.result->zoneBrightness[4], 0);
  EXPECT_GE(off.result->regionCount, 1);
}

TEST(PceKeyBrightness, ZonesAndTheSubject) {
  {
    // Zone 4 dark as night (luma 0 counts for no zone): nothing lies near
    // the reference, and the default stands.
    Step s([](int32_t y, int32_t x) { return y >= 96 && y < 144 && x >= 64 && x < 128 ? Rgb{0, 0, 0} : kGrey; });
    s.tuning->faceEnabled = 0;
    s.result->brightPoint[0] = s.result->darkPoint[0];
    ASSERT_EQ(s.Run(), 0);
    EXPECT_EQ(s.result->zoneBrightness[3], 0);
    EXPECT_EQ(s.result->keyBrightness, 145);
  }
  {
    // The subject point of the shooting information picks the reference.
    PceShotInfo shot{};
    shot.valid = 1;
    shot.hasSubjectArea[0] = shot.hasSubjectArea[1] = 1;
    shot.subjectArea[0] = 3100;
    shot.subjectArea[1] = 100;
    shot.hasPixelWidth = shot.hasPixelHeight = 1;
    shot.pixelWidth = 3200;
    shot.pixelHeight = 2400;
    // Zone 13 (top right) bright, everything else far darker.
    Step s([](int32_t y, int32_t x) {
      const bool zone13 = (y < 48 && x >= 160) || (y < 96 && x >= 256);
      return zone13 ? Rgb{200, 200, 200} : Rgb{40, 40, 40};
    });
    s.info.shotInfo = &shot;
    s.tuning->faceEnabled = 0;
    EXPECT_EQ(PceSubjectZone(&s.info), 13);
    ASSERT_EQ(s.Run(), 0);
    EXPECT_EQ(s.result->keyBrightness, 200);
  }
}

TEST(PceRegions, GreenAndSkyRegionsEnterTheTable) {
  // Green above, blue sky below, a grey band between.
  Step s([](int32_t y, int32_t) {
    if (y < 100) return Rgb{50, 150, 60};
    if (y < 140) return kGrey;
    return Rgb{70, 110, 220};
  });
  s.tuning->faceEnabled = 0;
  ASSERT_EQ(s.Run(), 0);
  bool green = false, sky = false;
  for (int32_t n = 0; n < s.result->regionCount; ++n) {
    green = green || s.result->regionCategory[n] == 1;
    sky = sky || s.result->regionCategory[n] == 2;
    EXPECT_NE(s.result->regionCategory[n], 4); // measured, never entered
    EXPECT_NE(s.result->regionMask & (1 << n), 0);
  }
  EXPECT_TRUE(green);
  EXPECT_TRUE(sky);
  EXPECT_GE(s.result->greenCells, 12);
  EXPECT_GE(s.result->skyCells, 12);
  for (int32_t n = 1; n < s.result->regionCount; ++n) {
    EXPECT_GE(s.result->regionCells[n - 1], s.result->regionCells[n]);
  }
}

TEST(PceRegions, AFailedSearchLeavesTheNextCategoryAlone) {
  // Scattered green (too thin to fill a cell, so its search fails) before
  // sky: the sky region is the same with or without the green.
  auto run = [](bool specks) {
    Step s([specks](int32_t y, int32_t x) {
      if (specks && (x * 7 + y * 13) % 29 == 0) return Rgb{60, 100, 60};
      return y < 120 ? Rgb{70, 110, 220} : kGrey;
    });
    s.tuning->faceEnabled = 0;
    EXPECT_EQ(s.Run(), 0);
    for (int32_t n = 0; n < 8; ++n) {
      EXPECT_NE(s.result->regionCategory[n], 1);
      if (s.result->regionCategory[n] == 2) {
        return std::array{s.result->regionLow[n][1], s.result->regionHigh[n][1], s.result->regionLow[n][2],
                          s.result->regionHigh[n][2]};
      }
    }
    return std::array{-1, -1, -1, -1};
  };
  const auto plain = run(false);
  ASSERT_NE(plain[0], -1);
  EXPECT_EQ(run(true), plain);
}

TEST(PceRegions, ClusterListsStopAt36) {
  // A hue histogram of 90 falling peaks, each split from the next by an
  // empty bin: the walk would make 90 clusters.
  auto tuning = std::make_unique<PceTuning>();
  PceAnalysisThresholds(0, tuning.get());
  auto scratch = std::make_unique<PceRegionScratch>();
  for (int32_t k = 0; k < 90; ++k) {
    scratch->hue[4 * k] = 90;
    scratch->hue[4 * k + 1] = 300;
    scratch->hue[4 * k + 2] = 100;
  }
  scratch->total = 90 * 490;
  scratch->value[200] = scratch->total;
  scratch->saturation[20] = scratch->total;
  PceClusterHistograms(tuning.get(), 4, scratch.get());
  EXPECT_EQ(scratch->valueClusterCount, 1);
  EXPECT_EQ(scratch->hueClusterCount, 36);
  EXPECT_EQ(scratch->hueClusters[35].high, 359);
  for (int32_t k = 1; k < 36; ++k) EXPECT_EQ(scratch->hueClusters[k].low, 4 * k) << k;
}
