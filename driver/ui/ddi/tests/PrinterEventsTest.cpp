// Printer and driver events: the data file's printer data, the tools of
// its tool list, the default-printer marker, and the status components a
// driver event registers and removes.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "driver/ui/config/driverinfo/DriverInfo.h"
#include "driver/ui/ddi/exports/DdiExports.h"
#include "driver/ui/ddi/programs/DriverPrograms.h"
#include "driver/ui/ddi/tests/DdiTestPrinter.h"
#include "platform/system/files/PrivateProfile.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/files/SpecialFolders.h"

namespace fs = std::filesystem;

namespace {

// Sends printer and driver events through the exported entry points and looks at what they leave
// behind. Tests write keys or sections to driver.ini in the printer's folder, raise an event, and
// then read printer data, registry values or the default printer. Programs that an event starts
// are shell scripts made by Recorder; their arguments reach the test through a text file that
// Recorded polls. A record file has to be removed before the next event, or the old text would
// pass for the new.
class PrinterEventsTest : public testing::Test {
 protected:
  void SetUp() override { printer = std::make_unique<DdiTestPrinter>(); }
  void Key(const char16_t* key, const char16_t* value) {
    WritePrivateProfileStringW(kDriverInfoSection, key, value, printer->Path("driver.ini").c_str());
  }
  // A program in the driver's folder that writes its arguments to a file.
  fs::path Recorder(const std::string& name) {
    const fs::path record = printer->Folder() / (name + ".txt");
    const fs::path program = printer->Folder() / name;
    // printf repeats its format for each argument, so the arguments a and b are recorded as a|b|
    // and a space inside one stays visible. The temporary stream closes at the end of the
    // statement, before the script is made executable and run.
    std::ofstream(program) << "#!/bin/sh\nprintf '%s|' \"$@\" > '" << record.string() << "'\n";
    fs::permissions(program, fs::perms::owner_all);
    return record;
  }
  static std::string Recorded(const fs::path& record) {
    // The program may still be running when the event returns, so the file is polled 100 times at
    // 50 ms, about five seconds. A missing or empty file counts as not yet written, and running
    // out of time gives an empty string.
    for (int i = 0; i < 100; ++i) {
      std::ifstream in(record);
      std::string text(std::istreambuf_iterator<char>(in), {});
      if (!text.empty()) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
  }
  BOOL Event(int event, LPARAM param = 0) {
    return DrvPrinterEvent(const_cast<LPWSTR>(printer->PrinterName().c_str()), event, 0, param);
  }
  std::unique_ptr<DdiTestPrinter> printer;
};

TEST_F(PrinterEventsTest, InitializeCopiesTheDataFilesPrinterData) {
  std::ofstream(printer->Folder() / "driver.ini", std::ios::app)
      << "[PrinterDriverData]\nModelCode=D1 disc\nSecond=two\n";
  EXPECT_TRUE(Event(PRINTER_EVENT_INITIALIZE));
  EXPECT_EQ(printer->PrinterData(u"ModelCode"), u"D1 disc");
  EXPECT_EQ(printer->PrinterData(u"Second"), u"two");
  EXPECT_EQ(printer->Dword(107) & 0xFFFF, 1) << "the printer was initialised";
}

TEST_F(PrinterEventsTest, ASectionThatDoesNotFitWritesNothing) {
  std::ofstream data(printer->Folder() / "driver.ini", std::ios::app);
  data << "[PrinterDriverData]\n";
  // The values alone come to 400 * 100 = 40000 characters.
  for (int i = 0; i < 400; ++i) data << "Entry" << i << "=" << std::string(100, 'x') << "\n";
  // Without the close, text could still sit in the stream's buffer when the event reads the file.
  data.close();
  EXPECT_TRUE(Event(PRINTER_EVENT_INITIALIZE));
  // Entry0 by itself is short; it is missing because a section that is too long is dropped as a
  // whole, not cut.
  EXPECT_EQ(printer->PrinterData(u"Entry0"), u"");
}

TEST_F(PrinterEventsTest, TheToolListsStampAndSetupToolsRunWithTheirArguments) {
  const fs::path stamp = Recorder("stamp-test");
  const fs::path setup = Recorder("setup-test");
  Key(u"ExeNameI", u"tools Stamp:stamp-test,Setup:setup-test");
  EXPECT_TRUE(Event(PRINTER_EVENT_INITIALIZE));
  WCHAR system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  EXPECT_EQ(Recorded(stamp), Utf16ToUtf8(system) + "|");
  // The printer name contains spaces and still arrives as one argument, ahead of /s.
  EXPECT_EQ(Recorded(setup), "Test Disc Printer|/s|");

  fs::remove(stamp);
  fs::remove(setup);
  EXPECT_TRUE(Event(PRINTER_EVENT_ADD_CONNECTION));
  // Waiting for the stamp tool's record first gives the event's programs time to run before the
  // absence of the setup record is checked.
  EXPECT_FALSE(Recorded(stamp).empty());
  EXPECT_FALSE(fs::exists(setup)) << "a connection runs only the stamp tool";
  EXPECT_EQ(ToolName(u"a Stamp:one", u"Setup:"), u"");
  EXPECT_EQ(ToolName(u"a Stamp:one", u"Stamp:"), u"one");
}

TEST_F(PrinterEventsTest, DeleteMarksTheDefaultPrinterAndOtherEventsDoNothing) {
  // The maker's pre-install file of the driver, without a mark.
  WCHAR common[MAX_PATH] = {};
  ASSERT_TRUE(GetCommonAppDataPath(common, MAX_PATH));
  const fs::path folder = fs::path(Utf16ToUtf8(common)) / "Ondix" / Utf16ToUtf8(DdiTestPrinter::kDriver);
  fs::create_directories(folder);
  std::ofstream(folder / "Morvan.DAT") << "[Morvan]\n";
  SettingsPtr settings = printer->Create();
  LONG value = -1;
  EXPECT_TRUE(Event(PRINTER_EVENT_DELETE));
  ASSERT_EQ(settings->ReadDefaultPrinterSetting(&value), ERROR_SUCCESS);
  EXPECT_EQ(value, 1);
  // A value that is already there, 5 here, is not replaced by the mark 1.
  settings->WriteDefaultPrinterSetting(5);
  EXPECT_TRUE(Event(PRINTER_EVENT_DELETE));
  settings->ReadDefaultPrinterSetting(&value);
  EXPECT_EQ(value, 5);

  // INITIALIZE makes a marked printer the default and clears the mark.
  settings->WriteDefaultPrinterSetting(1);
  EXPECT_TRUE(Event(PRINTER_EVENT_INITIALIZE));
  settings->ReadDefaultPrinterSetting(&value);
  EXPECT_EQ(value, 0);
  WCHAR name[MAX_PATH] = {};
  DWORD chars = MAX_PATH;
  ASSERT_TRUE(GetDefaultPrinterW(name, &chars));
  EXPECT_EQ(std::u16string(name), u"Test Disc Printer");

  // Old and new attributes are equal, so the event reports no actual change; the call after it
  // passes no structure.
  PRINTER_EVENT_ATTRIBUTES_INFO shared{sizeof shared, PRINTER_ATTRIBUTE_SHARED, PRINTER_ATTRIBUTE_SHARED};
  EXPECT_TRUE(Event(PRINTER_EVENT_ATTRIBUTES_CHANGED, reinterpret_cast<LPARAM>(&shared)));
  EXPECT_TRUE(Event(PRINTER_EVENT_ATTRIBUTES_CHANGED));
  EXPECT_TRUE(Event(PRINTER_EVENT_CACHE_REFRESH));
  EXPECT_TRUE(DrvPrinterEvent(const_cast<LPWSTR>(u"No Such Printer"), PRINTER_EVENT_INITIALIZE, 0, 0));
}

TEST_F(PrinterEventsTest, DriverEventsOfTheInstallerProgramGeneration) {
  const fs::path installer = Recorder("installer-test");
  for (const auto& [key, value] : {std::pair{u"SAInstI", u"installer-test"}, std::pair{u"SADatI", u"installer.dat"},
                                   std::pair{u"QBAPIX", u"4.gen"}, std::pair{u"QBPShareI", u"share.so"},
                                   std::pair{u"QBPSAgentI", u"agent"}, std::pair{u"StatusNCT", u"12"}}) {
    Key(key, value);
  }
  const WString dataFile = printer->Path("driver.ini");
  DRIVER_INFO_3W info{};
  info.cVersion = 3;
  info.pName = const_cast<LPWSTR>(DdiTestPrinter::kDriver);
  info.pDataFile = const_cast<LPWSTR>(dataFile.c_str());
  // The structure is the one that succeeds below: this call fails for its level, 2 instead of 3,
  // and the next for an event code that is neither initialize nor delete.
  EXPECT_FALSE(DrvDriverEvent(DRIVER_EVENT_INITIALIZE, 2, reinterpret_cast<BYTE*>(&info), 0));
  EXPECT_FALSE(DrvDriverEvent(3, 3, reinterpret_cast<BYTE*>(&info), 0));

  EXPECT_TRUE(DrvDriverEvent(DRIVER_EVENT_INITIALIZE, 3, reinterpret_cast<BYTE*>(&info), 0));
  // The space before the bar belongs to the argument itself.
  EXPECT_EQ(Recorded(installer), "/IS:" + (printer->Folder() / "installer.dat").string() + " |");
  // A missing key and a missing value both come back as a dash, so one comparison covers the two.
  auto read = [](const char16_t* key, const char16_t* name) {
    HKEY handle = nullptr;
    WCHAR text[MAX_PATH] = {};
    DWORD size = sizeof text;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return std::u16string(u"-");
    const LONG result = RegQueryValueExW(handle, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(handle);
    return result == ERROR_SUCCESS ? std::u16string(text) : std::u16string(u"-");
  };
  // This system's registry layer leaves the keys of this generation alone.
  EXPECT_EQ(read(u"SOFTWARE\\Ondix\\QbPrinter4\\SHARE4", u"Path"), u"-");

  fs::remove(installer);
  const std::u16string temp = u"/tmp";
  // Ten bytes are the four characters of /tmp and the terminator at two bytes each. The write
  // makes the key exist, so that its absence at the end shows the delete event at work.
  printer->SetValue(103, REG_SZ, temp.c_str(), 10);  // the driver's key exists
  EXPECT_TRUE(DrvDriverEvent(DRIVER_EVENT_DELETE, 3, reinterpret_cast<BYTE*>(&info), 0));
  EXPECT_EQ(Recorded(installer), "/RU:" + Utf16ToUtf8(DdiTestPrinter::kDriver) + "|/V:" + Utf16ToUtf8(dataFile) + "|");
  HKEY driverKey = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE, (u"SOFTWARE\\Ondix\\PRINTER\\" + WString(DdiTestPrinter::kDriver)).c_str(),
                          0, KEY_READ, &driverKey),
            ERROR_SUCCESS);
}

}  // namespace
