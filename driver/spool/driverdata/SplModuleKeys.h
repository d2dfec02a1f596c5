#pragma once
// The driver's module keys as the spooler-side hook reads them, on the
// lookup it shares with job control: section "User Mode Printer Driver
// Information" of the driver data file names each companion module or data
// file, relative to the data file's folder.

#include "driver/jobctl/job/helpers/JcModuleKeys.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

// The key's value; false for an id without a key or a missing key.
bool SplGetModuleKeyName(WORD id, const WString& dataFile, WString* value);
// The data file's folder joined with the key's value; false when the key
// is missing or the path does not fit 260 characters.
bool SplGetModulePath(WORD id, const WString& dataFile, WString* path);
// Everything after the last '/' of a path.
WString SplFileNameOf(const WString& path);
