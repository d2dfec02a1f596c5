// The pipeline: the source stage's pieces, the stages' windows and rings,
// the enlargement stages, and rectangles pulled through the engine's entry
// points.

#include "driver/jobctl/engine/PceCores.h"
#include "driver/jobctl/engine/PceEngine.h"
#include "driver/jobctl/engine/pipeline/PcePipeline.h"
#include "driver/jobctl/engine/pipeline/PceSourceStage.h"
#include "driver/jobctl/engine/pipeline/PceStages.h"
#include "driver/jobctl/engine/tests/EngineResources.h"
#include "driver/jobctl/engine/tests/SyntheticPhoto.h"
#include "platform/base/runtime/GlobalMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <sched.h>

namespace {

PceSettings Settings(int32_t scene, int32_t correction, int32_t noise = 0, uint32_t mode = 1) {
  PceSettings s{};
  s.size = kPceSettingsSize;
  s.mode = mode;
  s.sceneSelector = scene;
  s.correctionSelector = correction;
  s.level = 5;
  s.noiseFlag = noise;
  return s;
}

PceImageDesc Desc(int32_t width, int32_t height, uint32_t format = 1) {
  const int32_t bytes = (format & 0xFFFF) >= 4 ? 4 : 3;
  return {width, height, 8 * bytes, format, width * bytes, {0, 0, 0}};
}

// An engine and one instance, set up for a source and a destination.
struct Picture {
  PceEngine* engine = nullptr;
  PceInstance* instance = nullptr;
  PceImageDesc destination{};
  int32_t setUp = -1;

  Picture(const PceSettings& settings, const PceImageDesc& source, int32_t kind = 0, int32_t destinationHeight = 0,
          uint32_t destinationFormat = 0) {
    EXPECT_EQ(PceCreateEngine(1, 1, &settings, nullptr, &engine, EngineResourceModule()), 0);
    EXPECT_EQ(PceCreateInstance(engine, nullptr, &instance), 0);
    destination = source;
    if (destinationHeight != 0) destination.height = destinationHeight;
    if (destinationFormat != 0) destination.format = destinationFormat;
    uint32_t dpi = 0xF00000;
    int32_t margins[4];
    int32_t scaleKind = 0;
    setUp = PceSetupInstance(instance, kind, &source, &destination, &dpi, 1, &margins[0], &margins[1], &margins[2],
                             &margins[3], &scaleKind, 1, 0);
  }
  ~Picture() {
    PceReleasePieces(instance, 0, 0, 1 << 30, 1 << 30);
    PceDestroyInstance(instance);
    PceDestroyEngine(engine);
  }
  // Feeds the whole photograph as one band and the final call.
  int32_t Feed(const PceImageDesc& desc, const std::vector<uint8_t>& pixels) {
    if (int32_t r = PceFeedBand(instance, 0, 0, &desc, pixels.data(), 0); r != 0) return r;
    return PceFeedBand(instance, 0, 0, nullptr, nullptr, 1);
  }
  std::vector<uint8_t> Rect(int32_t left, int32_t top, int32_t width, int32_t height) {
    const int32_t bytes = destination.format & 0xFFFF ? (destination.bitsPerPixel / 8) : 3;
    PceImageDesc out = destination;
    out.width = width;
    out.height = height;
    out.stride = width * bytes;
    std::vector<uint8_t> pixels(static_cast<size_t>(out.stride) * height, 0xAB);
    EXPECT_EQ(PceProcessRect(instance, 0, 0, 0, 0, &out, pixels.data(), left, top), 0);
    return pixels;
  }
};

std::vector<uint8_t> Solid(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> pixels;
  for (int32_t i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {r, g, b});
  return pixels;
}

// An upstream stage of the tests: hands out the rows of an image it holds,
// repeating the last row of the rectangle, and records what it was asked.
struct FakeUpstream {
  int32_t width;
  std::vector<std::vector<uint8_t>> rows; // 64 bytes before each row, room after it
  int32_t rect[4] = {};
  int32_t row = 0;

  FakeUpstream(int32_t w, int32_t h, const std::function<uint8_t(int32_t, int32_t)>& value) : width(w) {
    for (int32_t y = 0; y < h; ++y) {
      std::vector<uint8_t> bytes(64 + 3 * (w + 40), 0xFF);
      for (int32_t x = 0; x < w; ++x) std::fill_n(bytes.begin() + 64 + 3 * x, 3, value(y, x));
      rows.push_back(bytes);
    }
  }
  uint8_t* Line() { return rows[row].data() + 64 + 3 * rect[0]; }
  PceStageOps Ops() {
    return {[](void* s, int32_t l, int32_t t, int32_t r, int32_t b) {
              auto* f = static_cast<FakeUpstream*>(s);
              f->rect[0] = l, f->rect[1] = t, f->rect[2] = r, f->rect[3] = b;
              return 0;
            },
            [](void* s, uint8_t** line, int32_t**, int32_t) {
              auto* f = static_cast<FakeUpstream*>(s);
              f->row = f->rect[1];
              *line = f->Line();
              return 0;
            },
            [](void* s, uint8_t** line, int32_t**) {
              auto* f = static_cast<FakeUpstream*>(s);
              if (f->row < f->rect[3]) ++f->row;
              *line = f->Line();
              return 0;
            },
            [](void*) { return 0; },
            [](void*, int32_t*, int32_t*, int32_t*, int32_t*) { return 0; },
            [](void*, int32_t*, int32_t*, int32_t*, int32_t*) { return 0; }};
  }
};

// A stage created on an instance with the fake as its upstream.
struct StageOnFake {
  void* stage = nullptr;
  PceStageOps ops{};
  int32_t created = -1;
  StageOnFake(PceStageCreateFn create, PceStageCellsFn cellsOf, PceInstance* instance, int32_t ring,
              FakeUpstream* fake) {
    created = create(instance, &stage, &ops, ring);
    if (created != 0) return;
    PceStageOps* cells = nullptr;
    void** upstream = nullptr;
    cellsOf(stage, &cells, &upstream);
    *cells = fake->Ops();
    *upstream = fake;
  }
  ~StageOnFake() {
    if (stage != nullptr) ops.release(stage);
  }
};

} // namespace

TEST(PceSourceStage, PiecesColumnsAndRows) {
  // No correction: the pipeline is the source stage and the reordering copy.
  Picture p(Settings(-1, -1), Desc(8, 6));
  ASSERT_EQ(p.setUp, PCE_LINE_MODE);
  const PceImageDesc left = Desc(4, 6);
  const std::vector<uint8_t> red = Solid(4, 6, 200, 0, 0);
  ASSERT_EQ(PceRegisterPiece(p.instance, 0, 0, &left, red.data()), 0);
  std::vector<uint8_t> out = p.Rect(0, 0, 8, 6);
  EXPECT_EQ(out[3 * 3], 200);
  for (int32_t k = 3 * 4; k < 3 * 8; ++k) ASSERT_EQ(out[k], 255) << "uncovered columns are white";

  // A later piece wins where they overlap; a piece beyond the image is
  // clipped; one wholly outside is not counted.
  const std::vector<uint8_t> blue = Solid(4, 6, 0, 0, 200);
  ASSERT_EQ(PceRegisterPiece(p.instance, 2, 0, &left, blue.data()), 0);
  ASSERT_EQ(PceRegisterPiece(p.instance, 6, -2, &left, blue.data()), 0);
  ASSERT_EQ(PceRegisterPiece(p.instance, 20, 0, &left, blue.data()), 0);
  EXPECT_EQ(p.instance->sourceStage->count, 3);
  out = p.Rect(0, 0, 8, 6);
  EXPECT_EQ(out[3 * 1], 200);
  EXPECT_EQ(out[3 * 2 + 2], 200);
  EXPECT_EQ(out[3 * 2], 0);
  EXPECT_EQ(out[3 * 7 + 2], 200);

  // Releasing a rectangle that only partly covers a piece keeps it.
  EXPECT_EQ(PceReleasePieces(p.instance, 0, 0, 3, 5), 0);
  EXPECT_EQ(p.instance->sourceStage->count, 2);
  EXPECT_EQ(PceReleasePieces(p.instance, 0, 0, 4, 3), 0);
  EXPECT_EQ(p.instance->sourceStage->count, 2);
  out = p.Rect(0, 0, 8, 6);
  EXPECT_EQ(out[0], 255);

  // Rows asked below the rectangle repeat its last row.
  PcePipeline* pipeline = p.instance->pipeline;
  pipeline->ops.beginRect(pipeline->first, 0, 4, 7, 5);
  uint8_t* line = nullptr;
  pipeline->ops.firstLine(pipeline->first, &line, nullptr, 0);
  pipeline->ops.nextLine(pipeline->first, &line, nullptr);
  uint8_t* again = nullptr;
  pipeline->ops.nextLine(pipeline->first, &again, nullptr);
  EXPECT_EQ(again, line);
}

TEST(PceSourceStage, PiecePoolGrowsPastABlock) {
  Picture p(Settings(-1, -1), Desc(600, 2));
  const PceImageDesc one = Desc(1, 2);
  const std::vector<uint8_t> pixel = Solid(1, 2, 9, 8, 7);
  for (int32_t x = 0; x < 600; ++x) ASSERT_EQ(PceRegisterPiece(p.instance, x, 0, &one, pixel.data()), 0);
  EXPECT_EQ(p.instance->sourceStage->count, 600);
  const std::vector<uint8_t> out = p.Rect(0, 0, 600, 2);
  EXPECT_EQ(out[3 * 599 + 1], 8);
  EXPECT_EQ(PceReleasePieces(p.instance, 0, 0, 599, 1), 0);
  EXPECT_EQ(p.instance->sourceStage->count, 0);
}

TEST(PceSourceStage, ChannelPositionsAndRowOrder) {
  // Two pixels a row, two rows, every byte its own value. The source stage
  // hands on red, green, blue from the format's channel positions (code 1:
  // red 0, green 1, blue 2; code 2: 2, 1, 0; code 4: 1, 2, 3; code 8: 2, 1,
  // 0); the destination, bottom-up, is written from its last row with the
  // channels back at the same positions and a spare byte left untouched.
  const struct {
    uint32_t format;
    std::vector<uint8_t> pixels;   // row 0, then row 1
    std::vector<uint8_t> firstRow; // red, green, blue of row 0
    std::vector<uint8_t> written;  // the bottom-up destination
  } cases[] = {
      {1, {10, 20, 30, 11, 21, 31, 12, 22, 32, 13, 23, 33}, {10, 20, 30, 11, 21, 31},
       {12, 22, 32, 13, 23, 33, 10, 20, 30, 11, 21, 31}},
      {2, {10, 20, 30, 11, 21, 31, 12, 22, 32, 13, 23, 33}, {30, 20, 10, 31, 21, 11},
       {12, 22, 32, 13, 23, 33, 10, 20, 30, 11, 21, 31}},
      {4, {99, 10, 20, 30, 98, 11, 21, 31, 97, 12, 22, 32, 96, 13, 23, 33}, {10, 20, 30, 11, 21, 31},
       {0xAB, 12, 22, 32, 0xAB, 13, 23, 33, 0xAB, 10, 20, 30, 0xAB, 11, 21, 31}},
      {8, {10, 20, 30, 99, 11, 21, 31, 98, 12, 22, 32, 97, 13, 23, 33, 96}, {30, 20, 10, 31, 21, 11},
       {12, 22, 32, 0xAB, 13, 23, 33, 0xAB, 10, 20, 30, 0xAB, 11, 21, 31, 0xAB}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const PceImageDesc source = Desc(2, 2, c.format);
    Picture p(Settings(-1, -1), source, 0, 0, c.format | kPceBottomUp);
    ASSERT_TRUE(p.setUp == 0 || p.setUp == PCE_LINE_MODE) << p.setUp;
    ASSERT_EQ(PceRegisterPiece(p.instance, 0, 0, &source, c.pixels.data()), 0);
    // Without corrections the stage at the output end is the source stage.
    PcePipeline* pipeline = p.instance->pipeline;
    ASSERT_EQ(pipeline->first, static_cast<void*>(p.instance->sourceStage));
    pipeline->ops.beginRect(pipeline->first, 0, 0, 1, 1);
    uint8_t* line = nullptr;
    pipeline->ops.firstLine(pipeline->first, &line, nullptr, 0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(line, line + 6), c.firstRow);
    EXPECT_EQ(p.Rect(0, 0, 2, 2), c.written);
  }
}

TEST(PcePipeline, EnlargementByTwoAndThree) {
  const struct {
    int32_t destinationHeight, kind, width, height;
  } cases[] = {{100, 2, 2 * 60 - 1, 2 * 40 - 1}, {200, 3, 3 * 60, 3 * 40}};
  for (const auto& c : cases) {
    Picture p(Settings(-1, -1), Desc(60, 40), 1, c.destinationHeight);
    ASSERT_EQ(p.setUp, 0);
    EXPECT_EQ(p.instance->scaleKind, c.kind);
    EXPECT_EQ(p.destination.width, c.width);
    EXPECT_EQ(p.destination.height, c.height);
    const std::vector<uint8_t> grey = Solid(60, 40, 90, 90, 90);
    const PceImageDesc source = Desc(60, 40);
    ASSERT_EQ(PceRegisterPiece(p.instance, 0, 0, &source, grey.data()), 0);
    // Rectangles at any phase of the enlargement keep a flat picture flat.
    for (auto [left, top] : {std::pair{0, 0}, std::pair{c.width - 7, c.height - 5}, std::pair{5, 7}}) {
      const std::vector<uint8_t> out = p.Rect(left, top, 7, 5);
      for (uint8_t v : out) ASSERT_EQ(v, 90) << c.kind << " at " << left << ", " << top;
    }
  }
}

TEST(PcePipeline, NoiseLevelZeroPassesPicturesThrough) {
  // Noise reduction asked for, but an ISO 100 picture needs none: the
  // noise stage copies its lines.
  PceShotInfo shot{};
  shot.valid = 1;
  shot.hasIsoSpeed = 1;
  shot.isoSpeed = 100;
  shot.hasFocalPlaneX = shot.hasFocalPlaneY = shot.hasFocalPlaneUnit = 1;
  shot.focalPlaneX = shot.focalPlaneY = {4000, 1};
  shot.focalPlaneUnit = 3;
  const SyntheticPhoto photo(320, 240);
  const std::vector<uint8_t> pixels = photo.Rows(0, 240);
  const PceImageDesc source = Desc(320, 240);
  Picture p(Settings(-1, -1, 1), source);
  ASSERT_EQ(p.setUp, 0);
  p.instance->imageInfo.shotInfo = &shot;
  ASSERT_EQ(p.Feed(source, pixels), 0);
  ASSERT_EQ(p.instance->levels.noiseLevel, 2);
  ASSERT_EQ(p.instance->decided.noiseLevel, 0);
  ASSERT_EQ(PceRegisterPiece(p.instance, 0, 0, &source, pixels.data()), 0);
  EXPECT_EQ(p.Rect(0, 0, 320, 240), pixels);
}

TEST(PcePipeline, CorrectedPhotographThroughEveryStage) {
  const SyntheticPhoto photo(320, 240);
  const std::vector<uint8_t> pixels = photo.Rows(0, 240);
  const PceImageDesc source = Desc(320, 240);
  const struct {
    PceSettings settings;
    int32_t kind, destinationHeight;
  } cases[] = {{Settings(1, 0, 1), 0, 0}, {Settings(1, 1), 0, 0}, {Settings(1, 2), 0, 0},
               {Settings(1, 3), 0, 0},    {Settings(1, 0), 1, 600}, {Settings(12, 0, 2, 4), 0, 0}};
  for (const auto& c : cases) {
    Picture p(c.settings, source, c.kind, c.destinationHeight);
    ASSERT_EQ(p.setUp, 0);
    ASSERT_EQ(p.Feed(source, pixels), 0);
    ASSERT_EQ(PceRegisterPiece(p.instance, 0, 0, &source, pixels.data()), 0);
    // The same pixels whether asked in one rectangle or in tiles (the
    // colour grid's dither phase runs on from line to line, and the stages
    // after it may double that one step).
    const std::vector<uint8_t> whole = p.Rect(0, 0, p.destination.width, p.destination.height);
    const std::vector<uint8_t> tile = p.Rect(0, 17, p.destination.width, 33);
    const size_t stride = static_cast<size_t>(p.destination.width) * 3;
    int32_t worst = 0;
    for (size_t k = 0; k < tile.size(); ++k) worst = std::max(worst, std::abs(tile[k] - whole[17 * stride + k]));
    EXPECT_LE(worst, 2) << "scene " << c.settings.sceneSelector << " effect " << c.settings.correctionSelector;
    EXPECT_NE(whole, pixels);
  }
}

TEST(PceStages, TheWideNoiseWindowRepeatsTheImagesEdges) {
  Picture p(Settings(12, 0, 2, 4), Desc(30, 30));
  PceSetChannelOrder(&p.instance->imageInfo, &p.instance->executor);
  FakeUpstream fake(30, 30, [](int32_t y, int32_t x) { return static_cast<uint8_t>(y * 8 + x); });
  StageOnFake noise(PceNoiseStageCreate, PceNoiseStageCells, p.instance, 1, &fake);
  ASSERT_EQ(noise.created, 0);
  ASSERT_EQ(PceNoiseStageWindow(noise.stage), 21);
  // A rectangle at the top right corner: the upstream is asked for ten
  // columns and rows more, cut at the image.
  EXPECT_EQ(noise.ops.beginRect(noise.stage, 25, 0, 29, 3), 0);
  EXPECT_EQ(fake.rect[0], 15);
  EXPECT_EQ(fake.rect[1], 0);
  EXPECT_EQ(fake.rect[2], 29);
  EXPECT_EQ(fake.rect[3], 13);
  uint8_t* line = nullptr;
  ASSERT_EQ(noise.ops.firstLine(noise.stage, &line, nullptr, 0), 0);
  // The first fetched row holds ten copies of the last image pixel after it.
  const uint8_t* first = fake.rows[0].data() + 64 + 3 * 15;
  for (int32_t k = 1; k <= 10; ++k) EXPECT_EQ(first[3 * (14 + k)], first[3 * 14]) << k;
  // Without noise rows in the executor the centre line (image row 0) comes
  // back as it was: the ten rows above the image are copies of row 0.
  for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(line[3 * x], 25 + x);
}

TEST(PceStages, RingKeepsTheLinesItHandedOut) {
  Picture p(Settings(-1, -1, 1), Desc(16, 20));
  PceSetChannelOrder(&p.instance->imageInfo, &p.instance->executor);
  FakeUpstream fake(16, 20, [](int32_t y, int32_t) { return static_cast<uint8_t>(10 + y); });
  StageOnFake noise(PceNoiseStageCreate, PceNoiseStageCells, p.instance, 5, &fake);
  ASSERT_EQ(noise.created, 0);
  noise.ops.beginRect(noise.stage, 0, 0, 15, 11);
  std::vector<uint8_t*> handed;
  for (int32_t y = 0; y < 12; ++y) {
    uint8_t* line = nullptr;
    if (y == 0) {
      noise.ops.firstLine(noise.stage, &line, nullptr, 0);
    } else {
      noise.ops.nextLine(noise.stage, &line, nullptr);
    }
    handed.push_back(line);
    // The last five lines handed out are intact.
    for (int32_t back = 0; back < 5 && back <= y; ++back) ASSERT_EQ(handed[y - back][0], 10 + y - back) << y;
  }
  EXPECT_EQ(handed[5], handed[0]);
  EXPECT_EQ(handed[11], handed[6]);
}

TEST(PceStages, RectangleRules) {
  Picture p(Settings(1, 0), Desc(40, 30));
  FakeUpstream fake(40, 30, [](int32_t, int32_t) { return uint8_t{0}; });
  StageOnFake sharpen(PceSharpenStageCreate, PceSharpenStageCells, p.instance, 1, &fake);
  ASSERT_EQ(sharpen.created, 0);
  int32_t l = 10, t = 10, r = 12, b = 20; // narrower than the two margins together
  EXPECT_EQ(sharpen.ops.resultRect(sharpen.stage, &l, &t, &r, &b), -1);
  EXPECT_EQ(l, 10);
  EXPECT_EQ(r, 12);
  r = 20;
  EXPECT_EQ(sharpen.ops.resultRect(sharpen.stage, &l, &t, &r, &b), 0);
  EXPECT_EQ(l, 12);
  EXPECT_EQ(b, 18);
  l = 1, t = 0, r = 39, b = 29;
  EXPECT_EQ(sharpen.ops.sourceRect(sharpen.stage, &l, &t, &r, &b), 0);
  EXPECT_EQ(l, 0);
  EXPECT_EQ(r, 39);
}

TEST(PceStages, EnlargementWindowsAndTaps) {
  Picture p(Settings(-1, -1), Desc(20, 12), 1, 30);
  ASSERT_EQ(p.instance->scaleKind, 2);
  FakeUpstream fake(20, 12, [](int32_t y, int32_t) { return static_cast<uint8_t>(10 * y); });
  StageOnFake two(PceEnlarge2StageCreate, PceEnlarge2StageCells, p.instance, 1, &fake);
  ASSERT_EQ(two.created, 0);
  // Output rows 2 and 3 (source row 1): the window is source rows 0 to 3.
  two.ops.beginRect(two.stage, 0, 2, 9, 3);
  EXPECT_EQ(fake.rect[1], 0);
  EXPECT_EQ(fake.rect[3], 3);
  uint8_t* line = nullptr;
  two.ops.firstLine(two.stage, &line, nullptr, 0);
  EXPECT_EQ(line[0], 10);
  two.ops.nextLine(two.stage, &line, nullptr);
  EXPECT_EQ(line[0], 15);

  // By three at the left column: taps left of column 0 read column 0, never
  // the bytes before the line.
  Picture q(Settings(-1, -1), Desc(20, 12), 1, 60);
  ASSERT_EQ(q.instance->scaleKind, 3);
  FakeUpstream flat(20, 12, [](int32_t, int32_t) { return uint8_t{50}; });
  StageOnFake three(PceEnlarge3StageCreate, PceEnlarge3StageCells, q.instance, 1, &flat);
  ASSERT_EQ(three.created, 0);
  three.ops.beginRect(three.stage, 0, 0, 8, 2);
  for (int32_t y = 0; y < 3; ++y) {
    if (y == 0) {
      three.ops.firstLine(three.stage, &line, nullptr, 0);
    } else {
      three.ops.nextLine(three.stage, &line, nullptr);
    }
    for (int32_t k = 0; k < 27; ++k) ASSERT_EQ(line[k], 50) << y << " " << k;
  }
}

TEST(PcePipeline, LineModeCorrectsThroughTheGridAndKeepsUncorrectableRows) {
  const SyntheticPhoto photo(320, 240);
  const std::vector<uint8_t> pixels = photo.Rows(0, 240);
  const PceImageDesc source = Desc(320, 240, 2);
  Picture p(Settings(1, -1), source);
  ASSERT_EQ(p.setUp, PCE_LINE_MODE);
  ASSERT_EQ(p.Feed(source, pixels), 0);
  std::vector<uint8_t> out(pixels.size());
  ASSERT_EQ(PceCorrectLines(p.instance, &source, pixels.data(), &p.destination, out.data()), 0);
  EXPECT_NE(out, pixels);
  // An executor without its grid passes rows on rather than leaving them empty.
  PceDestroyExecutor(&p.instance->executor);
  std::fill(out.begin(), out.end(), 0);
  ASSERT_EQ(PceCorrectLines(p.instance, &source, pixels.data(), &p.destination, out.data()), 0);
  EXPECT_EQ(out, pixels);
}

namespace {

// The synthetic photograph with grain and a few hard stripes, so that every
// noise class (calm, busy, edges of each direction) occurs.
std::vector<uint8_t> GrainyPhoto(int32_t width, int32_t height) {
  std::vector<uint8_t> pixels = SyntheticPhoto(width, height).Rows(0, height);
  uint32_t state = 12345;
  for (size_t i = 0; i < pixels.size(); ++i) {
    state = state * 1103515245u + 12345u;
    const int32_t x = static_cast<int32_t>((i / 3) % static_cast<size_t>(width));
    const int32_t y = static_cast<int32_t>(i / 3 / static_cast<size_t>(width));
    int32_t v = pixels[i] + static_cast<int32_t>((state >> 16) % 41) - 20;
    if ((x / 9 + y / 13) % 7 == 0) v = 255 - v;
    pixels[i] = static_cast<uint8_t>(std::clamp(v, 0, 255));
  }
  return pixels;
}

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

} // namespace

// The noise reduction of every level, and the wide one of the photograph
// modes, gives exactly the bytes it gave when these digests were taken:
// the stage may be made faster or spread over cores, never different. The
// picture is corrected in tiles of 50 rows.
TEST(PcePipeline, NoiseReducedPicturesKeepTheirBytes) {
  const struct {
    int32_t width, height;
    uint16_t iso;
    PceSettings settings;
    int32_t level;
    uint64_t digest;
  } cases[] = {
      {320, 241, 0, Settings(1, 0, 1), 1, 17838529700012593334ull},
      {640, 243, 0, Settings(1, 0, 1), 2, 10154982775373805009ull},
      {1000, 247, 400, Settings(1, 0, 1), 3, 6569821678197449684ull},
      {1000, 247, 1000, Settings(1, 0, 1), 4, 14814624921295165104ull},
      {1000, 247, 3200, Settings(1, 0, 1), 5, 18054985710447484437ull},
      {320, 241, 0, Settings(12, 0, 2, 4), 5, 16960592481097957046ull},
  };
  for (const auto& c : cases) {
    PceShotInfo shot{};
    shot.valid = 1;
    shot.hasIsoSpeed = 1;
    shot.isoSpeed = c.iso;
    shot.hasFocalPlaneX = shot.hasFocalPlaneY = shot.hasFocalPlaneUnit = 1;
    shot.focalPlaneX = shot.focalPlaneY = {4000, 1};
    shot.focalPlaneUnit = 3;
    const std::vector<uint8_t> pixels = GrainyPhoto(c.width, c.height);
    const PceImageDesc source = Desc(c.width, c.height);
    Picture p(c.settings, source);
    ASSERT_EQ(p.setUp, 0);
    if (c.iso != 0) p.instance->imageInfo.shotInfo = &shot;
    ASSERT_EQ(p.Feed(source, pixels), 0);
    ASSERT_EQ(PceRegisterPiece(p.instance, 0, 0, &source, pixels.data()), 0);
    std::vector<uint8_t> out;
    for (int32_t top = 0; top < c.height; top += 50) {
      const std::vector<uint8_t> tile = p.Rect(0, top, c.width, std::min(50, c.height - top));
      out.insert(out.end(), tile.begin(), tile.end());
    }
    EXPECT_EQ(p.instance->decided.noiseLevel, c.level) << c.width << " iso " << c.iso;
    EXPECT_EQ(Fnv1a(out), c.digest) << c.width << " iso " << c.iso << " mode " << c.settings.mode;
  }
}

namespace {

// A picture set up and analysed for noise reduction (its width picks the
// level: 1 below 500 pixels, 2 below 1000, else 3), its executor built with
// the noise rows by a first rectangle, and a fake upstream holding its
// pixels for a noise stage made on it.
struct NoisePicture {
  static constexpr int32_t kHeight = 241;
  int32_t width;
  std::vector<uint8_t> pixels = GrainyPhoto(width, kHeight);
  PceImageDesc source = Desc(width, kHeight);
  Picture picture;
  FakeUpstream fake{width, kHeight, [](int32_t, int32_t) { return uint8_t{0}; }};

  NoisePicture(const PceSettings& settings, int32_t w) : width(w), picture(settings, source) {
    EXPECT_EQ(picture.setUp, 0);
    EXPECT_EQ(picture.Feed(source, pixels), 0);
    EXPECT_EQ(PceRegisterPiece(picture.instance, 0, 0, &source, pixels.data()), 0);
    picture.Rect(0, 0, width, 1);
    EXPECT_NE(picture.instance->executor.windowBlock, nullptr);
    for (int32_t y = 0; y < kHeight; ++y) {
      std::copy_n(pixels.begin() + 3 * static_cast<ptrdiff_t>(y) * width, 3 * width, fake.rows[y].begin() + 64);
    }
  }
};

// Restores the cores the engine uses when a test ends.
struct UsingCores {
  explicit UsingCores(int32_t cores) { PceSetUsableCores(cores); }
  ~UsingCores() { PceSetUsableCores(0); }
};

} // namespace

// A noise stage on several cores makes a rectangle's lines ahead, in chunks
// and pieces; each line's bytes are those that one core making one line
// after another gives: for rectangles whose heights do not divide into
// chunks, rectangles away from the left edge, and the lines a consumer's
// window asks past a rectangle's bottom.
TEST(PceStages, NoiseLinesAreTheSameOnOneCoreAndOnSeveral) {
  const struct {
    PceSettings settings;
    int32_t width, level;
  } cases[] = {{Settings(1, 0, 1), 320, 1},
               {Settings(1, 0, 1), 640, 2},
               {Settings(1, 0, 1), 1000, 3},
               {Settings(12, 0, 2, 4), 320, 5}}; // the wide reduction of the photograph modes
  for (const auto& c : cases) {
    NoisePicture p(c.settings, c.width);
    ASSERT_EQ(p.picture.instance->decided.noiseLevel, c.level);
    const int32_t right = c.width - 1;
    const int32_t rects[][4] = {{0, 0, 199, 69}, {0, 70, 199, 139}, {37, 140, 300, 209}, {right - 150, 210, right, 240}};
    const auto lines = [&p, &rects](int32_t cores) {
      UsingCores using_(cores);
      StageOnFake noise(PceNoiseStageCreate, PceNoiseStageCells, p.picture.instance, 1, &p.fake);
      EXPECT_EQ(noise.created, 0);
      std::vector<uint8_t> bytes;
      for (const auto& r : rects) {
        noise.ops.beginRect(noise.stage, r[0], r[1], r[2], r[3]);
        for (int32_t y = r[1]; y <= r[3] + 3; ++y) {
          uint8_t* line = nullptr;
          if (y == r[1]) {
            noise.ops.firstLine(noise.stage, &line, nullptr, 0);
          } else {
            noise.ops.nextLine(noise.stage, &line, nullptr);
          }
          bytes.insert(bytes.end(), line, line + 3 * (r[2] - r[0] + 1));
        }
      }
      return bytes;
    };
    const std::vector<uint8_t> one = lines(1);
    EXPECT_EQ(lines(2), one) << "noise level " << c.level;
    EXPECT_EQ(lines(3), one) << "noise level " << c.level;
  }
}

// Enlarged on several cores, groups of output rows are made ahead in chunks
// from copies of the upstream rows; each line's bytes are those one core
// gives: for rectangles taller than a chunk, rectangles away from the edges
// at any phase of the enlargement, and lines a consumer asks past the
// rectangle's bottom (by two: by three the kernel leaves rows outside the
// rectangle unmade).
TEST(PceStages, EnlargedLinesAreTheSameOnOneCoreAndOnSeveral) {
  constexpr int32_t kWidth = 40;
  constexpr int32_t kHeight = 150;
  for (const int32_t factor : {2, 3}) {
    Picture p(Settings(-1, -1), Desc(kWidth, kHeight), 1, factor == 2 ? kHeight * 5 / 2 : kHeight * 5);
    ASSERT_EQ(p.instance->scaleKind, factor);
    FakeUpstream fake(kWidth, kHeight, [](int32_t y, int32_t x) { return static_cast<uint8_t>((37 * y + 11 * x) ^ (x * y)); });
    const int32_t right = p.instance->scaled.width - 1, bottom = p.instance->scaled.height - 1;
    const int32_t rects[][4] = {{0, 0, right, bottom}, {13, 7, right - 5, 2 * bottom / 3}, {0, bottom - 9, right, bottom}};
    const auto lines = [&](int32_t cores) {
      UsingCores using_(cores);
      const PceStageCreateFn create = factor == 2 ? PceEnlarge2StageCreate : PceEnlarge3StageCreate;
      const PceStageCellsFn cells = factor == 2 ? PceEnlarge2StageCells : PceEnlarge3StageCells;
      StageOnFake stage(create, cells, p.instance, 1, &fake);
      EXPECT_EQ(stage.created, 0);
      std::vector<uint8_t> bytes;
      for (const auto& r : rects) {
        stage.ops.beginRect(stage.stage, r[0], r[1], r[2], r[3]);
        for (int32_t y = r[1]; y <= r[3] + (factor == 2 ? 3 : 0); ++y) {
          uint8_t* line = nullptr;
          if (y == r[1]) {
            stage.ops.firstLine(stage.stage, &line, nullptr, 0);
          } else {
            stage.ops.nextLine(stage.stage, &line, nullptr);
          }
          bytes.insert(bytes.end(), line, line + 3 * (r[2] - r[0] + 1));
        }
      }
      return bytes;
    };
    const std::vector<uint8_t> one = lines(1);
    EXPECT_EQ(lines(2), one) << "by " << factor;
    EXPECT_EQ(lines(3), one) << "by " << factor;
  }
}

// On several cores the stage takes the memory of its chunks when it is
// made, and a shortage is the engine's code; one core takes none of it.
TEST(PceStages, NoiseChunksWithoutMemoryFailWithTheEnginesCode) {
  NoisePicture p(Settings(1, 0, 1), 1000);
  ASSERT_EQ(p.picture.instance->decided.noiseLevel, 3);
  for (const auto& [cores, created] : {std::pair{4, int32_t{PCE_NO_MEMORY}}, std::pair{1, int32_t{0}}}) {
    UsingCores using_(cores);
    // More than a line's buffers, less than a chunk's rows.
    SetGlobalAllocLimit(100000);
    StageOnFake noise(PceNoiseStageCreate, PceNoiseStageCells, p.picture.instance, 1, &p.fake);
    SetGlobalAllocLimit(0);
    EXPECT_EQ(noise.created, created) << cores << " cores";
  }
}

// The cores the stages spread over are those the process may run on, not
// those the machine has: a job started on one core makes no threads.
TEST(PceCores, UsableCoresFollowTheAffinity) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int32_t cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &before)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
  EXPECT_EQ(PceUsableCores(), 1);
  ASSERT_EQ(sched_setaffinity(0, sizeof(before), &before), 0);
  EXPECT_EQ(PceUsableCores(), CPU_COUNT(&before));
  {
    UsingCores using_(3);
    EXPECT_EQ(PceUsableCores(), 3);
  }
  EXPECT_EQ(PceUsableCores(), CPU_COUNT(&before));
}

// A picture corrected on several cores gives the bytes it gives on one:
// the noise, colour and sharpening stages make their lines ahead in chunks
// there, the colour stage's dither moved on exactly to each piece's first
// line. Tiles whose heights do not divide into chunks, one away from the
// left edge, and every effect that follows the colour stage.
TEST(PcePipeline, CorrectionOnSeveralCoresKeepsTheBytesOfOne) {
  constexpr int32_t kWidth = 320;
  constexpr int32_t kHeight = 241;
  const std::vector<uint8_t> pixels = GrainyPhoto(kWidth, kHeight);
  const PceImageDesc source = Desc(kWidth, kHeight);
  const PceSettings settings[] = {Settings(1, 0, 1), Settings(1, 1), Settings(1, 2, 1)};
  for (const PceSettings& s : settings) {
    const auto corrected = [&](int32_t cores) {
      UsingCores using_(cores);
      Picture p(s, source);
      EXPECT_EQ(p.setUp, 0);
      EXPECT_EQ(p.Feed(source, pixels), 0);
      EXPECT_EQ(PceRegisterPiece(p.instance, 0, 0, &source, pixels.data()), 0);
      std::vector<uint8_t> out;
      for (int32_t top = 0; top < kHeight; top += 70) {
        const std::vector<uint8_t> tile = p.Rect(0, top, kWidth, std::min(70, kHeight - top));
        out.insert(out.end(), tile.begin(), tile.end());
      }
      const std::vector<uint8_t> inside = p.Rect(23, 31, 250, 101);
      out.insert(out.end(), inside.begin(), inside.end());
      return out;
    };
    const std::vector<uint8_t> one = corrected(1);
    EXPECT_EQ(corrected(2), one) << "effect " << s.correctionSelector;
    EXPECT_EQ(corrected(3), one) << "effect " << s.correctionSelector;
  }
}
