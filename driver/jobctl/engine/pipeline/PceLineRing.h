#pragma once
// The lines a stage has handed out, kept while a consumer's window may still
// read them: each line's bytes (unless the stage's chunks keep the lines)
// and its working form, luma and chroma, when a consumer asks for it. The
// ring's entries are taken when the stage is made; once the ring is full
// the oldest entry takes the next line.

#include <cstdint>

#include "driver/jobctl/engine/pipeline/PceStage.h"
#include "driver/jobctl/engine/pipeline/PceStageChunks.h"

constexpr int32_t kPceMaxLineRing = 9;

struct PceLineRing {
  uint8_t* slots[kPceMaxLineRing];
  int32_t* working[kPceMaxLineRing];
  int32_t index;  // the entry of the next line
};

// Takes the ring's `head->ringSize` entries of `lineBytes` (working rows of
// as many ints); false when memory ran out (PceLineRingRelease gives back
// what was taken). The ring must start zeroed.
bool PceLineRingTake(PceLineRing* ring, const PceStageCommon* head, const PceStageChunks* chunks,
                     uint64_t lineBytes);
// Non-zero when a release failed.
int32_t PceLineRingRelease(PceLineRing* ring);
// Before a rectangle's first line.
void PceLineRingStart(PceLineRing* ring);
// Before each further line: a full ring moves on by a line.
void PceLineRingAdvance(PceLineRing* ring, const PceStageCommon* head, const PceStageChunks* chunks);
// Hands out the line `made` (the entry's slot, or the chunks' line) and, on
// request, its working form.
void PceLineRingHandOut(PceLineRing* ring, const PceStageCommon* head, uint8_t* made, uint8_t** line,
                        int32_t** working);
// The slot the next line is made in, when the stage makes its lines itself.
inline uint8_t* PceLineRingSlot(const PceLineRing* ring) { return ring->slots[ring->index]; }
