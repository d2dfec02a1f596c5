/*
 * Feeds small hand-made BMP files to CDIB::LoadBmpFile and checks the answer code and the packed
 * bitmap it leaves behind. MakeBmp turns a BmpLayout into file bytes, Load writes and reads them
 * and copies the outcome out of the CDIB, and StoredRow finds the pixels in that copy. Code 0
 * means loaded. The cases here expect 2 for a signature, header size or compression that is not
 * recognised, and 4 for files that are missing, cut short, of impossible size or with blue-first
 * masks. Refused files go through a CDIB directly, so that the test can also see it stay empty.
 */
#include <gtest/gtest.h>

#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/tests/BmpWriter.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/imaging/PackedDib.h"

namespace {

// A copy of what the load left, usable after the CDIB is gone. When the load fails only result is
// set, and block stays empty.
struct Loaded {
  int result = -1;
  int width = 0;
  int height = 0;
  int bitCount = 0;
  std::vector<BYTE> block;
};

Loaded Load(const std::string& name, const std::vector<BYTE>& bytes) {
  CDIB dib;
  const std::string path = WriteTestFile(name, bytes);
  Loaded out;
  out.result = dib.LoadBmpFile(path.c_str());
  if (out.result == 0) {
    out.width = dib.GetWidth();
    out.height = dib.GetHeight();
    out.bitCount = dib.GetBitCount();
    // The bytes are reachable only between lock and unlock, so they are copied here; the tests
    // never hold a pointer into the CDIB's memory.
    const auto* p = static_cast<const BYTE*>(GlobalLock(dib.GetHandle()));
    out.block.assign(p, p + dib.GetSize());
    GlobalUnlock(dib.GetHandle());
  }
  return out;
}

// Pixel bytes of stored row r of a loaded 24-bit or 8-bit block.
const BYTE* StoredRow(const Loaded& l, int r) {
  // Skips the 40-byte header and the table at 4 bytes an entry. In an 8-bit picture 3 pixels wide
  // with 256 entries, row 1 starts at 40 + 1024 + 4 = 1068. Row 0 is the bottom of the picture.
  // The pointer reaches into l.block, so l must outlive it, and the load must have succeeded.
  const DibHeader h = ReadDibHeader(l.block.data());
  return l.block.data() + 40 + 4 * DibTableLength(h) + r * DibStride(h.width, h.bitCount);
}

TEST(BmpReaderTest, BottomUpAndTopDownFilesGiveTheSameBitmap) {
  BmpLayout layout;
  layout.width = 2;
  layout.height = 2;
  // Bottom-up: the first stored row is the bottom one (blue, green).
  layout.bits = {255, 0, 0, 0, 255, 0, 0, 0, /* top: red, white */ 0, 0, 255, 255, 255, 255, 0, 0};
  const Loaded bottomUp = Load("bottomup.bmp", MakeBmp(layout));
  // A negative height marks a top-down file. The same two rows follow in the opposite order, each
  // 6 pixel bytes padded to 8, and the loader has to turn them over and answer a positive height.
  layout.height = -2;
  layout.bits = {0, 0, 255, 255, 255, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
  const Loaded topDown = Load("topdown.bmp", MakeBmp(layout));
  ASSERT_EQ(bottomUp.result, 0);
  ASSERT_EQ(topDown.result, 0);
  EXPECT_EQ(topDown.height, 2);
  EXPECT_EQ(topDown.block, bottomUp.block);
  EXPECT_EQ(StoredRow(topDown, 1)[2], 255) << "top row red";
}

TEST(BmpReaderTest, CoreHeaderBecomesAnInfoHeaderWithFourByteEntries) {
  BmpLayout layout;
  layout.headerSize = 12;
  layout.width = 4;
  layout.height = 1;
  layout.bitCount = 8;
  // A grey ramp, so that entry i holds i in its three colour bytes and a misplaced entry shows at
  // once.
  for (DWORD i = 0; i < 256; ++i) layout.table.push_back(i * 0x010101u);
  layout.bits = {0, 7, 255, 1};
  const Loaded l = Load("core.bmp", MakeBmp(layout));
  ASSERT_EQ(l.result, 0);
  const DibHeader h = ReadDibHeader(l.block.data());
  EXPECT_EQ(h.size, 40u);
  EXPECT_EQ(h.width, 4);
  EXPECT_EQ(h.bitCount, 8);
  EXPECT_EQ(l.block.size(), 40u + 1024u + 4u);
  // The file has 3-byte entries, the block 4-byte ones: entry 7 must start at 40 + 28 with its
  // blue, and its added fourth byte must be 0.
  EXPECT_EQ(l.block[40 + 4 * 7], 7);
  EXPECT_EQ(l.block[40 + 4 * 7 + 3], 0);
  EXPECT_EQ(StoredRow(l, 0)[1], 7);
}

TEST(BmpReaderTest, ShortColourTableKeepsTheFullTableWithZeros) {
  BmpLayout layout;
  layout.width = 1;
  layout.bitCount = 8;
  // The file carries 16 entries, yet the block must have room for 256. Entry 15 begins with 0x30,
  // the blue of 0x102030, and entry 16 is the first one filled with zeros.
  layout.clrUsed = 16;
  for (DWORD i = 0; i < 16; ++i) layout.table.push_back(0x102030);
  layout.bits = {15, 0, 0, 0};
  const Loaded l = Load("shorttable.bmp", MakeBmp(layout));
  ASSERT_EQ(l.result, 0);
  EXPECT_EQ(l.block.size(), 40u + 1024u + 4u);
  EXPECT_EQ(l.block[40 + 4 * 15], 0x30);
  EXPECT_EQ(l.block[40 + 4 * 16], 0);
}

TEST(BmpReaderTest, RunLengthEightBitDropsPixelsBeyondTheRow) {
  BmpLayout layout;
  layout.width = 3;
  layout.height = 2;
  layout.bitCount = 8;
  layout.compression = 1;
  layout.table = {0, 0xFF0000, 0x00FF00};
  // A run of 5 in a row of 3, end of line, an absolute run of 3 (padded),
  // end of bitmap.
  layout.bits = {5, 1, 0, 0, 0, 3, 2, 1, 2, 0, 0, 1};
  const Loaded l = Load("rle8.bmp", MakeBmp(layout));
  ASSERT_EQ(l.result, 0);
  // The runs are expanded while loading, so the block must declare itself uncompressed.
  EXPECT_EQ(ReadDibHeader(l.block.data()).compression, 0u);
  // The run of 5 leaves three 1s and its other two pixels vanish instead of spilling into the
  // padding byte or the next row. The absolute run then starts cleanly in row 1, and its own pad
  // byte is skipped.
  EXPECT_EQ((std::vector<BYTE>(StoredRow(l, 0), StoredRow(l, 0) + 4)), (std::vector<BYTE>{1, 1, 1, 0}));
  EXPECT_EQ((std::vector<BYTE>(StoredRow(l, 1), StoredRow(l, 1) + 4)), (std::vector<BYTE>{2, 1, 2, 0}));
}

TEST(BmpReaderTest, RunLengthFourBitAlternatesNibbles) {
  BmpLayout layout;
  layout.width = 5;
  layout.bitCount = 4;
  layout.compression = 2;
  layout.table = {0, 0xFF};
  // Five pixels alternate between the high and low nibble, 1, F, 1, F, 1, which packs to 1F 1F 10;
  // the last low nibble lies outside the row and stays 0.
  layout.bits = {5, 0x1F, 0, 1};
  const Loaded l = Load("rle4.bmp", MakeBmp(layout));
  ASSERT_EQ(l.result, 0);
  EXPECT_EQ((std::vector<BYTE>(StoredRow(l, 0), StoredRow(l, 0) + 3)), (std::vector<BYTE>{0x1F, 0x1F, 0x10}));
}

TEST(BmpReaderTest, RunLengthWithoutEndOfBitmapFails) {
  BmpLayout layout;
  layout.width = 3;
  layout.bitCount = 8;
  layout.compression = 1;
  layout.table = {0, 0xFF};
  // The row is complete and its line is ended, but the closing pair 0, 1 is absent, and that alone
  // must refuse the file.
  layout.bits = {3, 1, 0, 0};
  EXPECT_EQ(Load("rle-noend.bmp", MakeBmp(layout)).result, 4);
}

// One 16-bit pixel and the 24-bit colour expected from it. The colour is not looked at when result
// is other than 0.
struct SixteenBitCase {
  const char* name;
  DWORD compression;
  std::vector<DWORD> masks;
  WORD pixel;
  int result = -1;
  BYTE blue, green, red;
};

class SixteenBitTest : public testing::TestWithParam<SixteenBitCase> {};

TEST_P(SixteenBitTest, ConvertsToTwentyFourBits) {
  const SixteenBitCase& c = GetParam();
  BmpLayout layout;
  layout.bitCount = 16;
  layout.compression = c.compression;
  layout.masks = c.masks;
  // The pixel goes in low byte first, with two bytes padding the one-pixel row to 4.
  layout.bits = {static_cast<BYTE>(c.pixel), static_cast<BYTE>(c.pixel >> 8), 0, 0};
  const Loaded l = Load(std::string(c.name) + ".bmp", MakeBmp(layout));
  ASSERT_EQ(l.result, c.result);
  // A refused file has an empty block, which StoredRow could not read.
  if (c.result != 0) return;
  EXPECT_EQ(l.bitCount, 24);
  EXPECT_EQ(l.block.size(), 40u + 4u);
  EXPECT_EQ(StoredRow(l, 0)[0], c.blue);
  EXPECT_EQ(StoredRow(l, 0)[1], c.green);
  EXPECT_EQ(StoredRow(l, 0)[2], c.red);
}

// Channels widen by a plain shift, with zeros in the low bits: 5-bit 31 becomes 31 * 8 = 248
// rather than 255, and 6-bit 63 becomes 63 * 4 = 252. Masks given blue first are refused, not
// reordered.
INSTANTIATE_TEST_SUITE_P(
    Formats, SixteenBitTest,
    testing::Values(
        // 5-5-5: red 31, green 1, blue 2 (bit 15 ignored).
        SixteenBitCase{"Plain555", 0, {}, WORD(0x8000 | (31 << 10) | (1 << 5) | 2), 0, 16, 8, 248},
        SixteenBitCase{"Fields555", 3, {0x7C00, 0x03E0, 0x001F}, WORD((31 << 10) | (1 << 5) | 2), 0, 16, 8, 248},
        // 5-6-5: red 1, green 63, blue 31.
        SixteenBitCase{"Fields565", 3, {0xF800, 0x07E0, 0x001F}, WORD((1 << 11) | (63 << 5) | 31), 0, 248, 252, 8},
        SixteenBitCase{"FieldsBlueFirst", 3, {0x001F, 0x07E0, 0xF800}, 0, 4, 0, 0, 0}),
    [](const testing::TestParamInfo<SixteenBitCase>& info) { return std::string(info.param.name); });

TEST(BmpReaderTest, ThirtyTwoBitsKeepTheFirstThreeBytes) {
  BmpLayout layout;
  layout.bitCount = 32;
  layout.bits = {1, 2, 3, 4};
  const Loaded l = Load("rgb32.bmp", MakeBmp(layout));
  ASSERT_EQ(l.result, 0);
  EXPECT_EQ((std::vector<BYTE>(StoredRow(l, 0), StoredRow(l, 0) + 3)), (std::vector<BYTE>{1, 2, 3}));
}

// A bad file and the code it must get. The name serves both as file name and as test name, so it
// has to be unique and purely alphanumeric. make is a plain function pointer, so its lambdas
// cannot capture.
struct RefusedFile {
  const char* name;
  int result = -1;
  std::vector<BYTE> (*make)();
};

class RefusedBmpTest : public testing::TestWithParam<RefusedFile> {};

TEST_P(RefusedBmpTest, AnswersItsCodeAndHoldsNothing) {
  CDIB dib;
  const std::string path = WriteTestFile(std::string(GetParam().name) + ".bmp", GetParam().make());
  EXPECT_EQ(dib.LoadBmpFile(path.c_str()), GetParam().result);
  // A refusal must not leave a half-read bitmap in the object.
  EXPECT_TRUE(dib.IsEmpty());
}

std::vector<BYTE> Valid8x8() {
  BmpLayout layout;
  layout.width = 8;
  layout.height = 8;
  // 8 pixels of 3 bytes fill 24 bytes, already a multiple of 4, so rows need no padding. The whole
  // file is 14 + 40 + 192 = 246 bytes.
  layout.bits.assign(8 * 24, 0x55);
  return MakeBmp(layout);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedBmpTest,
    testing::Values(
        RefusedFile{"Truncated", 4,
                    [] {
                      std::vector<BYTE> b = Valid8x8();
                      // Both headers stay whole and still promise 192 pixel bytes, of which 162
                      // remain.
                      b.resize(b.size() - 30);
                      return b;
                    }},
        RefusedFile{"HeaderCut", 4,
                    [] {
                      std::vector<BYTE> b = Valid8x8();
                      // Leaves the 14-byte file header and only 16 of the info header's 40 bytes.
                      b.resize(30);
                      return b;
                    }},
        RefusedFile{"NotABitmap", 2, [] { return std::vector<BYTE>(64, 'x'); }},
        RefusedFile{"ZeroWidth", 4,
                    [] {
                      BmpLayout s;
                      s.width = 0;
                      return MakeBmp(s);
                    }},
        RefusedFile{"HugeSize", 4,
                    [] {
                      BmpLayout s;
                      // The bits of a single row already exceed 32 bits, so size arithmetic done
                      // in that width would wrap to something that looks small.
                      s.width = 0x7FFFFFFF;
                      s.height = 0x7FFFFFFF;
                      return MakeBmp(s);
                    }},
        // Found by fuzzing: 62 bytes declaring 20 x 939524097 pixels made the
        // reader allocate 3.8 GB before it read a pixel.
        RefusedFile{"PixelsBeyondTheFile", 4,
                    [] {
                      BmpLayout s;
                      s.width = 20;
                      s.height = 0x38000001;
                      s.bitCount = 1;
                      s.table = {0x000000, 0xFFFFFF};
                      return MakeBmp(s);
                    }},
        RefusedFile{"RunLengthFourBeyondAnyExpansion", 4,
                    [] {
                      BmpLayout s;
                      s.width = 20;
                      s.height = 0x38000001;
                      s.bitCount = 4;
                      s.compression = 2;
                      s.table = std::vector<DWORD>(16, 0);
                      // The stream is properly ended, so the refusal has to come from weighing the
                      // declared size against two bytes of data.
                      s.bits = {0, 1};  // end of bitmap
                      return MakeBmp(s);
                    }},
        RefusedFile{"RunLengthEightBeyondAnyExpansion", 4,
                    [] {
                      BmpLayout s;
                      // 16,000,000 pixels declared over the same two-byte stream; a more ordinary
                      // picture size must be refused as well.
                      s.width = 4000;
                      s.height = 4000;
                      s.bitCount = 8;
                      s.compression = 1;
                      s.table = std::vector<DWORD>(256, 0);
                      s.bits = {0, 1};
                      return MakeBmp(s);
                    }},
        RefusedFile{"UnknownHeader", 2,
                    [] {
                      std::vector<BYTE> b = Valid8x8();
                      // Byte 14 follows the file header and is the low byte of the info header's
                      // size, which turns from 40 into 64.
                      b[14] = 64;
                      return b;
                    }},
        RefusedFile{"UnknownCompression", 2,
                    [] {
                      BmpLayout s;
                      // The layout has no pixel bytes either, so answering 2 and not 4 shows that
                      // the compression is judged first.
                      s.compression = 4;
                      return MakeBmp(s);
                    }}),
    [](const testing::TestParamInfo<RefusedFile>& info) { return std::string(info.param.name); });

TEST(BmpReaderTest, MissingFileAnswersFour) {
  CDIB dib;
  // A file that cannot be opened shares its code with damaged ones, so callers cannot tell the two
  // apart by it.
  EXPECT_EQ(dib.LoadBmpFile("/nonexistent/none.bmp"), 4);
}

}  // namespace
