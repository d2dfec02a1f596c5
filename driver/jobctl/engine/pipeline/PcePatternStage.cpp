// The pattern stage: the grain pattern of the correction selector, tiled
// from image row 0 and column 0, added to every channel of each line.

#include "driver/jobctl/engine/PceEngine.h"
#include "driver/jobctl/engine/lines/PceGrain.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/PceResource.h"
#include "driver/jobctl/engine/pipeline/PceStages.h"

namespace {

struct PcePatternStage {
  PceStageCommon head;
  uint8_t* out;
  // Lines made since the rectangle began; FirstLine sets it back to 0.
  int32_t produced;
  PceGrainParams pattern;
};

PcePatternStage* Of(void* stage) { return static_cast<PcePatternStage*>(stage); }

// The span carries the line's own row, so the tiling keeps its phase wherever a rectangle starts:
// with input[1] at 100, the third line has produced at 2 and takes pattern row 102 before
// wrapping.
void Produce(PcePatternStage* p, uint8_t** line) {
  const int32_t* input = p->head.input;
  const PceLineSpan span{input[0], input[1] + p->produced, static_cast<int16_t>(input[2] - input[0] + 1)};
  PceGrainLine(&span, p->head.rows, p->out, &p->pattern);
  ++p->produced;
  *line = p->out + p->head.outputOffset;
}

int32_t FirstLine(void* stage, uint8_t** line, int32_t**, int32_t passOn) {
  PcePatternStage* p = Of(stage);
  p->produced = 0;
  PceStageFillWindow(&p->head, passOn);
  Produce(p, line);
  return 0;
}

int32_t NextLine(void* stage, uint8_t** line, int32_t**) {
  PcePatternStage* p = Of(stage);
  PceStageAdvanceWindow(&p->head);
  Produce(p, line);
  return 0;
}

// The texture points into the engine's resource data and is only borrowed, so it is not released
// here; the engine's data has to outlive the stage.
int32_t Release(void* stage) {
  PcePatternStage* p = Of(stage);
  int32_t result = PceStageReleaseUpstream(&p->head);
  if (PceMemRelease(p->out) != 0) result = -1;
  if (PceMemRelease(p) != 0) result = -1;
  return result;
}

} // namespace

int32_t PcePatternStageCreate(PceInstance* instance, void** stage, PceStageOps* cells, int32_t ringSize) {
  *stage = nullptr;
  auto* p = static_cast<PcePatternStage*>(PceMemTake(sizeof(PcePatternStage), 1));
  if (p == nullptr) return PCE_NO_MEMORY;
  // A window of one line: the grain is added to each row without looking at its neighbours.
  PceStageSetUp(&p->head, instance, ringSize, 1, 0, 2);
  p->out = static_cast<uint8_t*>(PceMemTake(3 * uint64_t(p->head.width) + 22, 1));
  if (p->out == nullptr) {
    PceMemRelease(p);
    return PCE_NO_MEMORY;
  }
  // Selector 2: the 128-pixel pattern of the first scaling factor; any
  // other (3): the 256-pixel one.
  const PceEngine* engine = instance->engine;
  // Slot 0 serves both selector 3 and selector 2 with a first factor of 1; sizeSelector tells the
  // two apart. For selector 2, a factor of 2 takes slot 1 and any other factor slot 2.
  int32_t slot = 0;
  if (instance->correctionSelector == 2) {
    p->pattern.sizeSelector = 1;
    slot = instance->firstFactor == 1 ? 0 : instance->firstFactor == 2 ? 1 : 2;
  }
  p->pattern.strength = static_cast<int16_t>(instance->level == 0 ? 20 : instance->level == 5 ? 40 : 60);
  p->pattern.pivot = kPceGrainPivot;
  p->pattern.centre = kPceGrainCentre;
  const uint8_t* bitmap = engine->resourceData[slot];
  // The bitmap is tested before the offset is added, since null plus an offset would no longer
  // compare equal to null and would slip past the check below.
  p->pattern.texture = bitmap != nullptr ? bitmap + kPcePatternPixelOffset : nullptr;
  // The texture is tested first, so PceInitGrain runs only with a pattern in place. Either failure
  // gives back both blocks and leaves *stage null.
  if (p->pattern.texture == nullptr || PceInitGrain(&p->pattern) != 0) {
    PceMemRelease(p->out);
    PceMemRelease(p);
    return PCE_MISSING_RESOURCE;
  }
  PceStageWriteCells(cells, {PceStageBegin, FirstLine, NextLine, Release, PceStageSourceRect, PceStageResultRect});
  *stage = p;
  return 0;
}

int32_t PcePatternStageCells(void* stage, PceStageOps** cells, void*** upstream) {
  return PceStageCells(stage, cells, upstream);
}
