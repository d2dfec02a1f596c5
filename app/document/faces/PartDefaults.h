#pragma once
// The attributes new parts take: the main window keeps the current ones
// while the program runs (blocks 1 to 7) and writes them to the profile
// section "Settings" when it closes; every new document copies them, from
// the main window when there is one and otherwise from the profile.

#include <cstddef>

#include "app/drawlib/parts/FigAttributes.h"
#include "app/text/disclabel/TextBlocks.h"
#include "platform/base/types/WinTypes.h"

// Block 1: how new text is arranged.
struct TEXT_ARRANGEMENT {
  DWORD direction;
  DWORD alignment;
  DWORD alignmentBase;
  WORD columnSpacing;
  WORD lineSpacing;
};

// Block 2: the gradation of new text.
struct TEXT_GRADATION_BLOCK {
  WORD kind;
  DWORD shape;
  double angle;
  double startX;
  double startY;
  DWORD stopCount;
  DWORD stopPositions[8];
  DWORD stopColors[8];
};
static_assert(sizeof(TEXT_GRADATION_BLOCK) == 104);
static_assert(offsetof(TEXT_GRADATION_BLOCK, angle) == 8 && offsetof(TEXT_GRADATION_BLOCK, stopCount) == 32);
static_assert(offsetof(TEXT_GRADATION_BLOCK, stopPositions) == 36 && offsetof(TEXT_GRADATION_BLOCK, stopColors) == 68);

// Block 3: the font of new text.
struct TEXT_FONT {
  char faceName[32];
  DWORD sizeUnit;
  WORD size;
  DWORD shape;
  WORD heightRatio;
  WORD widthRatio;
  WORD fontWidth;
  WORD decoration;
  DWORD italicStyle;
  double italicAngle;
  DWORD decorationFill;
  DWORD hatch;
  DWORD faceColor;
  DWORD backColor;
  DWORD extraColor;
  WORD outline;
  DWORD outlineType;
  DWORD outlineWidthUnit;
  WORD outlineWidth;
  DWORD outlineColor;
  WORD shadow;
  WORD shadowHorizontalOffset;
  WORD shadowVerticalOffset;
  DWORD shadowFill;
  DWORD shadowHatch;
  DWORD shadowFaceColor;
  DWORD shadowBackColor;
  DWORD shadowExtraColor;
};
static_assert(sizeof(TEXT_FONT) == 136);
static_assert(offsetof(TEXT_FONT, size) == 36 && offsetof(TEXT_FONT, italicAngle) == 56);
static_assert(offsetof(TEXT_FONT, outlineType) == 88 && offsetof(TEXT_FONT, outlineColor) == 100);
static_assert(offsetof(TEXT_FONT, shadowFill) == 112 && offsetof(TEXT_FONT, shadowExtraColor) == 128);

// Blocks 1 to 7: what the main window keeps.
struct PART_DEFAULTS {
  TEXT_ARRANGEMENT arrangement;
  TEXT_GRADATION_BLOCK textGradation;
  TEXT_FONT textFont;
  FIG_PEN pen;
  FIG_ARROW arrow;
  FIG_FILL fill;
  FIG_SHAPE shape;
};

// The document's whole set: blocks 1 to 7, and the text options and the
// text part's style, layout and format blocks (8 to 11), which always start
// from their constants.
struct DEFAULT_ATTRIBUTES {
  PART_DEFAULTS parts;
  WORD textOptions[3];
  TEXTSTYLE style;
  TEXTLAYOUT layout;
  TEXTFORMAT format;
};

// Blocks 9 to 11 of a new document.
TEXTSTYLE DefaultTextStyle();
TEXTLAYOUT DefaultTextLayout();
TEXTFORMAT DefaultTextFormat();

class CLbxApp;
class CVwParts;

// A new line, figure, polygon or Bezier part takes the default pen,
// arrow, fill and shape records.
void GiveFigureDefaults(CVwParts* part, const PART_DEFAULTS& defaults);

// Blocks 1 to 7 from the profile section "Settings" (each key's default
// where it is missing; a real that is no number reads as 0.0).
PART_DEFAULTS ReadPartDefaults(const CLbxApp& app);
// Writes blocks 1 to 7 under the reader's keys, in its order: integers as
// integers (16-bit spacings and shadow offsets signed), reals as "%f"
// text, the face name as text; the gradation stops of text and figures
// under "...ColorPos%d" and "...ColorTbl%d".
void WritePartDefaults(CLbxApp& app, const PART_DEFAULTS& defaults);
