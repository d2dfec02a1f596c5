// Colours through the job's colour-management transforms: record colours
// are red first, bitmap pixels and palettes blue first, and both must come
// out the same; a pattern brush enlarged for the job's resolution keeps its
// translation on its own copy.

#include <gtest/gtest.h>

#include <lcms2.h>

#include "driver/jobctl/job/displaylist/JcAttributeObjects.h"
#include "driver/jobctl/job/output/JcColourTranslation.h"
#include "driver/jobctl/job/displaylist/JcDisplayList.h"
#include "driver/jobctl/job/displaylist/JcObjectList.h"
#include "driver/jobctl/job/displaylist/JcPackedBitmap.h"
#include "driver/jobctl/job/pages/PageFileHeader.h"
#include "driver/jobctl/job/tests/JcRecords.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"
#include "platform/base/strings/WideString.h"

namespace {

// A transform from sRGB to a wide-gamut space, which mixes the channels.
class ColourTransform {
 public:
  // Writes both profiles to files, because they are opened by file name below. The order sRGB
  // first, wide space second sets the direction of the transform.
  ColourTransform() {
    const std::string folder = TestFolder("profiles");
    const std::string source = folder + "/srgb.icc", target = folder + "/wide.icc";
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsSaveProfileToFile(srgb, source.c_str());
    cmsCloseProfile(srgb);
    cmsCIExyY white{0.3127, 0.3290, 1.0};
    cmsCIExyYTRIPLE primaries{{0.708, 0.292, 1.0}, {0.170, 0.797, 1.0}, {0.131, 0.046, 1.0}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    // The three channels share one curve, which is why it is freed once.
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE wide = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsSaveProfileToFile(wide, target.c_str());
    cmsCloseProfile(wide);
    cmsFreeToneCurve(gamma);
    HPROFILE profiles[2];
    for (int i = 0; i < 2; ++i) {
      const std::u16string path = Utf8ToUtf16(i == 0 ? source : target);
      // The size is in bytes and includes the terminating null: a path of 10 characters gives 22.
      // The string must stay alive until the profile is opened, so both happen in the same pass of
      // the loop.
      PROFILE p{PROFILE_FILENAME, const_cast<char16_t*>(path.c_str()), static_cast<DWORD>(2 * (path.size() + 1))};
      profiles[i] = OpenColorProfileW(&p, PROFILE_READ, 0, 0);
    }
    DWORD intent = INTENT_PERCEPTUAL;
    m_transform = CreateMultiProfileTransform(profiles, 2, &intent, 1, BEST_MODE, INDEX_DONT_CARE);
    // The profile handles are needed just to build the transform and are closed once it exists.
    CloseColorProfile(profiles[0]);
    CloseColorProfile(profiles[1]);
  }
  ~ColourTransform() { DeleteColorTransform(m_transform); }
  HTRANSFORM Get() const { return m_transform; }

 private:
  HTRANSFORM m_transform = nullptr;
};

// Sends one colour through the record, bitmap and palette routines, each with its own byte order,
// and expects the same result from all three.
TEST(JcColourTest, RecordColoursAndBitmapPixelsTranslateAlike) {
  ColourTransform transform;
  ASSERT_NE(transform.Get(), nullptr);
  BYTE record[3] = {230, 40, 10};  // red, green, blue
  ASSERT_EQ(JcTranslateColour(record, transform.Get()), 1);
  // Shows that the transform changes this colour; with one that changed nothing, the comparisons
  // below would pass without any translation.
  EXPECT_NE(record[0], 230);
  std::vector<BYTE> bitmap = rec::Bitmap(5, 1, 1, 4, {}, {10, 40, 230, 0});  // blue, green, red
  ASSERT_EQ(JcTranslateBitmap(bitmap.data(), transform.Get()), 1);
  const BYTE* pixel = bitmap.data() + kBitmapHeaderSize;
  // The pixel is read backwards to bring blue, green, red into the record's order. By now the
  // record holds the translated colour.
  EXPECT_EQ((std::vector<BYTE>{pixel[2], pixel[1], pixel[0]}), (std::vector<BYTE>(record, record + 3)));
  // Stored low byte first, 0x00E6280A becomes the bytes 10, 40, 230, 0, the same colour as the
  // record had.
  std::vector<BYTE> palette = rec::Bitmap(2, 1, 1, 4, {0x00E6280A}, {0, 0, 0, 0});  // entry blue 10, green 40, red 230
  ASSERT_EQ(JcTranslatePalette(palette.data(), transform.Get()), 1);
  const BYTE* entry = palette.data() + kBitmapHeaderSize;
  EXPECT_EQ((std::vector<BYTE>{entry[2], entry[1], entry[0]}), (std::vector<BYTE>(record, record + 3)));
}

// Builds a display list from a page with one pattern brush and checks that enlarging, translating
// and marking happen on the object's private record, while the page file keeps its bytes.
TEST(JcColourTest, AnEnlargedPatternIsTranslatedAndMarkedOnItsCopyOnly) {
  ColourTransform transform;
  const std::string folder = TestFolder("pattern");
  TestJob test(600, 400, 720);
  test.Settings().SetU8(jcs::kIcmFlags, kIcmGraphics);
  test.Job()->graphicsTransform = transform.Get();
  // A 3 x 2 one-bit pattern, rows padded to 4 bytes.
  const std::vector<BYTE> pattern = rec::Bitmap(0, 3, 2, 4, {0x00FF0000, 0x000000FF}, {0xA0, 0, 0, 0, 0x40, 0, 0, 0});
  CRecordBuilder brush;
  // Four single bytes and three 32-bit values make a 16 byte head, so the bitmap begins at offset
  // 16, where the checks below read it.
  brush.U8(0x62).U8(0).U8(3).U8(0).U32(0).U32(0).U32(static_cast<DWORD>(pattern.size())).Bytes(pattern.data(),
                                                                                                 pattern.size());
  WritePageFile(folder + "/DSP1.tmp", Records({rec::PageStart(), brush.Get(), rec::PageEnd()}));
  JcPageContext* page = test.AddPage(folder + "/DSP1.tmp");
  ASSERT_EQ(JcBuildDisplayList(page), 1);
  JcPageObject* object = JcObjectListSeek(page->displayList, 1);
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->Flags() & kObjPrivateRecord);
  const BYTE* copy = object->Record();
  // Bit 0x80 of the record's second byte is the mark of a translated brush.
  EXPECT_EQ(copy[1] & 0x80, 0x80);
  const JcBitmapHeader enlarged = JcBitmapHeader::Read(copy + 16);
  // At 720 dpi each pixel is repeated 4 times both ways, so 3 x 2 becomes 12 x 8.
  EXPECT_EQ(enlarged.width, 12u);
  EXPECT_EQ(enlarged.height, 8u);
  EXPECT_NE(LoadLE32(copy + 16 + kBitmapHeaderSize), 0x00FF0000u);  // its palette translated
  const std::vector<BYTE> file = ReadBytes(folder + "/DSP1.tmp");
  // The same byte in the file: past the page file header and the 4 bytes ahead of the brush
  // record, then one further.
  EXPECT_EQ(file[kPageFileHeaderSize + 4 + 1] & 0x80, 0);  // the page file's brush is not marked
}

// A brush pattern is enlarged by each axis's own resolution: on a 1440 x
// 720 dpi page it is twice as many pixels across as down, and so keeps its
// shape on the paper.
TEST(JcColourTest, APatternIsEnlargedByTheResolutionOfEachAxis) {
  struct Case {
    WORD x, y;
    DWORD width, height;  // of the 3 x 2 pattern's copy
  };
  // The expected sizes follow a factor of 2 at 360 dpi, 4 at 720 and 8 at 1440. For 1440 x 720
  // that gives 3 * 8 = 24 across and 2 * 4 = 8 down.
  for (const Case& c : {Case{720, 720, 12, 8}, Case{1440, 720, 24, 8}, Case{360, 360, 6, 4}}) {
    const std::string folder = TestFolder("pattern-" + std::to_string(c.x) + "x" + std::to_string(c.y));
    TestJob test(600, 400, c.x);
    // The job is built with the horizontal resolution, so the vertical one is set separately to
    // let the two differ.
    test.Settings().SetU16(jcs::kResolutionY, c.y);
    const std::vector<BYTE> pattern = rec::Bitmap(0, 3, 2, 4, {0x00FF0000, 0x000000FF}, {0xA0, 0, 0, 0, 0x40, 0, 0, 0});
    CRecordBuilder brush;
    brush.U8(0x62).U8(0).U8(3).U8(0).U32(0).U32(0).U32(static_cast<DWORD>(pattern.size())).Bytes(pattern.data(),
                                                                                                   pattern.size());
    WritePageFile(folder + "/DSP1.tmp", Records({rec::PageStart(), brush.Get(), rec::PageEnd()}));
    JcPageContext* page = test.AddPage(folder + "/DSP1.tmp");
    ASSERT_EQ(JcBuildDisplayList(page), 1);
    JcPageObject* object = JcObjectListSeek(page->displayList, 1);
    ASSERT_NE(object, nullptr);
    const JcBitmapHeader enlarged = JcBitmapHeader::Read(object->Record() + 16);
    EXPECT_EQ(enlarged.width, c.width) << c.x << " x " << c.y;
    EXPECT_EQ(enlarged.height, c.height) << c.x << " x " << c.y;
  }
}

// Checks the enlarged bits themselves. The first row 0xA0 starts with the pixels 1, 0, 1; four
// times each they are 1111 0000 1111, which is 0xF0 0xF0 with zero padding. The second row 0x40
// has 0, 1, 0 and gives 0x0F 0x00.
TEST(JcColourTest, EnlargingRepeatsEachPixelBothWays) {
  const std::vector<BYTE> pattern = rec::Bitmap(0, 3, 2, 4, {0, 0xFFFFFF}, {0xA0, 0, 0, 0, 0x40, 0, 0, 0});
  const std::vector<BYTE> enlarged = JcEnlargePattern(pattern.data(), 4, 4);
  const JcBitmapHeader h = JcBitmapHeader::Read(enlarged.data());
  // Twelve one-bit pixels need 2 bytes, so the result's rows are packed tighter than the 4 byte
  // rows of the source.
  ASSERT_EQ(h.stride, 2u);
  // The 8 bytes skipped are the two palette entries of 4 bytes each.
  const BYTE* rows = enlarged.data() + kBitmapHeaderSize + 8;
  // Rows 0 to 3 repeat the first source row, and rows 4 to 7 the second.
  for (int y = 0; y < 4; ++y) EXPECT_EQ((std::vector<BYTE>{rows[2 * y], rows[2 * y + 1]}), (std::vector<BYTE>{0xF0, 0xF0}));
  for (int y = 4; y < 8; ++y) EXPECT_EQ((std::vector<BYTE>{rows[2 * y], rows[2 * y + 1]}), (std::vector<BYTE>{0x0F, 0x00}));
}

}  // namespace
