/*
 * Checks the engine's helpers for memory, image descriptors, colour transform, set-up rules and
 * lookup tables against fixed numbers. Several tests carry one struct through a run of calls and
 * change only a field or two in between, so a step can depend on what earlier ones left behind and
 * the order matters. Codes such as 257 or -1 are expected refusals.
 */
#include "driver/jobctl/engine/execution/PceColourTransform.h"
#include "driver/jobctl/engine/PceEngine.h"
#include "driver/jobctl/engine/PceEngineTables.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/PceSetupRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

TEST(PceMemory, FlagsFillAndRelease) {
  auto* block = static_cast<uint8_t*>(PceMemAlloc(64, 1));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(block[i], 0);
  // A count of zero or below must leave the block alone, and this is checked before the real fill
  // below changes it.
  PceMemFill(block, 0xAB, 0);
  PceMemFill(block, 0xAB, -5);
  EXPECT_EQ(block[0], 0);
  PceMemFill(block, 0xAB, 3);
  EXPECT_EQ(block[2], 0xAB);
  EXPECT_EQ(block[3], 0);
  EXPECT_EQ(PceMemLock(block), block);
  EXPECT_EQ(PceMemUnlock(), 0);
  EXPECT_EQ(PceMemFree(block), 0);
  void* uncleared = PceMemAlloc(16, 2); // contents undefined, but a usable block
  ASSERT_NE(uncleared, nullptr);
  EXPECT_EQ(PceMemRelease(uncleared), 0);
  EXPECT_EQ(uncleared, nullptr);

  PceImageDesc a{1, 2, 24, 1, 6, {7, 8, 9}};
  PceImageDesc b{};
  // The size copy brings the width but leaves the depth at 0; the full descriptor copy below
  // brings the carried values as well.
  EXPECT_EQ(PceCopySize(&b, &a), 0);
  EXPECT_EQ(b.width, 1);
  EXPECT_EQ(b.bitsPerPixel, 0);
  EXPECT_EQ(PceCopyDescriptor(&b, &a), 0);
  EXPECT_EQ(b.carried[2], 9);
  EXPECT_EQ(PceCopyDescriptor(nullptr, &a), -1);
}

TEST(PceColourTransform, BuildRulesAndBlackWhiteVariant) {
  auto t = std::make_unique<PceColourTransform>();
  std::memset(t.get(), 0, sizeof *t);
  t->sourceSpace = 2;
  t->destinationSpace = 2;
  t->sourceGamma = 2.2;
  t->destinationGamma = 1.0;
  t->gammaMode = 1;
  t->step = 3;
  t->redPosition = 0, t->greenPosition = 1, t->bluePosition = 2;
  // Equal spaces with gamma mode 1 succeed but switch the transform off, although the gammas 2.2
  // and 1.0 differ. The same pair under mode 2 is refused with 257 further down.
  EXPECT_EQ(PceBuildColourTransform(t.get()), 0);
  EXPECT_EQ(t->disabled, 1);
  uint8_t pixel[3] = {10, 20, 30};
  uint8_t out[3] = {1, 2, 3};
  const PceRowInfo row{1, 0};
  EXPECT_EQ(PceApplyColourTransform(t.get(), &row, pixel, out, kPceTransformPlain, 0), 0);
  EXPECT_EQ(out[0], 1); // disabled: nothing happens
  t->gammaMode = 2;
  EXPECT_EQ(PceBuildColourTransform(t.get()), 257);
  t->gammaMode = 0;
  t->sourceSpace = 0;
  EXPECT_EQ(PceBuildColourTransform(t.get()), 0);
  EXPECT_EQ(t->disabled, 1);
  t->sourceSpace = 7;
  t->destinationSpace = 9;
  EXPECT_EQ(PceBuildColourTransform(t.get()), 258);
  EXPECT_EQ(PcePairIndex(t.get()), -1);
  EXPECT_EQ(PceBuildColourTransform(nullptr), 259);

  // The struct still holds the refused spaces 7 and 9, so the setup has to put in a pair of its
  // own and clear the disabled mark. forward[255] is 255 * 128 = 32640, and the inverse maps 4080,
  // which is 255 * 16, to itself.
  ASSERT_EQ(PceSetupEngineTransform(t.get()), 0);
  EXPECT_EQ(t->disabled, 0);
  EXPECT_EQ(PcePairIndex(t.get()), 1);
  EXPECT_EQ(t->forward[255], 32640);
  EXPECT_EQ(t->inverse[4080], 4080);
  uint8_t line[12] = {0, 0, 0, 255, 255, 255, 200, 30, 30, 128, 128, 128};
  uint8_t kept[12];
  // The cast gives the temporary row an address, and the temporary lives until the call has
  // returned. Its 4 matches the pixels in line, 12 bytes at 3 each: black, white, red and grey.
  ASSERT_EQ(PceApplyColourTransform(t.get(), &(const PceRowInfo&)PceRowInfo{4, 0}, line, kept,
                                    kPceTransformKeepBlackWhite, 0), 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(kept[i], line[i]);
  // Saturated red becomes less red in the wider space; grey stays grey.
  EXPECT_LT(kept[6], 200);
  EXPECT_NEAR(kept[9], kept[10], 1);
  EXPECT_NEAR(kept[10], kept[11], 1);
}

TEST(PceSetupRules, ScaleFactorByResolution) {
  struct Case {
    uint32_t dpi;
    int32_t sourceRows, destinationRows, factor, scaledRows;
  };
  // The factor depends on both resolution and enlargement. For 40 source rows drawn on 100, 240
  // dpi gives factor 2 but 720 dpi gives 1; at 720 it takes 10 rows on 100 to reach 3. Factor 2
  // yields 2 * 40 - 1 = 79 rows, while factor 3 yields 3 * 10 = 30.
  const Case cases[] = {
      {240, 100, 100, 1, 100}, {240, 40, 100, 2, 79}, {720, 10, 100, 3, 30}, {720, 40, 100, 1, 40},
      {120, 10, 100, 1, 10},   {180, 10, 100, 1, 10}, {600, 100, 100, 1, 100},
  };
  for (const Case& c : cases) {
    const PceImageDesc source{60, c.sourceRows, 24, 2, 180, {}};
    const PceImageDesc destination{150, c.destinationRows, 24, 2, 450, {5, 6, 7}};
    PceImageDesc scaled{};
    int32_t factor = 0;
    uint32_t effective = 0;
    // Resolutions are passed shifted left by 16: 240 becomes 0xF00000, the value written out in
    // the call after the loop.
    PceScaleGeometry(c.dpi << 16, &source, &destination, &scaled, &factor, &effective);
    EXPECT_EQ(factor, c.factor) << c.dpi << " " << c.sourceRows;
    EXPECT_EQ(scaled.height, c.scaledRows) << c.dpi << " " << c.sourceRows;
    // The 6 can only come from the destination's carried values, since the source's are zero.
    EXPECT_EQ(scaled.carried[1], 6);
  }
  const PceImageDesc source{60, 40, 24, 2, 180, {}};
  const PceImageDesc empty{0, 0, 24, 2, 0, {}};
  PceImageDesc scaled{};
  int32_t factor = 0;
  uint32_t effective = 0;
  PceScaleGeometry(0xF00000, &source, &empty, &scaled, &factor, &effective);
  EXPECT_EQ(factor, 1);

  EXPECT_EQ(PceCheckResolution(0x1000000), PCE_BAD_RESOLUTION);
  EXPECT_EQ(PceCheckResolution(0x2D00000), 0);
  const PceImageDesc f1{1, 1, 24, 1, 3, {}};
  const PceImageDesc f2{1, 1, 24, 2, 3, {}};
  const PceImageDesc f3{1, 1, 24, 3, 3, {}};
  EXPECT_EQ(PceCheckFormats(&f2, &f1), PCE_FORMATS_DIFFER);
  // Format 3 also differs from format 1, yet the answer names the side that holds it, so a bad
  // format outranks a mismatch.
  EXPECT_EQ(PceCheckFormats(&f3, &f1), PCE_BAD_SOURCE_FORMAT);
  EXPECT_EQ(PceCheckFormats(&f1, &f3), PCE_BAD_DEST_FORMAT);
}

TEST(PceSetupRules, SettingsBecomeFeatureLevels) {
  PceSettings s{};
  s.size = kPceSettingsSize;
  s.mode = 1;
  s.sceneSelector = 0;
  s.correctionSelector = 0;
  s.level = 10;
  s.noiseFlag = 1;
  s.extraCorrection = 5;
  ASSERT_EQ(PceCheckSettings(&s), 0);
  PceFeatureLevels levels{};
  PceSettingsToLevels(&s, &levels);
  EXPECT_EQ(levels.sceneKind, 2);
  EXPECT_EQ(levels.automaticLevel, 2);
  EXPECT_EQ(levels.sharpnessLevel, 4);
  EXPECT_EQ(levels.noiseLevel, 2);
  EXPECT_EQ(levels.greenLevel, 2);
  EXPECT_EQ(levels.skyLevel, 0);
  EXPECT_EQ(levels.skinLevel, 2);
  EXPECT_EQ(levels.strength, 5);

  s.mode = 4;
  s.sceneSelector = 8;
  s.correctionSelector = -1;
  s.noiseFlag = 2;
  ASSERT_EQ(PceCheckSettings(&s), 0);
  PceSettingsToLevels(&s, &levels);
  EXPECT_EQ(levels.sceneKind, 1);
  EXPECT_EQ(levels.tint, 4);
  EXPECT_EQ(levels.noiseLevel, 0); // a tint switches noise reduction off
  EXPECT_EQ(levels.sharpnessLevel, 0);

  s.mode = 3;
  s.sceneSelector = 2;
  EXPECT_EQ(PceCheckSettings(&s), PCE_BAD_ARGUMENT);
  s.mode = 0;
  s.sceneSelector = 1;
  s.correctionSelector = 0;
  s.noiseFlag = 0;
  // The check also rewrites its argument: with mode 0, scene 1 and correction 0, a level of 10
  // comes back as 5. Settings therefore have to be checked before they are turned into levels.
  s.level = 10;
  ASSERT_EQ(PceCheckSettings(&s), 0);
  EXPECT_EQ(s.level, 5);
  s.mode = 6;
  EXPECT_EQ(PceCheckSettings(&s), PCE_BAD_ARGUMENT);
}

// Portrait and the three monochrome scenes, which the printer settings offer
// whatever the mode, are taken in every mode with the tint of their scene
// class, as the profile modes take them: the modes 0 to 2 of the printers we
// ship refused them, and the page printed as if no scene had been chosen.
TEST(PceSetupRules, EveryModeTakesTheMonochromeScenesWithTheirTint) {
  const struct {
    int32_t scene, tint;
  } scenes[] = {{6, 0}, {7, 1}, {8, 4}, {9, 5}};
  for (uint32_t mode = 0; mode <= 5; ++mode) {
    for (const auto& c : scenes) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", scene " + std::to_string(c.scene));
      PceSettings s{};
      s.size = kPceSettingsSize;
      s.mode = mode;
      s.sceneSelector = c.scene;
      s.correctionSelector = -1;
      ASSERT_EQ(PceCheckSettings(&s), 0);
      PceFeatureLevels levels{};
      PceSettingsToLevels(&s, &levels);
      EXPECT_EQ(levels.sceneKind, 1);
      EXPECT_EQ(levels.tint, c.tint);
    }
  }
}

TEST(PceEngineTables, WeightAndLumaTables) {
  auto engine = std::make_unique<PceEngine>();
  std::memset(engine.get(), 0, sizeof *engine);
  engine->settings.correctionSelector = 0;
  engine->settings.level = 5;
  const int32_t* tables[4] = {};
  ASSERT_EQ(PceBuildWeightTables(engine.get(), 2, tables), 0);
  // An entry is its weight times its index, so a single entry reveals the weight: -256 in table 0
  // and 768 in table 1.
  EXPECT_EQ(tables[0][3], -256 * 3);
  EXPECT_EQ(tables[1][255], 768 * 255);
  ASSERT_EQ(PceBuildWeightTables(engine.get(), 3, tables), 0);
  EXPECT_EQ(tables[3][1], -114);
  EXPECT_EQ(PceBuildWeightTables(engine.get(), 4, tables), -1);
  EXPECT_EQ(PceFreeEngineTables(engine.get()), 0);

  engine->settings.correctionSelector = 2; // fallback for kind 2, level-0 row for kind 3
  ASSERT_EQ(PceBuildWeightTables(engine.get(), 2, tables), 0);
  EXPECT_EQ(tables[0][10], 0);
  EXPECT_EQ(tables[1][1], 512);
  ASSERT_EQ(PceBuildWeightTables(engine.get(), 3, tables), 0);
  EXPECT_EQ(tables[0][1], -152);

  const uint32_t* luma[3] = {};
  ASSERT_EQ(PceBuildLumaTables(engine.get(), luma), 0);
  // The weights add up to 38 + 76 + 14 = 128, so the shift by 7 divides by their sum: 3800 + 11400
  // + 2800 = 18000, which gives 140.
  EXPECT_EQ((luma[0][100] + luma[1][150] + luma[2][200]) >> 7, (38u * 100 + 76 * 150 + 14 * 200) >> 7);
  EXPECT_EQ(PceFreeEngineTables(engine.get()), 0);
}
