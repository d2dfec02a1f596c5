// The imaging module bound by ordinal as job control binds it: a picture,
// glyph or pattern whose rows are shorter than its pixels is refused, in
// every pixel form, and one whose rows hold them is taken; and the bands of
// a page reach the owner in order, none after one it refused, however they
// are painted and handed over.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "driver/jobctl/job/tests/JcTestSupport.h"
#include "modules/pravimg/ImagingApi.h"
#include "platform/system/modules/ModuleLoader.h"

namespace {

WORD IgnoreBand(WORD, WORD, BYTE*, DWORD, void*, const ImgRect*) { return kImgOk; }

// The module loaded and bound by ordinal, as job control binds it.
struct ImagingModule {
  HMODULE module = LoadLibraryA(KAVELO_IMAGING_MODULE);
  template <class Fn>
  Fn Entry(WORD ordinal) const {
    return module ? reinterpret_cast<Fn>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))) : nullptr;
  }
  const ImgOpenFn open = Entry<ImgOpenFn>(kImgOpen);
  const ImgHandleFn close = Entry<ImgHandleFn>(kImgClose);
  const ImgValueFn pageStart = Entry<ImgValueFn>(kImgPageStart);
  const ImgHandleFn pageEnd = Entry<ImgHandleFn>(kImgPageEnd);
  const ImgHandleFn pageAbandon = Entry<ImgHandleFn>(kImgPageAbandon);
  const ImgValueFn bandStart = Entry<ImgValueFn>(kImgBandStart);
  const ImgPaletteFn palette = Entry<ImgPaletteFn>(kImgPalette);
  const ImgImageFn image = Entry<ImgImageFn>(kImgImage);
  const ImgGlyphFn glyph = Entry<ImgGlyphFn>(kImgGlyph);
  const ImgPatternFn pattern = Entry<ImgPatternFn>(kImgPattern);
  const ImgRectFn rectangle = Entry<ImgRectFn>(kImgRectangle);
  const ImgValueFn fill = Entry<ImgValueFn>(kImgFill);

  ImagingModule() = default;
  ImagingModule(const ImagingModule&) = delete;
  ImagingModule& operator=(const ImagingModule&) = delete;
  ~ImagingModule() {
    if (module) FreeLibrary(module);
  }
  bool Bound() const {
    return open && close && pageStart && pageEnd && pageAbandon && bandStart && palette && image && glyph &&
           pattern && rectangle && fill;
  }
};

TEST(JcImagingModuleTest, PixelRecordsWhoseRowsAreShorterThanTheirPixelsAreRefused) {
  const ImagingModule m;
  ASSERT_TRUE(m.Bound());
  const auto [open, close, pageStart, pageEnd, bandStart, palette, image, glyph, pattern] =
      std::tuple{m.open, m.close, m.pageStart, m.pageEnd, m.bandStart, m.palette, m.image, m.glyph, m.pattern};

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
}

// The owner of the band test: the units it was handed, refusing one.
struct BandOwner {
  std::vector<WORD> units;
  WORD refused = 0xFFFF;
};

WORD TakeBand(WORD, WORD unit, BYTE*, DWORD, void* context, const ImgRect*) {
  auto* owner = static_cast<BandOwner*>(context);
  owner->units.push_back(unit);
  return unit == owner->refused ? 1 : kImgOk;
}

TEST(JcImagingModuleTest, BandsReachTheOwnerInOrderAndNoneAfterOneItRefused) {
  const char* const kThreads = "KAVELO_BAND_THREADS";
  const char* before = std::getenv(kThreads);
  const std::string kept = before ? before : "";
  // On the calling thread alone, handed over aside, painted two at once.
  for (const char* threads : {"0", "1", "2"}) {
    SCOPED_TRACE(threads);
    setenv(kThreads, threads, 1);
    const ImagingModule m;
    ASSERT_TRUE(m.Bound());
    const auto [open, close, pageStart, pageEnd, pageAbandon, bandStart, rectangle, fill] =
        std::tuple{m.open, m.close, m.pageStart, m.pageEnd, m.pageAbandon, m.bandStart, m.rectangle, m.fill};

    constexpr LONG kBands = 8;
    BandOwner owner;
    const ImgOpenParams params{&TakeBand, &owner, 4, 0x40000, 360, {}};
    const ImgPageSize size{64, kBands * kImgUnitRows, kImgUnitRows};
    ImgHandle page = open(&params, &size);
    ASSERT_NE(page, nullptr);
    // A page handed over whole, then one whose third unit is refused.
    for (const WORD refused : {WORD{0xFFFF}, WORD{2}}) {
      owner = BandOwner{{}, refused};
      ASSERT_EQ(pageStart(2, page), kImgOk);
      WORD failed = kImgOk;
      for (LONG band = 0; band < kBands && failed == kImgOk; ++band) {
        failed = bandStart(1, page);
        if (failed == kImgOk) {
          rectangle(0, band * 64, 8, 8, page);
          fill(0, page);
        }
      }
      const WORD ended = pageEnd(page);
      if (refused == 0xFFFF) {
        EXPECT_EQ(failed, kImgOk);
        EXPECT_EQ(ended, kImgOk);
        EXPECT_EQ(owner.units, (std::vector<WORD>{0, 1, 2, 3, 4, 5, 6, 7}));
        continue;
      }
      EXPECT_EQ(failed == kImgBandOutFailed || ended == kImgBandOutFailed, true) << failed << " " << ended;
      ASSERT_GE(owner.units.size(), 3u);
      EXPECT_EQ(std::vector<WORD>(owner.units.begin(), owner.units.begin() + 3), (std::vector<WORD>{0, 1, 2}));
      for (std::size_t i = 3; i < owner.units.size(); ++i) EXPECT_EQ(owner.units[i], 2) << "nothing after the refusal";
    }
    // A page abandoned part way: the module can still be closed and left.
    ASSERT_EQ(pageStart(2, page), kImgOk);
    ASSERT_EQ(bandStart(1, page), kImgOk);
    ASSERT_EQ(bandStart(1, page), kImgOk);
    EXPECT_EQ(pageAbandon(page), kImgOk);
    EXPECT_EQ(close(page), kImgOk);
  }
  if (before) {
    setenv(kThreads, kept.c_str(), 1);
  } else {
    unsetenv(kThreads);
  }
}

}  // namespace
