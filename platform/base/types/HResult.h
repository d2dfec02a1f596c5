/*
 * Defines results as signed 32-bit numbers whose top bit marks failure, so the tests need just the
 * sign.
 */
#pragma once
// COM-style result codes and the Win32-to-HRESULT mapping.

#include "platform/base/types/WinTypes.h"

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_PENDING = static_cast<HRESULT>(0x8000000A);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
// Zero stays success; otherwise the low 16 bits survive, so 5 becomes 0x80070005.
constexpr HRESULT HRESULT_FROM_WIN32(DWORD error) {
  return error == 0 ? 0 : static_cast<HRESULT>((error & 0x0000FFFF) | 0x80070000);
}
