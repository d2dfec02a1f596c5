#pragma once
// The registry utility module (libpravreg.so) that the driver binds by
// ordinal through its driver data file key "OdAUDF0164". Every key under
// SOFTWARE\Ondix of HKEY_LOCAL_MACHINE is reached through it. Entries 2 to
// 19 take the arguments and give the results of the registry calls they
// are named after; entry 20 opens the driver's registry root under the
// module's lock.
//
//   2 OdRegCreateKeyEx   4 OdRegOpenKeyEx    6 OdRegDeleteKey   7 OdRegCloseKey
//   9 OdRegEnumKeyEx    11 OdRegQueryValueEx 13 OdRegDeleteValue 15 OdRegSetValueEx
//  17 OdRegFlushKey     19 OdRegQueryInfoKey 20 OdRegOpenLockedRoot

#include "platform/base/WinTypes.h"

struct SECURITY_ATTRIBUTES;

// The name of the mutex that entry 20 takes.
constexpr const WCHAR* kRegistryUtilityMutex = u"OndixPrinterRegistryLock";

extern "C" {
LONG OdRegCreateKeyEx(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, DWORD access,
                      const SECURITY_ATTRIBUTES* security, HKEY* result, DWORD* disposition);
LONG OdRegOpenKeyEx(HKEY key, LPCWSTR subKey, DWORD options, DWORD access, HKEY* result);
LONG OdRegDeleteKey(HKEY key, LPCWSTR subKey);
LONG OdRegCloseKey(HKEY key);
LONG OdRegEnumKeyEx(HKEY key, DWORD index, LPWSTR name, DWORD* nameChars, DWORD* reserved, LPWSTR keyClass,
                    DWORD* classChars, FILETIME* lastWrite);
LONG OdRegQueryValueEx(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataBytes);
LONG OdRegDeleteValue(HKEY key, LPCWSTR valueName);
LONG OdRegSetValueEx(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataBytes);
// Writes are transactions of the registry layer already; kept for callers
// that bind it.
LONG OdRegFlushKey(HKEY key);
LONG OdRegQueryInfoKey(HKEY key, LPWSTR keyClass, DWORD* classChars, DWORD* reserved, DWORD* subKeys,
                       DWORD* maxSubKeyChars, DWORD* maxClassChars, DWORD* values, DWORD* maxValueNameChars,
                       DWORD* maxValueBytes, DWORD* securityBytes, FILETIME* lastWrite);
// Takes the module's mutex (handed back through mutex: the caller releases
// and closes it), then opens or creates SOFTWARE\Ondix\PRINTER of
// HKEY_LOCAL_MACHINE with the access asked for and returns its key handle,
// which the caller closes with RegCloseKey; disposition (in-out, may be
// null) receives whether the key was created. Null on failure, with no
// mutex held.
HANDLE OdRegOpenLockedRoot(DWORD access, HANDLE* mutex, DWORD* disposition);
}
