#pragma once
// The maker's utility program (driver data-file key "UtilModuleIEXE") and
// its module-data library ("BRSModule", entry ordinal 500) for one
// settings object. The utility gets its options through an option file
// named after "/FU":
//
//   /U "<number>" /P "<printer>" /M "<model>" /D "<driver>"
//   /U "14" /P "<printer>" /RN "SOFTWARE\Ondix\PRINTER\<driver>" /FN "<file>"
//
// Numbers 1, 2, 3, 7, 9, 10, 11 and 15 are the maintenance page's
// operations and are not waited for; 14 writes the driver's registry key
// into a file and is waited for up to 30 seconds.

#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/types/WinTypes.h"
#include "platform/system/modules/ModuleLoader.h"

// The module-data entry's request.
struct ModuleDataRequest {
  const void* input;
  void* buffer;
  LONG size;
};

class CUtilityLauncher {
 public:
  explicit CUtilityLauncher(CDriverSettings* settings);
  ~CUtilityLauncher();
  CUtilityLauncher(const CUtilityLauncher&) = delete;
  CUtilityLauncher& operator=(const CUtilityLauncher&) = delete;

  // The utility's path is known and the file can be read.
  BOOL IsToolPresent();
  // 0 when the utility was started (or, for 14, ended in time), else 1.
  LONG RunUtilityKind(LONG number, LPCWSTR fileName);
  LONG RunUtility1() { return RunUtilityKind(1, nullptr); }
  LONG RunUtility2() { return RunUtilityKind(2, nullptr); }
  LONG RunUtility3() { return RunUtilityKind(3, nullptr); }
  LONG RunUtility7() { return RunUtilityKind(7, nullptr); }
  LONG RunUtility9() { return RunUtilityKind(9, nullptr); }
  LONG RunUtility10() { return RunUtilityKind(10, nullptr); }
  LONG RunUtility11() { return RunUtilityKind(11, nullptr); }
  LONG RunUtility15() { return RunUtilityKind(15, nullptr); }
  LONG RunUtility14(LPCWSTR fileName, LONG value);

  // The module-data query: 0 filled, 2 the size is too small (*size then
  // holds the size needed), 1 failure.
  LONG QueryModuleData(const void* input, void* buffer, LONG* size);
  LONG QueryModuleDataIfBuffer(const void* input, void* buffer, LONG* size);

 private:
  using ModuleDataEntry = LONG (*)(ModuleDataRequest*, LONG);

  bool FillNames();
  LONG RunUtility(LONG number);
  LONG RunRegistryUtility(LONG number, LPCWSTR fileName);

  CDriverSettings* m_settings;
  WCHAR m_utilityPath[MAX_PATH] = {};
  WCHAR m_modelName[32] = {};
  LONG m_value = 0;
  WCHAR m_modulePath[MAX_PATH] = {};
  HMODULE m_module = nullptr;
  LONG m_cachedSize = 0;
  ModuleDataEntry m_entry = nullptr;
};
