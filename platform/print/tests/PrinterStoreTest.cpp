/*
 * Exercises the print spooler calls against a real store: printers, ports and drivers go in
 * through the Add calls and are read back through the wide and narrow forms, the registry and
 * win.ini. The read calls mostly come in pairs, first with no buffer to learn the size in needed,
 * then with a buffer of that size. The structures they fill point into that buffer, so it has to
 * outlive them. The store lasts from one test to the next, which is why the fixture wipes it
 * before putting in its driver and port. Error codes are read straight after the failing call,
 * before another call can change them.
 */
#include "platform/print/WinSpool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/base/strings/CodePage.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/system/files/PrivateProfile.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/tests/ForkedChild.h"
#include "testing/UnreadableFiles.h"

namespace {

namespace fs = std::filesystem;

// A machine with one driver (its files in a scratch folder), one port and
// nothing else; each test starts from it.
class PrinterStoreTest : public ::testing::Test {
 protected:
  // Clears the registry tree and both sources of a default printer before anything is added. The
  // driver goes in only after m_files and m_dataFile are set, because InstallDriver builds its
  // paths from them.
  void SetUp() override {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
    fs::remove(MachineWinIniPath());
    // A null key name drops the whole section, so a device entry left by an earlier test cannot
    // name a default printer.
    WriteProfileStringW(u"windows", nullptr, nullptr);
    // XDG_DATA_HOME has to be set before the tests run, since a path cannot be made from the null
    // that getenv answers otherwise.
    m_files = fs::path(std::getenv("XDG_DATA_HOME")) / "driver-files";
    fs::create_directories(m_files);
    for (const char* name : {"libpravui.so", "libpravgfx.so", "PRAVDATA.INI", "pravui.chm", "libpravsm.so"}) {
      // Each file holds its own name as its content. Writing them again for every test also undoes
      // what a test wrote over them, such as the "new module" text of the reinstall test.
      std::ofstream(m_files / name) << name;
    }
    m_dataFile = Utf8ToUtf16((m_files / "PRAVDATA.INI").string());
    // Without copy flags the driver's record keeps the scratch folder's paths, which is why the
    // tests can compare pDataFile with m_dataFile.
    InstallDriver(0);
    PORT_INFO_1W port{const_cast<LPWSTR>(u"/tmp/kavelo-port.prn")};
    ASSERT_TRUE(AddPortExW(nullptr, 1, reinterpret_cast<BYTE*>(&port), const_cast<LPWSTR>(kLocalPortMonitor)));
  }

  // Registers the one driver under a fixed name, so a second call replaces its record. The strings
  // live in locals because info holds bare pointers to them until AddPrinterDriverExW returns. A
  // failed assertion leaves only this function, not the test that called it.
  void InstallDriver(DWORD copyFlags) {
    const WString driver = Utf8ToUtf16((m_files / "libpravgfx.so").string());
    const WString config = Utf8ToUtf16((m_files / "libpravui.so").string());
    const WString help = Utf8ToUtf16((m_files / "pravui.chm").string());
    // The dependent files form a list in which each name ends with a null and an empty string ends
    // the list. The nulls are appended as characters because the string made from a path has none
    // inside it.
    const WString dependent = Utf8ToUtf16((m_files / "libpravsm.so").string()) + u'\0' + u'\0';
    DRIVER_INFO_3W info{};
    info.cVersion = 3;
    info.pName = const_cast<LPWSTR>(u"Kavelo Driver");
    info.pDriverPath = const_cast<LPWSTR>(driver.c_str());
    info.pDataFile = const_cast<LPWSTR>(m_dataFile.c_str());
    info.pConfigFile = const_cast<LPWSTR>(config.c_str());
    info.pHelpFile = const_cast<LPWSTR>(help.c_str());
    info.pDependentFiles = const_cast<LPWSTR>(dependent.c_str());
    ASSERT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&info), copyFlags)) << GetLastError();
  }

  // Installs a printer with a DEVMODE of 220 + 4 bytes; answers its handle.
  HANDLE Install(const char16_t* name, const char16_t* driver = u"Kavelo Driver",
                 const char16_t* port = u"/tmp/kavelo-port.prn") {
    m_devMode.assign(sizeof(DEVMODEW) + 4, 0);
    DEVMODEW head{};
    // The name is cut to 31 characters so that the last of the 32 in dmDeviceName stays zero and
    // ends it. "Kavelo Disc Printer" has 19 characters, so 38 bytes are copied.
    std::memcpy(head.dmDeviceName, name, std::min<std::size_t>(WStrLen(name), 31) * 2);
    head.dmSize = sizeof(DEVMODEW);
    // dmSize and dmDriverExtra together tell how long the whole DEVMODE is, 220 + 4 = 224 bytes.
    // The driver's own bytes follow the public part directly.
    head.dmDriverExtra = 4;
    head.dmCopies = 2;
    std::memcpy(m_devMode.data(), &head, sizeof(head));
    // Marks the very last byte, index 223. A store that kept only the public 220 bytes would lose
    // it, and the tests that look for 0x7E would fail.
    m_devMode[sizeof(DEVMODEW) + 3] = 0x7E;
    PRINTER_INFO_2W info{};
    info.pPrinterName = const_cast<LPWSTR>(name);
    info.pPortName = const_cast<LPWSTR>(port);
    info.pDriverName = const_cast<LPWSTR>(driver);
    info.pComment = const_cast<LPWSTR>(u"disc labels");
    info.pDevMode = reinterpret_cast<DEVMODEW*>(m_devMode.data());
    // Answers null when the printer is refused, with the reason in GetLastError. Otherwise the
    // caller has to close the handle, which carries the right to change and delete the printer.
    return AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  }

  fs::path m_files;
  // Where the driver's data file is expected to be. InstallDriver reads it at each call, so
  // changing it first makes the next install record another file.
  WString m_dataFile;
  // The DEVMODE bytes of the latest Install, kept after the call as the expected value for what
  // GetPrinter answers.
  std::vector<BYTE> m_devMode;
};

TEST_F(PrinterStoreTest, AnInstalledPrinterIsListedOpenedAndItsDriverAndDataReadBack) {
  HANDLE added = Install(u"Kavelo Disc Printer");
  ASSERT_NE(added, nullptr);
  ASSERT_TRUE(ClosePrinter(added));

  // Listed at level 5: a size query first, then the records.
  DWORD needed = 0, returned = 0;
  EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 5, nullptr, 0, &needed, &returned));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 5, buffer.data(), needed, &needed, &returned));
  ASSERT_EQ(returned, 1u);
  const auto* five = reinterpret_cast<PRINTER_INFO_5W*>(buffer.data());
  EXPECT_EQ(WString(five->pPrinterName), u"Kavelo Disc Printer");
  EXPECT_EQ(WString(five->pPortName), u"/tmp/kavelo-port.prn");
  EXPECT_TRUE(five->Attributes & PRINTER_ATTRIBUTE_LOCAL);

  // Opened with defaults and full rights; its level-2 information.
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  // The name is given in capitals to show that the lookup ignores case. The level 2 record below
  // still answers the spelling used at installation.
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"KAVELO DISC PRINTER"), &printer, &defaults));
  EXPECT_FALSE(GetPrinterW(printer, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // The buffer is used again for each answer, so the pointers taken from the previous one, here
  // five, must not be followed after this.
  buffer.assign(needed, 0);
  ASSERT_TRUE(GetPrinterW(printer, 2, buffer.data(), needed, &needed));
  const auto* two = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
  EXPECT_EQ(WString(two->pPrinterName), u"Kavelo Disc Printer");
  EXPECT_EQ(WString(two->pDriverName), u"Kavelo Driver");
  EXPECT_EQ(WString(two->pComment), u"disc labels");
  ASSERT_NE(two->pDevMode, nullptr);
  // The DEVMODE shares one buffer with strings of any length, yet it has to start on a multiple of
  // 8 so that callers can use it as a structure in place.
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(two->pDevMode) % 8, 0u);
  EXPECT_EQ(std::vector<BYTE>(reinterpret_cast<BYTE*>(two->pDevMode),
                              reinterpret_cast<BYTE*>(two->pDevMode) + m_devMode.size()),
            m_devMode);

  // The driver's data file, and the rest of level 3.
  EXPECT_FALSE(GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed));
  buffer.assign(needed, 0);
  ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed));
  const auto* driver = reinterpret_cast<DRIVER_INFO_2W*>(buffer.data());
  EXPECT_EQ(WString(driver->pDataFile), m_dataFile);
  EXPECT_EQ(WString(driver->pName), u"Kavelo Driver");
  EXPECT_EQ(driver->cVersion, 3u);
  // The result is ignored because this call only fetches the size. Level 3 has more fields and
  // strings than level 2, so the earlier size cannot be used again.
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  buffer.assign(needed, 0);
  ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 3, buffer.data(), needed, &needed));
  const auto* three = reinterpret_cast<DRIVER_INFO_3W*>(buffer.data());
  EXPECT_EQ(fs::path(Utf16ToUtf8(three->pDependentFiles)).filename(), "libpravsm.so");
  // With a name of n characters, index n is its own null and n + 1 is the empty string that ends
  // the list. One null alone would send a reader past the end.
  EXPECT_EQ(three->pDependentFiles[WStrLen(three->pDependentFiles) + 1], u'\0');
  // An array rather than a literal, because the parameter is a pointer to writable characters. The
  // printer and the buffer are the same as before, so the environment name alone brings the
  // refusal.
  WCHAR other[] = u"Windows NT x86";
  EXPECT_FALSE(GetPrinterDriverW(printer, other, 2, buffer.data(), needed, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ENVIRONMENT);

  // Printer data: type and bytes, a size query with a short buffer, key names.
  DWORD value = 0x12345678;
  // This form takes no key name and stores under PrinterDriverData, as the read through
  // GetPrinterDataExW with that key shows below.
  ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"KeltSetting"), REG_DWORD, reinterpret_cast<BYTE*>(&value), 4),
            ERROR_SUCCESS);
  const WString text = u"SPL.DLL";
  // The size is in bytes and counts the null: 7 characters and the null make 8, times 2 is 16.
  ASSERT_EQ(SetPrinterDataExW(printer, u"DsDriver", u"Module", REG_SZ,
                              reinterpret_cast<BYTE*>(const_cast<WCHAR*>(text.c_str())), 16),
            ERROR_SUCCESS);
  DWORD type = 0, read = 0;
  // The printer data calls return their error code themselves instead of leaving it to
  // GetLastError. The value name in lower case finds the entry stored as KeltSetting.
  ASSERT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(u"keltsetting"), &type, reinterpret_cast<BYTE*>(&read), 4,
                            &needed),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(read, 0x12345678u);
  EXPECT_EQ(GetPrinterDataExW(printer, u"PrinterDriverData", u"KeltSetting", &type, reinterpret_cast<BYTE*>(&read), 4,
                              &needed),
            ERROR_SUCCESS);
  BYTE small[4];
  // Four bytes cannot hold the 16 stored, so the call tells that there is more and still sets
  // needed to the full size for a second try.
  EXPECT_EQ(GetPrinterDataExW(printer, u"DsDriver", u"Module", &type, small, 4, &needed), ERROR_MORE_DATA);
  EXPECT_EQ(needed, 16u);
  char narrow[16];
  // The narrow form converts the stored text, so the same value takes 8 bytes here: 7 characters
  // and the null, one byte each.
  ASSERT_EQ(GetPrinterDataExA(printer, "dsdriver", "module", &type, reinterpret_cast<BYTE*>(narrow), 16, &needed), 0u);
  EXPECT_EQ(needed, 8u);
  EXPECT_STREQ(narrow, "SPL.DLL");
  EXPECT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(u"Missing"), &type, small, 4, &needed), ERROR_FILE_NOT_FOUND);
  ClosePrinter(printer);

  // The printer data key is the one the driver reads through the registry.
  HKEY key = nullptr;
  // The path spells control in lower case where SetUp writes Control. Both reach the same key,
  // since registry names ignore case.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                          u"System\\CurrentControlSet\\control\\Print\\Printers\\Kavelo Disc Printer\\PrinterDriverData",
                          0, KEY_READ, &key),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// Stores a name with a letter outside ASCII through the wide call and reads it through the narrow
// ones, where that letter is the single byte E9. The space after \xE9 matters: a hex escape runs
// on through any hex digits that follow it.
TEST_F(PrinterStoreTest, NarrowCallsSeeTheSamePrinters) {
  ClosePrinter(Install(u"Caf\u00e9 Printer"));
  DWORD needed = 0, returned = 0;
  EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &returned));
  ASSERT_EQ(returned, 1u);
  const auto* info = reinterpret_cast<PRINTER_INFO_2A*>(buffer.data());
  EXPECT_STREQ(info->pPrinterName, "Caf\xE9 Printer");
  ASSERT_NE(info->pDevMode, nullptr);
  // The DEVMODE is converted as a structure, not copied. Its two names of 32 characters take one
  // byte per character instead of two, so the public part shrinks from 220 to 220 - 64 = 156 bytes
  // and dmSize has to say so.
  EXPECT_EQ(info->pDevMode->dmSize, sizeof(DEVMODEA));
  EXPECT_EQ(info->pDevMode->dmCopies, 2);
  EXPECT_STREQ(info->pDevMode->dmDeviceName, "Caf\xE9 Printer");

  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterA(const_cast<LPSTR>("Caf\xE9 Printer"), &printer, nullptr));
  GetPrinterDriverA(printer, nullptr, 2, nullptr, 0, &needed);
  buffer.assign(needed, 0);
  ASSERT_TRUE(GetPrinterDriverA(printer, nullptr, 2, buffer.data(), needed, &needed));
  EXPECT_EQ(Utf8ToUtf16(reinterpret_cast<DRIVER_INFO_2A*>(buffer.data())->pDataFile), m_dataFile);
  // Opened without defaults: using, not administering.
  DWORD value = 1;
  EXPECT_EQ(SetPrinterDataA(printer, const_cast<LPSTR>("X"), REG_DWORD, reinterpret_cast<BYTE*>(&value), 4),
            ERROR_ACCESS_DENIED);
  EXPECT_FALSE(DeletePrinter(printer));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ClosePrinter(printer);
}

// Changes one thing at a time from an install that works, so each error can have only one cause.
// The name "Two" is never taken, and the attempt to open it afterwards shows that the refused
// installs left no printer behind.
TEST_F(PrinterStoreTest, InstallErrors) {
  HANDLE printer = Install(u"One");
  ASSERT_NE(printer, nullptr);
  ClosePrinter(printer);
  EXPECT_EQ(Install(u"One"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PRINTER_ALREADY_EXISTS);
  EXPECT_EQ(Install(u"Two", u"No Such Driver"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PRINTER_DRIVER);
  EXPECT_EQ(Install(u"Two", u"Kavelo Driver", u"LPT9:"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PORT);
  // A printer's name is also the name of its registry key under Printers, where a backslash would
  // begin a key below it.
  EXPECT_EQ(Install(u"Bad\\Name"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(u"Two"), &printer, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  EXPECT_FALSE(ClosePrinter(reinterpret_cast<HANDLE>(0x42)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  PORT_INFO_1W port{const_cast<LPWSTR>(u"/tmp/kavelo-port.prn")};
  // SetUp has already added this port, so adding it again is a duplicate.
  EXPECT_FALSE(AddPortExW(nullptr, 1, reinterpret_cast<BYTE*>(&port), const_cast<LPWSTR>(kLocalPortMonitor)));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // The port is still a duplicate here, but the unknown monitor is what gets reported, so the
  // monitor's name is judged first.
  EXPECT_FALSE(AddPortExW(nullptr, 1, reinterpret_cast<BYTE*>(&port), const_cast<LPWSTR>(u"Network Port")));
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PRINT_MONITOR);

  // The data and config files exist and only the driver file does not: one missing file is enough
  // to refuse the driver.
  DRIVER_INFO_2W missingFiles{3, const_cast<LPWSTR>(u"Broken"), nullptr, const_cast<LPWSTR>(u"/nonexistent/a.so"),
                              const_cast<LPWSTR>(m_dataFile.c_str()), const_cast<LPWSTR>(m_dataFile.c_str())};
  EXPECT_FALSE(AddPrinterDriverW(nullptr, 2, reinterpret_cast<BYTE*>(&missingFiles)));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(PrinterStoreTest, SetPrinterRenamesAndChangesTheDevMode) {
  HANDLE printer = Install(u"Before");
  ASSERT_NE(printer, nullptr);
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetPrinterW(printer, 2, buffer.data(), needed, &needed));
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
  // Edits the record in the buffer it was read into and hands the whole of it back, so fields that
  // are not touched here are written with the values just read.
  info->pDevMode->dmCopies = 9;
  info->pPrinterName = const_cast<LPWSTR>(u"After");
  info->pSecurityDescriptor = nullptr;
  ASSERT_TRUE(SetPrinterW(printer, 2, buffer.data(), 0)) << GetLastError();

  // The handle follows the new name; the old name is gone.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  // The size is asked for again because the record's strings changed length: "Before" has 6
  // characters, "After" has 5.
  buffer.assign(needed, 0);
  ASSERT_TRUE(GetPrinterW(printer, 2, buffer.data(), needed, &needed));
  info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
  EXPECT_EQ(WString(info->pPrinterName), u"After");
  EXPECT_EQ(info->pDevMode->dmCopies, 9);
  // The driver's own bytes came through the read, the change and the write, not just the public
  // fields.
  EXPECT_EQ(reinterpret_cast<BYTE*>(info->pDevMode)[sizeof(DEVMODEW) + 3], 0x7E);
  HANDLE old = nullptr;
  EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(u"Before"), &old, nullptr));

  // The default printer followed the rename too.
  WCHAR name[16];
  // Goes in as the room in name, counted in characters and not bytes. "Before" was the first
  // printer installed and so had become the default.
  DWORD chars = 16;
  ASSERT_TRUE(GetDefaultPrinterW(name, &chars));
  EXPECT_EQ(WString(name), u"After");
  ClosePrinter(printer);
}

// A printer's record is read afresh at every GetPrinter: settings another
// process stores between two reads through one open handle are what the
// second read answers, and the driver's record likewise.
TEST_F(PrinterStoreTest, AChangeByAnotherProcessIsSeenByTheNextRead) {
  // The handle is opened before any child is started, so parent and child both work through the
  // same one.
  HANDLE printer = Install(u"Shared");
  ASSERT_NE(printer, nullptr);
  // Reads the whole level 2 record afresh. Returning the vector hands over its storage without
  // moving the bytes, so the pointers inside the record stay good for the caller.
  const auto level2 = [&] {
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    EXPECT_TRUE(GetPrinterW(printer, 2, buffer.data(), needed, &needed));
    return buffer;
  };
  // The comment is copied into a string of its own because the buffer it points into is gone when
  // this returns.
  const auto copiesAndComment = [&] {
    std::vector<BYTE> buffer = level2();
    const auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    return std::make_pair(static_cast<int>(info->pDevMode->dmCopies), WString(info->pComment));
  };
  EXPECT_EQ(copiesAndComment(), std::make_pair(2, WString(u"disc labels")));
  // Two rounds, because a record kept from the first read after a change would pass with 5 and be
  // caught only with 7.
  for (const int copies : {5, 7}) {
    const int status = RunInChild([&] {
      std::vector<BYTE> buffer = level2();
      auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
      info->pDevMode->dmCopies = static_cast<short>(copies);
      // Has to live until SetPrinterW returns, since pComment only points to its characters.
      const WString comment = u"copies " + Utf8ToUtf16(std::to_string(copies));
      info->pComment = const_cast<LPWSTR>(comment.c_str());
      // The child has its own copy of memory, so success travels back as its exit status, 0 for a
      // stored record.
      return SetPrinterW(printer, 2, buffer.data(), 0) ? 0 : 1;
    });
    ASSERT_EQ(status, 0);
    EXPECT_EQ(copiesAndComment(), std::make_pair(copies, u"copies " + Utf8ToUtf16(std::to_string(copies))));
  }

  const auto dataFile = [&] {
    DWORD needed = 0;
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    EXPECT_TRUE(GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed));
    return WString(reinterpret_cast<DRIVER_INFO_2W*>(buffer.data())->pDataFile);
  };
  EXPECT_EQ(dataFile(), m_dataFile);
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // child registers it.
  std::ofstream(m_files / "OTHER.INI") << "other";
  ASSERT_EQ(RunInChild([&] {
              // Changes only the child's copy of m_dataFile. The parent's still names
              // PRAVDATA.INI, so the check after the child spells the new path out.
              m_dataFile = Utf8ToUtf16((m_files / "OTHER.INI").string());
              InstallDriver(0);
              // InstallDriver answers nothing and reports through assertions, so the child asks
              // the test framework whether one failed and turns that into its status.
              return ::testing::Test::HasFailure() ? 1 : 0;
            }),
            0);
  EXPECT_EQ(dataFile(), Utf8ToUtf16((m_files / "OTHER.INI").string()));
  ClosePrinter(printer);
}

// A win.ini that is there but cannot be read, where no default printer is
// found, is told with the file and why, never as no default printer: it
// may name the printer to print on. (It was told as no default,
// ERROR_FILE_NOT_FOUND.) A win.ini that is not there is no default.
TEST_F(PrinterStoreTest, AWinIniThatCannotBeReadIsToldSoAndNotAsNoDefaultPrinter) {
  const std::string machine = MachineWinIniPath();
  for (const auto& c : testing_support::kUnreadableFiles) {
    SCOPED_TRACE(c.kind);
    // Takes away what the previous case left, be it a file or a folder, so that make starts with
    // nothing at the path.
    fs::remove_all(machine);
    c.make(machine);
    DWORD chars = 0;
    EXPECT_FALSE(GetDefaultPrinterW(nullptr, &chars));
    EXPECT_EQ(GetLastError(), ERROR_EXTENDED_ERROR);
    // The place names both the file and the reason, so a user can tell which win.ini to look at.
    // No printer is installed in this test, so nothing else could supply a default.
    EXPECT_EQ(GetLastErrorPlace(), "cannot read " + machine + ": " + c.reason);
  }
  fs::remove_all(machine);
  DWORD chars = 0;
  EXPECT_FALSE(GetDefaultPrinterW(nullptr, &chars));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(PrinterStoreTest, DefaultPrinterAndDeletion) {
  DWORD chars = 0;
  EXPECT_FALSE(GetDefaultPrinterW(nullptr, &chars));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  ClosePrinter(Install(u"First"));
  HANDLE second = Install(u"Second");
  // The first printer installed became the machine's default.
  EXPECT_FALSE(GetDefaultPrinterW(nullptr, &chars));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // The size is in characters and counts the null: "First" is 5 + 1 = 6.
  EXPECT_EQ(chars, 6u);
  char narrow[8];
  chars = 8;
  ASSERT_TRUE(GetDefaultPrinterA(narrow, &chars));
  EXPECT_STREQ(narrow, "First");

  // The user's choice wins, and win.ini shows it the Windows way.
  ASSERT_TRUE(SetDefaultPrinterW(u"second"));
  WCHAR device[64];
  // The entry holds name, driver and port, divided by commas. If it were missing, the call would
  // answer the fallback ",,," and the comparison would fail.
  GetProfileStringW(u"windows", u"device", u",,,", device, 64);
  EXPECT_EQ(WString(device), u"Second,winspool,/tmp/kavelo-port.prn");
  EXPECT_FALSE(SetDefaultPrinterW(u"Third"));

  // Deleting the default printer leaves no default behind it.
  ASSERT_TRUE(DeletePrinter(second));
  ClosePrinter(second);
  WCHAR name[16];
  chars = 16;
  // With the user's choice gone together with its printer, the machine's default, set when the
  // first printer was installed, is answered again.
  ASSERT_TRUE(GetDefaultPrinterW(name, &chars));
  EXPECT_EQ(WString(name), u"First");

  DWORD needed = 0, returned = 0;
  // One printer is left, so a call without a buffer fails and sets needed. The same kind of call
  // succeeds below once there is nothing to list.
  EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned));
  HANDLE first = nullptr;
  // Deleting needs full rights, and the handle that Install gave for this printer is already
  // closed.
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"First"), &first, &all));
  ASSERT_TRUE(DeletePrinter(first));
  ClosePrinter(first);
  // No printer at all: the enumeration succeeds at once with nothing.
  EXPECT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 5, nullptr, 0, &needed, &returned));
  // Both counts are set to zero, not left at what the query before the deletion had put there.
  EXPECT_EQ(needed, 0u);
  EXPECT_EQ(returned, 0u);
}

TEST_F(PrinterStoreTest, PrintServerAndDriverDirectory) {
  HANDLE server = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, 0x20002};
  // A null name opens the print server itself instead of a printer. Its settings are read with the
  // same data call.
  ASSERT_TRUE(OpenPrinterW(nullptr, &server, &defaults));
  WCHAR spool[260];
  DWORD type = 0, needed = 0;
  // The room is given in bytes: 260 characters of 2 bytes are 520.
  ASSERT_EQ(GetPrinterDataW(server, const_cast<LPWSTR>(u"DefaultSpoolDirectory"), &type, reinterpret_cast<BYTE*>(spool),
                            520, &needed),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_TRUE(fs::is_directory(Utf16ToUtf8(spool)));
  ClosePrinter(server);

  EXPECT_FALSE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, nullptr, 0, &needed));
  // This call fills the buffer with a bare path and no structure around it, though its size is
  // still counted in bytes.
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, buffer.data(), needed, &needed));
  const fs::path directory(Utf16ToUtf8(reinterpret_cast<WCHAR*>(buffer.data())));
  EXPECT_TRUE(fs::is_directory(directory));

  // Installing with the copy flag puts the files into the driver directory.
  InstallDriver(APD_COPY_ALL_FILES);
  ClosePrinter(Install(u"Copied"));
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Copied"), &printer, nullptr));
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  buffer.assign(needed, 0);
  ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed));
  const fs::path data(Utf16ToUtf8(reinterpret_cast<DRIVER_INFO_2W*>(buffer.data())->pDataFile));
  // With the copy flag the record names the copy in the driver directory instead of the file in
  // the scratch folder. Printers refer to the driver by name, so they pick up the new paths.
  EXPECT_EQ(data.parent_path(), directory);
  EXPECT_TRUE(fs::exists(data));
  ClosePrinter(printer);
}

// Replacing a module has to put a new file under the old name. Writing into the existing one would
// change the bytes beneath a process that has it open.
TEST_F(PrinterStoreTest, ReinstallingReplacesDriverFilesWithoutTouchingTheOnesInUse) {
  InstallDriver(APD_COPY_ALL_FILES);
  DWORD needed = 0;
  GetPrinterDriverDirectoryW(nullptr, nullptr, 1, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, buffer.data(), needed, &needed));
  const fs::path directory(Utf16ToUtf8(reinterpret_cast<WCHAR*>(buffer.data())));
  const fs::path installed = directory / "libpravgfx.so";

  // A process that has the installed module open (loaded) keeps reading
  // the old bytes while a new version is installed.
  std::ifstream inUse(installed, std::ios::binary);
  std::ofstream(m_files / "libpravgfx.so", std::ios::binary | std::ios::trunc) << "new module";
  InstallDriver(APD_COPY_ALL_FILES);
  // Nothing was read from this stream before the second install, so what comes now shows which
  // file it still holds. The extra parentheses keep the line from being taken as a function
  // declaration.
  std::string old((std::istreambuf_iterator<char>(inUse)), std::istreambuf_iterator<char>());
  EXPECT_NE(old, "new module");
  std::ifstream now(installed, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(now)), std::istreambuf_iterator<char>()), "new module");
  for (const auto& entry : fs::directory_iterator(directory)) {
    // A temporary named as FileReplacement names them, the target's name with a dot and six
    // characters added, would contain ".so." and show up here as a leftover.
    EXPECT_EQ(entry.path().filename().string().find(".so."), std::string::npos) << entry.path();
  }
}

TEST_F(PrinterStoreTest, InstalledDriversAreEnumeratedInBothForms) {
  DWORD needed = 0, returned = 0;
  EXPECT_FALSE(EnumPrinterDriversW(nullptr, nullptr, 2, nullptr, 0, &needed, &returned));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(EnumPrinterDriversW(nullptr, nullptr, 2, buffer.data(), needed, &needed, &returned));
  ASSERT_EQ(returned, 1u);
  const auto* wide = reinterpret_cast<DRIVER_INFO_2W*>(buffer.data());
  EXPECT_EQ(WString(wide->pName), u"Kavelo Driver");
  EXPECT_EQ(WString(wide->pDataFile), m_dataFile);
  EXPECT_FALSE(EnumPrinterDriversA(nullptr, nullptr, 2, nullptr, 0, &needed, &returned));
  // The narrow strings take a different number of bytes, so the size comes from a narrow query and
  // not from the wide one above.
  buffer.assign(needed, 0);
  ASSERT_TRUE(EnumPrinterDriversA(nullptr, nullptr, 2, buffer.data(), needed, &needed, &returned));
  EXPECT_STREQ(reinterpret_cast<DRIVER_INFO_2A*>(buffer.data())->pName, "Kavelo Driver");
  EXPECT_FALSE(EnumPrinterDriversW(const_cast<LPWSTR>(u"\\\\other"), nullptr, 2, buffer.data(), needed, &needed, &returned));
}

}  // namespace
