#include "driver/jobctl/engine/pipeline/PceStageChunks.h"

#include "driver/jobctl/engine/PceCores.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "platform/base/runtime/ParallelRows.h"

#include <algorithm>
#include <atomic>

namespace {

// Pieces of a chunk per worker, enough that the workers even out, and the
// chunk's lines at most, which bound the rings.
constexpr int32_t kPiecesPerWorker = 2;
constexpr int32_t kMaxChunkLines = 128;

void KeepRow(PceStageChunks* c, const PceStageCommon* head, const uint8_t* row) {
  PceMemCopy(c->rows + static_cast<uint64_t>(c->fetched % c->rowSlots) * c->rowBytes, row,
             static_cast<uint64_t>(head->line.lineBytes));
  ++c->fetched;
}

// Lines [first, first + count): the rows their windows reach are fetched,
// then each worker takes pieces in turn until none is left, so that a worker
// the machine is too busy to run soon holds up one piece at most.
void MakeChunk(PceStageChunks* c, PceStageCommon* head, int32_t first, int32_t count, PceChunkMakeFn make,
               void* stage) {
  const int32_t lastRow = std::max(first + count - 1 + head->window - 1 - c->copies, 0);
  while (c->fetched <= lastRow) {
    PceStageAdvanceWindow(head);
    KeepRow(c, head, head->rows[head->window - 1]);
  }
  const int32_t pieces = (count + kPceChunkPieceLines - 1) / kPceChunkPieceLines;
  std::atomic<int32_t> next{0};
  const auto worker = [c, first, count, pieces, make, stage, &next](int32_t k, int32_t) {
    for (int32_t piece = next++; piece < pieces; piece = next++) {
      const int32_t a = first + piece * kPceChunkPieceLines;
      make(stage, c->blocks[k], a, std::min(a + kPceChunkPieceLines, first + count));
    }
  };
  try {
    ParallelRows(c->workers, 1, worker);
  } catch (...) {
    // The pool could not take the workers (no memory for its record): the
    // pieces left are made here, the same bytes on one core.
    worker(0, c->workers);
  }
  c->made = first + count;
}

} // namespace

bool PceChunksTake(PceStageChunks* c, const PceStageCommon* head, uint64_t lineBytes, uint64_t blockBytes) {
  const int32_t workers = std::min(PceUsableCores(), kPceMaxChunkWorkers);
  if (workers < 2) return true;
  c->chunkLines = std::min(workers * kPiecesPerWorker * kPceChunkPieceLines, kMaxChunkLines);
  c->rowSlots = c->chunkLines + head->window - 1;
  c->lineSlots = c->chunkLines + head->ringSize;
  // The widest upstream line: the image's width and the extension columns.
  c->rowBytes = 3 * (static_cast<uint64_t>(head->width) + static_cast<uint64_t>(head->extension));
  c->lineBytes = lineBytes;
  c->rows = static_cast<uint8_t*>(PceMemTake(c->rowBytes * static_cast<uint64_t>(c->rowSlots), 0));
  c->lines = static_cast<uint8_t*>(PceMemTake(lineBytes * static_cast<uint64_t>(c->lineSlots), 0));
  if (c->rows == nullptr || c->lines == nullptr) return false;
  for (int32_t k = 0; k < workers && blockBytes != 0; ++k) {
    c->blocks[k] = PceMemTake(blockBytes, 1);
    if (c->blocks[k] == nullptr) return false;
  }
  c->workers = workers;
  return true;
}

bool PceChunksOn(const PceStageChunks* c) { return c->workers > 1; }

int32_t PceChunksRelease(PceStageChunks* c) {
  int32_t failed = PceMemRelease(c->rows);
  failed |= PceMemRelease(c->lines);
  for (void*& block : c->blocks) failed |= PceMemRelease(block);
  c->workers = 0;
  return failed;
}

void PceChunksBegin(PceStageChunks* c, int32_t top, int32_t bottom) { c->rectLines = std::max(bottom - top + 1, 1); }

uint8_t* PceChunksFirstLine(PceStageChunks* c, PceStageCommon* head, int32_t passOn, PceChunkMakeFn make,
                            void* stage) {
  c->fetched = 0;
  c->made = 0;
  c->handedOut = 0;
  c->copies = std::min(std::max(head->margins[1] - head->linesAbove, 0), head->window - 1);
  PceStageFillWindow(head, passOn);
  KeepRow(c, head, head->rows[0]);
  for (int32_t j = c->copies + 1; j < head->window; ++j) KeepRow(c, head, head->rows[j]);
  MakeChunk(c, head, 0, std::min(c->chunkLines, c->rectLines), make, stage);
  return PceChunksLine(c, c->handedOut++);
}

uint8_t* PceChunksNextLine(PceStageChunks* c, PceStageCommon* head, PceChunkMakeFn make, void* stage) {
  const int32_t i = c->handedOut;
  if (i >= c->made) MakeChunk(c, head, i, i < c->rectLines ? std::min(c->chunkLines, c->rectLines - i) : 1, make, stage);
  return PceChunksLine(c, c->handedOut++);
}

void PceChunksWindow(const PceStageChunks* c, int32_t window, int32_t line, const uint8_t** rows) {
  for (int32_t j = 0; j < window; ++j) {
    const int32_t k = std::max(line + j - c->copies, 0);
    rows[j] = c->rows + static_cast<uint64_t>(k % c->rowSlots) * c->rowBytes;
  }
}

uint8_t* PceChunksLine(const PceStageChunks* c, int32_t line) {
  return c->lines + static_cast<uint64_t>(line % c->lineSlots) * c->lineBytes;
}
