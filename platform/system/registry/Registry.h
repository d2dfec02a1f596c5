#pragma once
// The registry calls, on one SQLite database per hive.
//
// HKEY_LOCAL_MACHINE is <machine root>/registry/machine.db and
// HKEY_CURRENT_USER is <user config>/registry/user.db (see KaveloFolders.h).
// HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\Software\Classes (there is no
// per-user merge). Key and value names compare without regard to case and
// keep the case they were created with. Value data is kept byte for byte as
// the caller gave it: strings set through the wide calls are UTF-16LE as
// Windows stores them; the narrow calls convert strings through the ANSI
// code page on the way in and out.
//
// Every write is one transaction, and a database is opened with a busy
// time-out, so several processes may share a hive. A process that cannot
// write a hive's file (a machine hive installed by another user) reads it
// and gets ERROR_ACCESS_DENIED for every write and for every open that asks
// for write access.
//
// Registry views: every process here is a 64-bit build, so the default view
// and KEY_WOW64_64KEY are the same. KEY_WOW64_32KEY redirects
// HKEY_LOCAL_MACHINE\Software\... to HKEY_LOCAL_MACHINE\Software\WOW6432Node\...;
// the rest of the machine hive and the whole user hive are shared by both
// views. A key opened in the 32-bit view keeps the view for the keys opened
// relative to it.
//
// REG_OPTION_VOLATILE keys are kept like any other. Security descriptors
// passed to RegCreateKeyEx are ignored: the hive files are 0600 (user) and
// 0644 (machine), in folders of 0700 and 0755, so no key is ever writable by
// everyone.

#include <functional>
#include <string>

#include "platform/base/types/SecurityAttributes.h"
#include "platform/base/types/WinTypes.h"

using REGSAM = ACCESS_MASK;
using LSTATUS = LONG;
using PHKEY = HKEY*;

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000000))));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000001))));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000002))));

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_EXECUTE = 0x20019;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                        const SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition);
LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                        const SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition);
LSTATUS RegCloseKey(HKEY key);

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataBytes);
LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataBytes);
LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataBytes);
LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataBytes);
LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName);
LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName);

// Deletes a key that has no sub-keys (ERROR_ACCESS_DENIED otherwise); the
// Ex forms take the view flags.
LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey);
LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey);
LSTATUS RegDeleteKeyExW(HKEY key, LPCWSTR subKey, REGSAM view, DWORD reserved);
LSTATUS RegDeleteKeyExA(HKEY key, LPCSTR subKey, REGSAM view, DWORD reserved);
// Deletes the sub-key with everything below it; without a sub-key name the
// key itself stays and loses its values and sub-keys.
LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey);
LSTATUS RegDeleteTreeA(HKEY key, LPCSTR subKey);
// Copies the values and sub-keys of key\subKey into destination.
LSTATUS RegCopyTreeW(HKEY source, LPCWSTR subKey, HKEY destination);
LSTATUS RegCopyTreeA(HKEY source, LPCSTR subKey, HKEY destination);

// Sub-keys enumerate in the order of their names (compared without case),
// values in the order they were first set.
LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved, LPWSTR keyClass,
                      LPDWORD classChars, FILETIME* lastWriteTime);
LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameChars, LPDWORD reserved, LPSTR keyClass,
                      LPDWORD classChars, FILETIME* lastWriteTime);
LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD nameChars, LPDWORD reserved, LPDWORD type,
                      LPBYTE data, LPDWORD dataBytes);
LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR valueName, LPDWORD nameChars, LPDWORD reserved, LPDWORD type,
                      LPBYTE data, LPDWORD dataBytes);
LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classChars, LPDWORD reserved, LPDWORD subKeys,
                         LPDWORD maxSubKeyChars, LPDWORD maxClassChars, LPDWORD values, LPDWORD maxValueNameChars,
                         LPDWORD maxValueBytes, LPDWORD securityDescriptorBytes, FILETIME* lastWriteTime);
LSTATUS RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classChars, LPDWORD reserved, LPDWORD subKeys,
                         LPDWORD maxSubKeyChars, LPDWORD maxClassChars, LPDWORD values, LPDWORD maxValueNameChars,
                         LPDWORD maxValueBytes, LPDWORD securityDescriptorBytes, FILETIME* lastWriteTime);

// Runs `work`, a series of registry calls on the hive of `key`, as one
// write transaction: other processes see all of its changes or none, and
// none when it answers an error. Calls on the other hive are not part of
// it. Other threads of this process wait for the hive until it ends.
LSTATUS RegistryWriteAtOnce(HKEY key, const std::function<LSTATUS()>& work);

// Why this thread's last registry call on the hive of `key` failed, when
// the hive itself failed it: its database could not be opened, read or
// written (a folder that may not be read or written, a full disk, no file
// number left, a file locked past the wait or damaged). ERROR_SUCCESS when
// that call was answered, a key or value that is not there included;
// otherwise the error, with the hive's database file in `file`, whether
// the call was to write in `write`, and the reason in words in `reason`:
// the system's ("Too many open files"), or the database's ("it is locked
// by another process", "it is damaged"); empty when none is known. The
// layers above turn such a failure into "not found" or "access denied"; a
// program asks here to tell the user what really happened.
DWORD RegistryHiveFailure(HKEY key, std::string* file, bool* write, std::string* reason = nullptr);
// That failure as a person reads it, for the settings the hive keeps
// (`settings`, "the printer settings"): "cannot write SETTINGS in FILE:
// REASON" ("cannot read" for a read); empty when the last call was answered.
std::string RegistryHiveFailureInWords(HKEY key, const std::string& settings);

// Closes the hive databases of this process. Open key handles stay valid;
// the next call reopens the databases from the current environment (tests
// that move KAVELO_ROOT or XDG_CONFIG_HOME call this).
void RegistryCloseHives();
