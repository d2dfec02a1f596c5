#pragma once
// The registry utility module (libpravreg.so) that the driver binds by
// ordinal through its driver data file key "OdAUDF0164". Every key under
// SOFTWARE\Ondix of HKEY_LOCAL_MACHINE is reached through it. Entries take
// the arguments and give the results of the registry calls they are named
// after; entry 20 opens the driver's registry root under the module's
// lock. The wide entries have even ordinals (and 17), the narrow ones odd
// ordinals; close (7) serves both.
//
//  wide:   2 OdRegCreateKeyExW   4 OdRegOpenKeyExW    6 OdRegDeleteKeyW    9 OdRegEnumKeyExW
//         11 OdRegQueryValueExW 13 OdRegDeleteValueW 15 OdRegSetValueExW  17 OdRegEnumValueW
//         19 OdRegQueryInfoKeyW
//  narrow: 1 OdRegCreateKeyExA   3 OdRegOpenKeyExA    5 OdRegDeleteKeyA    8 OdRegEnumKeyExA
//         10 OdRegQueryValueExA 12 OdRegDeleteValueA 14 OdRegSetValueExA  16 OdRegEnumValueA
//         18 OdRegQueryInfoKeyA
//  both:   7 OdRegCloseKey      20 OdRegOpenLockedRoot

#include "platform/base/types/WinTypes.h"

struct SECURITY_ATTRIBUTES;

// The name of the mutex that entry 20 takes.
constexpr const WCHAR* kRegistryUtilityMutex = u"OndixPrinterRegistryLock";

extern "C" {
LONG OdRegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, DWORD access,
                       const SECURITY_ATTRIBUTES* security, HKEY* result, DWORD* disposition);
LONG OdRegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, DWORD access, HKEY* result);
LONG OdRegDeleteKeyW(HKEY key, LPCWSTR subKey);
LONG OdRegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* nameChars, DWORD* reserved, LPWSTR keyClass,
                     DWORD* classChars, FILETIME* lastWrite);
LONG OdRegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataBytes);
LONG OdRegDeleteValueW(HKEY key, LPCWSTR valueName);
LONG OdRegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataBytes);
LONG OdRegEnumValueW(HKEY key, DWORD index, LPWSTR name, DWORD* nameChars, DWORD* reserved, DWORD* type, BYTE* data,
                     DWORD* dataBytes);
LONG OdRegQueryInfoKeyW(HKEY key, LPWSTR keyClass, DWORD* classChars, DWORD* reserved, DWORD* subKeys,
                        DWORD* maxSubKeyChars, DWORD* maxClassChars, DWORD* values, DWORD* maxValueNameChars,
                        DWORD* maxValueBytes, DWORD* securityBytes, FILETIME* lastWrite);

LONG OdRegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, DWORD access,
                       const SECURITY_ATTRIBUTES* security, HKEY* result, DWORD* disposition);
LONG OdRegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, DWORD access, HKEY* result);
LONG OdRegDeleteKeyA(HKEY key, LPCSTR subKey);
LONG OdRegEnumKeyExA(HKEY key, DWORD index, LPSTR name, DWORD* nameChars, DWORD* reserved, LPSTR keyClass,
                     DWORD* classChars, FILETIME* lastWrite);
LONG OdRegQueryValueExA(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataBytes);
LONG OdRegDeleteValueA(HKEY key, LPCSTR valueName);
LONG OdRegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataBytes);
LONG OdRegEnumValueA(HKEY key, DWORD index, LPSTR name, DWORD* nameChars, DWORD* reserved, DWORD* type, BYTE* data,
                     DWORD* dataBytes);
LONG OdRegQueryInfoKeyA(HKEY key, LPSTR keyClass, DWORD* classChars, DWORD* reserved, DWORD* subKeys,
                        DWORD* maxSubKeyChars, DWORD* maxClassChars, DWORD* values, DWORD* maxValueNameChars,
                        DWORD* maxValueBytes, DWORD* securityBytes, FILETIME* lastWrite);

LONG OdRegCloseKey(HKEY key);
// Takes the module's mutex (handed back through mutex: the caller releases
// and closes it), then opens or creates SOFTWARE\Ondix\PRINTER of
// HKEY_LOCAL_MACHINE with the access asked for and returns its key handle,
// which the caller closes with RegCloseKey; disposition (in-out, may be
// null) receives whether the key was created. Null on failure, with no
// mutex held.
HANDLE OdRegOpenLockedRoot(DWORD access, HANDLE* mutex, DWORD* disposition);
}
