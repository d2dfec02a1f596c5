// The preview image correction: what open and run accept, the plain copy,
// the decided parameters of each scene class, the line kernel's arithmetic
// and the sample photograph corrected by every scene (written as a picture
// to look at).

#include <gtest/gtest.h>

#include <cairo.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "driver/ui/sheetsupport/preview/PreviewCorrection.h"
#include "driver/ui/sheetsupport/preview/PreviewCorrectionState.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/bitmaps/PngWriter.h"
#include "platform/system/resources/ResourceAccess.h"
#include "testing/TestOutput.h"

namespace {

// The picture owns its bytes and desc only describes them. A test may therefore alter desc to
// claim another size or stride while the buffer stays as it was allocated.
struct Picture {
  PreviewImageDesc desc{};
  std::vector<uint8_t> bytes;
  uint8_t* data() { return bytes.data(); }
};

// Any layout other than the two four-byte ones counts as three bytes a pixel, unknown values
// included.
int Step(uint16_t layout) { return layout == kPreviewLayoutXrgb || layout == kPreviewLayoutBgrx ? 4 : 3; }

// A picture whose every byte differs from its neighbours, padding included.
Picture MakePicture(int width, int height, uint16_t layout, int stride = 0, bool zero = false) {
  Picture p;
  p.desc.width = width;
  p.desc.height = height;
  p.desc.bitCount = 8 * Step(layout);
  p.desc.layout = layout;
  p.desc.bitsPerChannel = 8;
  // A stride of 0 asks for rows rounded up to four bytes: 5 pixels of 3 bytes take 15, which
  // becomes (15 + 3) / 4 * 4 = 16, so one padding byte ends each row.
  p.desc.stride = stride ? stride : ((width * Step(layout) + 3) / 4) * 4;
  // The extra byte keeps the vector from being empty when the height is 0. data() then still gives
  // a usable pointer, and an empty picture is not refused as a null one.
  p.bytes.assign(static_cast<size_t>(p.desc.stride) * height + 1, 0);
  if (!zero) {
    // Adjacent bytes differ by 37 modulo 256, and with a stride of 16 each row starts 80 higher
    // than the one before (11, 91, 171, 251). A row copied to the wrong place therefore shows up
    // in the comparison.
    for (size_t i = 0; i < p.bytes.size(); ++i) p.bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  }
  return p;
}

CorrectionParams Request(int32_t scene, int32_t mode, int32_t strength = 5, int32_t option = 0) {
  CorrectionParams r{};
  r.size = 56;
  r.kind = 3;
  r.scene = scene;
  r.mode = mode;
  r.strength = strength;
  r.option = option;
  return r;
}

// The -1 in open and run means the call was never reached, which keeps it apart from 0 for
// success. The palette stays all zero unless the run writes it.
struct RunResult {
  int open = -1, run = -1;
  Picture output;
  std::array<uint8_t, 1024> palette{};
};

// Takes one picture through open, run and close. The output comes in by value and is moved into
// the result, so the caller's own picture is not changed, while source is only borrowed and must
// last until the close.
RunResult Correct(Picture& source, const CorrectionParams& request, Picture output, bool withPalette = true) {
  RunResult r;
  r.output = std::move(output);
  PreviewCorrectionContext* context = nullptr;
  r.open = OpenPreviewCorrection(&source.desc, source.data(), &context);
  // A refused open leaves no context to run or close, so run stays at -1 in the result.
  if (r.open != 0) return r;
  r.run = RunPreviewCorrection(context, &request, &r.output.desc, r.output.data(),
                               withPalette ? r.palette.data() : nullptr);
  EXPECT_EQ(ClosePreviewCorrection(context), 0);
  return r;
}

// The index is cut into bit fields: the top two bits give blue in steps of 64, the middle three
// green and the low three red, both in steps of 32. Entry 255 becomes blue 192, green 224, red
// 224, and entry 7 is red 224 alone. The fourth byte stays 0.
std::array<uint8_t, 1024> BasePalette() {
  std::array<uint8_t, 1024> p{};
  for (int j = 0; j < 256; ++j) {
    p[4 * j] = static_cast<uint8_t>((j / 64) * 64);
    p[4 * j + 1] = static_cast<uint8_t>(((j / 8) % 8) * 32);
    p[4 * j + 2] = static_cast<uint8_t>((j % 8) * 32);
  }
  return p;
}

// The decision a context makes for a request, taken after the set-up.
struct Decided {
  CorrectionDecision decision;
  uint32_t tuningFlags;
  uint32_t blendFlags;
};

// Performs the set-up by hand on a 4 x 1 picture and corrects no row, so the decided values can be
// read from the context directly.
Decided Decide(int32_t scene, int32_t strength = 5, int32_t option = 0) {
  Picture source = MakePicture(4, 1, kPreviewLayoutRgb);
  PreviewCorrectionContext* context = nullptr;
  EXPECT_EQ(OpenPreviewCorrection(&source.desc, source.data(), &context), 0);
  const CorrectionParams request = Request(scene, -1, strength, option);
  // The request has to be in the context before the next two calls: the levels are derived from
  // that copy, and the set-up is given nothing but the context and the option.
  std::memcpy(context->request, &request, sizeof context->request);
  DeriveCorrectionLevels(context->request, &context->levels);
  SetUpPreviewCorrection(context, option);
  // The values are copied out here because the kernel and the context are released next.
  Decided d{context->decision, context->tuning.flags, context->kernel.blendFlags};
  // The kernel state is a member of the context, so it is released while the context is still
  // open.
  ReleaseLineKernelState(&context->kernel);
  ClosePreviewCorrection(context);
  return d;
}

// Leaves out element 0 and returns elements 1 to 3, which hold red, green and blue in that order.
std::array<int32_t, 3> Rgb(const int32_t group[4]) { return {group[1], group[2], group[3]}; }

}  // namespace

// The result codes tell the causes apart: 13 for a null argument, 12 for a null context, 4 for a
// source description that open refuses, 6 for an output that does not fit, and 17 for an output in
// a known layout other than the source's.
TEST(PreviewCorrection, OpenAndRunRefuseWhatTheyCannotServe) {
  Picture source = MakePicture(5, 3, kPreviewLayoutBgr);
  PreviewCorrectionContext* context = nullptr;
  EXPECT_EQ(OpenPreviewCorrection(nullptr, source.data(), &context), 13);
  EXPECT_EQ(OpenPreviewCorrection(&source.desc, nullptr, &context), 13);
  EXPECT_EQ(OpenPreviewCorrection(&source.desc, source.data(), nullptr), 13);
  // Five pixels need 15 bytes in a three-byte layout and 20 in a four-byte one, so 14 and 16 are
  // too short while 15 passes without being a multiple of four. The absurd width guards the
  // multiplication: 0x7FFFFFF0 * 3 wrapped to 32 bits is 0x7FFFFFD0, which would seem to fit the
  // stride of 0x7FFFFFFF.
  struct {
    const char* what;
    uint16_t layout;
    int width, height, stride;
    int result;
  } opens[] = {
      {"layout 16", 16, 5, 3, 16, 4},
      {"layout 3", 3, 5, 3, 16, 4},
      {"negative width", kPreviewLayoutBgr, -5, 3, 16, 4},
      {"negative height", kPreviewLayoutBgr, 5, -3, 16, 4},
      {"rows longer than the stride", kPreviewLayoutBgr, 5, 3, 14, 4},
      {"four-byte rows longer than the stride", kPreviewLayoutBgrx, 5, 3, 16, 4},
      {"negative stride", kPreviewLayoutBgr, 5, 3, -16, 4},
      {"absurd width", kPreviewLayoutBgr, 0x7FFFFFF0, 1, 0x7FFFFFFF, 4},
      {"rows that fit", kPreviewLayoutBgr, 5, 3, 15, 0},
      {"an empty picture", kPreviewLayoutBgr, 0, 0, 0, 0},
  };
  for (const auto& c : opens) {
    PreviewImageDesc d = source.desc;
    d.layout = c.layout;
    d.width = c.width;
    d.height = c.height;
    d.stride = c.stride;
    // Cleared before each case, so that a pointer left from an earlier one cannot pass for a
    // context made by this open.
    context = nullptr;
    EXPECT_EQ(OpenPreviewCorrection(&d, source.data(), &context), c.result) << c.what;
    EXPECT_EQ(context != nullptr, c.result == 0) << c.what;
    // This also runs after a refused open, so close has to accept a null context.
    ClosePreviewCorrection(context);
  }

  ASSERT_EQ(OpenPreviewCorrection(&source.desc, source.data(), &context), 0);
  Picture output = MakePicture(5, 3, kPreviewLayoutBgr, 0, true);
  const CorrectionParams none = Request(-1, -1);
  EXPECT_EQ(RunPreviewCorrection(nullptr, &none, &output.desc, output.data(), nullptr), 12);
  EXPECT_EQ(RunPreviewCorrection(context, nullptr, &output.desc, output.data(), nullptr), 13);
  EXPECT_EQ(RunPreviewCorrection(context, &none, nullptr, output.data(), nullptr), 13);
  EXPECT_EQ(RunPreviewCorrection(context, &none, &output.desc, nullptr, nullptr), 13);
  ClosePreviewCorrection(context);

  // The stride an output needs depends on the path taken. The plain copy moves whole source rows
  // and needs the source's 16 bytes, while a scene writes only pixels and needs 5 * 3 = 15. That
  // is why stride 15 is refused with scene -1 and accepted with scene 3.
  struct {
    const char* what;
    int32_t scene;
    uint16_t layout;
    int width, height, stride;
    int result;
  } runs[] = {
      {"layout 3", -1, 3, 5, 3, 16, 6},
      {"another known layout", -1, kPreviewLayoutBgrx, 5, 3, 20, 17},
      {"narrower", -1, kPreviewLayoutBgr, 4, 3, 16, 6},
      {"wider", 3, kPreviewLayoutBgr, 6, 3, 20, 6},
      {"taller", -1, kPreviewLayoutBgr, 5, 4, 16, 6},
      {"copy: stride below the source's", -1, kPreviewLayoutBgr, 5, 3, 15, 6},
      {"copy: stride of the source", -1, kPreviewLayoutBgr, 5, 3, 16, 0},
      {"packing: stride below width x step", 3, kPreviewLayoutBgr, 5, 3, 14, 6},
      {"packing: stride of width x step", 3, kPreviewLayoutBgr, 5, 3, 15, 0},
      {"negative stride", 3, kPreviewLayoutBgr, 5, 3, -16, 6},
  };
  for (const auto& c : runs) {
    // The buffer has room for four rows of 24 bytes, more than any positive size in the table
    // claims. A case accepted by mistake would then write inside it and be caught by the
    // comparison below.
    Picture out = MakePicture(5, 4, kPreviewLayoutBgr, 24, true);
    out.desc.layout = c.layout;
    out.desc.width = c.width;
    out.desc.height = c.height;
    out.desc.stride = c.stride;
    const std::vector<uint8_t> before = out.bytes;
    std::array<uint8_t, 1024> palette{};
    ASSERT_EQ(OpenPreviewCorrection(&source.desc, source.data(), &context), 0);
    const CorrectionParams request = Request(c.scene, -1);
    EXPECT_EQ(RunPreviewCorrection(context, &request, &out.desc, out.data(), palette.data()), c.result) << c.what;
    ClosePreviewCorrection(context);
    if (c.result != 0) {
      // Every check has to come before the first write, for the picture and for the palette alike.
      EXPECT_EQ(out.bytes, before) << c.what << ": nothing written";
      EXPECT_EQ(palette, (std::array<uint8_t, 1024>{})) << c.what;
    }
  }
}

// With mode and scene none (mode 0 is none) the rows are copied byte for
// byte, padding included, each to its own output row, and the palette is
// the base palette; modes 1 to 3 produce nothing.
TEST(PreviewCorrection, NoneCopiesTheRowsAndOtherModesProduceNothing) {
  Picture source = MakePicture(5, 4, kPreviewLayoutBgr);
  struct {
    int32_t mode;
    bool copies;
  } cases[] = {{-1, true}, {0, true}, {1, false}, {2, false}, {3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    RunResult r = Correct(source, Request(-1, c.mode), MakePicture(5, 4, kPreviewLayoutBgr, 20, true));
    ASSERT_EQ(r.open, 0);
    // Modes 1 to 3 also return 0, so the result alone does not tell a caller whether a picture was
    // written.
    EXPECT_EQ(r.run, 0);
    for (int row = 0; row < 4; ++row) {
      const uint8_t* from = source.data() + row * source.desc.stride;
      const uint8_t* to = r.output.data() + row * 20;
      if (c.copies) {
        // Sixteen bytes are 15 of pixels and one of padding. The output rows are 20 long, and
        // their last four must keep the zeros they started with.
        EXPECT_EQ(std::memcmp(from, to, 16), 0) << "row " << row;
        EXPECT_EQ(std::vector<uint8_t>(to + 16, to + 20), std::vector<uint8_t>(4, 0)) << "beyond the source row";
      } else {
        EXPECT_EQ(std::vector<uint8_t>(to, to + 20), std::vector<uint8_t>(20, 0));
      }
    }
    const std::array<uint8_t, 1024> expected = c.copies ? BasePalette() : std::array<uint8_t, 1024>{};
    EXPECT_EQ(r.palette, expected);
  }
  // A scene with a mode of 1 to 3 produces nothing either.
  RunResult scene = Correct(source, Request(3, 2), MakePicture(5, 4, kPreviewLayoutBgr, 20, true));
  EXPECT_EQ(scene.run, 0);
  EXPECT_EQ(scene.output.bytes, std::vector<uint8_t>(scene.output.bytes.size(), 0));

  // An empty picture still writes the palette; a null palette still gives
  // the picture.
  Picture empty = MakePicture(5, 0, kPreviewLayoutBgr);
  // The height is 0 but both data pointers are valid, so the run gets past its null checks and
  // reaches the palette.
  RunResult none = Correct(empty, Request(7, -1), MakePicture(5, 0, kPreviewLayoutBgr, 0, true));
  EXPECT_EQ(none.run, 0);
  // Equal blue and red tell the grey palette from the base one, whose entry 255 has blue 192 and
  // red 224.
  EXPECT_EQ(none.palette[4 * 255], none.palette[4 * 255 + 2]) << "the grey palette of scene 7";
  EXPECT_NE(none.palette, (std::array<uint8_t, 1024>{}));
  RunResult noPalette = Correct(source, Request(-1, -1), MakePicture(5, 4, kPreviewLayoutBgr, 20, true), false);
  EXPECT_EQ(noPalette.run, 0);
  EXPECT_EQ(std::memcmp(noPalette.output.data(), source.data(), 16), 0);
}

TEST(PreviewCorrection, ScenePalettes) {
  // The weights are 38 for red, 76 for green and 14 for blue, over 128. Entry 7 has red 224 alone,
  // so its grey is 38 * 224 / 128 = 66. Scene 3 then adds 32 to red and takes 16 from blue, giving
  // 98, 66 and 50, with results below 0 held at 0. Scene 8 adds 32 to blue and scene 9 adds 32 to
  // red.
  struct {
    int32_t scene;
    int entry;
    uint8_t blue, green, red;
  } cases[] = {
      // entry 255: base (224, 224, 192); grey (76*224 + 38*224 + 14*192) / 128 = 220
      {-1, 255, 192, 224, 224}, {3, 255, 204, 220, 252}, {7, 255, 220, 220, 220},
      {8, 255, 252, 220, 220},  {9, 255, 220, 220, 252}, {5, 255, 192, 224, 224},
      // entry 0 is black: sepia keeps blue at 0 and lifts red to 32
      {3, 0, 0, 0, 32},
      // entry 7: red 224 alone, grey 66
      {3, 7, 50, 66, 98}, {7, 7, 66, 66, 66},
  };
  for (const auto& c : cases) {
    std::array<uint8_t, 1024> palette;
    // A non-zero fill makes a write to the fourth byte visible, even a write of 0.
    palette.fill(0xEE);
    WritePreviewPalette(c.scene, palette.data());
    EXPECT_EQ(palette[4 * c.entry], c.blue) << c.scene << "/" << c.entry;
    EXPECT_EQ(palette[4 * c.entry + 1], c.green) << c.scene << "/" << c.entry;
    EXPECT_EQ(palette[4 * c.entry + 2], c.red) << c.scene << "/" << c.entry;
    EXPECT_EQ(palette[4 * c.entry + 3], 0xEE) << "the reserved byte stays";
  }
}

// Level preset 2 gives every class-0 scene the same decision; the
// monochrome scenes set their tint and the monochrome weights.
TEST(PreviewCorrection, DecisionsOfTheSceneClasses) {
  // The monochrome scenes share one set of weights and differ in where the tint sits: scene 3
  // carries it in offset, 8 and 9 in balance, and 7 has none.
  struct {
    int32_t scene;
    std::array<int32_t, 3> balance, offset, mono;
    bool monochrome;
  } cases[] = {
      {0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, false},      {1, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, false},
      {6, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, false},      {3, {0, 0, 0}, {25, 0, -25}, {-57, 2, 52}, true},
      {7, {0, 0, 0}, {0, 0, 0}, {-57, 2, 52}, true},    {8, {-6, 0, 6}, {0, 0, 0}, {-57, 2, 52}, true},
      {9, {4, -1, -3}, {0, 0, 0}, {-57, 2, 52}, true},
  };
  const Decided none = Decide(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    const Decided d = Decide(c.scene);
    EXPECT_EQ(d.decision.black[0], -5);
    EXPECT_EQ(d.decision.white[0], 0);
    EXPECT_EQ(d.decision.contrast, 0);
    EXPECT_EQ(d.decision.brightness, 11);
    EXPECT_EQ(d.decision.tone, 12);
    EXPECT_EQ(Rgb(d.decision.saturation), (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(Rgb(d.decision.balance), c.balance);
    EXPECT_EQ(Rgb(d.decision.offset), c.offset);
    EXPECT_EQ(Rgb(d.decision.monoWeight), c.mono);
    EXPECT_EQ((d.tuningFlags & kTuningMonochromeFirst) != 0, c.monochrome);
    EXPECT_EQ(Rgb(d.decision.greenShift), (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(Rgb(d.decision.blueShift), (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(Rgb(d.decision.secondRedShift), (std::array<int32_t, 3>{0, 0, 0}));
    // Masks out the red bit and requires all the others to be clear, whether or not red itself is
    // set.
    EXPECT_EQ(d.blendFlags & ~kBlendRed, 0u) << "only the red region can blend";
    // Monochrome scenes are left out because their red shift can differ, as the values for scene 3
    // further down show.
    if (!c.monochrome) {
      EXPECT_EQ(Rgb(d.decision.redShift), Rgb(none.decision.redShift));
    }
  }
  // The red-region shift moves the memory colour towards its target.
  EXPECT_EQ(Rgb(none.decision.redShift), (std::array<int32_t, 3>{2, 1, 5}));
  EXPECT_EQ(Rgb(Decide(3).decision.redShift), (std::array<int32_t, 3>{-11, 1, 7})) << "measured on the tinted curves";
  EXPECT_EQ(none.blendFlags, kBlendRed);
  // Strength and option change nothing the preview applies.
  for (const auto& [strength, option] : {std::pair{0, 0}, {10, 1}, {5, 2}}) {
    const Decided d = Decide(3, strength, option);
    const Decided base = Decide(3);
    EXPECT_EQ(Rgb(d.decision.offset), Rgb(base.decision.offset));
    EXPECT_EQ(Rgb(d.decision.monoWeight), Rgb(base.decision.monoWeight));
    EXPECT_EQ(Rgb(d.decision.redShift), Rgb(base.decision.redShift));
    EXPECT_EQ(d.decision.brightness, base.decision.brightness);
    // The option does reach the decision here: 2 gives smoothing level 5, while 0 and 1 leave it
    // at 0.
    EXPECT_EQ(d.decision.smoothingLevel, option == 2 ? 5 : 0);
  }
}

// The kernel on hand-made tables: identities give the input back, the
// dither adds its row's pattern, grey takes the monochrome weights, and a
// grey pixel is not blended.
TEST(PreviewCorrection, LineKernelArithmetic) {
  CorrectionLine line{};
  line.stride = 4 * 3;
  line.sourceKind = 1;
  line.bitsPerChannel = 8;
  line.width = line.processedWidth = 4;
  line.height = line.processedHeight = 2;
  // Pixel 0 is nearly black, pixel 2 touches the top of the range and pixel 3 is an exact grey.
  // The 15 bytes after the four pixels are spare, and only the first 12 are compared.
  const uint8_t input[12 + 15] = {0, 1, 2, 100, 150, 200, 253, 254, 255, 40, 40, 40};
  // Builds a kernel state, sends the same input through it once for each line and returns the
  // rows. The tuning comes in by value because the build takes a pointer it may write through, so
  // every call starts from an unchanged copy.
  auto correct = [&](CorrectionTuning tuning, const CorrectionDecision& decision, int lines,
                     void (*adjust)(LineKernelState*) = nullptr) {
    LineKernelState state{};
    EXPECT_EQ(BuildLineKernelState(&line, &tuning, &decision, &state), 0);
    // The adjustment has to follow the build, which fills the state; here it can replace finished
    // tables before the first line uses them.
    if (adjust) adjust(&state);
    std::vector<std::array<uint8_t, 12>> rows;
    // All lines share one state, and that is what moves the dither on from the first row's pattern
    // to the second's.
    for (int i = 0; i < lines; ++i) {
      uint8_t out[12 + 15] = {};
      CorrectLine(&line, &tuning, &state, input, out);
      std::array<uint8_t, 12> row;
      std::memcpy(row.data(), out, 12);
      rows.push_back(row);
    }
    ReleaseLineKernelState(&state);
    return rows;
  };
  const CorrectionTuning plain{};
  const CorrectionDecision zero{};
  // Two lines are run so that both dither patterns are covered. A table value of 4x can take a
  // dither of 0 to 3 and still divide down to x.
  for (const auto& row : correct(plain, zero, 2)) {
    EXPECT_EQ(std::memcmp(row.data(), input, 12), 0) << "identity curves give the input back";
  }

  // Curves of 4x + 2: the first line's dither 3, 1, 3, 1 carries, the
  // second's 0, 2, 0, 2 carries on the odd pixels only.
  const auto dithered = correct(plain, zero, 2, [](LineKernelState* s) {
    // Entry 255 is left as built: 4 * 255 + 2 = 1022 plus a dither of 3 is 1025, which divided by
    // 4 gives 256 and no longer fits a byte. The comparison skips inputs of 255 for the same
    // reason.
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 255; ++i) s->tables.sets[kPceSetBase].channel[c][i] = 4 * i + 2;
  });
  // For the input 100 in pixel 1 the table holds 402. The first line adds 1, and 403 / 4 is 100;
  // the second adds 2, and 404 / 4 is 101.
  const int first[4] = {1, 0, 1, 0}, second[4] = {0, 1, 0, 1};
  for (int p = 0; p < 4; ++p) {
    for (int c = 0; c < 3; ++c) {
      if (input[3 * p + c] == 255) continue;
      EXPECT_EQ(dithered[0][3 * p + c], input[3 * p + c] + first[p]) << "pixel " << p;
      EXPECT_EQ(dithered[1][3 * p + c], input[3 * p + c] + second[p]) << "pixel " << p;
    }
  }

  // Monochrome with the preview's weights -19, 78, 66.
  CorrectionTuning mono{};
  mono.flags = kTuningMonochromeFirst;
  CorrectionDecision weights{};
  // The decision holds differences from the base weights 38, 76 and 14: 38 - 57 = -19, 76 + 2 = 78
  // and 14 + 52 = 66.
  weights.monoWeight[1] = -57;
  weights.monoWeight[2] = 2;
  weights.monoWeight[3] = 52;
  // Each grey is (-19R + 78G + 66B) / 128, rounded down. Blue 255 gives 16830 / 128 = 131, and
  // white gives 125 * 255 / 128 = 249. Red alone comes out negative and is held at 0.
  struct {
    uint8_t r, g, b, grey;
  } greys[] = {{255, 0, 0, 0}, {0, 0, 255, 131}, {0, 255, 0, 155}, {255, 255, 255, 249}, {100, 100, 100, 97}};
  for (const auto& g : greys) {
    // A new state for each colour starts every pixel on the same dither row.
    LineKernelState state{};
    CorrectionTuning t = mono;
    ASSERT_EQ(BuildLineKernelState(&line, &t, &weights, &state), 0);
    const uint8_t pixel[3 + 15] = {g.r, g.g, g.b};
    uint8_t out[3 + 15] = {};
    CorrectionLine one = line;
    // Only the processed width shrinks to one pixel; the rest of the line description stays as the
    // tables were built for it.
    one.processedWidth = 1;
    CorrectLine(&one, &t, &state, pixel, out);
    ReleaseLineKernelState(&state);
    EXPECT_EQ(out[0], g.grey) << int(g.r) << "," << int(g.g) << "," << int(g.b);
    EXPECT_EQ(out[1], g.grey);
    EXPECT_EQ(out[2], g.grey);
  }

  // A red-region shift blends reddish pixels only; the grey pixel 3 and
  // the near-grey pixel 0 keep their values.
  CorrectionDecision red{};
  red.redShift[1] = 20;
  red.redShift[2] = -10;
  red.redShift[3] = -10;
  const auto blended = correct(plain, red, 1);
  // Bytes 9 to 11 are pixel 3, with 40 in each channel. Its 2R - G - B is 0, one below the start
  // of the red region's reach.
  EXPECT_EQ(std::memcmp(blended[0].data() + 9, input + 9, 3), 0) << "grey is not blended";
  // 2R - G - B = 120: within the red region's reach (1 to 255).
  const uint8_t reddish[3 + 15] = {160, 100, 100};
  // The lambda above keeps its state to itself, so this one is built directly; its blend flags
  // must be read before the release.
  LineKernelState state{};
  CorrectionTuning t = plain;
  ASSERT_EQ(BuildLineKernelState(&line, &t, &red, &state), 0);
  EXPECT_EQ(state.blendFlags, kBlendRed);
  uint8_t out[3 + 15] = {};
  CorrectionLine one = line;
  one.processedWidth = 1;
  CorrectLine(&one, &t, &state, reddish, out);
  ReleaseLineKernelState(&state);
  // Only the direction is fixed: red rises with its shift of 20, green and blue fall with theirs
  // of -10. How far they move is left open.
  EXPECT_GT(out[0], 160);
  EXPECT_LT(out[1], 100);
  EXPECT_LT(out[2], 100);
}

// The corrected pixels of a few colours, for class 0 and the monochrome
// scenes; scenes of class 0 give one picture, the others their own.
TEST(PreviewCorrection, ScenesCorrectThePicture) {
  const uint8_t colours[8][3] = {{0, 0, 0},     {255, 255, 255}, {128, 128, 128}, {218, 173, 136},
                                 {200, 50, 50}, {50, 200, 50},   {50, 50, 200},   {20, 40, 60}};
  Picture source = MakePicture(8, 2, kPreviewLayoutRgb);
  // Both rows hold the same colours, so any difference between the two output rows comes from the
  // dither.
  for (int row = 0; row < 2; ++row)
    for (int p = 0; p < 8; ++p) std::memcpy(source.data() + row * source.desc.stride + 3 * p, colours[p], 3);
  auto correct = [&](int32_t scene) {
    return Correct(source, Request(scene, -1), MakePicture(8, 2, kPreviewLayoutRgb, 0, true)).output.bytes;
  };
  const std::vector<uint8_t> class0 = correct(0);
  for (int32_t scene : {1, 2, 4, 5, 6}) EXPECT_EQ(correct(scene), class0) << "scene " << scene;
  std::vector<std::vector<uint8_t>> own;
  for (int32_t scene : {3, 7, 8, 9}) {
    own.push_back(correct(scene));
    EXPECT_NE(own.back(), class0) << "scene " << scene;
  }
  // Each pair is compared once, so two tinted scenes that gave the same picture would be noticed.
  for (size_t i = 0; i < own.size(); ++i)
    for (size_t j = i + 1; j < own.size(); ++j) EXPECT_NE(own[i], own[j]);

  // Second row (even line, dither 0, 2): the goldens.
  auto row = [](const std::vector<uint8_t>& bytes) { return std::vector<uint8_t>(bytes.begin() + 24, bytes.begin() + 48); };
  // Black is lifted by the black offset, the middle brightened, the red
  // pixel blended towards the memory colour's target; sepia tints after
  // the grey, and white becomes 249 under weights that sum to 125.
  EXPECT_EQ(row(class0), (std::vector<uint8_t>{4,   4,  4,  255, 255, 255, 134, 134, 134, 222, 179, 148,
                                               203, 53, 53, 54,  204, 54,  53,  53,  203, 24,  44,  64}));
  // own[0] is scene 3, and its values are those of scene 7 below with the offset of 25, 0 and -25
  // applied. The red pixel's grey of 29 becomes 54, 29, 4; black's 4 becomes 29, 4 and 0, since 4
  // - 25 is held at 0.
  EXPECT_EQ(row(own[0]), (std::vector<uint8_t>{29, 4,  0, 255, 250, 225, 156, 131, 106, 174, 149, 124,
                                               54, 29, 4, 171, 146, 121, 157, 132, 107, 81,  56,  31}));
  // own[1] is scene 7, so the three channels agree in every pixel. The negative red weight makes
  // (200, 50, 50) dark: its weighted sum is 3400 / 128 = 26, and it ends at 29.
  EXPECT_EQ(row(own[1]), (std::vector<uint8_t>{4,  4,  4,  250, 250, 250, 131, 131, 131, 149, 149, 149,
                                               29, 29, 29, 146, 146, 146, 132, 132, 132, 56,  56,  56}));
  // In another layout the same colours come out the same.
  const struct {
    uint16_t layout;
    // red, green and blue are byte positions within a pixel, and step is the distance from one
    // pixel to the next.
    int red, green, blue, step;
  } layouts[] = {{kPreviewLayoutBgr, 2, 1, 0, 3}, {kPreviewLayoutXrgb, 1, 2, 3, 4}, {kPreviewLayoutBgrx, 2, 1, 0, 4}};
  for (const auto& l : layouts) {
    Picture in = MakePicture(8, 2, l.layout);
    for (int row = 0; row < 2; ++row)
      for (int p = 0; p < 8; ++p) {
        uint8_t* pixel = in.data() + row * in.desc.stride + l.step * p;
        pixel[l.red] = colours[p][0];
        pixel[l.green] = colours[p][1];
        pixel[l.blue] = colours[p][2];
      }
    // Unlike the earlier outputs this one starts with the byte pattern, so a fourth byte that was
    // cleared would differ from the copy taken here.
    Picture out = MakePicture(8, 2, l.layout);
    const std::vector<uint8_t> before = out.bytes;
    const RunResult r = Correct(in, Request(0, -1), out);
    ASSERT_EQ(r.run, 0);
    for (int row = 0; row < 2; ++row)
      for (int p = 0; p < 8; ++p) {
        // One offset serves input and output because both have the same size and layout and
        // therefore the same stride. The expected pixel uses the three-byte source's stride
        // instead.
        const size_t at = row * in.desc.stride + l.step * p;
        const uint8_t* pixel = r.output.bytes.data() + at;
        const uint8_t* expected = class0.data() + row * source.desc.stride + 3 * p;
        EXPECT_EQ(pixel[l.red], expected[0]) << l.layout << " pixel " << p;
        EXPECT_EQ(pixel[l.green], expected[1]) << l.layout << " pixel " << p;
        EXPECT_EQ(pixel[l.blue], expected[2]) << l.layout << " pixel " << p;
        if (l.step == 4) {
          const int spare = l.layout == kPreviewLayoutXrgb ? 0 : 3;
          EXPECT_EQ(r.output.bytes[at + spare], before[at + spare]) << "the fourth byte is left";
        }
      }
  }
}

// The sample photograph of the driver's resources (bitmap 7800, bottom-up
// 24-bit rows) corrected by every scene the way the photo-enhancement group
// does it, written side by side to look at.
TEST(PreviewCorrection, TheSampleUnderEveryScene) {
  SheetTestContext sheet;
  UiResourceServices* resources = sheet.Context()->resources;
  HRSRC found = resources->FindResource(7800, RT_BITMAP);
  ASSERT_NE(found, nullptr);
  const auto* header = static_cast<const uint8_t*>(LockResource(resources->LoadResource(found)));
  ASSERT_NE(header, nullptr);
  // The header is copied out instead of being read through a cast, so the resource's address needs
  // no particular alignment.
  BITMAPINFOHEADER info;
  std::memcpy(&info, header, sizeof info);
  ASSERT_EQ(info.biBitCount, 24);
  Picture sample;
  sample.desc.width = info.biWidth;
  sample.desc.height = info.biHeight;
  sample.desc.bitCount = info.biBitCount;
  sample.desc.layout = kPreviewLayoutBgr;
  sample.desc.bitsPerChannel = 8;
  sample.desc.stride = ((info.biWidth * 3 + 3) / 4) * 4;
  // A 24-bit bitmap like this has no colour table, so the rows follow the header directly. The
  // height must be positive, as it is for bottom-up rows, or the end would lie before the start.
  sample.bytes.assign(header + info.biSize, header + info.biSize + sample.desc.stride * info.biHeight);

  // Scene -1 comes first, so the uncorrected photograph stands at the left of the strip. The
  // factor 6 in the surface width and the loop bound below must change along with this list.
  const int32_t scenes[] = {-1, 0, 3, 7, 8, 9};
  const int w = sample.desc.width, h = sample.desc.height;
  cairo_surface_t* strip = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w * 6, h);
  // Cairo requires a flush before a surface's memory is touched directly, and mark_dirty
  // afterwards, so that it takes notice of the changes.
  cairo_surface_flush(strip);
  for (int k = 0; k < 6; ++k) {
    RunResult r = Correct(sample, Request(scenes[k], -1), MakePicture(w, h, kPreviewLayoutBgr, sample.desc.stride, true));
    ASSERT_EQ(r.run, 0);
    if (scenes[k] == -1) {
      // The output has the sample's stride, so the whole image can be compared at once, padding
      // included.
      EXPECT_EQ(std::memcmp(r.output.data(), sample.data(), sample.desc.stride * h), 0);
    }
    for (int y = 0; y < h; ++y) {
      // Bitmap rows run bottom-up and Cairo's top-down, so y = 0 reads row h - 1.
      const uint8_t* from = r.output.data() + (h - 1 - y) * sample.desc.stride;
      // The stride counts bytes and is added before the cast, while k * w is added after it and
      // counts 32-bit pixels. That puts picture k just right of the one before.
      auto* to = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(strip) +
                                             y * cairo_image_surface_get_stride(strip)) + k * w;
      // CAIRO_FORMAT_RGB24 keeps a pixel in a 32-bit word with red in bits 16 to 23, green in 8 to
      // 15 and blue lowest, while the source bytes run blue, green, red.
      for (int x = 0; x < w; ++x) to[x] = (from[3 * x + 2] << 16) | (from[3 * x + 1] << 8) | from[3 * x];
    }
  }
  cairo_surface_mark_dirty(strip);
  WriteSurfacePng(strip, testing_support::TestOutputPath("preview-correction.png"));
  cairo_surface_destroy(strip);
}
