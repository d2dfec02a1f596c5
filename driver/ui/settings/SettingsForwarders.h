#pragma once
// The plain functions through which the driver's other parts reach the
// registry values of a settings object (or of its registry object). Each
// answers 0 when its object is null. Views are 1 (64-bit), 2 (32-bit) and
// 4 (both); a write, delete or key creation in any other view runs in both,
// a read in any other view in the process's default one.

#include "driver/ui/config/registry/RegSettings.h"
#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/types/WinTypes.h"

BOOL SetRegistryValueById(CDriverSettings* settings, LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD type,
                          const void* data, DWORD size, DWORD view);
BOOL GetRegistryValueById(CDriverSettings* settings, LPCWSTR key, LPCWSTR valueName, DWORD id, void* data, DWORD* size,
                          DWORD view);
BOOL GetRegistryAuxValue(CDriverSettings* settings, DWORD id, void* data, DWORD* size, DWORD view);
BOOL DeleteRegistryValueById(CDriverSettings* settings, LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD view);
BOOL SetRegistryValueByExtId(CDriverSettings* settings, DWORD id, const void* data, DWORD size, DWORD view);
BOOL GetRegistryValueByExtId(CDriverSettings* settings, DWORD id, void* data, DWORD* size, DWORD view);
// The maker key's value: read with names in the 32-bit and then the 64-bit
// view, then, when not found, directly in the same order.
LONG GetMakerKeyValue(CDriverSettings* settings, LPCWSTR suffix, LPCWSTR valueName, LPWSTR text, UINT count);
// Where the support tool is: GetSupportInfo in the 32-bit and then the
// 64-bit view.
LONG GetSupportToolValue(CDriverSettings* settings, LPWSTR text, UINT count);
BOOL CreatePrinterKeyWithAcl(CDriverSettings* settings, LPCWSTR key, DWORD view);
BOOL EnsureMakerPrinterKey(CDriverSettings* settings, DWORD view);

BOOL CreateMonitorKeyBothViews(CRegSettings* registry, LPCWSTR key, DWORD kind, DWORD options, DWORD access,
                               const SECURITY_ATTRIBUTES* security, DWORD* disposition);
BOOL SetMonitorValueBothViews(CRegSettings* registry, LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD type,
                              const void* data, DWORD size);
BOOL GetMonitorValue64(CRegSettings* registry, LPCWSTR key, LPCWSTR valueName, DWORD id, void* data, DWORD* size);
BOOL DeleteMonitorValueBothViews(CRegSettings* registry, LPCWSTR key, LPCWSTR valueName, DWORD id);
BOOL DeleteMonitorKeyBothViews(CRegSettings* registry, LPCWSTR key, DWORD kind);
BOOL DeletePortKeyBothViews(CRegSettings* registry, LPCWSTR key, DWORD kind);
