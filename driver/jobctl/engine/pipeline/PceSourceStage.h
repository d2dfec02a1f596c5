#pragma once
// The source stage: the upstream end of every pipeline. It assembles each
// row a rectangle asks for from the pieces of source image that the caller
// has registered, in a ring of row buffers indexed by absolute source column.
// Columns that no piece covers come out white.

#include "driver/jobctl/engine/execution/PceColourTransform.h"
#include "driver/jobctl/engine/pipeline/PceStage.h"
#include "driver/jobctl/engine/PceTypes.h"

#include <cstdint>

struct PcePiece {
  uint8_t inUse;
  uint8_t outside;  // does not overlap the current rectangle
  uint8_t finished; // passed: no later row of the rectangle lies in it
  uint8_t touched;  // at least one row was taken from it
  int32_t left;     // of its visible part, in source image coordinates
  int32_t top;
  int32_t width;
  int32_t height;
  int32_t stride;
  int32_t skip;     // columns to skip and to take for the current rectangle
  int32_t take;
  const uint8_t* pixels; // its first visible pixel
  PcePiece* nextActive;
  PcePiece* nextNode;
};

constexpr int32_t kPcePiecesPerBlock = 256;

// Lists the node blocks of the pool; a new index block is chained when one
// is full.
struct PcePieceIndex {
  PcePieceIndex* self;
  PcePieceIndex* next;
  int32_t count;
  int32_t capacity;
  PcePiece* blocks[kPcePiecesPerBlock];
};

struct PceSourceRow {
  int32_t columnStart;
  int32_t row;
  int32_t byteSize;
  uint8_t* bytes;
  uint8_t* byteOut;
  int32_t workingSize;
  int32_t* working;
  int32_t* workingOut;
  PceSourceRow* next;
};

struct PceSourceStage {
  PceSourceStage* self;
  PceInstance* instance;
  int32_t workingRows;
  PceImageDesc source;
  int32_t rect[4]; // left, top, right, bottom
  int32_t columnStart;
  int32_t row;
  int32_t right;
  int32_t rowCounter;
  int32_t step;
  int32_t bytesPerPixel;
  int32_t channel[3]; // red, green, blue byte positions of a source pixel
  PcePieceIndex* index;
  PcePiece* filling; // the node block being filled
  PcePiece* first;
  PcePiece* last;
  PcePiece* nextFree;
  int32_t count;
  PcePiece* active;
  int32_t rowCount;
  PceSourceRow* ring;
  PceSourceRow* firstRow;
  PceSourceRow* lastRow;
  PceSourceRow* currentRow;
  PceColourTransform transform; // the engine's, at positions 0, 1, 2, step 3
};

int32_t PceCreateSourceStage(PceInstance* instance, void** stage, PceStageOps* cells, int32_t rows,
                             int32_t workingRows);
int32_t PceRegisterPieceAt(PceSourceStage* source, int32_t left, int32_t top, const PceImageDesc* piece,
                           const uint8_t* pixels);
int32_t PceReleasePiecesIn(PceSourceStage* source, int32_t left, int32_t top, int32_t right, int32_t bottom);
