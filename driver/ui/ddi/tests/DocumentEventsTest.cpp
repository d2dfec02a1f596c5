// Document events: the DEVMODE copies of CreateDC and ResetDC, the
// temporary folders before a document, the status values after it, and
// the per-job value and pre-print status program once the job has its id.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "driver/ui/config/driverinfo/DriverInfo.h"
#include "driver/ui/ddi/exports/DdiExports.h"
#include "driver/ui/ddi/tests/DdiTestPrinter.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/print/PrintJobs.h"
#include "platform/print/PrinterStore.h"
#include "platform/system/files/PrivateProfile.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/files/TempFiles.h"

namespace fs = std::filesystem;

namespace {

// Sends the driver the events around a print job and checks what each leaves behind: DEVMODE
// copies in global memory, registry values and a started program. These constants are ids of
// driver registry values, which the tests set and read through the printer's helpers. The per-job
// value is read straight from the registry by JobValue, under a name that ends in the job id. Make
// must run before Event, which uses the printer's handle.
constexpr DWORD kTempFilePath = 103, kPmFlag = 107, kPrnStatus = 112, kStacker = 128, kBinInfo = 131,
                kTempFilePathUser = 125;

class DocumentEventsTest : public testing::Test {
 protected:
  void Make(const std::string& model = "") { printer = std::make_unique<DdiTestPrinter>("", model); }
  // Both byte counts are passed as 0, so what the two pointers refer to follows from the event
  // alone.
  int Event(int event, void* in, void* out = nullptr) {
    return DrvDocumentEvent(printer->Handle(), nullptr, event, 0, in, 0, out);
  }
  // The per-job value as bytes; empty when there is none.
  std::vector<BYTE> JobValue(DWORD job) {
    const WString key = WString(u"SOFTWARE\\Ondix\\PRINTER\\") + DdiTestPrinter::kDriver;
    // The job id is appended in decimal, so job 42 is looked up as OndixPPEXESMNAME42.
    const WString name = u"OndixPPEXESMNAME" + Utf8ToUtf16(std::to_string(job));
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return {};
    BYTE bytes[8] = {};
    DWORD type = 0, size = sizeof bytes;
    // A missing key, a missing value and a value longer than the 8-byte buffer all come back as an
    // empty vector.
    const LONG read = RegQueryValueExW(handle, name.c_str(), nullptr, &type, bytes, &size);
    RegCloseKey(handle);
    return read == ERROR_SUCCESS ? std::vector<BYTE>(bytes, bytes + size) : std::vector<BYTE>{};
  }
  std::unique_ptr<DdiTestPrinter> printer;
};

TEST_F(DocumentEventsTest, CreateAndResetHandOutAWholeDriverDevMode) {
  Make();
  // A DEVMODE of another driver: its public part and a private part of its own.
  Bytes foreign(156 + 40, 0x77);
  auto* dm = AsDevMode(foreign);
  dm->dmSize = 156;
  dm->dmDriverExtra = 40;
  dm->dmDriverVersion = 0x200;
  dm->dmFields = DM_COPIES;
  dm->dmCopies = 2;
  DOCEVENT_CREATEDCPRE create{nullptr, nullptr, dm, FALSE};
  void* copy = nullptr;
  ASSERT_EQ(Event(DOCUMENTEVENT_CREATEDCPRE, &create, &copy), DOCUMENTEVENT_SUCCESS);
  ASSERT_NE(copy, nullptr);
  // The copy has the full driver size although the caller's DEVMODE is only 156 + 40 = 196 bytes;
  // the caller's copy count is carried over.
  EXPECT_EQ(GlobalSize(copy), 1016u);
  const auto* made = static_cast<const DEVMODEW*>(copy);
  EXPECT_EQ(made->dmSize, 220);
  EXPECT_EQ(made->dmDriverExtra, 796);
  EXPECT_EQ(made->dmCopies, 2);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(static_cast<const BYTE*>(copy) + 224)),
            DdiTestPrinter::kDriver);
  // The post event takes the address of the pointer that was handed out, not the pointer itself.
  // The copy is not used after this.
  EXPECT_EQ(Event(DOCUMENTEVENT_CREATEDCPOST, &copy), DOCUMENTEVENT_SUCCESS);

  // Reset takes the address of a DEVMODE pointer, where create takes a structure that holds one.
  DEVMODEW* reset = AsDevMode(foreign);
  copy = nullptr;
  EXPECT_EQ(Event(DOCUMENTEVENT_RESETDCPRE, &reset, &copy), DOCUMENTEVENT_SUCCESS);
  EXPECT_EQ(Event(DOCUMENTEVENT_RESETDCPOST, &copy), DOCUMENTEVENT_SUCCESS);

  // Without a DEVMODE there is no copy.
  create.pdm = nullptr;
  copy = nullptr;
  EXPECT_EQ(Event(DOCUMENTEVENT_CREATEDCPRE, &create, &copy), DOCUMENTEVENT_FAILURE);
  EXPECT_EQ(copy, nullptr);
  // A post event must also cope with a null copy, as is left when the pre event failed.
  void* none = nullptr;
  EXPECT_EQ(Event(DOCUMENTEVENT_CREATEDCPOST, &none), DOCUMENTEVENT_SUCCESS);
  EXPECT_EQ(Event(DOCUMENTEVENT_STARTPAGE, nullptr), DOCUMENTEVENT_UNSUPPORTED);
}

TEST_F(DocumentEventsTest, StartAndEndOfADocument) {
  Make(TestModel("flags24=0x2 flags28=0x4"));
  const std::u16string mine = u"/somewhere/else";
  // The size is in bytes and includes the terminator: (15 + 1) * 2 = 32 for this path.
  printer->SetValue(kTempFilePath, REG_SZ, mine.c_str(), static_cast<DWORD>((mine.size() + 1) * 2));
  EXPECT_EQ(Event(DOCUMENTEVENT_STARTDOC, nullptr), DOCUMENTEVENT_SUCCESS);
  WCHAR temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  SettingsPtr settings = printer->Create();
  WCHAR text[MAX_PATH] = {};
  DWORD size = sizeof text;
  // This id was not set beforehand, so the start of the document fills it with the system's
  // temporary folder, while the other id keeps its own path.
  ASSERT_TRUE(GetRegistryValueById(settings.get(), nullptr, nullptr, kTempFilePathUser, text, &size, 0));
  EXPECT_EQ(std::u16string(text), std::u16string(temp));
  // The size is passed by address, so it is set back to the whole buffer before the next read.
  size = sizeof text;
  ASSERT_TRUE(GetRegistryValueById(settings.get(), nullptr, nullptr, kTempFilePath, text, &size, 0));
  EXPECT_EQ(std::u16string(text), mine) << "a folder already set stays";

  // Five little-endian 32-bit words: 1, 2, 3, 4, 1. The end of the document must clear the last,
  // at offset 16, and leave the 4 at offset 12.
  const BYTE status[20] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0};
  printer->SetValue(kPrnStatus, REG_BINARY, status, sizeof status);
  const DWORD one = 1;
  printer->SetValue(kBinInfo, REG_DWORD, &one, sizeof one);
  printer->SetValue(kStacker, REG_DWORD, &one, sizeof one);
  EXPECT_EQ(Event(DOCUMENTEVENT_ENDDOC, nullptr), DOCUMENTEVENT_SUCCESS);
  BYTE after[20] = {};
  size = sizeof after;
  ASSERT_TRUE(GetRegistryValueById(settings.get(), nullptr, nullptr, kPrnStatus, after, &size, 0));
  EXPECT_EQ(LoadLE32(after + 16), 0u);
  EXPECT_EQ(LoadLE32(after + 12), 4u);
  EXPECT_EQ(printer->Dword(kBinInfo), 0);
  // The stacker value goes from 1 to -1, which differs from the -99 that Dword gives for a value
  // it cannot read.
  EXPECT_EQ(printer->Dword(kStacker), -1);
}

TEST_F(DocumentEventsTest, StartDocPostWritesThePerJobValueWhereTheSpoolerModuleReadsIt) {
  struct Case {
    const char* what;
    bool network;
    const char16_t* datatype;
    bool pmFlag;
    bool written;
  };
  // Without the PMFlag value nothing is written. With it the per-job value is written, except for
  // EMF data on a network printer.
  const Case cases[] = {
      {"local, RAW, PMFlag", false, u"RAW", true, true},
      {"local, EMF, PMFlag", false, u"NT EMF 1.008", true, true},
      {"network, RAW, PMFlag", true, u"RAW", true, true},
      {"network, EMF, PMFlag", true, u"NT EMF 1.008", true, false},
      {"local, RAW, no PMFlag", false, u"RAW", false, false},
      {"network, EMF, no PMFlag", true, u"NT EMF 1.008", false, false},
  };
  for (const Case& c : cases) {
    Make();
    if (c.network) {
      // A connection to another machine's printer, as the store keeps one.
      PrinterRecord record;
      ASSERT_EQ(CPrinterStore::GetPrinter(printer->PrinterName(), &record), ERROR_SUCCESS);
      // The local bit is removed as well as the network bit added, so the record is not both at
      // once.
      record.attributes = (record.attributes & ~PRINTER_ATTRIBUTE_LOCAL) | PRINTER_ATTRIBUTE_NETWORK;
      ASSERT_EQ(CPrinterStore::SetPrinter(printer->PrinterName(), record), ERROR_SUCCESS);
    }
    if (c.pmFlag) {
      // These two bytes are expected unchanged in the per-job value.
      const BYTE pm[2] = {0x01, 0x00};
      printer->SetValue(kPmFlag, REG_BINARY, pm, sizeof pm);
    }
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Disc"), nullptr, const_cast<LPWSTR>(c.datatype)};
    // A real job is started so that the id passed to the event belongs to a job with the datatype
    // of the case.
    DWORD job = StartDocPrinterW(printer->Handle(), 1, reinterpret_cast<BYTE*>(&doc));
    ASSERT_NE(job, 0u) << c.what;
    EXPECT_EQ(Event(DOCUMENTEVENT_STARTDOCPOST, &job), DOCUMENTEVENT_SUCCESS) << c.what;
    const std::vector<BYTE> value = JobValue(job);
    EXPECT_EQ(value, (c.written ? std::vector<BYTE>{0x01, 0x00} : std::vector<BYTE>{})) << c.what;
    // Ends the open job before the next case replaces the printer.
    AbortPrinter(printer->Handle());
  }
}

TEST_F(DocumentEventsTest, JobFortyTwoWithPmFlagThreeStartsThePrePrintProgram) {
  Make(TestModel("flags20=0x80"));
  // The pre-print program of the test: it records its arguments.
  const fs::path record = printer->Folder() / "preprint-arguments.txt";
  const fs::path program = printer->Folder() / "preprint-test";
  // The script writes the argument count and then each argument, each followed by "|". An unquoted
  // printer name with spaces would raise the count above 1.
  std::ofstream(program) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << record.string() << "'\n";
  fs::permissions(program, fs::perms::owner_all);
  // driver.ini holds only the file name; the program lies in the printer's folder beside that
  // file.
  WritePrivateProfileStringW(kDriverInfoSection, u"PrePrnI", u"preprint-test", printer->Path("driver.ini").c_str());
  const BYTE pm[2] = {0x03, 0x00};
  printer->SetValue(kPmFlag, REG_BINARY, pm, sizeof pm);
  // The id is given directly without starting a job, which keeps the expected value name and
  // program argument fixed.
  DWORD job = 42;
  EXPECT_EQ(Event(DOCUMENTEVENT_STARTDOCPOST, &job), DOCUMENTEVENT_SUCCESS);
  EXPECT_EQ(JobValue(42), (std::vector<BYTE>{0x03, 0x00}));
  std::string arguments;
  // The event does not wait for the program, so its output is polled up to 100 times with 50 ms
  // between tries, about 5 seconds. A file that is missing or empty counts as not ready.
  for (int i = 0; i < 100 && arguments.empty(); ++i) {
    std::ifstream in(record);
    arguments.assign(std::istreambuf_iterator<char>(in), {});
    if (arguments.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // One argument, whatever spaces the printer's name holds.
  EXPECT_EQ(arguments, "1|OndixPPEXESMNAME42," + Utf16ToUtf8(printer->Path("driver.ini")) + ",Test Disc Printer,2,1|");
}

}  // namespace
