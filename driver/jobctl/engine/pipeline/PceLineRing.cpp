/*
 * Keeps a stage's recent output lines in two parallel arrays, oldest entry first. While the ring
 * fills, the index climbs by one with each line handed out; once it is full, a rotation brings the
 * oldest entry to the end for reuse. A rectangle runs as start, hand out, then advance and hand
 * out for each further line. With chunks on, the slots stay untaken and only the working rows
 * turn.
 */
#include "driver/jobctl/engine/pipeline/PceLineRing.h"

#include <algorithm>

#include "driver/jobctl/engine/PceEngine.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/lines/PceLineSteps.h"

bool PceLineRingTake(PceLineRing* ring, const PceStageCommon* head, const PceStageChunks* chunks,
                     uint64_t lineBytes) {
  bool made = true;
  for (int32_t i = 0; i < head->ringSize && made; ++i) {
    if (!PceChunksOn(chunks)) {
      ring->slots[i] = static_cast<uint8_t*>(PceMemTake(lineBytes, 1));
      made = ring->slots[i] != nullptr;
    }
    ring->working[i] = static_cast<int32_t*>(PceMemTake(4 * lineBytes, 1));
    made = made && ring->working[i] != nullptr;
  }
  return made;
}

int32_t PceLineRingRelease(PceLineRing* ring) {
  int32_t failed = 0;
  for (int32_t i = 0; i < kPceMaxLineRing; ++i) {
    failed |= PceMemRelease(ring->slots[i]);
    failed |= PceMemRelease(ring->working[i]);
  }
  return failed;
}

void PceLineRingStart(PceLineRing* ring) { ring->index = 0; }

void PceLineRingAdvance(PceLineRing* ring, const PceStageCommon* head, const PceStageChunks* chunks) {
  // With ringSize 3 and entries A B C, index 3 turns them into B C A and drops to 2: A takes the
  // next line while B and C stay intact.
  if (ring->index != head->ringSize) return;
  if (!PceChunksOn(chunks)) std::rotate(ring->slots, ring->slots + 1, ring->slots + head->ringSize);
  std::rotate(ring->working, ring->working + 1, ring->working + head->ringSize);
  ring->index = head->ringSize - 1;
}

void PceLineRingHandOut(PceLineRing* ring, const PceStageCommon* head, uint8_t* made, uint8_t** line,
                        int32_t** working) {
  *line = made + head->outputOffset;
  if (working != nullptr) {
    PceLineToLumaChroma(&head->line, &head->instance->executor, made, ring->working[ring->index]);
    *working = ring->working[ring->index] + head->outputOffset;
  }
  // Moves on last, since the working row above is picked by this line's index.
  ++ring->index;
}
