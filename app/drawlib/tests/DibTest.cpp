/*
 * Checks CDIB and the block functions around it on packed bitmaps in global memory: attaching,
 * copying, reading pixels, turning, mirroring, resizing and archiving. Tests build a block in
 * memory, pass it through one operation and compare header fields, single pixels or the whole
 * block byte for byte. A block that Attach accepts belongs to the CDIB until Detach, while a
 * refused one stays with the caller. The archive tests share a fixture bitmap, store it, often
 * patch the stored bytes, and load them into a fresh CDIB. A marker written after the record shows
 * whether loading stopped at the record's end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/tests/ArchiveFiles.h"
#include "app/drawlib/tests/BmpWriter.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/archive/ArchiveException.h"
#include "platform/imaging/ImageLoaderLibraries.h"
#include "platform/imaging/PackedDib.h"

namespace {

// Copies the whole allocation, so comparing two results covers header, colour table, pixels and
// row padding at once. The copy stays valid after the unlock.
Bytes BlockBytes(HGLOBAL block) {
  const auto* p = static_cast<const BYTE*>(GlobalLock(block));
  Bytes bytes(p, p + GlobalSize(block));
  GlobalUnlock(block);
  return bytes;
}

// A picture with detail, so that compression has something to keep.
HGLOBAL Gradient(LONG w, LONG h) {
  // RGB keeps the low byte of each channel, so red wraps in wide pictures: x = 52 gives 260,
  // stored as 4.
  return MakeDib24(w, h, [](LONG x, LONG y) { return RGB(x * 5, y * 3, (x ^ y) & 0xFF); });
}

// Lends the block to a temporary CDIB. Detach must come before that object goes out of scope,
// because the callers go on using the block and free it themselves. Row 0 is the top one.
COLORREF PixelOf(HGLOBAL block, int x, int y) {
  CDIB dib;
  EXPECT_EQ(dib.Attach(block), 0);
  const COLORREF c = dib.GetPixel(x, y);
  dib.Detach();
  return c;
}

TEST(DibTest, AttachTakesAValidBlockAndSetsItsImageSize) {
  HGLOBAL block = Gradient(5, 3);
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  StoreLE32(p + 20, 0);  // image size left out, as some writers do
  GlobalUnlock(block);
  CDIB dib;
  ASSERT_EQ(dib.Attach(block), 0);
  EXPECT_EQ(dib.GetWidth(), 5);
  EXPECT_EQ(dib.GetHeight(), 3);
  EXPECT_EQ(dib.GetBitCount(), 24);
  // A row of 5 pixels takes 15 bytes, padded to 16; three rows after the 40-byte header make 88.
  EXPECT_EQ(dib.GetSize(), 40u + 16u * 3u);
  EXPECT_EQ(ReadDibHeader(BlockBytes(dib.GetHandle()).data()).sizeImage, 48u);
}

// One way to spoil the header of an otherwise valid 4 x 4 block. The damage is a plain function
// pointer, so the lambdas given for it cannot capture anything.
struct RefusedBlock {
  const char* name;
  void (*damage)(BYTE* header);
};

class AttachRefusesTest : public testing::TestWithParam<RefusedBlock> {};

TEST_P(AttachRefusesTest, LeavesTheObjectEmptyAndTheBlockWithTheCaller) {
  HGLOBAL block = Gradient(4, 4);
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  GetParam().damage(p);
  GlobalUnlock(block);
  CDIB dib;
  EXPECT_EQ(dib.Attach(block), 3);
  EXPECT_TRUE(dib.IsEmpty());
  EXPECT_EQ(dib.GetWidth(), 0);
  EXPECT_NE(GlobalSize(block), 0u) << "the caller still owns the block";
  GlobalFree(block);
}

// The patched offsets are header size at 0, width at 4, height at 8 and compression at 16. A 4 x 4
// block has 4 rows of 12 bytes, so height 5 asks for 60 bytes where 48 exist. In the overflow case
// the stride is 0xC0000000, and times 0x40000000 it is 0 in 32 bits, which would seem to fit.
INSTANTIATE_TEST_SUITE_P(
    Blocks, AttachRefusesTest,
    testing::Values(RefusedBlock{"Compressed", [](BYTE* h) { StoreLE32(h + 16, 1); }},
                    RefusedBlock{"ZeroWidth", [](BYTE* h) { StoreLE32(h + 4, 0); }},
                    RefusedBlock{"NegativeWidth", [](BYTE* h) { StoreLE32(h + 4, DWORD(-4)); }},
                    RefusedBlock{"TopDownHeight", [](BYTE* h) { StoreLE32(h + 8, DWORD(-4)); }},
                    RefusedBlock{"RowsBeyondTheBlock", [](BYTE* h) { StoreLE32(h + 8, 5); }},
                    RefusedBlock{"StrideTimesHeightOverflows",
                                 [](BYTE* h) { StoreLE32(h + 4, 0x40000000), StoreLE32(h + 8, 0x40000000); }},
                    RefusedBlock{"OtherHeaderSize", [](BYTE* h) { StoreLE32(h, 108); }}),
    [](const testing::TestParamInfo<RefusedBlock>& info) { return std::string(info.param.name); });

TEST(DibTest, CopyDuplicatesTheBlock) {
  CDIB source;
  ASSERT_EQ(source.Attach(Gradient(6, 2)), 0);
  CDIB copy;
  ASSERT_TRUE(copy.Copy(source));
  EXPECT_NE(copy.GetHandle(), source.GetHandle());
  EXPECT_EQ(BlockBytes(copy.GetHandle()), BlockBytes(source.GetHandle()));
  EXPECT_EQ(copy.GetWidth(), 6);
}

TEST(DibTest, GetPixelReadsEveryDepthFromTheTop) {
  // 4 bits, one row: byte 0 = 0x12 -> x 0 is index 1, x 1 is index 2.
  HGLOBAL four = MakeIndexedDib(2, 1, 4, {0x000000, 0x0000FF, 0x00FF00}, {0x12, 0, 0, 0});
  // The colour table entries read as 0xRRGGBB, the reverse of a COLORREF: entry 1, 0x0000FF, comes
  // back as blue, not red.
  EXPECT_EQ(PixelOf(four, 1, 0), RGB(0, 255, 0));
  EXPECT_EQ(PixelOf(four, 0, 0), RGB(0, 0, 255));
  GlobalFree(four);
  // 1 bit, two rows: the stored bottom row is y 1.
  HGLOBAL one = MakeIndexedDib(8, 2, 1, {0x000000, 0xFFFFFF}, {0x80, 0, 0, 0, 0x01, 0, 0, 0});
  // Rows are padded to four bytes, so 0x80 starts the bottom row and sets its leftmost pixel,
  // while 0x01 starts the top row and sets x 7.
  EXPECT_EQ(PixelOf(one, 0, 1), RGB(255, 255, 255));
  EXPECT_EQ(PixelOf(one, 7, 0), RGB(255, 255, 255));
  EXPECT_EQ(PixelOf(one, 0, 0), RGB(0, 0, 0));
  GlobalFree(one);
  HGLOBAL rgb = MakeDib24(2, 2, [](LONG x, LONG y) { return RGB(10 * x, 20 * y, 30); });
  EXPECT_EQ(PixelOf(rgb, 1, 1), RGB(10, 20, 30));
  GlobalFree(rgb);
}

TEST(DibTest, RotateOrthogonalTakesTheAngleModuloATurn) {
  HGLOBAL src = MakeDib24(3, 2, [](LONG x, LONG y) { return RGB(x, y, 0); });
  HGLOBAL r450 = CDIB::RotateOrthogonal(src, 450);
  HGLOBAL r90 = CDIB::RotateOrthogonal(src, 90);
  HGLOBAL rMinus90 = CDIB::RotateOrthogonal(src, -90);
  HGLOBAL r270 = CDIB::RotateOrthogonal(src, 270);
  // An angle that is no multiple of 90 gives null, so there is no block to free for it below.
  EXPECT_EQ(CDIB::RotateOrthogonal(src, 45), nullptr);
  EXPECT_EQ(BlockBytes(r450), BlockBytes(r90));
  EXPECT_EQ(BlockBytes(rMinus90), BlockBytes(r270));
  EXPECT_EQ(ReadDibHeader(BlockBytes(r90).data()).width, 2);
  EXPECT_EQ(ReadDibHeader(BlockBytes(r90).data()).height, 3);
  // A quarter turn counter-clockwise: the top-right pixel goes to the top-left.
  EXPECT_EQ(PixelOf(r90, 0, 0), RGB(2, 0, 0));
  // 270 degrees is a quarter turn clockwise, which brings the bottom-left source pixel to the
  // top-left.
  EXPECT_EQ(PixelOf(r270, 0, 0), RGB(0, 1, 0));
  for (HGLOBAL h : {src, r450, r90, rMinus90, r270}) GlobalFree(h);
}

TEST(DibTest, MirrorDibReversesRowsOrColumns) {
  // Each pixel's value is its own position, 0 to 5, and every fourth byte is row padding.
  HGLOBAL src = MakeIndexedDib(3, 2, 8, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 0, 3, 4, 5, 0});
  HGLOBAL both = CDIB::MirrorDib(src, 3);
  HGLOBAL half = CDIB::RotateOrthogonal(src, 180);
  const Bytes b = BlockBytes(both);
  // The pixels follow the 40-byte header and six colour entries of 4 bytes.
  const BYTE* bits = b.data() + 40 + 4 * 6;
  EXPECT_EQ((Bytes{bits[0], bits[1], bits[2], bits[4], bits[5], bits[6]}), (Bytes{5, 4, 3, 2, 1, 0}));
  // Reversing both rows and columns equals a half turn, and here the padding bytes must agree too.
  EXPECT_EQ(BlockBytes(half), b);
  for (HGLOBAL h : {src, both, half}) GlobalFree(h);
}

TEST(DibTest, ResizeDibNearestToOnePixelAndToTheSameSize) {
  HGLOBAL src = MakeIndexedDib(9, 3, 4, {0, 0xFF, 0xFF00}, {0x12, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0});
  HGLOBAL tiny = ResizeDibNearest(src, 1, 1);
  // Three colour entries take 12 bytes after the header. The source byte 0x12 holds index 1 in its
  // high nibble, and the unused low nibble of the result is 0.
  EXPECT_EQ(BlockBytes(tiny)[40 + 12], 0x10) << "stored row 0, column 0 (high nibble)";
  HGLOBAL same = ResizeDibNearest(src, 9, 3);
  EXPECT_EQ(BlockBytes(same), BlockBytes(src));
  EXPECT_EQ(ResizeDibNearest(src, 0, 3), nullptr);
  for (HGLOBAL h : {src, tiny, same}) GlobalFree(h);
}

class DibArchiveTest : public testing::Test {
 protected:
  // Rows of 192 bytes times 48, plus the header, make a block of 9256 bytes.
  void SetUp() override { ASSERT_EQ(m_dib.Attach(Gradient(64, 48)), 0); }
  CDIB m_dib;
};

TEST_F(DibArchiveTest, FileArchiveAtCurrentVersionIsCompressedAndReadsBackByteEqual) {
  // The compressed record has the width at 0, the block size at 8, the compressed length at 12 and
  // the stream from 16.
  const Bytes stored = StoreToFile("dib-1280.bin", [this](CArchive& ar) { m_dib.Serialize(ar); });
  ASSERT_GE(stored.size(), 16u);
  EXPECT_EQ(LoadLE32(stored.data()), 64u);
  EXPECT_EQ(LoadLE32(stored.data() + 8), m_dib.GetSize());
  const DWORD length = LoadLE32(stored.data() + 12);
  EXPECT_EQ(stored.size(), 16u + length);
  EXPECT_LT(length, m_dib.GetSize());
  EXPECT_EQ(stored[16], 0x78) << "a zlib stream";
  CDIB loaded;
  LoadFromFile("dib-1280.bin", stored, 1280, [&loaded](CArchive& ar) { loaded.Serialize(ar); });
  EXPECT_EQ(BlockBytes(loaded.GetHandle()), BlockBytes(m_dib.GetHandle()));
  EXPECT_EQ(loaded.GetWidth(), 64);
  EXPECT_EQ(loaded.GetBitCount(), 24);
}

TEST_F(DibArchiveTest, MemoryArchiveIsRawWhateverTheVersion) {
  const Bytes stored = StoreToMemory([this](CArchive& ar) { m_dib.Serialize(ar); });
  // The raw record has no compressed length: the block follows directly after 12 bytes.
  ASSERT_EQ(stored.size(), 12u + m_dib.GetSize());
  EXPECT_EQ(Bytes(stored.begin() + 12, stored.end()), BlockBytes(m_dib.GetHandle()));
  for (int version : {1024, 1280}) {
    CDIB loaded;
    LoadFromMemory(stored, version, [&loaded](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(BlockBytes(loaded.GetHandle()), BlockBytes(m_dib.GetHandle()));
  }
}

TEST_F(DibArchiveTest, OlderDocumentOnAFileIsReadRaw) {
  // A memory archive yields the raw form, which serves here as the body of the older file; the
  // version given on loading makes the reader expect it.
  const Bytes raw = StoreToMemory([this](CArchive& ar) { m_dib.Serialize(ar); });
  CDIB loaded;
  LoadFromFile("dib-1024.bin", raw, 1024, [&loaded](CArchive& ar) { loaded.Serialize(ar); });
  EXPECT_EQ(BlockBytes(loaded.GetHandle()), BlockBytes(m_dib.GetHandle()));
}

TEST_F(DibArchiveTest, DamagedStreamLeavesTheObjectEmptyAndTheArchiveAligned) {
  Bytes stored = StoreToFile("dib-damaged.bin", [this](CArchive& ar) {
    m_dib.Serialize(ar);
    ar << DWORD(0xC0FFEE);
  });
  // The damage starts four bytes into the stream. The length at 12 stays intact, so the reader can
  // still find the end of the record and the marker behind it.
  for (size_t i = 20; i < 40; ++i) stored[i] ^= 0x5A;
  CDIB loaded;
  DWORD marker = 0;
  LoadFromFile("dib-damaged.bin", stored, 1280, [&](CArchive& ar) {
    loaded.Serialize(ar);
    ar >> marker;
  });
  EXPECT_TRUE(loaded.IsEmpty());
  EXPECT_EQ(loaded.GetWidth(), 0);
  EXPECT_EQ(marker, 0xC0FFEEu);
}

TEST_F(DibArchiveTest, BlockWhoseHeaderDisagreesWithTheStoredSizeIsNotTaken) {
  Bytes stored = StoreToMemory([this](CArchive& ar) {
    m_dib.Serialize(ar);
    ar << DWORD(7);
  });
  // The block begins at 12 and its height lies 8 bytes in. The stored size is untouched, so the
  // whole block is still consumed before it is refused.
  StoreLE32(stored.data() + 12 + 8, 4000);  // header height far beyond the block
  CDIB loaded;
  DWORD marker = 0;
  LoadFromMemory(stored, 1280, [&](CArchive& ar) {
    loaded.Serialize(ar);
    ar >> marker;
  });
  EXPECT_TRUE(loaded.IsEmpty());
  EXPECT_EQ(marker, 7u);
}

TEST_F(DibArchiveTest, SizeBeyondTheArchiveRaisesEndOfFileWithoutAllocating) {
  Bytes stored = StoreToMemory([this](CArchive& ar) { m_dib.Serialize(ar); });
  StoreLE32(stored.data() + 8, 0xFFFFFFF0u);
  CDIB loaded;
  try {
    LoadFromMemory(stored, 1280, [&](CArchive& ar) { loaded.Serialize(ar); });
    FAIL() << "no exception";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
    // Framework exceptions are thrown by pointer, so the catcher has to release them.
    e->Delete();
  }
  EXPECT_TRUE(loaded.IsEmpty());
}

// No deflate stream expands more than about a thousandfold: a stored size
// its compressed length cannot give is damage, nothing is allocated for it,
// and the archive stays at the record's end for what follows.
TEST_F(DibArchiveTest, ACompressedSizeTheStreamCannotExpandToIsNotAllocated) {
  Bytes stored = StoreToFile("dib-cannot-expand.bin", [this](CArchive& ar) {
    m_dib.Serialize(ar);
    ar << DWORD(0xC0FFEE);
  });
  // Only the size is changed; the length still measures the stream. A length of 1000, for example,
  // would give a size of 1032065.
  const DWORD length = LoadLE32(stored.data() + 12);
  StoreLE32(stored.data() + 8, length * 1032 + 65);  // one byte more than any stream of that length gives
  CDIB loaded;
  DWORD marker = 0;
  LoadFromFile("dib-cannot-expand.bin", stored, 1280, [&](CArchive& ar) {
    loaded.Serialize(ar);
    ar >> marker;
  });
  EXPECT_TRUE(loaded.IsEmpty());
  EXPECT_EQ(marker, 0xC0FFEEu);
}

// A compressor that cannot start, or that fails part way, must fail the
// save loudly: a body cut short would leave a document that looks saved and
// cannot be read.
int FailingDeflateInit(z_streamp, int) { return Z_MEM_ERROR; }
int FailingDeflate(z_streamp, int) { return Z_STREAM_ERROR; }
int EndOk(z_streamp) { return Z_OK; }
// deflateInit is a macro in zlib and has no address to put in a table, hence this wrapper. It
// really allocates stream state, so it is paired with EndDeflate, while EndOk goes with the start
// that fails.
int InitOk(z_streamp s, int level) { return deflateInit(s, level); }
int EndDeflate(z_streamp s) { return deflateEnd(s); }

// Replaces the zlib entry points for the length of a scope. It registers the address of its own
// copy of the table, so it must outlive each save it is to affect. The destructor sets null rather
// than an earlier table, so scopes must not be nested.
class ZlibOverride {
 public:
  explicit ZlibOverride(const ZlibEntries& entries) : m_entries(entries) { OverrideZlibEntries(&m_entries); }
  ~ZlibOverride() { OverrideZlibEntries(nullptr); }

 private:
  ZlibEntries m_entries;
};

TEST_F(DibArchiveTest, SaveRaisesWhenTheCompressorFails) {
  const ZlibEntries cannotStart{FailingDeflateInit, FailingDeflate, EndOk, nullptr, nullptr, nullptr};
  const ZlibEntries failsPartWay{InitOk, FailingDeflate, EndDeflate, nullptr, nullptr, nullptr};
  for (const ZlibEntries* entries : {&cannotStart, &failsPartWay}) {
    ZlibOverride scope(*entries);
    // Reset on each pass, so a save that raises nothing leaves -1 and fails the check.
    int cause = -1;
    try {
      StoreToFile("dib-nozlib.bin", [this](CArchive& ar) { m_dib.Serialize(ar); });
    } catch (CArchiveException* e) {
      cause = e->m_cause;
      e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::genericException);
  }
}

}  // namespace
