#include "tools/printer-setup/PrinterSetup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "driver/ui/config/modeldata/ModelCapLayout.h"
#include "platform/base/types/WinError.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/print/DriverUi.h"
#include "platform/print/PrinterStore.h"
#include "platform/print/WinSpool.h"
#include "platform/print/dc/PrinterDevice.h"
#include "platform/system/registry/Registry.h"
#include "driver/output/PortDecoder.h"
#include "testing/ChildOutput.h"
#include "testing/FailingCalls.h"

namespace fs = std::filesystem;

namespace {

// The shipped data files, with modules that stand in for the driver's
// graphics and configuration modules, and the real registry utility. Each
// set-up makes a folder of its own: the set-up keeps the modules it checked
// loaded, and a module loaded once is found again by its path.
class PrinterSetupTest : public testing::Test {
 protected:
  void SetUp() override {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
    static int made = 0;
    folder = fs::path(std::getenv("XDG_DATA_HOME")) / ("shipped-driver-" + std::to_string(++made));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* name : {"discjet-d1.ini", "discjet-d1.cfg", "discjet-presets.def", "pravuires.bin"})
      fs::copy_file(fs::path(KAVELO_DRIVER_DATA_DIR) / name, folder / name);
    fs::copy_file(STAND_IN_GRAPHICS_MODULE, folder / "libpravgfx.so");
    fs::copy_file(STAND_IN_CONFIGURATION_MODULE, folder / "libpravui.so");
    fs::copy_file(PRAVREG_MODULE, folder / "libpravreg.so");
  }
  static bool PrinterInstalled() {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(u"Ondix DiscJet D1"), &printer, nullptr)) return false;
    ClosePrinter(printer);
    return true;
  }
  fs::path folder;
};

TEST_F(PrinterSetupTest, InstallsTheDriverAndAPrinterThatOpensAndSaysWhatItDid) {
  std::string message;
  ASSERT_EQ(InstallShippedPrinter(folder.string(), ShippedPrinter{}, &message), 0u) << message;
  EXPECT_NE(message.find("installed the driver \"Ondix DiscJet D1\""), std::string::npos) << message;
  EXPECT_NE(message.find("libpravreg.so"), std::string::npos) << message;
  EXPECT_NE(message.find("discjet-d1.prn"), std::string::npos) << message;
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Ondix DiscJet D1"), &printer, nullptr));
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed));
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  const fs::path dataFile = Utf16ToUtf8(info->pDataFile);
  EXPECT_EQ(dataFile.filename(), "discjet-d1.ini");
  // The model file, the registry module, the user-interface resources and
  // the base preset file travel with the data file.
  for (const char* name : {"discjet-d1.cfg", "libpravreg.so", "pravuires.bin", "discjet-presets.def"})
    EXPECT_TRUE(fs::exists(dataFile.parent_path() / name)) << name;
  ClosePrinter(printer);
  EXPECT_EQ(InstallShippedPrinter(folder.string(), ShippedPrinter{}, &message), 0u);
  EXPECT_EQ(message, "the printer \"Ondix DiscJet D1\" is installed already");
}

// A rebuilt driver reaches the installed printer: a second set-up replaces
// the installed copies that are older than the folder's and says which.
TEST_F(PrinterSetupTest, ASecondSetUpBringsTheInstalledDriverFilesUpToDate) {
  std::string message;
  ASSERT_EQ(InstallShippedPrinter(folder.string(), ShippedPrinter{}, &message), 0u) << message;
  const fs::path installed = fs::path(CPrinterStore::DriverDirectory()) / "discjet-presets.def";
  ASSERT_TRUE(fs::exists(installed));
  std::ofstream(folder / "discjet-presets.def", std::ios::trunc) << "; rebuilt\n";
  // As a build leaves it: the folder's file written after the installed copy.
  fs::last_write_time(installed, fs::last_write_time(folder / "discjet-presets.def") - std::chrono::seconds(10));
  ASSERT_EQ(InstallShippedPrinter(folder.string(), ShippedPrinter{}, &message), 0u) << message;
  EXPECT_EQ(message, "the printer \"Ondix DiscJet D1\" is installed already; updated its driver's discjet-presets.def");
  std::ifstream in(installed);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "; rebuilt\n");
  ASSERT_EQ(InstallShippedPrinter(folder.string(), ShippedPrinter{}, &message), 0u) << message;
  EXPECT_EQ(message, "the printer \"Ondix DiscJet D1\" is installed already");
}

// Every file is checked before anything is registered; the message names
// the file and what is wrong with it.
TEST_F(PrinterSetupTest, AnythingMissingEmptyOrForeignIsRefusedBeforeAnythingIsRegistered) {
  auto write = [this](const char* name, const std::string& text) {
    std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << text;
  };
  auto cut = [this](const char* name, std::uintmax_t size) { fs::resize_file(folder / name, size); };
  const struct {
    const char* name;
    std::function<void()> damage;
    DWORD error;
    std::string said;
  } cases[] = {
      {"no folder", [this] { fs::remove_all(folder); }, ERROR_PATH_NOT_FOUND, "No such file or directory"},
      {"a file for the folder", [this] { fs::remove_all(folder), std::ofstream(folder) << "x"; }, ERROR_DIRECTORY,
       "Not a directory"},
      {"an empty folder", [this] { fs::remove_all(folder), fs::create_directories(folder); }, ERROR_FILE_NOT_FOUND,
       "discjet-d1.ini: No such file or directory"},
      {"no configuration module", [this] { fs::remove(folder / "libpravui.so"); }, ERROR_FILE_NOT_FOUND,
       "libpravui.so: No such file or directory"},
      {"an empty graphics module", [&] { write("libpravgfx.so", ""); }, ERROR_BAD_FORMAT, "libpravgfx.so: the file is empty"},
      {"random bytes for the graphics module", [&] { write("libpravgfx.so", std::string(300, '\x7f')); },
       ERROR_BAD_EXE_FORMAT, "libpravgfx.so: not a module that loads"},
      {"random bytes for the configuration module", [&] { write("libpravui.so", std::string(300, '\x7f')); },
       ERROR_BAD_EXE_FORMAT, "libpravui.so: not a module that loads"},
      {"a configuration module without its entry points",
       [this] { fs::copy_file(STAND_IN_GRAPHICS_MODULE, folder / "libpravui.so", fs::copy_options::overwrite_existing); },
       ERROR_PROC_NOT_FOUND, "libpravui.so: the module has no entry point DrvDeviceCapabilities"},
      {"a graphics module without its entry points",
       [this] {
         fs::copy_file(STAND_IN_CONFIGURATION_MODULE, folder / "libpravgfx.so", fs::copy_options::overwrite_existing);
       },
       ERROR_PROC_NOT_FOUND, "libpravgfx.so: the module has no entry point DrvEnableDriver"},
      {"random bytes for the data file", [&] { write("discjet-d1.ini", std::string(300, '\x01')); }, ERROR_BAD_FORMAT,
       "discjet-d1.ini: not a driver data file"},
      {"an empty model file", [&] { write("discjet-d1.cfg", ""); }, ERROR_BAD_FORMAT, "discjet-d1.cfg: the file is empty"},
      {"random bytes for a companion module", [&] { write("libpravreg.so", "not a module"); }, ERROR_BAD_EXE_FORMAT,
       "libpravreg.so: not a module that loads"},
      // Damaged files are read as the driver reads them, and refused for
      // what its readers find wrong.
      {"a model file cut to 200 bytes", [&] { cut("discjet-d1.cfg", 200); }, ERROR_BAD_FORMAT,
       "discjet-d1.cfg: The model data file is damaged ("},
      {"a model file of another version",
       [&] {
         std::fstream file(folder / "discjet-d1.cfg", std::ios::binary | std::ios::in | std::ios::out);
         std::uint32_t countRecord = 0;
         file.seekg(8);
         file.read(reinterpret_cast<char*>(&countRecord), 4);
         file.seekp(countRecord);
         file.write("\x01\x01", 2);
       },
       ERROR_BAD_FORMAT, "discjet-d1.cfg: Version Error of cfg data"},
      {"a data file cut to 300 bytes", [&] { cut("discjet-d1.ini", 300); }, ERROR_BAD_FORMAT,
       "discjet-d1.ini: not a driver data file (no UMDModule, the job module, in its "
       "[User Mode Printer Driver Information] section)"},
      {"no model file", [this] { fs::remove(folder / "discjet-d1.cfg"); }, ERROR_FILE_NOT_FOUND,
       "discjet-d1.cfg: No such file or directory"},
      {"a resource bundle cut short", [&] { cut("pravuires.bin", 40); }, ERROR_BAD_FORMAT, "pravuires.bin: "},
      // Nothing is read that could not be a file of its kind: not a pipe
      // nobody writes, not a data file of 2 GB.
      {"a pipe for the data file", [&] { fs::remove(folder / "discjet-d1.ini"), mkfifo((folder / "discjet-d1.ini").c_str(), 0600); },
       ERROR_BAD_FORMAT, "discjet-d1.ini: it is a pipe, not a file"},
      {"a pipe for the model file", [&] { fs::remove(folder / "discjet-d1.cfg"), mkfifo((folder / "discjet-d1.cfg").c_str(), 0600); },
       ERROR_BAD_FORMAT, "discjet-d1.cfg: it is a pipe, not a file"},
      {"a data file of 2 GB", [&] { fs::resize_file(folder / "discjet-d1.ini", 2ull << 30); }, ERROR_BAD_FORMAT,
       "discjet-d1.ini: larger than 1048576 bytes, more than the format can hold"},
      {"a model file of 2 GB", [&] { fs::resize_file(folder / "discjet-d1.cfg", 2ull << 30); }, ERROR_BAD_FORMAT,
       "discjet-d1.cfg: larger than " + std::to_string(modelcap::kMaxFileSize) + " bytes, more than the format can hold"},
  };
  for (const auto& c : cases) {
    SetUp();
    fs::remove_all(CPrinterStore::DriverDirectory());
    c.damage();
    std::string message;
    EXPECT_EQ(InstallShippedPrinter(folder.string(), ShippedPrinter{}, &message), c.error) << c.name;
    EXPECT_NE(message.find(c.said), std::string::npos) << c.name << ": " << message;
    EXPECT_FALSE(PrinterInstalled()) << c.name;
    // Nothing registered, nothing copied.
    std::vector<WString> drivers;
    CPrinterStore::DriverNames(&drivers);
    EXPECT_TRUE(drivers.empty()) << c.name;
    EXPECT_TRUE(fs::is_empty(CPrinterStore::DriverDirectory())) << c.name;
  }
}

// A data file or a model file that is there but whose read fails (in a
// process of its own, whose reads of the file fail so for good: every read,
// or every read of the model file's size) is refused with the file and the
// system's words for why, and nothing is installed. (The data file was
// taken for one without the model file's key, "not a driver data file (no
// CfgFileI, ...)", and the model file was refused as one that "cannot be
// read", without why.)
TEST_F(PrinterSetupTest, AFileWhoseReadFailsIsRefusedWithWhyBeforeAnythingIsRegistered) {
  const struct {
    const char* name;
    bool modelFileOnly;  // only the reads of the model file's size fail
    DWORD error;
    std::string before, after;  // what is said before and after the file's path
  } cases[] = {
      {"discjet-d1.ini", false, ERROR_READ_FAULT, "cannot read ", ": Input/output error"},
      {"discjet-d1.cfg", true, ERROR_BAD_FORMAT, "", ": The model data file cannot be read: Input/output error."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    fs::remove_all(CPrinterStore::DriverDirectory());
    const std::uint64_t modelSize = fs::file_size(folder / "discjet-d1.cfg");
    const std::string told = testing_support::OutputOfChild([&] {
      if (!(c.modelFileOnly ? testing_support::FailCalls(SYS_read, EIO, 2, modelSize)
                            : testing_support::FailCalls(SYS_read, EIO))) {
        return std::string("skip");
      }
      std::string message;
      const DWORD error = InstallShippedPrinter(folder.string(), ShippedPrinter{}, &message);
      return std::to_string(error) + " " + message;
    });
    if (told == "skip") GTEST_SKIP() << "no seccomp filter";
    EXPECT_EQ(told, std::to_string(c.error) + " " + c.before + (folder / c.name).string() + c.after);
    EXPECT_FALSE(PrinterInstalled());
    std::vector<WString> drivers;
    CPrinterStore::DriverNames(&drivers);
    EXPECT_TRUE(drivers.empty());
    EXPECT_TRUE(fs::is_empty(CPrinterStore::DriverDirectory()));
  }
}

// Printer settings that cannot be written (their folder on a full disk)
// are told as that, with where and why, and nothing is installed.
TEST_F(PrinterSetupTest, PrinterSettingsThatCannotBeWrittenSayWhereAndWhy) {
  const std::string oldRoot = std::getenv("KAVELO_ROOT");
  const fs::path root = fs::path(oldRoot) / "full-disk";
  fs::remove_all(root);
  fs::create_directories(root / "registry");
  fs::create_symlink("/dev/full", root / "registry" / "machine.db");
  setenv("KAVELO_ROOT", root.c_str(), 1);
  RegistryCloseHives();
  std::string message;
  const DWORD error = InstallShippedPrinter(folder.string(), ShippedPrinter{}, &message);
  setenv("KAVELO_ROOT", oldRoot.c_str(), 1);
  RegistryCloseHives();
  EXPECT_NE(error, 0u);
  const std::string file = (root / "registry" / "machine.db").string();
  EXPECT_EQ(message, "cannot write the printer settings in " + file + ": No space left on device");
  EXPECT_FALSE(fs::exists(root / "spool" / "drivers" / "discjet-d1.ini"));
}

}  // namespace

namespace {

// The data file names files of its own folder: the set-up checks and copies
// those, never a file where a value's folder points.
TEST_F(PrinterSetupTest, TheDataFileNamesFilesOfItsOwnFolderOnly) {
  std::ofstream(folder / "discjet-d1.ini", std::ios::trunc)
      << "[User Mode Printer Driver Information]\nCfgFileI=../outside/discjet-d1.cfg\nOdAUDF0164=/elsewhere/libpravreg.so\n";
  std::vector<std::string> files;
  std::string message;
  EXPECT_EQ(ShippedDependentFiles(folder.string(), ShippedPrinter{}, &files, &message), ERROR_SUCCESS) << message;
  EXPECT_EQ(files, (std::vector<std::string>{(folder / "discjet-d1.cfg").string(), (folder / "libpravreg.so").string()}));
}

// A data file whose read fails names no files at all, and says so with the
// file and why, so that no driver is installed without a file it names (in
// a process of its own, whose reads fail so for good). (Each value it could
// not read was taken for none, and the driver was installed without that
// file, even without its model file.)
TEST_F(PrinterSetupTest, ADataFileWhoseReadFailsNamesNoFilesAndSaysWhy) {
  const std::string told = testing_support::OutputOfChild([&] {
    if (!testing_support::FailCalls(SYS_read, EIO)) return std::string("skip");
    std::vector<std::string> files{"left over"};
    std::string message;
    const DWORD error = ShippedDependentFiles(folder.string(), ShippedPrinter{}, &files, &message);
    return std::to_string(error) + " " + std::to_string(files.size()) + " " + message;
  });
  if (told == "skip") GTEST_SKIP() << "no seccomp filter";
  EXPECT_EQ(told, std::to_string(ERROR_READ_FAULT) + " 0 cannot read " + (folder / "discjet-d1.ini").string() +
                      ": Input/output error");
}

TEST_F(PrinterSetupTest, TheWholeDriverTravelsWithItsProgramsStillPrograms) {
  // Companion modules must load; the programs are only copied.
  for (const char* name : {"libpravspl.so", "libpravjc.so", "libpravmeter.so"})
    fs::copy_file(STAND_IN_GRAPHICS_MODULE, folder / name);
  for (const char* name : {"kavelo-progress", "kavelo-preprint"}) std::ofstream(folder / name) << name;
  for (const char* program : {"kavelo-progress", "kavelo-preprint"}) {
    fs::permissions(folder / program, fs::perms::owner_all);
  }
  std::string message;
  ASSERT_EQ(InstallShippedPrinter(folder.string(), ShippedPrinter{}, &message), 0u) << message;
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Ondix DiscJet D1"), &printer, nullptr));
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed));
  const fs::path installed = fs::path(Utf16ToUtf8(reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data())->pDataFile)).parent_path();
  ClosePrinter(printer);
  for (const char* name : {"libpravspl.so", "libpravjc.so", "libpravmeter.so"}) {
    EXPECT_TRUE(fs::exists(installed / name)) << name;
  }
  for (const char* program : {"kavelo-progress", "kavelo-preprint"}) {
    ASSERT_TRUE(fs::exists(installed / program)) << program;
    EXPECT_NE(fs::status(installed / program).permissions() & fs::perms::owner_exec, fs::perms::none) << program;
  }
}

}  // namespace

namespace {

// The shipped driver as the build made it, its real libpravui.so included,
// installed on a machine of its own.
class PrinterSetupWithTheBuiltDriver : public testing::Test {
 protected:
  void SetUp() override {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ondix");
    std::string message;
    ASSERT_EQ(InstallShippedPrinter(KAVELO_DRIVER_DATA_DIR, ShippedPrinter{}, &message), 0u) << message;
    ASSERT_TRUE(OpenPrinterW(name, &printer, nullptr));
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    info.resize(needed);
    ASSERT_TRUE(GetPrinterW(printer, 2, info.data(), needed, &needed));
  }
  void TearDown() override {
    if (printer) ClosePrinter(printer);
  }
  const PRINTER_INFO_2W* Info() const { return reinterpret_cast<const PRINTER_INFO_2W*>(info.data()); }
  WCHAR name[32] = u"Ondix DiscJet D1";
  HANDLE printer = nullptr;
  std::vector<BYTE> info;
};

// The printer it installs gets its settings from the driver.
TEST_F(PrinterSetupWithTheBuiltDriver, TheDriverGivesThePrinterItsDefaultsAndAnswersForIt) {
  DWORD needed = 0;
  const DEVMODEW* devMode = Info()->pDevMode;
  ASSERT_NE(devMode, nullptr) << "the driver's default DEVMODE";
  EXPECT_EQ(devMode->dmSize, 220);
  EXPECT_EQ(devMode->dmDriverExtra, 796);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(devMode) + 224)), name);
  // The printer event of its installation left the spooler-side module's name.
  WCHAR module[64] = {};
  DWORD type = 0;
  EXPECT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(u"SPLUserModePrinterDriver"), &type,
                            reinterpret_cast<BYTE*>(module), sizeof module, &needed),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(module), u"libpravspl.so");
  EXPECT_EQ(DeviceCapabilitiesW(name, nullptr, DC_COPIES, nullptr, nullptr), 9999u);
  EXPECT_EQ(DeviceCapabilitiesW(name, nullptr, DC_BINS, nullptr, nullptr), 2u);
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer, name, nullptr, nullptr, 0), 1016);
}

// A page drawn for the printer goes the whole way: graphics driver, the
// spooler hook, job control with the driver's job records, the output
// library, and the port, where it is a PWG sheet of the paper's width at
// the DEVMODE's resolution with the drawing where it lies on the paper
// (the printable area begins at the paper's margins).
TEST_F(PrinterSetupWithTheBuiltDriver, APageDrawnForItReachesItsPortAsASheet) {
  HDC dc = CreatePrinterDC(name, nullptr);
  ASSERT_NE(dc, nullptr);
  const int width = GetDeviceCaps(dc, PHYSICALWIDTH);
  const unsigned left = static_cast<unsigned>(GetDeviceCaps(dc, PHYSICALOFFSETX));
  const unsigned top = static_cast<unsigned>(GetDeviceCaps(dc, PHYSICALOFFSETY));
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  DOCINFOW doc{sizeof(DOCINFOW), u"Disc label", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  const RECT box{100, 100, 900, 700};
  FillRect(dc, &box, blue);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  DeleteObject(blue);

  std::ifstream port(Utf16ToUtf8(Info()->pPortName), std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(port), {}};
  const PortData data = DecodePortData(bytes);
  ASSERT_EQ(data.error, "");
  ASSERT_EQ(data.sheets.size(), 1u);
  const PortSheet& sheet = data.sheets[0];
  EXPECT_EQ(sheet.width, static_cast<unsigned>(width));
  EXPECT_EQ(sheet.resolution[0], static_cast<unsigned>(dpi));
  ASSERT_EQ(sheet.channels, 3u);
  ASSERT_GE(sheet.height, 700u + top);
  struct Point {
    unsigned x, y;
    std::uint32_t rgb;
  };
  const Point points[] = {{100, 100, 0x0000FF}, {899, 699, 0x0000FF}, {500, 400, 0x0000FF},
                          {99, 100, 0xFFFFFF},  {900, 400, 0xFFFFFF}, {500, 99, 0xFFFFFF},
                          {500, 700, 0xFFFFFF}, {0, 0, 0xFFFFFF}};
  for (const Point& p : points) {
    const std::uint8_t* pixel = &sheet.pixels[(static_cast<std::size_t>(p.y + top) * sheet.width + p.x + left) * 3];
    EXPECT_EQ(static_cast<std::uint32_t>(pixel[0] << 16 | pixel[1] << 8 | pixel[2]), p.rgb) << p.x << "," << p.y;
  }
}

}  // namespace
