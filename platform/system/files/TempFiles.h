#pragma once
// The temporary folder and temporary file names.
//
// GetTempPath answers $TMPDIR (when it names a folder) or /tmp, ending in
// '/'. GetTempFileName makes "<folder>/<up to 3 prefix characters><hex>.tmp";
// with a unique number of 0 it picks the number itself and creates the file
// exclusively (O_EXCL, mode 0600), trying the next number while a name is
// taken, so two callers never get the same file. With a non-zero number it
// only forms the name. The name buffer holds MAX_PATH characters.

#include <string_view>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

DWORD GetTempPathW(DWORD size, LPWSTR buffer);
DWORD GetTempPathA(DWORD size, LPSTR buffer);
UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR tempFileName);
UINT GetTempFileNameA(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR tempFileName);

// A new temporary file "<prefix><hex>.tmp" in the temporary folder (made
// as GetTempFileName with a unique number of 0 makes it) holding exactly
// `bytes`: written and closed whole, or removed again, so that nothing
// half-written ever stays behind as if whole (a full disk, a size limit).
// ERROR_SUCCESS with the file's path in `path`; else the error of what
// failed, and `path` is left as it was.
DWORD WriteTempFile(LPCWSTR prefix, std::string_view bytes, WString* path);

// The same for a file that another program is handed and removes once it
// has read it (an option file): "<prefix><key>s<hex>.tmp", the key that of
// the making process's life (ProcessLife), so that a later process of its
// user can tell whether its maker still runs, whatever its pid namespace.
// The life's error where this process has none (no room for its life
// file), and no file is made.
DWORD WriteOwnTempFile(LPCWSTR prefix, std::string_view bytes, WString* path);
// Removes this user's files that WriteOwnTempFile made with the prefix in
// the temporary folder whose makers have ended (a process killed before
// the program it started read its file); a running process's stay.
void RemoveTempFilesOfEndedProcesses(LPCWSTR prefix);
