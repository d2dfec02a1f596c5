/*
 * Turns the monitor's options into status reports for one printer or for the local ones.
 * RunMonitorProgram reads the options and picks the mode; ReportPrinter then has FactsOf look up
 * the driver and its information library, which QueryPrinterReply needs to fetch a reply. The
 * reply is parsed by ReadStatusReport, either for the viewer or for the text of
 * DescribeStatusReply. Error texts travel up through the error pointer, while the report itself
 * goes to the stream.
 */
#include "driver/statusmonitor/MonitorProgram.h"

#include <filesystem>
#include <sstream>

#include "driver/ui/config/driverinfo/DriverInfo.h"
#include "driver/statusmonitor/MonitorQuery.h"
#include "driver/statusmonitor/ProgramOptions.h"
#include "platform/base/strings/WideString.h"
#include "platform/print/WinSpool.h"
#include "platform/system/files/CompanionFile.h"
#include "platform/system/files/ToolFiles.h"

namespace {

// What is looked up once per printer, before it is asked. keltSetting starts at 0, which
// ReportPrinter shows as monitoring on; the value 1 is what shows it as off.
struct PrinterFacts {
  WString driver;
  WString infoModule;
  DWORD keltSetting = 0;
};

// Fills the facts from the spooler and the driver's information file. Each failure leaves its
// reason in error and returns false.
bool FactsOf(const WString& printer, PrinterFacts* facts, std::string* error) {
  HANDLE handle = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &handle, nullptr)) {
    *error = "no printer named " + Utf16ToUtf8(printer);
    return false;
  }
  DWORD needed = 0;
  // The first call passes no buffer and only learns the size needed; the second fills the block.
  // With a size of 0 the second call is skipped and ok is false.
  GetPrinterDriverW(handle, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed ? needed : 1, 0);
  const bool ok = needed && GetPrinterDriverW(handle, nullptr, 2, info.data(), needed, &needed);
  DWORD type = 0;
  GetPrinterDataW(handle, const_cast<LPWSTR>(u"KeltSetting"), &type, reinterpret_cast<BYTE*>(&facts->keltSetting), 4,
                  &needed);
  // Closed before ok is looked at, so that the failing path releases the handle too.
  ClosePrinter(handle);
  if (!ok) {
    *error = "the driver of " + Utf16ToUtf8(printer) + " cannot be read";
    return false;
  }
  const auto* driver = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
  // pName points into the info block, which ends with this function, so the name is copied into
  // the facts here.
  facts->driver = driver->pName;
  WCHAR module[MAX_PATH] = {};
  // The library lies in the driver's folder, whatever folder the value names.
  if (!ReadInfoKey(kKeyStatusMonitorModule64, module, MAX_PATH, driver->pDataFile) ||
      (facts->infoModule = CompanionFileName(module)).empty()) {
    *error = "the driver " + Utf16ToUtf8(facts->driver) + " names no status-monitor information library";
    return false;
  }
  return true;
}

// One printer's report; false when it did not answer.
bool ReportPrinter(const WString& printer, const ProgramOptions& options, const std::string& folder,
                   std::ostream& out, std::string* error, const StatusViewer& viewer = nullptr) {
  PrinterFacts facts;
  if (!FactsOf(printer, &facts, error)) return false;
  if (viewer) {
    bool asked = false;
    bool answered = false;
    // The viewer may call this again and again, and each call asks the printer anew. It captures
    // local variables by reference, so it must not be kept after the viewer returns.
    const auto ask = [&] {
      std::string reply;
      std::string why;
      StatusReport report;
      if (QueryPrinterReply(folder, facts.infoModule, printer, facts.driver, &reply, &why))
        report = ReadStatusReport(reply);
      // Only the first request decides the result and the error text. If it is answered and a
      // later refresh is not, the printer still counts as having answered.
      if (!asked) {
        asked = true;
        answered = report.readable;
        if (!answered) *error = why.empty() ? "the reply cannot be read" : why;
      }
      return report;
    };
    // A viewer that returns false could not show the printer, and the same printer is then
    // reported as text below.
    if (viewer(Utf16ToUtf8(printer), ask)) return answered;
  }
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
  const StatusReport report = ReadStatusReport(reply);
  if (!report.readable) return "  the reply cannot be read\n";
  std::ostringstream out;
  out << "  state: " << report.state << "\n";
  if (!report.error.empty()) out << "  error: " << report.error << "\n";
  for (const InkReport& ink : report.inks) {
    out << "  ink " << ink.key << ": ";
    // A level below 0 means there is no percentage to print, so the ink's absent text takes its
    // place.
    if (ink.level < 0)
      out << ink.absent;
    else
      out << ink.level << "%";
    if (ink.low) out << " (low)";
    out << "\n";
  }
  return out.str();
}

int RunMonitorProgram(const std::vector<std::string>& arguments, const std::string& programFolder, std::ostream& out,
                      std::string* error, const StatusViewer& viewer) {
  ProgramOptions options;
  if (!ReadProgramOptions(arguments, {"P", "J", "ODM", "I"}, {"E", "NP"}, &options, error)) return 2;
  // Done as soon as the options are in memory, so the later exits for a bad profile or a missing
  // /P leave no option file behind either.
  RemoveOptionFile(options);
  // /I is looked at before /P, so when both are given the profile wins and the printer of /P is
  // not singled out.
  if (options.Has("I")) {
    const std::string name = options.Get("I");
    // An empty name names no profile (joined to the program's folder, it
    // names the folder, which is there). A profile is a file to be read: a
    // folder or one that cannot be read is none.
    if (!CheckNamed(name, "read", error) ||
        !CheckToolInputFile((std::filesystem::path(programFolder) / name).string(), error)) {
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
        // No viewer is passed, so these printers are reported as text, one after another. The
        // reason a printer fails is dropped, and the loop goes on with the next one.
        std::string ignored;
        ReportPrinter(printers[i].pPrinterName, options, programFolder, out, &ignored);
      }
    }
    return 0;
  }
  if (!options.Has("P")) {
    *error = "no printer given (/P)";
    return 2;
  }
  // A printer asked for by the user (the Maintenance page, the monitor's
  // options) is shown; the start for a print job (/J) only reports, so that
  // printing never leaves windows behind.
  return ReportPrinter(Utf8ToUtf16(options.Get("P")), options, programFolder, out, error,
                       options.Has("J") ? StatusViewer() : viewer)
             ? 0
             : 1;
}
