// The noise-reduction stage: a window of 21, 7 or 5 lines and a ring of up to
// five output lines that stay intact while the consumer's window holds them.

#include "driver/jobctl/engine/PceEngine.h"
#include "driver/jobctl/engine/lines/PceLineSteps.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/pipeline/PceStages.h"

#include <algorithm>

namespace {

constexpr int32_t kRing = 5;

enum class Step { kWide, kLine21, kLine7, kLine5 };

struct PceNoiseStage {
  PceStageCommon head;
  uint8_t* slots[kRing];
  int32_t* working[kRing];
  int32_t ringIndex;
  Step step;
};

PceNoiseStage* Of(void* stage) { return static_cast<PceNoiseStage*>(stage); }

void Produce(PceNoiseStage* n, uint8_t* out) {
  PceInstance* instance = n->head.instance;
  PceExecutor* e = &instance->executor;
  const uint8_t* const* window = n->head.rows;
  switch (n->step) {
    case Step::kWide: {
      const PceLineContext context{window[10], window[20]};
      PceReduceNoiseWideLine(&n->head.line, e, &context, out);
      break;
    }
    case Step::kLine21: PceNoiseLine21(&n->head.line, &instance->tuning, e, window, out); break;
    case Step::kLine7: PceNoiseLine7(&n->head.line, &instance->tuning, e, window, out); break;
    case Step::kLine5: PceNoiseLine5(&n->head.line, &instance->tuning, e, window, out); break;
  }
}

void HandOut(PceNoiseStage* n, uint8_t** line, int32_t** working) {
  uint8_t* slot = n->slots[n->ringIndex];
  *line = slot + n->head.outputOffset;
  if (working != nullptr) {
    PceLineToLumaChroma(&n->head.line, &n->head.instance->executor, slot, n->working[n->ringIndex]);
    *working = n->working[n->ringIndex] + n->head.outputOffset;
  }
  ++n->ringIndex;
}

int32_t FirstLine(void* stage, uint8_t** line, int32_t** working, int32_t passOn) {
  PceNoiseStage* n = Of(stage);
  n->ringIndex = 0;
  PceStageFillWindow(&n->head, passOn);
  PceNoisePrepare(&n->head.line, &n->head.instance->executor, n->head.rows);
  Produce(n, n->slots[0]);
  HandOut(n, line, working);
  return 0;
}

int32_t NextLine(void* stage, uint8_t** line, int32_t** working) {
  PceNoiseStage* n = Of(stage);
  PceStageAdvanceWindow(&n->head);
  if (n->ringIndex == n->head.ringSize) {
    std::rotate(n->slots, n->slots + 1, n->slots + n->head.ringSize);
    std::rotate(n->working, n->working + 1, n->working + n->head.ringSize);
    n->ringIndex = n->head.ringSize - 1;
  }
  Produce(n, n->slots[n->ringIndex]);
  HandOut(n, line, working);
  return 0;
}

int32_t FreeBuffers(PceNoiseStage* n) {
  int32_t failed = 0;
  for (int32_t i = 0; i < kRing; ++i) {
    failed |= PceMemRelease(n->slots[i]);
    failed |= PceMemRelease(n->working[i]);
  }
  return failed;
}

int32_t Release(void* stage) {
  PceNoiseStage* n = Of(stage);
  int32_t result = PceStageReleaseUpstream(&n->head);
  if (FreeBuffers(n) != 0) result = -1;
  if (PceMemRelease(n) != 0) result = -1;
  return result;
}

} // namespace

int32_t PceNoiseStageCreate(PceInstance* instance, void** stage, PceStageOps* cells, int32_t ringSize) {
  *stage = nullptr;
  auto* n = static_cast<PceNoiseStage*>(PceMemTake(sizeof(PceNoiseStage), 1));
  if (n == nullptr) return PCE_NO_MEMORY;
  const PceEngine* engine = instance->engine;
  const bool photographMode = instance->mode >= 3 && instance->mode <= 5;
  const int32_t level = instance->decided.noiseLevel;
  int32_t window = 5;
  if (photographMode && engine->settings.noiseFlag == 2) {
    window = 21;
    n->step = Step::kWide;
  } else if (level >= 3) {
    window = 21;
    n->step = Step::kLine21;
  } else if (level == 2) {
    window = 7;
    n->step = Step::kLine7;
  } else {
    n->step = Step::kLine5;
  }
  PceStageSetUp(&n->head, instance, std::min(ringSize, kRing), window, window / 2, window / 2);
  const uint64_t bytes = 3 * (uint64_t(n->head.width) + window) + window;
  for (int32_t i = 0; i < n->head.ringSize; ++i) {
    n->slots[i] = static_cast<uint8_t*>(PceMemTake(bytes, 1));
    n->working[i] = static_cast<int32_t*>(PceMemTake(4 * bytes, 1));
    if (n->slots[i] == nullptr || n->working[i] == nullptr) {
      FreeBuffers(n);
      PceMemRelease(n);
      return PCE_NO_MEMORY;
    }
  }
  PceStageWriteCells(cells, {PceStageBegin, FirstLine, NextLine, Release, PceStageSourceRect, PceStageResultRect});
  *stage = n;
  return 0;
}

int32_t PceNoiseStageCells(void* stage, PceStageOps** cells, void*** upstream) {
  return PceStageCells(stage, cells, upstream);
}

int32_t PceNoiseStageWindow(const void* stage) { return static_cast<const PceNoiseStage*>(stage)->head.window; }
