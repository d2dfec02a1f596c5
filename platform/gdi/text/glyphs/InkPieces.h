#pragma once
// The device pixels that a glyph's ink may touch, cut into pieces that
// each fit one image surface: what a glyph mask and a colour glyph's
// picture are each drawn piece by piece into, so that a huge or far-away
// glyph costs no more than what can be seen.

#include <vector>

#include "platform/base/types/WinTypes.h"

// The most pixels an image surface holds on a side.
constexpr LONG kMostSurfacePixels = 32767;

// The pixels of `limit` that ink spanning minX..maxX across and minY..maxY
// down touches (pixel x covers [x - 0.5, x + 0.5)), in pieces of at most
// `rows` rows and kMostSurfacePixels columns, row by row; none where it
// touches no pixel of the limit.
std::vector<RECT> InkPieces(double minX, double minY, double maxX, double maxY, const RECT& limit, LONG rows);
