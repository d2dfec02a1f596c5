#pragma once
// The shell's special folders and the Windows and system folders, placed on
// the XDG folders and the machine root:
//
//   CSIDL_DESKTOP, CSIDL_DESKTOPDIRECTORY  XDG_DESKTOP_DIR (user-dirs.dirs), else ~/Desktop
//   CSIDL_PERSONAL                         XDG_DOCUMENTS_DIR, else ~/Documents
//   CSIDL_APPDATA, CSIDL_LOCAL_APPDATA     $XDG_DATA_HOME (~/.local/share)
//   CSIDL_COMMON_APPDATA                   <machine root>/appdata
//   CSIDL_WINDOWS (GetWindowsDirectory)    <machine root>
//   CSIDL_SYSTEM (GetSystemDirectory)      <machine root>/system
//
// A folder that does not exist is made only when the caller asks for it
// (the create argument, CSIDL_FLAG_CREATE); per-user folders are made 0700,
// machine folders 0755. Paths have no trailing '/'.

#include "platform/base/types/WinTypes.h"

constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_MYDOCUMENTS = CSIDL_PERSONAL;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_WINDOWS = 0x0024;
constexpr int CSIDL_SYSTEM = 0x0025;
constexpr int CSIDL_FLAG_CREATE = 0x8000;

constexpr DWORD SHGFP_TYPE_CURRENT = 0;

// `path` holds MAX_PATH characters. FALSE when the folder is unknown, does
// not exist (without create) or cannot be made.
BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int csidl, BOOL create);
BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int csidl, BOOL create);
HRESULT SHGetFolderPathW(HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR path);
HRESULT SHGetFolderPathA(HWND owner, int csidl, HANDLE token, DWORD flags, LPSTR path);

// The length copied, or the size needed (terminator included) when the
// buffer is too small.
UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size);
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
UINT GetSystemDirectoryW(LPWSTR buffer, UINT size);
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);
