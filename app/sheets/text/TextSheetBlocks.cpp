/*
 * Copies groups of fields out of the TEXTSTYLE and TEXTLAYOUT records into small blocks and back
 * again. From answers a block by value, and Into writes only that block's fields, so several
 * blocks can be put into one record without disturbing each other. A field added to a block must
 * be added to both directions, or its value is lost on the way.
 */
#include "app/sheets/text/TextSheetBlocks.h"

#include <cstring>

TEXT_FONT_BLOCK TEXT_FONT_BLOCK::From(const TEXTSTYLE& style) {
  TEXT_FONT_BLOCK b;
  // The whole array is copied, including what follows the name's terminator.
  std::memcpy(b.face, style.face, sizeof b.face);
  b.size = style.size;
  b.styleBits = style.styleBits;
  b.proportion = style.proportion;
  b.condensedRatio = style.condensedRatio;
  b.flattenedRatio = style.flattenedRatio;
  return b;
}

// The target must not be null; this holds for the other Into methods too.
void TEXT_FONT_BLOCK::Into(TEXTSTYLE* style) const {
  std::memcpy(style->face, face, sizeof face);
  style->size = size;
  style->styleBits = styleBits;
  style->proportion = proportion;
  style->condensedRatio = condensedRatio;
  style->flattenedRatio = flattenedRatio;
}

TEXT_SHADOW_BLOCK TEXT_SHADOW_BLOCK::From(const TEXTSTYLE& style) {
  TEXT_SHADOW_BLOCK b;
  b.on = style.shadowOn;
  b.offsetX = style.shadowX;
  b.offsetY = style.shadowY;
  // The reserved bytes travel along so that a round trip gives them back unchanged.
  std::memcpy(b.reserved, style.reserved2, sizeof b.reserved);
  b.fill = style.shadowFill;
  return b;
}

void TEXT_SHADOW_BLOCK::Into(TEXTSTYLE* style) const {
  style->shadowOn = on;
  style->shadowX = offsetX;
  style->shadowY = offsetY;
  std::memcpy(style->reserved2, reserved, sizeof reserved);
  style->shadowFill = fill;
}

TEXT_BORDER_WORDS TEXT_BORDER_WORDS::From(const TEXTSTYLE& style) {
  TEXT_BORDER_WORDS b;
  b.on = style.outlineOn;
  b.kind = style.outlineKind;
  b.width = style.outlineWidth;
  // These come from reserved3 of the style, whereas the shadow block uses reserved2.
  std::memcpy(b.reserved, style.reserved3, sizeof b.reserved);
  b.color = style.outlineColor;
  return b;
}

void TEXT_BORDER_WORDS::Into(TEXTSTYLE* style) const {
  style->outlineOn = on;
  style->outlineKind = kind;
  style->outlineWidth = width;
  std::memcpy(style->reserved3, reserved, sizeof reserved);
  style->outlineColor = color;
}

// Reads the layout record, not the style; its reserved2 and reserved3 are separate fields from
// those of TEXTSTYLE.
TEXT_DISTORTION_BLOCK TEXT_DISTORTION_BLOCK::From(const TEXTLAYOUT& layout) {
  TEXT_DISTORTION_BLOCK b;
  b.mode = layout.mode;
  b.envelope = layout.envelope;
  std::memcpy(b.reserved2, layout.reserved2, sizeof b.reserved2);
  std::memcpy(b.reserved3, layout.reserved3, sizeof b.reserved3);
  return b;
}

void TEXT_DISTORTION_BLOCK::Into(TEXTLAYOUT* layout) const {
  layout->mode = mode;
  layout->envelope = envelope;
  std::memcpy(layout->reserved2, reserved2, sizeof reserved2);
  std::memcpy(layout->reserved3, reserved3, sizeof reserved3);
}
