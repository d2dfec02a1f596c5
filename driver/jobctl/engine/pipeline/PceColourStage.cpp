// The colour stage: each line through the executor's look-up grid, into a
// ring of up to nine output lines. The grid's dither runs on from pixel to
// pixel and line to line; with more than one usable core a rectangle's
// lines are made ahead on all of them (PceStageChunks.h), each piece from a
// copy of the conversion moved on to its first line exactly.

#include "driver/jobctl/engine/PceEngine.h"
#include "driver/jobctl/engine/execution/PceColourConv.h"
#include "driver/jobctl/engine/lines/PceLineSteps.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/pipeline/PceLineRing.h"
#include "driver/jobctl/engine/pipeline/PceStageChunks.h"
#include "driver/jobctl/engine/pipeline/PceStages.h"

#include <algorithm>

namespace {

constexpr int32_t kRing = 9;
static_assert(kRing <= kPceMaxLineRing);

struct PceColourStage {
  PceStageCommon head;
  PceLineRing ring;
  uint64_t outBytes;
  // The conversion's dither state and line count before the rectangle's
  // first line, from which each piece's are worked out.
  uint32_t rectDither;
  int32_t rectLines;
  PceStageChunks chunks;
};

PceColourStage* Of(void* stage) { return static_cast<PceColourStage*>(stage); }

bool Chunked(const PceColourStage* c) { return PceChunksOn(&c->chunks); }

// The conversion as it stands before line `line` of the rectangle: every
// line of a rectangle has the line's width.
void MoveTo(const PceColourStage* c, int32_t line, PceConvModule* module) {
  module->ditherState = c->rectDither;
  module->lineCounter = c->rectLines;
  PceConvSkipLines(module, line, c->head.line.imageWidth);
}

// Lines [first, end) of a chunk through a copy of the conversion of their own.
void MakeLines(void* stage, void*, int32_t first, int32_t end) {
  const PceColourStage* c = Of(stage);
  const PceExecutor& shared = c->head.instance->executor;
  PceExecutor e = shared;
  PceConvModule conversion = *shared.conversion;
  MoveTo(c, first, &conversion);
  e.conversion = &conversion;
  const uint8_t* row = nullptr;
  for (int32_t i = first; i < end; ++i) {
    PceChunksWindow(&c->chunks, 1, i, &row);
    PceApplyGridLine(&c->head.line, &e, row, PceChunksLine(&c->chunks, i));
  }
}

// The grid treats each line as a whole image of its own width.
int32_t BeginRect(void* stage, int32_t l, int32_t t, int32_t r, int32_t b) {
  PceColourStage* c = Of(stage);
  PceChunksBegin(&c->chunks, t, b);
  const int32_t begun = PceStageBegin(stage, l, t, r, b);
  PceImageInfo& line = c->head.line;
  line.imageWidth = line.lineWidth;
  line.imageHeight = line.lineCount;
  return begun;
}

// After a chunk the stage's own conversion stands where converting the
// lines made so far one by one would have left it.
void AfterChunk(PceColourStage* c) { MoveTo(c, c->chunks.made, c->head.instance->executor.conversion); }

int32_t FirstLine(void* stage, uint8_t** line, int32_t** working, int32_t passOn) {
  PceColourStage* c = Of(stage);
  PceLineRingStart(&c->ring);
  PceExecutor& e = c->head.instance->executor;
  if (Chunked(c)) {
    c->rectDither = e.conversion->ditherState;
    c->rectLines = e.conversion->lineCounter;
    uint8_t* made = PceChunksFirstLine(&c->chunks, &c->head, passOn, MakeLines, c);
    AfterChunk(c);
    PceLineRingHandOut(&c->ring, &c->head, made, line, working);
    return 0;
  }
  PceStageFillWindow(&c->head, passOn);
  PceApplyGridLine(&c->head.line, &e, c->head.rows[0], PceLineRingSlot(&c->ring));
  PceLineRingHandOut(&c->ring, &c->head, PceLineRingSlot(&c->ring), line, working);
  return 0;
}

int32_t NextLine(void* stage, uint8_t** line, int32_t** working) {
  PceColourStage* c = Of(stage);
  PceLineRingAdvance(&c->ring, &c->head, &c->chunks);
  if (Chunked(c)) {
    uint8_t* made = PceChunksNextLine(&c->chunks, &c->head, MakeLines, c);
    AfterChunk(c);
    PceLineRingHandOut(&c->ring, &c->head, made, line, working);
    return 0;
  }
  PceStageAdvanceWindow(&c->head);
  PceApplyGridLine(&c->head.line, &c->head.instance->executor, c->head.rows[0], PceLineRingSlot(&c->ring));
  PceLineRingHandOut(&c->ring, &c->head, PceLineRingSlot(&c->ring), line, working);
  return 0;
}

int32_t FreeBuffers(PceColourStage* c) {
  return PceLineRingRelease(&c->ring) | PceChunksRelease(&c->chunks);
}

int32_t Release(void* stage) {
  PceColourStage* c = Of(stage);
  int32_t result = PceStageReleaseUpstream(&c->head);
  if (FreeBuffers(c) != 0) result = -1;
  if (PceMemRelease(c) != 0) result = -1;
  return result;
}

} // namespace

int32_t PceColourStageCreate(PceInstance* instance, void** stage, PceStageOps* cells, int32_t ringSize) {
  *stage = nullptr;
  auto* c = static_cast<PceColourStage*>(PceMemTake(sizeof(PceColourStage), 1));
  if (c == nullptr) return PCE_NO_MEMORY;
  PceStageSetUp(&c->head, instance, std::min(ringSize, kRing), 1, 0, 2);
  c->outBytes = 3 * uint64_t(c->head.width) + 32;
  // Without a grid every line fails alike, as it asks: nothing to spread.
  bool made = instance->executor.conversion == nullptr || PceChunksTake(&c->chunks, &c->head, c->outBytes, 0);
  made = made && PceLineRingTake(&c->ring, &c->head, &c->chunks, c->outBytes);
  if (!made) {
    FreeBuffers(c);
    PceMemRelease(c);
    return PCE_NO_MEMORY;
  }
  PceStageWriteCells(cells, {BeginRect, FirstLine, NextLine, Release, PceStageSourceRect, PceStageResultRect});
  *stage = c;
  return 0;
}

int32_t PceColourStageCells(void* stage, PceStageOps** cells, void*** upstream) {
  return PceStageCells(stage, cells, upstream);
}
