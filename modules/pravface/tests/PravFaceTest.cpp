// The face-detection library through its ordinals, on a drawn face.

#include "modules/pravface/PravFace.h"
#include "platform/system/modules/ModuleLoader.h"

#include <gtest/gtest.h>

#include <png.h>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Tests the face-detection module as its callers see it: loaded from its path, with each function
// looked up by ordinal and cast to its declared type. The fixture starts the library before each
// test and stops it afterwards. Its Detect helper runs a whole round, from creating the handles
// through settings, detection and reading to deletion, and returns the faces as plain numbers. One
// test feeds it a drawn face read from a PNG, in colour and grey; the other checks refusals and
// the stopped state.
struct Library {
  HMODULE module = LoadLibraryA(PRAVFACE_MODULE_PATH);
  template <typename Fn>
  Fn Get(uint16_t ordinal) const {
    // MAKEINTRESOURCEA packs the number into the name argument, which makes GetProcAddress search
    // by ordinal. Fn must match the export exactly, since the cast checks nothing.
    return reinterpret_cast<Fn>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal)));
  }
};

// The fixture as blue, green, red rows, the layout the engine hands over.
std::vector<uint8_t> ReadBgr(const char* path, int32_t* width, int32_t* height) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), std::fclose);
  if (!file) return {};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point with a nonzero value, so a damaged
  // fixture ends as an empty vector, which the test asserts against.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return {};
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  // Without alpha a pixel takes three bytes, as the buffer below assumes. Grey, palette and 16-bit
  // samples are not converted, so the fixture has to be an 8-bit colour PNG.
  png_set_strip_alpha(png);
  png_set_bgr(png);
  // Must follow the transforms above, so that the rows are delivered in the changed layout.
  png_read_update_info(png, info);
  *width = static_cast<int32_t>(png_get_image_width(png, info));
  *height = static_cast<int32_t>(png_get_image_height(png, info));
  std::vector<uint8_t> pixels(static_cast<size_t>(*width) * *height * 3);
  for (int32_t y = 0; y < *height; ++y) png_read_row(png, pixels.data() + static_cast<size_t>(y) * *width * 3, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return pixels;
}

// Each test gets a freshly started library, so a test that stops it must start it again before it
// ends.
class PravFace : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(lib.module, nullptr);
    ASSERT_EQ(lib.Get<PravFaceStartFn>(kPravFaceStartup)(1), 0);
  }
  void TearDown() override { lib.Get<PravFaceStartFn>(kPravFaceShutdown)(1); }

  // Detects with the engine's settings; the faces as (left, top, size, confidence).
  std::vector<std::array<int32_t, 4>> Detect(const std::vector<uint8_t>& pixels, int32_t width, int32_t height,
                                             int32_t kind, int32_t threshold) {
    PravFaceDetector* detector = lib.Get<PravFaceCreateDetectorFn>(kPravFaceCreateDetector)(0);
    PravFaceResult* result = lib.Get<PravFaceCreateResultFn>(kPravFaceCreateResult)();
    EXPECT_NE(detector, nullptr);
    EXPECT_NE(result, nullptr);
    lib.Get<PravFaceSettingFn>(kPravFacePyramidSteps)(detector, 10);
    lib.Get<PravFaceSettingFn>(kPravFaceMergeStrength)(detector, 15);
    lib.Get<PravFacePairFn>(kPravFaceSizeRange)(detector, 20, 240);
    lib.Get<PravFaceSettingFn>(kPravFaceCascades)(detector, 2);
    const int32_t whole[4] = {-1, -1, -1, -1};
    lib.Get<PravFaceRectFn>(kPravFaceSearchRect)(detector, whole);
    // Set per call, because the tests vary the threshold while the other settings stay fixed.
    lib.Get<PravFaceSettingFn>(kPravFaceThreshold)(detector, threshold);
    EXPECT_EQ(lib.Get<PravFaceDetectFn>(kPravFaceDetect)(detector, pixels.data(), width, height, kind, result), 0);
    // Starts at -1 so that a count that was never written runs the loop zero times.
    int32_t count = -1;
    EXPECT_EQ(lib.Get<PravFaceCountFn>(kPravFaceCount)(result, &count), 0);
    std::vector<std::array<int32_t, 4>> faces;
    for (int32_t i = 0; i < count; ++i) {
      PravFacePoint c[4];
      int32_t confidence = 0;
      EXPECT_EQ(lib.Get<PravFaceGetFn>(kPravFaceGet)(result, i, &c[0], &c[1], &c[2], &c[3], &confidence), 0);
      EXPECT_EQ(c[1].x - c[0].x, c[2].y - c[0].y); // a square: top edge 1-2, left edge 1-3
      EXPECT_EQ(c[3].x, c[1].x);
      faces.push_back({c[0].x, c[0].y, c[1].x - c[0].x, confidence});
    }
    PravFacePoint c[4];
    int32_t confidence = 0;
    // The index equal to the count is the first one past the end and must be refused, also when no
    // face was found.
    EXPECT_NE(lib.Get<PravFaceGetFn>(kPravFaceGet)(result, count, &c[0], &c[1], &c[2], &c[3], &confidence), 0);
    EXPECT_EQ(lib.Get<PravFaceDeleteResultFn>(kPravFaceDeleteResult)(result), 0);
    EXPECT_EQ(lib.Get<PravFaceDeleteDetectorFn>(kPravFaceDeleteDetector)(detector), 0);
    return faces;
  }

  Library lib;
};

} // namespace

TEST_F(PravFace, FindsTheDrawnFace) {
  int32_t width = 0, height = 0;
  const std::vector<uint8_t> bgr = ReadBgr(PRAVFACE_FIXTURE_DIR "/drawn-face.png", &width, &height);
  ASSERT_FALSE(bgr.empty());
  const auto faces = Detect(bgr, width, height, 3, 1000);
  ASSERT_EQ(faces.size(), 1u);
  // The face is drawn round (160, 120), some 85 by 110 pixels.
  EXPECT_NEAR(faces[0][0] + faces[0][2] / 2, 160, 10);
  // Left or top plus half the side gives the centre of the box, so the test does not depend on how
  // tightly the box fits the face.
  EXPECT_NEAR(faces[0][1] + faces[0][2] / 2, 120, 15);
  // At 100 for each merged raw detection, 1000 stands for ten of them over both cascades.
  EXPECT_GE(faces[0][3], 1000);

  // The same on grey samples, and nothing on a flat picture.
  std::vector<uint8_t> grey;
  // The weights for blue, green and red add up to 128, and the shift by 7 divides by 128, so white
  // stays 255 and no sum overflows a byte. Pure green gives 76 * 255 >> 7 = 151.
  for (size_t k = 0; k < bgr.size(); k += 3) grey.push_back(static_cast<uint8_t>((14 * bgr[k] + 76 * bgr[k + 1] + 38 * bgr[k + 2]) >> 7));
  EXPECT_EQ(Detect(grey, width, height, 1, 1000).size(), 1u);
  // The threshold of 0 hides nothing, so an empty answer means that the flat picture itself
  // produced no face.
  EXPECT_TRUE(Detect(std::vector<uint8_t>(bgr.size(), 128), width, height, 3, 0).empty());
  // A threshold above its confidence hides it.
  EXPECT_TRUE(Detect(bgr, width, height, 3, faces[0][3] + 1).empty());
}

TEST_F(PravFace, RefusesWhatItCannotUse) {
  PravFaceDetector* detector = lib.Get<PravFaceCreateDetectorFn>(kPravFaceCreateDetector)(0);
  PravFaceResult* result = lib.Get<PravFaceCreateResultFn>(kPravFaceCreateResult)();
  const std::vector<uint8_t> pixels(64 * 64 * 3, 90);
  auto detect = lib.Get<PravFaceDetectFn>(kPravFaceDetect);
  // Kind 2 is neither grey nor colour. The handles are valid here, so the refusal comes from the
  // picture check.
  EXPECT_EQ(detect(detector, pixels.data(), 64, 64, 2, result), kPravFaceBadPicture);
  EXPECT_EQ(detect(detector, pixels.data(), -64, 64, 3, result), kPravFaceBadPicture);
  EXPECT_EQ(detect(nullptr, pixels.data(), 64, 64, 3, result), kPravFaceBadHandle);
  // Starts at a value other than 0, to show that the call really writes its answer.
  int32_t rule = 7;
  EXPECT_EQ(lib.Get<PravFaceReadSettingFn>(kPravFaceSizeRule)(detector, &rule), 0);
  EXPECT_EQ(rule, 0);
  lib.Get<PravFaceDeleteResultFn>(kPravFaceDeleteResult)(result);
  lib.Get<PravFaceDeleteDetectorFn>(kPravFaceDeleteDetector)(detector);
  // Stopped, the library makes no detectors.
  lib.Get<PravFaceStartFn>(kPravFaceShutdown)(1);
  EXPECT_EQ(lib.Get<PravFaceCreateDetectorFn>(kPravFaceCreateDetector)(0), nullptr);
  int32_t major = 0, minor = 0;
  // Answered even while the library is stopped.
  EXPECT_EQ(lib.Get<PravFaceVersionFn>(kPravFaceVersion)(&major, &minor), 0);
  EXPECT_EQ(major, 1);
  // Starts the library again so that the shutdown in TearDown finds it running.
  ASSERT_EQ(lib.Get<PravFaceStartFn>(kPravFaceStartup)(1), 0);
}
