#pragma once
// Finding and reading resources of a module by type and id: strings,
// dialog templates, menus, accelerators, bitmaps, icons, version data and
// typed binary data. The module handle is one from LoadLibrary or
// LoadLibraryEx (a data file included); null means the executable. The
// bytes are the standard binary layouts (ResourceBundleFormat.h), so
// LoadResource(FindResource(module, id, RT_DIALOG)) is exactly what a dialog
// is created from.
//
// Types and ids are numbers (MAKEINTRESOURCE or a "#123" string); named
// resources are not used by this system and are never found.

#include "platform/base/types/WinTypes.h"
#include "platform/system/resources/ResourceTypes.h"

// The neutral language is preferred, then English (United States), then the
// first language the module has for that resource.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
// The given language, then its primary language, then neutral;
// ERROR_RESOURCE_LANG_NOT_FOUND when the resource exists only in others.
HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The resource's bytes; they stay valid while the module is loaded.
LPVOID LockResource(HGLOBAL resourceData);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// Resources need no freeing; answers FALSE as on current Windows.
BOOL FreeResource(HGLOBAL resourceData);

// Copies string `id` into `buffer` (at most size - 1 characters, then a
// terminator) and answers the characters copied; 0 when the string is
// missing (buffer emptied, ERROR_RESOURCE_NAME_NOT_FOUND). LoadStringW with
// a size of 0 stores a read-only pointer to the string (not terminated) in
// `buffer` and answers its length.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size);
// The string in the ANSI code page, cut (never inside a double-byte
// character) to fit `size` - 1 bytes.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size);
