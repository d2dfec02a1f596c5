#pragma once
// UTF-16 text as registry value bytes (little-endian, as Windows stores it)
// and back.

#include <optional>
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

// A value's data read as the record readers of the system read it: the text
// of a string type (else empty), the number of a four-byte REG_DWORD (else
// none), and the items of a REG_MULTI_SZ up to its first empty one (else
// none).
WString RegValueText(DWORD type, const std::vector<BYTE>& data);
std::optional<DWORD> RegValueNumber(DWORD type, const std::vector<BYTE>& data);
std::vector<WString> RegValueStrings(DWORD type, const std::vector<BYTE>& data);

// Hands value data to a caller the registry's way: a size query without a
// buffer, ERROR_MORE_DATA and the size needed when the buffer is too small.
DWORD DeliverRegData(const std::vector<BYTE>& data, LPBYTE buffer, LPDWORD bytes);
