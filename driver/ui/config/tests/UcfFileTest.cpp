#include "driver/ui/config/files/UcfFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "driver/ui/config/files/UserDataFiles.h"
#include "driver/ui/config/tests/DriverTestPrinter.h"
#include "driver/ui/config/tests/FailingPartRead.h"
#include "platform/base/types/ByteOrder.h"

namespace fs = std::filesystem;

namespace {

// Three saved-setting slots and four user-paper slots. The user-size row
// (code 256) is offered by sources 0 and 1 only; source 0 takes 89-215.9 mm
// by 127-355.6 mm, source 1 exactly 120 mm square, source 2 anything.
// Media 283 has one hidden print mode and one visible one.
const char* const kModel =
    "model ink_word=6 ink_mask=0x3F\n"
    "count k4=3 k5=4\n"
    "inkset codes=01,02,03,04,05,06\n"
    "source number=7 max_width=2159 max_length=3556 min_width=890 min_length=1270\n"
    "source number=4 flags=0x400000 max_width=1200 max_length=1200 min_width=1200 min_length=1200\n"
    "source number=2 max_width=9000 max_length=9000 min_width=1 min_length=1\n"
    "paper size=9 width=2976 height=4209 sources=0x3F\n"
    "paper size=256 i16@2=7 measure=3 sources=0xF flags20=0x10 frame=1 u8@46=9\n"
    "media id=1 sources=0x3\n"
    "media id=283 sources=0x3C flags=0x400000\n"
    "mode240 quality=2 media=1 sources=0x3F\n"
    "mode240 quality=3 media=283 sources=0x33 flags=0x80\n"
    "mode240 quality=3 media=283 sources=0x1C\n";

// Offsets below are those of the file's record tables, written out here
// rather than taken from the reader's own layout.
constexpr std::size_t kHeader = 16;
constexpr std::size_t kSaved = 2064;
constexpr std::size_t kPaper = 192;
constexpr std::size_t kPapersAt = kHeader + 3 * kSaved;
constexpr std::size_t kFileSize = kPapersAt + 4 * kPaper;

void PutName(std::vector<BYTE>& file, std::size_t at, const char16_t* name) {
  for (std::size_t i = 0; name[i]; ++i) StoreLE16(&file[at + 2 * i], name[i]);
}

std::u16string NameAt(const std::vector<BYTE>& file, std::size_t at) {
  std::u16string name;
  for (std::size_t i = 0; LoadLE16(&file[at + 2 * i]); ++i) name += static_cast<char16_t>(LoadLE16(&file[at + 2 * i]));
  return name;
}

// A saved-setting record in use, as a writer following the tables makes it.
void PutSaved(std::vector<BYTE>& file, std::size_t slot, LONG id, const char16_t* name) {
  const std::size_t r = kHeader + slot * kSaved;
  StoreLE16(&file[r + 452], 2);
  StoreLE32(&file[r + 956], static_cast<DWORD>(id));
  PutName(file, r + 1016, name);
  StoreLE32(&file[r + 2056], static_cast<DWORD>(id));
}

std::vector<BYTE> EmptyFile() {
  std::vector<BYTE> file(kFileSize, 0);
  StoreLE16(&file[0], 0x1000);
  return file;
}

class UcfFileTest : public testing::Test {
 protected:
  void SetUp() override { Make(kModel); }
  void Make(const std::string& model) {
    ucf.reset();
    printer = std::make_unique<DriverTestPrinter>(DriverTestPrinter::StandardDataFile(true), model);
    ucf = Open();
    WCHAR path[MAX_PATH] = {};
    ucf->BuildUcfPath(path, MAX_PATH);
    file = Utf16ToUtf8(path);
    fs::remove(file);
  }
  std::unique_ptr<CUserDataFiles> Open() {
    auto data = std::make_unique<CUserDataFiles>();
    data->Init(printer->PrinterName().c_str(), DriverTestPrinter::kDriver, printer->Handle());
    return data;
  }
  void Write(const std::vector<BYTE>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<BYTE> Read() {
    std::ifstream in(file, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
  }
  LONG Used() {
    LONG n = -1;
    ucf->GetUsedSavedCount(&n);
    return n;
  }
  // A saved-setting record for StoreSaved whose print mode is the second
  // one of the model (media 283, quality 3).
  static std::vector<BYTE> DiscRecord() {
    std::vector<BYTE> record(kSaved, 0);
    StoreLE16(&record[334], 3);
    StoreLE32(&record[336], 283);
    return record;
  }

  std::unique_ptr<DriverTestPrinter> printer;
  std::unique_ptr<CUserDataFiles> ucf;
  std::string file;
};

TEST_F(UcfFileTest, AMissingFileIsCreatedWithTheDefaultsOfTheRecordTables) {
  EXPECT_EQ(Used(), 0);
  const std::vector<BYTE> f = Read();
  ASSERT_EQ(f.size(), kFileSize);
  // Header: version, reserved, saved record size and count, paper record
  // size and count, reserved.
  EXPECT_EQ(LoadLE16(&f[0]), 0x1000);
  EXPECT_EQ(LoadLE16(&f[2]), 0);
  EXPECT_EQ(LoadLE16(&f[4]), 2064);
  EXPECT_EQ(LoadLE16(&f[6]), 3);
  EXPECT_EQ(LoadLE16(&f[8]), 192);
  EXPECT_EQ(LoadLE16(&f[10]), 4);
  EXPECT_EQ(LoadLE32(&f[12]), 0u);
  EXPECT_TRUE(std::all_of(f.begin() + kHeader, f.begin() + kPapersAt, [](BYTE b) { return b == 0; }));
  for (std::size_t j = 0; j < 4; ++j) {
    const BYTE* p = &f[kPapersAt + j * kPaper];
    EXPECT_EQ(LoadLE16(p), 768 + j);       // id in place of the paper code
    EXPECT_EQ(LoadLE16(p + 2), 7);         // the rest of the model's row
    EXPECT_EQ(LoadLE16(p + 4), 3);
    EXPECT_EQ(LoadLE32(p + 16), 0xFu);
    EXPECT_EQ(LoadLE32(p + 20), 0x10u);
    EXPECT_EQ(LoadLE16(p + 28), 1);
    EXPECT_EQ(p[46], 9);
    EXPECT_EQ(LoadLE16(p + 56), 0xFFFF);   // slot -1
    EXPECT_EQ(LoadLE16(p + 58), 3);        // free
    EXPECT_EQ(LoadLE16(p + 64), 0);        // no name
  }
}

TEST_F(UcfFileTest, AStoredSettingGoesFirstWithTheNextFreeIdAndTheRecordFieldsFilled) {
  std::vector<BYTE> f = EmptyFile();
  PutSaved(f, 0, 768, u"Discs");
  PutSaved(f, 1, 770, u"Photos");
  Write(f);
  ucf = Open();
  ASSERT_EQ(Used(), 2);
  std::vector<BYTE> record = DiscRecord();
  LONG id = 0;
  ASSERT_EQ(ucf->StoreSaved(u"Labels", u"for the tray", record.data(), &id, 0), 1);
  // 768 + the two settings in use is taken; the next is free.
  EXPECT_EQ(id, 771);
  f = Read();
  const std::size_t r = kHeader;
  EXPECT_EQ(LoadLE16(&f[r + 452]), 2);
  EXPECT_EQ(LoadLE32(&f[r + 956]), 771u);
  EXPECT_EQ(NameAt(f, r + 1016), u"Labels");
  EXPECT_EQ(NameAt(f, r + 1528), u"for the tray");
  EXPECT_EQ(LoadLE32(&f[r + 2056]), 771u);
  EXPECT_NE(LoadLE16(&f[r + 2040]), 0);  // the year of the time stamp
  // The source fields: the visible print mode of media 283 and quality 3
  // (the hidden one is passed over) and its media row meet in 0x1C & 0x3C;
  // the media's flag 0x400000 gives 0x20000 at 436.
  EXPECT_EQ(LoadLE32(&f[r + 424]), 0x1Cu);
  EXPECT_EQ(LoadLE32(&f[r + 436]), 0x20000u);
  // The others moved one place on.
  EXPECT_EQ(NameAt(f, kHeader + kSaved + 1016), u"Discs");
  EXPECT_EQ(NameAt(f, kHeader + 2 * kSaved + 1016), u"Photos");
  EXPECT_EQ(ucf->FindSavedById(771), 0);
  EXPECT_EQ(ucf->FindSavedByName(u"Photos"), 2);
}

TEST_F(UcfFileTest, ANewIdIsNeverOneAlreadyInUse) {
  // The last setting holds 768 + the count: an id search among the slots
  // after the others have moved on would miss it.
  std::vector<BYTE> f = EmptyFile();
  PutSaved(f, 0, 769, u"one");
  PutSaved(f, 1, 770, u"two");
  Write(f);
  ucf = Open();
  std::vector<BYTE> record = DiscRecord();
  LONG id = 0;
  ASSERT_EQ(ucf->StoreSaved(u"three", nullptr, record.data(), &id, 0), 1);
  EXPECT_EQ(id, 771);
  LONG ids[3] = {};
  for (LONG i = 0; i < 3; ++i) ucf->GetSavedId(i, &ids[i]);
  EXPECT_EQ(ids[0], 771);
  EXPECT_EQ(ids[1], 769);
  EXPECT_EQ(ids[2], 770);
}

TEST_F(UcfFileTest, AnExistingNameIsReplacedOnlyWhenAsked) {
  std::vector<BYTE> record = DiscRecord();
  LONG first = 0, second = 0, id = 0;
  ASSERT_EQ(ucf->StoreSaved(u"A", nullptr, record.data(), &first, 0), 1);
  ASSERT_EQ(ucf->StoreSaved(u"B", nullptr, record.data(), &second, 0), 1);
  EXPECT_EQ(first, 768);
  EXPECT_EQ(second, 769);
  const std::vector<BYTE> before = Read();
  EXPECT_EQ(ucf->StoreSaved(u"A", nullptr, record.data(), &id, 0), 2);
  EXPECT_EQ(Read(), before);
  StoreLE16(&record[76], 2);  // now landscape
  ASSERT_EQ(ucf->StoreSaved(u"A", u"changed", record.data(), &id, 1), 1);
  EXPECT_EQ(id, 768);
  EXPECT_EQ(ucf->FindSavedByName(u"A"), 1);  // kept its place
  LONG orientation = 0;
  ucf->GetSavedOrientation(1, &orientation);
  EXPECT_EQ(orientation, 2);
  EXPECT_EQ(ucf->StoreSaved(u"C", nullptr, record.data(), &id, 0), 1);
  EXPECT_EQ(ucf->StoreSaved(u"D", nullptr, record.data(), &id, 0), 3);  // all three slots in use
  EXPECT_EQ(ucf->StoreSaved(nullptr, nullptr, record.data(), &id, 0), 0);
  EXPECT_EQ(ucf->StoreSaved(u"E", nullptr, record.data(), nullptr, 0), 0);
}

TEST_F(UcfFileTest, DeletingASettingClosesTheGapAndFreesTheLastSlot) {
  std::vector<BYTE> record = DiscRecord();
  LONG id = 0;
  for (const char16_t* name : {u"A", u"B", u"C"}) ucf->StoreSaved(name, nullptr, record.data(), &id, 0);
  // Most recent first: C, B, A. Delete C, the first.
  EXPECT_TRUE(ucf->DeleteSavedByName(u"C"));
  EXPECT_FALSE(ucf->DeleteSavedByName(u"C"));
  EXPECT_EQ(Used(), 2);
  EXPECT_EQ(ucf->FindSavedByName(u"B"), 0);
  EXPECT_EQ(ucf->FindSavedByName(u"A"), 1);
  const std::vector<BYTE> f = Read();
  EXPECT_EQ(LoadLE16(&f[kHeader + 2 * kSaved + 452]), 3);
  // What a fresh reader of the file sees.
  ucf = Open();
  EXPECT_EQ(Used(), 2);
}

TEST_F(UcfFileTest, AFileOfAnotherVersionIsReplacedByTheDefaults) {
  std::vector<BYTE> f = EmptyFile();
  StoreLE16(&f[0], 0x0FFF);
  PutSaved(f, 0, 768, u"lost");
  Write(f);
  ucf = Open();
  EXPECT_EQ(Used(), 0);
  const std::vector<BYTE> rebuilt = Read();
  ASSERT_EQ(rebuilt.size(), kFileSize);
  EXPECT_EQ(LoadLE16(&rebuilt[0]), 0x1000);
  EXPECT_EQ(LoadLE16(&rebuilt[kHeader + 452]), 0);
  EXPECT_EQ(LoadLE16(&rebuilt[kPapersAt + 58]), 3);
}

// A read of the file that fails says nothing of what it holds: the file is
// left as it is, nothing of it is loaded, and the failure is told with the
// file and the system's reason. (A failed read of the header was taken for
// another version, and the user's saved settings and papers were replaced
// by the defaults; one of the records was taken for a file cut short.)
TEST_F(UcfFileTest, AFileWhoseReadFailsIsLeftAsItIsAndNothingIsLoaded) {
  std::vector<BYTE> f = EmptyFile();
  PutSaved(f, 0, 768, u"kept");
  StoreLE16(&f[kPapersAt + 58], 2);
  const fs::path said = fs::path(file).parent_path() / "said.txt";
  const struct {
    const char* read;
    std::size_t bytes;
  } cases[] = {{"the header", kHeader}, {"the saved settings", 3 * kSaved}, {"the user papers", 4 * kPaper}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.read);
    Write(f);
    const PartReadFailure told =
        AskWithFailingReadsOf(c.bytes, said, [&] { return Open(); }, [](CUserDataFiles& files) {
          LONG used = -1;
          return std::to_string(files.GetUsedSavedCount(&used)) + " " + std::to_string(used);
        });
    if (told.answer == "skip") GTEST_SKIP() << "no seccomp filter";
    EXPECT_EQ(told.answer, "0 0");
    EXPECT_EQ(told.logged, "pravui: cannot read the user settings file " + file + ": Input/output error\n");
    EXPECT_TRUE(Read() == f) << "the file was written";
  }
  ucf = Open();
  EXPECT_EQ(Used(), 1) << "read whole once it reads";
}

TEST_F(UcfFileTest, ACutFileIsReadOnlyAsFarAsItHoldsWholeRecords) {
  struct Case {
    const char* name;
    std::size_t size;
    LONG used;
  };
  const Case cases[] = {
      {"header cut", 7, 0},                       // no whole header: the wrong version
      {"header only", kHeader, 0},
      {"one record and a half", kHeader + kSaved + kSaved / 2, 1},
      {"saved records and part of a paper", kPapersAt + 100, 2},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> f = EmptyFile();
    PutSaved(f, 0, 768, u"first");
    PutSaved(f, 1, 769, u"second");
    StoreLE16(&f[kPapersAt + 58], 2);
    f.resize(c.size);
    Write(f);
    ucf = Open();
    EXPECT_EQ(Used(), c.used) << c.name;
    LONG papers = -1;
    ucf->GetUsedPaperCount(&papers);
    EXPECT_EQ(papers, 0) << c.name;
  }
}

TEST_F(UcfFileTest, AFileOfOtherSlotCountsIsReadWithTheModelsCounts) {
  std::vector<BYTE> f = EmptyFile();
  f.resize(kHeader + 5 * kSaved);  // a model with five slots wrote it
  PutSaved(f, 0, 768, u"a");
  PutSaved(f, 4, 772, u"e");
  Write(f);
  ucf = Open();
  EXPECT_EQ(Used(), 1);
  EXPECT_EQ(ucf->FindSavedByName(u"e"), -1);
}

TEST_F(UcfFileTest, UserPapersGetIdsFromTheCountAndTheSourcesThatTakeTheirSize) {
  struct Case {
    const char16_t* name;
    LONG width, length, unit;
    DWORD mask;
    WORD landscape;
  };
  const Case cases[] = {
      {u"in the feeder", 1000, 2000, 1, 0x3, 0},
      {u"square", 1200, 1200, 1, 0xC, 0},            // the tray; too short for the feeder
      {u"too wide for any", 2500, 1500, 1, 0x0, 1},  // only source 2, which the user size row excludes
      {u"inch", 472, 472, 2, 0xC, 0},                // 120 mm in 0.01 inch, against the converted limits
  };
  LONG expectedId = 768;
  for (const Case& c : cases) {
    ASSERT_EQ(ucf->AddUserPaper(c.name, c.width, c.length, c.unit, 0), 1);
    LONG papers = 0, id = 0, mask = 0, landscape = 0, slot = 0;
    ucf->GetUsedPaperCount(&papers);
    const LONG i = papers - 1;
    ucf->GetPaperId(i, &id);
    ucf->GetPaperSourceMask(i, &mask);
    ucf->GetPaperLandscape(i, &landscape);
    ucf->GetPaperSlot(i, &slot);
    EXPECT_EQ(id, expectedId++) << reinterpret_cast<const char*>(c.name);
    EXPECT_EQ(static_cast<DWORD>(mask), c.mask);
    EXPECT_EQ(landscape, c.landscape);
    EXPECT_EQ(slot, i);
  }
  EXPECT_EQ(ucf->AddUserPaper(u"one more", 1000, 1000, 1, 0), 3);
  EXPECT_EQ(ucf->AddUserPaper(u"square", 1000, 1000, 1, 0), 2);
  EXPECT_EQ(ucf->AddUserPaper(u"square", 1000, 1100, 1, 1), 1);  // replaced in place
  LONG id = 0;
  ucf->GetPaperId(1, &id);
  EXPECT_EQ(id, 769);
}

TEST_F(UcfFileTest, ADeletedPaperFreesItsIdAndItsSlot) {
  ASSERT_EQ(ucf->AddUserPaper(u"first", 1000, 2000, 1, 0), 1);
  EXPECT_TRUE(ucf->DeletePaperById(768));
  EXPECT_FALSE(ucf->DeletePaperById(768));
  ASSERT_EQ(ucf->AddUserPaper(u"again", 1000, 2000, 1, 0), 1);
  LONG id = 0;
  ucf->GetPaperId(0, &id);
  EXPECT_EQ(id, 768);
  // Removing the first of two moves the second down with its old slot.
  ASSERT_EQ(ucf->AddUserPaper(u"second", 1000, 2000, 1, 0), 1);
  EXPECT_TRUE(ucf->DeletePaperById(768));
  LONG slot = -1;
  ucf->GetPaperSlot(0, &slot);
  EXPECT_EQ(slot, 1);
  const std::vector<BYTE> f = Read();
  EXPECT_EQ(LoadLE16(&f[kPapersAt + 3 * kPaper + 58]), 3);
  EXPECT_EQ(LoadLE16(&f[kPapersAt + 3 * kPaper + 56]), 0xFFFF);
  EXPECT_FALSE(ucf->RemovePaperAt(4));  // past the array
}

TEST_F(UcfFileTest, RecordOperationsRefuseWhatIsNotThere) {
  std::vector<BYTE> record = DiscRecord();
  LONG id = 0, value = 77;
  ucf->StoreSaved(u"A", nullptr, record.data(), &id, 0);
  BYTE devMode[1016] = {};
  WCHAR name[8] = {};
  EXPECT_FALSE(ucf->GetSavedQualityCode(1, &value));  // one in use
  EXPECT_FALSE(ucf->GetSavedQualityCode(-1, &value));
  EXPECT_EQ(value, 77);
  EXPECT_TRUE(ucf->GetSavedQualityCode(0, &value));
  EXPECT_EQ(value, 3);
  EXPECT_FALSE(ucf->CopySavedDevMode(0, devMode, 1015));
  EXPECT_TRUE(ucf->CopySavedDevMode(0, devMode, 1016));
  EXPECT_TRUE(ucf->CompareSavedDevMode(0, devMode, 1016));
  devMode[0] ^= 1;
  EXPECT_FALSE(ucf->CompareSavedDevMode(0, devMode, 1016));
  EXPECT_FALSE(ucf->GetPaperId(0, &value));  // no paper in use
  EXPECT_FALSE(ucf->GetSavedId(0, nullptr));
  EXPECT_TRUE(ucf->CopySavedName(0, name, 8));
  EXPECT_EQ(std::u16string(name), u"A");
  EXPECT_TRUE(ucf->TestSavedFlags436(0, 0x20000));
  EXPECT_FALSE(ucf->SetUsedSavedCount(4));
}

TEST_F(UcfFileTest, AModelWithoutSlotsHoldsNothing) {
  Make("model ink_word=6\ncount k4=0 k5=0\ninkset codes=01\npaper size=256\n");
  std::vector<BYTE> record = DiscRecord();
  LONG id = 0;
  EXPECT_EQ(Used(), 0);
  EXPECT_EQ(ucf->StoreSaved(u"A", nullptr, record.data(), &id, 0), 0);
  EXPECT_EQ(ucf->AddUserPaper(u"P", 1000, 1000, 1, 0), 0);
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(UcfFileTest, AWriteThatFailsIsReportedAsFailure) {
  ASSERT_TRUE(ucf->CUcfFile::Save(TRUE));
  fs::remove(file);
  fs::create_symlink("/dev/full", file);
  EXPECT_FALSE(ucf->CUcfFile::Save(TRUE));
  fs::remove(file);
  EXPECT_TRUE(ucf->CUcfFile::Save(TRUE));
  // Saving writes over the file without cutting it: bytes past the current
  // records stay.
  std::vector<BYTE> longer = Read();
  longer.resize(kFileSize + 10, 0xAB);
  Write(longer);
  EXPECT_TRUE(ucf->CUcfFile::Save(FALSE));
  EXPECT_EQ(Read().size(), kFileSize + 10);
}

TEST_F(UcfFileTest, TheUserDataFilesLoadByKind) {
  EXPECT_TRUE(ucf->EnsureLoaded(0));
  EXPECT_TRUE(ucf->EnsureLoaded(2));
  EXPECT_FALSE(ucf->EnsureLoaded(7));
}

}  // namespace
