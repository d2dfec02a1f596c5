/*
 * Checks reading of Photo CD image packs through CPCD. MakePack builds a pack in memory with a
 * plain two-tone image at each base resolution; the parameterised test writes it to a file, reads
 * one resolution and checks the size and colours of the bitmap, or the result code when the
 * resolution is refused. Two further tests cover files that are not packs and the mapping of
 * statuses to result codes.
 */
#include <gtest/gtest.h>

#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/bitmaps/PCD.h"
#include "app/drawlib/tests/BmpWriter.h"
#include "modules/pcdlib32/PhotoCd.h"

namespace {

// An image pack with the three base resolutions: the left half of every
// image dark, the right half light, neutral chroma.
std::vector<BYTE> MakePack(size_t extra) {
  // The pack is sized to end with this entry's image, so the other images must lie before that
  // end. At 768 x 512 the image takes 768 x 512 x 3 / 2 = 589824 bytes; extra adds zero bytes
  // behind it.
  const photocd::BaseResolution& base = photocd::kBaseResolutions[2];
  std::vector<BYTE> pack(base.offset + size_t(base.width) * base.height * 3 / 2 + extra, 0);
  std::copy_n(photocd::kSignature, 7, pack.begin() + photocd::kSignatureOffset);
  for (const photocd::BaseResolution& r : photocd::kBaseResolutions) {
    BYTE* p = pack.data() + r.offset;
    // Two lines of brightness are followed by one half-width line for each chroma channel: 3 x
    // width bytes for two lines, or 1.5 bytes a pixel. At width 768 that is 1536 + 768 = 2304.
    for (int pair = 0; pair < r.height / 2; ++pair) {
      for (int line = 0; line < 2; ++line)
        for (int x = 0; x < r.width; ++x) *p++ = x < r.width / 2 ? 20 : 180;
      for (int x = 0; x < r.width / 2; ++x) *p++ = 156;
      for (int x = 0; x < r.width / 2; ++x) *p++ = 137;
    }
  }
  return pack;
}

struct PcdCase {
  const char* name;
  int resolution;
  size_t extra;
  int result;
  int width;
  int height;
};

class PhotoCdReadTest : public testing::TestWithParam<PcdCase> {};

TEST_P(PhotoCdReadTest, ReadsTheBaseResolutionsAndRefusesTheOthers) {
  const PcdCase& c = GetParam();
  const std::string path = WriteTestFile(std::string(c.name) + ".pcd", MakePack(c.extra));
  // Starts as a non-null marker, so the null check below proves that a refused read clears it.
  HGLOBAL block = reinterpret_cast<HGLOBAL>(1);
  CPCD pcd;
  ASSERT_EQ(pcd.ReadImage(path.c_str(), c.resolution, 11, &block), c.result);
  if (c.result != 0) {
    EXPECT_EQ(block, nullptr);
    return;
  }
  CDIB dib;
  ASSERT_EQ(dib.Attach(block), 0);
  EXPECT_EQ(dib.GetWidth(), c.width);
  EXPECT_EQ(dib.GetHeight(), c.height);
  EXPECT_EQ(dib.GetBitCount(), 24);
  // Opposite corners, one in the dark left half and one in the light right half. Every line is
  // alike, so the order of the rows does not matter.
  const COLORREF dark = dib.GetPixel(0, 0);
  const COLORREF light = dib.GetPixel(c.width - 1, c.height - 1);
  EXPECT_NEAR(GetRValue(dark), 27, 1);  // 1.3584 x 20
  EXPECT_EQ(GetRValue(light), 245);     // 1.3584 x 180
  EXPECT_EQ(GetGValue(light), GetRValue(light));
}

// The refused cases expect result 4, and their sizes are not looked at. The 4096 extra bytes show
// that data behind the base image does not change the answer.
INSTANTIATE_TEST_SUITE_P(Resolutions, PhotoCdReadTest,
                         testing::Values(PcdCase{"Base16", 0, 0, 0, 192, 128}, PcdCase{"Base4", 1, 0, 0, 384, 256},
                                         PcdCase{"Base", 2, 0, 0, 768, 512},
                                         PcdCase{"FourBaseNotInFile", 3, 0, 4, 0, 0},
                                         PcdCase{"FourBaseCoded", 3, 4096, 4, 0, 0},
                                         PcdCase{"IndexBeyondTheMask", 5, 4096, 4, 0, 0}),
                         [](const testing::TestParamInfo<PcdCase>& info) { return std::string(info.param.name); });

TEST(PhotoCdTest, FilesThatAreNotImagePacks) {
  CPCD pcd;
  HGLOBAL block = nullptr;
  // Filled with ones, so the signature is absent: result 2, while a path that cannot be opened
  // gives 4.
  const std::string other = WriteTestFile("notpack.pcd", std::vector<BYTE>(0x1000, 1));
  EXPECT_EQ(pcd.ReadImage(other.c_str(), 0, 11, &block), 2);
  EXPECT_EQ(pcd.ReadImage("/nonexistent/img0001.pcd", 0, 11, &block), 4);
  EXPECT_EQ(block, nullptr);
}

TEST(PhotoCdTest, StatusesBecomeResultCodes) {
  // The 3000s do not map by range: 3003 gives 1 between neighbours that give 4. The values 2, 24
  // and -1 stand for statuses without a code of their own, which become 5.
  const std::pair<SHORT, int> table[] = {{0, 0},    {12, 2},   {3000, 3}, {3005, 3}, {3001, 4}, {3002, 4},
                                         {3004, 4}, {3006, 4}, {3003, 1}, {2, 5},    {24, 5},   {-1, 5}};
  for (const auto& [status, result] : table) EXPECT_EQ(CPCD::ResultOfStatus(status), result) << status;
}

}  // namespace
