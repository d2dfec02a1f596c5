#pragma once
// The engine's pixel work: reading and writing one pixel of an engine
// bitmap in its own format, colour translation, the raster operations, and
// the one transfer routine behind the engine's bit-block fallbacks.

#include <memory>

#include "platform/print/engine/EngObjects.h"

// The raw value of a pixel: a palette index, or the packed colour as the
// format stores it (24 and 32 bits: 0x00RRGGBB with blue in the low byte).
ULONG ReadRawPixel(const SURFOBJ* surface, LONG x, LONG y);
void WriteRawPixel(SURFOBJ* surface, LONG x, LONG y, ULONG value);
// The result of a ROP3 applied bit by bit to pattern, source and destination.
ULONG ApplyRop3(ULONG rop3, ULONG pattern, ULONG source, ULONG destination);
// Bit 0 pattern, bit 1 source, bit 2 destination: what a ROP3 depends on.
ULONG RopUses(ULONG rop3);
// A run-length encoded bitmap expanded into a plain one of its pixel size.
std::shared_ptr<EngSurface> ExpandRunLength(const SURFOBJ* surface);

struct EngTransfer {
  SURFOBJ* target = nullptr;
  SURFOBJ* source = nullptr;
  SURFOBJ* mask = nullptr;
  CLIPOBJ* clip = nullptr;
  XLATEOBJ* xlate = nullptr;
  RECTL dest{};        // may be mirrored (right < left, bottom < top)
  RECTL sourceRect{};  // the source pixels that map onto dest
  POINTL maskPoint{};
  BRUSHOBJ* brush = nullptr;
  POINTL brushOrigin{};
  ROP4 rop4 = 0xCCCC;
};

// Performs the transfer into an engine bitmap, or, for a device surface,
// into a white bitmap of the destination's size that then goes to the
// driver's copy of bits.
BOOL EngRenderTransfer(const EngTransfer& transfer);
