#pragma once
// UTF-16 text as registry value bytes (little-endian, as Windows stores it)
// and back.

#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

// The bytes of the text, with its terminator when `terminate`.
std::vector<BYTE> WideToRegBytes(WStringView text, bool terminate);
// Every whole UTF-16 unit of the bytes, embedded terminators included; an
// odd last byte is dropped.
WString RegBytesToWide(const BYTE* bytes, std::size_t count);
// The text of a string value: its units up to the first terminator.
WString RegBytesToText(const std::vector<BYTE>& bytes);
bool IsRegStringType(DWORD type);

// Hands value data to a caller the registry's way: a size query without a
// buffer, ERROR_MORE_DATA and the size needed when the buffer is too small.
DWORD DeliverRegData(const std::vector<BYTE>& data, LPBYTE buffer, LPDWORD bytes);
