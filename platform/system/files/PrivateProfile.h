#pragma once
// The profile calls on INI files, with the Windows behaviour: sections and
// keys compare without regard to case, values lose surrounding blanks and
// one pair of matching quotes, a missing file, section or key gives the
// default, and a write changes only the line it concerns. A file that is
// there but cannot be read gives the default too, and the thread's last
// error then says which and why (ERROR_EXTENDED_ERROR, its place "cannot
// read PATH: Too many open files"); a read that finds its files leaves the
// last error as it was.
//
// A file name without a folder lives in the user's settings folder
// (KaveloUserConfigFolder()). The win.ini calls (GetProfileString and its
// companions) read the user's "win.ini" there and, for anything it does not
// hold, the machine's "win.ini" in the machine root; they write the user's.
//
// Results follow the Windows rules: a value is cut to the buffer (size - 1
// characters and a terminator) and the count copied is returned; a list
// (all sections, all keys, a section's lines) is a run of terminated
// strings ended by an empty one, and a list that does not fit is cut and
// answers size - 2.
//
// Writes go through a temporary file and a rename, so a file is never left
// half written; two processes that write the same file at the same moment
// may lose one of the two changes.

#include <string>

#include "platform/base/types/WinTypes.h"

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName);
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName);
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName);
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR fileName);
DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName);
DWORD GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD size, LPCWSTR fileName);
DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR fileName);
// A null key deletes the section, a null value deletes the key.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName);
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

// win.ini
DWORD GetProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size);
DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size);
UINT GetProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue);
UINT GetProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue);
BOOL WriteProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value);
BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value);

// Where these calls look for a file name as the caller gave it (native UTF-8).
std::string ProfileFilePath(const std::string& fileName);
// The machine's win.ini, which set-up writes (the machine default printer).
std::string MachineWinIniPath();
