#pragma once
// The driver's module keys: section "User Mode Printer Driver Information"
// of the driver data file names, key by key, the driver's modules and data
// files, each a file name in the data file's own folder. Job control and
// the spooler-side hook look them up by module id.

#include "platform/base/types/WinTypes.h"

// Module ids job control uses.
constexpr WORD kModuleImaging = 27;
constexpr WORD kModuleJobControl = 28;
constexpr WORD kModuleOutput = 34;
constexpr WORD kModuleDriverUi = 35;
constexpr WORD kModuleStampResources = 85;
constexpr WORD kModuleCorrectionProfile = 110;
constexpr WORD kModuleFaceDetection = 111;
constexpr WORD kModuleRegistryUtility = 112;
// Module ids the spooler-side hook uses besides.
constexpr WORD kModuleWatermarkList = 32;
constexpr WORD kModuleModelName = 47;
constexpr WORD kModuleProgressMeter = 49;

// The key name of a module id; null for an id without a key.
LPCWSTR JcModuleKeyName(WORD id);
// Reads the key into out (at most outSize - 1 characters and the
// terminator). 1 when the key exists; 0 for a missing key (one whose value
// is literally "Error" counts as missing) or an id without a key, the
// buffer then untouched.
int JcReadModuleKey(WORD id, LPCWSTR dataFilePath, LPWSTR out, DWORD outSize);
// The full path of the module: the data file's folder joined with the
// file name of the key's value (any folder the value names is dropped; an
// empty path when that does not fit in 260 characters). 1 on success; 0
// when out is null, the key is missing or its value names no file.
int JcGetModulePath(void* reserved, WORD id, LPWSTR out, LPCWSTR dataFilePath);
