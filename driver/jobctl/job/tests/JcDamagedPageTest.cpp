// Page data is untrusted: every damaged page file fails its page, with the
// page-file error bit, and nothing is read past the data.

#include <gtest/gtest.h>

#include <filesystem>

#include "driver/jobctl/job/displaylist/JcDisplayList.h"
#include "driver/jobctl/job/pages/JcPageRender.h"
#include "driver/jobctl/job/pages/PageFileHeader.h"
#include "driver/jobctl/job/tests/JcRecords.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"

namespace {

// A page whose last record is cut to `keep` of its bytes.
std::vector<BYTE> Cut(std::vector<BYTE> record, std::size_t keep) {
  // The job record case keeps 1300 of 1304 bytes, a 4-byte head and 1300 zeros, so that record
  // ends just 4 bytes short.
  record.resize(keep);
  return PageFileBytes(Records({rec::PageStart(), record}));
}

// A page end follows the records, so a length that overruns its record first runs into the bytes
// of another one.
std::vector<BYTE> Page(const std::vector<std::vector<BYTE>>& records) {
  std::vector<std::vector<BYTE>> all{rec::PageStart()};
  all.insert(all.end(), records.begin(), records.end());
  all.push_back(rec::PageEnd());
  return PageFileBytes(Records(all));
}

// The definition's 16 bytes are number 3, data size 8, width 8 and the height, 2 bytes each, then
// 8 data bytes. They fit a height of 8 exactly, so only the height passed in can make the glyph
// bad.
std::vector<BYTE> GlyphOfHeight(SHORT height) {
  CRecordBuilder r;
  r.U8(0x23).U8(0).U16(16).I16(0).I16(0).U16(3).U16(8).I16(8).I16(height).Zeros(8);
  return r.Get();
}

struct DamagedCase {
  const char* name;
  std::vector<BYTE> file;
};

std::vector<DamagedCase> Cases() {
  // Sound in itself: 4 rows of 4 pixels at 3 bytes each are 48 bytes. Its case fails because the
  // image asks for a source 8 pixels wide.
  const std::vector<BYTE> fourByFour = rec::Bitmap(5, 4, 4, 12, {}, std::vector<BYTE>(48, 0x80));
  std::vector<BYTE> shortHeader(100, 0);
  CRecordBuilder bigCount;
  bigCount.U8(0x32).U8(0x04).U16(18).U32(1000).I16(0).I16(0).I16(10).I16(10);
  CRecordBuilder longDashes;
  // 0x40000000 lengths of 4 bytes come to 2^32, which wraps to 0 in 32 bits, so a size check has
  // to hold without that product. Only one length, 3, is present.
  longDashes.U8(0x61).U8(0).U16(7).U16(0).U16(1).U32(0).U32(0).U32(0x40000000).U32(3);
  CRecordBuilder bigPattern;
  bigPattern.U8(0x62).U8(0).U8(3).U8(0).U32(0).U32(0).U32(4096).Zeros(28);
  CRecordBuilder bigGlyph;
  bigGlyph.U8(0x23).U8(0).U16(200).I16(0).I16(0).U16(3).U16(8).I16(8).I16(8).Zeros(8);
  CRecordBuilder bigGlyphData;
  bigGlyphData.U8(0x23).U8(0).U16(16).I16(0).I16(0).U16(3).U16(200).I16(8).I16(8).Zeros(8);
  CRecordBuilder bigText;
  // 0x7FFFFFF0 is 15 below the largest signed 32-bit value, so an end computed by adding 16 or
  // more would overflow there.
  bigText.U8(0x21).U8(0x01).U16(0).I16(0).I16(0).I16(10).I16(10).U32(0).U32(0x7FFFFFF0);
  std::vector<BYTE> notBare = PageFileBytes(Records({rec::PageStart(), rec::PageEnd()}), u"../DSP1.tmp");
  // The test writes each case as DSP1.tmp, so following this name would lead back to the same
  // file.
  std::vector<BYTE> itself = PageFileBytes(Records({rec::PageStart(), rec::PageEnd()}), u"DSP1.tmp");
  std::vector<BYTE> unterminated = PageFileBytes(Records({rec::PageStart(), rec::PageEnd()}));
  // Fills the whole name field, from byte 32 on and 2 bytes a character, so that no zero is left
  // to end the name.
  for (std::size_t i = 0; i < kPageFileNameChars; ++i) StoreLE16(unterminated.data() + 32 + 2 * i, u'A');
  // Of the pixels 0, 1, 2, 1 the third has no entry among two colours; the run {4, 7} repeats
  // index 7 four times against one colour. The bitmap longer than its part claims 40 rows of 12
  // bytes, 480, and brings 48.
  return {
      {"file shorter than its header", shortHeader},
      {"job record cut", Cut(CRecordBuilder().U8(0x11).U8(0).U16(1016).Zeros(1300).Get(), 1300)},
      {"path points past the record", PageFileBytes(Records({rec::PageStart(), bigCount.Get()}))},
      {"dash lengths past the record", Page({longDashes.Get()})},
      {"pattern past the record", Page({bigPattern.Get()})},
      {"glyph of height 0", Page({GlyphOfHeight(0)})},
      {"glyph definition longer than its record", Page({bigGlyph.Get()})},
      {"glyph data longer than its definition", Page({bigGlyphData.Get()})},
      {"text part past the record", Page({bigText.Get()})},
      {"image source outside its bitmap", Page({rec::Image(0, 0, 40, 40, 0, 0, 8, 4, fourByFour)})},
      {"image bitmap longer than its part", Page({rec::Image(0, 0, 40, 40, 0, 0, 4, 4,
                                                             rec::Bitmap(5, 4, 40, 12, {}, std::vector<BYTE>(48, 0)))})},
      {"palette index past the palette",
       Page({rec::Image(0, 0, 40, 40, 0, 0, 4, 1, rec::Bitmap(2, 4, 1, 4, {0x000000, 0xFFFFFF}, {0, 1, 2, 1}))})},
      {"run-length palette index past the palette",
       Page({rec::Image(0, 0, 40, 40, 0, 0, 4, 1, rec::Bitmap(2, 4, 1, 4, {0x000000}, {4, 7, 0, 1}, 1))})},
      {"continuation outside the job's folder", notBare},
      {"continuation naming its own page", itself},
      {"continuation name without its end", unterminated},
  };
}

TEST(JcDamagedPageTest, EachDamagedPageFailsItsPageWithThePageFileBit) {
  for (const DamagedCase& c : Cases()) {
    const std::string folder = TestFolder("damaged");
    WriteBytes(folder + "/DSP1.tmp", c.file);
    // A new job for each case, so that an error bit left by one damaged file cannot satisfy the
    // check of the next.
    TestJob test;
    JcPageContext* page = test.AddPage(folder + "/DSP1.tmp");
    EXPECT_EQ(JcBuildDisplayList(page), 0) << c.name;
    EXPECT_EQ(test.Job()->errorWord & kErrorPageFile, kErrorPageFile) << c.name;
  }
}

TEST(JcDamagedPageTest, AFileNamedOutsideTheJobsFolderIsNeitherReadNorDeleted) {
  const std::string folder = TestFolder("outside");
  const std::string elsewhere = TestFolder("outside-elsewhere") + "/picture.bmp";
  WriteBytes(elsewhere, rec::Bitmap(5, 4, 4, 12, {}, std::vector<BYTE>(48, 0x20)));
  // An absolute path and a path that climbs out through "..": both lead to a picture that exists,
  // so a missing file cannot explain the result.
  for (const std::string& name : {elsewhere, folder + "/../outside-elsewhere/picture.bmp"}) {
    WritePageFile(folder + "/DSP1.tmp", Records({rec::PageStart(), rec::FileImage(0, 0, 40, 40, 4, 4, name), rec::PageEnd()}));
    TestJob test;
    JcPageContext* page = test.AddPage(folder + "/DSP1.tmp");
    // Files are deleted at a page's last use. Without this flag the picture would survive anyway
    // and the check below would show nothing.
    page->pageFlags |= kPageLastUse;
    // The page itself still builds: a refused file name is not treated as damage to the page.
    EXPECT_EQ(JcBuildDisplayList(page), 1) << name;
    EXPECT_TRUE(std::filesystem::exists(elsewhere)) << name;
  }
  // A bare name is the job's own file: read, and deleted after its last use.
  WriteBytes(folder + "/DSP5.tmp", rec::Bitmap(5, 4, 4, 12, {}, std::vector<BYTE>(48, 0x20)));
  WritePageFile(folder + "/DSP1.tmp", Records({rec::PageStart(), rec::FileImage(0, 0, 40, 40, 4, 4, "DSP5.tmp"), rec::PageEnd()}));
  TestJob test;
  JcPageContext* page = test.AddPage(folder + "/DSP1.tmp");
  page->pageFlags |= kPageLastUse;
  EXPECT_EQ(JcBuildDisplayList(page), 1);
  EXPECT_FALSE(std::filesystem::exists(folder + "/DSP5.tmp"));
}

}  // namespace
