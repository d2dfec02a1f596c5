/*
 * Thin wrappers that turn calls on a settings object or a registry object into plain functions
 * with a null check. Most of them change the object's Win32 status into TRUE or FALSE, so the
 * reason for a failure is lost here. The settings wrappers mostly pass the view through WriteView
 * or ReadView first, while the monitor and port wrappers fix the view themselves. The two text
 * lookups instead try the 32-bit view and then the 64-bit one, and return the method's LONG.
 */
#include "driver/ui/settings/SettingsForwarders.h"

#include "driver/ui/config/registry/RegistryViews.h"
#include "platform/base/types/WinError.h"

namespace {

constexpr DWORD kView64 = 1;
constexpr DWORD kView32 = 2;

// Views 1, 2 and 4 pass through and the rest widen to both: a view of 0 or 3 becomes kViewBoth, so
// a write or delete leaves neither view behind.
DWORD WriteView(DWORD view) { return view == kView64 || view == kView32 || view == kViewBoth ? view : kViewBoth; }
// The fallback differs from WriteView: a view of 3 becomes 0 here. kViewBoth is still passed on as
// it is.
DWORD ReadView(DWORD view) { return view == kView64 || view == kView32 || view == kViewBoth ? view : 0; }

}  // namespace

BOOL SetRegistryValueById(CDriverSettings* settings, LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD type,
                          const void* data, DWORD size, DWORD view) {
  return settings && settings->SetValue(key, valueName, id, type, data, size, WriteView(view)) == ERROR_SUCCESS;
}

BOOL GetRegistryValueById(CDriverSettings* settings, LPCWSTR key, LPCWSTR valueName, DWORD id, void* data, DWORD* size,
                          DWORD view) {
  return settings && settings->QueryValue(key, valueName, id, data, size, ReadView(view)) == ERROR_SUCCESS;
}

BOOL GetRegistryAuxValue(CDriverSettings* settings, DWORD id, void* data, DWORD* size, DWORD view) {
  // QueryAuxValue's result is used directly as a truth value, not compared with ERROR_SUCCESS as
  // in the neighbouring functions, so non-zero means success.
  return settings && settings->QueryAuxValue(id, data, size, ReadView(view));
}

BOOL DeleteRegistryValueById(CDriverSettings* settings, LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD view) {
  return settings && settings->DeleteValueById(key, valueName, id, WriteView(view)) == ERROR_SUCCESS;
}

BOOL SetRegistryValueByExtId(CDriverSettings* settings, DWORD id, const void* data, DWORD size, DWORD view) {
  // The view goes on unchanged here and in GetRegistryValueByExtId; neither WriteView nor ReadView
  // is applied, so SetValueSimple and QueryValueSimple see exactly what the caller gave.
  return settings && settings->SetValueSimple(id, data, size, view) == ERROR_SUCCESS;
}

BOOL GetRegistryValueByExtId(CDriverSettings* settings, DWORD id, void* data, DWORD* size, DWORD view) {
  return settings && settings->QueryValueSimple(id, data, size, view) == ERROR_SUCCESS;
}

LONG GetMakerKeyValue(CDriverSettings* settings, LPCWSTR suffix, LPCWSTR valueName, LPWSTR text, UINT count) {
  if (!settings) return 0;
  LONG result = settings->GetMakerKeyValueA(suffix, valueName, text, count, kView32);
  // Only the low word decides. A low word of 0 leads on to the 64-bit view, and 1 ends the search.
  // Another value, say 2 from the 32-bit view, skips the 64-bit try but still goes on to
  // GetMakerKeyValueB, whose result then replaces it.
  if (!(result & 0xFFFF)) result = settings->GetMakerKeyValueA(suffix, valueName, text, count, kView64);
  if ((result & 0xFFFF) == 1) return result;
  result = settings->GetMakerKeyValueB(suffix, valueName, text, count, kView32);
  if (!(result & 0xFFFF)) result = settings->GetMakerKeyValueB(suffix, valueName, text, count, kView64);
  return result;
}

LONG GetSupportToolValue(CDriverSettings* settings, LPWSTR text, UINT count) {
  if (!settings) return 0;
  const LONG result = settings->GetSupportInfo(text, count, kView32);
  return (result & 0xFFFF) ? result : settings->GetSupportInfo(text, count, kView64);
}

BOOL CreatePrinterKeyWithAcl(CDriverSettings* settings, LPCWSTR key, DWORD view) {
  return settings && settings->CreateSecuredPrinterKey(key, WriteView(view));
}

BOOL EnsureMakerPrinterKey(CDriverSettings* settings, DWORD view) {
  return settings && settings->EnsurePrinterRegistryKey(WriteView(view));
}

BOOL CreateMonitorKeyBothViews(CRegSettings* registry, LPCWSTR key, DWORD kind, DWORD options, DWORD access,
                               const SECURITY_ATTRIBUTES* security, DWORD* disposition) {
  if (!registry) return FALSE;
  const LONG first = registry->CreateMonitorKey(key, kind, options, access | KEY_WOW64_64KEY, security, disposition);
  // This call runs even when the first failed, and a key made in one view is not removed when the
  // other fails. Both calls get the same disposition pointer, so what the second writes there
  // replaces the first one's.
  const LONG second = registry->CreateMonitorKey(key, kind, options, access | KEY_WOW64_32KEY, security, disposition);
  return first == ERROR_SUCCESS && second == ERROR_SUCCESS;
}

BOOL SetMonitorValueBothViews(CRegSettings* registry, LPCWSTR key, LPCWSTR valueName, DWORD id, DWORD type,
                              const void* data, DWORD size) {
  return registry && registry->SetMonitorValue(key, valueName, id, type, data, size, kViewBoth) == ERROR_SUCCESS;
}

BOOL GetMonitorValue64(CRegSettings* registry, LPCWSTR key, LPCWSTR valueName, DWORD id, void* data, DWORD* size) {
  // Reads one view only, which is enough for values stored by SetMonitorValueBothViews, since that
  // asks for both.
  return registry && registry->QueryMonitorValue(key, valueName, id, data, size, kView64) == ERROR_SUCCESS;
}

BOOL DeleteMonitorValueBothViews(CRegSettings* registry, LPCWSTR key, LPCWSTR valueName, DWORD id) {
  return registry && registry->DeleteMonitorValue(key, valueName, id, kViewBoth) == ERROR_SUCCESS;
}

BOOL DeleteMonitorKeyBothViews(CRegSettings* registry, LPCWSTR key, DWORD kind) {
  return registry && registry->DeleteMonitorKey(key, kind, kViewBoth) == ERROR_SUCCESS;
}

BOOL DeletePortKeyBothViews(CRegSettings* registry, LPCWSTR key, DWORD kind) {
  return registry && registry->DeletePortKey(key, kind, kViewBoth) == ERROR_SUCCESS;
}
