#pragma once
// A machine for the spooler-side hook's tests: one printer of our driver on
// a file port, its driver data file naming the registry utility and the
// tests' stand-ins for job control, the driver UI and the progress meter,
// a temp folder of the test's own, and records of the graphics driver's
// spool stream built by hand.

#include <functional>
#include <string>
#include <vector>

#include "driver/spool/hook/SplJobContext.h"
#include "driver/spool/tests/TestModules.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

using Bytes = std::vector<BYTE>;

// The fields of a job record's settings block a test sets.
struct TestSettings {
  SHORT copies = 1;
  WORD collate = 0;
  WORD layoutFlags = 0;
  WORD nupKind = 0;
  WORD backSideOrder = 0;
  SHORT bookletOrder = 0;
  SHORT backSideMode = 0;
  SHORT backSideValue = 0;
  DWORD sheetFlags = 0;
  SHORT posterCode = 0;
  DWORD tileMask = 0;
  DWORD marginFlags = 0;
  WORD orientation = 1;
  DWORD sheetWidth = 2800;
  DWORD sheetHeight = 4000;
  WORD watermarkIndex = 0;
  WString watermarkName;
  WString dataFile;  // empty: the machine's
};

class SpoolTestMachine {
 public:
  // With `realDriver` the printer's driver is the graphics driver with the
  // hook as its job module and a DEVMODE of its own (the given one, else an
  // A4 page at 720 dpi), so that a printer context prints through both; the
  // driver's user interface is then the real libpravui.so on the shipped
  // D1 model, where the tests' stand-in answers otherwise.
  explicit SpoolTestMachine(bool realDriver = false, const std::vector<BYTE>& devMode = {});
  ~SpoolTestMachine();
  SpoolTestMachine(const SpoolTestMachine&) = delete;
  SpoolTestMachine& operator=(const SpoolTestMachine&) = delete;

  // Another printer of the machine's driver and settings, on a port of the
  // monitor's (a file, or a command line), added unless the port is there.
  bool AddPrinter(const WString& name, const std::string& port, const WCHAR* monitor) const;
  // Extra lines for section "ModelDependentCommand" of the data file.
  void SetModelCommands(const std::string& lines);
  HANDLE Printer() const { return m_printer; }
  const WString& DataFile() const { return m_dataFile; }
  const WString& PrinterName() const;
  const WString& DriverKey() const { return m_driverKey; }
  // The folder the hook's temp folder is made in.
  const std::string& TempBase() const { return m_tempBase; }
  // A new spooler job on the printer; its id.
  DWORD StartSpoolerJob();
  // Ends the spooler job: its data goes to the port.
  bool EndSpoolerJob();
  std::string PortData() const;
  // Puts `data` in the port file, as an earlier job would have left it.
  void SetPortData(const std::string& data) const;
  // The hook's temp files left in its folder for the job.
  std::vector<std::string> TempFiles(const SplJobContext* job) const;

  TestJobControlLog& JobControl() const { return *m_jobControl; }
  TestDriverUiLog& DriverUi() const { return *m_driverUi; }
  TestMeterLog& Meter() const { return *m_meter; }

  // A job record (0x11) or a settings record (0x12).
  Bytes SettingsRecord(BYTE kind, const TestSettings& settings) const;

 private:
  void WriteDataFile(const std::string& modelCommands);

  HANDLE m_printer = nullptr;
  std::string m_folder;
  std::string m_tempBase;
  std::string m_port;
  bool m_realDriver = false;
  std::vector<BYTE> m_devMode;
  WString m_dataFile;
  WString m_driverKey;
  HMODULE m_modules[3] = {};
  TestJobControlLog* m_jobControl = nullptr;
  TestDriverUiLog* m_driverUi = nullptr;
  TestMeterLog* m_meter = nullptr;
};

// Page records as the graphics driver writes them.
namespace rec {
Bytes PageStart();
Bytes PageEnd();
Bytes Colour(DWORD rgb);
Bytes PathStart(bool wide);
Bytes SubPath(WORD type, DWORD points, bool wide);
Bytes PathEnd();
Bytes Image(DWORD dataBytes);
Bytes ImageFile(const std::string& name);
Bytes DashedPen(DWORD dashes);
Bytes PatternBrush(DWORD patternBytes);
Bytes Glyph(SHORT definitionBytes);
Bytes PassThroughHead(DWORD length);
// A page holding one of each kind, about `size` bytes in all.
Bytes SamplePage(std::size_t size);
Bytes Join(std::initializer_list<Bytes> parts);
}  // namespace rec

// The test output folder of this run.
std::string TestOutputFolder(const std::string& name);
