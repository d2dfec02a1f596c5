#pragma once
// The printer operations of the status-monitor information library, in
// both forms: whether the status monitor is switched off for a printer,
// the printer's driver name, the status-monitor installation's driver key
// of the printer, and the folder of a module.

#include <string>

#include "platform/base/types/WinTypes.h"

namespace smi {

// HKEY_LOCAL_MACHINE key of a driver's status-monitor installation.
constexpr const char* kDriverKeyPrefix = "Software\\Ondix\\Kelt3\\Driver\\";

// 1 when the printer cannot be opened or its printer data "KeltSetting"
// is 1; 0 otherwise and for an empty name.
template <class Ch>
LONG IsMonitorOff(const Ch* printer);

// The driver name of the printer's level-2 information.
template <class Ch>
bool GetPrinterDriverName(const Ch* printer, std::basic_string<Ch>* driver);

// The module's file name cut at its last separator (empty without one).
template <class Ch>
bool GetModuleFolder(HMODULE module, std::basic_string<Ch>* folder);

// A value of the printer's own driver's key: 1 when the printer could be
// opened (the string empty when the key or value is missing or longer
// than 259 characters; the number -1 when missing), -1 when not.
template <class Ch>
LONG ReadDriverKeyString(const Ch* printer, const char* valueName, std::basic_string<Ch>* value);
template <class Ch>
LONG ReadDriverKeyDword(const Ch* printer, const char* valueName, LONG* value);

}  // namespace smi
