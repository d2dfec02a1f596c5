// Model defaults, the resets built on them, saved settings loaded into the
// settings and the ink-set choice.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/ui/settings/tests/SettingsTestPrinter.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/types/WinError.h"
#include "platform/print/WinSpool.h"
#include "platform/system/registry/Registry.h"
#include "tools/printer-setup/PrinterSetup.h"

namespace fs = std::filesystem;

namespace {

// One expected DEVMODE field. The offset counts bytes from the start of the record, and the name
// serves just the failure message, so a wrong name does not change what is compared.
struct Field {
  const char* name;
  std::size_t offset;
  int width;  // 2 or 4; a 2-byte field is compared as its 16 bits
  LONG expected;
};

// Any width other than 2 is read as 4 bytes, so a mistyped width would take in the neighbouring
// field as well.
LONG FieldOf(const BYTE* devMode, const Field& f) {
  return f.width == 2 ? static_cast<LONG>(LoadLE16(devMode + f.offset)) : static_cast<LONG>(LoadLE32(devMode + f.offset));
}

// Reads a 16-bit text field up to its first zero, or 32 characters at most, since a name that
// fills its field has no terminator.
std::u16string TextAt(const BYTE* devMode, std::size_t offset) {
  std::u16string text;
  for (std::size_t i = 0; i < 32 && LoadLE16(devMode + offset + 2 * i); ++i)
    text += static_cast<char16_t>(LoadLE16(devMode + offset + 2 * i));
  return text;
}

// The defaults every model gives, by DEVMODE offset.
const Field kCommonDefaults[] = {
    {"dmSpecVersion", 64, 2, 0x401},   {"dmDriverVersion", 66, 2, 0x510}, {"dmSize", 68, 2, 220},
    {"dmDriverExtra", 70, 2, 796},     {"dmFields", 72, 4, 0x0780AF1F},   {"dmOrientation", 76, 2, 1},
    {"dmScale", 84, 2, 100},           {"dmCopies", 86, 2, 1},            {"dmDefaultSource", 88, 2, 7},
    {"dmPrintQuality", 90, 2, 720},    {"dmColor", 92, 2, 2},             {"dmDuplex", 94, 2, 1},
    {"dmYResolution", 96, 2, 720},     {"dmTTOption", 98, 2, 0},          {"dmCollate", 100, 2, 0},
    {"dmICMMethod", 188, 4, 3},        {"dmICMIntent", 192, 4, 2},        {"dmMediaType", 196, 4, 1},
    {"dmDitherType", 200, 4, 5},       {"LeadingVersion", 220, 2, 0x1000}, {"OptionFlagsA", 288, 4, 0},
    {"SettingsMode", 320, 2, 0},       {"SourceIndex", 324, 2, 0},        {"ModeSelector", 326, 2, 0},
    {"PrintFlagsB", 460, 4, 80},       {"Word464", 464, 4, 0},            {"PrintFlagsC", 468, 4, 0},
    {"PrintFlagsD", 472, 4, 0},        {"PaperGroup", 476, 2, 0},         {"Text736", 736, 4, 2},
    {"Text740", 740, 4, 2},            {"Text744", 744, 4, 2},            {"TextFlags", 748, 4, 0},
    {"ResolutionX", 784, 4, 720},      {"ResolutionY", 788, 4, 720},      {"BaseResolutionX", 800, 4, 720},
    {"BaseResolutionY", 804, 4, 720},  {"LayoutMode", 872, 2, 1},         {"OptionFlagsB", 880, 4, 0},
    {"OptionFlagsC", 884, 4, 0},       {"OptionFlagsD", 888, 4, 0},       {"ScalePercent", 892, 2, 100},
    {"BindingEdge", 900, 2, 0},        {"WatermarkIndex", 904, 2, 0},     {"WatermarkFlags", 908, 4, 0},
    {"WatermarkSize", 932, 2, 50},     {"Word934", 934, 2, 20},           {"WatermarkAspect", 936, 2, 0},
    {"DialogFlags", 944, 4, 0},        {"TrailingVersion", 1014, 2, 0x1000},
    // The page on the feeder at 720 dpi: the frame's margins (42, 42, 42,
    // 198 in 1/360 inch) in dots, no binding, the page drawn at full size.
    {"RaisedTop", 780, 4, 0},          {"AreaRectA.left", 816, 4, 84},    {"AreaRectA.top", 820, 4, 84},
    {"AreaRectA.right", 824, 4, 84},   {"AreaRectA.bottom", 828, 4, 396}, {"AreaRectB.left", 832, 4, 0},
    {"AreaRectB.top", 836, 4, 0},      {"AreaRectB.right", 840, 4, 0},    {"AreaRectB.bottom", 844, 4, 0},
    {"AreaRect2.left", 856, 4, 84},    {"AreaRect2.top", 860, 4, 84},     {"AreaRect2.right", 864, 4, 84},
    {"AreaRect2.bottom", 868, 4, 396},
};

// What differs between the user's measurement systems.
const Field kMetricDefaults[] = {
    {"dmPaperSize", 78, 2, 9},          {"dmPaperLength", 80, 2, 2970},     {"dmPaperWidth", 82, 2, 2100},
    {"PaperIndex", 322, 2, 0},          {"UserPaperWidth", 768, 4, 2100},   {"UserPaperLength", 772, 4, 2970},
    {"UserPaperUnit", 776, 2, 1},       {"OutputPaperSize", 778, 2, 9},     {"UnitFlags", 896, 4, 16},
    {"BindingMargin", 902, 2, 30},
    // A4 (2976 x 4209) at 720 dpi.
    {"AreaExtentX", 808, 4, 5952},      {"AreaExtentY", 812, 4, 8418},      {"AreaExtent2X", 848, 4, 5952},
    {"AreaExtent2Y", 852, 4, 8418},     {"ScaledWidth", 792, 4, 5784},      {"ScaledHeight", 796, 4, 7938},
};
// The dm fields stay in 0.1 mm in both systems, while the user's paper size and the binding margin
// change unit: Letter is 2159 in dmPaperWidth but 850, in 0.01 inch, in UserPaperWidth. The scaled
// size is the area less the margins: 6120 - 84 - 84 = 5952 across and 7920 - 84 - 396 = 7440 down.
const Field kInchDefaults[] = {
    {"dmPaperSize", 78, 2, 1},          {"dmPaperLength", 80, 2, 2794},     {"dmPaperWidth", 82, 2, 2159},
    {"PaperIndex", 322, 2, 1},          {"UserPaperWidth", 768, 4, 850},    {"UserPaperLength", 772, 4, 1100},
    {"UserPaperUnit", 776, 2, 2},       {"OutputPaperSize", 778, 2, 1},     {"UnitFlags", 896, 4, 0},
    {"BindingMargin", 902, 2, 12},
    // Letter (3060 x 3960) at 720 dpi.
    {"AreaExtentX", 808, 4, 6120},      {"AreaExtentY", 812, 4, 7920},      {"AreaExtent2X", 848, 4, 6120},
    {"AreaExtent2Y", 852, 4, 7920},     {"ScaledWidth", 792, 4, 5952},      {"ScaledHeight", 796, 4, 7440},
};

// Taking the array by reference lets the compiler supply its length, so a row added to a table is
// checked without a count to keep up to date.
template <std::size_t N>
void ExpectFields(const BYTE* devMode, const Field (&fields)[N], const char* context) {
  // EXPECT rather than ASSERT, so that one wrong field does not hide the ones after it.
  for (const Field& f : fields) EXPECT_EQ(FieldOf(devMode, f), f.expected) << f.name << " (" << context << ")";
}

// The shipped D1 installed from the build's driver folder into the test's
// machine root, as the printer set-up installs it.
class InstalledPrinterTest : public testing::Test {
 protected:
  // The machine root is reset first so that no printer of an earlier test remains. The folder is
  // emptied because copy_file fails on a file that already exists. XDG_DATA_HOME must be set, as
  // the path is built from it directly.
  void SetUp() override {
    DriverTestPrinter::ResetMachine();
    folder = fs::path(std::getenv("XDG_DATA_HOME")) / "shipped-driver";
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* name : {"discjet-d1.ini", "discjet-d1.cfg"})
      fs::copy_file(BuiltDriverFolder() / name, folder / name);
    fs::copy_file(PRAVREG_MODULE_PATH, folder / "libpravreg.so");
    // The set-up installs only modules that load with their entry points.
    fs::copy_file(STAND_IN_GRAPHICS_MODULE, folder / "libpravgfx.so");
    fs::copy_file(STAND_IN_CONFIGURATION_MODULE, folder / "libpravui.so");
    std::string message;
    // The set-up answers 0 on success; otherwise its message goes into the test's failure text.
    ASSERT_EQ(InstallShippedPrinter(folder.string(), ShippedPrinter{}, &message), 0u) << message;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Ondix DiscJet D1"), &printer, nullptr));
  }
  // GoogleTest calls this even when an ASSERT in SetUp has failed, so the handle may still be
  // null.
  void TearDown() override {
    if (printer) ClosePrinter(printer);
  }
  fs::path folder;
  HANDLE printer = nullptr;
};

// Goes the whole way from the installed files through the spooler handle to the settings, once for
// each measurement system. The common table must hold in both, and the second table is chosen by
// locale.
TEST_F(InstalledPrinterTest, ANewSettingsObjectStartsFromTheModelDefaults) {
  struct Locale {
    const char* locale;
    const Field* fields;
    std::size_t count;
  };
  // The tables are kept as pointers, which lose the array length, so the count is stored beside
  // each and the loop below does the work of ExpectFields.
  const Locale locales[] = {{"de_DE.UTF-8", kMetricDefaults, std::size(kMetricDefaults)},
                            {"en_US.UTF-8", kInchDefaults, std::size(kInchDefaults)}};
  for (const Locale& l : locales) {
    // Set before the object is made, since the paper, the units and the binding margin are chosen
    // at that moment.
    UseMeasurementLocale(l.locale);
    SettingsPtr settings(CreateDriverSettings(nullptr, printer, nullptr, nullptr));
    ASSERT_TRUE(settings);
    // This points into the settings' own record, so it is good only as long as this round's
    // settings object lives.
    const BYTE* dm = reinterpret_cast<const BYTE*>(settings->GetDevMode());
    ExpectFields(dm, kCommonDefaults, l.locale);
    for (std::size_t i = 0; i < l.count; ++i)
      EXPECT_EQ(FieldOf(dm, l.fields[i]), l.fields[i].expected) << l.fields[i].name << " (" << l.locale << ")";
    EXPECT_EQ(TextAt(dm, 0), u"Ondix DiscJet D1");    // dmDeviceName, the printer's
    EXPECT_EQ(TextAt(dm, 224), u"Ondix DiscJet D1");  // DriverName, the driver's
    EXPECT_EQ(TextAt(dm, 102), u"");                  // dmFormName
    // The ink codes are single bytes, compared as a block at offset 304.
    const BYTE inks[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(std::memcmp(dm + 304, inks, 6), 0);
    // The mode row the model marks for plain paper, the feeder's media.
    EXPECT_TRUE(settings->CompareRow128(1, dm + 328, 128));
    // No resource library is installed: English and a black watermark.
    EXPECT_EQ(LoadLE16(dm + 222), 1033);
    EXPECT_EQ(LoadLE32(dm + 928), 0u);
  }
}

// Fixes the metric system before a test body makes its printer, so these tests can rely on
// kMetricDefaults.
class DefaultsTest : public testing::Test {
 protected:
  void SetUp() override { UseMeasurementLocale("de_DE.UTF-8"); }
};

// Compares only the metric table and a few fields of its own, not the common table.
TEST_F(DefaultsTest, TheSecondModelStartsOnItsOwnDefaultsAndFlags) {
  SettingsTestPrinter printer(SettingsTestPrinter::DataFile(), BuiltModel("discjet-d2"));
  SettingsPtr settings = printer.Create();
  ASSERT_TRUE(settings);
  const BYTE* dm = reinterpret_cast<const BYTE*>(settings->GetDevMode());
  ExpectFields(dm, kMetricDefaults, "D2");
  EXPECT_EQ(LoadLE32(dm + 456), 16u);  // model flag 0x200000 at 20
  EXPECT_TRUE(settings->CompareRow128(1, dm + 328, 128));
  EXPECT_EQ(settings->GetModeSelector(), 0);
  // The test resource library: Japanese, and "R" for watermark 0.
  EXPECT_EQ(LoadLE16(dm + 222), 0x411);
  EXPECT_EQ(LoadLE32(dm + 928), 0xFF0000u);
}

// The default print flags are 80, that is 64 + 16. NoBidComm=1 takes away the 64 and leaves 16,
// and the option value becomes 15. A value of 0 must act just like a missing section.
TEST_F(DefaultsTest, NoBidCommChangesTheBidirectionalDefaults) {
  struct Case {
    const char* section;
    LONG optionValue, flagsB;
  };
  const Case cases[] = {{"[ModelInfo]\nNoBidComm=1\n", 15, 16}, {"[ModelInfo]\nNoBidComm=0\n", 0, 80}, {"", 0, 80}};
  for (const Case& c : cases) {
    SettingsTestPrinter printer(SettingsTestPrinter::DataFile(c.section), BuiltModel("discjet-d1"));
    SettingsPtr settings = printer.Create();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->GetOptionValueA(), c.optionValue) << c.section;
    EXPECT_EQ(settings->GetPrintFlagsB(), c.flagsB) << c.section;
  }
}

// Building defaults needs a full record of its own, so this checks that the work on it does not
// leak into the current one. Copies and a print flag are moved off their defaults first, or a leak
// could not be seen.
TEST_F(DefaultsTest, BuiltDefaultsLeaveTheCurrentSettingsAlone) {
  SettingsTestPrinter printer(SettingsTestPrinter::DataFile(), BuiltModel("discjet-d1"));
  SettingsPtr settings = printer.Create();
  ASSERT_TRUE(settings);
  settings->SetCopies(7);
  const BYTE pmFlag[2] = {0x40, 0};  // "PMFlag": flag 0x40 on, 0x80 off
  settings->SetValue(nullptr, nullptr, 107, REG_BINARY, pmFlag, 2, 4);
  // Turns on the very flag that the stored value has off, so the current settings and the built
  // defaults must disagree about 0x80.
  settings->ChangePrintFlagsB(0x80, 1);
  std::vector<BYTE> before(1016);
  settings->CopyDevMode(before.data());
  // 1016 is the public part of 220 bytes plus the driver's 796. The 0xEE filling keeps a field
  // that was never written from passing as zero.
  std::vector<BYTE> built(1016, 0xEE);
  ASSERT_TRUE(settings->BuildDefaultDevMode(built.data()));
  std::vector<BYTE> after(1016);
  settings->CopyDevMode(after.data());
  EXPECT_EQ(after, before);
  EXPECT_EQ(LoadLE16(&built[86]), 1);
  // Of the two flags only 0x40 may be on: the built record follows the stored value and not the
  // 0x80 set by hand above.
  EXPECT_EQ(LoadLE32(&built[460]) & 0xC0, 0x40u);
  EXPECT_FALSE(settings->BuildDefaultDevMode(nullptr));
}

// Three sources meet in a reset: copies come from the defaults, the dialog flags from the current
// settings, and some print flags from the user's stored value 107.
TEST_F(DefaultsTest, AResetKeepsTheMessageFlagsAndTakesThePmFlagBits) {
  SettingsTestPrinter printer(SettingsTestPrinter::DataFile(), BuiltModel("discjet-d1"));
  SettingsPtr settings = printer.Create();
  ASSERT_TRUE(settings);
  settings->WriteMessageDialogFlags(0x21);
  settings->SetDialogFlags(0x8);
  settings->SetCopies(3);
  const BYTE pmFlag[2] = {0x5, 0};  // flags 1 and 4
  settings->SetValue(nullptr, nullptr, 107, REG_BINARY, pmFlag, 2, 4);
  EXPECT_TRUE(settings->ResetToDefaultsKeepingFlags());
  EXPECT_EQ(settings->GetCopies(), 1);
  EXPECT_EQ(settings->GetDialogFlags(), 0x8);
  EXPECT_TRUE(settings->TestPrintFlagsB(64));
  // The plain defaults are 80 and do not contain 2048, so this is the bit that shows the stored
  // value was read. Bit 64 is part of the defaults anyway.
  EXPECT_TRUE(settings->TestPrintFlagsB(2048));
  LONG stored = 0;
  EXPECT_TRUE(settings->ReadMessageDialogFlags(&stored));
  // The stored message flags are a separate value from the dialog flags in the record: 0x21 must
  // survive the reset although the record holds 0x8.
  EXPECT_EQ(stored, 0x21);
}

// The inner block destroys the first settings object, so the second can know 0x12 only from what
// was stored for the user. The printer is shared by both and outlives them.
TEST_F(DefaultsTest, TheMessageFlagsOfTheUserAreTakenWhenTheObjectIsMade) {
  SettingsTestPrinter printer(SettingsTestPrinter::DataFile(), BuiltModel("discjet-d1"));
  {
    SettingsPtr settings = printer.Create();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->GetDialogFlags(), 0);
    settings->WriteMessageDialogFlags(0x12);
  }
  SettingsPtr settings = printer.Create();
  EXPECT_EQ(settings->GetDialogFlags(), 0x12);
}

// A saved setting replaces the print fields, but the dialog flags and the device name stay those
// of the current object. Both are changed after the record is taken, so the old values in the
// record would show if they were loaded.
TEST_F(DefaultsTest, ASavedSettingLoadsWithTheCurrentFlagsAndName) {
  SettingsTestPrinter printer(SettingsTestPrinter::DataFile(), BuiltModel("discjet-d1"));
  SettingsPtr settings = printer.Create();
  ASSERT_TRUE(settings);
  // The record is longer than the 1016 bytes that CopyDevMode fills; the rest stays zero.
  std::vector<BYTE> record(2064, 0);
  settings->SetCopies(5);
  settings->CopyDevMode(record.data());
  LONG id = 0;
  ASSERT_EQ(settings->StoreSaved(u"Five copies", nullptr, record.data(), &id, 0), 1);
  settings->SetCopies(1);
  settings->SetDialogFlags(0x40);
  settings->SetDeviceName(u"Renamed");
  // The argument is a position in the list and not the id from StoreSaved: with one setting
  // stored, 0 is found and 1 is not.
  EXPECT_FALSE(settings->LoadSavedSetting(1));  // no such setting: nothing changes
  EXPECT_EQ(settings->GetCopies(), 1);
  EXPECT_TRUE(settings->LoadSavedSetting(0));
  EXPECT_EQ(settings->GetCopies(), 5);
  EXPECT_EQ(settings->GetDialogFlags(), 0x40);
  EXPECT_EQ(TextAt(reinterpret_cast<const BYTE*>(settings->GetDevMode()), 0), u"Renamed");
  EXPECT_TRUE(settings->IsSavedSettingSelected());
  // The id that StoreSaved handed out is what identifies the selected setting afterwards, whatever
  // its position.
  EXPECT_EQ(settings->GetSavedSettingId(), id);
  WCHAR name[32] = {};
  EXPECT_TRUE(settings->GetSelectedSavedSettingName(name, 32));
  EXPECT_EQ(std::u16string(name), u"Five copies");
}

TEST_F(DefaultsTest, AnInkSetIsRecordedOnlyWhenItChanges) {
  // Two ink sets: the user settings file is named per ink set.
  std::string dataFile = SettingsTestPrinter::DataFile();
  // 18 is the length of the line being replaced, with its line end. The data file must contain
  // that line, as replace throws when find comes back with nothing. The two new keys spell out the
  // ink codes of the two sets, which differ in the last code, 06 against 07.
  dataFile.replace(dataFile.find("UcfFileI=user.ucf\n"), 18,
                   "UcfFileI=user.ucf\nUcfFileI010203040506=user1.ucf\nUcfFileI010203040507=user2.ucf\n");
  SettingsTestPrinter printer(dataFile,
                              std::string("model ink_word=6 ink_mask=0x3F\ncount k4=1 k5=1\n"
                                          "inkset codes=01,02,03,04,05,06\ninkset codes=01,02,03,04,05,07\n"
                                          "source number=7\npaper size=9 sources=0x3 measure=1\n"
                                          "media id=1 sources=0x3\nmode240 quality=2 media=1 sources=0x3 colours=2\n"
                                          "mode group=1 code=0 quality=2 media=1 colour=1\n"));
  SettingsPtr settings = printer.Create();
  ASSERT_TRUE(settings);
  EXPECT_FALSE(settings->IsInkSetChanged());
  // Choosing the set already in use answers false and must not write value 108, which the failing
  // query below confirms.
  EXPECT_FALSE(settings->SelectInkSetRow(0));  // already the recorded one
  BYTE stored[32] = {};
  DWORD size = sizeof stored;
  EXPECT_NE(settings->QueryValue(nullptr, nullptr, 108, stored, &size, 0), ERROR_SUCCESS);
  EXPECT_TRUE(settings->SelectInkSetRow(1));
  ASSERT_EQ(settings->QueryValue(nullptr, nullptr, 108, stored, &size, 0), ERROR_SUCCESS);
  // The stored value starts with the row number and the count of codes, 4 bytes each, followed by
  // one byte per code. So the sixth code is at 8 + 5, and 7 there tells the second set from the
  // first.
  EXPECT_EQ(LoadLE32(stored), 1u);
  EXPECT_EQ(LoadLE32(stored + 4), 6u);
  EXPECT_EQ(stored[8 + 5], 7);
  EXPECT_TRUE(settings->IsInkSetChanged());
}

// The halving arrives in two steps: ApplyModeResolution changes the public quality fields to 360,
// and the driver's own resolution follows when the page geometry is refreshed.
TEST_F(DefaultsTest, APosterPrintsA720ModeAtHalfTheResolution) {
  SettingsTestPrinter printer(SettingsTestPrinter::DataFile(), BuiltModel("discjet-d1"));
  SettingsPtr settings = printer.Create();
  ASSERT_TRUE(settings);
  // The qualified name calls the plain field setter of the base class, so just the layout field
  // changes here and the steps after it can be checked one by one.
  settings->CDevModeFields::SetLayoutMode(-1);
  settings->ApplyModeResolution();
  EXPECT_EQ(settings->GetPrintQuality(), 360);
  EXPECT_EQ(settings->GetYResolution(), 360);
  SIZE resolution{};
  settings->GetResolution(&resolution);
  EXPECT_EQ(resolution.cx, 720);
  settings->GetBaseResolution(&resolution);
  // Both driver resolutions must still be 720 at this point, before the refresh.
  EXPECT_EQ(resolution.cx, 720);
  settings->RefreshPageGeometry();
  settings->GetResolution(&resolution);
  EXPECT_EQ(resolution.cx, 360);
  EXPECT_EQ(resolution.cy, 360);
  // A fine mode is not halved.
  settings->SetOption(2, 3);
  // The layout is still the poster's, yet 1440 stays whole. No separate refresh is called here:
  // SetOption itself must bring the resolution along.
  EXPECT_EQ(settings->GetPrintQuality(), 1440);
  settings->GetResolution(&resolution);
  EXPECT_EQ(resolution.cx, 1440);
}

}  // namespace
