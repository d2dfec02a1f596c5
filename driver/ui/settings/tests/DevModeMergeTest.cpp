// DEVMODEs from outside merged into the settings: the public fields their
// dmFields marks, through the setters, the private bytes of the driver's
// own buffers only, and the fields derived afterwards.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "driver/ui/settings/tests/SettingsTestPrinter.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/print/WinSpool.h"

namespace {

constexpr DWORD kOrientation = 0x1, kPaperSize = 0x2, kCopies = 0x100, kDefaultSource = 0x200;
constexpr DWORD kColor = 0x800, kDuplex = 0x1000, kCollate = 0x8000, kIcmMethod = 0x800000;

// A DEVMODE of another driver: 220 public bytes and its own private data.
std::vector<BYTE> ForeignDevMode(DWORD fields) {
  std::vector<BYTE> d(220 + 64, 0);
  const char16_t name[] = u"Another printer";
  std::memcpy(d.data(), name, sizeof name);
  StoreLE16(&d[64], 0x401);
  StoreLE16(&d[66], 0x600);
  StoreLE16(&d[68], 220);
  StoreLE16(&d[70], 64);
  StoreLE32(&d[72], fields);
  for (std::size_t i = 220; i < d.size(); ++i) d[i] = 0xEE;  // private bytes the merge must ignore
  return d;
}

std::vector<BYTE> Bytes(CDriverSettings& s) {
  std::vector<BYTE> bytes(kDriverDevModeSize);
  s.CopyDevMode(bytes.data());
  return bytes;
}

class DevModeMergeTest : public testing::Test {
 protected:
  void SetUp() override {
    UseMeasurementLocale("de_DE.UTF-8");
    printer = std::make_unique<SettingsTestPrinter>(SettingsTestPrinter::DataFile(), BuiltModel("discjet-d1"));
    settings = printer->Create();
    ASSERT_TRUE(settings);
  }
  std::unique_ptr<SettingsTestPrinter> printer;
  SettingsPtr settings;
};

TEST_F(DevModeMergeTest, MarkedFieldsGoThroughTheirSetters) {
  struct Case {
    const char* name;
    DWORD field;
    std::size_t offset;
    SHORT value, expected;
  };
  const Case cases[] = {
      {"copies 0", kCopies, 86, 0, 1},
      {"copies 12000", kCopies, 86, 12000, 9999},
      {"copies 7", kCopies, 86, 7, 7},
      {"orientation 3 is ignored", kOrientation, 76, 3, 1},
      {"orientation 2", kOrientation, 76, 2, 2},
      {"duplex 7 is simplex", kDuplex, 94, 7, 1},
      {"duplex on a source without a duplex unit", kDuplex, 94, 2, 1},
      {"collate 1", kCollate, 100, 1, 1},
      {"collate 5 is refused", kCollate, 100, 5, 0},
      {"an unmarked field is not taken", 0, 86, 42, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsPtr s = printer->Create();
    std::vector<BYTE> caller = ForeignDevMode(c.field);
    StoreLE16(&caller[c.offset], static_cast<WORD>(c.value));
    ASSERT_TRUE(s->LoadFromDevMode(caller.data(), printer->Handle()));
    EXPECT_EQ(static_cast<SHORT>(LoadLE16(&Bytes(*s)[c.offset])), c.expected);
  }
  EXPECT_FALSE(settings->LoadFromDevMode(nullptr, printer->Handle()));
  EXPECT_FALSE(settings->ApplyDevMode(nullptr, printer->Handle()));
}

TEST_F(DevModeMergeTest, ADevModeWithoutMarksChangesOnlyWhatIsDerivedAgain) {
  const std::vector<BYTE> before = Bytes(*settings);
  std::vector<BYTE> caller = ForeignDevMode(0);
  caller.resize(220);
  StoreLE16(&caller[70], 0);
  ASSERT_TRUE(settings->LoadFromDevMode(caller.data(), printer->Handle()));
  std::vector<BYTE> after = Bytes(*settings);
  // PrintFlagsB flag 8: the colour adjustment of the default mode row is
  // not free.
  EXPECT_EQ(LoadLE32(&after[460]), LoadLE32(&before[460]) | 8);
  StoreLE32(&after[460], LoadLE32(&before[460]));
  EXPECT_EQ(after, before);
}

TEST_F(DevModeMergeTest, AnotherDriversDevModeGivesItsPublicFieldsOneByOne) {
  std::vector<BYTE> caller = ForeignDevMode(kPaperSize | kDefaultSource | kCollate | kOrientation);
  StoreLE16(&caller[78], 1);    // Letter
  StoreLE16(&caller[88], 4);    // the tray, which does not take the plain paper of the settings
  StoreLE16(&caller[100], 1);
  StoreLE16(&caller[76], 2);
  StoreLE16(&caller[86], 33);   // not marked
  ASSERT_TRUE(settings->LoadFromDevMode(caller.data(), printer->Handle()));
  EXPECT_EQ(settings->GetDefaultSource(), 7);
  EXPECT_EQ(settings->GetPaperSize(), 1);
  EXPECT_EQ(settings->GetPaperIndex(), 1);
  EXPECT_EQ(settings->GetPaperWidth(), 2159);
  EXPECT_EQ(settings->GetOutputPaperSize(), 1);
  EXPECT_EQ(settings->GetCollate(), 1);
  EXPECT_EQ(settings->GetOrientation(), 2);
  EXPECT_EQ(settings->GetCopies(), 1);
  // Its private bytes were not taken, and the device name stays ours.
  EXPECT_EQ(settings->GetLayoutMode(), 1);
  EXPECT_EQ(settings->GetScalePercent(), 100);
  EXPECT_EQ(settings->GetLeadingVersion(), 0x1000);
  EXPECT_EQ(std::u16string(settings->GetPublicDevMode()->dmDeviceName), printer->PrinterName());
  // Letter is 3060 x 3960 in 1/360 inch: 6120 dots wide at 720 dpi.
  EXPECT_EQ(settings->GetAreaExtentX(), 6120);
}

TEST_F(DevModeMergeTest, TheDriversOwnDevModeBringsItsPrivateFieldsAndColour) {
  SettingsPtr other = printer->Create();
  other->SetLayoutMode(2);
  other->SetDefaultSource(4, 1);
  other->SetOption(5, 3);  // glossy printable disc
  other->SetColourMode(1);
  std::vector<BYTE> own = Bytes(*other);
  StoreLE32(&own[72], kDefaultSource | kColor | kCopies | kIcmMethod);
  StoreLE16(&own[86], 4);
  StoreLE16(&own[92], 1);  // monochrome asked
  StoreLE32(&own[188], 1);
  ASSERT_TRUE(settings->LoadFromDevMode(own.data(), printer->Handle()));
  EXPECT_EQ(settings->GetLayoutMode(), 2);
  EXPECT_EQ(settings->GetDefaultSource(), 4);
  EXPECT_EQ(settings->GetSourceIndex(), 1);
  EXPECT_EQ(settings->GetMediaId(), 335);
  EXPECT_EQ(settings->GetCopies(), 4);
  EXPECT_EQ(settings->GetICMMethod(), 3);  // the driver's colour management
  // The disc media offers colour only: monochrome is refused.
  EXPECT_EQ(settings->GetColourMode(), 1);
  EXPECT_EQ(settings->GetColor(), 2);
}

// The printer's stored DEVMODE takes the chosen ink set through the merge;
// the settings themselves end as they began. The model's word 112 names
// another row than its default ink-set row (114), so a merge that took the
// ink set from that word would store the wrong one.
TEST(StoreInkSet, ThePrintersStoredDevModeIsMergedAndWrittenBack) {
  UseMeasurementLocale("de_DE.UTF-8");
  std::string dataFile = SettingsTestPrinter::DataFile();
  dataFile.replace(dataFile.find("UcfFileI=user.ucf\n"), 18,
                   "UcfFileI=user.ucf\nUcfFileI010203040506=user1.ucf\nUcfFileI010203040507=user2.ucf\n");
  SettingsTestPrinter printer(dataFile,
                              std::string("model ink_word=6 ink_mask=0x3F value112=1 default_inkset=0\n"
                                          "count k4=1 k5=1\n"
                                          "inkset codes=01,02,03,04,05,06\ninkset codes=01,02,03,04,05,07\n"
                                          "source number=7 print_width=3060\n"
                                          "paper size=9 width=2976 height=4209 sources=0x3 measure=1\n"
                                          "media id=1 sources=0x3\nmode240 quality=2 media=1 sources=0x3 colours=2\n"
                                          "mode group=1 code=0 quality=2 media=1 colour=1\n"));
  SettingsPtr settings = printer.Create();
  ASSERT_TRUE(settings);
  EXPECT_EQ(Bytes(*settings)[304 + 5], 6) << "new settings start with the default ink set";
  {
    const std::vector<BYTE> own = Bytes(*settings);
    ASSERT_TRUE(settings->LoadFromDevMode(own.data(), printer.Handle()));
    EXPECT_EQ(Bytes(*settings)[304 + 5], 6) << "a merge keeps the ink set the printer has";
  }
  settings->SetCopies(3);
  std::vector<BYTE> stored = Bytes(*settings);
  {
    // The printer keeps these settings as its stored DEVMODE.
    DWORD needed = 0;
    GetPrinterW(printer.Handle(), 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    ASSERT_TRUE(GetPrinterW(printer.Handle(), 2, info.data(), needed, &needed));
    auto* p = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
    p->pDevMode = reinterpret_cast<DEVMODEW*>(stored.data());
    p->pSecurityDescriptor = nullptr;
    ASSERT_TRUE(SetPrinterW(printer.Handle(), 2, info.data(), 0));
  }
  settings->SetCopies(1);
  const std::vector<BYTE> before = Bytes(*settings);
  // The user changes the ink set to the second row and back.
  for (auto [row, last] : {std::pair<LONG, BYTE>{1, 7}, {0, 6}}) {
    SCOPED_TRACE(row);
    settings->SelectInkSetRow(row);
    InkInfoRecord record{1, 6, {1, 2, 3, 4, 5, last}, {}};
    settings->StoreInkSetInPrinterDefault(&record);
    EXPECT_EQ(Bytes(*settings), before);
    std::vector<BYTE> written(kDriverDevModeSize);
    ASSERT_TRUE(settings->GetPrinterDevMode(written.data(), kDriverDevModeSize));
    EXPECT_EQ(written[304 + 5], last);
    EXPECT_EQ(LoadLE16(&written[86]), 3);
  }
}

}  // namespace
