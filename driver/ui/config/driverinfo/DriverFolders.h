#pragma once
// The machine folders the driver keeps its shared files in.

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

// The all-users application-data folder (under the machine root), created
// when missing; empty when it cannot be made.
WString DriverCommonAppDataFolder();
// The system folder (or, with windowsFolder, the Windows folder) of the
// machine, with a trailing separator.
BOOL DriverSystemFolder(LPWSTR path, UINT capacity, bool windowsFolder);
