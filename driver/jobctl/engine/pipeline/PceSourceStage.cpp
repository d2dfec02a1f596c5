/*
 * Turns registered pieces of source image into rows of packed red, green, blue bytes and, when
 * asked, working triplets. The pieces sit in one linked list of nodes, used ones first and free
 * ones from nextFree on; registering takes the first free node, and releasing clears a node and
 * moves it to the end. BeginRect links the nodes that overlap the rectangle into the active list,
 * and FirstLine and NextLine then fill one ring buffer after another from them. Releasing pieces
 * drops the active list, so BeginRect has to run again before more rows are pulled. The stage owns
 * its nodes and row buffers, while the pixels stay the caller's.
 */
#include "driver/jobctl/engine/pipeline/PceSourceStage.h"

#include "driver/jobctl/engine/PceEngine.h"
#include "driver/jobctl/engine/PceEngineTables.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/PceSetupRules.h"

#include <algorithm>

namespace {

PceSourceStage* Of(void* stage) { return static_cast<PceSourceStage*>(stage); }

// A block of 256 free nodes, chained after the pool's last node.
bool AddNodeBlock(PceSourceStage* s) {
  // A new index goes in front of the full one, so s->index is the one with room. One index lists
  // 256 blocks of 256 nodes, 65536 pieces.
  if (s->index == nullptr || s->index->count == s->index->capacity) {
    auto* index = static_cast<PcePieceIndex*>(PceMemTake(sizeof(PcePieceIndex), 1));
    if (index == nullptr) return false;
    index->self = index;
    index->capacity = kPcePiecesPerBlock;
    index->next = s->index;
    s->index = index;
  }
  auto* block = static_cast<PcePiece*>(PceMemTake(sizeof(PcePiece) * kPcePiecesPerBlock, 1));
  // An index added just above stays linked with a count of 0, which FreeAll copes with and the
  // next attempt fills.
  if (block == nullptr) return false;
  s->index->blocks[s->index->count++] = block;
  for (int32_t i = 0; i + 1 < kPcePiecesPerBlock; ++i) block[i].nextNode = &block[i + 1];
  if (s->last != nullptr) {
    s->last->nextNode = block;
  } else {
    s->first = block;
  }
  s->last = &block[kPcePiecesPerBlock - 1];
  s->filling = block;
  // Free nodes that remain keep their place; the new block becomes the next free one only when the
  // pool had run dry.
  if (s->nextFree == nullptr) s->nextFree = block;
  return true;
}

// The list is singly linked, so the node before is found by walking from the head. The piece must
// be in the list, as the walk has no other end.
void Unlink(PceSourceStage* s, PcePiece* piece) {
  PcePiece* before = nullptr;
  for (PcePiece* p = s->first; p != piece; p = p->nextNode) before = p;
  if (before == nullptr) {
    s->first = piece->nextNode;
  } else {
    before->nextNode = piece->nextNode;
  }
  if (s->last == piece) s->last = before;
  if (s->nextFree == piece) s->nextFree = piece->nextNode;
}

// The source row `y` of a piece.
const uint8_t* PieceRow(const PceSourceStage* s, const PcePiece* piece, int32_t y) {
  // For a bottom-up piece with top 100 and height 50, row 100 is at index 49 and row 149 at index
  // 0. The height is the clipped one, matching the pixel pointer set at registration.
  const int32_t index = PceIsBottomUp(s->source.format) ? piece->height - 1 - (y - piece->top) : y - piece->top;
  return piece->pixels + static_cast<int64_t>(index) * piece->stride;
}

// White goes down first, then the pieces in list order, which is the order of registration, so a
// later piece wins where two overlap.
void Assemble(PceSourceStage* s, PceSourceRow* record, int32_t y) {
  const int32_t left = s->rect[0];
  const int32_t right = s->rect[2];
  const int32_t limit = (record->byteSize / 3) - 1; // last column the buffer holds
  uint8_t* bytes = record->bytes;
  // For columns 10 to 19 this whitens 10 to 21, the two extra being the margin that is filled at
  // the end.
  PceMemFill(bytes + 3 * left, 255, 3 * (static_cast<int64_t>(std::min(right + 2, limit)) - left + 1));
  record->columnStart = left;
  record->row = y;
  const PceInstance* instance = s->instance;
  for (PcePiece* piece = s->active; piece != nullptr; piece = piece->nextActive) {
    if (piece->finished) continue;
    if (y < piece->top || y > piece->top + piece->height - 1) {
      // Rows only move down, so a piece already used and now missed has been passed. One not yet
      // touched may still lie ahead and stays active.
      if (piece->touched) piece->finished = 1;
      continue;
    }
    const int32_t column = piece->left + piece->skip;
    const int32_t take = std::min(piece->take, limit - column + 1);
    const uint8_t* in = PieceRow(s, piece, y) + static_cast<int64_t>(piece->skip) * s->bytesPerPixel;
    uint8_t* out = bytes + 3 * column;
    for (int32_t i = 0; i < take; ++i, in += s->bytesPerPixel, out += 3) {
      out[0] = in[s->channel[0]];
      out[1] = in[s->channel[1]];
      out[2] = in[s->channel[2]];
    }
    // Runs in place on this piece's pixels alone, so white columns are not transformed.
    if (instance->colourTransform) {
      const PceRowInfo run{take, 0};
      PceApplyColourTransform(&s->transform, &run, bytes + 3 * column, bytes + 3 * column, kPceTransformPlain, y);
    }
    piece->touched = 1;
  }
  // The rectangle's last pixel twice more, for the taps beyond it.
  for (int32_t k = 1; k <= 2 && right + k <= limit; ++k) {
    // Comes after the pieces and the transform, so the margin repeats the finished pixel.
    for (int32_t c = 0; c < 3; ++c) bytes[3 * (right + k) + c] = bytes[3 * right + c];
  }
  record->byteOut = bytes + 3 * left;
}

void Working(PceSourceStage* s, PceSourceRow* record) {
  const uint32_t* const* luma = s->instance->engine->luma;
  // The 2 takes in the repeated margin pixels as well.
  const int32_t width = s->rect[2] - s->rect[0] + 1 + 2;
  const uint8_t* p = record->byteOut;
  int32_t* w = record->working + 3 * s->rect[0];
  for (int32_t x = 0; x < width; ++x, p += 3, w += 3) {
    // Each triplet is the weighted sum from the three tables, then red minus it, then blue minus
    // it.
    const int32_t y = static_cast<int32_t>((luma[0][p[0]] + luma[1][p[1]] + luma[2][p[2]]) >> 7);
    w[0] = y;
    w[1] = p[0] - y;
    w[2] = p[2] - y;
  }
  record->workingOut = record->working + 3 * s->rect[0];
}

void HandOut(PceSourceStage* s, uint8_t** line, int32_t** working) {
  PceSourceRow* record = s->currentRow;
  *line = record->byteOut;
  // Working values are made only when the caller wants them and the stage was created with buffers
  // for them; otherwise the caller's pointer is left alone.
  if (working != nullptr && s->workingRows == 1 && record->working != nullptr) {
    Working(s, record);
    *working = record->workingOut;
  }
}

int32_t BeginRect(void* stage, int32_t l, int32_t t, int32_t r, int32_t b) {
  PceSourceStage* s = Of(stage);
  s->rect[0] = l, s->rect[1] = t, s->rect[2] = r, s->rect[3] = b;
  s->columnStart = l;
  s->right = r;
  s->row = t;
  s->step = 1;
  s->rowCounter = 0;
  s->active = nullptr;
  PcePiece* tail = nullptr;
  for (PcePiece* p = s->first; p != nullptr; p = p->nextNode) {
    if (!p->inUse) continue;
    // The flags describe one rectangle only, so a piece finished in the last one becomes usable
    // again.
    p->outside = p->finished = p->touched = 0;
    const int32_t pieceRight = p->left + p->width - 1;
    const int32_t pieceBottom = p->top + p->height - 1;
    if (p->left > r || pieceRight < l || p->top > b || pieceBottom < t) {
      p->outside = 1;
      continue;
    }
    // A piece over columns 100 to 299 in a rectangle over 150 to 249 gives skip 50 and take 100.
    p->skip = p->left < l ? l - p->left : 0;
    p->take = std::min(pieceRight, r) - std::max(p->left, l) + 1;
    p->nextActive = nullptr;
    if (tail == nullptr) {
      s->active = p;
    } else {
      tail->nextActive = p;
    }
    tail = p;
  }
  return 0;
}

int32_t FirstLine(void* stage, uint8_t** line, int32_t** working, int32_t) {
  PceSourceStage* s = Of(stage);
  PceSourceRow* record = s->firstRow;
  do {
    // All the ring's rows are moved to the new left edge, since the previous rectangle may have
    // started at another column.
    record->byteOut = record->bytes + 3 * s->rect[0];
    if (record->working != nullptr) record->workingOut = record->working + 3 * s->rect[0];
    record = record->next;
  } while (record != s->firstRow);
  s->currentRow = s->currentRow->next;
  Assemble(s, s->currentRow, s->row);
  ++s->rowCounter;
  HandOut(s, line, working);
  return 0;
}

int32_t NextLine(void* stage, uint8_t** line, int32_t** working) {
  PceSourceStage* s = Of(stage);
  // Past the bottom edge the ring stands still and the last row is handed out again, so a window
  // reaching below the rectangle sees it repeated.
  if (s->row + s->step <= s->rect[3]) {
    s->row += s->step;
    s->currentRow = s->currentRow->next;
    Assemble(s, s->currentRow, s->row);
    ++s->rowCounter;
  }
  HandOut(s, line, working);
  return 0;
}

// Serves both rectangle cells: the source neither widens nor shifts a rectangle.
int32_t Unchanged(void*, int32_t*, int32_t*, int32_t*, int32_t*) { return 0; }

// Serves Release and a creation that failed halfway. Results are collected, so one failed free
// does not stop the others.
int32_t FreeAll(PceSourceStage* s) {
  int32_t failed = 0;
  for (PcePieceIndex* index = s->index; index != nullptr;) {
    PcePieceIndex* next = index->next;
    for (int32_t i = 0; i < index->count; ++i) failed |= PceMemRelease(index->blocks[i]);
    failed |= PceMemRelease(index);
    index = next;
  }
  s->index = nullptr;
  if (s->ring != nullptr) {
    for (int32_t i = 0; i < s->rowCount; ++i) {
      failed |= PceMemRelease(s->ring[i].bytes);
      failed |= PceMemRelease(s->ring[i].working);
    }
  }
  failed |= PceMemRelease(s->ring);
  return failed;
}

int32_t Release(void* stage) {
  PceSourceStage* s = Of(stage);
  int32_t failed = FreeAll(s);
  failed |= PceMemRelease(s);
  return failed != 0 ? -1 : 0;
}

} // namespace

int32_t PceCreateSourceStage(PceInstance* instance, void** stage, PceStageOps* cells, int32_t rows,
                             int32_t workingRows) {
  *stage = nullptr;
  auto* s = static_cast<PceSourceStage*>(PceMemTake(sizeof(PceSourceStage), 1));
  if (s == nullptr) return PCE_NO_MEMORY;
  s->self = s;
  s->instance = instance;
  s->workingRows = workingRows;
  s->source = instance->source;
  s->bytesPerPixel = instance->sourceBytesPerPixel;
  int32_t blue = 0, green = 0, red = 0, bytes = 0;
  PceChannelOffsets(PceFormatCode(instance->source.format), &blue, &green, &red, &bytes);
  s->channel[0] = red;
  s->channel[1] = green;
  s->channel[2] = blue;
  s->transform = instance->engine->transform;
  // Assemble has already put the samples in red, green, blue order, so the stage's own copy of the
  // transform is set to that layout.
  s->transform.redPosition = 0;
  s->transform.greenPosition = 1;
  s->transform.bluePosition = 2;
  s->transform.step = 3;
  s->rowCount = std::max(rows, 1);
  s->ring = static_cast<PceSourceRow*>(PceMemTake(sizeof(PceSourceRow) * uint64_t(s->rowCount), 1));
  bool made = s->ring != nullptr && AddNodeBlock(s);
  const uint64_t width = static_cast<uint64_t>(s->source.width);
  for (int32_t i = 0; made && i < s->rowCount; ++i) {
    PceSourceRow& row = s->ring[i];
    // Leaves 256 columns beyond the image: a width of 1000 gives 3768 bytes, or 1256 columns. The
    // working buffer below holds the same number at 12 bytes each.
    row.byteSize = static_cast<int32_t>(3 * width + 768);
    row.bytes = static_cast<uint8_t*>(PceMemTake(uint64_t(row.byteSize), 1));
    made = row.bytes != nullptr;
    if (made && workingRows == 1) {
      row.workingSize = static_cast<int32_t>(12 * width + 3072);
      row.working = static_cast<int32_t*>(PceMemTake(uint64_t(row.workingSize), 1));
      made = row.working != nullptr;
    }
    // The last row leads back to the first, and a ring of one leads to itself. A row handed out
    // keeps its contents until the ring comes round to it.
    row.next = &s->ring[(i + 1) % s->rowCount];
  }
  if (!made) {
    FreeAll(s);
    PceMemRelease(s);
    return PCE_NO_MEMORY;
  }
  s->firstRow = &s->ring[0];
  s->lastRow = &s->ring[s->rowCount - 1];
  // FirstLine steps on before it fills, so starting at the last row makes ring[0] the first one
  // used.
  s->currentRow = s->lastRow;
  PceStageWriteCells(cells, {BeginRect, FirstLine, NextLine, Release, Unchanged, Unchanged});
  *stage = s;
  return 0;
}

int32_t PceRegisterPieceAt(PceSourceStage* s, int32_t left, int32_t top, const PceImageDesc* piece,
                           const uint8_t* pixels) {
  if (s == nullptr) return PCE_PIPELINE_NOT_BUILT;
  if (s->nextFree == nullptr && !AddNodeBlock(s)) return PCE_NO_MEMORY;
  const int32_t w = s->source.width;
  const int32_t h = s->source.height;
  const int32_t right = left + piece->width - 1;
  const int32_t bottom = top + piece->height - 1;
  // A piece wholly outside the image is accepted but takes no node.
  if (left > w - 1 || right < 0 || top > h - 1 || bottom < 0) return 0;
  PcePiece* node = s->nextFree;
  s->nextFree = node->nextNode;
  node->inUse = 1;
  node->outside = node->finished = node->touched = 0;
  // Only the visible part is recorded: left -10 with width 100 becomes left 0 and width 90, with
  // 10 columns cut.
  node->left = std::max(left, 0);
  node->top = std::max(top, 0);
  node->width = std::min(w - 1, right) - node->left + 1;
  node->height = std::min(h - 1, bottom) - node->top + 1;
  node->stride = piece->stride;
  const int32_t cutLeft = node->left - left;
  // Memory starts with the lowest row when bottom-up, so rows below the image are skipped there,
  // and rows above it otherwise. In an image 1000 high, a bottom-up piece over rows 950 to 1049
  // skips 50.
  const int32_t skipRows = PceIsBottomUp(s->source.format) ? std::max(bottom - (h - 1), 0) : std::max(-top, 0);
  // Only the pointer is kept, so the caller's pixels must stay in place until the piece is
  // released.
  node->pixels = pixels + static_cast<int64_t>(cutLeft) * s->bytesPerPixel + static_cast<int64_t>(skipRows) * piece->stride;
  ++s->count;
  return 0;
}

// Frees pieces whose visible part lies wholly inside the bounds; one that sticks out on any side
// stays registered.
int32_t PceReleasePiecesIn(PceSourceStage* s, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (s == nullptr) return 0;
  PcePiece* p = s->first;
  while (p != nullptr) {
    // Taken before the node moves to the end, which clears its link. The walk meets moved nodes
    // again but passes them, as they are no longer in use.
    PcePiece* next = p->nextNode;
    if (p->inUse && p->left >= left && p->top >= top && p->left + p->width - 1 <= right &&
        p->top + p->height - 1 <= bottom) {
      Unlink(s, p);
      *p = PcePiece{};
      // At the end of the free chain.
      if (s->last != nullptr) {
        s->last->nextNode = p;
      } else {
        s->first = p;
      }
      s->last = p;
      if (s->nextFree == nullptr) s->nextFree = p;
      --s->count;
    }
    p = next;
  }
  // The active list may still run through nodes that were just cleared.
  s->active = nullptr;
  return 0;
}
