/*
 * Finds helper programs through the driver settings and the printer's driver folder, and starts
 * them with the arguments they expect. The path lookups turn a failure into an empty string, so
 * the starting functions test for emptiness before they launch anything. The installer generation
 * decides whether the status components are set up by a library called in this process or by a
 * separate program. The tool starters take a name from the tool list and put the driver folder in
 * front of it.
 */
#include "driver/ui/ddi/programs/DriverPrograms.h"

#include "driver/ui/config/status/MonitorCommandLine.h"
#include "driver/ui/config/status/ProcessLauncher.h"
#include "driver/ui/ddi/exports/PrinterInfoAccess.h"
#include "driver/ui/ddi/programs/ProgramStart.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/settings/ProgramLaunch.h"
#include "platform/base/strings/CodePage.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/files/SpecialFolders.h"

namespace {

constexpr int kKeyInstaller = 21;
constexpr int kKeyInstallerData = 22;
constexpr int kKeyToolList = 28;
constexpr DWORD kPrinterNameChars = 100;

using InstallWithPrinterFn = BOOL (*)(const char* dataPath, const char* printerName);

WString KeyPath(CDriverSettings* s, int kind) {
  WCHAR path[MAX_PATH] = {};
  return s->GetKeyPath(kind, path, MAX_PATH) ? WString(path) : WString();
}

WString DriverFolder(HANDLE printer) {
  WCHAR folder[MAX_PATH] = {};
  return GetDriverFolderOfPrinter(printer, folder) ? WString(folder) : WString();
}

}  // namespace

// Takes the first place the marker occurs and reads up to the next comma or the end. In
// "Stamp:a.exe,Setup:b.exe" the marker "Setup:" is found at 12, so the name starts at 18 and, with
// no comma after it, is "b.exe".
WString ToolName(const WString& list, WStringView marker) {
  const std::size_t at = list.find(marker);
  if (at == WString::npos) return {};
  const std::size_t start = at + marker.size();
  const std::size_t end = list.find(u',', start);
  return list.substr(start, end == WString::npos ? WString::npos : end - start);
}

WString InstallerGeneration(CDriverSettings* s) {
  WCHAR value[MAX_PATH] = {};
  s->ReadDataFileString(u"User Mode Printer Driver Information", u"QBAPIX", value, MAX_PATH, u"", nullptr);
  return value;
}

void RunPortInstaller(HANDLE, LPCWSTR printerName, CDriverSettings* s) {
  const WString installer = KeyPath(s, kKeyInstaller);
  const WString data = KeyPath(s, kKeyInstallerData);
  if (!printerName || installer.empty() || InstallerGeneration(s) != u"4" || data.empty()) return;
  LaunchArguments({installer, u"/IU:" + data, u"/P:" + WString(printerName)});
}

// Generation "3" or none loads the installer as a library, generation "4" runs it as a program,
// and another value does nothing. Nothing is reported back to the caller, whichever way it goes.
void InstallStatusComponents(HANDLE printer, LPCWSTR printerName, CDriverSettings* s) {
  const WString installer = KeyPath(s, kKeyInstaller);
  if (!printerName || installer.empty()) return;
  const WString generation = InstallerGeneration(s);
  const WString data = KeyPath(s, kKeyInstallerData);
  if (generation.empty() || generation == u"3") {
    HMODULE library = LoadLibraryW(installer.c_str());
    auto install = library ? reinterpret_cast<InstallWithPrinterFn>(GetProcAddress(library, "PrInstallKestrelEx"))
                           : nullptr;
    // Without the library or its entry point, the monitor's own command line is started instead,
    // for answers 2, 3 and 4. The driver folder goes along so that spaces in the program path do
    // not split it.
    if (!install) {
      WCHAR commandLine[kMonitorCommandLineChars] = {};
      const LONG answer = BuildMonitorCommandLine(commandLine, kMonitorCommandLineChars, printer, 0, nullptr, s);
      if (answer == 2 || answer == 3 || answer == 4) StartCommandLine(commandLine, DriverFolder(printer));
    } else if (!data.empty()) {
      // The converted strings are temporaries that live until the call returns, so the library
      // gets valid pointers only for the length of the call.
      install(WideToAnsi(data).c_str(), WideToAnsi(WStringView(printerName)).c_str());
    }
    // Must come after the install call, because the entry point lies inside the library.
    if (library) FreeLibrary(library);
  } else if (generation == u"4" && !data.empty()) {
    LaunchArguments({installer, u"/IU:" + data, u"/P:" + WString(printerName)});
  }
}

BOOL RunStampTool(HANDLE printer, CDriverSettings* s) {
  const WString tool = ToolName(KeyPath(s, kKeyToolList), u"Stamp:");
  const WString folder = DriverFolder(printer);
  WCHAR system[MAX_PATH] = {};
  if (tool.empty() || folder.empty() || GetSystemDirectoryW(system, MAX_PATH) == 0) return FALSE;
  // Folder and tool are joined as they stand, so the folder has to end in its own separator.
  return LaunchArguments({folder + tool, system});
}

BOOL RunSetupTool(HANDLE printer, CDriverSettings* s) {
  const WString tool = ToolName(KeyPath(s, kKeyToolList), u"Setup:");
  const WString folder = DriverFolder(printer);
  const LockedPtr<BYTE> info = GetPrinterInfoAlloc(printer, 2);
  if (tool.empty() || folder.empty() || !info || !AsPrinterInfo2(info)->pPrinterName) return FALSE;
  // Cuts the name to 99 characters, which with a terminator fill 100. The copy is independent of
  // the printer information buffer that the pointer leads into.
  const WString name = WString(AsPrinterInfo2(info)->pPrinterName).substr(0, kPrinterNameChars - 1);
  return LaunchArguments({folder + tool, name, u"/s"});
}
