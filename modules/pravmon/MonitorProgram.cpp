/*
 * Runs one status query and prints it as text. RunMonitorProgram reads the options and then takes
 * one of two paths: /I checks a profile and reports on the local printers, /P reports on a single
 * one. Both go through ReportPrinter, which has FactsOf look up the driver and its information
 * library, asks the printer for a raw reply and hands that to DescribeStatusReply for wording.
 */
#include "modules/pravmon/MonitorProgram.h"

#include <filesystem>
#include <sstream>

#include "driver/ui/config/DriverInfo.h"
#include "driver/ui/config/PrinterStatus.h"
#include "modules/pravmon/MonitorQuery.h"
#include "modules/pravmon/PrinterSimulator.h"
#include "modules/pravmon/ProgramOptions.h"
#include "platform/base/WideString.h"
#include "platform/print/WinSpool.h"

namespace {

// Indexed by the low byte of an ink code, so the order is fixed, and the bound of 14 in
// DescribeStatusReply must change with the number of entries.
constexpr const char* kInkKeys[] = {"BK", "CY", "MA", "YE", "LC", "LM", "DY", "PK", "MK", "LK", "RD", "BL", "CL", "LLK"};

struct PrinterFacts {
  WString driver;
  WString infoModule;
  DWORD keltSetting = 0;
};

bool FactsOf(const WString& printer, PrinterFacts* facts, std::string* error) {
  HANDLE handle = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &handle, nullptr)) {
    *error = "no printer named " + Utf16ToUtf8(printer);
    return false;
  }
  DWORD needed = 0;
  // Called without a buffer just to learn the size; a size still 0 afterwards makes ok false
  // below.
  GetPrinterDriverW(handle, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed ? needed : 1, 0);
  const bool ok = needed && GetPrinterDriverW(handle, nullptr, 2, info.data(), needed, &needed);
  DWORD type = 0;
  // The result is not checked: keltSetting starts at 0, and any value but 1 is reported as
  // monitoring on.
  GetPrinterDataW(handle, const_cast<LPWSTR>(u"KeltSetting"), &type, reinterpret_cast<BYTE*>(&facts->keltSetting), 4,
                  &needed);
  ClosePrinter(handle);
  if (!ok) {
    *error = "the driver of " + Utf16ToUtf8(printer) + " cannot be read";
    return false;
  }
  const auto* driver = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
  // pName points into info, so it is copied before that buffer goes out of scope.
  facts->driver = driver->pName;
  WCHAR module[MAX_PATH] = {};
  if (!ReadInfoKey(kKeyStatusMonitorModule64, module, MAX_PATH, driver->pDataFile)) {
    *error = "the driver " + Utf16ToUtf8(facts->driver) + " names no status-monitor information library";
    return false;
  }
  facts->infoModule = module;
  return true;
}

// One printer's report; false when it did not answer.
bool ReportPrinter(const WString& printer, const ProgramOptions& options, const std::string& folder,
                   std::ostream& out, std::string* error) {
  PrinterFacts facts;
  // Looked up before anything is printed, so a printer whose facts cannot be read leaves no lines
  // in the report.
  if (!FactsOf(printer, &facts, error)) return false;
  out << Utf16ToUtf8(printer) << "\n";
  if (options.Has("E")) out << "  monitoring: " << (facts.keltSetting == 1 ? "off" : "on") << "\n";
  if (options.Has("J")) out << "  job: " << options.Get("J") << "\n";
  if (options.Has("ODM")) out << "  monitor during the job: " << (options.Get("ODM") == "1" ? "yes" : "no") << "\n";
  std::string reply;
  if (!QueryPrinterReply(folder, facts.infoModule, printer, facts.driver, &reply, error)) {
    out << "  no answer\n";
    return false;
  }
  out << DescribeStatusReply(reply);
  return true;
}

}  // namespace

std::string DescribeStatusReply(const std::string& reply) {
  CPrinterStatus status(nullptr, nullptr, InkSummary{}, nullptr);
  status.SetReply(reinterpret_cast<const BYTE*>(reply.data()), reply.size());
  std::ostringstream out;
  BYTE code = 0;
  if (status.ParseReply() != 0 || !status.GetStatusCode(&code)) return "  the reply cannot be read\n";
  out << "  state: " << StatusCodeName(code) << "\n";
  BYTE errorCode = 0;
  if (status.GetErrorCode(&errorCode)) out << "  error: " << ErrorCodeName(errorCode) << "\n";
  const BYTE* levels = status.GetInkLevels();
  const std::int32_t* codes = status.GetInkCodes();
  const DWORD flags = status.GetStatusFlags();
  // Both arrays hold their count in element 0 and their entries from 1 on, hence the loop from 1
  // up to and including levels[0].
  for (int i = 1; levels && i <= levels[0]; ++i) {
    // A code of 0x0103 gives place 3, printed as YE; an ink without a code, or with a place past
    // the table, is printed by its number instead.
    const int place = codes && i <= codes[0] ? (codes[i] & 0xFF) : -1;
    out << "  ink " << (place >= 0 && place < 14 ? kInkKeys[place] : std::to_string(i)) << ": ";
    const DWORD inkFlags = status.GetInkFlags(i);
    // 255 is no percentage but marks a level that is not known; the ink's flags then choose the
    // wording, bit 4 before bit 8.
    if (levels[i] == 255)
      out << ((inkFlags & 4) ? "not installed" : (inkFlags & 8) ? "not recognised" : "unknown");
    else
      out << static_cast<int>(levels[i]) << "%";
    // Bit i - 1 belongs to ink i, so ink 3 is low when flags has 0x4 set; only the first ten inks
    // are looked up this way.
    if (i <= 10 && (flags & (1u << (i - 1)))) out << " (low)";
    out << "\n";
  }
  return out.str();
}

int RunMonitorProgram(const std::vector<std::string>& arguments, const std::string& programFolder, std::ostream& out,
                      std::string* error) {
  ProgramOptions options;
  if (!ReadProgramOptions(arguments, {"P", "J", "ODM", "I"}, {"E", "NP"}, &options, error)) return 2;
  if (!options.optionFile.empty()) std::filesystem::remove(options.optionFile);
  if (options.Has("I")) {
    const std::filesystem::path profile = std::filesystem::path(programFolder) / options.Get("I");
    if (!std::filesystem::exists(profile)) {
      *error = profile.string() + ": No such file or directory";
      return 2;
    }
    out << "status monitor profile " << options.Get("I") << "\n";
    if (options.Has("NP")) return 0;
    DWORD needed = 0, count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count);
    std::vector<BYTE> list(needed ? needed : 1, 0);
    if (needed && EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, list.data(), needed, &needed, &count)) {
      const auto* printers = reinterpret_cast<const PRINTER_INFO_4W*>(list.data());
      for (DWORD i = 0; i < count; ++i) {
        std::string ignored;
        // One printer that does not answer must not stop the others: its error is dropped and the
        // run still ends with 0.
        ReportPrinter(printers[i].pPrinterName, options, programFolder, out, &ignored);
      }
    }
    return 0;
  }
  if (!options.Has("P")) {
    *error = "no printer given (/P)";
    return 2;
  }
  // 1 means the printer gave no report, against 2 for arguments that could not be used.
  return ReportPrinter(Utf8ToUtf16(options.Get("P")), options, programFolder, out, error) ? 0 : 1;
}
