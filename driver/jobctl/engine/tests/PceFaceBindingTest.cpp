// The face-detection library binding and the engine's calls over it, against
// the tests' own library whose answers the tests script.

#include "driver/jobctl/engine/face/PceFaceBinding.h"
#include "driver/jobctl/engine/face/PceFaceCalls.h"
#include "driver/jobctl/engine/tests/FaceStub.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class PceFaceBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(BindFaceStub());
    stub.reset();
  }
  void TearDown() override {
    // Whatever a test left, the process-wide start is undone.
    while (PceFaceInitCount > 0) PceFaceTermLibrary(1);
    stub.reset();
  }
  const FaceStub& stub = FaceStub::Get();
};

} // namespace

TEST_F(PceFaceBinding, StartsAndStopsOncePerProcess) {
  EXPECT_EQ(PceFaceInitLibrary(1), 0);
  EXPECT_EQ(PceFaceInitLibrary(1), 0);
  EXPECT_EQ(PceFaceInitCount, 2);
  EXPECT_EQ(PceFaceTermLibrary(1), 0);
  EXPECT_EQ(PceFaceTermLibrary(1), 0);
  EXPECT_EQ(PceFaceInitCount, 0);
  EXPECT_EQ(stub.calls(2), 1);
  EXPECT_EQ(stub.calls(3), 1);
  EXPECT_EQ(stub.value(2, 0), 1);

  // A stop without a start calls nothing and the count stays at 0.
  EXPECT_EQ(PceFaceTermLibrary(1), 0);
  EXPECT_EQ(PceFaceInitCount, 0);
  EXPECT_EQ(stub.calls(3), 1);
}

TEST_F(PceFaceBinding, AStartTheLibraryRefusesIsNoStart) {
  stub.answer(2, 7);
  EXPECT_EQ(PceFaceInitLibrary(1), 7);
  EXPECT_EQ(PceFaceInitCount, 0);
  stub.answer(2, 0);
  EXPECT_EQ(PceFaceInitLibrary(1), 0); // the next start tries again
  EXPECT_EQ(stub.calls(2), 2);
  EXPECT_EQ(PceFaceInitCount, 1);
}

TEST_F(PceFaceBinding, AThreadWithoutTheLibraryGetsMinusOne) {
  int32_t init = 0;
  void* detector = &init;
  std::thread other([&] {
    init = PceFaceInitLibrary(1);
    detector = PceFaceCreateDetector(0);
  });
  other.join();
  EXPECT_EQ(init, -1);
  EXPECT_EQ(detector, nullptr);
  EXPECT_EQ(PceFaceInitCount, 0);
  EXPECT_EQ(stub.calls(2), 0);
}

TEST_F(PceFaceBinding, WrappersAfterUnloadAnswerMinusOne) {
  EXPECT_NE(PceFaceCreateResult(), nullptr);
  EXPECT_EQ(PceFaceUnloadModule(), 1);
  int32_t a = 0, b = 0;
  EXPECT_EQ(PceFaceGetVersion(&a, &b), -1);
  EXPECT_EQ(PceFaceFreeWork(), -1);
  EXPECT_EQ(PceFaceCreateResult(), nullptr);
  EXPECT_EQ(PceFaceInitLibrary(1), -1);
  EXPECT_EQ(PceFaceUnloadModule(), 1); // nothing left to free: still 1
  EXPECT_EQ(PceFaceLoadModule(nullptr), 0);
  EXPECT_EQ(PceFaceLoadModule(u"/nonexistent/driver.ini"), 0);
  ASSERT_TRUE(BindFaceStub());
  EXPECT_EQ(PceFaceFreeWork(), 0);
}

TEST_F(PceFaceBinding, CallsCheckTheirArgumentsBeforeTheLibrary) {
  PceFaceContext c{};
  ASSERT_EQ(PceFaceCreateDetector(&c), 0);
  ASSERT_EQ(PceFaceCreateResult(&c), 0);
  PravFacePoint p[4];
  int32_t score = 0;
  int32_t count = 0;
  const int32_t rect[4] = {1, 2, 3, 4};
  const uint8_t pixel = 9;
  struct Case {
    const char* call;
    int32_t answer;
    int32_t ordinal; // the library entry that must not be reached, or 0
  };
  const Case cases[] = {
      {"param 18 with value 0", PceFaceSetParam18(&c), 18},
      {"param 32 selector 3", PceFaceSetParam32(&c, 3), 32},
      {"param 48 negative first", PceFaceSetParam48(&c, -1, 5), 21},
      {"param 48 negative second", PceFaceSetParam48(&c, 5, -1), 21},
      {"param 34 negative", PceFaceSetParam34(&c, -1), 34},
      {"param 40 null rectangle", PceFaceSetParam40(&c, nullptr), 40},
      {"detect width 0", PceFaceDetect(&c, &pixel, 0, 5, 3), 14},
      {"detect height 0", PceFaceDetect(&c, &pixel, 5, 0, 3), 14},
      {"detect null pixels", PceFaceDetect(&c, nullptr, 5, 5, 3), 14},
      {"corners index -1", PceFaceGetCorners(&c, -1, &p[0], &p[1], &p[2], &p[3], &score), 16},
      {"count null out", PceFaceGetCount(&c, nullptr), 15},
      {"null context", PceFaceSetParam30(nullptr, 1), 30},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(k.answer, kPceFaceBadArgument) << k.call;
    EXPECT_EQ(stub.calls(k.ordinal), 0) << k.call;
  }
  // Selectors 0, 1, 2 and a negative width pass through.
  for (int32_t selector : {0, 1, 2}) EXPECT_EQ(PceFaceSetParam32(&c, selector), 0);
  EXPECT_EQ(stub.value(32, 0), 2);
  stub.addFace(1, 2, 10, 3, 0);
  EXPECT_EQ(PceFaceDetect(&c, &pixel, -4, 5, 1), 0);
  EXPECT_EQ(stub.detected(1), -4);
  EXPECT_EQ(PceFaceSetParam40(&c, rect), 0);
  EXPECT_EQ(stub.value(40, 1), 4);
  // The size rule: a library that answers 1 keeps its range; entry 48 is not called.
  stub.sizeRule(1);
  EXPECT_EQ(PceFaceSetParam48(&c, 20, 240), kPceFaceBadArgument);
  EXPECT_EQ(stub.calls(48), 0);
  stub.sizeRule(0);
  EXPECT_EQ(PceFaceSetParam48(&c, 20, 240), 0);
  EXPECT_EQ(stub.value(48, 1), 240);
  stub.answer(15, 5);
  EXPECT_EQ(PceFaceGetCount(&c, &count), 5); // the count is copied whatever the answer
  EXPECT_EQ(count, 1);
  EXPECT_EQ(PceFaceRelease(&c), 0);
}

TEST_F(PceFaceBinding, NullHandlesAreMinusTwoAndTheFieldIsWritten) {
  stub.nullHandles(1, 1);
  PceFaceContext c{};
  c.detector = reinterpret_cast<PravFaceDetector*>(&c);
  EXPECT_EQ(PceFaceCreateDetector(&c), kPceFaceNoHandle);
  EXPECT_EQ(c.detector, nullptr);
  EXPECT_EQ(PceFaceCreateResult(&c), kPceFaceNoHandle);
  EXPECT_EQ(PceFaceRelease(&c), 0);
  EXPECT_EQ(stub.calls(11), 0);
  EXPECT_EQ(stub.calls(13), 0);
}

TEST_F(PceFaceBinding, ReleaseStopsAtTheFirstRefusalAndNeverRepeats) {
  PceFaceContext c{};
  ASSERT_EQ(PceFaceStart(&c), 0);
  ASSERT_EQ(PceFaceCreateDetector(&c), 0);
  ASSERT_EQ(PceFaceCreateResult(&c), 0);
  stub.answer(13, 4);
  EXPECT_EQ(PceFaceRelease(&c), 4);
  EXPECT_EQ(stub.calls(11), 0); // the detector stays undeleted
  EXPECT_EQ(PceFaceInitCount, 1);
  stub.answer(13, 0);
  EXPECT_EQ(PceFaceRelease(&c), 0);
  EXPECT_EQ(stub.calls(13), 2);
  EXPECT_EQ(stub.calls(11), 1);
  EXPECT_EQ(PceFaceInitCount, 0);
  // A second release deletes nothing twice and stops nothing it did not start.
  EXPECT_EQ(PceFaceRelease(&c), 0);
  EXPECT_EQ(stub.calls(13), 2);
  EXPECT_EQ(stub.calls(11), 1);
  EXPECT_EQ(stub.calls(3), 1);

  // A run whose start failed before counting does not lower another run's start.
  PceFaceContext running{};
  ASSERT_EQ(PceFaceStart(&running), 0);
  stub.answer(1, 9);
  PceFaceContext failed{};
  EXPECT_EQ(PceFaceStart(&failed), 9);
  EXPECT_EQ(PceFaceRelease(&failed), 0);
  EXPECT_EQ(PceFaceInitCount, 1);
  EXPECT_EQ(PceFaceRelease(&running), 0);
  EXPECT_EQ(PceFaceInitCount, 0);
}

// A library that cannot start leaves every photo uncorrected; the log says
// why, once for the process however many photos follow.
TEST_F(PceFaceBinding, ARefusedStartIsLoggedOnce) {
  stub.answer(2, -1);
  testing::internal::CaptureStderr();
  for (int photo = 0; photo < 3; ++photo) {
    PceFaceContext context{};
    EXPECT_EQ(PceFaceStart(&context), -1);
    EXPECT_EQ(PceFaceRelease(&context), 0);
  }
  const std::string log = testing::internal::GetCapturedStderr();
  const std::string line = "photo correction is off: the face-detection library did not start (answer -1)";
  const std::size_t first = log.find(line);
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
  EXPECT_EQ(PceFaceInitCount, 0);
}
