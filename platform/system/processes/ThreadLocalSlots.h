#pragma once
// Thread-local storage slots. A freshly allocated slot reads as null in
// every thread, including threads that used the same index before it was
// freed and allocated again.

#include "platform/base/types/WinTypes.h"

constexpr DWORD TLS_OUT_OF_INDEXES = 0xFFFFFFFFu;
constexpr DWORD TLS_MINIMUM_AVAILABLE = 64;

// Allocates a slot; TLS_OUT_OF_INDEXES (ERROR_NO_MORE_ITEMS) when all 1088 are taken.
DWORD TlsAlloc();
BOOL TlsFree(DWORD index);
// The calling thread's value; sets the last error to ERROR_SUCCESS so that a
// stored null can be told from a failure (ERROR_INVALID_PARAMETER).
LPVOID TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, LPVOID value);
