// The noise-reduction stage: a window of 21, 7 or 5 lines.
//
// On one core each line is made when it is asked, from the window as it
// moves, into a ring of up to five output lines that stay intact while the
// consumer's window holds them. With more cores the stage makes a
// rectangle's lines ahead, a chunk at a time, pieces of the chunk on all
// the cores: a line depends only on the rows of its window, never on the
// lines made before it, so a piece whose working rows are primed from its
// first line's window gives the bytes that one line after another gives.
// The chunk's upstream rows and lines sit in rings of fixed size, taken
// when the stage is made, so memory stays bounded whatever the rectangle.

#include "driver/jobctl/engine/PceCores.h"
#include "driver/jobctl/engine/PceEngine.h"
#include "driver/jobctl/engine/lines/PceLineSteps.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/pipeline/PceStages.h"
#include "platform/base/runtime/ParallelRows.h"

#include <algorithm>
#include <atomic>

namespace {

constexpr int32_t kRing = 5;
// Lines of one piece of a chunk: a piece primes up to twenty working rows
// before its first line, which fewer lines would not repay.
constexpr int32_t kPieceLines = 16;
// Pieces of a chunk per worker: enough that the workers even out.
constexpr int32_t kPiecesPerWorker = 2;
// Workers at most: more cores only wait for memory.
constexpr int32_t kMaxWorkers = 8;

enum class Step { kWide, kLine21, kLine7, kLine5 };

// The chunk machinery, with more than one core. Rows are counted as the
// upstream hands them out, lines from the rectangle's first.
struct Chunks {
  int32_t workers;      // of a chunk: the cores used
  int32_t chunkLines;   // workers x kPiecesPerWorker x kPieceLines
  int32_t rowSlots;     // chunkLines + window - 1 kept upstream rows
  int32_t lineSlots;    // chunkLines + kRing made lines
  uint64_t rowBytes;
  uint64_t rowInts;     // of a worker's working row
  uint8_t* rows;
  uint8_t* lines;
  int32_t* blocks[kMaxWorkers]; // each worker's working rows, then its column sums
  int32_t rectLines;
  int32_t copies;       // window rows above the image: copies of the first row
  int32_t fetched;
  int32_t made;
  int32_t handedOut;
};

struct PceNoiseStage {
  PceStageCommon head;
  uint8_t* slots[kRing];
  int32_t* working[kRing];
  int32_t ringIndex;
  Step step;
  uint64_t outBytes;
  Chunks chunks;        // used when chunks.workers > 1
};

PceNoiseStage* Of(void* stage) { return static_cast<PceNoiseStage*>(stage); }

bool Chunked(const PceNoiseStage* n) { return n->chunks.workers > 1; }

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

// Moves the rings on by a line once they are full: the oldest entry takes
// the next line.
void AdvanceRings(PceNoiseStage* n) {
  if (n->ringIndex != n->head.ringSize) return;
  if (!Chunked(n)) std::rotate(n->slots, n->slots + 1, n->slots + n->head.ringSize);
  std::rotate(n->working, n->working + 1, n->working + n->head.ringSize);
  n->ringIndex = n->head.ringSize - 1;
}

// The line handed out, and on request its working form in the working ring.
void HandOut(PceNoiseStage* n, uint8_t* made, uint8_t** line, int32_t** working) {
  *line = made + n->head.outputOffset;
  if (working != nullptr) {
    PceLineToLumaChroma(&n->head.line, &n->head.instance->executor, made, n->working[n->ringIndex]);
    *working = n->working[n->ringIndex] + n->head.outputOffset;
  }
  ++n->ringIndex;
}

// --- Chunks of lines on all cores----------------------------------------

uint8_t* LineSlot(const Chunks& c, uint64_t outBytes, int32_t line) {
  return c.lines + static_cast<uint64_t>(line % c.lineSlots) * outBytes;
}

void KeepRow(PceNoiseStage* n, const uint8_t* row) {
  Chunks& c = n->chunks;
  PceMemCopy(c.rows + static_cast<uint64_t>(c.fetched % c.rowSlots) * c.rowBytes, row,
             static_cast<uint64_t>(n->head.line.lineBytes));
  ++c.fetched;
}

// The window of line i: the rows above the image repeat the first row.
void WindowOf(const PceNoiseStage* n, int32_t i, const uint8_t** window) {
  const Chunks& c = n->chunks;
  for (int32_t j = 0; j < n->head.window; ++j) {
    const int32_t k = std::max(i + j - c.copies, 0);
    window[j] = c.rows + static_cast<uint64_t>(k % c.rowSlots) * c.rowBytes;
  }
}

// Lines [first, end) with an executor of their own, whose working rows and
// column sums live in `block`.
void MakeLines(const PceNoiseStage* n, int32_t* block, int32_t first, int32_t end) {
  const Chunks& c = n->chunks;
  const PceExecutor& shared = n->head.instance->executor;
  PceExecutor e = shared;
  e.windowBlock = block;
  for (int32_t i = 0; i < shared.windowHeight; ++i) e.windowRows[i] = block + c.rowInts * i;
  for (int32_t k = 0; k < kPceNoiseSumCount; ++k) {
    e.noiseSums[k] = block + c.rowInts * (static_cast<uint64_t>(shared.windowHeight) + k);
  }
  const uint8_t* window[kPceMaxWindow];
  WindowOf(n, first, window);
  PceNoisePrepare(&n->head.line, &e, window);
  for (int32_t i = first; i < end; ++i) {
    if (i != first) WindowOf(n, i, window);
    Produce(n, &e, window, LineSlot(c, n->outBytes, i));
  }
}

// Lines [first, first + count): the rows their windows reach are fetched,
// then one worker per core (each with a block of its own) takes pieces of
// kPieceLines lines in turn until none is left, so that a worker the machine
// is too busy to run soon holds up one piece at most.
void MakeChunk(PceNoiseStage* n, int32_t first, int32_t count) {
  Chunks& c = n->chunks;
  const int32_t lastRow = std::max(first + count - 1 + n->head.window - 1 - c.copies, 0);
  while (c.fetched <= lastRow) {
    PceStageAdvanceWindow(&n->head);
    KeepRow(n, n->head.rows[n->head.window - 1]);
  }
  const int32_t pieces = (count + kPieceLines - 1) / kPieceLines;
  std::atomic<int32_t> next{0};
  const auto worker = [n, first, count, pieces, &next](int32_t k, int32_t) {
    for (int32_t piece = next++; piece < pieces; piece = next++) {
      const int32_t a = first + piece * kPieceLines;
      MakeLines(n, n->chunks.blocks[k], a, std::min(a + kPieceLines, first + count));
    }
  };
  try {
    ParallelRows(c.workers, 1, worker);
  } catch (...) {
    // The pool could not take the workers (no memory for its record): the
    // pieces left are made here, the same bytes on one core.
    worker(0, c.workers);
  }
  c.made = first + count;
}

int32_t BeginRect(void* stage, int32_t l, int32_t t, int32_t r, int32_t b) {
  Of(stage)->chunks.rectLines = std::max(b - t + 1, 1);
  return PceStageBegin(stage, l, t, r, b);
}

void FirstChunk(PceNoiseStage* n, int32_t passOn) {
  Chunks& c = n->chunks;
  PceStageCommon& head = n->head;
  c.fetched = 0;
  c.made = 0;
  c.handedOut = 0;
  c.copies = std::min(std::max(head.margins[1] - head.linesAbove, 0), head.window - 1);
  PceStageFillWindow(&head, passOn);
  KeepRow(n, head.rows[0]);
  for (int32_t j = c.copies + 1; j < head.window; ++j) KeepRow(n, head.rows[j]);
  MakeChunk(n, 0, std::min(c.chunkLines, c.rectLines));
}

// Within the rectangle the lines come a chunk at a time; a consumer whose
// window reaches past the rectangle's bottom gets one line more at a time,
// as the moving window would have made it.
void NextChunk(PceNoiseStage* n) {
  Chunks& c = n->chunks;
  const int32_t i = c.handedOut;
  if (i < c.made) return;
  MakeChunk(n, i, i < c.rectLines ? std::min(c.chunkLines, c.rectLines - i) : 1);
}

// --- The stage's operations ---------------------------------------------

int32_t FirstLine(void* stage, uint8_t** line, int32_t** working, int32_t passOn) {
  PceNoiseStage* n = Of(stage);
  n->ringIndex = 0;
  if (Chunked(n)) {
    FirstChunk(n, passOn);
    HandOut(n, LineSlot(n->chunks, n->outBytes, n->chunks.handedOut++), line, working);
    return 0;
  }
  PceStageFillWindow(&n->head, passOn);
  PceNoisePrepare(&n->head.line, &n->head.instance->executor, n->head.rows);
  Produce(n, &n->head.instance->executor, n->head.rows, n->slots[0]);
  HandOut(n, n->slots[0], line, working);
  return 0;
}

int32_t NextLine(void* stage, uint8_t** line, int32_t** working) {
  PceNoiseStage* n = Of(stage);
  AdvanceRings(n);
  if (Chunked(n)) {
    NextChunk(n);
    HandOut(n, LineSlot(n->chunks, n->outBytes, n->chunks.handedOut++), line, working);
    return 0;
  }
  PceStageAdvanceWindow(&n->head);
  Produce(n, &n->head.instance->executor, n->head.rows, n->slots[n->ringIndex]);
  HandOut(n, n->slots[n->ringIndex], line, working);
  return 0;
}

int32_t FreeBuffers(PceNoiseStage* n) {
  int32_t failed = 0;
  for (int32_t i = 0; i < kRing; ++i) {
    failed |= PceMemRelease(n->slots[i]);
    failed |= PceMemRelease(n->working[i]);
  }
  Chunks& c = n->chunks;
  failed |= PceMemRelease(c.rows);
  failed |= PceMemRelease(c.lines);
  for (int32_t*& block : c.blocks) failed |= PceMemRelease(block);
  return failed;
}

int32_t Release(void* stage) {
  PceNoiseStage* n = Of(stage);
  int32_t result = PceStageReleaseUpstream(&n->head);
  if (FreeBuffers(n) != 0) result = -1;
  if (PceMemRelease(n) != 0) result = -1;
  return result;
}

// The chunk rings and the workers' blocks, when the executor has noise rows
// and more than one core may be used; false when memory ran out.
bool TakeChunks(PceNoiseStage* n) {
  const PceExecutor& e = n->head.instance->executor;
  const int32_t workers = std::min(PceUsableCores(), kMaxWorkers);
  if (workers < 2 || e.windowBlock == nullptr || e.windowHeight < n->head.window) return true;
  Chunks& c = n->chunks;
  const uint64_t width = static_cast<uint64_t>(n->head.width);
  const uint64_t h = static_cast<uint64_t>(e.windowHeight);
  c.chunkLines = workers * kPiecesPerWorker * kPieceLines;
  c.rowSlots = c.chunkLines + n->head.window - 1;
  c.lineSlots = c.chunkLines + kRing;
  c.rowBytes = 3 * (width + static_cast<uint64_t>(n->head.window));
  // A working row: the widest line (the image's width and the extension
  // columns) and the window's margins on either side.
  c.rowInts = 3 * (width + 2 * static_cast<uint64_t>(n->head.window));
  c.rows = static_cast<uint8_t*>(PceMemTake(c.rowBytes * static_cast<uint64_t>(c.rowSlots), 0));
  c.lines = static_cast<uint8_t*>(PceMemTake(n->outBytes * static_cast<uint64_t>(c.lineSlots), 0));
  if (c.rows == nullptr || c.lines == nullptr) return false;
  for (int32_t k = 0; k < workers; ++k) {
    c.blocks[k] = static_cast<int32_t*>(PceMemTake((h + kPceNoiseSumCount) * c.rowInts * sizeof(int32_t), 1));
    if (c.blocks[k] == nullptr) return false;
  }
  c.workers = workers;
  return true;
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
  for (int32_t i = 0; i < n->head.ringSize && made; ++i) {
    if (!Chunked(n)) {
      n->slots[i] = static_cast<uint8_t*>(PceMemTake(n->outBytes, 1));
      made = n->slots[i] != nullptr;
    }
    n->working[i] = static_cast<int32_t*>(PceMemTake(4 * n->outBytes, 1));
    made = made && n->working[i] != nullptr;
  }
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
