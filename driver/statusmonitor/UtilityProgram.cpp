/*
 * Carries out one numbered utility of the driver. RunUtilityProgram reads the options, removes the
 * option file and branches on the number: 14 writes a registry key's values to a file through
 * ExportKey, while a maintenance number is recorded in the simulator's state file of the printer's
 * port. Both paths report on `out` and give their reason in `error` when they fail.
 */
#include "driver/statusmonitor/UtilityProgram.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <sstream>

#include "driver/statusmonitor/PrinterSimulator.h"
#include "driver/statusmonitor/ProgramOptions.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinError.h"
#include "platform/print/WinSpool.h"
#include "platform/system/files/PrivateProfile.h"
#include "platform/system/files/ToolFiles.h"
#include "platform/system/registry/Registry.h"

namespace {

bool IsMaintenance(int number) {
  for (int n : {1, 2, 3, 7, 9, 10, 11, 15})
    if (n == number) return true;
  return false;
}

// An empty result means that the printer cannot be opened, which the caller reports as a missing
// printer. An installed printer without a port must therefore give something else.
std::string PortOf(const WString& printer) {
  HANDLE handle = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &handle, nullptr)) return {};
  DWORD needed = 0;
  // The first call only asks for the size. The strings of PRINTER_INFO_2W lie in the same buffer,
  // so the port is copied out before `info` goes.
  GetPrinterW(handle, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed ? needed : 1, 0);
  std::string port;
  if (needed && GetPrinterW(handle, 2, info.data(), needed, &needed)) {
    const auto* two = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    port = two->pPortName ? Utf16ToUtf8(two->pPortName) : std::string();
  }
  ClosePrinter(handle);
  return port.empty() ? std::string(" ") : port;  // " ": installed, no port
}

std::string ValueText(DWORD type, const std::vector<BYTE>& data) {
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    WString text;
    // Reads UTF-16 low byte first up to the first null, so 41 00 42 00 00 00 gives "AB"; an odd
    // last byte is ignored.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
      const WCHAR c = static_cast<WCHAR>(data[i] | (data[i + 1] << 8));
      if (c == 0) break;
      text.push_back(c);
    }
    return Utf16ToUtf8(text);
  }
  // 2C 01 00 00 gives 300. A REG_DWORD with fewer than four bytes is written as hex instead, like
  // the remaining types: 0A FF gives "0AFF".
  if (type == REG_DWORD && data.size() >= 4)
    return std::to_string(data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<DWORD>(data[3]) << 24));
  std::string hex;
  char digits[3];
  for (BYTE b : data) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    hex += digits;
  }
  return hex;
}

int ExportKey(const std::string& keyPath, const std::string& file, std::ostream& out, std::string* error) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Utf8ToUtf16(keyPath).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    *error = "no registry key " + keyPath;
    return 1;
  }
  std::ostringstream text;
  for (DWORD index = 0;; ++index) {
    WCHAR name[256] = {};
    DWORD nameChars = 256, type = 0, bytes = 0;
    if (RegEnumValueW(key, index, name, &nameChars, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) break;
    std::vector<BYTE> data(bytes);
    // The call above replaced nameChars with the length of the name, so it is set back to the
    // buffer's size before the second call.
    nameChars = 256;
    if (RegEnumValueW(key, index, name, &nameChars, nullptr, &type, data.data(), &bytes) != ERROR_SUCCESS) break;
    text << Utf16ToUtf8(name) << "=" << ValueText(type, data) << "\n";
  }
  RegCloseKey(key);
  // The file is written in one go after the key is closed.
  if (!WriteToolOutput(file, text.str(), error)) return 1;
  out << "wrote the values of " << keyPath << " to " << file << "\n";
  return 0;
}

}  // namespace

int RunUtilityProgram(const std::vector<std::string>& arguments, std::ostream& out, std::string* error) {
  ProgramOptions options;
  if (!ReadProgramOptions(arguments, {"U", "P", "M", "D", "RN", "FN"}, {}, &options, error)) return 2;
  // Comes before the options are checked, so the option file is also removed when the utility is
  // then refused.
  RemoveOptionFile(options);
  const std::string number = options.Get("U");
  // A missing number or one longer than two characters, such as "014", becomes 0, which is no
  // utility.
  const int n = number.size() == 1 || number.size() == 2 ? std::atoi(number.c_str()) : 0;
  // Handled ahead of the maintenance numbers because it needs no /P.
  if (n == 14) {
    if (!options.Has("RN") || !options.Has("FN")) {
      *error = "utility 14 needs /RN and /FN";
      return 2;
    }
    return ExportKey(options.Get("RN"), options.Get("FN"), out, error);
  }
  if (!IsMaintenance(n)) {
    *error = "unknown utility '" + number + "'";
    return 2;
  }
  if (!options.Has("P")) {
    *error = "no printer given (/P)";
    return 2;
  }
  const WString printer = Utf8ToUtf16(options.Get("P"));
  const std::string port = PortOf(printer);
  if (port.empty()) {
    *error = "no printer named " + options.Get("P");
    return 1;
  }
  const std::string state = SimulatorStatePath(port);
  std::error_code unknown;  // a state file that cannot be looked at is none
  // The operation is recorded only where a state file already exists; without one the run still
  // reports it and returns 0.
  if (std::filesystem::exists(state, unknown)) {
    WritePrivateProfileStringW(u"Printer", u"LastUtility", Utf8ToUtf16(std::to_string(n)).c_str(),
                               Utf8ToUtf16(state).c_str());
  }
  out << options.Get("P") << ": utility " << n;
  if (options.Has("M")) out << " for the " << options.Get("M");
  out << "\n";
  return 0;
}
