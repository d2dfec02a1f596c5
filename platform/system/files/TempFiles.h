#pragma once
// The temporary folder and temporary file names.
//
// GetTempPath answers $TMPDIR (when it names a folder) or /tmp, ending in
// '/'. GetTempFileName makes "<folder>/<up to 3 prefix characters><hex>.tmp";
// with a unique number of 0 it picks the number itself and creates the file
// exclusively (O_EXCL, mode 0600), trying the next number while a name is
// taken, so two callers never get the same file. With a non-zero number it
// only forms the name. The name buffer holds MAX_PATH characters.

#include "platform/base/types/WinTypes.h"

DWORD GetTempPathW(DWORD size, LPWSTR buffer);
DWORD GetTempPathA(DWORD size, LPSTR buffer);
UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR tempFileName);
UINT GetTempFileNameA(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR tempFileName);
