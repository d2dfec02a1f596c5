// The preview module as the watermark list binds it: by name, through the
// module layer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/preview/PreviewModule.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/WideString.h"
#include "platform/gdi/bitmaps/DibFormat.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/bitmaps/PngWriter.h"
#include "platform/system/modules/ModuleLoader.h"
#include "testing/TestOutput.h"

namespace fs = std::filesystem;

namespace {

// Loads the module for each test and calls both exports through pointers found by name, so a
// missing or renamed export already fails in the set-up. Every test writes into a folder named
// after itself.
class PreviewModuleTest : public testing::Test {
 protected:
  void SetUp() override {
    module = LoadLibraryW(Utf8ToUtf16(PRAVPREV_MODULE_PATH).c_str());
    ASSERT_NE(module, nullptr);
    parse = reinterpret_cast<PreParseWBFCreateInfoProc>(GetProcAddress(module, "PreParseWBFCreateInfo"));
    create = reinterpret_cast<PreCreateTextWBFProc>(GetProcAddress(module, "PreCreateTextWBF"));
    ASSERT_NE(parse, nullptr);
    ASSERT_NE(create, nullptr);
    folder = testing_support::FreshTestFolder(std::string("pravprev/") +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    // The clean-up also runs after a failed assertion in the set-up, when the module may be null.
    if (module) FreeLibrary(module);
  }

  // Draws a definition to a file and answers its bytes (empty when not drawn).
  std::vector<BYTE> Draw(const char16_t* definition, const std::string& name) {
    // A new zeroed block for each call, so no earlier definition can shine through.
    std::vector<BYTE> info(kTextMarkInfoSize, 0);
    if (!parse(definition, info.data())) return {};
    const fs::path path = folder / name;
    if (!create(nullptr, info.data(), Utf8ToUtf16(path.string()).c_str())) return {};
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
  }

  // The two procedure pointers below lead into this module and are good only until it is freed.
  HMODULE module = nullptr;
  PreParseWBFCreateInfoProc parse = nullptr;
  PreCreateTextWBFProc create = nullptr;
  fs::path folder;
};

// The bits point into the vector given to Parse, which must outlive this value.
struct Drawn {
  LONG width, height;
  const BYTE* bits;
};

Drawn Parse(const std::vector<BYTE>& file) {
  BITMAPFILEHEADER fh{};
  BITMAPINFOHEADER ih{};
  EXPECT_TRUE(ReadBitmapFileHeader(file.data(), file.size(), fh));
  EXPECT_TRUE(ReadBitmapInfoHeader(file.data() + 14, file.size() - 14, ih));
  EXPECT_EQ(fh.bfType, kBitmapFileType);
  EXPECT_EQ(ih.biBitCount, 24);
  // Asks for the exact size, rows padded to full DIB width included, so a file cut short or with
  // trailing bytes fails.
  EXPECT_EQ(file.size(), fh.bfOffBits + DibRowBytes(ih.biWidth, 24) * static_cast<std::size_t>(ih.biHeight));
  return {ih.biWidth, ih.biHeight, file.data() + fh.bfOffBits};
}

// Writes the drawn file as a PNG beside it, to be looked at.
void WritePng(const Drawn& d, const fs::path& path) {
  BITMAPINFO bi{};
  bi.bmiHeader = BITMAPINFOHEADER{40, d.width, d.height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  // Both sides are 24-bit and bottom-up with the same row length, so one copy carries the whole
  // picture.
  std::memcpy(bits, d.bits, DibRowBytes(d.width, 24) * static_cast<std::size_t>(d.height));
  EXPECT_TRUE(WriteBitmapPng(section, path.string()));
  DeleteObject(section);
}

// Pixels (in bottom-up rows) that are not white.
int InkIn(const Drawn& d, LONG left, LONG top, LONG right, LONG bottom) {
  int ink = 0;
  const DWORD stride = DibRowBytes(d.width, 24);
  for (LONG y = top; y < bottom; ++y)
    for (LONG x = left; x < right; ++x) {
      // Callers count rows from the top while the file stores the bottom row first: in a picture
      // 100 rows high, y = 0 reads stored row 99.
      const BYTE* p = d.bits + static_cast<std::size_t>(d.height - 1 - y) * stride + 3 * x;
      // All three channels must be darker than the middle, so the light grey of smoothed glyph
      // edges does not count as ink.
      if (p[0] < 128 && p[1] < 128 && p[2] < 128) ++ink;
    }
  return ink;
}

TEST_F(PreviewModuleTest, DefinitionsWithoutTextAreRefused) {
  std::vector<BYTE> info(kTextMarkInfoSize, 0);
  // In each of these nothing stands before the first bar, so the text is empty however good the
  // options are.
  for (const char16_t* bad : {u"", u"|height=40", u"|frame=1|weight=400"})
    EXPECT_FALSE(parse(bad, info.data())) << Utf16ToUtf8(WStringView(bad));
  EXPECT_FALSE(parse(nullptr, info.data()));
  // A block the parser did not fill draws nothing.
  const fs::path path = folder / "none.bmp";
  // The refused calls left the block zeroed, so the magic number is missing and no file may
  // appear.
  EXPECT_FALSE(create(nullptr, info.data(), Utf8ToUtf16(path.string()).c_str()));
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(PreviewModuleTest, TextIsDrawnBlackOnWhiteAtTheAskedHeight) {
  const std::vector<BYTE> small = Draw(u"COPY|height=40", "copy40.bmp");
  // The unknown option must not keep the picture from being drawn.
  const std::vector<BYTE> large = Draw(u"COPY|height=80|weight=900|unknown=1", "copy80.bmp");
  ASSERT_FALSE(small.empty());
  ASSERT_FALSE(large.empty());
  const Drawn a = Parse(small), b = Parse(large);
  WritePng(b, folder / "copy80.png");
  EXPECT_GT(a.width, a.height);
  // Twice the height gives about twice the picture.
  EXPECT_NEAR(static_cast<double>(b.height) / a.height, 2.0, 0.25);
  // The tolerance is wider than for the height because the second mark is also heavier, 900
  // against the default 700.
  EXPECT_NEAR(static_cast<double>(b.width) / a.width, 2.0, 0.35);
  // Ink inside, none in the margin.
  EXPECT_GT(InkIn(b, 0, 0, b.width, b.height), 100);
  // The margin at height 80 is 20 rows, so the top 8 rows must be blank.
  EXPECT_EQ(InkIn(b, 0, 0, b.width, 8), 0);
  // An out-of-range height keeps the default.
  const std::vector<BYTE> fallback = Draw(u"COPY|height=5000", "copydefault.bmp");
  const Drawn c = Parse(fallback);
  // The default height is 120, which must come out higher than the 80 of the large mark.
  EXPECT_GT(c.height, b.height);
}

TEST_F(PreviewModuleTest, AFramedMarkHasInkAlongItsEdges) {
  const std::vector<BYTE> file = Draw(u"DRAFT|height=60|frame=1", "draft.bmp");
  ASSERT_FALSE(file.empty());
  const Drawn d = Parse(file);
  WritePng(d, folder / "draft.png");
  // In whole numbers 60 / 4 = 15 and 15 / 2 = 7.
  const LONG m = 60 / 4 / 2;  // the frame runs half a margin in
  // The strip covers rows 5 to 9, around a pen 60 / 16 = 3 wide centred near row 7. The text
  // starts only at the margin of 15, so the ink found here comes from the frame.
  EXPECT_GT(InkIn(d, 0, m - 2, d.width, m + 3), d.width / 2);
  EXPECT_GT(InkIn(d, m - 2, 0, m + 3, d.height), d.height / 2);
}

}  // namespace
