#pragma once
// The class procedures of the status-monitor information exports: they
// gather the values of information class 1, 2 or 3 for a printer and its
// driver and write the MonitorInfoRecord (MonitorInfoRecord.h) into the
// caller's buffer. 1 when filled, 0 when the driver has no status-monitor
// profile, -1 on every failure (a buffer that is null or shorter than the
// needed size included; the needed size is then written).

#include "platform/base/types/WinTypes.h"

template <class Ch>
LONG SmiGetInfo(const Ch* printer, const Ch* driver, WORD infoClass, BYTE* buffer, LONG length, DWORD* needed);

// The handle of the module this code is part of (the library), by which
// it finds its own folder.
HMODULE SmiModuleHandle();
