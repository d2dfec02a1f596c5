#pragma once
// Copying the driver's DEVMODE out to a caller whose DEVMODE may be of
// another size or version: the public part up to the smaller dmSize, the
// private part up to the smaller dmDriverExtra, with the caller's sizes and
// versions kept. Both buffers must hold dmSize + dmDriverExtra bytes as
// their headers say.

#include <cstddef>

#include "platform/base/types/WinTypes.h"
#include "driver/ui/settings/DriverDevMode.h"
#include "platform/print/DevMode.h"

// The public bytes every DEVMODE has: up to and with dmFields.
inline constexpr WORD kDevModeHeaderBytes = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);

// -1 when the driver versions differ or either public part is shorter than
// the header, else the bytes copied. The kept
// dmSpecVersion becomes 0x320 for a destination of 188 public bytes and
// 0x401 for one of 220.
LONG ConvertDevModeOut(const DEVMODEW* source, DEVMODEW* destination);

// Without an input DEVMODE the whole source goes to the output (1).
// Otherwise the output takes dmSpecVersion and dmSize of whichever of input
// and source has the smaller dmSize, dmDriverVersion and dmDriverExtra of
// whichever has the smaller dmDriverExtra (the source on ties), and then the
// conversion; 1 when it copied anything, else 0.
BOOL CopyResultDevMode(const DEVMODEW* source, const DEVMODEW* input, DEVMODEW* output);

// A whole driver buffer (1016 bytes) made from a caller's DEVMODE for a
// settings object to work on: the bytes its header claims (dmSize +
// dmDriverExtra, at most 1016), the rest zero. The settings object never
// reaches past the caller's own bytes this way.
void CopyToDriverBuffer(const DEVMODEW* devMode, BYTE* buffer);
// The bytes a DEVMODE's header claims: dmSize + dmDriverExtra.
inline DWORD DevModeBytesClaimed(const DEVMODEW* devMode) {
  return static_cast<DWORD>(devMode->dmSize) + devMode->dmDriverExtra;
}
