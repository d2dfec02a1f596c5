#pragma once
// Version resources: reading a module's VS_VERSIONINFO (its RT_VERSION
// resource, id 1) and looking values up in it.

#include "platform/base/types/WinTypes.h"

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
constexpr WORD VS_VERSION_INFO = 1;

// The size of the version data of a module file (or a bundle file), 0 when
// it has none. `handle` is set to 0.
DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle);
// Copies at most `size` bytes of the version data into `data`.
BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD handle, DWORD size, LPVOID data);

// Looks a value up in version data: "\\" gives the VS_FIXEDFILEINFO,
// "\\VarFileInfo\\Translation" the array of {language, code page} WORD pairs,
// "\\StringFileInfo\\<lang-cp>\\<name>" a string. Keys compare without case.
// `length` is in bytes for binary values and in characters (terminator
// included) for strings. FALSE when the value is missing or the block is
// damaged.
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length);
