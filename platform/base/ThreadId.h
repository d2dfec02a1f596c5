#pragma once
// Thread and process ids as the Win32 calls answer them: the kernel's ids,
// unique among the threads alive in the system.

#include "platform/base/WinTypes.h"

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
