#pragma once
// A BMP file (or a resource holding one) turned into a packed bitmap of
// job control: the bitmap header read in its short (12-byte) or long (40
// bytes and more) form, the palette widened to 4-byte entries, the rows
// turned so that the first row is the top one, run-length rows kept as
// they are. Everything the file says is checked against its bytes: sizes
// of 0, unknown depths or compressions, palettes or pixels that pass the
// end, offsets into the headers.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/types/WinTypes.h"

// Where the pixels of the BMP are found.
enum class JcBmpPixels {
  kFileOffset,  // at the offset of the 14-byte file header (a file)
  kAfterPalette,  // right after the header and palette (a resource)
};

// False with the reason in `why` when the bytes hold no usable bitmap.
bool JcReadBmp(const BYTE* bytes, std::size_t size, JcBmpPixels where, std::vector<BYTE>* packed, std::string* why);
