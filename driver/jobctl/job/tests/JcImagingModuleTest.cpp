// The imaging module's pixel records, bound by ordinal as job control binds
// them: a picture, glyph or pattern whose rows are shorter than its pixels
// is refused, in every pixel form, and one whose rows hold them is taken.

#include <gtest/gtest.h>

#include <vector>

#include "driver/jobctl/job/tests/JcTestSupport.h"
#include "modules/pravimg/ImagingApi.h"
#include "platform/system/modules/ModuleLoader.h"

namespace {

WORD IgnoreBand(WORD, WORD, BYTE*, DWORD, void*, const ImgRect*) { return kImgOk; }

TEST(JcImagingModuleTest, PixelRecordsWhoseRowsAreShorterThanTheirPixelsAreRefused) {
  HMODULE module = LoadLibraryA(KAVELO_IMAGING_MODULE);
  ASSERT_NE(module, nullptr);
  auto entry = [&](WORD ordinal) { return GetProcAddress(module, MAKEINTRESOURCEA(ordinal)); };
  const auto open = reinterpret_cast<ImgOpenFn>(entry(kImgOpen));
  const auto close = reinterpret_cast<ImgHandleFn>(entry(kImgClose));
  const auto pageStart = reinterpret_cast<ImgValueFn>(entry(kImgPageStart));
  const auto pageEnd = reinterpret_cast<ImgHandleFn>(entry(kImgPageEnd));
  const auto bandStart = reinterpret_cast<ImgValueFn>(entry(kImgBandStart));
  const auto palette = reinterpret_cast<ImgPaletteFn>(entry(kImgPalette));
  const auto image = reinterpret_cast<ImgImageFn>(entry(kImgImage));
  const auto glyph = reinterpret_cast<ImgGlyphFn>(entry(kImgGlyph));
  const auto pattern = reinterpret_cast<ImgPatternFn>(entry(kImgPattern));
  ASSERT_TRUE(open && close && pageStart && pageEnd && bandStart && palette && image && glyph && pattern);

  const ImgOpenParams params{&IgnoreBand, nullptr, 4, 0x40000, 360, {}};
  const ImgPageSize size{64, 64, kImgUnitRows};
  ImgHandle page = open(&params, &size);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(pageStart(2, page), kImgOk);
  ASSERT_EQ(bandStart(1, page), kImgOk);
  const std::vector<BYTE> entries(4 * 256, 0x80);
  ASSERT_EQ(palette(256, entries.data(), nullptr, page), kImgOk);

  enum class Call { kImage, kGlyph, kPattern };
  struct Case {
    Call call;
    DWORD bits, width, rowBytes;
    WORD answer;
  };
  const Case cases[] = {
      {Call::kImage, 24, 4, 12, kImgBadArgument},              {Call::kImage, 24, 4, 16, kImgOk},
      {Call::kImage, kImgBlueFirst24, 4, 11, kImgBadArgument}, {Call::kImage, kImgBlueFirst24, 4, 12, kImgOk},
      {Call::kImage, kImgRedFirst24, 4, 11, kImgBadArgument},  {Call::kImage, kImgRedFirst24, 4, 12, kImgOk},
      {Call::kImage, 1, 9, 1, kImgBadArgument},                {Call::kImage, 4, 3, 2, kImgOk},
      {Call::kImage, 16, 4, 8, kImgBadArgument},               {Call::kGlyph, 1, 9, 1, kImgBadArgument},
      {Call::kGlyph, 1, 9, 2, kImgOk},                         {Call::kPattern, 24, 4, 12, kImgBadArgument},
      {Call::kPattern, 24, 4, 16, kImgOk},                     {Call::kPattern, kImgGrey8, 4, 3, kImgBadArgument},
      {Call::kPattern, kImgGrey8, 4, 4, kImgOk},               {Call::kPattern, 1, 9, 1, kImgBadArgument},
      {Call::kPattern, 1, 9, 2, kImgOk},
  };
  constexpr DWORD kHeight = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "call " << static_cast<int>(c.call) << ", bits " << c.bits << ", width "
                                      << c.width << ", row bytes " << c.rowBytes);
    // Exactly the bytes the rows claim, so that a read past them shows.
    const std::vector<BYTE> rows(std::size_t{c.rowBytes} * kHeight, 0x5A);
    const ImgPixels pixels{rows.data(), c.width, kHeight, c.rowBytes, c.bits};
    WORD answer = kImgOk;
    switch (c.call) {
      case Call::kImage: answer = image(&pixels, 2, 2, 20, 20, page); break;
      case Call::kGlyph: answer = glyph(&pixels, 2, 2, 0, page); break;
      case Call::kPattern: answer = pattern(&pixels, 1, page); break;
    }
    EXPECT_EQ(answer, c.answer);
  }
  EXPECT_EQ(pageEnd(page), kImgOk);
  close(page);
  FreeLibrary(module);
}

}  // namespace
