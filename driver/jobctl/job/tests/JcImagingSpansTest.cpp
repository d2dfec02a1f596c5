// Images and glyphs drawn without rotation or shear are painted by the
// imaging module span by span; the sheets must come out byte for byte as
// when every pixel is mapped on its own (KAVELO_IMAGING_GENERIC). A page
// of pictures in every pixel form, unscaled, enlarged, reduced, mirrored
// and cut from a larger bitmap, under raster mixes with and without a
// brush, clipped by a disc, and glyphs crossing band edges, printed at
// three resolutions with the page upright, turned a half and a quarter.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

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

std::vector<BYTE> Picture(WORD kind, DWORD width, DWORD height, DWORD bits) {
  DWORD stride = 0;
  const std::vector<BYTE> rows = Pixels(width, height, bits, &stride);
  std::vector<DWORD> palette;
  if (kind != 3 && bits <= 8) {
    for (DWORD i = 0; i < (1u << bits); ++i) palette.push_back((i * 0x3A5F17u) & 0xFFFFFF);
  }
  return rec::Bitmap(kind, width, height, stride, palette, rows);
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

}  // namespace
