// The lighten stage: a 9 x 9 blur of each line's neighbourhood that replaces
// a pixel only where the blur is brighter.

#include "driver/jobctl/engine/PceEngine.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/lines/PceSoftFocus.h"
#include "driver/jobctl/engine/pipeline/PceStages.h"

namespace {

struct PceLightenStage {
  // Has to stay the first member: the shared operations, such as PceStageBegin and PceStageCells,
  // are given the bare stage pointer and find the head at its address.
  PceStageCommon head;
  uint8_t* out;
  int32_t strength;
  PceSoftFocusParams blur;
};

PceLightenStage* Of(void* stage) { return static_cast<PceLightenStage*>(stage); }

// Makes one line from the window as it stands. The pixel count takes in both end columns: input
// columns 10 to 19 give 19 - 10 + 1 = 10. Each line is made in the same buffer, so a line handed
// out lasts only until the next one is made.
void Produce(PceLightenStage* s, uint8_t** line) {
  const int32_t* input = s->head.input;
  const PceLineSpan span{input[0], input[1], static_cast<int16_t>(input[2] - input[0] + 1)};
  PceSoftFocusLine(&span, s->head.rows, s->out, &s->blur);
  *line = s->out + s->head.outputOffset;
}

int32_t FirstLine(void* stage, uint8_t** line, int32_t**, int32_t passOn) {
  PceLightenStage* s = Of(stage);
  PceStageFillWindow(&s->head, passOn);
  Produce(s, line);
  return 0;
}

// Relies on FirstLine having filled the window for this rectangle; here it only moves on.
int32_t NextLine(void* stage, uint8_t** line, int32_t**) {
  PceLightenStage* s = Of(stage);
  PceStageAdvanceWindow(&s->head);
  Produce(s, line);
  return 0;
}

// A failed step does not stop the later ones. The stage itself goes last, because blur and out are
// reached through it.
int32_t Release(void* stage) {
  PceLightenStage* s = Of(stage);
  int32_t result = PceStageReleaseUpstream(&s->head);
  PceFreeSoftFocus(&s->blur);
  if (PceMemRelease(s->out) != 0) result = -1;
  if (PceMemRelease(s) != 0) result = -1;
  return result;
}

} // namespace

int32_t PceLightenStageCreate(PceInstance* instance, void** stage, PceStageOps* cells, int32_t ringSize) {
  *stage = nullptr;
  auto* s = static_cast<PceLightenStage*>(PceMemTake(sizeof(PceLightenStage), 1));
  if (s == nullptr) return PCE_NO_MEMORY;
  PceStageSetUp(&s->head, instance, ringSize, 9, 4, 4);
  s->out = static_cast<uint8_t*>(PceMemTake(3 * uint64_t(s->head.width) + 22, 1));
  const int32_t level = instance->level;
  s->strength = level == 0 ? 60 : level == 5 ? 40 : 20;
  const int32_t divisor = level == 0 ? 1 : level == 5 ? 3 : 10;
  // With out null the test stops before PceInitSoftFocus, so PceFreeSoftFocus can be handed a blur
  // that was never set up.
  if (s->out == nullptr || PceInitSoftFocus(&s->blur, divisor, s->head.width) != 0) {
    PceFreeSoftFocus(&s->blur);
    PceMemRelease(s->out);
    PceMemRelease(s);
    return PCE_NO_MEMORY;
  }
  PceStageWriteCells(cells, {PceStageBegin, FirstLine, NextLine, Release, PceStageSourceRect, PceStageResultRect});
  *stage = s;
  return 0;
}

int32_t PceLightenStageCells(void* stage, PceStageOps** cells, void*** upstream) {
  return PceStageCells(stage, cells, upstream);
}
