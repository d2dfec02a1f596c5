// What the hook takes from each job and settings record, from the driver
// UI and from its registry values: options, layout numbers, the watermark
// named by the watermark list, and the pre-print notices.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "driver/spool/hook/SplJobData.h"
#include "driver/spool/driverdata/SplStrings.h"
#include "driver/spool/tests/HookJob.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/system/registry/Registry.h"

namespace fs = std::filesystem;

namespace {

// One settings record and the three numbers the job must derive from it. A poster shows as a
// negative layout mode.
struct LayoutCase {
  const char* name;
  TestSettings settings;
  DWORD pagesPerSheet;
  LONG layoutMode;
  DWORD tilesPerPage;
};

// Sets only the fields that decide the layout; the others keep the defaults of TestSettings.
TestSettings Layout(WORD flags, WORD nupKind, DWORD sheetFlags = 0, SHORT poster = 0, DWORD tiles = 0) {
  TestSettings settings;
  settings.layoutFlags = flags;
  settings.nupKind = nupKind;
  settings.sheetFlags = sheetFlags;
  settings.posterCode = poster;
  settings.tileMask = tiles;
  return settings;
}

// Creates the key when it is missing. `bytes` is the size of the data in bytes, which for a string
// includes its closing zero.
void SetValue(const WString& path, const WCHAR* name, DWORD type, const void* data, DWORD bytes) {
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), bytes);
  RegCloseKey(key);
}

// Writes `list` as the driver's watermark list in `folder`, the driver's
// files folder, and starts `job` with a record that prints the mark at
// `index` of the list.
::testing::AssertionResult StartWatermarkJob(SpoolTestMachine& machine, const std::string& folder, const Bytes& list,
                                             WORD index, HookJob& job) {
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the job can read the list.
  std::ofstream(folder + "/test.wat", std::ios::binary).write(reinterpret_cast<const char*>(list.data()), list.size());
  const WString path = Utf8ToUtf16(folder + "/");
  // The registry counts bytes: two for each UTF-16 unit, with one unit more for the closing zero.
  SetValue(machine.DriverKey(), u"OdFilesPath", REG_SZ, path.c_str(), static_cast<DWORD>((path.size() + 1) * 2));
  if (!job.Start()) return ::testing::AssertionFailure() << "the job does not start";
  TestSettings settings;
  settings.layoutFlags = kSplLayoutWatermark;
  settings.watermarkIndex = index;
  if (!job.JobRecord(settings)) return ::testing::AssertionFailure() << "the job record is refused";
  return ::testing::AssertionSuccess();
}

TEST(JobData, TheLayoutComesFromEveryRecord) {
  // A poster's tiles are counted from the mask, but only over the bits the poster has: 0b111 has
  // three bits set, yet the two-tile poster counts 2, while the nine bits of 0x1FF give 9. The
  // booklet keeps layout mode 2, as two-up does, but takes 4 pages to the sheet because both sides
  // are used.
  const LayoutCase cases[] = {
      {"one page", Layout(0, 0), 1, 1, 1},
      {"two-up", Layout(kSplLayoutNup, 1), 2, 2, 1},
      {"four-up", Layout(kSplLayoutNup, 3), 4, 4, 1},
      {"a booklet", Layout(kSplLayoutNup | kSplLayoutTwoSided, 2), 4, 2, 1},
      {"two poster tiles count the first two mask bits", Layout(0, 0, kSplSheetPoster, -4, 0b111), 1, -2, 2},
      {"a 3 x 3 poster", Layout(0, 0, kSplSheetPoster, -2, 0x1FF), 1, -9, 9},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A machine and a job for each case, so that no layout is carried over from the case before.
    SpoolTestMachine machine;
    HookJob job(machine);
    ASSERT_TRUE(job.Start());
    ASSERT_TRUE(job.JobRecord(c.settings));
    EXPECT_EQ(job.Job()->pagesPerSheet.load(), c.pagesPerSheet);
    EXPECT_EQ(job.Job()->layoutMode.load(), c.layoutMode);
    EXPECT_EQ(job.Job()->tilesPerPage.load(), c.tilesPerPage);
    job.End();
  }
}

// Two-sided printing matters only together with collation: the last case is two-sided but not
// collated and still ends without the job's end. The first two show that collation alone does not
// bring the job's end back either.
TEST(JobData, CapturedCopiesEndWithoutTheJobEndUnlessCollatedTwoSidedOrOneJobPerCopy) {
  struct Case {
    WORD collate;
    WORD flags;
    bool withoutEnd;
  };
  for (const Case& c : {Case{0, 0, true}, Case{1, 0, true}, Case{1, kSplLayoutTwoSided, false},
                        Case{1, kSplLayoutJobPerCopy, false}, Case{0, kSplLayoutTwoSided, true}}) {
    SpoolTestMachine machine;
    HookJob job(machine);
    ASSERT_TRUE(job.Start());
    TestSettings settings;
    settings.copies = 2;
    settings.collate = c.collate;
    // The capture flag is set in every case, so the flags and collation of the case alone decide
    // the outcome.
    settings.layoutFlags = static_cast<WORD>(kSplLayoutCaptureCopies | c.flags);
    ASSERT_TRUE(job.JobRecord(settings));
    EXPECT_EQ(SplHas2(job.Job(), kSpl2CaptureWithoutEnd), c.withoutEnd) << c.collate << " " << c.flags;
    job.End();
  }
}

TEST(JobData, ASettingsRecordBeforeThePagesReplacesTheJobFileAndAnUnchangedOneStoresNothing) {
  SpoolTestMachine machine;
  HookJob job(machine);
  ASSERT_TRUE(job.Start());
  TestSettings settings;
  ASSERT_TRUE(job.JobRecord(settings));
  const WString first = job.Job()->jobFileName;
  // No page has been stored yet, so the new record can take the place of the first one. The old
  // job file must be gone, or it would be left behind in the folder.
  settings.copies = 2;
  ASSERT_TRUE(job.SettingsChange(settings));
  const WString second = job.Job()->jobFileName;
  EXPECT_NE(second, first);
  EXPECT_FALSE(fs::exists(Utf16ToUtf8(first)));
  EXPECT_EQ(job.Job()->copies.load(), 2u) << "still the job's first record";
  ASSERT_TRUE(job.Page());
  // The same settings again, now after a page. The unchanged file name shows that no second job
  // file was made.
  ASSERT_TRUE(job.SettingsChange(settings));
  EXPECT_EQ(job.Job()->jobFileName, second);
  // A changed layout after pages starts a new part.
  settings.layoutFlags = kSplLayoutNup;
  settings.nupKind = 1;
  ASSERT_TRUE(job.SettingsChange(settings));
  EXPECT_NE(job.Job()->jobFileName, second);
  EXPECT_TRUE(SplHas(job.Job(), kSplLayoutChanged));
  // The one page stored so far was printed one to a sheet, so one sheet lies before the new part.
  EXPECT_EQ(job.Job()->sheetsBefore.load(), 1u);
  job.End();
}

// The list is an 18-byte head followed by records of 1496 bytes. The head holds the number of
// built-in marks at offset 6 and of user marks at 10. Index 2 is the third record, at 18 + 2 *
// 1496 = 3010, and so the first one after the two built-in marks.
TEST(JobData, TheWatermarkListIsReadWithItsUserMarksAfterTheBuiltInOnes) {
  SpoolTestMachine machine;
  const std::string folder = TestOutputFolder("watermarks");
  // Two built-in marks, one user mark (a picture file of the user's).
  Bytes list(18 + 3 * 1496, 0);
  StoreLE32(list.data() + 2, 0x10000);
  StoreLE32(list.data() + 6, 2);
  StoreLE32(list.data() + 10, 1);
  // Within a record the mark's kind is at offset 6 and its path at 442, with room for 260
  // characters. The two built-in records stay zero, so a wrong index would give an empty name.
  StoreLE32(list.data() + 18 + 2 * 1496 + 6, 4);
  SplStoreWide(list.data() + 18 + 2 * 1496 + 442, 260, u"/home/user/mark.bmp");
  HookJob job(machine);
  ASSERT_TRUE(StartWatermarkJob(machine, folder, list, 2, job));
  // The path has to arrive in two places: the job settings and the watermark block of the page
  // header. A user's mark keeps its full path, unlike a built-in text mark.
  EXPECT_EQ(SplLoadWide(job.Job()->jobSettings + sb::kWatermarkName, 260), u"/home/user/mark.bmp");
  EXPECT_EQ(LoadLE16(job.Job()->jobSettings + sb::kWatermarkFlags) & 0x2, 0x2);
  EXPECT_EQ(SplLoadWide(job.Job()->pageHeader.watermarkBlock + kWatermarkPathOffset, 260), u"/home/user/mark.bmp");
  job.End();
}

// A built-in text mark's bitmap is read where the driver draws it, beside
// the list, whatever folder a crafted list names; a path naming no file
// gives no bitmap to read.
TEST(JobData, ABuiltInTextMarkIsReadBesideTheListWhateverFolderTheListNames) {
  SpoolTestMachine machine;
  const std::string folder = TestOutputFolder("watermark-text");
  const struct {
    std::u16string stored;
    std::string read;
  } cases[] = {{u"/elsewhere/planted.bmp", folder + "/planted.bmp"},
               {u"..\\..\\relative.bmp", folder + "/relative.bmp"},
               {u"sub/..", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.stored));
    Bytes list(18 + 1496, 0);
    StoreLE32(list.data() + 2, 0x10000);
    StoreLE32(list.data() + 6, 1);
    StoreLE32(list.data() + 18 + 2, 16020);
    StoreLE32(list.data() + 18 + 6, 3);
    SplStoreWide(list.data() + 18 + 442, 260, c.stored);
    HookJob job(machine);
    ASSERT_TRUE(StartWatermarkJob(machine, folder, list, 0, job));
    EXPECT_EQ(Utf16ToUtf8(SplLoadWide(job.Job()->jobSettings + sb::kWatermarkName, 260)), c.read);
    job.End();
  }
}

// A mark of the stamp library (kind 2) reaches job control as the id of
// its picture, flagged as the library's.
TEST(JobData, AStampOfTheLibraryGoesToThePageAsItsPictureId) {
  SpoolTestMachine machine;
  const std::string folder = TestOutputFolder("watermark-stamp");
  Bytes list(18 + 2 * 1496, 0);
  StoreLE32(list.data() + 2, 0x10000);
  StoreLE32(list.data() + 6, 2);
  // The second record starts at 18 + 1496 = 1514 and is the one that index 1 picks. Its picture id
  // is at offset 2 and its kind at offset 6.
  StoreLE32(list.data() + 18 + 1496 + 2, 16002);
  StoreLE32(list.data() + 18 + 1496 + 6, 2);
  HookJob job(machine);
  ASSERT_TRUE(StartWatermarkJob(machine, folder, list, 1, job));
  // Both bits, 0x2 and 0x8, must be set.
  EXPECT_EQ(LoadLE16(job.Job()->jobSettings + sb::kWatermarkFlags) & 0xA, 0xA);
  // For a stamp the path field holds no text: its first word is the picture id itself, here 16002.
  EXPECT_EQ(LoadLE16(job.Job()->pageHeader.watermarkBlock + kWatermarkPathOffset), 16002);
  job.End();
}

// The registry's word replaces the driver UI's and is not merged with it: with 0x8 from the UI and
// 0x10 from the registry, only the notice for 0x10 remains. A FILE: port suppresses the notices,
// although the query itself still answers 1.
TEST(JobData, ThePrePrintStatusComesFromTheDriverUiOrTheRegistryAndNeverForAFilePort) {
  struct Case {
    const char* name;
    DWORD uiStatus;
    bool registry;
    const WCHAR* port;
    bool notice1;
  };
  const Case cases[] = {
      {"the driver UI's word", 0x8, false, nullptr, true},
      {"the registry's word overrides it", 0x8, true, nullptr, false},
      {"no notices when printing to FILE:", 0x8, false, u"FILE:", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpoolTestMachine machine;
    machine.DriverUi().prePrintStatus = c.uiStatus;
    if (c.registry) {
      const DWORD flags = 0x10;
      SetValue(u"SOFTWARE\\Ondix\\PRINTER\\OdCLUE", u"OdPPCFLAGS", REG_DWORD, &flags, sizeof(flags));
    }
    HookJob job(machine);
    ASSERT_TRUE(job.Start());
    // The port name is changed after the start and before the query, which is when the hook looks
    // at it.
    if (c.port) job.Job()->portName = c.port;
    EXPECT_EQ(SplGetPrePrintStatus(job.Job(), nullptr), 1);
    EXPECT_EQ(SplHas(job.Job(), kSplNotice1), c.notice1);
    EXPECT_EQ(SplHas2(job.Job(), kSpl2Notice8), c.registry && !c.port);
    job.End();
  }
}

TEST(JobData, APrePrintNoticeIsShownAndTheJobWaitsUntilTheUserHasDealtWithIt) {
  SpoolTestMachine machine;
  machine.DriverUi().prePrintStatus = 0x10;  // the ink notice
  // The meter reports the notice as open for three reads before it is done, so the job has to keep
  // asking instead of going on after the first answer.
  machine.Meter().noticeReadsBeforeDone = 3;
  HookJob job(machine);
  ASSERT_TRUE(job.Start());
  ASSERT_TRUE(job.JobRecord(TestSettings{}));
  ASSERT_TRUE(job.Page());
  job.End();
  const std::vector<std::string> events = machine.Meter().Events();
  std::size_t notices = 0;
  // The notice must be posted once only, however often the job reads its state while it waits.
  for (const std::string& event : events) notices += event == "set 203";
  EXPECT_EQ(notices, 1u);
  EXPECT_EQ(std::count(events.begin(), events.end(), "set 22"), 1) << "the ink set comes with the ink notice";
  // The flag is cleared once the notice has been dealt with, and the job then reaches job control
  // as usual.
  EXPECT_FALSE(SplHas2(job.Job(), kSpl2Notice8));
  EXPECT_EQ(machine.JobControl().Events().size(), 3u);
}

}  // namespace
