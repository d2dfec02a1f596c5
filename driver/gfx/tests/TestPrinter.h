#pragma once
// A machine with one printer of our driver on a file port in a scratch
// folder, for the tests that need the printer store: its driver data file
// names the job module the tests bind (when given).

#include <string>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"
#include "platform/print/PrintJobs.h"

// The driver's 1016-byte DEVMODE with the fields the driver reads set for
// an A4 portrait page at 720 x 720 dots per inch, no margins.
std::vector<BYTE> TestDevMode();
void SetDevModeU16(std::vector<BYTE>* devMode, std::size_t at, DWORD value);
void SetDevModeU32(std::vector<BYTE>* devMode, std::size_t at, DWORD value);

class CTestPrinter {
 public:
  CTestPrinter() = default;
  ~CTestPrinter();
  CTestPrinter(const CTestPrinter&) = delete;
  CTestPrinter& operator=(const CTestPrinter&) = delete;

  // Installs driver, port and printer; `jobModule` (a file path) becomes
  // the data file's "UMDModule" value (copied beside the data file). `devMode` is the printer's default DEVMODE record.
  // `driverModule` (a file path) is copied in as the driver's library;
  // `configModule` (a file path, used where it lies so a test can load it
  // first and share its state) is the configuration module, else the
  // driver's library stands for it.
  void Install(const std::string& jobModule = std::string(), const std::vector<BYTE>& devMode = {},
               const std::string& driverModule = std::string(), const std::string& configModule = std::string());
  HANDLE Handle() const { return m_printer; }
  const WString& Name() const { return m_name; }
  const std::string& DataFile() const { return m_dataFile; }
  const std::string& Folder() const { return m_folder; }
  // What the port received from the last job.
  std::string PortData() const;

 private:
  HANDLE m_printer = nullptr;
  WString m_name = u"Kavelo Test Printer";
  std::string m_dataFile;
  std::string m_folder;
  std::string m_port;
};
