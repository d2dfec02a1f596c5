#pragma once
// Conversion between the rows of a device-independent bitmap (1, 4, 8, 16,
// 24 and 32 bits per pixel, bottom-up or top-down) and device pixels
// (0x00RRGGBB words, rows top down).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/bitmaps/DibFormat.h"

class PaletteObject;

// The colours of a DIB's table as device pixels; usage DIB_PAL_COLORS reads
// the table as 16-bit indices into the palette (grey levels without one).
std::vector<uint32_t> DibTableToPixels(const BITMAPINFOHEADER& header, const void* table, UINT usage,
                                       const PaletteObject* palette);

// Decodes the whole DIB into width x |height| device pixels, top row first.
// Answers false for a format it cannot read (compressed rows, odd depths).
bool DecodeDib(const BITMAPINFOHEADER& header, const void* table, const void* bits, UINT usage,
               const PaletteObject* palette, std::vector<uint32_t>& out);
// The same in a block of its own, laid down once (large pictures are drawn
// through it); null for a format it cannot read.
std::unique_ptr<uint32_t[]> DecodeDibPixels(const BITMAPINFOHEADER& header, const void* table, const void* bits,
                                            UINT usage, const PaletteObject* palette);

// The colour table GetDIBits writes for a depth of 1, 4 or 8 bits: black and
// white; the sixteen standard colours; a 6 x 6 x 6 colour cube followed by
// grey levels.
std::vector<RGBQUAD> DefaultDibColors(WORD bitCount);

// Writes `rows` rows of device pixels (given top row first, stride in words)
// as DIB rows of bitCount bits. With bottomUp the first given row becomes the
// last stored one. colors is the table used for depths up to 8 bits (each
// pixel takes its nearest entry).
void EncodeDibRows(const uint32_t* pixels, int stride, int width, int rows, WORD bitCount, bool bottomUp,
                   const std::vector<RGBQUAD>& colors, void* bits);
