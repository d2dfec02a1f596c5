/*
 * Prepares the files and registry values that the exports read, then lets a test change them one
 * at a time. The constructor leaves a state in which the driver key points at a profile made for
 * the test driver. The helpers overwrite or delete single values under the driver key or the
 * profile list, and WriteProfile replaces whole files in the driver's folder.
 */
#pragma once
// A machine with the test printer, its driver's folder holding the
// registry-utility module, a copy of libpravsm.so and a status-monitor
// profile beside it, and the status-monitor installation's registry keys.

#include <filesystem>
#include <fstream>
#include <string>

#include "driver/ui/config/tests/DriverTestPrinter.h"
#include "platform/base/types/WinError.h"
#include "platform/system/registry/Registry.h"

class StatusInfoMachine : public DriverTestPrinter {
 public:
  // The record offsets in the tests are worked out from this length: with its terminator the name
  // takes 7 bytes, or 14 in UTF-16.
  static constexpr const char* kProfileName = "qb.prf";  // six characters

  StatusInfoMachine() : DriverTestPrinter(StandardDataFile(true)) {
    std::filesystem::copy_file(PRAVSM_MODULE_PATH, Folder() / "libpravsm.so",
                               std::filesystem::copy_options::overwrite_existing);
    WriteProfile(kProfileName, StandardProfile());
    SetDriverValue(u"Profile", ProfilePath(kProfileName));
    SetDriverValue(u"QBAPI32", u"libqbapi.so");
    SetDriverNumber(u"QBAPI_VERSION", 4);
    SetDriverValue(u"InstallPath", Utf8ToUtf16(Folder().string()));
  }

  // The model section must stay last and keep the name given by "ModelID": tests cut the text
  // after its heading or append lines that have to land in it.
  static std::string StandardProfile(const std::string& drvName = "Test Disc Driver") {
    return "[Install]\n"
           "DRVNAME=" + drvName + "\n"
           "REGENTER=\"Q_SRUN\",\"\\qsrun.exe\"\n"
           "REGENTER=\"Q_SENV\",\"\\qsenv.exe\"\n"
           "REGENTER=\"Q_KELTS\",\"\\qkelts.exe\"\n"
           "REGENTER=\"Q_SRCV\",\"\\qsrcv.exe\"\n"
           "REGENTER=\"ModelID\",\"DJ1\"\n"
           "[DJ1]\n"
           "ODWVER=\"2\"\n"
           "ST64DLL=\"qst64.dll\"\n";
  }

  // The stream is a temporary, so the file is written and closed when the statement ends and the
  // next call can read it.
  void WriteProfile(const std::string& name, const std::string& text) const { std::ofstream(Folder() / name) << text; }
  WString ProfilePath(const std::string& name) const { return Utf8ToUtf16((Folder() / name).string()); }

  static LONG SetValue(const WCHAR* key, const WCHAR* name, DWORD type, const void* data, DWORD bytes) {
    HKEY k = nullptr;
    LONG r = RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    if (r != ERROR_SUCCESS) return r;
    r = RegSetValueExW(k, name, 0, type, static_cast<const BYTE*>(data), bytes);
    RegCloseKey(k);
    return r;
  }
  static void SetString(const WCHAR* key, const WCHAR* name, const WString& text) {
    // The size is in bytes and counts the terminator, so an empty text still stores 2 bytes.
    SetValue(key, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * 2));
  }
  void SetDriverValue(const WCHAR* name, const WString& text) const { SetString(DriverKey().c_str(), name, text); }
  void SetDriverNumber(const WCHAR* name, DWORD value) const {
    SetValue(DriverKey().c_str(), name, REG_DWORD, &value, 4);
  }
  void DeleteDriverValue(const WCHAR* name) const {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, DriverKey().c_str(), 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) return;
    RegDeleteValueW(k, name);
    RegCloseKey(k);
  }
  static WString DriverKey() { return WString(u"Software\\Ondix\\Kelt3\\Driver\\") + kDriver; }
  static constexpr const WCHAR* kListKey = u"Software\\Ondix\\Kelt3\\Profile";
};
