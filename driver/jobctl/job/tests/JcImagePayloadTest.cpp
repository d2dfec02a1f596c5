// Image payloads: bit-field bitmaps made 24-bit, missing files, fading.

#include <gtest/gtest.h>

#include "driver/jobctl/job/displaylist/JcImageData.h"
#include "driver/jobctl/job/output/JcOutputModule.h"
#include "driver/jobctl/job/displaylist/JcPackedBitmap.h"
#include "driver/jobctl/job/tests/JcRecords.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"

namespace {

// Changes bitmaps in memory and compares their pixel bytes, and also checks a payload whose file
// is missing and the sizes the output service gives. Pixels reads the header afresh on each call
// and skips the header and palette it describes, so after a conversion it follows the new layout,
// not the old one. Its result includes the padding of each row, which is why the expected bytes
// end in zeros.
std::vector<BYTE> Pixels(const std::vector<BYTE>& bitmap) {
  const JcBitmapHeader h = JcBitmapHeader::Read(bitmap.data());
  const BYTE* at = bitmap.data() + kBitmapHeaderSize + h.paletteBytes;
  return std::vector<BYTE>(at, at + h.pixelBytes);
}

TEST(JcImagePayloadTest, BitFieldBitmapsBecomeTwentyFourBitRows) {
  // 0xFF, 0x7F is the little-endian word 0x7FFF: three fields of 5 bits, all full, so each becomes
  // 255.
  std::vector<BYTE> sixteen = rec::Bitmap(4, 2, 1, 4, {}, {0xFF, 0x7F, 0x00, 0x00});
  // The row grows from 4 bytes to 8, two 3-byte pixels and 2 of padding, and the conversion works
  // in place, so the buffer needs spare room.
  sixteen.resize(64);
  ASSERT_EQ(JcNormaliseBitmap(sixteen.data(), sixteen.size()), 1);
  EXPECT_EQ(JcBitmapHeader::Read(sixteen.data()).kind, kBitmap24);
  EXPECT_EQ(Pixels(sixteen), (std::vector<BYTE>{255, 255, 255, 0, 0, 0, 0, 0}));
  std::vector<BYTE> thirtyTwo = rec::Bitmap(7, 2, 1, 8, {0xFF0000, 0x00FF00, 0x0000FF}, {10, 20, 30, 0, 40, 50, 60, 0}, 3);
  ASSERT_EQ(JcNormaliseBitmap(thirtyTwo.data(), thirtyTwo.size()), 1);
  EXPECT_EQ(Pixels(thirtyTwo), (std::vector<BYTE>{10, 20, 30, 40, 50, 60, 0, 0}));
  // A mask of 0 selects no bits for its colour, and the bitmap is refused.
  std::vector<BYTE> zeroMask = rec::Bitmap(7, 1, 1, 4, {0xFF0000, 0, 0x0000FF}, {1, 2, 3, 0}, 3);
  EXPECT_EQ(JcNormaliseBitmap(zeroMask.data(), zeroMask.size()), 0);
}

// A 32-bit picture of several rows is narrowed where it lies, over its own
// masks and rows: each row keeps its pixels and gets a clear pad.
TEST(JcImagePayloadTest, ThirtyTwoBitRowsNarrowOverThemselvesRowByRow) {
  constexpr DWORD kSide = 3;
  std::vector<BYTE> rows, expected;
  for (DWORD y = 0; y < kSide; ++y) {
    for (DWORD x = 0; x < kSide; ++x) {
      const BYTE v = static_cast<BYTE>(3 * (y * kSide + x));
      // The colour bytes run from 1 to 27 without a repeat, so a misplaced pixel shows; 0xEE in
      // the unused fourth byte would show if it were copied.
      rows.insert(rows.end(), {static_cast<BYTE>(v + 1), static_cast<BYTE>(v + 2), static_cast<BYTE>(v + 3), 0xEE});
      expected.insert(expected.end(), {static_cast<BYTE>(v + 1), static_cast<BYTE>(v + 2), static_cast<BYTE>(v + 3)});
    }
    expected.insert(expected.end(), 3, 0);
  }
  std::vector<BYTE> bitmap = rec::Bitmap(7, kSide, kSide, 4 * kSide, {0xFF0000, 0x00FF00, 0x0000FF}, rows, 3);
  ASSERT_EQ(JcNormaliseBitmap(bitmap.data(), bitmap.size()), 1);
  const JcBitmapHeader h = JcBitmapHeader::Read(bitmap.data());
  EXPECT_EQ(h.kind, kBitmap24);
  // Three pixels take 9 bytes, rounded up to 12. The 32-bit rows were 12 bytes too, so the stride
  // is the same before and after.
  EXPECT_EQ(h.stride, 12u);
  EXPECT_EQ(Pixels(bitmap), expected);
}

TEST(JcImagePayloadTest, AMissingFileGivesAPayloadWithoutABitmapAndNoErrorBit) {
  const std::string folder = TestFolder("payload-missing");
  TestJob test;
  std::vector<BYTE> name = {'D', 'S', 'P', '9', '.', 't', 'm', 'p', 0, 0, 0, 0};
  JcImageData payload;
  JcMakeImageData(&payload, nullptr, 0, name.data(), 1, name.size(), folder, 1, 0);
  // The missing bitmap is the only sign of the failure, so a null has to be expected by whoever
  // draws the payload.
  EXPECT_EQ(JcImageBitmap(&payload), nullptr);
  EXPECT_EQ(test.Job()->errorWord, 0u);
  JcDestroyImageData(&payload);
}

TEST(JcImagePayloadTest, FadingMovesColoursTowardWhite) {
  std::vector<BYTE> bitmap = rec::Bitmap(5, 2, 1, 8, {}, {255, 255, 255, 0, 0, 0, 0, 0});
  const BYTE stamp[3] = {0, 0, 255};
  JcFadeBitmap(bitmap.data(), 30, stamp, 0);
  // At 30 black keeps 30 of 100 parts of its distance from white: 255 * 0.7 is 178.5, given as
  // 179. White and the padding stay as they were.
  EXPECT_EQ(Pixels(bitmap), (std::vector<BYTE>{255, 255, 255, 179, 179, 179, 0, 0}));
  std::vector<BYTE> black = rec::Bitmap(5, 1, 1, 4, {}, {0, 0, 0, 0});
  // With the last argument 1 black takes the stamp colour, here in full at 100.
  JcFadeBitmap(black.data(), 100, stamp, 1);
  EXPECT_EQ(Pixels(black), (std::vector<BYTE>{0, 0, 255, 0}));
}

TEST(JcImagePayloadTest, TheServiceGivesDashLengthsAndHatchSizesForTheResolution) {
  struct Case {
    DWORD resolution, style;
    std::vector<DWORD> lengths;
  };
  for (const Case& c : {Case{720, 1, {91, 31}}, Case{300, 1, {46, 16}}, Case{720, 4, {91, 31, 31, 31, 31, 31}},
                        Case{1440, 2, {61, 61}}}) {
    DWORD out[6] = {};
    const JcServiceRequest request{0, 0, c.resolution, c.resolution, 1, 2, c.style, out};
    // The return value is the number of lengths written: two for styles 1 and 2, and six for style
    // 4, which fills `out`.
    const DWORD count = JcOutputService(&request);
    EXPECT_EQ(std::vector<DWORD>(out, out + count), c.lengths) << c.resolution << " " << c.style;
  }
  const JcServiceRequest hatch{0, 0, 1440, 720, 1, 1, 0, nullptr};
  // The hatch request writes to no buffer; both sizes come back in one DWORD, 64 in the high half
  // and 32 in the low.
  EXPECT_EQ(JcOutputService(&hatch), (64u << 16) | 32u);
}

}  // namespace
