#pragma once
// Shaping of text that needs it, as text output on Windows shapes complex
// scripts: runs with combining marks or letters of scripts that join,
// reorder or stack (Arabic, Hebrew, the Indic scripts, Thai and others) go
// through HarfBuzz in the realised font, so that glyphs join, marks sit on
// their bases and syllables take their written order. The text is read as
// a left-to-right paragraph by the bidirectional algorithm: its runs of one
// direction are drawn in visual order, right-to-left ones reading from the
// right. Emoji sequences (a skin-tone modifier, a flag's pair of regional
// indicators, emoji joined by zero-width joiners) are shaped too, each in
// one face, which makes the one glyph its face has for the sequence. Plain
// text keeps the one-glyph-per-character layout of TextRun.

#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/gdi/text/fonts/RealizedFont.h"

// True when the text holds a character that only shaping draws right.
bool NeedsShaping(WStringView text);

struct ShapedGlyph {
  unsigned index;  // glyph index in the font
  double offset;   // the glyph's origin along the baseline, device pixels
  double rise;     // the glyph's origin above the baseline, device pixels
};

// Shapes the text in the font. advances receives per UTF-16 unit the
// advance of the cluster it begins (0 inside a cluster), extra added to
// every cluster; width the run's length. Characters the font's face lacks
// come from its linked faces for the use. False when the font cannot be
// read for shaping (the caller then lays the text out plainly).
bool ShapeText(const RealizedFont& font, WStringView text, int extra, RealizedFont::GlyphUse use,
               std::vector<ShapedGlyph>* glyphs, std::vector<int>* advances, int* width);
