// The files of a page read as one record stream.

#include <gtest/gtest.h>

#include <fstream>

#include "driver/jobctl/job/pages/JcPageChain.h"
#include "driver/jobctl/job/pages/PageFileHeader.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"
#include "platform/base/strings/WideString.h"

namespace {

// Three files with 10, 20 and 30 record bytes, byte i of the stream = i.
std::string ThreeFiles(const std::string& folder) {
  std::vector<BYTE> stream(60);
  for (std::size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<BYTE>(i);
  // The last argument names the file that continues the page; the third file has none and ends the
  // chain. The link is a bare name, so the chain has to find the file in the folder of the first
  // one.
  WritePageFile(folder + "/DSP1.tmp", std::vector<BYTE>(stream.begin(), stream.begin() + 10), u"DSP2.tmp");
  WritePageFile(folder + "/DSP2.tmp", std::vector<BYTE>(stream.begin() + 10, stream.begin() + 30), u"DSP3.tmp");
  WritePageFile(folder + "/DSP3.tmp", std::vector<BYTE>(stream.begin() + 30, stream.end()));
  return folder + "/DSP1.tmp";
}

// The path goes in as a writable buffer of 260 characters, and the second check holds the chain to
// leaving the first file's path in it, whatever it opened on the way. EXPECT is used because
// ASSERT cannot stand in a function that returns a value.
JcPageChain* Open(JcJobContext* job, const std::string& path) {
  JcPageChain* chain = JcCreatePageChain(job);
  std::u16string buffer = Utf8ToUtf16(path);
  buffer.resize(260, u'\0');
  EXPECT_EQ(JcOpenPageChain(chain, buffer.data(), 260), 1);
  EXPECT_EQ(Utf16ToUtf8(buffer.c_str()), path);
  return chain;
}

TEST(JcPageChainTest, OffsetsResolveAcrossTheFilesOfAPage) {
  const std::string folder = TestFolder("chain-offsets");
  TestJob test;
  JcPageChain* chain = Open(test.Job(), ThreeFiles(folder));
  EXPECT_EQ(JcPageChainDataSize(chain), 60u);
  // Both sides of the first seam (9 and 10), a place inside the third file (35) and the last byte
  // (59). As byte i of the stream is i, the byte found must equal its offset.
  for (std::uint64_t offset : {0u, 9u, 10u, 35u, 59u}) {
    const BYTE* at = JcResolveRecordOffset(chain, offset);
    ASSERT_NE(at, nullptr) << offset;
    EXPECT_EQ(*at, offset);
  }
  // The stream ends at 59, so the offset equal to its size already gives null.
  EXPECT_EQ(JcResolveRecordOffset(chain, 60), nullptr);
  // Walking to the third file let the views of the first two go.
  JcResolveRecordOffset(chain, 35);
  // A pointer into an earlier file is thus dead once a later file has been resolved, unless the
  // job corrects photographs, as in the next test.
  EXPECT_FALSE(chain->IsMapped(0));
  EXPECT_FALSE(chain->IsMapped(1));
  EXPECT_TRUE(chain->IsMapped(2));
  JcDestroyPageChain(chain, 1);
}

TEST(JcPageChainTest, PhotoCorrectionKeepsEveryViewMapped) {
  const std::string folder = TestFolder("chain-kept");
  TestJob test;
  JcSetJobFlags(test.Job(), kJobCorrection);
  JcPageChain* chain = Open(test.Job(), ThreeFiles(folder));
  // One offset in each of the three files, in the same forward walk that drops the earlier views
  // without the flag.
  for (std::uint64_t offset : {9u, 10u, 59u}) JcResolveRecordOffset(chain, offset);
  EXPECT_TRUE(chain->IsMapped(0) && chain->IsMapped(1) && chain->IsMapped(2));
  JcDestroyPageChain(chain, 1);
}

TEST(JcPageChainTest, AWriteInPreviewModeNeverReachesTheFile) {
  const std::string folder = TestFolder("chain-preview");
  TestJob test;
  const std::string path = ThreeFiles(folder);
  // The preview pass has to come first: the files are written once, and the plain pass changes
  // byte 5 for good.
  for (const bool preview : {true, false}) {
    if (preview) JcSetJobFlags(test.Job(), kJobPreview);
    JcPageChain* chain = Open(test.Job(), path);
    BYTE* at = JcResolveRecordOffset(chain, 5);
    *at = 0xEE;
    // In both modes the chain itself sees the changed byte; only the file on disk tells them
    // apart.
    EXPECT_EQ(*JcResolveRecordOffset(chain, 5), 0xEE);
    JcDestroyPageChain(chain, 1);
    // Read from disk after the chain is destroyed. The record bytes start behind the header, so
    // offset 5 of the stream is kPageFileHeaderSize + 5 in the file.
    EXPECT_EQ(ReadBytes(path)[kPageFileHeaderSize + 5], preview ? 5 : 0xEE) << preview;
    JcClearJobFlags(test.Job(), kJobPreview);
  }
}

TEST(JcPageChainTest, TheHeaderAndThePageEndRecordAreMapped) {
  const std::string folder = TestFolder("chain-ends");
  TestJob test;
  WritePageFile(folder + "/DSP1.tmp", {0x13, 0, 0, 0}, u"DSP2.tmp");
  // The end record is the last four bytes of the last file, behind another record, so neither the
  // first file nor the start of this one would give 0x14.
  WritePageFile(folder + "/DSP2.tmp", {0x63, 1, 2, 3, 0x14, 0x02, 0, 0});
  JcPageChain* chain = Open(test.Job(), folder + "/DSP1.tmp");
  const BYTE* end = JcMapPageEndRecord(chain);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end[0], 0x14);
  // Mapped after the end record's byte has been checked, since another mapping may replace the
  // earlier view.
  const BYTE* header = JcMapPageHeader(chain);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header[0], 'O');
  JcDestroyPageChain(chain, 1);
}

TEST(JcPageChainTest, AMissingContinuationFailsWithThePageFileBitAndKeepsTheFirstFile) {
  const std::string folder = TestFolder("chain-missing");
  TestJob test;
  // DSP9.tmp is not written by this test, so the link leads nowhere.
  WritePageFile(folder + "/DSP1.tmp", {0x13, 0, 0, 0}, u"DSP9.tmp");
  JcPageChain* chain = JcCreatePageChain(test.Job());
  std::u16string buffer = Utf8ToUtf16(folder + "/DSP1.tmp");
  buffer.resize(260, u'\0');
  // Opened by hand, because the helper Open expects success.
  EXPECT_EQ(JcOpenPageChain(chain, buffer.data(), 260), 0);
  EXPECT_EQ(test.Job()->errorWord & kErrorPageFile, kErrorPageFile);
  EXPECT_EQ(chain->FileCount(), 1u);
  // A chain that failed to open still has to be destroyed by its creator.
  JcDestroyPageChain(chain, 1);
}

TEST(JcPageChainTest, TheBackSideShiftGoesToTheBindingAxis) {
  const std::string folder = TestFolder("chain-shift");
  TestJob test;
  // The shift is patched into the header in memory, and the file is written only afterwards.
  std::vector<BYTE> file = PageFileBytes({0x13, 0, 0, 0});
  StoreLE32(file.data() + offsetof(PageFileHeader, backSideShift), 120);
  WriteBytes(folder + "/DSP1.tmp", file);
  const CByteFields s = test.Settings();
  s.SetU16(jcs::kLayoutFlags, 0x04);
  s.SetU32(jcs::kSheetFlags, 0x40);
  s.SetU16(jcs::kNupKind, 2);
  // Axis 3 puts the 120 in the second element and axis 1 in the first; the other element becomes
  // 0.
  for (const auto& [axis, expected] : {std::pair<WORD, std::pair<LONG, LONG>>{3, {0, 120}}, {1, {120, 0}}}) {
    s.SetU16(jcs::kGutterAxisTwoUp, axis);
    JcPageContext* page = test.AddPage(folder + "/DSP1.tmp");
    // Starting from -1 shows that both elements are written, the zero as well.
    LONG shift[2] = {-1, -1};
    EXPECT_EQ(JcReadBackSideShift(page, shift), 1);
    EXPECT_EQ(shift[0], expected.first);
    EXPECT_EQ(shift[1], expected.second);
    JcReleasePageContext(page);
  }
}

}  // namespace
