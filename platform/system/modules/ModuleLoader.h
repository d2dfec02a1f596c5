#pragma once
// Binding modules at run time: LoadLibrary, GetProcAddress by name and by
// ordinal, FreeLibrary, GetModuleHandle and GetModuleFileName. Where a bare
// module name is looked for is written in ModuleSearch.h; binding by ordinal
// goes through the module's ModuleOrdinals table (ModuleOrdinals.h).
//
// A module loaded as a data file (LOAD_LIBRARY_AS_DATAFILE and the image
// resource flags) runs no code: only its resources are reachable. A load of
// a shared library, and a data-file load of one, both find the library's
// resource bundle beside it (ResourceBundle.h).

#include "platform/base/types/WinTypes.h"

// A function pointer of no particular type, cast to the real one by the caller.
using FARPROC = void (*)();

constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x00000001;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x00000008;
constexpr DWORD LOAD_LIBRARY_AS_IMAGE_RESOURCE = 0x00000020;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE = 0x00000040;

constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_PIN = 0x00000001;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x00000002;
constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x00000004;

// Names a module that a layer of this process stands in for (the window
// layer's rich-edit control answers "RICHED20.DLL"). From then on a code
// load of that bare name, in any case and with or without its ".dll",
// answers a module of the process itself, counted like any other, with no
// file, exports or resources of its own. Registering a name twice is
// harmless.
void RegisterInProcessModule(const char* fileName);

// Null with ERROR_MOD_NOT_FOUND when no candidate file exists, or the
// module table's error for a file that cannot be loaded; the thread's
// last-error place (LastErrorPlace.h) then names the module and says why,
// in words that follow "cannot load the module " ("USP10.DLL: not found in
// /opt/kavelo/bin or /usr/lib/kavelo", "USP10.DLL: /x/usp10.so is not a
// module").
HMODULE LoadLibraryW(LPCWSTR fileName);
HMODULE LoadLibraryA(LPCSTR fileName);
// `file` must be null.
HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE file, DWORD flags);
HMODULE LoadLibraryExA(LPCSTR fileName, HANDLE file, DWORD flags);
BOOL FreeLibrary(HMODULE module);

// `procName` is an export name or MAKEINTRESOURCEA(ordinal). Null with
// ERROR_PROC_NOT_FOUND when the module has no such export (or no ordinal
// table), ERROR_INVALID_HANDLE for an unknown module.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

// Null asks for the executable. No reference is added.
HMODULE GetModuleHandleW(LPCWSTR moduleName);
HMODULE GetModuleHandleA(LPCSTR moduleName);
// With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS `moduleName` is an address
// inside the module (how a library finds its own instance handle).
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module);

// The module's full path (the executable's for null). A buffer too small
// gets the path cut to size - 1 characters and terminated; the answer is
// then `size` with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
