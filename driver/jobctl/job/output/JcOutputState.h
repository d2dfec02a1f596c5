#pragma once
// The drawing state of the output module: what the page has selected (mix,
// pen, brush, text colour, path and clip state) and what the imaging module
// already holds, so that a value is sent only when it changes (-1: nothing
// held).

#include <vector>

#include "driver/jobctl/job/pages/JcRect.h"
#include "platform/base/types/WinTypes.h"

struct JcOutputCache {
  LONG fillColour;
  LONG backColour;
  LONG penWidth;
  LONG penHeight;
  LONG penStyle;
  LONG endCap;
  LONG join;
  LONG miterLimit;
  LONG brushStyle;
  LONG hatch;
  LONG rasterCode;
  LONG twoColours;
  LONG pageResolution;  // across in the high half, down in the low
};

struct JcOutputState {
  WORD mix;
  WORD foregroundCode;
  WORD backgroundCode;
  WORD penStyle;
  WORD miterLimit;
  WORD penWidth;
  DWORD penColourA;
  DWORD penColourB;
  std::vector<DWORD> dashes;  // user dash lengths
  BYTE brushStyle;
  BYTE hatch;
  DWORD brushColourA;
  DWORD brushColourB;
  std::vector<BYTE> pattern;  // copy of the pattern bitmap (style 3)
  DWORD textColour;
  DWORD pathNesting;
  DWORD figurePoints;
  LONG lastPoint[2];
  LONG lastSegmentType;
  DWORD spanFlags;
  DWORD outstandingClips;
  DWORD clipState;  // 1 rectangle, 2 path, 3 removed
  JcRect lastClip;
  bool patternActive;  // a brush pattern is selected in the imaging module
  JcOutputCache cache;
};

constexpr DWORD kClipRectangle = 1;
constexpr DWORD kClipPath = 2;
constexpr DWORD kClipRemoved = 3;

// The defaults that page start and every page-origin move restore.
void JcResetDrawingState(JcOutputState* state);
// Nothing held in the imaging module.
void JcForgetImagingCache(JcOutputState* state);
