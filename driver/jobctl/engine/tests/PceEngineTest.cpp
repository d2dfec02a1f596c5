/*
 * Drives the engine through its public calls and checks the codes, states and pixels that come
 * back. The path runs from engine to instance, then set-up with a source and a destination
 * description, then bands fed to the analysis, a closing feed that builds the pipeline, and
 * finally corrected lines. Calls made out of this order are tested for their refusal codes. The
 * helpers supply settings, tightly packed image descriptions and an owner that frees both handles,
 * so a test that stops at a failed assertion still releases them.
 */
#include "driver/jobctl/engine/PceEngine.h"
#include "driver/jobctl/engine/tests/EngineResources.h"
#include "driver/jobctl/engine/tests/SyntheticPhoto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Fields that are not named here stay zero through the value initialisation. A selector of -1
// switches its choice off, while 0 is a selector like the others.
PceSettings Settings(uint32_t mode, int32_t scene, int32_t correction, int32_t noise = 0, int32_t level = 5) {
  PceSettings s{};
  s.size = kPceSettingsSize;
  s.mode = mode;
  s.sceneSelector = scene;
  s.correctionSelector = correction;
  s.level = level;
  s.noiseFlag = noise;
  s.further[2] = 1;
  return s;
}

// Rows are packed at three bytes a pixel without padding to a four-byte boundary, so a 1 x 1
// description has a row of 3 bytes. Buffers passed along with it must be laid out the same way.
PceImageDesc Desc(int32_t width, int32_t height, uint32_t format = 1) {
  return {width, height, 24, format, width * 3, {0, 0, 0}};
}

// Resolutions are fixed point with 16 fraction bits: 240 is 0xF0, and shifted left by 16 it gives
// 0xF00000.
constexpr uint32_t k240Dpi = 0xF00000;

// Starts zeroed in SetUpInstance, so the margins and the scale kind can be read even after a
// set-up that was refused before writing them.
struct SetupResult {
  int32_t code;
  int32_t margins[4];
  int32_t scaleKind;
};

// Both destination and resolution are read and written: a set-up that scales replaces them with
// the size and resolution it settled on. A test that reuses the variables passes on whatever the
// previous call left there.
SetupResult SetUpInstance(PceInstance* instance, int32_t kind, const PceImageDesc& source, PceImageDesc* destination,
                  uint32_t* resolution, int32_t noCorrection = 0) {
  SetupResult r{};
  r.code = PceSetupInstance(instance, kind, &source, destination, resolution, 1, &r.margins[0], &r.margins[1],
                            &r.margins[2], &r.margins[3], &r.scaleKind, 1, noCorrection);
  return r;
}

// Owns one engine and at most one instance. The constructor cannot stop a test, so it keeps the
// creation code for the caller to assert on before going further.
class Engine {
 public:
  Engine(int32_t settingsGiven, int32_t scaling, const PceSettings& settings) {
    code = PceCreateEngine(settingsGiven, scaling, &settings, nullptr, &engine, EngineResourceModule());
  }
  // The instance goes first because it was created from the engine. The null checks cover a failed
  // creation and tests that never ask for an instance.
  ~Engine() {
    if (instance != nullptr) PceDestroyInstance(instance);
    if (engine != nullptr) PceDestroyEngine(engine);
  }
  // Call it once per object: the member holds a single pointer, and a second call would overwrite
  // the first instance without destroying it. EXPECT is used because gtest's ASSERT macros need a
  // function returning void.
  PceInstance* NewInstance() {
    EXPECT_EQ(PceCreateInstance(engine, nullptr, &instance), 0);
    return instance;
  }

  int32_t code = 0;
  PceEngine* engine = nullptr;
  PceInstance* instance = nullptr;
};

} // namespace

TEST(PceEngine, CreationChecks) {
  // A non-null start value shows that the refused creation itself writes null to the handle,
  // rather than leaving it untouched.
  PceEngine* engine = reinterpret_cast<PceEngine*>(1);
  const PceSettings mode2 = Settings(2, 1, 0);
  EXPECT_EQ(PceCreateEngine(1, 1, &mode2, nullptr, &engine, nullptr), PCE_NULL_HANDLE);
  EXPECT_EQ(engine, nullptr);
  // Mode 4 is created without a resource module, whereas the same null module is refused for mode
  // 2 above.
  const PceSettings mode4 = Settings(4, 7, -1);
  ASSERT_EQ(PceCreateEngine(1, 1, &mode4, nullptr, &engine, nullptr), 0);
  EXPECT_EQ(PceDestroyEngine(engine), 0);

  // The first two arguments are flags: with both at 0 the engine would have no work, and 2 is
  // outside their range. Null settings are refused when the first flag says they are given.
  EXPECT_EQ(PceCreateEngine(0, 0, &mode4, nullptr, &engine, nullptr), PCE_BAD_ARGUMENT);
  EXPECT_EQ(engine, nullptr);
  EXPECT_EQ(PceCreateEngine(2, 1, &mode4, nullptr, &engine, nullptr), PCE_BAD_ARGUMENT);
  EXPECT_EQ(PceCreateEngine(1, 1, nullptr, nullptr, &engine, nullptr), PCE_NULL_POINTER);
  EXPECT_EQ(PceCreateEngine(1, 1, &mode4, nullptr, nullptr, nullptr), PCE_NULL_POINTER);

  PceProfileRequest request{1, 0, 0, "/nonexistent.rp", 1, 0};
  const PceSettings mode1 = Settings(1, 1, 0);
  EXPECT_EQ(PceCreateEngine(1, 1, &mode1, &request, &engine, EngineResourceModule()), PCE_BAD_ARGUMENT);
  const PceSettings mode3 = Settings(3, 3, 0);
  request.kind = 2;
  EXPECT_EQ(PceCreateEngine(1, 1, &mode3, &request, &engine, nullptr), PCE_BAD_ARGUMENT);
  // A profile path longer than the engine's 259-byte field is refused
  // rather than cut to the name of another file; one that fits is taken.
  request.kind = 1;
  request.profileType = 0;
  // The slash and 259 letters make 260 characters, one above the limit. Cutting the string to 259
  // below gives the longest path that is accepted, so the two cases sit on either side of the
  // boundary.
  const std::string longPath = "/" + std::string(259, 'p');
  request.path = longPath.c_str();
  EXPECT_EQ(PceCreateEngine(1, 1, &mode3, &request, &engine, nullptr), PCE_BAD_ARGUMENT);
  EXPECT_EQ(engine, nullptr);
  const std::string fittingPath = longPath.substr(0, 259);
  request.path = fittingPath.c_str();
  ASSERT_EQ(PceCreateEngine(1, 1, &mode3, &request, &engine, nullptr), 0);
  EXPECT_STREQ(engine->profilePath, fittingPath.c_str());
  EXPECT_EQ(PceDestroyEngine(engine), 0);
  request.path = "/nonexistent.rp";
  // A missing profile file is no failure; profile type 0 builds the gamma transform.
  request.kind = 1;
  request.profileType = 0;
  ASSERT_EQ(PceCreateEngine(1, 1, &mode3, &request, &engine, nullptr), 0);
  EXPECT_EQ(engine->gammaTransform, 1);
  EXPECT_EQ(engine->profile.applied, 0);
  PceInstance* instance = nullptr;
  // An instance can bring its own settings, and these are checked again: scene 2 is refused in
  // mode 3, although the engine was made with scene 3. Passing null instead is accepted.
  const PceSettings badScene = Settings(3, 2, 0);
  EXPECT_EQ(PceCreateInstance(engine, &badScene, &instance), PCE_BAD_ARGUMENT);
  EXPECT_EQ(instance, nullptr);
  ASSERT_EQ(PceCreateInstance(engine, nullptr, &instance), 0);
  EXPECT_EQ(instance->colourTransform, 1);
  EXPECT_EQ(PceDestroyInstance(instance), 0);
  EXPECT_EQ(PceDestroyEngine(engine), 0);
  EXPECT_EQ(PceDestroyEngine(nullptr), PCE_NULL_HANDLE);
  EXPECT_EQ(PceCreateInstance(nullptr, nullptr, &instance), PCE_NULL_HANDLE);
}

TEST(PceEngine, GrainPatternsAreLoadedFromTheResourceModule) {
  ASSERT_NE(EngineResourceModule(), nullptr);
  struct {
    int32_t correction;
    std::vector<int32_t> ids; // in the engine's resource slots
  } cases[] = {{2, {3, 2, 1}}, {3, {4}}};
  // Correction 2 fills all three slots, with pattern 3 in slot 0 down to pattern 1 in slot 2.
  // Correction 3 fills slot 0 alone, and the other two must stay null.
  for (const auto& c : cases) {
    const PceSettings settings = Settings(1, 1, c.correction);
    PceEngine* engine = nullptr;
    ASSERT_EQ(PceCreateEngine(1, 1, &settings, nullptr, &engine, EngineResourceModule()), 0);
    for (size_t i = 0; i < 3; ++i) {
      if (i >= c.ids.size()) {
        EXPECT_EQ(engine->resourceData[i], nullptr);
        continue;
      }
      const std::vector<uint8_t> expected = GeneratedPattern(c.ids[i]);
      // An empty pattern would make the comparison below cover zero bytes and succeed without
      // testing anything.
      ASSERT_FALSE(expected.empty());
      ASSERT_NE(engine->resourceData[i], nullptr);
      EXPECT_EQ(std::memcmp(engine->resourceData[i], expected.data(), expected.size()), 0) << c.ids[i];
    }
    EXPECT_EQ(PceDestroyEngine(engine), 0);
  }
}

TEST(PceEngine, AModuleWithoutThePatternsIsAMissingResource) {
  // Its address serves as a handle that can be read but has no module image behind it.
  int foreign = 0;
  // The test program itself is a module with no resources; the other is no module at all.
  for (HMODULE module : {GetModuleHandleW(nullptr), reinterpret_cast<HMODULE>(&foreign)}) {
    for (int32_t correction : {2, 3}) {
      const PceSettings settings = Settings(1, 1, correction);
      PceEngine* engine = nullptr;
      EXPECT_EQ(PceCreateEngine(1, 1, &settings, nullptr, &engine, module), PCE_MISSING_RESOURCE) << correction;
      EXPECT_EQ(engine, nullptr);
    }
  }
  // Corrections that need no pattern do not look.
  const PceSettings plain = Settings(1, 1, 1);
  PceEngine* engine = nullptr;
  ASSERT_EQ(PceCreateEngine(1, 1, &plain, nullptr, &engine, GetModuleHandleW(nullptr)), 0);
  EXPECT_EQ(PceDestroyEngine(engine), 0);
}

TEST(PceEngine, QueryCorrections) {
  // The format is both input and output: a successful query adds the bottom-up flag to it. The
  // second query therefore starts with the flag already set and is accepted all the same.
  uint32_t format = 2;
  int32_t out[4] = {};
  const PceSettings nothing = Settings(1, -1, -1);
  EXPECT_EQ(PceQueryCorrections(&format, &out[0], &out[1], &out[2], &out[3], 0, 1, 1, &nothing), 0);
  EXPECT_EQ(format, 2u | kPceBottomUp);
  EXPECT_EQ(out[1], 0);
  const PceSettings scene = Settings(1, 1, -1);
  EXPECT_EQ(PceQueryCorrections(&format, &out[0], &out[1], &out[2], &out[3], 0, 1, 1, &scene), 0);
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(out[3], 1);
  format = 3;
  EXPECT_EQ(PceQueryCorrections(&format, &out[0], &out[1], &out[2], &out[3], 1, 0, 0, &scene), PCE_BAD_ARGUMENT);
  // The refused query still writes the format: 3 comes back as the bare flag, with the format
  // number removed.
  EXPECT_EQ(format, kPceBottomUp);
  EXPECT_EQ(PceQueryCorrections(nullptr, &out[0], &out[1], &out[2], &out[3], 0, 1, 1, &scene), PCE_NULL_POINTER);
}

TEST(PceEngine, SetupRefusals) {
  Engine e(1, 1, Settings(1, 1, 0));
  ASSERT_EQ(e.code, 0);
  PceInstance* instance = e.NewInstance();
  EXPECT_EQ(PceFeedBand(instance, 0, 0, nullptr, nullptr, 1), 0); // before set-up: ignored
  EXPECT_EQ(instance->analysisState, kPceNotPrepared);
  uint32_t dpi = k240Dpi;
  PceImageDesc destination = Desc(100, 100, 1);
  EXPECT_EQ(SetUpInstance(instance, 0, Desc(100, 100, 2), &destination, &dpi).code, PCE_FORMATS_DIFFER);
  // This is 256 in the 16-bit fixed-point form, a resolution the set-up does not take.
  uint32_t wrong = 0x1000000;
  EXPECT_EQ(SetUpInstance(instance, 0, Desc(100, 100, 1), &destination, &wrong).code, PCE_BAD_RESOLUTION);
  // Succeeds on the same instance, so the two refusals above have not marked it as set up. Only a
  // successful set-up blocks the next one.
  ASSERT_EQ(SetUpInstance(instance, 0, Desc(300, 300, 1), &destination, &dpi).code, 0);
  EXPECT_EQ(SetUpInstance(instance, 0, Desc(300, 300, 1), &destination, &dpi).code, PCE_ALREADY_SET_UP);

  // Without correction and without scaling there is nothing to do.
  Engine plain(0, 1, Settings(1, -1, -1));
  ASSERT_EQ(plain.code, 0);
  PceInstance* idle = plain.NewInstance();
  // Scaling is enabled for this engine, but equal sizes leave it without work.
  PceImageDesc same = Desc(100, 100);
  EXPECT_EQ(SetUpInstance(idle, 1, Desc(100, 100), &same, &dpi).code, PCE_NOTHING_TO_DO);
  EXPECT_EQ(idle->setUp, 0);
}

TEST(PceEngine, SetupAt240DpiEnlargesByTwo) {
  Engine e(1, 1, Settings(1, 1, 0));
  ASSERT_EQ(e.code, 0);
  PceInstance* instance = e.NewInstance();
  uint32_t dpi = k240Dpi;
  // The destination is only the wanted size. Set-up returns 2 x 60 - 1 = 119 by 2 x 40 - 1 = 79,
  // because doubling puts one new pixel between neighbours and none after the last.
  PceImageDesc destination = Desc(150, 100);
  const SetupResult r = SetUpInstance(instance, 1, Desc(60, 40), &destination, &dpi);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.scaleKind, 2);
  EXPECT_EQ(destination.height, 79);
  EXPECT_EQ(destination.width, 119);
  // The resolution shrinks with the height, so 79 rows cover the length that 100 rows would have
  // at 240 dpi, giving about 189.6. Dividing first matters: 15728640 / 100 is cut to 157286, and
  // times 79 that is 12425594, whereas multiplying first would give 12425625.
  EXPECT_EQ(dpi, (k240Dpi / 100) * 79);
  EXPECT_EQ(r.margins[0], 1);
  EXPECT_EQ(r.margins[2], 2);
  EXPECT_EQ(instance->scalingActive, 1);
}

TEST(PceEngine, BandFeedAnalysesAndThenRefusesFurtherBands) {
  Engine e(1, 1, Settings(1, 1, 0));
  ASSERT_EQ(e.code, 0);
  PceInstance* instance = e.NewInstance();
  const SyntheticPhoto photo(640, 480);
  uint32_t dpi = k240Dpi;
  PceImageDesc destination = Desc(640, 480);
  ASSERT_EQ(SetUpInstance(instance, 0, Desc(640, 480), &destination, &dpi).code, 0);
  uint8_t pixel[3] = {};
  const PceImageDesc one = Desc(1, 1);
  // Set-up alone is not enough to process pixels; the pipeline exists only after the closing feed
  // below.
  EXPECT_EQ(PceProcessRect(instance, 0, 0, 1, 1, &one, pixel, 0, 0), PCE_PIPELINE_NOT_BUILT);
  // Four bands of 100 rows and a last one of 80, each described by its own height and placed by
  // its top row.
  for (int32_t top = 0; top < 480; top += 100) {
    const int32_t rows = std::min(100, 480 - top);
    std::vector<uint8_t> band = photo.Rows(top, rows);
    const PceImageDesc desc = Desc(640, rows);
    ASSERT_EQ(PceFeedBand(instance, 0, top, &desc, band.data(), 0), 0);
  }
  EXPECT_EQ(instance->analysisState, kPceAnalysing);
  // A last argument of 1 ends the picture and needs no band. This call moves the state from
  // analysing to pipeline built.
  EXPECT_EQ(PceFeedBand(instance, 0, 0, nullptr, nullptr, 1), 0);
  EXPECT_EQ(instance->analysisState, kPcePipelineBuilt);
  EXPECT_EQ(instance->result.flags & kPceResultValid, kPceResultValid);
  EXPECT_EQ(PceFeedBand(instance, 0, 0, nullptr, nullptr, 1), PCE_ALREADY_SET_UP);
  // The pipeline is already built, yet the code is not the one from the line above, so the range
  // of the last argument is checked before the state.
  EXPECT_EQ(PceFeedBand(instance, 0, 0, nullptr, nullptr, 2), PCE_BAD_ARGUMENT);
}

// A picture the analysis refuses, under 240 pixels on a side, keeps the tint
// of a monochrome scene and nothing that needs the analysis: Monochrome
// turns it into its luma as it is (no levels, brightness or contrast of the
// analysis), Sepia into browns. A scene without a tint is refused as before,
// and the picture is printed uncorrected.
TEST(PceEngine, APictureTooSmallToAnalyseKeepsItsScenesTint) {
  enum Looks { kRefused, kGrey, kBrown };
  // The sizes 239 x 320 and 320 x 239 miss the limit by one pixel on one side only, which shows
  // that either side is enough.
  const struct {
    const char* name;
    int32_t scene, width, height;
    Looks looks;
  } cases[] = {{"Monochrome", 7, 80, 60, kGrey},       {"Monochrome", 7, 239, 320, kGrey},
               {"Sepia", 3, 240, 160, kBrown},         {"Sepia", 3, 320, 239, kBrown},
               {"automatic correction", 1, 240, 160, kRefused}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.width << " x " << c.height);
    Engine e(1, 1, Settings(0, c.scene, -1));
    ASSERT_EQ(e.code, 0);
    PceInstance* instance = e.NewInstance();
    const PceImageDesc rows = Desc(c.width, c.height);
    PceImageDesc destination = rows;
    uint32_t dpi = k240Dpi;
    // Line mode is a code other than 0 but no failure: the instance is set up and takes bands and
    // lines afterwards.
    ASSERT_EQ(SetUpInstance(instance, 0, rows, &destination, &dpi).code, PCE_LINE_MODE);
    const std::vector<uint8_t> pixels = SyntheticPhoto(c.width, c.height).Rows(0, c.height);
    if (c.looks == kRefused) {
      // The refusal arrives with the band that completes the picture, before any closing call.
      EXPECT_EQ(PceFeedBand(instance, 0, 0, &rows, pixels.data(), 0), PCE_ANALYSIS_REFUSED);
      continue;
    }
    ASSERT_EQ(PceFeedBand(instance, 0, 0, &rows, pixels.data(), 0), 0);
    ASSERT_EQ(PceFeedBand(instance, 0, 0, nullptr, nullptr, 1), 0);
    // Feeding succeeded without a valid analysis, so callers must look at this flag and not at the
    // return code to know whether the picture was analysed.
    EXPECT_EQ(instance->result.flags & kPceResultValid, 0u) << "analysed";
    std::vector<uint8_t> out(pixels.size());
    ASSERT_EQ(PceCorrectLines(instance, &rows, pixels.data(), &destination, out.data()), 0);
    double warmth = 0;
    for (std::size_t i = 0; i < out.size(); i += 3) {
      const uint8_t* p = &out[i];
      if (c.looks == kGrey) {
        // The weights add up to 128 and the 64 rounds to nearest: a pixel of 100, 50, 200 gives
        // (3800 + 3800 + 2800 + 64) / 128 = 81.
        const int luma = (38 * pixels[i] + 76 * pixels[i + 1] + 14 * pixels[i + 2] + 64) / 128;
        ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << "pixel " << i / 3 << " is not grey";
        ASSERT_NEAR(p[0], luma, 3) << "pixel " << i / 3;
      } else {
        // Equality is allowed because black and white pixels have no room for a tint. Plain grey
        // would pass too, which is why the mean difference of red and blue is checked after the
        // loop.
        ASSERT_TRUE(p[0] >= p[1] && p[1] >= p[2]) << "pixel " << i / 3 << " is not brown";
        warmth += p[0] - p[2];
      }
    }
    if (c.looks == kBrown) EXPECT_GT(warmth / static_cast<double>(out.size() / 3), 20.0);
  }
}

TEST(PceEngine, BottomUpBandIsReadFromItsLastRow) {
  const SyntheticPhoto photo(320, 240);
  std::vector<uint8_t> topDown = photo.Rows(0, 240);
  std::vector<uint8_t> bottomUp(topDown.size());
  for (int32_t y = 0; y < 240; ++y) {
    // A row is 320 x 3 = 960 bytes; row 0 lands in row 239 and the other way round.
    std::copy_n(topDown.begin() + y * 960, 960, bottomUp.begin() + (239 - y) * 960);
  }
  // These point into the instances, so both engines are declared outside the loop and live until
  // the comparisons are done.
  PceAnalysisWork* works[2] = {};
  Engine a(1, 1, Settings(1, 1, 0));
  Engine b(1, 1, Settings(1, 1, 0));
  Engine* engines[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    PceInstance* instance = engines[i]->NewInstance();
    uint32_t dpi = k240Dpi;
    PceImageDesc destination = Desc(320, 240);
    ASSERT_EQ(SetUpInstance(instance, 0, Desc(320, 240), &destination, &dpi).code, 0);
    // Only the band's description carries the flag; both set-ups are identical. The bitwise or
    // belongs to the second branch of the conditional, so the first engine gets plain format 1.
    PceImageDesc desc = Desc(320, 240, i == 0 ? 1 : 1 | kPceBottomUp);
    ASSERT_EQ(PceFeedBand(instance, 0, 0, &desc, (i == 0 ? topDown : bottomUp).data(), 0), 0);
    works[i] = &instance->work;
  }
  ASSERT_NE(works[0]->reducedImage, nullptr);
  EXPECT_EQ(std::memcmp(works[0]->reducedImage, works[1]->reducedImage, 320 * 240 * 3), 0);
  EXPECT_EQ(std::memcmp(works[0]->luma, works[1]->luma, sizeof works[0]->luma), 0);
}

TEST(PceEngine, LineModeAndLineCorrection) {
  // No effect and no noise reduction: rows need no neighbourhood.
  Engine e(1, 1, Settings(1, -1, -1));
  ASSERT_EQ(e.code, 0);
  PceInstance* instance = e.NewInstance();
  uint32_t dpi = k240Dpi;
  PceImageDesc destination = Desc(4, 2);
  // Scene -1 switches the automatic corrections off: rows are copied as they are.
  EXPECT_EQ(SetUpInstance(instance, 0, Desc(4, 2), &destination, &dpi).code, PCE_LINE_MODE);
  EXPECT_EQ(instance->correctionActive, 0);
  uint8_t source[24];
  // The largest value is 23 x 10 = 230, so all 24 bytes are distinct and any swapped row or
  // channel would show.
  for (int i = 0; i < 24; ++i) source[i] = static_cast<uint8_t>(i * 10);
  uint8_t copy[24] = {};
  // The flag on the source does not turn the rows here: with correction inactive the bytes must
  // arrive in their original order.
  PceImageDesc flipped = Desc(4, 2, 1 | kPceBottomUp);
  EXPECT_EQ(PceCorrectLines(instance, &flipped, source, &destination, copy), 0);
  EXPECT_EQ(std::memcmp(copy, source, 24), 0);

  Engine scene(1, 1, Settings(1, 1, -1));
  PceInstance* active = scene.NewInstance();
  PceImageDesc target = Desc(4, 2);
  EXPECT_EQ(SetUpInstance(active, 0, Desc(4, 2), &target, &dpi).code, PCE_LINE_MODE);
  uint8_t in[24] = {};
  uint8_t out[24] = {};
  const PceImageDesc rows = Desc(4, 2);
  // With scene 1 the correction is active and needs the pipeline, but no band has been fed, so the
  // lines are refused instead of being copied.
  EXPECT_EQ(PceCorrectLines(active, &rows, in, &rows, out), PCE_PIPELINE_NOT_BUILT);
  EXPECT_EQ(PceCorrectLines(nullptr, &rows, in, &rows, out), PCE_NULL_HANDLE);
  // This instance still has no pipeline, so the null-pointer code shows that pointers are checked
  // before the state.
  EXPECT_EQ(PceCorrectLines(active, &rows, nullptr, &rows, out), PCE_NULL_POINTER);
}
