/*
 * Offers the registry calls under fixed ordinals, in a wide and a narrow form. Nineteen of the
 * twenty entries pass their arguments straight on and hand back the registry's own result, so they
 * keep no state and add no checks. OdRegOpenLockedRoot is the exception: it joins a named mutex
 * with the opening of the driver's root key, and on success leaves both for the caller to give
 * back. Other code takes part in that lock only by taking the same mutex, since the forwarding
 * entries do not look at it.
 */
#include "modules/pravreg/RegistryUtility.h"

#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/modules/ModuleOrdinals.h"
#include "platform/system/kernelobjects/NamedMutex.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/kernelobjects/Wait.h"

// Callers ask for an entry by number, so a number must keep its entry: swapping 10 and 11 would
// hand narrow names to the wide query. A new entry goes after 20, and the ordinal test, which
// expects nothing at 21, changes with it.
KAVELO_MODULE_ORDINALS({1, "OdRegCreateKeyExA"}, {2, "OdRegCreateKeyExW"}, {3, "OdRegOpenKeyExA"},
                       {4, "OdRegOpenKeyExW"}, {5, "OdRegDeleteKeyA"}, {6, "OdRegDeleteKeyW"}, {7, "OdRegCloseKey"},
                       {8, "OdRegEnumKeyExA"}, {9, "OdRegEnumKeyExW"}, {10, "OdRegQueryValueExA"},
                       {11, "OdRegQueryValueExW"}, {12, "OdRegDeleteValueA"}, {13, "OdRegDeleteValueW"},
                       {14, "OdRegSetValueExA"}, {15, "OdRegSetValueExW"}, {16, "OdRegEnumValueA"},
                       {17, "OdRegEnumValueW"}, {18, "OdRegQueryInfoKeyA"}, {19, "OdRegQueryInfoKeyW"},
                       {20, "OdRegOpenLockedRoot"});

extern "C" {

// Creates the key or opens it when it is already there; disposition, when given, tells which of
// the two happened.
LONG OdRegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, DWORD access,
                       const SECURITY_ATTRIBUTES* security, HKEY* result, DWORD* disposition) {
  return RegCreateKeyExW(key, subKey, reserved, keyClass, options, access, security, result, disposition);
}

// Unlike the create entry, this one leaves an absent key absent and answers ERROR_FILE_NOT_FOUND.
LONG OdRegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, DWORD access, HKEY* result) {
  return RegOpenKeyExW(key, subKey, options, access, result);
}

LONG OdRegDeleteKeyW(HKEY key, LPCWSTR subKey) { return RegDeleteKeyW(key, subKey); }

// nameChars goes in as the room in name and comes out as the length found, so a caller that loops
// over index must set it again before each call.
LONG OdRegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* nameChars, DWORD* reserved, LPWSTR keyClass,
                     DWORD* classChars, FILETIME* lastWrite) {
  return RegEnumKeyExW(key, index, name, nameChars, reserved, keyClass, classChars, lastWrite);
}

// dataBytes is in-out too: the size of data before the call, the size of the value after it.
LONG OdRegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataBytes) {
  return RegQueryValueExW(key, valueName, reserved, type, data, dataBytes);
}

LONG OdRegDeleteValueW(HKEY key, LPCWSTR valueName) { return RegDeleteValueW(key, valueName); }

// dataBytes counts bytes, not characters, and takes in the terminator of a string: a wide "abc" is
// 8 bytes.
LONG OdRegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataBytes) {
  return RegSetValueExW(key, valueName, reserved, type, data, dataBytes);
}

// Index runs from 0 until ERROR_NO_MORE_ITEMS; nameChars counts characters while dataBytes counts
// bytes.
LONG OdRegEnumValueW(HKEY key, DWORD index, LPWSTR name, DWORD* nameChars, DWORD* reserved, DWORD* type, BYTE* data,
                     DWORD* dataBytes) {
  return RegEnumValueW(key, index, name, nameChars, reserved, type, data, dataBytes);
}

LONG OdRegQueryInfoKeyW(HKEY key, LPWSTR keyClass, DWORD* classChars, DWORD* reserved, DWORD* subKeys,
                        DWORD* maxSubKeyChars, DWORD* maxClassChars, DWORD* values, DWORD* maxValueNameChars,
                        DWORD* maxValueBytes, DWORD* securityBytes, FILETIME* lastWrite) {
  return RegQueryInfoKeyW(key, keyClass, classChars, reserved, subKeys, maxSubKeyChars, maxClassChars, values,
                          maxValueNameChars, maxValueBytes, securityBytes, lastWrite);
}

// From here on come the narrow forms, which differ from the wide ones only in their character
// type; any conversion of text is left to the registry calls.
LONG OdRegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, DWORD access,
                       const SECURITY_ATTRIBUTES* security, HKEY* result, DWORD* disposition) {
  return RegCreateKeyExA(key, subKey, reserved, keyClass, options, access, security, result, disposition);
}

LONG OdRegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, DWORD access, HKEY* result) {
  return RegOpenKeyExA(key, subKey, options, access, result);
}

LONG OdRegDeleteKeyA(HKEY key, LPCSTR subKey) { return RegDeleteKeyA(key, subKey); }

LONG OdRegEnumKeyExA(HKEY key, DWORD index, LPSTR name, DWORD* nameChars, DWORD* reserved, LPSTR keyClass,
                     DWORD* classChars, FILETIME* lastWrite) {
  return RegEnumKeyExA(key, index, name, nameChars, reserved, keyClass, classChars, lastWrite);
}

LONG OdRegQueryValueExA(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataBytes) {
  return RegQueryValueExA(key, valueName, reserved, type, data, dataBytes);
}

LONG OdRegDeleteValueA(HKEY key, LPCSTR valueName) { return RegDeleteValueA(key, valueName); }

// For a string the size is again in bytes with the terminator, here one byte a character: a narrow
// "abc" is 4.
LONG OdRegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataBytes) {
  return RegSetValueExA(key, valueName, reserved, type, data, dataBytes);
}

LONG OdRegEnumValueA(HKEY key, DWORD index, LPSTR name, DWORD* nameChars, DWORD* reserved, DWORD* type, BYTE* data,
                     DWORD* dataBytes) {
  return RegEnumValueA(key, index, name, nameChars, reserved, type, data, dataBytes);
}

LONG OdRegQueryInfoKeyA(HKEY key, LPSTR keyClass, DWORD* classChars, DWORD* reserved, DWORD* subKeys,
                        DWORD* maxSubKeyChars, DWORD* maxClassChars, DWORD* values, DWORD* maxValueNameChars,
                        DWORD* maxValueBytes, DWORD* securityBytes, FILETIME* lastWrite) {
  return RegQueryInfoKeyA(key, keyClass, classChars, reserved, subKeys, maxSubKeyChars, maxClassChars, values,
                          maxValueNameChars, maxValueBytes, securityBytes, lastWrite);
}

LONG OdRegCloseKey(HKEY key) { return RegCloseKey(key); }

// Takes the lock first and the key second, so that whoever holds the root through this entry holds
// it alone. Each failure undoes what was done up to then, and *mutex is filled only once both
// steps have worked.
HANDLE OdRegOpenLockedRoot(DWORD access, HANDLE* mutex, DWORD* disposition) {
  if (!mutex) return nullptr;
  *mutex = nullptr;
  // Created without an owner, since a mutex of that name may exist already and asking for
  // ownership would then not give it; the wait below is what takes it.
  HANDLE lock = CreateMutexW(nullptr, FALSE, kRegistryUtilityMutex);
  if (!lock) return nullptr;
  const DWORD wait = WaitForSingleObject(lock, INFINITE);
  // An abandoned mutex, whose holder ended without releasing it, still passes to the waiter, so it
  // counts as taken. Any other result means it is not owned and is closed without a release.
  if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) {
    CloseHandle(lock);
    return nullptr;
  }
  HKEY root = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ondix\\PRINTER", 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                      &root, disposition) != ERROR_SUCCESS) {
    // Released before the handle is closed, because closing alone does not give up ownership and
    // others would go on waiting.
    ReleaseMutex(lock);
    CloseHandle(lock);
    return nullptr;
  }
  *mutex = lock;
  return reinterpret_cast<HANDLE>(root);
}

}  // extern "C"
