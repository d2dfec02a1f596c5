/*
 * Puts a JcOutputState back to known values in three separate steps: the page's selections, the
 * record of what the imaging module holds, and the memory behind the two vectors.
 */
#include "driver/jobctl/job/output/JcOutputState.h"

#include "driver/jobctl/job/output/JcOutputDraw.h"

// Leaves cache and patternActive alone, so what is recorded as held by the imaging module survives
// the reset.
void JcResetDrawingState(JcOutputState* state) {
  state->mix = 0x0D0D;
  state->foregroundCode = 0xF0;
  state->backgroundCode = 0xF0;
  state->penStyle = 0;
  state->miterLimit = 10;
  state->penWidth = 1;
  state->penColourA = 0;
  state->penColourB = 0xFFFFFF;
  state->dashes.clear();
  state->brushStyle = 0;
  state->hatch = 0;
  state->brushColourA = 0;
  state->brushColourB = 0xFFFFFF;
  state->pattern.clear();
  state->textColour = 0;
  state->pathNesting = 0;
  state->figurePoints = 0;
  state->lastPoint[0] = state->lastPoint[1] = 0;
  state->lastSegmentType = -1;
  state->spanFlags = 0;
  state->outstandingClips = 0;
  state->clipState = 0;
  state->lastClip = JcRect{};
}

void JcForgetImagingCache(JcOutputState* state) {
  state->cache = JcOutputCache{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  state->patternActive = false;
}

void JcFreeDrawingBuffers(JcOutputState* state) {
  state->dashes.clear();
  // clear() keeps the capacity; shrink_to_fit asks for the memory back.
  state->dashes.shrink_to_fit();
  state->pattern.clear();
  state->pattern.shrink_to_fit();
}
