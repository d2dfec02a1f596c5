#pragma once
// The installed printers, printer drivers and ports of the machine, kept in
// the machine registry hive under "System\CurrentControlSet\Control\Print":
//
//   Printers\<printer>            "Name", "Port", "Printer Driver", "Share Name", "Description",
//                                 "Location", "Separator File", "Print Processor", "Datatype",
//                                 "Parameters", "Attributes", "Priority", "Default Priority",
//                                 "StartTime", "UntilTime", "Status", "Default DevMode" (the
//                                 DEVMODEW record as bytes)
//   Printers\<printer>\<key>      printer data; "PrinterDriverData" is the key of GetPrinterData
//   Environments\<env>\Drivers\<driver>
//                                 "Driver", "Data File", "Configuration File", "Help File",
//                                 "Dependent Files", "Monitor", "Datatype", "Version" (full paths)
//   Ports                         one value per port: its name, and the monitor that serves it
//
//   Printers\<printer>\Jobs\<id> the printer's job table (PrintJobStore.h)
// Changes need write access to the machine hive (the user who installed the
// system); everyone else may read. The default printer is win.ini's
// [windows] "device" entry ("<printer>,winspool,<port>"): the user's choice,
// else the machine's, which installing the first printer (or one marked
// PRINTER_ATTRIBUTE_DEFAULT) sets.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

struct PrinterRecord {
  WString name;
  WString port;
  WString driver;
  WString shareName;
  WString comment;
  WString location;
  WString separatorFile;
  WString printProcessor;
  WString datatype;
  WString parameters;
  DWORD attributes = 0;
  DWORD priority = 1;
  DWORD defaultPriority = 0;
  DWORD startTime = 0;
  DWORD untilTime = 0;
  DWORD status = 0;
  std::vector<BYTE> devMode;  // a whole DEVMODEW record, or empty
};

struct DriverRecord {
  DWORD version = 3;
  WString name;
  WString driverPath;
  WString dataFile;
  WString configFile;
  WString helpFile;
  std::vector<WString> dependentFiles;
  WString monitorName;
  WString defaultDatatype;
};

class CPrinterStore {
 public:
  // The one print environment of this system.
  static WStringView Environment();
  static bool IsEnvironment(const WCHAR* environment);
  // <machine root>/spool/drivers and <machine root>/spool/printers, made
  // (0755) when missing.
  static std::string DriverDirectory();
  static std::string SpoolDirectory();
  // The print system's log, <machine root>/spool/print.log: one line for
  // each job it dropped without printing it, and for each job cancelled.
  static std::string LogPath();
  // 0 when this process may change the machine's printers, else
  // ERROR_ACCESS_DENIED.
  static DWORD CanAdminister();
  // Hive paths: the print root (machine-wide values such as the next job
  // id) and a printer's key (its job table is its "Jobs" subkey).
  static WString RootKeyPath();
  static WString PrinterKeyPath(WStringView name);
  static bool IsValidPrinterName(WStringView name);

  // Paths without a folder are in the driver directory; every file must
  // exist. With APD_COPY_ALL_FILES or APD_COPY_NEW_FILES the files are
  // first copied into the driver directory (by file name only).
  static DWORD AddDriver(DriverRecord driver, DWORD copyFlags);
  static DWORD GetDriver(WStringView name, DriverRecord* driver);
  static DWORD DriverNames(std::vector<WString>* names);

  static DWORD AddPort(WStringView name, WStringView monitor);
  static DWORD Ports(std::vector<std::pair<WString, WString>>* ports);
  static bool PortExists(WStringView name);

  static DWORD AddPrinter(const PrinterRecord& printer);
  static DWORD GetPrinter(WStringView name, PrinterRecord* printer);
  // Replaces the printer's settings; a new name renames it.
  static DWORD SetPrinter(WStringView name, const PrinterRecord& printer);
  static DWORD DeletePrinter(WStringView name);
  static bool PrinterExists(WStringView name);
  static DWORD PrinterNames(std::vector<WString>* names);

  static DWORD GetData(WStringView printer, WStringView key, WStringView valueName, DWORD* type,
                       std::vector<BYTE>* data);
  static DWORD SetData(WStringView printer, WStringView key, WStringView valueName, DWORD type, const BYTE* data,
                       DWORD bytes);

  // The default printer's name when it is installed. None when there is
  // none, the thread's last error then telling why when it is that a
  // win.ini that is there cannot be read (ERROR_EXTENDED_ERROR, its place
  // "cannot read PATH: REASON"), ERROR_SUCCESS otherwise.
  static std::optional<WString> DefaultPrinter();
  static DWORD SetDefaultPrinter(WStringView name);
};
