// The settings object: making it, the names of the page lists, its
// registry and support values, and what it answers from the driver data
// file and the spooler.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/ui/settings/SettingsForwarders.h"
#include "driver/ui/settings/tests/SettingsTestPrinter.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/types/WinError.h"
#include "platform/print/WinSpool.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/files/SpecialFolders.h"

namespace fs = std::filesystem;

namespace {

// The name functions fill one flat buffer with slots of fixed width: slot 1 of a 24-character list
// starts at character 24. The text is read up to its terminator, so each slot must hold one.
std::u16string Slot(const WCHAR* buffer, std::size_t slot, std::size_t chars) {
  return std::u16string(buffer + slot * chars);
}

// Stores a DEVMODE as the printer's own.
void StorePrinterDevMode(HANDLE printer, const std::vector<BYTE>& devMode) {
  // The first call passes no buffer and only learns the size. The record is then read whole,
  // because SetPrinterW at level 2 takes all the printer's fields, and the ones not meant to
  // change have to go back as they were.
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterW(printer, 2, info.data(), needed, &needed));
  auto* p = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
  // Only the pointer is replaced; the record does not own the bytes, so devMode has to live until
  // SetPrinterW returns.
  p->pDevMode = reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(devMode.data()));
  ASSERT_TRUE(SetPrinterW(printer, 2, info.data(), 0));
}

// Builds a test printer from a data file and a model, then a settings object on top of it. Nothing
// exists until a test calls Make or MakeFromSource, and a test may call them repeatedly to start
// again with other contents.
class DriverSettingsTest : public testing::Test {
 protected:
  void SetUp() override { UseMeasurementLocale("de_DE.UTF-8"); }
  void Make(const std::string& extraSections = "", const char* model = "discjet-d1") {
    // The old settings object was made from the old printer's handle, so it goes before that
    // printer is replaced.
    settings.reset();
    printer = std::make_unique<SettingsTestPrinter>(SettingsTestPrinter::DataFile(extraSections), BuiltModel(model));
    settings = printer->Create();
    ASSERT_TRUE(settings);
  }
  // Takes the model as source text instead of the name of a built one, for tests that need
  // particular flags or sources.
  void MakeFromSource(const std::string& modelSource, const std::string& extraSections = "") {
    settings.reset();
    printer = std::make_unique<SettingsTestPrinter>(SettingsTestPrinter::DataFile(extraSections), modelSource);
    settings = printer->Create();
    ASSERT_TRUE(settings);
  }
  // Declared before the settings so that it is destroyed after them: members are destroyed in
  // reverse order.
  std::unique_ptr<SettingsTestPrinter> printer;
  SettingsPtr settings;
};

// A small model with the option flags the registry values depend on.
std::string ModelWithFlags(const std::string& flags) {
  // The flags are appended to the model line itself, while the other records stay the same for
  // each caller. The text ends with a line break, so a test can add further records, such as a
  // second source, by plain concatenation.
  return "model ink_word=6 ink_mask=0x3F " + flags +
         "\ncount k4=1 k5=1\ninkset codes=01\nsource number=7\npaper size=9 sources=0x3 measure=1\n"
         "media id=1 sources=0x3\nmode240 quality=2 media=1 sources=0x3 colours=2\n"
         "mode group=1 code=0 quality=2 media=1 colour=1\n";
}

// ---- the object ----------------------------------------------------------------

TEST_F(DriverSettingsTest, TheFactoryRefusesAnObjectWithoutPrinter) {
  Make();
  // The names are given, so the missing printer handle is the reason for the null result.
  EXPECT_EQ(CreateDriverSettings(nullptr, nullptr, u"x", u"y"), nullptr);
  EXPECT_TRUE(DeleteDriverSettings(nullptr));
}

TEST_F(DriverSettingsTest, ACallersBufferIsBorrowedAndGetsTheDriversName) {
  Make();
  std::vector<BYTE> buffer(1016, 0);
  SettingsPtr borrowed(CreateDriverSettings(buffer.data(), printer->Handle(), printer->PrinterName().c_str(),
                                            DriverTestPrinter::kDriver));
  ASSERT_TRUE(borrowed);
  // The object works directly in the caller's memory and makes no copy, so the buffer has to stay
  // valid for as long as the object does.
  EXPECT_EQ(reinterpret_cast<BYTE*>(borrowed->GetDevMode()), buffer.data());
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(&buffer[224])), DriverTestPrinter::kDriver);
  EXPECT_EQ(LoadLE16(&buffer[68]), 0);  // no defaults in a caller's buffer
  borrowed.reset();
  EXPECT_EQ(LoadLE16(&buffer[224]), u'T');  // and it outlives the object
}

TEST_F(DriverSettingsTest, NamesComeFromTheSpoolerAndAreBounded) {
  Make();
  // With both names null, they have to be found through the printer handle.
  SettingsPtr named(CreateDriverSettings(nullptr, printer->Handle(), nullptr, nullptr));
  ASSERT_TRUE(named);
  EXPECT_EQ(std::u16string(named->GetPrinterName()), printer->PrinterName());
  EXPECT_EQ(std::u16string(named->CDevModeFields::GetDriverName()), DriverTestPrinter::kDriver);
  // Of 300 characters 259 remain, which together with the terminator fill 260.
  const std::u16string longName(300, u'n');
  SettingsPtr cut(CreateDriverSettings(nullptr, printer->Handle(), longName.c_str(), DriverTestPrinter::kDriver));
  ASSERT_TRUE(cut);
  EXPECT_EQ(std::u16string(cut->GetPrinterName()), longName.substr(0, 259));
}

TEST_F(DriverSettingsTest, ThePrintersStoredDevModeIsTakenWhenItIsTheDriversOwn) {
  Make();
  std::vector<BYTE> stored(1016);
  // Nine copies differ from the default of one, so the count tells below whether the stored
  // settings were taken or the defaults.
  settings->SetCopies(9);
  settings->CopyDevMode(stored.data());
  StorePrinterDevMode(printer->Handle(), stored);
  EXPECT_EQ(printer->Create()->GetCopies(), 9);
  // Offset 224 holds the first letter of the driver name. With it changed, the stored buffer is
  // ignored as a whole and the copies return to 1.
  StoreLE16(&stored[224], u'X');  // another driver's
  StorePrinterDevMode(printer->Handle(), stored);
  EXPECT_EQ(printer->Create()->GetCopies(), 1);
}

// Without names and a buffer of the caller's, the names and the stored
// settings both come from the spooler's information about the printer,
// however long its record has grown (a comment of thousands of characters).
TEST_F(DriverSettingsTest, NamesAndStoredSettingsComeFromTheSpoolerWhateverTheRecordsSize) {
  Make();
  std::vector<BYTE> stored(1016);
  settings->SetCopies(7);
  settings->CopyDevMode(stored.data());
  StorePrinterDevMode(printer->Handle(), stored);
  for (const std::size_t commentChars : {std::size_t{0}, std::size_t{6000}}) {
    // The size is asked for again in each round, since the record grows with the comment: 6000
    // characters add 12000 bytes.
    DWORD needed = 0;
    GetPrinterW(printer->Handle(), 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    ASSERT_TRUE(GetPrinterW(printer->Handle(), 2, info.data(), needed, &needed));
    const std::u16string comment(commentChars, u'c');
    // The comment string is declared in the loop body before the call, so the pointer stays valid
    // until SetPrinterW has returned.
    reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pComment = const_cast<LPWSTR>(comment.c_str());
    ASSERT_TRUE(SetPrinterW(printer->Handle(), 2, info.data(), 0));

    SettingsPtr fromSpooler(CreateDriverSettings(nullptr, printer->Handle(), nullptr, nullptr));
    ASSERT_TRUE(fromSpooler) << commentChars;
    EXPECT_EQ(std::u16string(fromSpooler->GetPrinterName()), printer->PrinterName());
    EXPECT_EQ(std::u16string(fromSpooler->CDevModeFields::GetDriverName()), DriverTestPrinter::kDriver);
    EXPECT_EQ(fromSpooler->GetCopies(), 7) << commentChars;
    WCHAR driverName[64] = {};
    // One of the two names can be left out by passing null and a length of 0.
    EXPECT_TRUE(fromSpooler->GetPrinterAndDriverNames(nullptr, 0, driverName, 64));
    EXPECT_EQ(std::u16string(driverName), DriverTestPrinter::kDriver);
  }
}

// ---- names for the page lists ---------------------------------------------------

TEST_F(DriverSettingsTest, SourcesAreNamedInSlotsOf24Characters) {
  Make();
  // A null buffer asks for the number of slots, from which a caller works out the size to
  // allocate: here 2 * 24 characters.
  EXPECT_EQ(settings->GetSourceNames(nullptr, nullptr), 2);
  WCHAR names[2 * 24] = {};
  ASSERT_EQ(settings->GetSourceNames(names, nullptr), 2);
  EXPECT_EQ(Slot(names, 0, 24), u"Sheet feeder");
  EXPECT_EQ(Slot(names, 1, 24), u"CD/DVD tray, the long n");  // cut to 23 and terminated
}

TEST_F(DriverSettingsTest, SourcesOfTheHeadRecordAreListedOnlyWhenItEnablesThem) {
  // The added source carries flag 0x8000 and stays out of the list until the head record is
  // written, so the first count is 1.
  MakeFromSource(ModelWithFlags("flags20=2") + "source number=4 code=5 flags=0x8000\n");
  EXPECT_EQ(settings->GetSourceNames(nullptr, nullptr), 1);
  // In this 112-byte record only the two 32-bit words at 56 and 60 are set. It is stored as value
  // 116, and the same settings object sees the change without being made again.
  BYTE head[112] = {};
  StoreLE32(head + 56, 1);
  StoreLE32(head + 60, 1);
  settings->SetValue(nullptr, nullptr, 116, REG_BINARY, head, sizeof head, 4);
  EXPECT_TRUE(settings->IsHeadRecordEnabling());
  EXPECT_EQ(settings->GetSourceNames(nullptr, nullptr), 2);
}

TEST_F(DriverSettingsTest, PapersOfTheSourceAreNamedWithTheUsersOwnAfterThem) {
  Make();
  // The user's paper is added before the list is asked for; it takes the fifth slot, after the
  // model's four entries.
  ASSERT_EQ(settings->AddUserPaper(u"My card", 1000, 1500, 1, 0), 1);
  WCHAR names[8 * 64] = {};
  ASSERT_EQ(settings->GetPaperNames(names, nullptr), 5);
  const std::u16string expected[] = {u"A4", u"Letter", u"Postcard", u"User-defined size", u"My card"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(Slot(names, i, 64), expected[i]);
  EXPECT_EQ(settings->GetPaperNames(nullptr, nullptr), 5);
  // The tray with the second bits of its paper group: A4 only, and the tray
  // takes no user sizes.
  settings->SetDefaultSource(4, 1);
  settings->SetDialogFlags(8);
  EXPECT_EQ(settings->GetPaperNames(nullptr, nullptr), 1);
}

// The availability words hold two bits for each of the first sixteen
// sources: a seventeenth source lists no paper instead of shifting past
// the word.
TEST(PaperNames, ASourcePastTheSixteenthListsNoPaper) {
  // This test does not use the fixture, so it sets the locale itself before the settings are made.
  UseMeasurementLocale("de_DE.UTF-8");
  std::string model = "model ink_word=6 ink_mask=0x3F\ncount k4=1 k5=1\ninkset codes=01,02,03,04,05,06\n";
  // Makes seventeen sources, numbered 20 to 36. Source 35 has index 15 and uses bits 30 and 31 of
  // the availability word; source 36 has index 16 and would need bit 32, which a 32-bit word
  // lacks.
  for (int number = 20; number < 37; ++number) model += "source number=" + std::to_string(number) + "\n";
  model +=
      "paper size=9 width=2976 height=4209 sources=0xFFFFFFFF measure=1\n"
      "media id=1 sources=0xFFFFFFFF\nmode240 quality=2 media=1 sources=0xFFFFFFFF colours=2\n"
      "mode group=1 code=0 quality=2 media=1 colour=1\n";
  SettingsTestPrinter printer(SettingsTestPrinter::DataFile(), model);
  SettingsPtr settings = printer.Create();
  ASSERT_TRUE(settings);
  settings->CDevModeFields::SetDefaultSource(35);
  EXPECT_EQ(settings->GetPaperNames(nullptr, nullptr), 1) << "the sixteenth source";
  // Both dialog flag settings are tried, so that neither way of choosing the bits shifts too far.
  for (LONG flags : {0, 8}) {
    settings->SetDialogFlags(flags);
    settings->CDevModeFields::SetDefaultSource(36);
    EXPECT_EQ(settings->GetPaperNames(nullptr, nullptr), 0) << flags;
  }
}

TEST_F(DriverSettingsTest, MediaAndTheCurrentPaperAreNamed) {
  Make();
  WCHAR media[4 * 64] = {};
  ASSERT_EQ(settings->GetMediaNames(media, nullptr), 4);
  EXPECT_EQ(Slot(media, 1, 64), u"Photo paper");
  EXPECT_EQ(Slot(media, 3, 64), u"Glossy printable disc");
  WCHAR current[260];
  // The filler makes it visible how much of the buffer the function writes.
  std::fill(std::begin(current), std::end(current), u'#');
  EXPECT_EQ(settings->GetCurrentPaperName(current, nullptr), 4);
  EXPECT_EQ(std::u16string(current), u"A4");
  ASSERT_EQ(settings->AddUserPaper(u"My card", 1000, 1500, 1, 0), 1);
  // The first user paper is selected by the size number 768, not by its position in the list of
  // names.
  settings->CDevModeFields::SetPaperSize(768);
  settings->GetCurrentPaperName(current, nullptr);
  EXPECT_EQ(std::u16string(current), u"My card");
  settings->CDevModeFields::SetPaperSize(5);
  settings->GetCurrentPaperName(current, nullptr);
  // A paper size without a name leaves an empty string instead of the previous name. The function
  // gets no buffer length, and the last of the 260 characters is cleared as well, so callers have
  // to provide all 260.
  EXPECT_EQ(current[0], 0);
  EXPECT_EQ(current[259], 0);
}

TEST_F(DriverSettingsTest, WithoutTheResourceLibraryNothingIsNamed) {
  Make();
  // The libraries are removed after the settings object was made, so the names must be fetched
  // when they are asked for. The count is then 0 and the caller's buffer keeps its contents.
  fs::remove(printer->Folder() / "res1.bin");
  fs::remove(printer->Folder() / "res2.bin");
  WCHAR names[2 * 24] = {u'#'};
  EXPECT_EQ(settings->GetSourceNames(names, nullptr), 0);
  EXPECT_EQ(names[0], u'#');
}

TEST(DriverSettingsNames, TrimmingKeepsWholeCharacters) {
  struct Case {
    std::u16string text;
    UINT n;
    std::u16string expected;
  };
  // In the last row the character after "ab" is a surrogate pair at units 2 and 3. A cut at 3
  // would leave half of it, so the text shrinks to two units.
  const Case cases[] = {{u"abcdef", 3, u"abc"},
                        {u"abcdef", 0, u""},
                        {u"abc", 5, u"abc"},
                        {u"ab\xD83D\xDE00", 3, u"ab"}};
  for (const Case& c : cases) {
    WCHAR text[16] = {};
    // The copy brings no terminator; it comes from the zeroed array, so a case may have at most 15
    // units.
    std::copy(c.text.begin(), c.text.end(), text);
    EXPECT_EQ(TrimStringToLength(text, 16, c.n), 0);
    EXPECT_EQ(std::u16string(text), c.expected);
  }
  EXPECT_EQ(ItemTextId(10), 1110);
}

// ---- registry and support values ----------------------------------------------

TEST_F(DriverSettingsTest, OptionValuesAreReadAsTheyAreWritten) {
  Make();
  EXPECT_FALSE(settings->IsHjfkOptionSet());
  EXPECT_EQ(settings->SetHjfkOption(1), ERROR_SUCCESS);
  EXPECT_TRUE(settings->IsHjfkOptionSet());
  // 0x10001 has 1 in its low word, so the option still reads as set.
  settings->SetHjfkOption(0x10001);  // only the low 16 bits count
  EXPECT_TRUE(settings->IsHjfkOptionSet());
  // The 77 shows that a failed read does not leave the caller's variable alone: it is set to 0
  // along with the error.
  LONG platen = 77;
  EXPECT_NE(settings->ReadPlatenInfo(&platen), ERROR_SUCCESS);
  EXPECT_EQ(platen, 0);
  // This value needs more than 16 bits and comes back whole, unlike the option above, which is
  // reduced to its low word.
  EXPECT_EQ(settings->WritePlatenInfo(0x12345), ERROR_SUCCESS);
  EXPECT_EQ(settings->ReadPlatenInfo(&platen), ERROR_SUCCESS);
  EXPECT_EQ(platen, 0x12345);
  LONG value = 0;
  EXPECT_EQ(settings->SetValue119(1), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(settings->GetValue119(&value), ERROR_FILE_NOT_FOUND);
  BYTE position[16] = {1, 2, 3};
  EXPECT_EQ(settings->WriteDialogPosition(position), ERROR_SUCCESS);
  BYTE read[16];
  // Most of the stored position is zero, so the buffer starts with another value; otherwise bytes
  // that were not read would pass as correct.
  std::memset(read, 0xEE, sizeof read);
  EXPECT_EQ(settings->ReadDialogPosition(read), ERROR_SUCCESS);
  EXPECT_EQ(std::memcmp(read, position, 16), 0);
}

TEST_F(DriverSettingsTest, InformationBlocksDefaultFromTheModel) {
  // The nines show whether a refused read touches the block: without the model's option it must
  // not.
  BYTE block[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  Make();  // a model without the options
  EXPECT_FALSE(settings->ReadIwfInfo(block));
  EXPECT_EQ(block[0], 9);
  EXPECT_FALSE(settings->WriteIwfInfo(block));
  EXPECT_EQ(settings->ReadRtInfo(), 0);
  EXPECT_FALSE(settings->WriteRtInfo(7));
  MakeFromSource(ModelWithFlags("flags40=3 byte77=3 byte78=2 flags24=0x4000"));
  // FALSE has two meanings. Without the option the block is left alone; with it, but with nothing
  // stored yet, the block is filled with defaults, whose first byte comes from byte77 (3) here and
  // from byte78 (2) for the Ht block.
  EXPECT_FALSE(settings->ReadIwfInfo(block));
  const BYTE iwf[8] = {3, 50, 50, 50, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(block, iwf, 8), 0);
  EXPECT_FALSE(settings->ReadHtInfo(block));
  const BYTE ht[8] = {2, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(block, ht, 8), 0);
  const BYTE written[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Once a block has been written, reading reports TRUE and returns the stored bytes in place of
  // the model's defaults.
  EXPECT_TRUE(settings->WriteHtInfo(written));
  EXPECT_TRUE(settings->ReadHtInfo(block));
  EXPECT_EQ(std::memcmp(block, written, 8), 0);
  EXPECT_TRUE(settings->WriteRtInfo(7));
  EXPECT_EQ(settings->ReadRtInfo(), 7);
}

TEST_F(DriverSettingsTest, TheRegionIsOneOfFiveLetters) {
  struct Case {
    const char* value;
    LONG region;
  };
  // The value must be exactly one capital letter: "a" and "AW" both give 0, the same as a data
  // file without the section.
  const Case cases[] = {{nullptr, 0}, {"A", 1}, {"W", 2}, {"J", 3}, {"P", 4}, {"L", 5}, {"a", 0}, {"AW", 0}};
  for (const Case& c : cases) {
    Make(c.value ? std::string("[Region Setting]\nRegion=") + c.value + "\n" : "");
    EXPECT_EQ(settings->GetRegion(), c.region) << (c.value ? c.value : "none");
    // The two group checks follow from the number. "W" gives 2 and belongs to the first group, "L"
    // gives 5 and belongs to the second, and region 0 belongs to neither.
    EXPECT_EQ(settings->IsRegion2To4(), c.region >= 2 && c.region <= 4);
    EXPECT_EQ(settings->IsRegion1Or5(), c.region == 1 || c.region == 5);
  }
}

TEST_F(DriverSettingsTest, TheSupportSubKeyPrefersEThenTheSmallestFirstCharacter) {
  Make();
  const std::u16string key = std::u16string(u"SOFTWARE\\Ondix\\") + DriverTestPrinter::kDriver + u" TS_URL";
  // Creates a sub-key below the support key and gives it the URL value; with a null value the
  // sub-key exists but stays empty.
  auto add = [&](const std::u16string& sub, const char16_t* value) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (key + u"\\" + sub).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &k, nullptr),
              ERROR_SUCCESS);
    if (value)
      RegSetValueExW(k, u"TSupportURL", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                     static_cast<DWORD>((std::char_traits<char16_t>::length(value) + 1) * 2));
    RegCloseKey(k);
  };
  WCHAR name[32] = {}, text[64] = {};
  // Asked before any sub-key exists, when the answer has to be 0.
  EXPECT_EQ(settings->GetSupportValue(u" TS_URL", u"TSupportURL", text, 64, 0), 0);
  add(u"F", u"https://example.invalid/f");
  add(u"D", u"https://example.invalid/d");
  add(u"C", nullptr);            // holds no value
  add(u"\x7F", u"never chosen");  // outside the printable range
  // "C" has the smallest letter but holds no value, and 0x7F is not considered, so "D" wins over
  // "F". The result 2 stands for this fallback; 1 is returned below when "E" is found.
  EXPECT_EQ(settings->FindSupportSubKey(key.c_str(), u"TSupportURL", name, 32, 0), 2);
  EXPECT_EQ(std::u16string(name), u"D");
  EXPECT_EQ(settings->GetSupportValue(u" TS_URL", u"TSupportURL", text, 64, 0), 2);
  EXPECT_EQ(std::u16string(text), u"https://example.invalid/d");
  // "E" now wins although "D" sorts before it, so the preference comes before the order of
  // characters.
  add(u"E", u"https://example.invalid/e");
  EXPECT_EQ(settings->FindSupportSubKey(key.c_str(), u"TSupportURL", name, 32, 0), 1);
  EXPECT_EQ(std::u16string(name), u"E");
  // The maker key's own value, through the utility module and directly.
  HKEY k = nullptr;
  // The key already exists because its sub-keys were created above, so this call opens it and
  // leaves them in place.
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
  const char16_t url[] = u"https://example.invalid/";
  RegSetValueExW(k, u"TSupportURL", 0, REG_SZ, reinterpret_cast<const BYTE*>(url), sizeof url);
  RegCloseKey(k);
  EXPECT_EQ(settings->GetMakerKeyValueA(u" TS_URL", u"TSupportURL", text, 64, 0), 1);
  EXPECT_EQ(std::u16string(text), url);
  EXPECT_EQ(settings->GetMakerKeyValueB(u" TS_URL", u"TSupportURL", text, 64, 0), 1);
  // This test creates no key with this suffix, so the result is 0.
  EXPECT_EQ(settings->GetMakerKeyValueB(u" WEXIL", u"KeyFile", text, 64, 0), 0);
}

TEST_F(DriverSettingsTest, ValuesOfTheSerialNumberNeedOne) {
  MakeFromSource(ModelWithFlags("flags24=0x200000"));
  LONG result = 0;
  WCHAR serial[8] = {};
  // Until a serial number is stored, reading it, reading the result and setting the file name must
  // all fail.
  EXPECT_FALSE(settings->GetSerialNumber(serial, 8));
  EXPECT_FALSE(settings->GetBrsResult(&result));
  EXPECT_FALSE(settings->SetBrsExtractFileName(u"x", 4));
  const char16_t number[] = u"QX1234567";
  // Stores the serial number as value 159. The size is in bytes and includes the terminator, since
  // sizeof is taken of the whole array.
  ASSERT_EQ(settings->SetValueSimple(159, number, sizeof number, 4), ERROR_SUCCESS);
  EXPECT_TRUE(settings->GetSerialNumber(serial, 8));  // cut to the buffer
  // Eight characters of room hold seven of the serial number and the terminator.
  EXPECT_EQ(std::u16string(serial), u"QX12345");
  const char16_t file[] = u"extract.bin";
  // The file name functions take sizes in bytes, whereas GetSerialNumber above takes a length in
  // characters.
  EXPECT_TRUE(settings->SetBrsExtractFileName(file, sizeof file));
  WCHAR read[16] = {};
  EXPECT_TRUE(settings->GetBrsExtractFileName(read, sizeof read));
  EXPECT_EQ(std::u16string(read), file);
  // Only bit 0 of the state word stays; a negative one is left alone.
  EXPECT_TRUE(settings->SetBrsInfo(7));
  NormalizeBrsInfo(settings.get());
  LONG state = 0;
  EXPECT_TRUE(settings->GetBrsInfo(&state));
  EXPECT_EQ(state, 1);
  // Bit 0 of -2 is clear, so masking would turn it into 0; reading -2 back proves that the
  // negative value was skipped.
  settings->SetBrsInfo(-2);
  NormalizeBrsInfo(settings.get());
  settings->GetBrsInfo(&state);
  EXPECT_EQ(state, -2);
}

TEST_F(DriverSettingsTest, TheTempFolderDefaultsToTheWindowsFolderAndIsRemembered) {
  Make();
  WCHAR windows[MAX_PATH] = {}, folder[MAX_PATH] = {};
  GetWindowsDirectoryW(windows, MAX_PATH);
  // Nothing has been stored yet, so this call returns the Windows folder and also writes it as
  // value 114, which the query below reads directly.
  EXPECT_TRUE(settings->GetTempFolder(folder, MAX_PATH));
  EXPECT_EQ(std::u16string(folder), windows);
  WCHAR stored[MAX_PATH] = {};
  DWORD size = sizeof stored;
  EXPECT_EQ(settings->QueryValue(nullptr, nullptr, 114, stored, &size, 0), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(stored), windows);
}

TEST_F(DriverSettingsTest, TheForwardersNeedTheirObjectAndWriteInBothViewsByDefault) {
  Make();
  LONG value = 7;
  DWORD size = sizeof value;
  WCHAR text[8] = {};
  // Each forwarder gets valid arguments apart from the object, so the failure can be put down to
  // the null object.
  EXPECT_FALSE(SetRegistryValueById(nullptr, nullptr, nullptr, 121, REG_DWORD, &value, size, 4));
  EXPECT_FALSE(GetRegistryValueById(nullptr, nullptr, nullptr, 121, &value, &size, 0));
  EXPECT_FALSE(GetRegistryAuxValue(nullptr, 100, &value, &size, 0));
  EXPECT_FALSE(DeleteRegistryValueById(nullptr, nullptr, nullptr, 121, 4));
  EXPECT_FALSE(SetRegistryValueByExtId(nullptr, 259, &value, size, 4));
  EXPECT_FALSE(GetRegistryValueByExtId(nullptr, 259, &value, &size, 0));
  EXPECT_EQ(GetMakerKeyValue(nullptr, u" TS_URL", u"TSupportURL", text, 8), 0);
  EXPECT_FALSE(CreatePrinterKeyWithAcl(nullptr, u"SOFTWARE\\Ondix\\PRINTER\\", 4));
  EXPECT_FALSE(EnsureMakerPrinterKey(nullptr, 4));
  EXPECT_FALSE(CreateMonitorKeyBothViews(nullptr, nullptr, 10, 0, KEY_ALL_ACCESS, nullptr, nullptr));
  EXPECT_FALSE(SetMonitorValueBothViews(nullptr, nullptr, nullptr, 139, REG_DWORD, &value, size));
  EXPECT_FALSE(GetMonitorValue64(nullptr, nullptr, nullptr, 139, &value, &size));
  EXPECT_FALSE(DeleteMonitorValueBothViews(nullptr, nullptr, nullptr, 139));
  EXPECT_FALSE(DeleteMonitorKeyBothViews(nullptr, nullptr, 10));
  EXPECT_FALSE(DeletePortKeyBothViews(nullptr, nullptr, 8));
  // A view the registry does not know writes in both; "PaperCheck" (111)
  // is one of the values that may be deleted.
  EXPECT_TRUE(SetRegistryValueById(settings.get(), nullptr, nullptr, 111, REG_DWORD, &value, size, 9));
  for (DWORD view : {1u, 2u, 9u}) {
    LONG read = 0;
    // The size is both input and output, so it is set again before each read.
    size = sizeof read;
    EXPECT_TRUE(GetRegistryValueById(settings.get(), nullptr, nullptr, 111, &read, &size, view)) << view;
    EXPECT_EQ(read, 7);
  }
  EXPECT_TRUE(DeleteRegistryValueById(settings.get(), nullptr, nullptr, 111, 9));
  // Deleting through the unknown view 9 must have reached both views, as view 2 no longer finds
  // the value either.
  EXPECT_FALSE(GetRegistryValueById(settings.get(), nullptr, nullptr, 111, &value, &size, 2));
}

TEST_F(DriverSettingsTest, TheLanguageOfAFileComesFromItsVersionInformation) {
  Make();
  // 1033, US English, is the answer when there is no file name, and also when the file does not
  // exist.
  EXPECT_EQ(settings->GetFileLanguage(nullptr), 1033);
  const std::u16string library = Utf8ToUtf16((printer->Folder() / "res1.bin").string());
  EXPECT_EQ(settings->GetFileLanguage(library.c_str()), 0x411);
  EXPECT_EQ(settings->GetFileLanguage(u"/no/such/file"), 1033);
}

TEST_F(DriverSettingsTest, ThePrinterRootKeyIsCreatedWhenMissing) {
  Make();
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ondix\\PRINTER");
  // Value 3 is queried without a buffer, just to see whether it can be reached: it fails while the
  // root key is missing and succeeds once the key has been created.
  EXPECT_NE(settings->QueryValue(nullptr, nullptr, 3, nullptr, nullptr, 0), ERROR_SUCCESS);
  EXPECT_TRUE(settings->EnsurePrinterRegistryKey(0));
  EXPECT_EQ(settings->QueryValue(nullptr, nullptr, 3, nullptr, nullptr, 0), ERROR_SUCCESS);
}

// ---- the driver data file, registry values and the printer ---------------------

TEST_F(DriverSettingsTest, TheDriverVersionIsTakenBetweenTwoAnd31Characters) {
  struct Case {
    std::size_t length;
    BOOL result;
  };
  // The lengths lie on both sides of each limit: 1 and 2 at the lower end, 31 and 32 at the upper.
  for (const Case& c : {Case{1, FALSE}, Case{2, TRUE}, Case{31, TRUE}, Case{32, FALSE}, Case{40, FALSE}}) {
    Make("[VersionInformation]\nDriverVersion=" + std::string(c.length, '7') + "\n");
    // There is room for 40 characters and the terminator, so the refusal at 32 and 40 comes from
    // the length rule and not from a full buffer.
    WCHAR text[41] = {};
    EXPECT_EQ(settings->GetDriverVersion(text, 41), c.result) << c.length;
  }
}

TEST_F(DriverSettingsTest, DataFileValuesAndTheClipLanguages) {
  Make("[AvoidClip]\nLcid=1041 1042\n");
  WCHAR text[32] = {};
  // Without a default from the caller, a missing entry yields the text ERROR_DEFAULT; the result
  // counts its 13 characters without the terminator.
  EXPECT_EQ(settings->ReadDataFileString(u"Nowhere", u"Nothing", text, 32, nullptr, nullptr), 13u);
  EXPECT_EQ(std::u16string(text), u"ERROR_DEFAULT");
  EXPECT_EQ(settings->ReadDataFileInt(u"ModelInfo", u"NoBidComm", 4, nullptr), 4u);
  EXPECT_TRUE(settings->IsAvoidClipLanguage(u"1041", 32));
  // The match is looser than equality with a list entry: "0042" is accepted against "1041 1042",
  // while "1099" and "4" are refused.
  EXPECT_TRUE(settings->IsAvoidClipLanguage(u"0042", 32));
  EXPECT_FALSE(settings->IsAvoidClipLanguage(u"1099", 32));
  EXPECT_FALSE(settings->IsAvoidClipLanguage(u"4", 32));
  EXPECT_FALSE(settings->IsAvoidClipLanguage(nullptr, 32));
}

TEST_F(DriverSettingsTest, TheCutterFallsBackOnTheModelFlags) {
  struct Case {
    const char* flags;
    BOOL result;
    LONG value;
  };
  // Without flags the call fails and leaves the 77 in place. 16 makes it succeed with 0, and 48,
  // which is 16 + 32, makes it succeed with 1, so the second bit supplies the value.
  for (const Case& c : {Case{"", FALSE, 77}, Case{"flags28=16", TRUE, 0}, Case{"flags28=48", TRUE, 1}}) {
    MakeFromSource(ModelWithFlags(c.flags));
    LONG value = 77;
    EXPECT_EQ(settings->GetCutterInfo(&value), c.result) << c.flags;
    EXPECT_EQ(value, c.value) << c.flags;
  }
  // The settings still come from the last round, where the flags give 1, so reading 5 shows that
  // the stored value 115 takes precedence over the model.
  const LONG cutter = 5;
  settings->SetValue(nullptr, nullptr, 115, REG_DWORD, &cutter, sizeof cutter, 4);
  LONG value = 0;
  EXPECT_TRUE(settings->GetCutterInfo(&value));
  EXPECT_EQ(value, 5);
}

TEST(DriverSettingsText, BackslashesBecomeCommasWithinTheDestination) {
  WCHAR name[32] = {};
  EXPECT_TRUE(CopyReplacingBackslash(u"\\\\server\\Disc printer", name, 32));
  EXPECT_EQ(std::u16string(name), u",,server,Disc printer");
  WCHAR small[8] = {u'#'};
  // The text does not fit into 8 characters. The call then fails and leaves an empty string rather
  // than a shortened name.
  EXPECT_FALSE(CopyReplacingBackslash(u"\\\\server\\Disc printer", small, 8));
  EXPECT_EQ(small[0], 0);
}

TEST_F(DriverSettingsTest, ThePrintersDevModeIsExchangedWithinItsSize) {
  Make();
  std::vector<BYTE> stored(1016);
  settings->CopyDevMode(stored.data());
  StoreLE32(&stored[188], 2);  // colour management by the system
  StorePrinterDevMode(printer->Handle(), stored);
  std::vector<BYTE> read(2000, 0);
  // A size beyond the 1016 bytes of the driver's buffer is refused; the exact size works.
  EXPECT_FALSE(settings->GetPrinterDevMode(read.data(), 2000));
  EXPECT_TRUE(settings->GetPrinterDevMode(read.data(), 1016));
  EXPECT_EQ(LoadLE32(&read[188]), 2u);
  // Changes the method in the printer's stored DEVMODE from 2 to 3, the driver's own colour
  // management, so the settings have to be read again to see it.
  EXPECT_TRUE(settings->ForceDriverIcmMethod(printer->Handle()));
  settings->GetPrinterDevMode(read.data(), 1016);
  EXPECT_EQ(LoadLE32(&read[188]), 3u);
  EXPECT_TRUE(settings->ForceDriverIcmMethod(printer->Handle()));  // already 3
  // Offset 86 is the number of copies. The refused call with size 2000 comes first, and the value
  // is read back after the valid one.
  StoreLE16(&stored[86], 4);
  EXPECT_FALSE(settings->SetPrinterDevMode(stored.data(), 2000));
  EXPECT_TRUE(settings->SetPrinterDevMode(stored.data(), 1016));
  settings->GetPrinterDevMode(read.data(), 1016);
  EXPECT_EQ(LoadLE16(&read[86]), 4);
  WCHAR printerName[64] = {}, driverName[64] = {};
  EXPECT_TRUE(settings->GetPrinterAndDriverNames(printerName, 64, driverName, 64));
  EXPECT_EQ(std::u16string(driverName), DriverTestPrinter::kDriver);
}

TEST_F(DriverSettingsTest, TheOutputResourceIsNamedByTheInkSetInUse) {
  Make("");
  std::string dataFile = SettingsTestPrinter::DataFile();
  // Inserting the line right before [ExportAPI] makes it the last entry of the section in front.
  // The key ends in the ink codes 01 to 06, two digits each.
  dataFile.insert(dataFile.find("[ExportAPI]"), "OutPutResource010203040506=inks.res\n");
  // The same order as in Make: the settings go before the printer they were made from.
  settings.reset();
  printer = std::make_unique<SettingsTestPrinter>(dataFile, BuiltModel("discjet-d1"));
  settings = printer->Create();
  ASSERT_TRUE(settings);
  WCHAR path[MAX_PATH] = {};
  EXPECT_TRUE(settings->GetOutputResourcePathForInks(path, MAX_PATH));
  // Only the file name is compared, because the folder depends on where the test printer was set
  // up.
  EXPECT_EQ(fs::path(Utf16ToUtf8(path)).filename(), "inks.res");
}

}  // namespace
