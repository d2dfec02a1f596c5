/*
 * Copies DEVMODEs between buffers whose public and private parts may differ in length. The
 * destination's own size fields steer the conversion, so CopyResultDevMode fills them in before it
 * calls ConvertDevModeOut.
 */
#include "driver/ui/ddi/exports/DevModeConversion.h"

#include <algorithm>
#include <cstring>

LONG ConvertDevModeOut(const DEVMODEW* source, DEVMODEW* destination) {
  if (source->dmDriverVersion != destination->dmDriverVersion) return -1;
  // A public part shorter than the header would put the private part over
  // the sizes themselves.
  if (source->dmSize < kDevModeHeaderBytes || destination->dmSize < kDevModeHeaderBytes) return -1;
  // Saved first because the public copy overwrites these header fields, which must go on
  // describing the destination's layout.
  WORD specVersion = destination->dmSpecVersion;
  const WORD driverVersion = destination->dmDriverVersion;
  const WORD size = destination->dmSize;
  const WORD extra = destination->dmDriverExtra;
  if (size == 188) specVersion = 0x320;
  if (size == 220) specVersion = 0x401;
  const WORD publicBytes = std::min(source->dmSize, size);
  std::memmove(destination, source, publicBytes);
  destination->dmSpecVersion = specVersion;
  destination->dmDriverVersion = driverVersion;
  destination->dmSize = size;
  destination->dmDriverExtra = extra;
  const WORD privateBytes = std::min(source->dmDriverExtra, extra);
  // Each private part starts after its own dmSize, not after publicBytes. From 220+100 bytes into
  // 188+60, the private bytes move from offset 220 to 188 and the result is 248.
  std::memmove(reinterpret_cast<BYTE*>(destination) + size, reinterpret_cast<const BYTE*>(source) + source->dmSize,
               privateBytes);
  return publicBytes + privateBytes;
}

BOOL CopyResultDevMode(const DEVMODEW* source, const DEVMODEW* input, DEVMODEW* output) {
  if (!input) {
    std::memmove(output, source, static_cast<std::size_t>(source->dmSize) + source->dmDriverExtra);
    return TRUE;
  }
  // Public and private parts are chosen separately, and a tie takes the source. All four values
  // are read before any write, so output may be the input buffer itself. An input with the shorter
  // private part and another driver version makes the conversion fail.
  const DEVMODEW* smallerPublic = input->dmSize < source->dmSize ? input : source;
  const DEVMODEW* smallerPrivate = input->dmDriverExtra < source->dmDriverExtra ? input : source;
  const WORD specVersion = smallerPublic->dmSpecVersion;
  const WORD size = smallerPublic->dmSize;
  const WORD driverVersion = smallerPrivate->dmDriverVersion;
  const WORD extra = smallerPrivate->dmDriverExtra;
  output->dmSpecVersion = specVersion;
  output->dmSize = size;
  output->dmDriverVersion = driverVersion;
  output->dmDriverExtra = extra;
  return ConvertDevModeOut(source, output) > 0 ? TRUE : FALSE;
}

// The buffer must hold kDriverDevModeSize bytes: a shorter DEVMODE leaves a zero tail, a longer
// one is cut, and null gives all zeros.
void CopyToDriverBuffer(const DEVMODEW* devMode, BYTE* buffer) {
  std::memset(buffer, 0, kDriverDevModeSize);
  if (devMode) std::memcpy(buffer, devMode, std::min<std::size_t>(DevModeBytesClaimed(devMode), kDriverDevModeSize));
}
