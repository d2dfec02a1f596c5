/*
 * Checks how a DEVMODE becomes the job settings the driver sends ahead of a document. The
 * JobHeaderTest cases go through the opened device and read the header from the job module's first
 * write, while the others call GfxBuildJobSettings directly on an edited copy of TestDevMode().
 * DEVMODE fields are set by byte offset, and results are read by offset or through the js
 * constants.
 */
#include <gtest/gtest.h>

#include "driver/gfx/ByteFields.h"
#include "driver/gfx/Gfx.h"
#include "driver/gfx/JobSettings.h"
#include "driver/gfx/SpoolRecords.h"
#include "driver/gfx/tests/GfxFixture.h"

namespace {

class JobHeaderTest : public GfxTest {};

TEST_F(JobHeaderTest, TheDriversOwnDevModeGivesA3416ByteHeaderWithTheBlockValuesInPlace) {
  ASSERT_TRUE(Open());
  StartDocAndPage();
  ASSERT_GE(Log().writes.size(), 1u);
  std::vector<BYTE> header = Log().writes[0];
  ASSERT_EQ(header.size(), 3416u);  // a block of its own
  const CByteFields record(header.data());
  // The settings block follows the 4-byte record head, so its offsets are 4 less than those in the
  // record.
  const CByteFields block(header.data() + 4);
  EXPECT_EQ(record.U8(0), 0x11);
  EXPECT_EQ(record.U16(2), 1016u);
  EXPECT_EQ(block.U16(0), 16384u);
  EXPECT_EQ(block.U32(4), 5952u);   // printable width in pixels
  EXPECT_EQ(block.U32(8), 8418u);
  EXPECT_EQ(block.U32(12), 5952u);  // paper width in pixels
  EXPECT_EQ(block.U32(28), 2000u);
  EXPECT_EQ(block.U16(36), 1u);
  EXPECT_EQ(block.U16(38), 9u);
  EXPECT_EQ(block.U16(40), 1u);
  EXPECT_EQ(block.U16(46), 0u);  // one copy: no collation
  EXPECT_EQ(block.U16(50), 1u);
  EXPECT_EQ(block.U16(576), u'l');  // the document name
  EXPECT_EQ(block.U16(704), u'K');  // the printer name
  EXPECT_EQ(block.U16(1224), 1172u);
  EXPECT_EQ(block.U16(1230), 3u);    // the display-list engine
  EXPECT_EQ(block.U16(1236), 720u);  // horizontal resolution
  EXPECT_EQ(block.U16(1976), u'K');  // the driver name
  // 5952 pixels at 720 per inch are 2976 units of 1/360 inch.
  EXPECT_EQ(block.U32(2072), 2976u);  // page width in 1/360 inch
  // The record ends with the DEVMODE unchanged: 3416 - 2400 = 1016 bytes, the length given at
  // offset 2.
  EXPECT_EQ(std::vector<BYTE>(header.begin() + 2400, header.end()), TestDevMode());
  const GDIINFO& gdi = Device().GdiInfo();
  EXPECT_EQ(gdi.ulLogPixelsX, 720u);
  EXPECT_EQ(gdi.ulLogPixelsY, 720u);
  EXPECT_EQ(gdi.ulHorzRes, 5952u);
  EXPECT_EQ(gdi.cBitsPixel, 24u);
  EXPECT_EQ(Device().DevInfo().flGraphicsCaps & 0x0200053Fu, 0x0200053Fu);
}

TEST_F(JobHeaderTest, ADevModeWithoutResolutionOrSizeOrWithTheRefusedWordIsRefused) {
  // Each round clears one field of a fresh DEVMODE, so any single one of them is enough for a
  // refusal.
  for (std::size_t at : {784, 800, 808, 852}) {
    std::vector<BYTE> devMode = TestDevMode();
    SetDevModeU32(&devMode, at, 0);
    EXPECT_FALSE(Open(devMode)) << at;
  }
  std::vector<BYTE> devMode = TestDevMode();
  SetDevModeU16(&devMode, 220, 1172);
  EXPECT_FALSE(Open(devMode));
  // The unedited DEVMODE still opens, so the refusals above come from the edited fields.
  EXPECT_TRUE(Open(TestDevMode()));
}

// Converts a DEVMODE that is expected to succeed and returns the record. It works on its own copy,
// so a test can go on editing the same DEVMODE between calls.
std::vector<BYTE> Build(std::vector<BYTE> devMode, LONG* m1 = nullptr) {
  std::vector<BYTE> record(kJobSettingsSize);
  LONG a = 0, b = 0;
  EXPECT_EQ(GfxBuildJobSettings(record.data(), devMode.data(), nullptr, &a, &b), 1);
  if (m1) *m1 = a;
  return record;
}

struct LongPaperCase {
  DWORD length;
  DWORD divisor;
};
class LongPaperTest : public ::testing::TestWithParam<LongPaperCase> {};
TEST_P(LongPaperTest, LongPaperDividesByItsSteps) {
  std::vector<BYTE> devMode = TestDevMode();
  SetDevModeU32(&devMode, 460, 1u << 15);
  SetDevModeU32(&devMode, 852, GetParam().length);
  std::vector<BYTE> record = Build(devMode);
  const CByteFields r(record.data());
  EXPECT_EQ(r.U32(js::kLongPaperDivisor), GetParam().divisor);
  // A divisor of 1 means the length is kept, so the scaling flag is required just for the larger
  // ones.
  if (GetParam().divisor > 1) {
    EXPECT_TRUE(r.U32(js::kPrivateFlags) & kJsPrivateScaling);
  }
}
// The divisor does not follow from one fixed step: 60000 / 3 is 20000, but 226768 / 9 is about
// 25196.
INSTANTIATE_TEST_SUITE_P(Lengths, LongPaperTest,
                         ::testing::Values(LongPaperCase{20000, 1}, LongPaperCase{60000, 3}, LongPaperCase{170076, 8},
                                           LongPaperCase{226768, 9}, LongPaperCase{283460, 12},
                                           LongPaperCase{340152, 15}));

TEST(JobSettings, CarriesPaperCodesCopiesAndEnlargementAsTheDevModeSays) {
  std::vector<BYTE> devMode = TestDevMode();
  SetDevModeU16(&devMode, 78, 770);
  SetDevModeU32(&devMode, 460, 1u << 14);  // enlargement asked, but at scale 100 with one page per sheet
  std::vector<BYTE> record = Build(devMode);
  const CByteFields r(record.data());
  EXPECT_EQ(r.U16(js::kPaperCode), 256u);
  EXPECT_EQ(r.U16(js::kCollate), 0u);
  EXPECT_EQ(r.U16(js::kFlags) & 3u, 0u);
  EXPECT_EQ(r.U16(js::kLayoutKind), 0u);
  EXPECT_EQ(r.U16(js::kBindingMargin), 0u);
  EXPECT_EQ(r.U16(js::kLength), 1172u);

  SetDevModeU16(&devMode, 86, 3);          // three copies the driver makes itself
  // Replaces the whole word, so the enlargement bit set above is gone; the other edits to this
  // DEVMODE remain.
  SetDevModeU32(&devMode, 460, 1u << 4);
  SetDevModeU16(&devMode, 872, 2);         // two pages per sheet
  record = Build(devMode);
  // Build returned a new buffer, so the fields need a new reader; the earlier one was made on the
  // old bytes.
  const CByteFields two(record.data());
  EXPECT_EQ(two.U16(js::kCollate), 1u);
  EXPECT_TRUE(two.U16(js::kFlags) & kJsDriverCopies);
  EXPECT_EQ(two.U16(js::kLayoutKind), 1u);
  EXPECT_EQ(two.U16(js::kLayoutVariant), 4u);
}

TEST(JobSettings, DuplexFollowsDmDuplexAloneAndCarriesTheBindingMargin) {
  std::vector<BYTE> devMode = TestDevMode();
  // Offset 90 is the print quality and 94 the duplex setting; the value 2 in the wrong one must
  // have no effect.
  SetDevModeU16(&devMode, 90, 2);          // a print quality of 2 is not duplex
  std::vector<BYTE> record = Build(devMode);
  const CByteFields simplex(record.data());
  EXPECT_EQ(simplex.U16(js::kFlags) & kJsDuplex, 0u);
  EXPECT_EQ(simplex.U16(js::kBindingMargin), 0u);

  SetDevModeU16(&devMode, 94, 2);          // dmDuplex: long edge
  SetDevModeU32(&devMode, 896, 1u << 4);   // margin in 0.1 mm
  SetDevModeU16(&devMode, 902, 30);        // 3 mm: 42/360 inch, 84 pixels at 720 dpi
  record = Build(devMode);
  const CByteFields duplex(record.data());
  EXPECT_TRUE(duplex.U16(js::kFlags) & kJsDuplex);
  EXPECT_TRUE(duplex.U32(js::kOptions) & (1u << 6));
  EXPECT_EQ(duplex.U16(js::kLayoutKind), 0u);
  // 3 mm is 42.5 units of 1/360 inch, cut to 42 and then doubled for 720 dpi. Converting straight
  // to pixels would give 85.
  EXPECT_EQ(duplex.U16(js::kBindingMargin), 84u);
}

TEST(JobSettings, ANameWithoutItsEndFailsTheConversion) {
  std::vector<BYTE> devMode = TestDevMode();
  SetDevModeU32(&devMode, 752, 2);
  // Sixteen characters fill bytes 544 to 575 and leave no terminating zero among them.
  for (std::size_t i = 0; i < 16; ++i) SetDevModeU16(&devMode, 544 + 2 * i, u'x');
  std::vector<BYTE> record(kJobSettingsSize);
  LONG a = 0, b = 0;
  // Called directly because Build expects the conversion to succeed.
  EXPECT_EQ(GfxBuildJobSettings(record.data(), devMode.data(), nullptr, &a, &b), 0);
}

}  // namespace
