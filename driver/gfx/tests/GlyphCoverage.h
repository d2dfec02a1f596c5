#pragma once
// A character's glyph as the fonts layer renders it, as an 8-bit coverage
// mask (what the drawing layer hands its device for text).

#include <vector>

#include "platform/base/types/WinTypes.h"

std::vector<BYTE> GlyphCoverage(char32_t ch, int height, int* width, int* rows);
