// The sharpening stage: a five-line window whose rows the executor keeps;
// the rows are primed at each rectangle's first line. With more than one
// usable core a rectangle's lines are made ahead on all of them
// (PceStageChunks.h), each piece priming rows of its own from its first
// line's window.

#include "driver/jobctl/engine/PceEngine.h"
#include "driver/jobctl/engine/lines/PceLineSteps.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/pipeline/PceStageChunks.h"
#include "driver/jobctl/engine/pipeline/PceStages.h"

namespace {

constexpr int32_t kWindow = 5;

struct PceSharpenStage {
  PceStageCommon head;
  uint8_t* out;
  uint64_t outBytes;
  uint64_t rowBytes;    // of a chunk worker's sharpening row
  PceStageChunks chunks;
};

PceSharpenStage* Of(void* stage) { return static_cast<PceSharpenStage*>(stage); }

void Produce(const PceSharpenStage* s, PceExecutor* e, const uint8_t* const* window, uint8_t* out) {
  const PceLineContext context{window[2], window[4]};
  PceSharpenLine(&s->head.line, e, &context, out);
}

// Lines [first, end) of a chunk with an executor of their own, whose rows
// live in the worker's block.
void MakeLines(void* stage, void* block, int32_t first, int32_t end) {
  const PceSharpenStage* s = Of(stage);
  PceExecutor e = s->head.instance->executor;
  e.sharpenBlock = block;
  for (int32_t r = 0; r < kWindow; ++r) e.sharpenRows[r] = static_cast<uint8_t*>(block) + s->rowBytes * r;
  const uint8_t* window[kWindow];
  PceChunksWindow(&s->chunks, kWindow, first, window);
  PcePrimeFilterRows(&s->head.line, &e, window);
  for (int32_t i = first; i < end; ++i) {
    if (i != first) PceChunksWindow(&s->chunks, kWindow, i, window);
    Produce(s, &e, window, PceChunksLine(&s->chunks, i));
  }
}

int32_t BeginRect(void* stage, int32_t l, int32_t t, int32_t r, int32_t b) {
  PceChunksBegin(&Of(stage)->chunks, t, b);
  return PceStageBegin(stage, l, t, r, b);
}

int32_t FirstLine(void* stage, uint8_t** line, int32_t**, int32_t passOn) {
  PceSharpenStage* s = Of(stage);
  if (PceChunksOn(&s->chunks)) {
    *line = PceChunksFirstLine(&s->chunks, &s->head, passOn, MakeLines, s) + s->head.outputOffset;
    return 0;
  }
  PceStageFillWindow(&s->head, passOn);
  PcePrimeFilterRows(&s->head.line, &s->head.instance->executor, s->head.rows);
  Produce(s, &s->head.instance->executor, s->head.rows, s->out);
  *line = s->out + s->head.outputOffset;
  return 0;
}

int32_t NextLine(void* stage, uint8_t** line, int32_t**) {
  PceSharpenStage* s = Of(stage);
  if (PceChunksOn(&s->chunks)) {
    *line = PceChunksNextLine(&s->chunks, &s->head, MakeLines, s) + s->head.outputOffset;
    return 0;
  }
  PceStageAdvanceWindow(&s->head);
  Produce(s, &s->head.instance->executor, s->head.rows, s->out);
  *line = s->out + s->head.outputOffset;
  return 0;
}

int32_t Release(void* stage) {
  PceSharpenStage* s = Of(stage);
  int32_t result = PceStageReleaseUpstream(&s->head);
  if (PceMemRelease(s->out) != 0) result = -1;
  if (PceChunksRelease(&s->chunks) != 0) result = -1;
  if (PceMemRelease(s) != 0) result = -1;
  return result;
}

// Chunks when the executor has sharpening rows: each worker's block holds
// five of them, of the widest line with room for the window's margins, in
// the widest form (working rows of three samples; luminance rows take less).
bool TakeChunks(PceSharpenStage* s) {
  if (s->head.instance->executor.sharpenBlock == nullptr) return true;
  s->rowBytes = (static_cast<uint64_t>(s->head.width) + 2 * kWindow) * 3 * sizeof(int32_t);
  return PceChunksTake(&s->chunks, &s->head, s->outBytes, kWindow * s->rowBytes);
}

} // namespace

int32_t PceSharpenStageCreate(PceInstance* instance, void** stage, PceStageOps* cells, int32_t ringSize) {
  *stage = nullptr;
  auto* s = static_cast<PceSharpenStage*>(PceMemTake(sizeof(PceSharpenStage), 1));
  if (s == nullptr) return PCE_NO_MEMORY;
  PceStageSetUp(&s->head, instance, ringSize, kWindow, 2, 2);
  s->outBytes = 3 * uint64_t(s->head.width) + 22;
  const bool chunked = TakeChunks(s);
  if (chunked && !PceChunksOn(&s->chunks)) s->out = static_cast<uint8_t*>(PceMemTake(s->outBytes, 1));
  if (!chunked || (!PceChunksOn(&s->chunks) && s->out == nullptr)) {
    PceChunksRelease(&s->chunks);
    PceMemRelease(s);
    return PCE_NO_MEMORY;
  }
  PceStageWriteCells(cells, {BeginRect, FirstLine, NextLine, Release, PceStageSourceRect, PceStageResultRect});
  *stage = s;
  return 0;
}

int32_t PceSharpenStageCells(void* stage, PceStageOps** cells, void*** upstream) {
  return PceStageCells(stage, cells, upstream);
}
