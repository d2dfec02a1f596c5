// The noise-reduction stage: a window of 21, 7 or 5 lines. On one core
// each line is made when it is asked, from the window as it moves, into a
// ring of up to five output lines that stay intact while the consumer's
// window holds them; with more, a rectangle's lines are made ahead on all
// of them (PceStageChunks.h): a line depends only on its window's rows, so
// a piece whose working rows are primed from its first line's window gives
// the bytes that one line after another gives.

#include "driver/jobctl/engine/PceEngine.h"
#include "driver/jobctl/engine/lines/PceLineSteps.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/pipeline/PceLineRing.h"
#include "driver/jobctl/engine/pipeline/PceStageChunks.h"
#include "driver/jobctl/engine/pipeline/PceStages.h"

#include <algorithm>

namespace {

constexpr int32_t kRing = 5;
static_assert(kRing <= kPceMaxLineRing);

enum class Step { kWide, kLine21, kLine7, kLine5 };

struct PceNoiseStage {
  PceStageCommon head;
  PceLineRing ring;
  Step step;
  uint64_t outBytes;
  uint64_t rowInts;     // of a chunk worker's working row
  PceStageChunks chunks;
};

PceNoiseStage* Of(void* stage) { return static_cast<PceNoiseStage*>(stage); }

bool Chunked(const PceNoiseStage* n) { return PceChunksOn(&n->chunks); }

void Produce(const PceNoiseStage* n, PceExecutor* e, const uint8_t* const* window, uint8_t* out) {
  PceInstance* instance = n->head.instance;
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

// Lines [first, end) of a chunk with an executor of their own, whose
// working rows and column sums live in the worker's block.
void MakeLines(void* stage, void* block, int32_t first, int32_t end) {
  const PceNoiseStage* n = Of(stage);
  const PceExecutor& shared = n->head.instance->executor;
  auto* rows = static_cast<int32_t*>(block);
  PceExecutor e = shared;
  e.windowBlock = rows;
  for (int32_t i = 0; i < shared.windowHeight; ++i) e.windowRows[i] = rows + n->rowInts * i;
  for (int32_t k = 0; k < kPceNoiseSumCount; ++k) {
    e.noiseSums[k] = rows + n->rowInts * (static_cast<uint64_t>(shared.windowHeight) + k);
  }
  const uint8_t* window[kPceMaxWindow];
  PceChunksWindow(&n->chunks, n->head.window, first, window);
  PceNoisePrepare(&n->head.line, &e, window);
  for (int32_t i = first; i < end; ++i) {
    if (i != first) PceChunksWindow(&n->chunks, n->head.window, i, window);
    Produce(n, &e, window, PceChunksLine(&n->chunks, i));
  }
}

int32_t BeginRect(void* stage, int32_t l, int32_t t, int32_t r, int32_t b) {
  PceChunksBegin(&Of(stage)->chunks, t, b);
  return PceStageBegin(stage, l, t, r, b);
}

// --- The stage's operations ---------------------------------------------

int32_t FirstLine(void* stage, uint8_t** line, int32_t** working, int32_t passOn) {
  PceNoiseStage* n = Of(stage);
  PceLineRingStart(&n->ring);
  if (Chunked(n)) {
    uint8_t* made = PceChunksFirstLine(&n->chunks, &n->head, passOn, MakeLines, n);
    PceLineRingHandOut(&n->ring, &n->head, made, line, working);
    return 0;
  }
  PceStageFillWindow(&n->head, passOn);
  PceNoisePrepare(&n->head.line, &n->head.instance->executor, n->head.rows);
  Produce(n, &n->head.instance->executor, n->head.rows, PceLineRingSlot(&n->ring));
  PceLineRingHandOut(&n->ring, &n->head, PceLineRingSlot(&n->ring), line, working);
  return 0;
}

int32_t NextLine(void* stage, uint8_t** line, int32_t** working) {
  PceNoiseStage* n = Of(stage);
  PceLineRingAdvance(&n->ring, &n->head, &n->chunks);
  if (Chunked(n)) {
    uint8_t* made = PceChunksNextLine(&n->chunks, &n->head, MakeLines, n);
    PceLineRingHandOut(&n->ring, &n->head, made, line, working);
    return 0;
  }
  PceStageAdvanceWindow(&n->head);
  Produce(n, &n->head.instance->executor, n->head.rows, PceLineRingSlot(&n->ring));
  PceLineRingHandOut(&n->ring, &n->head, PceLineRingSlot(&n->ring), line, working);
  return 0;
}

int32_t FreeBuffers(PceNoiseStage* n) {
  return PceLineRingRelease(&n->ring) | PceChunksRelease(&n->chunks);
}

int32_t Release(void* stage) {
  PceNoiseStage* n = Of(stage);
  int32_t result = PceStageReleaseUpstream(&n->head);
  if (FreeBuffers(n) != 0) result = -1;
  if (PceMemRelease(n) != 0) result = -1;
  return result;
}

// Chunks when the executor has noise rows: each worker's block holds its
// working rows and column sums.
bool TakeChunks(PceNoiseStage* n) {
  const PceExecutor& e = n->head.instance->executor;
  if (e.windowBlock == nullptr || e.windowHeight < n->head.window) return true;
  // A working row: the widest line (the image's width and the extension
  // columns) and the window's margins on either side.
  n->rowInts = 3 * (static_cast<uint64_t>(n->head.width) + 2 * static_cast<uint64_t>(n->head.window));
  const uint64_t rows = static_cast<uint64_t>(e.windowHeight) + kPceNoiseSumCount;
  return PceChunksTake(&n->chunks, &n->head, n->outBytes, rows * n->rowInts * sizeof(int32_t));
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
  n->outBytes = 3 * (uint64_t(n->head.width) + window) + window;
  bool made = TakeChunks(n);
  made = made && PceLineRingTake(&n->ring, &n->head, &n->chunks, n->outBytes);
  if (!made) {
    FreeBuffers(n);
    PceMemRelease(n);
    return PCE_NO_MEMORY;
  }
  PceStageWriteCells(cells, {BeginRect, FirstLine, NextLine, Release, PceStageSourceRect, PceStageResultRect});
  *stage = n;
  return 0;
}

int32_t PceNoiseStageCells(void* stage, PceStageOps** cells, void*** upstream) {
  return PceStageCells(stage, cells, upstream);
}

int32_t PceNoiseStageWindow(const void* stage) { return static_cast<const PceNoiseStage*>(stage)->head.window; }
