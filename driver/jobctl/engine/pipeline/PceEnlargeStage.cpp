// The enlargement stages: each source row becomes a group of 2 or 3 output
// rows in the destination's pixel layout, through the kernel that the
// sharpness level chooses. Output coordinates are in the scaled image; the
// upstream works in the source image.
//
// A group depends only on the source rows of its window, so with more than
// one usable core the groups are made ahead a chunk at a time: the upstream
// rows the chunk's windows reach are copied into a ring (the upstream keeps
// only the lines its consumer holds), and the chunk's groups are made on all
// cores into a ring of groups, the same bytes as one group after another.

#include "driver/jobctl/engine/PceCores.h"
#include "driver/jobctl/engine/PceEngine.h"
#include "driver/jobctl/engine/PceEngineTables.h"
#include "driver/jobctl/engine/lines/PceEnlarge.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/PceSetupRules.h"
#include "driver/jobctl/engine/pipeline/PceStages.h"

#include <algorithm>
#include <cstring>

#include "platform/base/runtime/ParallelRows.h"

namespace {

constexpr int32_t kMaxTaps = 5;
// Both kernels read two source columns past the column they make, so at the
// image's right edge two columns of the upstream line's extension.
constexpr int32_t kRightReach = 2;
// Groups made ahead at once; the rings hold a chunk and a window.
constexpr int32_t kChunkGroups = 64;

struct PceEnlargeStage {
  void* self;
  PceInstance* instance;
  void* upstream;
  int32_t factor;      // s
  int32_t reach;       // k: 1 for factor 2, 2 for factor 3
  int32_t taps;        // source rows and columns per output pixel: 4 or 5
  int32_t width;       // the source image
  int32_t height;
  int32_t outputWidth; // the scaled image
  int32_t outputHeight;
  int32_t outputBytes; // b
  int32_t blockStep;   // s x b
  int32_t positions[3]; // blue, green, red
  uint8_t* rows[3];
  const uint8_t* window[kMaxTaps];
  int32_t offsets[kMaxTaps];
  int32_t sourceLeft;  // sl, st, sr, sb
  int32_t sourceTop;
  int32_t sourceRight;
  int32_t sourceBottom;
  int32_t outputBottom;
  int32_t columnPhase; // bytes
  int32_t firstPhase;
  int32_t upstreamRows;
  int32_t fetched;
  const uint8_t* last; // the last row the upstream delivered
  int32_t handed;
  int32_t currentRow;  // r
  PceEnlargeLineFn kernel;
  PceEnlargeWeights weights;
  PceStageOps up;
  // Made ahead (chunks on), when more than one core may be used.
  bool chunks;
  int32_t groupSlots;     // a chunk and the group a consumer holds
  int32_t sourceSlots;    // a chunk's windows
  uint64_t outputRowBytes;
  uint64_t sourceRowBytes;
  uint8_t* groupRing;     // groupSlots x factor output rows
  uint8_t* sourceRing;    // copies of the upstream rows
  int32_t upstreamLeft;   // the columns asked of the upstream
  int32_t upstreamRight;
  int32_t above;          // window rows above the first source row that repeat it
  int32_t groupsMade;
  int32_t groupsInRect;
  int32_t copied;         // upstream rows copied into the ring
};

PceEnlargeStage* Of(void* stage) { return static_cast<PceEnlargeStage*>(stage); }

const uint8_t* Fetch(PceEnlargeStage* e, int32_t passOn) {
  uint8_t* line = nullptr;
  if (e->fetched == 0) {
    e->up.firstLine(e->upstream, &line, nullptr, passOn);
  } else if (e->fetched < e->upstreamRows) {
    e->up.nextLine(e->upstream, &line, nullptr);
  } else {
    // Below the upstream rectangle: the last row it delivered.
    return e->last;
  }
  ++e->fetched;
  e->last = line;
  return line;
}

// The group of source row `currentRow` from `window` into `rows`.
void RunKernel(const PceEnlargeStage* e, int32_t currentRow, const uint8_t* const* window, uint8_t* const* rows) {
  uint8_t* outputs[3] = {};
  for (int32_t i = 0; i < e->factor; ++i) {
    const int32_t row = e->factor * currentRow + i;
    // The factor-3 kernel skips rows outside the rectangle.
    const bool skip = e->factor == 3 && (row < e->factor * e->sourceTop + e->firstPhase || row > e->outputBottom);
    outputs[i] = skip ? nullptr : rows[i];
  }
  e->kernel(e->sourceLeft, e->sourceRight, window, e->offsets, outputs, e->factor, e->blockStep, e->outputBytes,
            e->positions[0], e->positions[1], e->positions[2], &e->weights);
}

void RunKernel(PceEnlargeStage* e) { RunKernel(e, e->currentRow, e->window, e->rows); }

uint8_t* GroupRow(const PceEnlargeStage* e, int32_t group, int32_t phase) {
  return e->groupRing + (static_cast<uint64_t>(group % e->groupSlots) * e->factor + phase) * e->outputRowBytes;
}

// Groups [first, end) of the rectangle: the upstream rows their windows
// reach copied into the ring, then the groups made on all cores.
void MakeGroups(PceEnlargeStage* e, int32_t first, int32_t end, int32_t passOn) {
  // Window row j of group g is upstream row g + j - above, the first one
  // for the rows above it and the last one delivered for those below.
  const int32_t last = std::min(end - 1 - e->above + e->taps - 1, e->upstreamRows - 1);
  // The columns the kernel reads, from the first one asked of the upstream
  // to two past the rectangle's last (at the right edge, the upstream
  // line's extension).
  const uint64_t bytes = 3 * static_cast<uint64_t>(e->sourceRight + kRightReach + 1 - e->upstreamLeft);
  while (e->copied <= last) {
    uint8_t* line = nullptr;
    if (e->copied == 0) {
      e->up.firstLine(e->upstream, &line, nullptr, passOn);
    } else {
      e->up.nextLine(e->upstream, &line, nullptr);
    }
    std::memcpy(e->sourceRing + static_cast<uint64_t>(e->copied % e->sourceSlots) * e->sourceRowBytes, line, bytes);
    ++e->copied;
  }
  const auto make = [e, first](int32_t a, int32_t b) {
    for (int32_t g = first + a; g < first + b; ++g) {
      const uint8_t* window[kMaxTaps];
      for (int32_t j = 0; j < e->taps; ++j) {
        const int32_t row = std::clamp(g + j - e->above, 0, e->upstreamRows - 1);
        window[j] = e->sourceRing + static_cast<uint64_t>(row % e->sourceSlots) * e->sourceRowBytes;
      }
      uint8_t* rows[3] = {};
      for (int32_t i = 0; i < e->factor; ++i) rows[i] = GroupRow(e, g, i);
      RunKernel(e, e->sourceTop + g, window, rows);
    }
  };
  try {
    ParallelRows(end - first, 1, make);
  } catch (...) {
    // The pool could not take the work (no memory for its record): the
    // groups left are made here, the same bytes on one core.
    make(0, end - first);
  }
  e->groupsMade = end;
}

// The line the consumer asks for, made ahead.
uint8_t* ChunkLine(PceEnlargeStage* e, int32_t passOn) {
  const int32_t group = e->handed / e->factor;
  if (group >= e->groupsMade) {
    // Past the rectangle (a consumer reaching below it) one group at a time.
    const int32_t end = group < e->groupsInRect ? std::min(group + e->groupSlots - 1, e->groupsInRect) : group + 1;
    MakeGroups(e, group, end, passOn);
  }
  return GroupRow(e, group, e->handed % e->factor) + e->columnPhase;
}

int32_t BeginRect(void* stage, int32_t l, int32_t t, int32_t r, int32_t b) {
  PceEnlargeStage* e = Of(stage);
  const int32_t s = e->factor;
  e->sourceLeft = l / s;
  e->sourceTop = t / s;
  e->sourceRight = r / s;
  e->sourceBottom = b / s;
  e->outputBottom = b;
  e->columnPhase = (l % s) * e->outputBytes;
  e->firstPhase = t % s;
  const int32_t top = std::max(e->sourceTop - e->reach, 0);
  const int32_t bottom = std::min(e->sourceBottom + 2, e->height - 1);
  e->upstreamRows = bottom - top + 1;
  e->upstreamLeft = std::max(e->sourceLeft - e->reach, 0);
  e->upstreamRight = std::min(e->sourceRight + 3, e->width - 1);
  e->groupsInRect = (e->firstPhase + (b - t + 1) + s - 1) / s;
  e->up.beginRect(e->upstream, e->upstreamLeft, top, e->upstreamRight, bottom);
  return 0;
}

int32_t FirstLine(void* stage, uint8_t** line, int32_t**, int32_t passOn) {
  PceEnlargeStage* e = Of(stage);
  e->handed = e->firstPhase;
  e->fetched = 0;
  e->currentRow = e->sourceTop;
  // Window row j is source row st - (taps - 3) + j; rows above the image
  // repeat row 0, which the upstream delivers first.
  const int32_t firstRow = e->sourceTop - (e->taps - 3);
  const int32_t above = std::max(-firstRow, 0);
  const int32_t n = e->sourceRight - e->sourceLeft + 4;
  const int32_t fetchedLeft = std::max(e->sourceLeft - e->reach, 0);
  for (int32_t j = 0; j < e->taps; ++j) {
    const int32_t column = e->sourceLeft + j - (e->taps - 3);
    e->offsets[j] = 3 * std::clamp(column - fetchedLeft, 0, n - 1);
  }
  if (e->chunks) {
    e->above = above;
    e->copied = 0;
    e->groupsMade = 0;
    *line = ChunkLine(e, passOn);
    ++e->handed;
    return 0;
  }
  e->window[above] = Fetch(e, passOn);
  for (int32_t j = 0; j < above; ++j) e->window[j] = e->window[above];
  for (int32_t j = above + 1; j < e->taps; ++j) e->window[j] = Fetch(e, 0);
  RunKernel(e);
  *line = e->rows[e->handed % e->factor] + e->columnPhase;
  ++e->handed;
  return 0;
}

int32_t NextLine(void* stage, uint8_t** line, int32_t**) {
  PceEnlargeStage* e = Of(stage);
  if (e->chunks) {
    *line = ChunkLine(e, 0);
    ++e->handed;
    return 0;
  }
  const int32_t phase = e->handed % e->factor;
  if (phase == 0) {
    for (int32_t j = 0; j + 1 < e->taps; ++j) e->window[j] = e->window[j + 1];
    e->window[e->taps - 1] = Fetch(e, 0);
    ++e->currentRow;
    RunKernel(e);
  }
  *line = e->rows[phase] + e->columnPhase;
  ++e->handed;
  return 0;
}

int32_t FreeRows(PceEnlargeStage* e) {
  int32_t failed = 0;
  for (uint8_t*& row : e->rows) failed |= PceMemRelease(row);
  failed |= PceMemRelease(e->groupRing);
  failed |= PceMemRelease(e->sourceRing);
  return failed;
}

int32_t Release(void* stage) {
  PceEnlargeStage* e = Of(stage);
  int32_t result = e->upstream == nullptr ? 0 : e->up.release(e->upstream);
  if (FreeRows(e) != 0) result = -1;
  if (PceMemRelease(e) != 0) result = -1;
  return result;
}

int32_t SourceRect(void* stage, int32_t* l, int32_t* t, int32_t* r, int32_t* b) {
  PceEnlargeStage* e = Of(stage);
  const int32_t s = e->factor;
  const int32_t k = e->reach;
  const int32_t right = *r / s;
  const int32_t f = right + 1 == e->width - 1 ? right : right + 1;
  const int32_t below = *b / s + 2;
  int32_t v[4] = {std::max(*l / s - k, 0), std::max(*t / s - k, 0), std::min(f + 2, e->width - 1),
                  std::min(below + (below != e->height ? 1 : 0), e->height - 1)};
  e->up.sourceRect(e->upstream, &v[0], &v[1], &v[2], &v[3]);
  *l = v[0], *t = v[1], *r = v[2], *b = v[3];
  return 0;
}

int32_t ResultRect(void* stage, int32_t* l, int32_t* t, int32_t* r, int32_t* b) {
  PceEnlargeStage* e = Of(stage);
  int32_t v[4] = {*l, *t, *r, *b};
  if (e->up.resultRect(e->upstream, &v[0], &v[1], &v[2], &v[3]) == -1) return -1;
  const int32_t s = e->factor;
  const int32_t left = *l + e->reach;
  const int32_t top = *t + e->reach;
  if (left < 0 || top < 0 || *r - 2 > e->width - 1 || *b - 2 > e->height - 1 || *r - 2 < left || *b - 2 < top) {
    return -1;
  }
  const int32_t right = *r - 2 < e->width - 1 ? (*r - 1) * s - 1 : e->outputWidth - 1;
  const int32_t bottom = *b - 2 < e->height - 1 ? (*b - 1) * s - 1 : e->outputHeight - 1;
  *l = left * s;
  *t = top * s;
  *r = right;
  *b = bottom;
  return 0;
}

PceEnlargeLineFn Kernel(int32_t factor, int32_t sharpnessLevel) {
  switch (sharpnessLevel) {
    case 2: return factor == 2 ? PceEnlarge2xLineL0 : PceEnlarge3xLineL0;
    case 3: return factor == 2 ? PceEnlarge2xLineL5 : PceEnlarge3xLineL5;
    case 4: return factor == 2 ? PceEnlarge2xLineL10 : PceEnlarge3xLineL10;
    default: return factor == 2 ? PceEnlarge2xLinePlain : PceEnlarge3xLineL0;
  }
}

int32_t Create(PceInstance* instance, void** stage, PceStageOps* cells, int32_t factor) {
  *stage = nullptr;
  auto* e = static_cast<PceEnlargeStage*>(PceMemTake(sizeof(PceEnlargeStage), 1));
  if (e == nullptr) return PCE_NO_MEMORY;
  e->self = e;
  e->instance = instance;
  e->factor = factor;
  e->reach = factor == 2 ? 1 : 2;
  e->taps = factor == 2 ? 4 : 5;
  e->width = instance->source.width;
  e->height = instance->source.height;
  e->outputWidth = instance->scaled.width;
  e->outputHeight = instance->scaled.height;
  e->outputBytes = instance->scaledBytesPerPixel;
  e->blockStep = factor * e->outputBytes;
  int32_t blue = 0, green = 0, red = 0, bytes = 0;
  PceChannelOffsets(PceFormatCode(instance->scaled.format), &blue, &green, &red, &bytes);
  e->positions[0] = blue;
  e->positions[1] = green;
  e->positions[2] = red;
  for (int32_t i = 0; i < factor; ++i) {
    e->rows[i] = static_cast<uint8_t*>(PceMemTake((uint64_t(e->outputWidth) + 20) * e->outputBytes, 1));
    if (e->rows[i] == nullptr) {
      FreeRows(e);
      PceMemRelease(e);
      return PCE_NO_MEMORY;
    }
  }
  if (PceUsableCores() > 1) {
    // The copies of the upstream rows hold the widest line it delivers,
    // with its extension.
    e->groupSlots = kChunkGroups + 1;
    e->sourceSlots = kChunkGroups + e->taps - 1;
    e->outputRowBytes = (uint64_t(e->outputWidth) + 20) * e->outputBytes;
    e->sourceRowBytes = 3 * (uint64_t(e->width) + kRightReach);
    e->groupRing = static_cast<uint8_t*>(PceMemTake(e->outputRowBytes * factor * e->groupSlots, 1));
    e->sourceRing = static_cast<uint8_t*>(PceMemTake(e->sourceRowBytes * e->sourceSlots, 0));
    if (e->groupRing == nullptr || e->sourceRing == nullptr) {
      FreeRows(e);
      PceMemRelease(e);
      return PCE_NO_MEMORY;
    }
    e->chunks = true;
  }
  e->kernel = Kernel(factor, instance->levels.sharpnessLevel);
  const int32_t* tables[4] = {};
  if (int32_t r = PceGetWeightTables(instance, tables); r != 0) {
    FreeRows(e);
    PceMemRelease(e);
    return r;
  }
  for (int32_t i = 0; i < 4; ++i) e->weights.table[i] = tables[i];
  PceStageWriteCells(cells, {BeginRect, FirstLine, NextLine, Release, SourceRect, ResultRect});
  *stage = e;
  return 0;
}

int32_t Cells(void* stage, PceStageOps** cells, void*** upstream) {
  *cells = &Of(stage)->up;
  *upstream = &Of(stage)->upstream;
  return 0;
}

} // namespace

int32_t PceEnlarge2StageCreate(PceInstance* instance, void** stage, PceStageOps* cells, int32_t) {
  return Create(instance, stage, cells, 2);
}

int32_t PceEnlarge2StageCells(void* stage, PceStageOps** cells, void*** upstream) { return Cells(stage, cells, upstream); }

int32_t PceEnlarge3StageCreate(PceInstance* instance, void** stage, PceStageOps* cells, int32_t) {
  return Create(instance, stage, cells, 3);
}

int32_t PceEnlarge3StageCells(void* stage, PceStageOps** cells, void*** upstream) { return Cells(stage, cells, upstream); }
