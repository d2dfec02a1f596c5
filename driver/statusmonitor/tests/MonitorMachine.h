#pragma once
// A machine with the shipped printer installed by the printer set-up from
// the build's driver files, so that its status monitor (libpravsm.so,
// libpravmon.so, the agent and the profile) is the real one. The user's
// temp folder lies under the test output.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "driver/ui/config/status/PrinterStatus.h"
#include "driver/statusmonitor/PrinterSimulator.h"
#include "platform/print/WinSpool.h"
#include "platform/system/files/PrivateProfile.h"
#include "platform/system/registry/Registry.h"
#include "tools/printer-setup/PrinterSetup.h"
#include "testing/TestOutput.h"

class MonitorMachine {
 public:
  static constexpr const char16_t* kPrinter = u"Ondix DiscJet D1";

  // The machine's files go to this folder of the run's test output.
  explicit MonitorMachine(const char* folder = "pravmon")
      : MonitorMachine(testing_support::FreshTestFolder(folder)) {}
  // The same in the empty folder `output`.
  explicit MonitorMachine(const std::filesystem::path& output) {
    namespace fs = std::filesystem;
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ondix");
    m_temp = output / "temp";
    fs::create_directories(m_temp);
    setenv("TMPDIR", m_temp.c_str(), 1);
    const fs::path built = fs::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver";
    m_source = output / "shipped";
    fs::create_directories(m_source);
    for (const char* name : {"discjet-d1.ini", "discjet-d1.cfg", "libpravgfx.so", "libpravui.so", "libpravsm.so",
                             "libpravreg.so", "libpravmon.so", "pravmon", "pravhelper", "pravutil", "pravmon.prf"})
      fs::copy_file(built / name, m_source / name);
    // The monitor's window module, built only with the window layer's GTK backend.
    if (fs::exists(built / "libpravmonwin.so")) fs::copy_file(built / "libpravmonwin.so", m_source / "libpravmonwin.so");
    std::string message;
    m_installed = InstallShippedPrinter(m_source.string(), ShippedPrinter{}, &message) == 0;
    m_message = message;
    OpenPrinterW(const_cast<LPWSTR>(kPrinter), &m_printer, nullptr);
  }
  ~MonitorMachine() {
    if (m_printer) ClosePrinter(m_printer);
  }

  bool Installed() const { return m_installed && m_printer; }
  const std::string& Message() const { return m_message; }
  HANDLE Handle() const { return m_printer; }
  const std::filesystem::path& Temp() const { return m_temp; }

  std::string Port() const {
    DWORD needed = 0;
    GetPrinterW(m_printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    GetPrinterW(m_printer, 2, info.data(), needed, &needed);
    return Utf16ToUtf8(reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPortName);
  }
  std::string StateFile() const { return SimulatorStatePath(Port()); }
  std::filesystem::path DriverFolder() const {
    DWORD needed = 0;
    GetPrinterDriverW(m_printer, nullptr, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    GetPrinterDriverW(m_printer, nullptr, 2, info.data(), needed, &needed);
    return std::filesystem::path(Utf16ToUtf8(reinterpret_cast<DRIVER_INFO_2W*>(info.data())->pDataFile)).parent_path();
  }
  void SetState(const char* key, const char* value) const {
    WritePrivateProfileStringA("Printer", key, value, StateFile().c_str());
  }
  void SetInk(const char* key, const char* value) const {
    WritePrivateProfileStringA("Ink", key, value, StateFile().c_str());
  }

  // A status object for the printer, as the driver makes one (the D1's
  // model record: six inks, head count 6, one group).
  std::unique_ptr<CPrinterStatus> Status() const {
    return std::make_unique<CPrinterStatus>(kPrinter, kPrinter, InkSummary{6, 6, 1, 0}, m_printer);
  }

  static WString StatusKey() { return WString(u"SOFTWARE\\Ondix\\PRINTER\\") + kPrinter + u"\\" + kPrinter; }
  static LONG SetBinary(const WCHAR* name, const void* data, DWORD bytes) {
    HKEY key = nullptr;
    LONG r = RegCreateKeyExW(HKEY_LOCAL_MACHINE, StatusKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             nullptr);
    if (r == 0) r = RegSetValueExW(key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), bytes);
    RegCloseKey(key);
    return r;
  }
  static DWORD Flag() {
    HKEY key = nullptr;
    DWORD flag = 0xFFFFFFFF, size = 4;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, StatusKey().c_str(), 0, KEY_READ, &key) != 0) return flag;
    RegQueryValueExW(key, u"QB_FLAG", nullptr, nullptr, reinterpret_cast<BYTE*>(&flag), &size);
    RegCloseKey(key);
    return flag;
  }
  // Waits (at most ten seconds) until the flag is no longer `value`.
  static DWORD WaitWhileFlag(DWORD value) {
    for (int i = 0; i < 200 && Flag() == value; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return Flag();
  }

 private:
  std::filesystem::path m_temp;
  std::filesystem::path m_source;
  bool m_installed = false;
  std::string m_message;
  HANDLE m_printer = nullptr;
};
