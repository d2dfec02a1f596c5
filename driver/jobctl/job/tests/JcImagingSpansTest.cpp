// Images and glyphs drawn without rotation or shear are painted by the
// imaging module span by span; the sheets must come out byte for byte as
// when every pixel is mapped on its own (KAVELO_IMAGING_GENERIC). A page
// of pictures in every pixel form, unscaled, enlarged, reduced, mirrored
// and cut from a larger bitmap, under raster mixes with and without a
// brush, clipped by a disc, and glyphs crossing band edges, printed at
// three resolutions with the page upright, turned a half and a quarter.
// And pictures cut from larger bitmaps, stretched down a page of several
// bands, print as their pixels given alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "driver/jobctl/job/output/JcOutputModule.h"
#include "driver/jobctl/job/pages/JcSettingsFields.h"
#include "driver/jobctl/job/tests/JcRecords.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"

namespace {

// Rows of `bytesPerPixel`-byte pixels (stride rounded up to 4) of a
// smooth, uneven pattern, so that a source pixel taken from the wrong
// place shows.
std::vector<BYTE> Pixels(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD* stride) {
  *stride = (width * bitsPerPixel + 31) / 32 * 4;
  std::vector<BYTE> rows(static_cast<std::size_t>(*stride) * height);
  for (DWORD y = 0; y < height; ++y) {
    for (DWORD i = 0; i < *stride; ++i) rows[std::size_t{y} * *stride + i] = static_cast<BYTE>(i * 37 + y * 11 + (i * y) / 7);
  }
  return rows;
}

std::vector<DWORD> PaletteOf(WORD kind, DWORD bits) {
  std::vector<DWORD> palette;
  if (kind != 3 && bits <= 8) {
    for (DWORD i = 0; i < (1u << bits); ++i) palette.push_back((i * 0x3A5F17u) & 0xFFFFFF);
  }
  return palette;
}

std::vector<BYTE> Picture(WORD kind, DWORD width, DWORD height, DWORD bits) {
  DWORD stride = 0;
  const std::vector<BYTE> rows = Pixels(width, height, bits, &stride);
  return rec::Bitmap(kind, width, height, stride, PaletteOf(kind, bits), rows);
}

std::vector<BYTE> PatternBrush() {
  const std::vector<BYTE> pattern = rec::Bitmap(0, 3, 2, 4, {0x00FF0000, 0x000000FF}, {0xA0, 0, 0, 0, 0x40, 0, 0, 0});
  CRecordBuilder brush;
  brush.U8(0x62).U8(0).U8(3).U8(0).U32(0).U32(0).U32(static_cast<DWORD>(pattern.size())).Bytes(pattern.data(),
                                                                                                 pattern.size());
  return brush.Get();
}

std::vector<BYTE> Disc(LONG cx, LONG cy, LONG r) {
  const LONG k = static_cast<LONG>(std::lround(r * 0.5523));
  return rec::SubPath(0x13, 1, {cx + r, cy,     cx + r, cy - k, cx + k, cy - r, cx,     cy - r, cx - k,
                                cy - r, cx - r, cy - k, cx - r, cy,     cx - r, cy + k, cx - k, cy + r,
                                cx,     cy + r, cx + k, cy + r, cx + r, cy + k, cx + r, cy});
}

// The page, laid out over a sheet of w x h pixels.
std::vector<BYTE> LabelPage(LONG w, LONG h) {
  std::vector<std::vector<BYTE>> r{rec::PageStart()};
  const std::vector<BYTE> photo = Picture(5, 97, 61, 24);
  auto at = [&](double fx, double fy) { return std::pair{static_cast<LONG>(fx * w), static_cast<LONG>(fy * h)}; };
  // A photograph unscaled, enlarged by an uneven factor, reduced, mirrored
  // each way, and a piece of it.
  const auto [ax, ay] = at(0.02, 0.02);
  r.push_back(rec::Image(ax, ay, ax + 97, ay + 61, 0, 0, 97, 61, photo));
  const auto [bx, by] = at(0.2, 0.05);
  r.push_back(rec::Image(bx, by, bx + 331, by + 203, 0, 0, 97, 61, photo));
  const auto [cx, cy] = at(0.05, 0.35);
  r.push_back(rec::Image(cx, cy, cx + 41, cy + 29, 0, 0, 97, 61, photo));
  const auto [dx, dy] = at(0.5, 0.4);
  r.push_back(rec::Image(dx + 150, dy, dx, dy + 90, 0, 0, 97, 61, photo));
  r.push_back(rec::Image(dx, dy + 200, dx + 120, dy + 110, 0, 0, 97, 61, photo));
  r.push_back(rec::Image(ax, ay + 120, ax + 64, ay + 150, 13, 7, 45, 22, photo));
  // Pixels through palettes, and grey.
  const auto [ex, ey] = at(0.05, 0.6);
  r.push_back(rec::Image(ex, ey, ex + 70, ey + 50, 0, 0, 33, 21, Picture(2, 33, 21, 8)));
  r.push_back(rec::Image(ex + 80, ey, ex + 150, ey + 50, 0, 0, 33, 21, Picture(1, 33, 21, 4)));
  r.push_back(rec::Image(ex + 160, ey, ex + 230, ey + 50, 0, 0, 33, 21, Picture(0, 33, 21, 1)));
  r.push_back(rec::Image(ex + 240, ey, ex + 270, ey + 15, 0, 0, 33, 21, Picture(3, 33, 21, 8)));
  // Raster mixes: source only, and with a solid brush or a pattern.
  const auto [fx, fy] = at(0.45, 0.75);
  r.push_back(rec::SolidBrush(0x2080F0));
  const BYTE mixes[] = {0x88, 0xEE, 0x66, 0xB8, 0xE2, 0xC0, 0x33};
  for (std::size_t i = 0; i < sizeof(mixes); ++i) {
    const LONG x = fx + static_cast<LONG>(i) * 30;
    r.push_back(rec::Image(x, fy, x + 50, fy + 40, 0, 0, 97, 61, photo, mixes[i]));
  }
  r.push_back(PatternBrush());
  r.push_back(rec::Image(fx, fy + 45, fx + 160, fy + 75, 0, 0, 97, 61, photo, 0xB8));
  r.push_back(rec::Image(fx + 170, fy + 45, fx + 250, fy + 75, 0, 0, 97, 61, photo, 0xCC));
  // A picture clipped by a disc: a region of many rectangles.
  const auto [gx, gy] = at(0.75, 0.3);
  r.push_back(rec::PathStart(0x40, gx - 60, gy - 60, gx + 60, gy + 60));
  r.push_back(Disc(gx, gy, 60));
  r.push_back(rec::PathEnd(0x01));
  r.push_back(rec::ClipToPath());
  r.push_back(rec::Image(gx - 70, gy - 70, gx + 75, gy + 65, 0, 0, 97, 61, photo));
  r.push_back(rec::ClipOff());
  // Glyphs, some across the edge between two bands of 64 rows.
  r.push_back(rec::Colour(0x101060));
  for (int i = 0; i < 12; ++i) {
    const SHORT x = static_cast<SHORT>(w / 3 + 23 * i), y = static_cast<SHORT>(50 + 9 * i);
    const WORD number = static_cast<WORD>(1 + i % 3);
    if (i < 3) {
      r.push_back(rec::Glyph(number, x, y, static_cast<SHORT>(13 + 4 * i), 25, static_cast<BYTE>(0x5A + 0x21 * i)));
    } else {
      r.push_back(rec::GlyphReference(number, x, y));
    }
  }
  r.push_back(rec::PageEnd());
  return Records(r);
}

// How the page lies on the device.
enum class Turn { kNone, kHalf, kQuarter };

// The printer data of the page printed at x by y dpi, with images mapped
// span by span or, with `generic`, pixel by pixel.
std::vector<BYTE> Print(const std::string& folder, WORD x, WORD y, Turn turn, bool generic) {
  const DWORD w = x * 4u / 5, h = y * 4u / 5;
  if (generic) {
    setenv("KAVELO_IMAGING_GENERIC", "1", 1);
  } else {
    unsetenv("KAVELO_IMAGING_GENERIC");
  }
  TestJob test(w, h, x);
  const CByteFields s = test.Settings();
  s.SetU16(jcs::kResolutionY, y);
  if (turn == Turn::kQuarter) s.SetU16(jcs::kOrientation, 2);
  if (turn == Turn::kHalf) s.SetU16(jcs::kLayoutFlags, static_cast<WORD>(s.U16(jcs::kLayoutFlags) | kLayoutFlip));
  EXPECT_TRUE(test.UseModules(folder));
  WritePageFile(folder + "/DSP1.tmp", LabelPage(static_cast<LONG>(w), static_cast<LONG>(h)));
  test.AddPage(folder + "/DSP1.tmp");
  EXPECT_TRUE(test.SelectOutputModule());
  EXPECT_EQ(test.PrintSheet(), 1) << test.Job()->errorWord;
  unsetenv("KAVELO_IMAGING_GENERIC");
  return test.PortBytes();
}

TEST(JcImagingSpansTest, SpansPrintTheSameSheetsAsMappingEveryPixel) {
  struct Case {
    WORD x, y;
    Turn turn;
    const char* name;
  };
  const Case cases[] = {
      {720, 720, Turn::kNone, "720"},
      {1440, 720, Turn::kNone, "1440x720"},
      {360, 360, Turn::kNone, "360"},
      {720, 720, Turn::kHalf, "720-half-turn"},
      {1440, 720, Turn::kQuarter, "1440x720-quarter-turn"},
      {360, 360, Turn::kQuarter, "360-quarter-turn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = TestFolder(std::string("imaging-spans/") + c.name);
    const std::vector<BYTE> generic = Print(folder, c.x, c.y, c.turn, true);
    const std::vector<BYTE> spans = Print(folder, c.x, c.y, c.turn, false);
    const PortData data = DecodePortData(spans);
    ASSERT_EQ(data.error, "");
    ASSERT_EQ(data.sheets.size(), 1u);
    const PortSheet& sheet = data.sheets[0];
    const std::vector<uint32_t> words = SheetWords(sheet);
    WriteTestPng(folder + "/sheet.png", words, sheet.width, sheet.height);
    std::size_t inked = 0;
    for (uint32_t word : words) inked += word != 0xFFFFFF;
    EXPECT_GT(inked, words.size() / 20) << "the page printed too little to compare";
    EXPECT_TRUE(spans == generic) << "the sheets differ";
  }
}

// Pixels [l, r) x [t, b) of rows of `bits`-bit pixels, as rows of their own
// (stride rounded up to 4), copied bit by bit.
std::vector<BYTE> CutRows(const std::vector<BYTE>& rows, DWORD stride, DWORD bits, DWORD l, DWORD t, DWORD r, DWORD b,
                          DWORD* cutStride) {
  *cutStride = ((r - l) * bits + 31) / 32 * 4;
  std::vector<BYTE> cut(std::size_t{*cutStride} * (b - t), 0);
  for (DWORD y = t; y < b; ++y) {
    for (DWORD i = 0; i < (r - l) * bits; ++i) {
      const DWORD from = l * bits + i;
      if ((rows[std::size_t{stride} * y + from / 8] >> (7 - from % 8)) & 1) {
        cut[std::size_t{*cutStride} * (y - t) + i / 8] |= static_cast<BYTE>(0x80 >> (i % 8));
      }
    }
  }
  return cut;
}

// Job control hands the imaging module a bitmap's rows where they lie,
// from the first byte of the source rectangle (24-bit rows blue or red
// first as they are), and the module, painting bands together, copies only
// the rows a band reaches, and reads them span by span or pixel by pixel. A picture cut from a larger bitmap, stretched
// down a page of several bands so that it begins above most of them (or,
// the page turned a half, ends below them), must print as the same pixels
// given alone, in every pixel form, with the cut starting on a byte and
// inside one; and a red-first picture as the blue-first one of the same
// colours.
TEST(JcImagingSpansTest, PicturesCutFromALargerBitmapPrintAsTheCutAloneAcrossBands) {
  constexpr DWORD kW = 5000, kH = 600, kSourceW = 97, kSourceH = 61;
  struct Form {
    WORD kind;
    DWORD bits;
  };
  const Form forms[] = {{0, 1}, {1, 4}, {2, 8}, {3, 8}, {5, 24}, {6, 24}};
  const DWORD cuts[2][4] = {{13, 7, 58, 50}, {16, 4, 56, 40}};
  std::vector<std::vector<BYTE>> cutFromLarger{rec::PageStart()}, alone{rec::PageStart()};
  DWORD stride = 0;
  const std::vector<BYTE> blueFirst = Pixels(kSourceW, kSourceH, 24, &stride);
  LONG x = 60;
  for (const Form& form : forms) {
    std::vector<BYTE> rows = Pixels(kSourceW, kSourceH, form.bits, &stride);
    if (form.kind == 6) {
      // The blue-first picture's colours, stored red first.
      rows = blueFirst;
      for (DWORD y = 0; y < kSourceH; ++y) {
        BYTE* row = rows.data() + std::size_t{stride} * y;
        for (DWORD u = 0; u < kSourceW; ++u) std::swap(row[3 * u], row[3 * u + 2]);
      }
    }
    const std::vector<DWORD> palette = PaletteOf(form.kind, form.bits);
    const std::vector<BYTE> larger = rec::Bitmap(form.kind, kSourceW, kSourceH, stride, palette, rows);
    for (const auto& c : cuts) {
      DWORD cutStride = 0;
      const std::vector<BYTE> cutRows = CutRows(rows, stride, form.bits, c[0], c[1], c[2], c[3], &cutStride);
      const std::vector<BYTE> piece = rec::Bitmap(form.kind, c[2] - c[0], c[3] - c[1], cutStride, palette, cutRows);
      cutFromLarger.push_back(rec::Image(x, 30, x + 331, 570, c[0], c[1], c[2], c[3], larger));
      alone.push_back(rec::Image(x, 30, x + 331, 570, 0, 0, c[2] - c[0], c[3] - c[1], piece));
      x += 400;
    }
  }
  cutFromLarger.push_back(rec::PageEnd());
  alone.push_back(rec::PageEnd());

  const char* const kThreads = "KAVELO_BAND_THREADS";
  const char* before = std::getenv(kThreads);
  const std::string kept = before ? before : "";
  auto print = [&](const char* name, const std::vector<std::vector<BYTE>>& records, const char* threads,
                   Turn turn = Turn::kNone, bool generic = false) {
    const std::string folder = TestFolder(std::string("imaging-cuts/") + name);
    setenv(kThreads, threads, 1);
    if (generic) setenv("KAVELO_IMAGING_GENERIC", "1", 1);
    TestJob test(kW, kH, 720);
    if (turn == Turn::kHalf) {
      const CByteFields s = test.Settings();
      s.SetU16(jcs::kLayoutFlags, static_cast<WORD>(s.U16(jcs::kLayoutFlags) | kLayoutFlip));
    }
    EXPECT_TRUE(test.UseModules(folder));
    WritePageFile(folder + "/DSP1.tmp", Records(records));
    test.AddPage(folder + "/DSP1.tmp");
    EXPECT_TRUE(test.SelectOutputModule());
    EXPECT_GE(test.Job()->outputModule->bandCount, 3) << "the pictures must cross bands";
    EXPECT_EQ(test.PrintSheet(), 1) << test.Job()->errorWord;
    unsetenv("KAVELO_IMAGING_GENERIC");
    return test.PortBytes();
  };
  const std::vector<BYTE> together = print("cut-together", cutFromLarger, "2");
  const std::vector<BYTE> oneByOne = print("cut-one-by-one", cutFromLarger, "1");
  const std::vector<BYTE> mapped = print("cut-mapped", cutFromLarger, "2", Turn::kNone, true);
  const std::vector<BYTE> reference = print("alone", alone, "1");
  // Turned a half, the first band reaches the pictures' last rows.
  const std::vector<BYTE> turned = print("cut-half-turn", cutFromLarger, "2", Turn::kHalf);
  const std::vector<BYTE> turnedReference = print("alone-half-turn", alone, "1", Turn::kHalf);
  if (before) {
    setenv(kThreads, kept.c_str(), 1);
  } else {
    unsetenv(kThreads);
  }
  const PortData data = DecodePortData(together);
  ASSERT_EQ(data.error, "");
  ASSERT_EQ(data.sheets.size(), 1u);
  const PortSheet& sheet = data.sheets[0];
  const std::vector<uint32_t> words = SheetWords(sheet);
  WriteTestPng(TestFolder("imaging-cuts") + "/sheet.png", words, sheet.width, sheet.height);
  EXPECT_TRUE(together == reference) << "a cut prints otherwise than the same pixels alone";
  EXPECT_TRUE(oneByOne == reference) << "bands painted one by one print otherwise";
  EXPECT_TRUE(mapped == reference) << "pixels mapped one by one print otherwise";
  EXPECT_TRUE(turned == turnedReference) << "a cut on a page turned a half prints otherwise";
  EXPECT_FALSE(turned == together) << "the page did not turn";
  // The red-first pictures (the last two) print as the blue-first ones
  // before them, and every picture printed.
  std::size_t inked = 0;
  for (unsigned y = 0; y < sheet.height; ++y) {
    const uint32_t* row = words.data() + std::size_t{sheet.width} * y;
    for (LONG i = 0; i < 2; ++i) {
      const LONG redFirst = 60 + 400 * (10 + i), blueFirst24 = 60 + 400 * (8 + i);
      ASSERT_TRUE(std::equal(row + redFirst, row + redFirst + 331, row + blueFirst24)) << "row " << y;
    }
    for (LONG p = 0; p < 12; ++p) inked += row[60 + 400 * p + 165] != 0xFFFFFF;
  }
  EXPECT_GT(inked, 12u * 500) << "the pictures printed too little to compare";
}

}  // namespace
