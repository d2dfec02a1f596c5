#include "modules/pravreg/RegistryUtility.h"

#include "platform/system/KernelHandleTable.h"
#include "platform/system/ModuleOrdinals.h"
#include "platform/system/NamedMutex.h"
#include "platform/system/Registry.h"
#include "platform/system/Wait.h"

KAVELO_MODULE_ORDINALS({2, "OdRegCreateKeyEx"}, {4, "OdRegOpenKeyEx"}, {6, "OdRegDeleteKey"}, {7, "OdRegCloseKey"},
                       {9, "OdRegEnumKeyEx"}, {11, "OdRegQueryValueEx"}, {13, "OdRegDeleteValue"},
                       {15, "OdRegSetValueEx"}, {17, "OdRegFlushKey"}, {19, "OdRegQueryInfoKey"},
                       {20, "OdRegOpenLockedRoot"});

extern "C" {

LONG OdRegCreateKeyEx(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, DWORD access,
                      const SECURITY_ATTRIBUTES* security, HKEY* result, DWORD* disposition) {
  return RegCreateKeyExW(key, subKey, reserved, keyClass, options, access, security, result, disposition);
}

LONG OdRegOpenKeyEx(HKEY key, LPCWSTR subKey, DWORD options, DWORD access, HKEY* result) {
  return RegOpenKeyExW(key, subKey, options, access, result);
}

LONG OdRegDeleteKey(HKEY key, LPCWSTR subKey) { return RegDeleteKeyW(key, subKey); }

LONG OdRegCloseKey(HKEY key) { return RegCloseKey(key); }

LONG OdRegEnumKeyEx(HKEY key, DWORD index, LPWSTR name, DWORD* nameChars, DWORD* reserved, LPWSTR keyClass,
                    DWORD* classChars, FILETIME* lastWrite) {
  return RegEnumKeyExW(key, index, name, nameChars, reserved, keyClass, classChars, lastWrite);
}

LONG OdRegQueryValueEx(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataBytes) {
  return RegQueryValueExW(key, valueName, reserved, type, data, dataBytes);
}

LONG OdRegDeleteValue(HKEY key, LPCWSTR valueName) { return RegDeleteValueW(key, valueName); }

LONG OdRegSetValueEx(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataBytes) {
  return RegSetValueExW(key, valueName, reserved, type, data, dataBytes);
}

LONG OdRegFlushKey(HKEY key) { return key ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; }

LONG OdRegQueryInfoKey(HKEY key, LPWSTR keyClass, DWORD* classChars, DWORD* reserved, DWORD* subKeys,
                       DWORD* maxSubKeyChars, DWORD* maxClassChars, DWORD* values, DWORD* maxValueNameChars,
                       DWORD* maxValueBytes, DWORD* securityBytes, FILETIME* lastWrite) {
  return RegQueryInfoKeyW(key, keyClass, classChars, reserved, subKeys, maxSubKeyChars, maxClassChars, values,
                          maxValueNameChars, maxValueBytes, securityBytes, lastWrite);
}

HANDLE OdRegOpenLockedRoot(DWORD access, HANDLE* mutex, DWORD* disposition) {
  if (!mutex) return nullptr;
  *mutex = nullptr;
  HANDLE lock = CreateMutexW(nullptr, FALSE, kRegistryUtilityMutex);
  if (!lock) return nullptr;
  const DWORD wait = WaitForSingleObject(lock, INFINITE);
  if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) {
    CloseHandle(lock);
    return nullptr;
  }
  HKEY root = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ondix\\PRINTER", 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                      &root, disposition) != ERROR_SUCCESS) {
    ReleaseMutex(lock);
    CloseHandle(lock);
    return nullptr;
  }
  *mutex = lock;
  return reinterpret_cast<HANDLE>(root);
}

}  // extern "C"
