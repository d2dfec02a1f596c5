// The thumbnail cache file: its bytes against the record tables, reading
// caches made by hand (also of Windows origin), and what a cut, damaged or
// unwritable cache leaves behind.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/browser/albums/ThumbnailCache.h"
#include "app/browser/tests/BrowserTestSupport.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/files/File.h"
#include "platform/imaging/ImageLoaderLibraries.h"

using namespace browsertest;

namespace {

// The path field starts at 0, the bitmap size sits at 276 and the flag at 280, which makes 284
// bytes. The header happens to have the same length but a different layout.
constexpr size_t kRecordSize = 284;

// Builds the uncompressed header: the magic with its terminator at 0 and the record count as 16
// bits at 280. Everything else, the last two bytes included, stays zero. The count is not tied to
// any records, so a case can make it disagree with the stream.
std::vector<BYTE> HeaderBytes(WORD count, const char* magic = "FPB Ver.2") {
  std::vector<BYTE> header(284, 0);
  std::memcpy(header.data(), magic, std::strlen(magic) + 1);
  StoreLE16(header.data() + 280, count);
  return header;
}

// Builds one record as it stands in the stream before compression. The path is copied without a
// terminator and relies on the zero fill for it, so it has to stay shorter than the 276 bytes
// before the size field. The size is that of the bitmap the caller appends next; nothing here
// checks that the two agree.
std::vector<BYTE> RecordBytes(const std::string& path, DWORD size, DWORD flag) {
  std::vector<BYTE> record(kRecordSize, 0);
  std::memcpy(record.data(), path.data(), path.size());
  StoreLE32(record.data() + 276, size);
  StoreLE32(record.data() + 280, flag);
  return record;
}

void Append(std::vector<BYTE>& to, const std::vector<BYTE>& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

// Makes a list entry for a path, which need not exist on disk. A null dib gives an entry without a
// bitmap, the case that is written with size 0 and flag 0.
std::unique_ptr<CAlbumObj> Entry(const std::string& path, HGLOBAL dib) {
  auto entry = std::make_unique<CAlbumObj>();
  entry->m_strPath = path.c_str();
  if (dib) {
    EXPECT_TRUE(entry->Attach(dib));
  }
  return entry;
}

class ThumbnailCacheTest : public ::testing::Test {
 protected:
  ThumbnailCacheTest() : app("cache-app") {}
  TestApp app;
};

TEST_F(ThumbnailCacheTest, WritesTheHeaderAndRecordsOfTheTablesAndReadsThemBack) {
  const fs::path folder = Scratch("cache-roundtrip");
  CThumbnailList list;
  list.Append(Entry("/photos/one.bmp", MakeDib(3, 2, 8, 1)));
  list.Append(Entry("/photos/two.png", MakeDib(2, 2, 24, 50)));
  list.Append(Entry("/photos/empty.gif", nullptr));
  // The upper-case extension checks that metafiles are recognised whatever the case of their
  // names.
  list.Append(Entry("/photos/logo.WMF", MakeDib(4, 1, 24, 9)));
  {
    // The file lives in its own block so that it is closed, and its bytes are on disk, before
    // ReadBytes opens it again.
    CFile file((folder / "Thumbs.cv3").c_str(), CFile::modeCreate | CFile::modeReadWrite);
    ASSERT_TRUE(WriteThumbnailCache(file, list));
  }
  const std::vector<BYTE> bytes = ReadBytes(folder / "Thumbs.cv3");
  // Stops here if only a header was written, since the iterator range and the stream length below
  // both need more than 284 bytes.
  ASSERT_GT(bytes.size(), 284u);
  // The header counts all four records, including the one without a bitmap and the metafile,
  // although reading back will keep only two.
  EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 284), HeaderBytes(4)) << "the header is not compressed";

  // The stream holds each record, then its bitmap; the flag is 1.
  std::vector<BYTE> expected;
  const std::vector<BYTE> one = BlockBytes(list.GetAt(0)->m_hDib);
  const std::vector<BYTE> two = BlockBytes(list.GetAt(1)->m_hDib);
  const std::vector<BYTE> logo = BlockBytes(list.GetAt(3)->m_hDib);
  Append(expected, RecordBytes("/photos/one.bmp", static_cast<DWORD>(one.size()), 1));
  Append(expected, one);
  Append(expected, RecordBytes("/photos/two.png", static_cast<DWORD>(two.size()), 1));
  Append(expected, two);
  // An entry without a bitmap still takes a record, with size and flag 0, and the next record
  // follows it directly.
  Append(expected, RecordBytes("/photos/empty.gif", 0, 0));
  Append(expected, RecordBytes("/photos/logo.WMF", static_cast<DWORD>(logo.size()), 1));
  Append(expected, logo);
  // One compressed stream runs over all records and bitmaps, so a single Inflate from offset 284
  // gives the whole sequence.
  EXPECT_EQ(Inflate(bytes.data() + 284, bytes.size() - 284), expected);

  // Read back under another folder: the entries with bitmaps that are not
  // metafiles, by their file names.
  CThumbnailList read;
  ASSERT_TRUE(ReadThumbnailCacheFile("/elsewhere/", "Thumbs.cv3", read) == FALSE) << "no such file";
  ASSERT_TRUE(ReadThumbnailCacheFile((folder.string() + "/").c_str(), "Thumbs.cv3", read));
  // Of four records, empty.gif drops out for want of a bitmap and logo.WMF as a metafile, which
  // leaves one.bmp and two.png in their order.
  ASSERT_EQ(read.GetCount(), 2);
  // The folder comes from the caller and only the file name from the record: "/photos/one.bmp"
  // turns into one.bmp in the scratch folder. A folder that was moved along with its cache can so
  // still use it.
  EXPECT_EQ(std::string(read.GetAt(0)->m_strPath), folder.string() + "/one.bmp");
  EXPECT_EQ(std::string(read.GetAt(1)->m_strPath), folder.string() + "/two.png");
  EXPECT_EQ(BlockBytes(read.GetAt(0)->m_hDib), one);
  EXPECT_EQ(BlockBytes(read.GetAt(1)->m_hDib), two);
  EXPECT_EQ(read.GetAt(1)->m_nWidth, 2);
  EXPECT_EQ(read.GetAt(0)->m_bMetafile, 0);
}

TEST_F(ThumbnailCacheTest, ReadsCachesMadeByHandAndRefusesCutOrDamagedOnes) {
  const fs::path folder = Scratch("cache-fixtures");
  const std::vector<BYTE> picture = BlockBytes(MakeDib(5, 3, 24, 3));
  const std::vector<BYTE> wide = BlockBytes(MakeDib(6, 1, 8, 4));
  std::vector<BYTE> rle = BlockBytes(MakeDib(2, 2, 8, 0));
  // Only the header field changes; the pixel bytes stay as they were made. The refusal therefore
  // has to come from the field itself.
  StoreLE32(rle.data() + 16, 1);  // biCompression: RLE8

  // A Windows cache: backslashed paths, a handle value as the flag, a
  // metafile record with its bitmap before a picture.
  std::vector<BYTE> windows;
  // This record yields no entry, but its bitmap bytes still have to be consumed, or the Beach.JPG
  // record would be read from the middle of them.
  Append(windows, RecordBytes("C:\\Clip\\art.emf", static_cast<DWORD>(wide.size()), 0x00A40000));
  Append(windows, wide);
  Append(windows, RecordBytes("C:\\Photos\\Beach.JPG", static_cast<DWORD>(picture.size()), 0x12340000));
  Append(windows, picture);
  std::vector<BYTE> good = HeaderBytes(2);
  Append(good, Deflate(windows));

  // What a cache file holds, whether reading it should succeed, and how many entries it should add
  // to the list.
  struct Case {
    const char* name;
    std::vector<BYTE> file;
    bool read;
    int entries;
  };
  std::vector<Case> cases;
  cases.push_back({"a Windows cache", good, true, 1});
  // A count of 0 followed by a valid, empty stream is a success that adds nothing, not an error.
  cases.push_back({"an empty cache", [] {
                     std::vector<BYTE> f = HeaderBytes(0);
                     Append(f, Deflate({}));
                     return f;
                   }(),
                   true, 0});
  // The stream is the good one and the magic differs in its last digit only, so the magic alone
  // must be enough to refuse the file.
  cases.push_back({"another magic", [&] {
                     std::vector<BYTE> f = HeaderBytes(2, "FPB Ver.1");
                     Append(f, Deflate(windows));
                     return f;
                   }(),
                   false, 0});
  cases.push_back({"a header alone", HeaderBytes(2), false, 0});
  // The art.emf record before the cut is whole, yet the read as a whole has to fail.
  cases.push_back({"cut inside the last bitmap", std::vector<BYTE>(good.begin(), good.end() - 20), false, 0});
  // The count says 3 while the stream ends properly after two records, so running out of data is
  // an error even when the stream is intact.
  cases.push_back({"fewer records than counted", [&] {
                     std::vector<BYTE> f = HeaderBytes(3);
                     Append(f, Deflate(windows));
                     return f;
                   }(),
                   false, 0});
  cases.push_back({"a damaged stream", [&] {
                     std::vector<BYTE> f = good;
                     // Starts 16 bytes past the 284-byte header, so the header is accepted and the
                     // damage is met only while inflating. XOR with a nonzero value changes each
                     // of the 20 bytes.
                     for (size_t i = 300; i < 320; ++i) f[i] ^= 0x5A;
                     return f;
                   }(),
                   false, 0});
  cases.push_back({"a size no stream of this length can hold", [&] {
                     // The record announces nearly 4 GB while the whole stream inflates to 284
                     // bytes. The size must be refused without trusting it for an allocation.
                     std::vector<BYTE> stream = RecordBytes("big.bmp", 0xFFFFFFF0u, 1);
                     std::vector<BYTE> f = HeaderBytes(1);
                     Append(f, Deflate(stream));
                     return f;
                   }(),
                   false, 0});
  cases.push_back({"a compressed bitmap", [&] {
                     std::vector<BYTE> stream = RecordBytes("rle.bmp", static_cast<DWORD>(rle.size()), 1);
                     Append(stream, rle);
                     std::vector<BYTE> f = HeaderBytes(1);
                     Append(f, Deflate(stream));
                     return f;
                   }(),
                   false, 0});
  for (const Case& c : cases) {
    WriteBytes(folder / "Thumbs.cv3", c.file);
    // An entry already in the list stays whatever the cache holds.
    CThumbnailList list;
    // The count below is 1 plus the case's entries, so a refused cache must leave nothing behind
    // from records read before the fault.
    list.Append(Entry("/kept.bmp", nullptr));
    EXPECT_EQ(ReadThumbnailCacheFile((folder.string() + "/").c_str(), "Thumbs.cv3", list) != FALSE, c.read) << c.name;
    ASSERT_EQ(list.GetCount(), 1 + c.entries) << c.name;
    EXPECT_EQ(std::string(list.GetAt(0)->m_strPath), "/kept.bmp") << c.name;
  }
  // Reads the good cache once more into an empty list, to look at the entry's content and not only
  // at the count. The name after the last backslash is what remains of the Windows path.
  CThumbnailList list;
  WriteBytes(folder / "Thumbs.cv3", good);
  ASSERT_TRUE(ReadThumbnailCacheFile((folder.string() + "/").c_str(), "Thumbs.cv3", list));
  EXPECT_EQ(std::string(list.GetAt(0)->m_strPath), folder.string() + "/Beach.JPG");
  EXPECT_EQ(BlockBytes(list.GetAt(0)->m_hDib), picture) << "the records after a metafile's bitmap stay in step";
}

// Fails without touching the stream, as zlib does when it has no memory for its state.
int FailingDeflateInit(z_streamp, int) { return Z_MEM_ERROR; }
int FailingDeflate(z_streamp, int) { return Z_STREAM_ERROR; }
// deflateInit is a macro in zlib.h, so its address cannot be taken; this function can stand in the
// table instead.
int InitOk(z_streamp s, int level) { return deflateInit(s, level); }
int EndDeflate(z_streamp s) { return deflateEnd(s); }

TEST_F(ThumbnailCacheTest, AFailedWriteLeavesNoCacheBehind) {
  const fs::path folder = Scratch("cache-failures");
  const std::string base = folder.string() + "/";
  // An empty list counts as not saved: the call returns FALSE, and no file holding a bare header
  // is left behind.
  CThumbnailList empty;
  EXPECT_FALSE(SaveThumbnailCache(base.c_str(), "Thumbs.cv3", empty));
  EXPECT_FALSE(fs::exists(folder / "Thumbs.cv3")) << "an empty list is never written";

  CThumbnailList list;
  list.Append(Entry("/a.bmp", MakeDib(40, 40, 24, 2)));
  // The two tables fail at different moments: one before any compression starts, the other after a
  // real start, when the stream already holds memory that EndDeflate can release. The last three
  // entries stay null, as this test only saves.
  const ZlibEntries cannotStart{FailingDeflateInit, FailingDeflate, EndDeflate, nullptr, nullptr, nullptr};
  const ZlibEntries failsPartWay{InitOk, FailingDeflate, EndDeflate, nullptr, nullptr, nullptr};
  for (const ZlibEntries* entries : {&cannotStart, &failsPartWay}) {
    OverrideZlibEntries(entries);
    EXPECT_FALSE(SaveThumbnailCache(base.c_str(), "Thumbs.cv3", list));
    // Lifts the override inside the loop, because the save that must succeed at the end needs the
    // real zlib again.
    OverrideZlibEntries(nullptr);
    EXPECT_FALSE(fs::exists(folder / "Thumbs.cv3"));
  }
  // A folder that cannot be written gets no cache.
  EXPECT_FALSE(SaveThumbnailCache((base + "missing/").c_str(), "Thumbs.cv3", list));
  // The same list and folder now succeed, which shows that the failures above came from the
  // replaced entries and the missing folder.
  EXPECT_TRUE(SaveThumbnailCache(base.c_str(), "Thumbs.cv3", list));
  EXPECT_TRUE(fs::exists(folder / "Thumbs.cv3"));
}

}  // namespace
