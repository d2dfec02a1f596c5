// The record walk over page data and the page files it leads to: whole
// records, records cut anywhere by the end of a buffer, the division of a
// large page between files at record boundaries, and the records a page
// must not hold.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "driver/spool/pagefiles/SplPageWriter.h"
#include "driver/spool/pagefiles/SplRecordWalk.h"
#include "driver/spool/pagefiles/SplSpoolFiles.h"
#include "driver/spool/driverdata/SplStrings.h"
#include "driver/spool/tests/SpoolTestMachine.h"
#include "platform/base/types/ByteOrder.h"

namespace fs = std::filesystem;

namespace {

// One row of the walk table: a record, how much of it the walker gets to see, and what it must
// report. Both counts are checked for rejected records too, where they are expected to be zero.
struct WalkCase {
  const char* name;
  Bytes record;
  DWORD available;  // 0: all of it
  SplWalkResult result;
  DWORD consumed;
  // Payload bytes still to come after the buffer's end. In the table it is non-zero just where the
  // payload itself is cut, since a cut in a fixed part or a name leaves the record's length
  // unknown.
  DWORD remaining;
};

// A job with nothing but a temp folder and a page being written.
class PageStore {
 public:
  // The header goes in at offset 0 before any data, because Chain reads a full header even from a
  // page that stored no record. Non-fatal expectations are used since a fatal one cannot return
  // from a constructor.
  PageStore(const std::string& folder, DWORD divisionSize) : m_job(std::make_unique<SplJobContext>()) {
    m_job->tempFolder = Utf8ToUtf16(folder);
    std::memcpy(m_job->pageHeader.magic, kSplFileMagic, kFileMagicSize);
    StoreLE32(m_job->pageHeader.printMask, 1);
    m_job->fileDivSize = divisionSize;
    EXPECT_TRUE(SplOpenPageFile(m_job.get()));
    EXPECT_TRUE(m_job->pageFile.WriteAt(0, &m_job->pageHeader, kPageHeaderSize));
  }
  ~PageStore() {
    m_job->pageFile.Close();
    // Chain hands over its complete list before the first removal. It has to, as the way to each
    // later file is stored in the header of the one before it.
    for (const std::string& path : Chain()) fs::remove(path);
  }

  // Feeds the bytes in pieces that end at the given offsets.
  bool Feed(const Bytes& data, const std::vector<std::size_t>& cuts) {
    std::size_t from = 0;
    // Offsets must ascend and end with the data's size, as bytes past the last one are not fed.
    // With cuts {3, 7} the calls get bytes 0-2 and 3-6. Taking less than was given counts as
    // failure, so an unfinished record must be accepted too.
    for (std::size_t cut : cuts) {
      DWORD taken = 0;
      if (!SplStorePageData(m_job.get(), data.data() + from, static_cast<DWORD>(cut - from), &taken)) return false;
      if (taken != cut - from) return false;
      from = cut;
    }
    m_job->pageFile.Close();
    return true;
  }

  std::vector<std::string> Chain() const {
    std::vector<std::string> paths;
    std::string path = Utf16ToUtf8(m_job->pageFileName);
    // An empty name or a missing file ends the chain, and the limit of 1000 stops one that leads
    // back to itself. The walk starts at pageFileName, so that must still name the page's first
    // file after the page was divided.
    while (!path.empty() && fs::exists(path) && paths.size() < 1000) {
      paths.push_back(path);
      std::ifstream in(path, std::ios::binary);
      Bytes head(kPageHeaderSize);
      in.read(reinterpret_cast<char*>(head.data()), kPageHeaderSize);
      const WString next = SplLoadWide(head.data() + offsetof(PageFileHeader, nextFile), kTempNameChars);
      // The header holds a bare file name, which is looked up in the folder of the file that names
      // it.
      path = next.empty() ? std::string() : (fs::path(path).parent_path() / Utf16ToUtf8(next)).string();
    }
    return paths;
  }

  // The chain's files with the continuation names blanked.
  std::vector<Bytes> Files() const {
    std::vector<Bytes> files;
    for (const std::string& path : Chain()) {
      std::ifstream in(path, std::ios::binary);
      Bytes bytes((std::istreambuf_iterator<char>(in)), {});
      // Temp names can differ from one store to the next and would make equal pages compare
      // unequal. The range is bytes 32 to 95, so each file must be at least 96 bytes long.
      std::fill(bytes.begin() + 32, bytes.begin() + 96, 0);
      files.push_back(bytes);
    }
    return files;
  }

 private:
  std::unique_ptr<SplJobContext> m_job;
};

TEST(RecordWalk, EachKindIsMeasuredCutOrRejectedAsItsLayoutSays) {
  const Bytes image = rec::Image(10);
  const Bytes imageFile = rec::ImageFile("picture.bmp");
  const Bytes pen = rec::DashedPen(2);
  Bytes jobRecord(2400 + 1016, 0);
  jobRecord[0] = 0x11;
  StoreLE16(jobRecord.data() + 2, 1014);  // raised to a multiple of four
  Bytes masked = rec::Image(8);
  // Image(8) ends right after its data, so this bit announces a part for which the buffer has no
  // bytes at all.
  masked[1] |= 0x02;
  // The lengths follow from the builders. Image(10) is 24 fixed bytes and 12 of padded data, 36 in
  // all, so a buffer of 30 leaves 6 remaining, and one of 20 stops just before the data count. A
  // file name starts at offset 24, so 27 bytes show three letters and no zero. DashedPen(2) has
  // its count at offset 16, which 18 bytes cut in half.
  const WalkCase cases[] = {
      {"a page start is four bytes", rec::PageStart(), 0, kWalkWhole, 4, 0},
      {"a job record carries its settings block and private part", jobRecord, 0, kWalkWhole, 2400 + 1016, 0},
      {"an image with data", image, 0, kWalkWhole, static_cast<DWORD>(image.size()), 0},
      {"an image naming a file, padded to four", imageFile, 0, kWalkWhole, static_cast<DWORD>(imageFile.size()), 0},
      {"an image's data cut by the buffer", image, 30, kWalkPayloadCut, 30, static_cast<DWORD>(image.size() - 30)},
      {"an image's second fixed part cut", image, 20, kWalkFixedCut, 20, 0},
      {"an image's file name cut before its zero", imageFile, 27, kWalkNameCut, 27, 0},
      {"a pen with user dashes", pen, 0, kWalkWhole, 28, 0},
      {"a pen whose dash count is cut", pen, 18, kWalkFixedCut, 18, 0},
      {"a path of an unlisted type is its head alone", rec::SubPath(2, 9, false), 0, kWalkWhole, 8, 0},
      {"a path of wide points", rec::SubPath(18, 3, true), 0, kWalkWhole, 32, 0},
      {"a path of a refused type", rec::SubPath(5, 1, false), 0, kWalkRejected, 0, 0},
      {"a glyph defined earlier has no payload", rec::Glyph(-3), 0, kWalkWhole, 8, 0},
      {"a text record", Bytes{0x21, 0, 0, 0, 0, 0, 0, 0}, 0, kWalkRejected, 0, 0},
      {"a wide text record", Bytes{0x22, 0, 0, 0}, 0, kWalkRejected, 0, 0},
      {"a pass-through head inside a page", rec::PassThroughHead(3), 0, kWalkRejected, 0, 0},
      {"an image with a mask part that ends here", masked, 0, kWalkRejected, 0, 0},
      {"an unknown kind", Bytes{0x77, 0, 0, 0}, 0, kWalkRejected, 0, 0},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DWORD available = c.available ? c.available : static_cast<DWORD>(c.record.size());
    // Zero at the start, so a rejected row passes whether the walker clears its outputs or leaves
    // them alone.
    DWORD consumed = 0;
    DWORD remaining = 0;
    DWORD nameSeen = 0;
    EXPECT_EQ(SplParseRecords(c.record.data(), available, &consumed, &remaining, &nameSeen), c.result);
    EXPECT_EQ(consumed, c.consumed);
    EXPECT_EQ(remaining, c.remaining);
  }
}

TEST(PageStore, AStreamFedInPiecesCutAtAnyOffsetGivesTheSameFileAsFedWhole) {
  const std::string folder = TestOutputFolder("pieces");
  const Bytes page = rec::SamplePage(1500);
  std::vector<Bytes> whole;
  {
    PageStore store(folder, kDefaultFileDivSize);
    ASSERT_TRUE(store.Feed(page, {page.size()}));
    whole = store.Files();
  }
  ASSERT_EQ(whole.size(), 1u);
  ASSERT_EQ(whole[0].size(), kPageHeaderSize + page.size());
  // The cut visits every inner offset, so it falls inside heads, counts, names and padding as well
  // as between records. A new store each time keeps bytes carried from one cut out of the next.
  for (std::size_t cut = 1; cut < page.size(); ++cut) {
    PageStore store(folder, kDefaultFileDivSize);
    ASSERT_TRUE(store.Feed(page, {cut, page.size()})) << "cut at " << cut;
    ASSERT_EQ(store.Files(), whole) << "cut at " << cut;
  }
  // Pieces smaller than a record's head are carried until it is whole.
  for (std::size_t piece : {1, 3, 7}) {
    std::vector<std::size_t> cuts;
    // The end is pushed separately and comes just once even when the piece divides the size: 9
    // bytes in pieces of 3 give 3, 6 and then 9.
    for (std::size_t at = piece; at < page.size(); at += piece) cuts.push_back(at);
    cuts.push_back(page.size());
    PageStore store(folder, kDefaultFileDivSize);
    ASSERT_TRUE(store.Feed(page, cuts)) << "pieces of " << piece;
    EXPECT_EQ(store.Files(), whole) << "pieces of " << piece;
  }
}

TEST(PageStore, ALargePageContinuesInFilesNamedAtOffset32WithEveryRecordWhole) {
  const std::string folder = TestOutputFolder("division");
  const Bytes page = rec::SamplePage(20000);
  std::vector<std::size_t> cuts;
  // The sample's records are multiples of four long and 997 is one more than such a multiple, so
  // successive cuts shift through all four positions within a unit.
  for (std::size_t at = 997; at < page.size(); at += 997) cuts.push_back(at);
  cuts.push_back(page.size());
  PageStore store(folder, 3000);
  ASSERT_TRUE(store.Feed(page, cuts));
  const std::vector<std::string> chain = store.Chain();
  ASSERT_GT(chain.size(), 3u);
  Bytes joined;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    std::ifstream in(chain[i], std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GE(file.size(), kPageHeaderSize);
    EXPECT_TRUE(std::equal(kSplFileMagic, kSplFileMagic + kFileMagicSize, file.begin()));
    const WString next = SplLoadWide(file.data() + 32, kTempNameChars);
    EXPECT_EQ(next.empty(), i + 1 == chain.size());
    if (!next.empty()) {
      EXPECT_EQ(Utf16ToUtf8(next), fs::path(chain[i + 1]).filename().string());
    }
    // Each file's records walk whole to its end.
    for (std::size_t at = kPageHeaderSize; at < file.size();) {
      DWORD consumed = 0;
      DWORD remaining = 0;
      DWORD nameSeen = 0;
      ASSERT_EQ(SplParseRecords(file.data() + at, static_cast<DWORD>(file.size() - at), &consumed, &remaining, &nameSeen),
                kWalkWhole)
          << "file " << i << " at " << at;
      at += consumed;
    }
    joined.insert(joined.end(), file.begin() + kPageHeaderSize, file.end());
  }
  // With the headers left out, the files must give back the page exactly, which shows that no
  // record was lost, repeated or moved at a division.
  EXPECT_EQ(joined, page);
}

TEST(PageStore, ABufferWithARefusedRecordStoresNothing) {
  const std::string folder = TestOutputFolder("refused");
  PageStore store(folder, kDefaultFileDivSize);
  // Two good records stand before the refused one in the same buffer. The file must still end up
  // with its header alone, so a buffer has to be checked to its end before any of it is written.
  const Bytes bad = rec::Join({rec::PageStart(), rec::Colour(1), Bytes{0x21, 0, 0, 0}});
  EXPECT_FALSE(store.Feed(bad, {bad.size()}));
  const std::vector<Bytes> files = store.Files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].size(), kPageHeaderSize);
}

}  // namespace
