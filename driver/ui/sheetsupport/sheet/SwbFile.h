#pragma once
// The "SWB" file: the cache of one reduced watermark bitmap. A 14-byte file
// header ("BM", file size = 14 + DIB size, two zero words, offset 14) and
// right behind it a packed DIB: a 40-byte info header, a colour table of
// 2^bits entries, the pixel rows and zero padding.

#include <cstddef>
#include <vector>

#include "platform/base/types/WinTypes.h"

constexpr std::size_t kSwbHeaderSize = 14;
// The reduced bitmap's longer side.
constexpr LONG kSwbSide = 128;

// The bytes of the DIB size a reduced bitmap of that size and depth takes.
DWORD SwbDibSize(LONG width, LONG height, WORD bits);
// Width and height of the reduced bitmap of a width x height source; both
// at least 1.
void SwbTargetSize(LONG width, LONG height, LONG* targetWidth, LONG* targetHeight);

// The DIB of an SWB file's bytes, or false when the header or the DIB is
// not one: wrong type or offset, a size field that does not match the
// bytes, or a DIB whose header, table or rows do not fit it.
bool ReadSwbDib(const BYTE* bytes, std::size_t size, std::vector<BYTE>* dib);
// The file's bytes for a DIB.
std::vector<BYTE> MakeSwbFile(const BYTE* dib, DWORD dibSize);
