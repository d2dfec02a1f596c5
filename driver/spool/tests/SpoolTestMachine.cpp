/*
 * Sets up a working print system for the spool tests and builds the record bytes they feed to the
 * spooler code. The machine's constructor clears earlier state, copies the modules and writes the
 * data file, then registers driver, port and printer, and last loads the recording modules and
 * takes their logs. The port is a plain file in the machine's folder, so a test can read a job's
 * output back from disk. The builders in rec lay out single records with little-endian counts and
 * padding to four bytes, and SamplePage strings them into a page.
 */
#include "driver/spool/tests/SpoolTestMachine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "driver/gfx/tests/TestPrinter.h"
#include "driver/spool/driverdata/SplStrings.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/types/WinError.h"
#include "platform/print/PrintJobs.h"
#include "platform/print/PrinterStore.h"
#include "platform/print/WinSpool.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/registry/Registry.h"
#include "testing/TestOutput.h"

namespace fs = std::filesystem;

namespace {

constexpr WCHAR kDriverName[] = u"Kavelo Test Driver";
constexpr WCHAR kPrinterName[] = u"Kavelo Spool Printer";

// Low byte first, whatever the host's order: 0x0102 is appended as 02 01. Bits above the sixteenth
// are dropped, which Put32 relies on for its halves.
void Put16(Bytes* out, DWORD value) {
  out->push_back(static_cast<BYTE>(value));
  out->push_back(static_cast<BYTE>(value >> 8));
}

void Put32(Bytes* out, DWORD value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// The step of 7 is odd, so the pattern repeats only after 256 bytes and a lost or shifted byte
// shows up in a comparison. Seed 0x30 gives 30, 37, 3E, 45 and so on.
void Fill(Bytes* out, std::size_t bytes, BYTE seed) {
  for (std::size_t i = 0; i < bytes; ++i) out->push_back(static_cast<BYTE>(seed + i * 7));
}

// The cast is unchecked, so Log must be the type that the module's TestLog really returns. A
// module without that export gives null.
template <class Log>
Log* LogOf(HMODULE module) {
  auto get = reinterpret_cast<TestLogFn<Log>>(GetProcAddress(module, "TestLog"));
  return get ? get() : nullptr;
}

}  // namespace

std::string TestOutputFolder(const std::string& name) { return testing_support::FreshTestFolder(name).string(); }

// The string is static because a reference is returned; it stays valid after the machine is gone.
const WString& SpoolTestMachine::PrinterName() const {
  static const WString name = kPrinterName;
  return name;
}

SpoolTestMachine::SpoolTestMachine(bool realDriver, const std::vector<BYTE>& givenDevMode) : m_realDriver(realDriver) {
  // Both trees go before anything is written, so that settings left by an earlier machine, such as
  // its temp path, cannot reach this one.
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ondix");
  // Job ids name the jobs' shared status blocks, which every process of the
  // user sees: test programs running side by side count from apart.
  HKEY root = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, CPrinterStore::RootKeyPath().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &root, nullptr) == ERROR_SUCCESS) {
    // Each process gets a block of 1000 ids: process 12345 starts at 12345001. The remainder keeps
    // the largest start at 99999001, well within a DWORD.
    const DWORD first = static_cast<DWORD>(getpid() % 100000) * 1000 + 1;
    RegSetValueExW(root, u"Next Job Id", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&first), sizeof(first));
    RegCloseKey(root);
  }
  // XDG_DATA_HOME must be set. The folder name is fixed, so a second machine in the same data home
  // empties the folder of the first.
  const fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / "spool-printer";
  fs::remove_all(folder);
  fs::create_directories(folder);
  m_folder = folder.string();
  m_tempBase = TestOutputFolder("temp");
  for (const char* module : {SPOOL_TEST_JOBCONTROL, SPOOL_TEST_DRIVERUI, SPOOL_TEST_METER, SPOOL_PRAVREG}) {
    fs::copy_file(module, folder / fs::path(module).filename(), fs::copy_options::overwrite_existing);
  }
  // This sets m_dataFile, which the driver registration below passes on, so it has to come first.
  // It needs m_folder to be set already.
  WriteDataFile("");
  if (realDriver) {
    for (const char* module : {SPOOL_GFX_DRIVER, SPOOL_HOOK, SPOOL_DRIVER_UI, SPOOL_MODEL}) {
      fs::copy_file(module, folder / fs::path(module).filename(), fs::copy_options::overwrite_existing);
    }
  } else {
    // Without the real driver a text file stands at the path that is registered below. The real
    // one is copied under its own name, which therefore has to be libpravgfx.so as well.
    std::ofstream(folder / "libpravgfx.so") << "driver";
  }
  m_port = (folder / "port.prn").string();
  const WString driverPath = Utf8ToUtf16((folder / "libpravgfx.so").string());
  // The structure only points at the strings, so driverPath and m_dataFile must stay alive and
  // unchanged until the call returns.
  DRIVER_INFO_3W driver{};
  driver.cVersion = 3;
  driver.pName = const_cast<LPWSTR>(kDriverName);
  driver.pDriverPath = const_cast<LPWSTR>(driverPath.c_str());
  driver.pDataFile = const_cast<LPWSTR>(m_dataFile.c_str());
  driver.pConfigFile = const_cast<LPWSTR>(driverPath.c_str());
  EXPECT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), 0)) << GetLastError();
  const WString port = Utf8ToUtf16(m_port);
  PORT_INFO_1W portInfo{const_cast<LPWSTR>(port.c_str())};
  EXPECT_TRUE(AddPortExW(nullptr, 1, reinterpret_cast<BYTE*>(&portInfo), const_cast<LPWSTR>(kLocalPortMonitor)));
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(kPrinterName);
  info.pPortName = const_cast<LPWSTR>(port.c_str());
  info.pDriverName = const_cast<LPWSTR>(kDriverName);
  m_devMode = givenDevMode.empty() ? TestDevMode() : givenDevMode;
  if (realDriver) info.pDevMode = reinterpret_cast<DEVMODEW*>(m_devMode.data());
  m_printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  EXPECT_NE(m_printer, nullptr) << GetLastError();

  // The hook's temp files go to a folder of the test's own.
  m_driverKey = WString(u"SOFTWARE\\Ondix\\PRINTER\\") + kDriverName;
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, m_driverKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  const WString base = Utf8ToUtf16(m_tempBase);
  // The registry wants the size in bytes with the closing zero included: a path of 20 characters
  // is stored as 42 bytes.
  RegSetValueExW(key, u"TempFilePath", 0, REG_SZ, reinterpret_cast<const BYTE*>(base.c_str()),
                 static_cast<DWORD>((base.size() + 1) * sizeof(WCHAR)));
  RegCloseKey(key);

  // The order fixes which index belongs to which log type below. The copies in the printer's
  // folder are loaded, as those are the files the data file refers to by bare name.
  const char* names[] = {SPOOL_TEST_JOBCONTROL, SPOOL_TEST_DRIVERUI, SPOOL_TEST_METER};
  for (int i = 0; i < 3; ++i) {
    m_modules[i] = LoadLibraryW(Utf8ToUtf16((folder / fs::path(names[i]).filename()).string()).c_str());
  }
  m_jobControl = LogOf<TestJobControlLog>(m_modules[0]);
  m_driverUi = LogOf<TestDriverUiLog>(m_modules[1]);
  m_meter = LogOf<TestMeterLog>(m_modules[2]);
  // A module that was already loaded keeps its state, so calls recorded for an earlier machine are
  // dropped here. All three modules must have loaded and exported their log by now.
  m_jobControl->Clear();
  m_driverUi->Clear();
  m_meter->Clear();
}

// Only handles are released. The registered printer, the registry keys and the folder stay until
// the next machine clears them, and the log pointers must not be used once the modules are freed.
SpoolTestMachine::~SpoolTestMachine() {
  if (m_printer) ClosePrinter(m_printer);
  for (HMODULE module : m_modules) {
    if (module) FreeLibrary(module);
  }
}

bool SpoolTestMachine::AddPrinter(const WString& name, const std::string& port, const WCHAR* monitor) const {
  const WString portName = Utf8ToUtf16(port);
  PORT_INFO_1W portInfo{const_cast<LPWSTR>(portName.c_str())};
  // An existing port is reused as it is, and monitor then has no effect. If a new port cannot be
  // added, no printer is made.
  if (!CPrinterStore::PortExists(portName) &&
      !AddPortExW(nullptr, 1, reinterpret_cast<BYTE*>(&portInfo), const_cast<LPWSTR>(monitor))) {
    return false;
  }
  // A copy, because this method is const while the structure takes a pointer to writable settings.
  std::vector<BYTE> devMode = m_devMode;
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(name.c_str());
  info.pPortName = const_cast<LPWSTR>(portName.c_str());
  info.pDriverName = const_cast<LPWSTR>(kDriverName);
  if (m_realDriver) info.pDevMode = reinterpret_cast<DEVMODEW*>(devMode.data());
  const HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  if (printer) ClosePrinter(printer);
  return printer != nullptr;
}

// Opening the file truncates it, so new model commands replace the earlier ones. They go last
// because they form the body of the final section, and an empty string leaves that section empty.
// Modules are named without a folder. The real driver swaps in its own UI module and adds the
// model file and the hook.
void SpoolTestMachine::WriteDataFile(const std::string& modelCommands) {
  const fs::path folder(m_folder);
  const std::string path = (folder / "PRAVDATA.INI").string();
  std::ofstream data(path);
  data << "[User Mode Printer Driver Information]\n"
       << "OdAUDF0164=" << fs::path(SPOOL_PRAVREG).filename().string() << "\n"
       << "JobConModule=" << fs::path(SPOOL_TEST_JOBCONTROL).filename().string() << "\n"
       << "UIModuleI64=" << fs::path(m_realDriver ? SPOOL_DRIVER_UI : SPOOL_TEST_DRIVERUI).filename().string() << "\n"
       << (m_realDriver ? "CfgFileI=" + fs::path(SPOOL_MODEL).filename().string() + "\n" : std::string())
       << "ProgressMeterI=" << fs::path(SPOOL_TEST_METER).filename().string() << "\n"
       << "ModelNameI=Ondix Test Model\n"
       << "WatFileI=test.wat\n"
       << (m_realDriver ? "UMDModule=" + fs::path(SPOOL_HOOK).filename().string() + "\n" : std::string())
       << "[ModelDependentCommand]\n"
       << modelCommands;
  m_dataFile = Utf8ToUtf16(path);
}

void SpoolTestMachine::SetModelCommands(const std::string& lines) { WriteDataFile(lines); }

// Returns the job id, or zero on failure. No output file is named, so the job goes to the
// printer's port.
DWORD SpoolTestMachine::StartSpoolerJob() {
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"Disc label"), nullptr, nullptr};
  return StartDocPrinterW(m_printer, 1, reinterpret_cast<BYTE*>(&doc));
}

bool SpoolTestMachine::EndSpoolerJob() { return EndDocPrinter(m_printer) != FALSE; }

// A port file that does not exist yet reads as an empty string, the same as one without data.
std::string SpoolTestMachine::PortData() const {
  std::ifstream in(m_port, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void SpoolTestMachine::SetPortData(const std::string& data) const {
  std::ofstream(m_port, std::ios::binary | std::ios::trunc) << data;
}

std::vector<std::string> SpoolTestMachine::TempFiles(const SplJobContext* job) const {
  std::vector<std::string> names;
  const fs::path folder(Utf16ToUtf8(job->tempFolder));
  if (!fs::exists(folder)) return names;
  // Directory order is unspecified, so callers should not depend on the order of the names.
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

// Builds a four-byte head with the kind in front, then the settings block, whose offsets count
// from byte 4 of the record. Fields that are not stored here stay zero.
Bytes SpoolTestMachine::SettingsRecord(BYTE kind, const TestSettings& s) const {
  Bytes record(4 + kSettingsBlockSize, 0);
  record[0] = kind;
  BYTE* block = record.data() + 4;
  StoreLE32(block + sb::kSheetWidth, s.sheetWidth);
  StoreLE32(block + sb::kSheetHeight, s.sheetHeight);
  StoreLE16(block + sb::kOrientation, s.orientation);
  StoreLE16(block + sb::kCopies, static_cast<WORD>(s.copies));
  StoreLE16(block + sb::kCollate, s.collate);
  StoreLE16(block + sb::kColorMode, 2);
  SplStoreWide(block + sb::kDataFile, kPathChars, s.dataFile.empty() ? m_dataFile : s.dataFile);
  SplStoreWide(block + sb::kPrinterName, kPathChars, kPrinterName);
  StoreLE16(block + sb::kResolutionX, 360);
  StoreLE16(block + sb::kResolutionY, 360);
  StoreLE16(block + sb::kLayoutFlags, s.layoutFlags);
  StoreLE16(block + sb::kBackSideOrder, s.backSideOrder);
  StoreLE16(block + sb::kNupKind, s.nupKind);
  // The casts keep the low 16 bits, so a value of -1 is stored as 0xFFFF.
  StoreLE16(block + sb::kBookletOrder, static_cast<WORD>(s.bookletOrder));
  StoreLE16(block + sb::kBackSideMode, static_cast<WORD>(s.backSideMode));
  StoreLE16(block + sb::kBackSideValue, static_cast<WORD>(s.backSideValue));
  StoreLE16(block + sb::kWatermarkIndex, s.watermarkIndex);
  SplStoreWide(block + sb::kWatermarkName, kPathChars, s.watermarkName);
  StoreLE32(block + sb::kSheetFlags, s.sheetFlags);
  StoreLE16(block + sb::kPosterCode, static_cast<WORD>(s.posterCode));
  StoreLE32(block + sb::kTileMask, s.tileMask);
  StoreLE32(block + sb::kMarginFlags, s.marginFlags);
  return record;
}

namespace rec {

Bytes PageStart() { return {0x13, 0, 0, 0}; }
Bytes PageEnd() { return {0x14, 0x02, 0, 0}; }
// High byte first, unlike the counts: 0x102030 gives 10 20 30. The top byte of rgb is dropped.
Bytes Colour(DWORD rgb) { return {0x63, static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb)}; }

// Bit 0x80 in the second byte marks wide coordinates and doubles the payload, for 12 or 20 bytes
// in all.
Bytes PathStart(bool wide) {
  Bytes out = {0x31, static_cast<BYTE>(0x01 | (wide ? 0x80 : 0)), 0, 0};
  Fill(&out, wide ? 16 : 8, 0x10);
  return out;
}

// A point takes 4 bytes, or 8 when wide, so five narrow points make 8 + 20 = 28 bytes. The points
// are written for any type, even one that the walk measures as a bare head of 8.
Bytes SubPath(WORD type, DWORD points, bool wide) {
  Bytes out = {0x32, static_cast<BYTE>(wide ? 0x80 : 0)};
  Put16(&out, type);
  Put32(&out, points);
  Fill(&out, points * (wide ? 8 : 4), 0x20);
  return out;
}

Bytes PathEnd() { return {0x33, 0x04, 0, 0}; }

// The count holds the unpadded length while the payload is rounded up: 10 is stored, 12 bytes
// follow, and the record is 36 long.
Bytes Image(DWORD dataBytes) {
  Bytes out = {0x41, 0x01, 0xCC, 0xCC};
  Fill(&out, 8, 0x30);   // destination
  Fill(&out, 8, 0x40);   // source
  Put32(&out, dataBytes);
  Fill(&out, (dataBytes + 3) & ~3u, 0x50);
  return out;
}

// Differs from Image by a count of 1 with a name in place of the data, so Image(1) would be taken
// for this form.
Bytes ImageFile(const std::string& name) {
  Bytes out = {0x41, 0x01, 0xCC, 0xCC};
  Fill(&out, 16, 0x30);
  Put32(&out, 1);
  for (const char c : name) out.push_back(static_cast<BYTE>(c));
  // The zero comes before the padding, so a name that already ends on a multiple of four still
  // gets one: pic0.bmp ends at 32, and the record grows to 36.
  out.push_back(0);
  while (out.size() % 4 != 0) out.push_back(0);
  return out;
}

Bytes DashedPen(DWORD dashes) {
  Bytes out = {0x61, 0, 0x07, 0};
  Fill(&out, 12, 0x60);
  Put32(&out, dashes);
  Fill(&out, dashes * 4, 0x70);
  return out;
}

// As with images, the count is unpadded: 21 pattern bytes take 24, for a record of 40.
Bytes PatternBrush(DWORD patternBytes) {
  Bytes out = {0x62, 0, 0x03, 0};
  Fill(&out, 8, 0x80);
  Put32(&out, patternBytes);
  Fill(&out, (patternBytes + 3) & ~3u, 0x90);
  return out;
}

// The length is signed. A positive one brings a padded payload, so 9 gives 8 + 12 = 20 bytes; -3
// is stored as 0xFFFD with no payload, for 8 bytes.
Bytes Glyph(SHORT definitionBytes) {
  Bytes out = {0x23, 0};
  Put16(&out, static_cast<WORD>(definitionBytes));
  Fill(&out, 4, 0xA0);
  if (definitionBytes > 0) Fill(&out, (static_cast<DWORD>(definitionBytes) + 3) & ~3u, 0xB0);
  return out;
}

// Only the 16-byte head is built. The length is stored, but the data it announces is left to the
// caller.
Bytes PassThroughHead(DWORD length) {
  Bytes out = {0x17, 0, 0, 0};
  Put32(&out, length);
  for (const char c : std::string("Ondix")) out.push_back(static_cast<BYTE>(c));
  out.resize(16, 0);
  return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The size is a lower limit: whole rounds are added until it is reached, and then the end record.
// Round 0 adds 256 bytes. Later rounds switch between narrow and wide points and lengthen the
// image and the glyph, so that the padding varies. The unlisted path type gets no points, because
// the walk would read them as the next record.
Bytes SamplePage(std::size_t size) {
  Bytes page = PageStart();
  for (int round = 0; page.size() < size; ++round) {
    const Bytes parts = Join({Colour(0x102030 + round), PathStart(round % 2 == 1), SubPath(18, 5 + round % 7, round % 2 == 1),
                              SubPath(2, 0, false), PathEnd(), Image(37 + round * 13), ImageFile("pic" + std::to_string(round) + ".bmp"),
                              DashedPen(3), PatternBrush(21), Glyph(static_cast<SHORT>(9 + round)), Glyph(-3)});
    page.insert(page.end(), parts.begin(), parts.end());
  }
  const Bytes end = PageEnd();
  page.insert(page.end(), end.begin(), end.end());
  return page;
}

}  // namespace rec
