#pragma once
// Lines made ahead on all usable cores, for the stages whose lines depend
// only on the rows of their window and on state that can be worked out for
// any line (the noise, colour and sharpening stages). With more than one
// usable core such a stage makes a rectangle's lines a chunk at a time: the
// upstream rows the chunk's windows reach are kept in a ring, and one worker
// per core takes pieces of the chunk in turn, each piece starting from its
// first line's window as the stage would have been there, so the bytes are
// those one line after another gives. The made lines sit in a ring that
// keeps the lines a consumer's window holds. The rings and each worker's
// block are taken when the stage is made, so memory stays bounded whatever
// the rectangle, and a shortage is the engine's code, never an exception.

#include "driver/jobctl/engine/pipeline/PceStage.h"

#include <cstdint>

constexpr int32_t kPceChunkPieceLines = 16;
constexpr int32_t kPceMaxChunkWorkers = 8;

// Makes lines [first, end), counted from the rectangle's first, on a worker
// whose block (null when the stage asked for none) no other worker running
// uses.
using PceChunkMakeFn = void (*)(void* stage, void* block, int32_t first, int32_t end);

struct PceStageChunks {
  int32_t workers;      // below 2: no chunks, the stage makes its lines itself
  int32_t chunkLines;
  int32_t rowSlots;     // chunkLines + window - 1 kept upstream rows
  int32_t lineSlots;    // chunkLines + the lines a consumer's window holds
  uint64_t rowBytes;
  uint64_t lineBytes;
  uint8_t* rows;
  uint8_t* lines;
  void* blocks[kPceMaxChunkWorkers];
  int32_t rectLines;
  int32_t copies;       // window rows above the image: copies of the first row
  int32_t fetched;
  int32_t made;
  int32_t handedOut;
};

// Takes the rings, and a block of `blockBytes` (0: none) per worker, when
// more than one core may be used; false when memory ran out (what was taken
// is released by PceChunksRelease).
bool PceChunksTake(PceStageChunks* c, const PceStageCommon* head, uint64_t lineBytes, uint64_t blockBytes);
bool PceChunksOn(const PceStageChunks* c);
// Non-zero when a release failed.
int32_t PceChunksRelease(PceStageChunks* c);
// The rectangle's height, from the stage's beginRect.
void PceChunksBegin(PceStageChunks* c, int32_t top, int32_t bottom);
// The rectangle's first line: the stage's window filled and its rows kept,
// then the first chunk made.
uint8_t* PceChunksFirstLine(PceStageChunks* c, PceStageCommon* head, int32_t passOn, PceChunkMakeFn make,
                            void* stage);
// The next line; past the rectangle's bottom (a consumer's window reaching
// beyond it) one line at a time, as the moving window would have made it.
uint8_t* PceChunksNextLine(PceStageChunks* c, PceStageCommon* head, PceChunkMakeFn make, void* stage);
// The window rows of a line, for a make function.
void PceChunksWindow(const PceStageChunks* c, int32_t window, int32_t line, const uint8_t** rows);
// Where a line is made.
uint8_t* PceChunksLine(const PceStageChunks* c, int32_t line);
