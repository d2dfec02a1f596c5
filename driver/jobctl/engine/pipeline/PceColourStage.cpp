// The colour stage: each line through the executor's look-up grid, into a
// ring of up to nine output lines.

#include "driver/jobctl/engine/PceEngine.h"
#include "driver/jobctl/engine/lines/PceLineSteps.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/pipeline/PceStages.h"

#include <algorithm>

namespace {

constexpr int32_t kRing = 9;

struct PceColourStage {
  PceStageCommon head;
  uint8_t* slots[kRing];
  int32_t* working[kRing];
  int32_t ringIndex;
};

PceColourStage* Of(void* stage) { return static_cast<PceColourStage*>(stage); }

// The grid treats each line as a whole image of its own width.
void Produce(PceColourStage* c, uint8_t* out) {
  PceImageInfo& line = c->head.line;
  line.imageWidth = line.lineWidth;
  line.imageHeight = line.lineCount;
  PceApplyGridLine(&line, &c->head.instance->executor, c->head.rows[0], out);
}

void HandOut(PceColourStage* c, uint8_t** line, int32_t** working) {
  uint8_t* slot = c->slots[c->ringIndex];
  *line = slot + c->head.outputOffset;
  if (working != nullptr) {
    PceLineToLumaChroma(&c->head.line, &c->head.instance->executor, slot, c->working[c->ringIndex]);
    *working = c->working[c->ringIndex] + c->head.outputOffset;
  }
  ++c->ringIndex;
}

int32_t FirstLine(void* stage, uint8_t** line, int32_t** working, int32_t passOn) {
  PceColourStage* c = Of(stage);
  c->ringIndex = 0;
  PceStageFillWindow(&c->head, passOn);
  Produce(c, c->slots[0]);
  HandOut(c, line, working);
  return 0;
}

int32_t NextLine(void* stage, uint8_t** line, int32_t** working) {
  PceColourStage* c = Of(stage);
  PceStageAdvanceWindow(&c->head);
  if (c->ringIndex == c->head.ringSize) {
    std::rotate(c->slots, c->slots + 1, c->slots + c->head.ringSize);
    std::rotate(c->working, c->working + 1, c->working + c->head.ringSize);
    c->ringIndex = c->head.ringSize - 1;
  }
  Produce(c, c->slots[c->ringIndex]);
  HandOut(c, line, working);
  return 0;
}

int32_t FreeBuffers(PceColourStage* c) {
  int32_t failed = 0;
  for (int32_t i = 0; i < kRing; ++i) {
    failed |= PceMemRelease(c->slots[i]);
    failed |= PceMemRelease(c->working[i]);
  }
  return failed;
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
  const uint64_t bytes = 3 * uint64_t(c->head.width) + 32;
  for (int32_t i = 0; i < c->head.ringSize; ++i) {
    c->slots[i] = static_cast<uint8_t*>(PceMemTake(bytes, 1));
    c->working[i] = static_cast<int32_t*>(PceMemTake(4 * bytes, 1));
    if (c->slots[i] == nullptr || c->working[i] == nullptr) {
      FreeBuffers(c);
      PceMemRelease(c);
      return PCE_NO_MEMORY;
    }
  }
  PceStageWriteCells(cells, {PceStageBegin, FirstLine, NextLine, Release, PceStageSourceRect, PceStageResultRect});
  *stage = c;
  return 0;
}

int32_t PceColourStageCells(void* stage, PceStageOps** cells, void*** upstream) {
  return PceStageCells(stage, cells, upstream);
}
