#include "driver/ui/config/modeldata/ModelCapData.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "driver/ui/config/modeldata/ModelCapLayout.h"
#include "driver/ui/config/tests/DriverTestPrinter.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/types/LastErrorPlace.h"
#include "testing/ChildOutput.h"
#include "testing/FailingCalls.h"
#include "testing/TestOutput.h"

namespace {

// A small model: two sources, three papers, two media, one print mode,
// four mode rows (k1 = 1, k2 = 2, k3 = 1) and three saved-setting slots.
const char* const kModel =
    "model ink_word=6 ink_mask=0x3F default_inkset=0 flags20=0x200000 value64=-2 colour_index=00,01,02\n"
    "count k4=3 k5=10\n"
    "inkset codes=01,02,03,04,05,06\n"
    "source number=7 code=0 flags=0x2000\n"
    "source number=4 code=5 flags=0x400000 max_width=1200 max_length=1200\n"
    "paper size=9 width=2976 height=4209 sources=0xF i16@34=-32768\n"
    "paper size=1 width=3060 height=3960 sources=0x3 u16@48=0x8000\n"
    "paper size=256\n"
    "frame left=42 top=42 right=42 bottom=198\n"
    "quality code=2\n"
    "media id=1 sources=0x3\n"
    "media id=283 sources=0xC flags=0x400 code=10\n"
    "mode240 quality=2 quality_row=0 media=283 colours=2 res_x=720 res_y=360 i16@98=-5\n"
    "mode group=1 code=101 preset=1 kind=0\n"
    "mode group=2 code=201 quality=2 media=283 colour=1 u16@42=0x8000\n"
    "mode group=2 code=202\n"
    "mode group=3 code=301 kind=6\n";

class ModelCapDataTest : public testing::Test {
 protected:
  void Make(const std::string& source, const std::vector<std::uint8_t>* bytes = nullptr) {
    printer = std::make_unique<DriverTestPrinter>(DriverTestPrinter::StandardDataFile(true), source, bytes);
    data = std::make_unique<CModelCapData>();
    data->Init(printer->PrinterName().c_str(), DriverTestPrinter::kDriver, printer->Handle());
  }
  static std::vector<std::uint8_t> Build(const std::string& source) {
    std::string error;
    auto bytes = BuildModelCapFile(source, &error);
    EXPECT_FALSE(bytes.empty()) << error;
    return bytes;
  }
  std::unique_ptr<DriverTestPrinter> printer;
  std::unique_ptr<CModelCapData> data;
};

TEST_F(ModelCapDataTest, LoadsAtTheFirstQuestionAndAnswersByIndex) {
  Make(kModel);
  EXPECT_FALSE(data->IsLoaded());
  LONG v = 0;
  ASSERT_TRUE(data->GetRow56Count(&v));
  EXPECT_TRUE(data->IsLoaded());
  EXPECT_EQ(v, 3);
  EXPECT_TRUE(data->GetRow56Word0(1, &v));
  EXPECT_EQ(v, 1);
  EXPECT_TRUE(data->GetRow56Word0(65536 + 1, &v));  // only the low 16 bits count
  EXPECT_EQ(v, 1);
  v = 77;
  EXPECT_FALSE(data->GetRow56Word0(3, &v));
  EXPECT_EQ(v, 77);
  EXPECT_FALSE(data->GetRow56Word0(0, nullptr));
  EXPECT_TRUE(data->TestRow56Flags16(1, 1 << 1));
  EXPECT_FALSE(data->TestRow56Flags16(1, 1 << 2));
  EXPECT_TRUE(data->TestRow64Flags8(1, 0x400000));
  EXPECT_TRUE(data->GetRow48Dword0(1, &v));
  EXPECT_EQ(v, 283);
  EXPECT_TRUE(data->TestRow48Flags8(1, 0x400));
  EXPECT_TRUE(data->GetRow240KindAWord(0, &v));
  EXPECT_EQ(v, -5);
  BYTE res[4];
  EXPECT_TRUE(data->GetRow240Dword32(0, res, 4));
  EXPECT_EQ(LoadLE16(res), 720);
  EXPECT_EQ(LoadLE16(res + 2), 360);
  EXPECT_TRUE(data->TestModelFlags20(0x200000));
  EXPECT_TRUE(data->GetModelWord64(&v));
  EXPECT_EQ(v, -2);
}

TEST_F(ModelCapDataTest, FieldsWidenBySignednessAndBlocksNeedTheirSize) {
  Make(kModel);
  // i16 0x8000 tested with 0x10000 is true (sign-extended); a u16 is not.
  EXPECT_TRUE(data->GetRow56Word34(0, nullptr) == FALSE);
  LONG v = 0;
  EXPECT_TRUE(data->GetRow56Word34(0, &v));
  EXPECT_EQ(v, -32768);
  EXPECT_FALSE(data->TestRow128Flags42(1, 0x10000));
  EXPECT_TRUE(data->TestRow128Flags42(1, 0x8000));
  EXPECT_EQ(data->GetRow56Word48(1), 0x8000);
  EXPECT_EQ(data->GetRow56Word48(9), 0);

  BYTE size8[8];
  EXPECT_FALSE(data->GetRow56Qword8(0, size8, 4));
  ASSERT_TRUE(data->GetRow56Qword8(0, size8, 8));
  EXPECT_EQ(LoadLE32(size8), 2976u);
  BYTE row[128];
  ASSERT_TRUE(data->CopyRow128(1, row, 128));
  EXPECT_TRUE(data->CompareRow128(1, row, 128));
  EXPECT_FALSE(data->CompareRow128(1, row, 127));
  EXPECT_FALSE(data->CopyRow128(4, row, 128));  // the saved-setting rows are not reachable

  // A write changes the object's copy only, until it is destroyed.
  BYTE user[8];
  StoreLE32(user, 1000);
  StoreLE32(user + 4, 2000);
  ASSERT_TRUE(data->SetRow56Qword8(2, user, 8));
  ASSERT_TRUE(data->GetRow56Qword8(2, size8, 8));
  EXPECT_EQ(LoadLE32(size8 + 4), 2000u);
  CModelCapData other;
  other.Init(printer->PrinterName().c_str(), DriverTestPrinter::kDriver, printer->Handle());
  ASSERT_TRUE(other.GetRow56Qword8(2, size8, 8));
  EXPECT_EQ(LoadLE32(size8 + 4), 0u);
}

TEST_F(ModelCapDataTest, CountsAgreeAndTheModeRowBufferHoldsTheSlots) {
  Make(kModel);
  LONG a = 0, b = 0;
  data->GetCount12(&a);
  data->GetCount12Sum(&b);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(a, b);
  data->GetModeRowCount(&a);
  data->GetCount123Sum(&b);
  EXPECT_EQ(a, 4);
  EXPECT_EQ(a, b);
  data->GetCountTotal(&a);
  EXPECT_EQ(a, 7);
  LONG code = 0;
  EXPECT_TRUE(data->GetRow128Word0(3, &code));
  EXPECT_EQ(code, 301);
  EXPECT_NE(data->GetRow128Data(3), nullptr);
  EXPECT_EQ(data->GetRow128Data(4), nullptr);
  EXPECT_FALSE(data->GetCount1(nullptr));
  EXPECT_EQ(data->GetInkCount(), 6);
  InkSummary summary{};
  EXPECT_FALSE(data->GetInkSummary(&summary));
  EXPECT_EQ(summary.inkCount, 6);
  EXPECT_EQ(summary.inkKind, 1);
  // No LFP block: no rows, every LFP accessor fails.
  EXPECT_TRUE(data->GetLfpRowCount(&a));
  EXPECT_EQ(a, 0);
  EXPECT_FALSE(data->GetLfpRowWord0(0, &a));
}

TEST_F(ModelCapDataTest, RollPaperRowsComeFromTheLfpBlock) {
  Make(std::string(kModel) + "lfp value=0x10 word2=3\nlfprow word0=1 length=36000\nlfprow word0=2 length=-1\n");
  LONG v = 0;
  ASSERT_TRUE(data->GetLfpRowCount(&v));
  EXPECT_EQ(v, 2);
  EXPECT_TRUE(data->GetLfpRowDword4(0, &v));
  EXPECT_EQ(v, 36000);
  EXPECT_TRUE(data->TestLfpFlags4(0x10));
  EXPECT_TRUE(data->GetLfpWord2(&v));
  EXPECT_EQ(v, 3);
}

TEST_F(ModelCapDataTest, AModelBlockOfVersion1807MakesEveryIndexedAccessorFail) {
  Make(std::string(kModel) + "model version=1807\n");
  LONG v = 5;
  EXPECT_FALSE(data->GetRow56Word0(0, &v));
  EXPECT_FALSE(data->GetRow128Word0(0, &v));
  EXPECT_FALSE(data->GetRow240Word0(0, &v));
  EXPECT_FALSE(data->TestRow64Flags8(0, 0xFFFFFFFF));
  EXPECT_FALSE(data->GetModelWord64(&v));
  EXPECT_EQ(v, 5);
  EXPECT_TRUE(data->GetRow56Count(&v));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(data->IsLoaded());
  EXPECT_EQ(data->GetInkCount(), 0);
}

TEST_F(ModelCapDataTest, ACountRecordOfAnotherVersionIsRefused) {
  Make(std::string(kModel) + "count version=1807\n");
  LONG v = 0;
  EXPECT_FALSE(data->GetRow56Word0(0, &v));
  EXPECT_FALSE(data->IsLoaded());
}

struct Damage {
  const char* name;
  std::size_t at;  // 0xFFFF...: relative to the model block
  std::uint32_t value;
  bool word;
  std::size_t truncateTo;  // 0 keeps the size
};

class DamagedModelFile : public ModelCapDataTest, public testing::WithParamInterface<Damage> {};

// Offsets and counts that point beyond the file are refused as a failed
// load; nothing is read outside the file.
TEST_P(DamagedModelFile, IsRefusedWithoutReadingOutsideIt) {
  const Damage& d = GetParam();
  std::vector<std::uint8_t> bytes = Build(kModel);
  const std::size_t model = LoadLE32(&bytes[modelcap::kHeaderModelOffset]);
  const std::size_t count = LoadLE32(&bytes[modelcap::kHeaderCountOffset]);
  const std::size_t at = d.at >= 0x10000 ? (d.at - 0x10000 + model) : d.at >= 0x8000 ? (d.at - 0x8000 + count) : d.at;
  if (d.truncateTo) bytes.resize(d.truncateTo);
  else if (d.word) StoreLE16(&bytes[at], static_cast<std::uint16_t>(d.value));
  else StoreLE32(&bytes[at], d.value);
  Make("", &bytes);
  LONG v = 0;
  EXPECT_FALSE(data->GetRow56Word0(0, &v));
  EXPECT_FALSE(data->GetRow128Word0(0, &v));
  EXPECT_FALSE(data->IsLoaded());
  EXPECT_TRUE(data->GetRow240Count(&v));
  EXPECT_EQ(v, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedModelFile,
    testing::Values(Damage{"ModelOffsetPastTheEnd", modelcap::kHeaderModelOffset, 0xFFFFFFF0, false, 0},
                    Damage{"CountOffsetPastTheEnd", modelcap::kHeaderCountOffset, 0x7FFFFFFF, false, 0},
                    Damage{"LfpOffsetPastTheEnd", modelcap::kHeaderLfpOffset, 0x10000000, false, 0},
                    Damage{"TooManyPapers", 0x10000 + 46, 0xFFFF, true, 0},
                    Damage{"TooManyInkSets", 0x10000 + 44, 0x4000, true, 0},
                    Damage{"TooManyModeRows", 0x8000 + 2, 0xFFFF, true, 0},
                    Damage{"CutInTheModeRows", 0, 0, false, 700},
                    Damage{"OnlyAHeader", 0, 0, false, 12}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(ModelCapDataTest, TheInkCodeStringHasTwoDigitsForEveryCode) {
  Make("model ink_word=0x06008000 ink_mask=0x2D\n"  // 6 inks (bit 15: the count is the top byte), positions 0, 2, 3, 5
       "inkset codes=01,FF,1F,A0,00,05\n"
       "inkset codes=01,FF,1F,A0,00,0B\n");
  EXPECT_EQ(data->GetInkCount(), 6);
  WCHAR text[64];
  ASSERT_TRUE(data->GetInkCodeString(0, text, 64));
  EXPECT_EQ(WString(text), u"011FA005");
  ASSERT_TRUE(data->GetInkCodeString(1, text, 64));
  EXPECT_EQ(WString(text), u"011FA00B");
  WCHAR small[5];
  EXPECT_FALSE(data->GetInkCodeString(0, small, 5));
  EXPECT_EQ(WString(small), u"011F");
}

TEST_F(ModelCapDataTest, TheInkSetInUseNamesTheUserSettingsFile) {
  Make(std::string(kModel) + "inkset codes=01,02,03,04,05,0A\n");
  // No INKINF value: the default ink set (row 0).
  WCHAR path[MAX_PATH];
  ASSERT_TRUE(data->BuildUcfPath(path, MAX_PATH));
  EXPECT_TRUE(WString(path).ends_with(u"/user.ucf"));
  InkInfoRecord record{};
  EXPECT_FALSE(data->GetInkSetRecord(&record));
  EXPECT_EQ(record.one, 1u);
  EXPECT_EQ(record.codes[5], 0x06);

  // A printer using the second ink set names the suffixed key, when the
  // data file has it.
  std::ofstream(printer->Folder() / "driver.ini", std::ios::app) << "[User Mode Printer Driver Information]\nUcfFileI0102030405=second.ucf\n";
  InkInfoRecord second{1, 6, {1, 2, 3, 4, 5, 0x0A}, {}};
  ASSERT_EQ(data->RegSettings().SetValue(nullptr, nullptr, 108, REG_BINARY, &second, 32, 0), 0);
  EXPECT_EQ(data->FindInkSetRow(second.codes), 1u);
  ASSERT_TRUE(data->BuildUcfPath(path, MAX_PATH));
  EXPECT_TRUE(WString(path).ends_with(u"/user.ucf"));  // "...050A" is not in the file: the plain key
  const BYTE unknown[16] = {9};
  EXPECT_EQ(data->FindInkSetRow(unknown), 0u);
}

TEST(ModelCapDataWithoutFile, IsNotLoadedAndSaysNothing) {
  DriverTestPrinter printer(DriverTestPrinter::StandardDataFile(true));
  CModelCapData data;
  data.Init(printer.PrinterName().c_str(), DriverTestPrinter::kDriver, printer.Handle());
  LONG v = 0;
  EXPECT_FALSE(data.GetRow56Word0(0, &v));
  EXPECT_FALSE(data.IsLoaded());
}

// A model file that cannot be read, or is empty, leaves the data unloaded
// and is told as the thread's last error, with the file and the system's
// words for why, so that a job whose question went unanswered fails with
// it: a file not there, an empty file, and no file number left as the
// first question opens it (the file's path already found, the ink set
// already read, as a job's questions come). (It was told by nothing: a job
// that printed with it failed without a word of the file.)
TEST_F(ModelCapDataTest, AFileThatCannotBeReadIsToldWithWhy) {
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path& file)> make;
    bool noFileNumber;
    std::string before, after;  // the words about the file's path
  } cases[] = {
      {"a file not there", [](const std::filesystem::path& file) { std::filesystem::remove(file); }, false,
       "cannot read the model file ", ": No such file or directory"},
      {"an empty file", [](const std::filesystem::path& file) { std::ofstream(file, std::ios::trunc); }, false,
       "the model file ", " is empty"},
      {"no file number left", [](const std::filesystem::path&) {}, true, "cannot read the model file ",
       ": Too many open files"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make(kModel);
    const std::filesystem::path file = printer->Folder() / "model.cfg";
    const std::string told = testing_support::OutputOfChild([&] {
      WCHAR path[MAX_PATH] = {};
      data->BuildCfgPath(path, MAX_PATH);
      c.make(file);
      // (The model file is opened as every file that is only read is.)
      if (c.noFileNumber && !testing_support::FailCalls(SYS_openat, EMFILE, 2, O_RDONLY | O_CLOEXEC)) {
        return std::string("skip");
      }
      SetLastError(ERROR_SUCCESS);
      LONG v = 0;
      data->GetRow56Count(&v);
      return std::string(data->IsLoaded() ? "loaded" : "not loaded") + " (" + std::to_string(GetLastError()) +
             "): " + GetLastErrorPlace();
    });
    if (told == "skip") GTEST_SKIP() << "no seccomp filter";
    EXPECT_EQ(told, "not loaded (" + std::to_string(ERROR_EXTENDED_ERROR) + "): " + c.before + file.string() + c.after);
  }
}

// A model file that is there but cannot be read, as the printer set-up
// reads one before it installs a driver, is refused with the system's words
// for why: a folder in its place, and a file whose read fails (in a process
// of its own, whose reads fail so for good). (It was refused as "The model
// data file cannot be read." without why.)
TEST_F(ModelCapDataTest, AFileThatCannotBeReadIsRefusedToTheSetUpWithWhy) {
  const std::filesystem::path folder = testing_support::FreshTestFolder("unreadable-model");
  const std::vector<std::uint8_t> model = Build(kModel);
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path& file)> make;
    bool readsFail;
    std::string why;
  } cases[] = {
      {"a folder", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); }, false,
       "The model data file cannot be read: Is a directory."},
      {"a read that fails",
       [&](const std::filesystem::path& file) {
         std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(model.data()), model.size());
       },
       true, "The model data file cannot be read: Input/output error."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = folder / (std::string(c.name) + ".cfg");
    c.make(file);
    const std::string told = testing_support::OutputOfChild([&] {
      CModelCapData loader;
      WString why;
      if (c.readsFail && !testing_support::FailCalls(SYS_read, EIO)) return std::string("skip");
      return std::string(loader.LoadModelFile(Utf8ToUtf16(file.string()).c_str(), &why) ? "loaded: " : "refused: ") +
             Utf16ToUtf8(why);
    });
    if (told == "skip") GTEST_SKIP() << "no seccomp filter";
    EXPECT_EQ(told, "refused: " + c.why);
  }
}

TEST(ShippedModelFile, IsTheBuildOfItsSourceAndLoads) {
  const std::string source_path = std::string(std::getenv("KAVELO_SOURCE_DIR")) + "/data/model/discjet-d1.cap.txt";
  const std::string shipped_path = std::string(std::getenv("KAVELO_BINARY_DIR")) + "/data/driver/discjet-d1.cfg";
  std::ifstream src(source_path);
  const std::string source((std::istreambuf_iterator<char>(src)), std::istreambuf_iterator<char>());
  std::ifstream bin(shipped_path, std::ios::binary);
  const std::vector<std::uint8_t> shipped((std::istreambuf_iterator<char>(bin)), std::istreambuf_iterator<char>());
  std::string error;
  ASSERT_EQ(BuildModelCapFile(source, &error), shipped) << error;

  DriverTestPrinter printer(DriverTestPrinter::StandardDataFile(true), "", &shipped);
  CModelCapData data;
  data.Init(printer.PrinterName().c_str(), DriverTestPrinter::kDriver, printer.Handle());
  LONG v = 0;
  ASSERT_TRUE(data.GetRow56Count(&v));
  EXPECT_EQ(v, 4);
  data.GetRow64Count(&v);
  EXPECT_EQ(v, 2);
  EXPECT_TRUE(data.GetRow64Word0(1, &v));
  EXPECT_EQ(v, 4);  // the CD/DVD tray
  EXPECT_TRUE(data.TestRow64Flags8(1, 0x400000));
  data.GetRow48Count(&v);
  EXPECT_EQ(v, 4);
  for (UINT i : {2u, 3u}) {
    EXPECT_TRUE(data.GetRow48Dword0(i, &v));
    EXPECT_EQ(v, i == 2 ? 283 : 335);
    EXPECT_TRUE(data.TestRow48Flags4(i, 1 << 2));   // offered by the tray
    EXPECT_FALSE(data.TestRow48Flags4(i, 1 << 0));  // not by the feeder
  }
  EXPECT_TRUE(data.GetRow56Word0(0, &v));
  EXPECT_EQ(v, 9);  // A4, the disc sheet
  EXPECT_TRUE(data.TestRow56Flags16(0, 1 << 2));
  data.GetRow8aCount(&v);
  EXPECT_EQ(v, 3);
  data.GetRow240Count(&v);
  EXPECT_EQ(v, 9);
  data.GetModeRowCount(&v);
  EXPECT_EQ(v, 25);
  data.GetCount4(&v);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(data.GetInkCount(), 6);
}

}  // namespace

#include "driver/ui/config/driverinfo/DriverLog.h"

namespace {

TEST(DriverLog, LogsEachMessageOnce) {
  testing::internal::CaptureStderr();
  EXPECT_TRUE(LogDriverMessageOnce(u"a message seen once"));
  EXPECT_FALSE(LogDriverMessageOnce(u"a message seen once"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "pravui: a message seen once\n");
}

}  // namespace
