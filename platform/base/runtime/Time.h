#pragma once

#include "platform/base/types/WinTypes.h"

// Milliseconds since an arbitrary start, wrapping at 2^32 like Windows.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD milliseconds);
void GetLocalTime(SYSTEMTIME* time);
void GetSystemTime(SYSTEMTIME* time);
