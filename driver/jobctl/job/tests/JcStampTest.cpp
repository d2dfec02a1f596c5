// Stamps and the decorations around a page: BMP marks read and checked
// against their bytes, placed by size, position and offsets, drawn over the
// page from the user's file or the stamp library, and the guide lines and
// cell borders of a sheet.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "driver/gfx/RecordBuilder.h"
#include "driver/jobctl/job/decorations/JcBmpReader.h"
#include "driver/jobctl/job/displaylist/JcPackedBitmap.h"
#include "driver/jobctl/job/pages/JcPageRender.h"
#include "driver/jobctl/job/decorations/JcSheetDecorations.h"
#include "driver/jobctl/job/decorations/JcStampBitmap.h"
#include "driver/jobctl/job/pages/PageFileHeader.h"
#include "driver/jobctl/job/tests/JcRecords.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/WideString.h"

namespace {

// The mark keeps its shape on paper: where the sheet's two resolutions
// differ (1440 x 720 dpi, or 720 x 1440 on a sheet turned onto the paper)
// its height in pixels follows the resolution down.
TEST(JcStampTest, AMarkIsFittedToThePageAndPlacedByItsPositionAndOffsets) {
  struct Case {
    const char* name;
    DWORD page[2];
    DWORD mark[2];
    SHORT size, position, x, y;
    bool fine;
    JcStampPlace place;
    LONG resolution[2] = {360, 360};
  };
  const Case cases[] = {
      {"half size, centred", {4000, 4000}, {400, 200}, 50, 0, 0, 0, false, {1000, 1500, 3000, 2500}},
      {"full size, centred", {4000, 4000}, {400, 200}, 100, 0, 0, 0, false, {0, 1000, 4000, 3000}},
      {"bottom right", {4000, 4000}, {400, 200}, 50, 4, 0, 0, false, {2000, 3000, 4000, 4000}},
      {"top left", {4000, 4000}, {400, 200}, 50, 1, 0, 0, false, {0, 0, 2000, 1000}},
      {"2.5 percent right in a sheet layout", {4000, 4000}, {400, 200}, 50, 1, 250, 0, true, {100, 0, 2100, 1000}},
      {"10 percent down", {4000, 4000}, {400, 200}, 50, 1, 0, 10, false, {0, 400, 2000, 1400}},
      {"larger than the page", {4000, 4000}, {400, 200}, 200, 0, 0, 0, false, {-2000, 0, 6000, 4000}},
      {"a mark without pixels", {4000, 4000}, {0, 200}, 50, 0, 0, 0, false, {0, 0, 0, 0}},
      {"half as many pixels down", {4000, 2000}, {400, 200}, 50, 0, 0, 0, false, {1000, 750, 3000, 1250}, {1440, 720}},
      {"half as many pixels across", {2000, 4000}, {400, 200}, 50, 0, 0, 0, false, {500, 1500, 1500, 2500}, {720, 1440}},
  };
  for (const Case& c : cases) {
    const JcStampPlace p = JcPlaceStamp(c.page[0], c.page[1], c.mark[0], c.mark[1], c.size, c.position, c.x, c.y,
                                        c.fine, c.resolution[0], c.resolution[1]);
    EXPECT_EQ(p.left, c.place.left) << c.name;
    EXPECT_EQ(p.top, c.place.top) << c.name;
    EXPECT_EQ(p.right, c.place.right) << c.name;
    EXPECT_EQ(p.bottom, c.place.bottom) << c.name;
  }
}

// A BMP file: the 14-byte file header, a header of `headerSize` bytes, the
// palette and the pixel rows given; `pixelsAt` 0 puts the pixels right after.
struct BmpSpec {
  DWORD headerSize = 40;
  LONG width = 2;
  LONG height = 2;
  WORD bits = 24;
  DWORD compression = 0;
  DWORD used = 0;
  std::vector<BYTE> palette;
  std::vector<BYTE> pixels;
  DWORD pixelsAt = 0;
};

std::vector<BYTE> Bmp(const BmpSpec& b) {
  CRecordBuilder header;
  if (b.headerSize == 12) {
    header.U32(12).U16(static_cast<DWORD>(b.width)).U16(static_cast<DWORD>(b.height)).U16(1).U16(b.bits);
  } else {
    header.U32(b.headerSize).I32(b.width).I32(b.height).U16(1).U16(b.bits).U32(b.compression);
    header.U32(static_cast<DWORD>(b.pixels.size())).U32(0).U32(0).U32(b.used).U32(0);
    header.Zeros(b.headerSize > 40 ? b.headerSize - 40 : 0);
  }
  const DWORD at = b.pixelsAt ? b.pixelsAt : static_cast<DWORD>(14 + header.Size() + b.palette.size());
  CRecordBuilder file;
  file.U8('B').U8('M').U32(static_cast<DWORD>(at + b.pixels.size())).U32(0).U32(at);
  file.Bytes(header.Get().data(), header.Size()).Bytes(b.palette.data(), b.palette.size());
  std::vector<BYTE> bytes = file.Get();
  bytes.resize(std::max<std::size_t>(bytes.size(), at), 0);
  bytes.insert(bytes.end(), b.pixels.begin(), b.pixels.end());
  return bytes;
}

TEST(JcStampTest, BmpFilesBecomePackedBitmapsWithTheTopRowFirst) {
  // Two rows of two 24-bit pixels, bottom row first in the file.
  const std::vector<BYTE> rows = {1, 1, 1, 2, 2, 2, 0, 0, 9, 9, 9, 8, 8, 8, 0, 0};
  struct Case {
    const char* name;
    BmpSpec spec;
    JcBitmapHeader header;
    std::size_t at;  // a byte of the packed bitmap and its value
    BYTE value;
  };
  BmpSpec bottomUp;
  bottomUp.pixels = rows;
  BmpSpec topDown = bottomUp;
  topDown.height = -2;
  BmpSpec core;
  core.headerSize = 12;
  core.width = 8;
  core.height = 1;
  core.bits = 1;
  core.palette = {10, 20, 30, 40, 50, 60};
  core.pixels = {0x80, 0, 0, 0};
  BmpSpec plain32;
  plain32.width = 1;
  plain32.height = 1;
  plain32.bits = 32;
  plain32.pixels = {1, 2, 3, 0};
  BmpSpec v5 = plain32;  // masks inside a long header
  v5.headerSize = 124;
  v5.compression = 3;
  const Case cases[] = {
      {"bottom-up rows", bottomUp, {kBitmap24, 0, 2, 2, 8, 0, 16, 0}, 28, 9},
      {"top-down rows", topDown, {kBitmap24, 0, 2, 2, 8, 0, 16, 0}, 28, 1},
      {"short header and palette", core, {kBitmap1, 0, 8, 1, 4, 8, 4, 0}, 28 + 4, 40},
      {"plain 32-bit rows get masks", plain32, {kBitmap32Fields, 3, 1, 1, 4, 12, 4, 0}, 28 + 2, 0xFF},
      {"long header's own masks", v5, {kBitmap32Fields, 3, 1, 1, 4, 12, 4, 0}, 28 + 12, 1},
  };
  for (const Case& c : cases) {
    const std::vector<BYTE> file = Bmp(c.spec);
    std::vector<BYTE> packed;
    std::string why;
    ASSERT_TRUE(JcReadBmp(file.data(), file.size(), JcBmpPixels::kFileOffset, &packed, &why)) << c.name << ": " << why;
    const JcBitmapHeader h = JcBitmapHeader::Read(packed.data());
    EXPECT_EQ(h.kind, c.header.kind) << c.name;
    EXPECT_EQ(h.compression, c.header.compression) << c.name;
    EXPECT_EQ(h.width, c.header.width) << c.name;
    EXPECT_EQ(h.height, c.header.height) << c.name;
    EXPECT_EQ(h.stride, c.header.stride) << c.name;
    EXPECT_EQ(h.paletteBytes, c.header.paletteBytes) << c.name;
    EXPECT_EQ(h.pixelBytes, c.header.pixelBytes) << c.name;
    EXPECT_TRUE(JcBitmapFits(packed.data(), packed.size())) << c.name;
    ASSERT_GT(packed.size(), c.at) << c.name;
    EXPECT_EQ(packed[c.at], c.value) << c.name;
  }
}

TEST(JcStampTest, ADamagedBmpIsRefusedWithoutReadingPastItsBytes) {
  BmpSpec good;
  good.pixels = std::vector<BYTE>(16, 7);
  struct Case {
    const char* name;
    BmpSpec spec;
    std::size_t keep = 0;  // bytes of the file kept (0: all)
  };
  auto with = [&](auto change) {
    BmpSpec b = good;
    change(b);
    return b;
  };
  const Case cases[] = {
      {"no width", with([](BmpSpec& b) { b.width = 0; })},
      {"no height", with([](BmpSpec& b) { b.height = 0; })},
      {"a depth of 7", with([](BmpSpec& b) { b.bits = 7; })},
      {"JPEG inside", with([](BmpSpec& b) { b.compression = 4; })},
      {"run-length 24-bit", with([](BmpSpec& b) { b.compression = 1; })},
      {"an unknown header", with([](BmpSpec& b) { b.headerSize = 20; })},
      {"more colours than 8 bits hold", with([](BmpSpec& b) {
         b.bits = 8;
         b.used = 300;
       })},
      {"a palette past the end", with([](BmpSpec& b) {
         b.bits = 8;
         b.pixels.clear();
       }), 60},
      {"pixels inside the headers", with([](BmpSpec& b) { b.pixelsAt = 10; })},
      {"pixels past the end", with([](BmpSpec& b) { b.pixelsAt = 4000; }), 100},
      {"fewer pixel bytes than rows", with([](BmpSpec& b) { b.pixels.resize(10); })},
      {"a width past the rows", with([](BmpSpec& b) { b.width = 0x7FFF; })},
      {"the header cut short", good, 20},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> file = Bmp(c.spec);
    if (c.keep) file.resize(std::min(file.size(), c.keep));
    // A copy of exactly the file's size, so that a read past it is caught.
    std::vector<BYTE> exact(file.begin(), file.end());
    std::vector<BYTE> packed;
    EXPECT_FALSE(JcReadBmp(exact.data(), exact.size(), JcBmpPixels::kFileOffset, &packed, nullptr)) << c.name;
  }
  // A resource names its pixel bytes in the header: more than it holds is refused.
  BmpSpec resource = good;
  std::vector<BYTE> file = Bmp(resource);
  StoreLE32(file.data() + 14 + 20, 4000);
  std::vector<BYTE> packed;
  EXPECT_FALSE(JcReadBmp(file.data(), file.size(), JcBmpPixels::kAfterPalette, &packed, nullptr));
}

// A page whose header asks for a mark over a white page with a green patch.
std::vector<BYTE> MarkedPage(WORD flags, const std::u16string& path, SHORT size, SHORT fade = 100, DWORD colour = 0) {
  std::vector<BYTE> file =
      PageFileBytes(Records({rec::PageStart(), rec::SolidBrush(0x00FF00), rec::FilledRect(0, 0, 40, 40), rec::PageEnd()}));
  BYTE* h = file.data();
  StoreLE32(h + offsetof(PageFileHeader, watermark), 1);
  StoreLE16(h + 106, 0);
  StoreLE16(h + 108, flags);
  for (std::size_t i = 0; i < path.size() && i < 259; ++i) StoreLE16(h + 112 + 2 * i, path[i]);
  StoreLE32(h + 636, colour);
  StoreLE16(h + 640, static_cast<WORD>(fade));
  StoreLE16(h + 644, 0);
  StoreLE16(h + 646, static_cast<WORD>(size));
  return file;
}

std::vector<uint32_t> PrintMarked(const std::string& folder, const std::vector<BYTE>& file, DWORD* errorWord,
                                  const std::vector<std::pair<std::string, std::string>>& keys = {}) {
  TestJob test(320, 160, 360);
  if (!test.UseModules(folder)) return {};
  if (!keys.empty()) SetDataFile(test.Settings(), WriteDriverData(folder, keys));
  test.Job()->decorations = &JcSheetDecorations();
  WriteBytes(folder + "/DSP1.tmp", file);
  test.AddPage(folder + "/DSP1.tmp");
  if (!test.SelectOutputModule() || test.PrintSheet() != 1) return {};
  *errorWord = test.Job()->errorWord;
  const PortData data = DecodePortData(test.PortBytes());
  if (data.sheets.size() != 1) return {};
  const std::vector<uint32_t> words = SheetWords(data.sheets[0]);
  WriteTestPng(folder + "/sheet.png", words, data.sheets[0].width, data.sheets[0].height);
  return words;
}

TEST(JcStampTest, TheMarkIsDrawnOverThePageFromTheUsersFileOrTheStampLibrary) {
  const std::string source = std::string(std::getenv("KAVELO_TEST_DATA")) + "/stamp-mark.bmp";
  struct Case {
    const char* name;
    WORD flags;
    std::u16string path;
  };
  for (const Case& c : {Case{"user file", 0, Utf8ToUtf16(source)}, Case{"stamp library", 0x8, std::u16string(1, u'\x7')}}) {
    const std::string folder = TestFolder(std::string("stamp-") + (c.flags ? "library" : "file"));
    DWORD errors = 0;
    // The 32 x 16 mark fills half the 320 x 160 page, centred: 160 x 80 at (80, 40).
    const std::vector<uint32_t> sheet =
        PrintMarked(folder, MarkedPage(c.flags, c.path, 50), &errors,
                    {{"StampResourceModule64", LinkBeside(folder, KAVELO_TEST_STAMPS)}});
    ASSERT_EQ(sheet.size(), 320u * 160u) << c.name;
    EXPECT_EQ(errors, 0u) << c.name;
    auto at = [&](unsigned x, unsigned y) { return sheet[y * 320 + x]; };
    EXPECT_EQ(at(82, 42), 0x000000u) << c.name;        // the mark's black frame
    EXPECT_EQ(at(200, 60), 0xFFFFFFu) << c.name;       // its white leaves the page as it was
    EXPECT_EQ(at(85, 45), 0xFF0000u) << c.name;        // its red band
    EXPECT_EQ(at(20, 20), 0x00FF00u) << c.name;        // the page outside the mark
    EXPECT_EQ(at(250, 130), 0xFFFFFFu) << c.name;
  }
}

// The shipped driver: its data file names the stamp library, and the
// first stamp of the watermark list (its picture id 16007, as the spooler
// hands it on) prints over the page.
TEST(JcStampTest, TheShippedStampLibraryPrintsTheFirstStampOfTheList) {
  const std::filesystem::path driver = std::filesystem::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver";
  std::ifstream data(driver / "discjet-d1.ini");
  std::string line, library;
  while (std::getline(data, line))
    if (line.rfind("StampResourceModule64=", 0) == 0) library = line.substr(line.find('=') + 1);
  ASSERT_FALSE(library.empty()) << "the shipped data file names no stamp library";
  const std::string folder = TestFolder("stamp-shipped");
  DWORD errors = 0;
  const std::vector<uint32_t> sheet =
      PrintMarked(folder, MarkedPage(0x8, std::u16string(1, char16_t{16007}), 50), &errors,
                  {{"StampResourceModule64", LinkBeside(folder, (driver / library).string().c_str())}});
  ASSERT_EQ(sheet.size(), 320u * 160u);
  EXPECT_EQ(errors, 0u);
  // The 240 x 240 stamp at half the page's height: 79 x 79, centred.
  std::size_t inside = 0, outside = 0;
  for (unsigned y = 0; y < 160; ++y) {
    for (unsigned x = 0; x < 320; ++x) {
      const uint32_t p = sheet[y * 320 + x];
      const bool dark = ((p >> 16) & 0xFF) < 0x40 && ((p >> 8) & 0xFF) < 0x40 && (p & 0xFF) < 0x40;
      if (!dark) continue;
      (x >= 120 && x < 200 && y >= 40 && y < 120 ? inside : outside) += 1;
    }
  }
  EXPECT_GT(inside, 500u);
  EXPECT_EQ(outside, 0u);
}

TEST(JcStampTest, AMissingUserFileLeavesThePageWithoutItsMarkAndSaysWhy) {
  const std::string folder = TestFolder("stamp-missing");
  DWORD errors = 0;
  const std::vector<uint32_t> sheet = PrintMarked(folder, MarkedPage(0, u"/nowhere/mark.bmp", 50), &errors);
  ASSERT_EQ(sheet.size(), 320u * 160u);
  EXPECT_EQ(errors & kErrorPageFile, kErrorPageFile);
  EXPECT_EQ(sheet[42 * 320 + 82], 0xFFFFFFu);
  EXPECT_EQ(sheet[20 * 320 + 20], 0x00FF00u);
}

TEST(JcStampTest, AFadedMarkPaintsItsBlackInTheMarksColour) {
  const std::string folder = TestFolder("stamp-faded");
  const std::string source = std::string(std::getenv("KAVELO_TEST_DATA")) + "/stamp-mark.bmp";
  DWORD errors = 0;
  // Half faded, black becomes the blue mark colour half faded: (127, 127, 255).
  const std::vector<uint32_t> sheet = PrintMarked(folder, MarkedPage(0x2, Utf8ToUtf16(source), 50, 50, 0xFF0000), &errors);
  ASSERT_EQ(sheet.size(), 320u * 160u);
  EXPECT_EQ(sheet[42 * 320 + 82], 0x8080FFu);
  EXPECT_EQ(sheet[45 * 320 + 85], 0xFF8080u);  // the red band, half faded
}

TEST(JcStampTest, AMarkForTheFirstPageOnlySwitchesTheWatermarkOff) {
  const std::string folder = TestFolder("stamp-first-page");
  TestJob test(320, 160, 360);
  test.Settings().SetU16(jcs::kLayoutFlags, kLayoutWatermarkFirstPage);
  struct Case {
    SHORT kind;
    SHORT size;
    bool after;
  };
  // A mark of another kind is not drawn here but still counts as the first
  // page's; a mark of size 0 is none.
  for (const Case& c : {Case{1, 50, false}, Case{0, 0, true}}) {
    std::vector<BYTE> file = MarkedPage(0, u"", c.size);
    StoreLE16(file.data() + 106, static_cast<WORD>(c.kind));
    WriteBytes(folder + "/DSP1.tmp", file);
    JcPageContext* page = test.AddPage(folder + "/DSP1.tmp");
    JcSetJobFlags(test.Job(), kJobWatermark);
    EXPECT_EQ(JcLoadStampBitmap(page), 1);
    EXPECT_EQ(JcHasJobFlag(test.Job(), kJobWatermark), c.after) << c.kind;
    JcReleasePageContext(page);
    JcPageHeapFree(page);
    test.Job()->pageSlots[0] = nullptr;
  }
}

TEST(JcStampTest, GuideLinesAlternateDashesOfSixtyPixelsAt360Dpi) {
  const std::string folder = TestFolder("guide-lines");
  TestJob test(600, 400, 360);
  ASSERT_TRUE(test.UseModules(folder));
  test.Job()->decorations = &JcSheetDecorations();
  JcSetJobFlags(test.Job(), kJobGuideLines);
  test.AddPage("")->pageRect = JcRect{0, 0, 600, 400};
  ASSERT_TRUE(test.SelectOutputModule());
  ASSERT_EQ(test.PrintSheet(), 1);
  const PortData data = DecodePortData(test.PortBytes());
  ASSERT_EQ(data.sheets.size(), 1u);
  const std::vector<uint32_t> words = SheetWords(data.sheets[0]);
  WriteTestPng(folder + "/sheet.png", words, 600, 400);
  // The bottom line of the sheet: runs of 60 pixels, black and white in turn.
  const uint32_t* row = words.data() + 399 * 600;
  std::vector<unsigned> runs;
  unsigned run = 1;
  for (unsigned x = 1; x < 600; ++x) {
    if (row[x] == row[x - 1]) {
      ++run;
    } else {
      runs.push_back(run);
      run = 1;
    }
  }
  ASSERT_GE(runs.size(), 4u);
  for (std::size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_EQ(runs[i], 60u) << i;
  EXPECT_NE(row[30], row[90]);
  for (unsigned x : {30u, 90u}) EXPECT_TRUE(row[x] == 0 || row[x] == 0xFFFFFFu);
}

// At 1440 x 720 dpi the guide lines keep their 12-point dashes on paper,
// on an upright sheet and on one turned onto the device (a landscape page,
// whose width runs down the paper): the lines run across the device
// either way, the pen's dashes being counted along the page's width.
TEST(JcStampTest, GuideLinesDashTwelvePointsOnPaperWhereTheTwoResolutionsDiffer) {
  for (const SHORT orientation : {1, 2}) {
    SCOPED_TRACE(orientation == 1 ? "portrait" : "landscape");
    const LONG width = orientation == 1 ? 1200 : 400, height = orientation == 1 ? 400 : 1200;
    const std::string folder = TestFolder(std::string("guide-lines-") + (orientation == 1 ? "portrait" : "landscape"));
    TestJob test(static_cast<DWORD>(width), static_cast<DWORD>(height), 1440);
    test.Settings().SetU16(jcs::kResolutionY, 720);
    test.Settings().SetU16(jcs::kOrientation, static_cast<WORD>(orientation));
    ASSERT_TRUE(test.UseModules(folder));
    test.Job()->decorations = &JcSheetDecorations();
    JcSetJobFlags(test.Job(), kJobGuideLines);
    test.AddPage("")->pageRect = JcRect{0, 0, width, height};
    ASSERT_TRUE(test.SelectOutputModule());
    ASSERT_EQ(test.PrintSheet(), 1);
    const PortData data = DecodePortData(test.PortBytes());
    ASSERT_EQ(data.sheets.size(), 1u);
    const PortSheet& sheet = data.sheets[0];
    ASSERT_EQ(sheet.width, 1200u);
    ASSERT_EQ(sheet.resolution[0], 1440u);
    const std::vector<uint32_t> words = SheetWords(sheet);
    // The last row: runs of 12 points at 1440 dpi, black and white in turn.
    const uint32_t* row = words.data() + (sheet.height - 1) * sheet.width;
    std::vector<unsigned> runs;
    unsigned run = 1;
    for (unsigned x = 1; x < sheet.width; ++x) {
      if (row[x] == row[x - 1]) {
        ++run;
      } else {
        runs.push_back(run);
        run = 1;
      }
    }
    ASSERT_GE(runs.size(), 4u);
    for (std::size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_EQ(runs[i], 240u) << i;
  }
}

}  // namespace
