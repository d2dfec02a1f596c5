// The sharpening stage: a five-line window whose rows the executor keeps;
// the rows are primed at each rectangle's first line.

#include "driver/jobctl/engine/PceEngine.h"
#include "driver/jobctl/engine/lines/PceLineSteps.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/pipeline/PceStages.h"

namespace {

struct PceSharpenStage {
  PceStageCommon head;
  uint8_t* out;
};

PceSharpenStage* Of(void* stage) { return static_cast<PceSharpenStage*>(stage); }

void Produce(PceSharpenStage* s, uint8_t** line) {
  const PceLineContext context{s->head.rows[2], s->head.rows[4]};
  PceSharpenLine(&s->head.line, &s->head.instance->executor, &context, s->out);
  *line = s->out + s->head.outputOffset;
}

int32_t FirstLine(void* stage, uint8_t** line, int32_t**, int32_t passOn) {
  PceSharpenStage* s = Of(stage);
  PceStageFillWindow(&s->head, passOn);
  PcePrimeFilterRows(&s->head.line, &s->head.instance->executor, s->head.rows);
  Produce(s, line);
  return 0;
}

int32_t NextLine(void* stage, uint8_t** line, int32_t**) {
  PceSharpenStage* s = Of(stage);
  PceStageAdvanceWindow(&s->head);
  Produce(s, line);
  return 0;
}

int32_t Release(void* stage) {
  PceSharpenStage* s = Of(stage);
  int32_t result = PceStageReleaseUpstream(&s->head);
  if (PceMemRelease(s->out) != 0) result = -1;
  if (PceMemRelease(s) != 0) result = -1;
  return result;
}

} // namespace

int32_t PceSharpenStageCreate(PceInstance* instance, void** stage, PceStageOps* cells, int32_t ringSize) {
  *stage = nullptr;
  auto* s = static_cast<PceSharpenStage*>(PceMemTake(sizeof(PceSharpenStage), 1));
  if (s == nullptr) return PCE_NO_MEMORY;
  PceStageSetUp(&s->head, instance, ringSize, 5, 2, 2);
  s->out = static_cast<uint8_t*>(PceMemTake(3 * uint64_t(s->head.width) + 22, 1));
  if (s->out == nullptr) {
    PceMemRelease(s);
    return PCE_NO_MEMORY;
  }
  PceStageWriteCells(cells, {PceStageBegin, FirstLine, NextLine, Release, PceStageSourceRect, PceStageResultRect});
  *stage = s;
  return 0;
}

int32_t PceSharpenStageCells(void* stage, PceStageOps** cells, void*** upstream) {
  return PceStageCells(stage, cells, upstream);
}
