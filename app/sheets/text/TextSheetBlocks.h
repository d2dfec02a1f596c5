#pragma once
// The parts of a text part's records that the pages of the text sheet hold
// while it is open, each taken out of the whole record and put back into it
// field by field (the bytes around them stay as they were):
//   TEXT_FONT_BLOCK        TEXTSTYLE bytes 0-43: face, size, style bits,
//                          proportion and its two ratios
//   TEXT_SHADOW_BLOCK      TEXTSTYLE bytes 152-263: on, offsets, its fill
//   TEXT_BORDER_WORDS      TEXTSTYLE bytes 264-275: on, kind, width, colour
//   TEXT_DISTORTION_BLOCK  TEXTLAYOUT's mode word and bytes 8-279: the
//                          envelope with its shape, curves and strength
// The text fill (TEXTSTYLE bytes 48-151) is a TEXTFILL of its own.

#include "app/text/arttext/EnvelopePresets.h"
#include "app/text/disclabel/TextBlocks.h"

struct TEXT_FONT_BLOCK {
  CHAR face[TEXTSTYLE::kFaceBytes] = {};
  WORD size = 0;
  WORD styleBits = 0;
  LONG proportion = 0;
  WORD condensedRatio = 1000;
  WORD flattenedRatio = 1000;

  static TEXT_FONT_BLOCK From(const TEXTSTYLE& style);
  void Into(TEXTSTYLE* style) const;
};

struct TEXT_SHADOW_BLOCK {
  WORD on = 0;
  SHORT offsetX = 0;  // percent: negative left, positive right
  SHORT offsetY = 0;  // percent: negative up, positive down
  BYTE reserved[2] = {};
  TEXTFILL fill;

  static TEXT_SHADOW_BLOCK From(const TEXTSTYLE& style);
  void Into(TEXTSTYLE* style) const;
};

struct TEXT_BORDER_WORDS {
  WORD on = 0;
  WORD kind = 0;   // written 6: the width below counts
  WORD width = 0;  // tenths of a millimetre
  BYTE reserved[2] = {};
  COLORREF color = 0;

  static TEXT_BORDER_WORDS From(const TEXTSTYLE& style);
  void Into(TEXTSTYLE* style) const;
};

struct TEXT_DISTORTION_BLOCK {
  WORD mode = TEXTLAYOUT::kStraight;
  ENVELOPE_BLOCK envelope{kNoEnvelopePreset, 0, {}, 100};
  BYTE reserved2[4] = {};
  BYTE reserved3[6] = {};

  static TEXT_DISTORTION_BLOCK From(const TEXTLAYOUT& layout);
  void Into(TEXTLAYOUT* layout) const;
  // The distortion shape 0-60, or -1 for none (the signed shape word).
  int Shape() const { return static_cast<SHORT>(envelope.preset); }
  void SetShape(int shape) { envelope.preset = static_cast<WORD>(static_cast<SHORT>(shape)); }
};
