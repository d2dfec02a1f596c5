#pragma once
// The process-wide ANSI code page and the conversions between it (or UTF-8)
// and UTF-16. Windows-1252 is the default; the DBCS pages (932, 936, 949,
// 950) can be selected for documents and tests that need them.

#include <string>
#include <string_view>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_UTF8 = 65001;
constexpr UINT CP_1252 = 1252;

constexpr DWORD MB_PRECOMPOSED = 0x00000001;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;

UINT GetACP();
// Selects the ANSI code page; answers false (and keeps the old one) for a
// page this machine cannot convert.
bool SetACP(UINT codePage);

// The Win32 conversions. A source length of -1 means "up to and including
// the terminator"; an output size of 0 asks for the size needed; a buffer
// too small answers 0 with ERROR_INSUFFICIENT_BUFFER.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcBytes, LPWSTR dst, int dstChars);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcChars, LPSTR dst, int dstBytes,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar);

// Convenience forms for our own code.
WString AnsiToWide(std::string_view text, UINT codePage = CP_ACP);
std::string WideToAnsi(WStringView text, UINT codePage = CP_ACP);

BOOL IsDBCSLeadByte(BYTE b);
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE b);
int _ismbblead(unsigned int c);
int _ismbbtrail(unsigned int c);
