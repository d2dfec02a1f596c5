// The executor's life: its two-pass creation (an 8-bit pass that builds the
// grid, then the working pass with the image's own sample size), the grid
// applied line by line through the colour-conversion module, the buffers and
// the channel order, and the release.

#include "driver/jobctl/engine/execution/PceExecutor.h"

#include "driver/jobctl/engine/execution/PceColourConv.h"
#include "driver/jobctl/engine/PceDecidedParams.h"
#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/PceTuning.h"

#include <algorithm>

namespace {

// Every depth other than 16 is handled as 8-bit.
bool Wide(const PceImageInfo* info) { return info->bitsPerSample == 16; }

// The module's pixel code for a pixel-order code.
int32_t ModulePixelCode(int32_t order) {
  // The two numberings part at the end: order 3 becomes 5 and order 4 becomes 3. Order 0 and
  // unknown orders give 0.
  switch (order) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 5;
    case 4: return 3;
    default: return 0;
  }
}

// Source and destination share depth, stride and layout, so a converted line keeps the shape of
// the line it came from.
PceConvFormat LineFormat(const PceImageInfo* info) {
  const int32_t bits = Wide(info) ? 16 : 8;
  const int32_t code = ModulePixelCode(info->pixelOrder);
  return {info->imageWidth, info->imageHeight, bits, info->lineBytes, code, 0, bits, info->lineBytes, code, 0};
}

// Holds the grid while the executor is wiped between the two passes. It has no destructor: its
// blocks must either be handed to the executor or given back through Release.
struct KeptGrid {
  uint8_t* grid = nullptr;
  uint8_t* coordinates = nullptr;
  int32_t nodes[3] = {};

  void Release() {
    PceMemRelease(grid);
    PceMemRelease(coordinates);
  }
};

// The coordinate block: three pointers to the red, green and blue lists,
// which follow them in the block.
uint8_t* NewCoordinateBlock(const int32_t nodes[3]) {
  constexpr uint64_t kPointers = 3 * sizeof(uint8_t*);
  auto* block = static_cast<uint8_t*>(PceMemTake(kPointers + uint64_t(nodes[0]) + nodes[1] + nodes[2], 1));
  if (block == nullptr) return nullptr;
  auto** lists = reinterpret_cast<uint8_t**>(block);
  // The pointers are absolute addresses inside this block. With 8-byte pointers and nodes {2, 3,
  // 4}, the block takes 33 bytes and the lists start at 24, 26 and 29.
  lists[0] = block + kPointers;
  lists[1] = lists[0] + nodes[0];
  lists[2] = lists[1] + nodes[1];
  return block;
}

uint8_t* CoordinateList(const uint8_t* block, int32_t channel) {
  return reinterpret_cast<uint8_t* const*>(block)[channel];
}

bool KeepGrid(const PceExecutor* e, KeptGrid* kept) {
  const uint64_t nodes = uint64_t(e->gridNodes[0]) * e->gridNodes[1] * e->gridNodes[2];
  kept->grid = static_cast<uint8_t*>(PceMemTake(nodes * 3, 0));
  kept->coordinates = NewCoordinateBlock(e->gridNodes);
  if (kept->grid == nullptr || kept->coordinates == nullptr) {
    kept->Release();
    return false;
  }
  PceMemCopy(kept->grid, e->grid, nodes * 3);
  // Copied list by list, because a copy of the whole block would bring along pointers into the old
  // one.
  for (int32_t c = 0; c < 3; ++c) {
    PceMemCopy(CoordinateList(kept->coordinates, c), CoordinateList(e->coordinateBlock, c),
               static_cast<uint64_t>(e->gridNodes[c]));
    kept->nodes[c] = e->gridNodes[c];
  }
  return true;
}

template <typename T>
int32_t* TakeTable(uint64_t entries, T fill) {
  auto* table = static_cast<int32_t*>(PceMemTake(entries * sizeof(int32_t), 0));
  if (table == nullptr) return nullptr;
  for (uint64_t i = 0; i < entries; ++i) table[i] = fill(static_cast<int32_t>(i));
  return table;
}

} // namespace

// Module codes are negative and engine codes positive. A code without a case of its own,
// PCE_CONV_NO_METHOD among them, becomes 1298.
int32_t PceExecErrorCode(int32_t code) {
  switch (code) {
    case PCE_CONV_OK: return 0;
    case PCE_CONV_TOO_MANY_LINES: return 1291;
    case PCE_CONV_BAD_FORMAT: return 1292;
    case PCE_CONV_BAD_CURVE: return 1293;
    case PCE_CONV_BAD_TABLE_RECORD: return 1294;
    case PCE_CONV_BAD_GRID: return 1295;
    case PCE_CONV_BAD_TABLE: return 1296;
    case PCE_CONV_BAD_ARGUMENT: return PCE_EXEC_BAD_LINE;
    case -1200: return 1297;
    case PCE_CONV_NO_MEMORY: return PCE_EXEC_NO_MEMORY;
    default: return 1298;
  }
}

int32_t PceSetChannelOrder(const PceImageInfo* info, PceExecutor* e) {
  if (info == nullptr) return PCE_EXEC_BAD_IMAGE_INFO;
  if (e == nullptr) return PCE_EXEC_NO_EXECUTOR;
  // Positions of red, green and blue, then samples per pixel. The positions count samples, not
  // bytes, so only the pixel size doubles for 16-bit images: order 3 gives 8 bytes with red still
  // at index 2.
  constexpr int32_t kOrders[5][4] = {{0, 1, 2, 3}, {2, 1, 0, 3}, {1, 2, 3, 4}, {2, 1, 0, 4}, {3, 2, 1, 4}};
  if (info->pixelOrder < 0 || info->pixelOrder > 4) return PCE_EXEC_BAD_IMAGE_INFO;
  const int32_t* order = kOrders[info->pixelOrder];
  e->redIndex = order[0];
  e->greenIndex = order[1];
  e->blueIndex = order[2];
  e->bytesPerPixel = order[3] * (Wide(info) ? 2 : 1);
  return 0;
}

// Reads e->windowHeight, so that must be set beforehand and must not exceed kPceMaxWindowRows, the
// size of windowRows. If an allocation fails, everything taken so far is released through
// PceFreeExecutorTables.
int32_t PceAllocExecutorBuffers(const PceImageInfo* info, const PceTuning* tuning, const PceDecidedParams* d,
                                PceExecutor* e) {
  if (info == nullptr) return PCE_EXEC_BAD_IMAGE_INFO;
  if (d == nullptr) return PCE_EXEC_NO_DECIDED;
  if (e == nullptr) return PCE_EXEC_NO_EXECUTOR;
  auto fail = [e] {
    PceFreeExecutorTables(e);
    return PCE_EXEC_NO_MEMORY;
  };
  const bool wide = Wide(info);
  for (PceToneSet& set : e->sets) {
    for (int32_t*& table : set.channel) {
      // Tables start as the identity: 16-bit entries map to themselves, 8-bit ones to four times
      // the index, so 255 gives 1020.
      table = wide ? TakeTable(65536, [](int32_t i) { return i; }) : TakeTable(256, [](int32_t i) { return 4 * i; });
      if (table == nullptr) return fail();
    }
  }
  const uint64_t width = static_cast<uint64_t>(info->imageWidth);
  if (d->noiseLevel != 0 && e->windowHeight > 0) {
    const uint64_t h = static_cast<uint64_t>(e->windowHeight);
    // One block holds the window rows, then the sum rows, each with h spare pixels of three
    // samples. Width 100 and h 5 give 315 values a row.
    const uint64_t row = (width + h) * 3;
    e->windowBlock = static_cast<int32_t*>(PceMemTake((h + kPceNoiseSumCount) * row * sizeof(int32_t), 1));
    if (e->windowBlock == nullptr) return fail();
    for (uint64_t r = 0; r < h; ++r) e->windowRows[r] = e->windowBlock + r * row;
    for (uint64_t k = 0; k < kPceNoiseSumCount; ++k) e->noiseSums[k] = e->windowBlock + (h + k) * row;
  }
  if (d->sharpnessAmount != 0) {
    // Sharpening keeps one value per pixel at the image's sample size; smoothing keeps three
    // 32-bit values.
    const uint64_t sample = d->sharpnessAmount > 0 ? (wide ? 2 : 1) : 3 * sizeof(int32_t);
    const uint64_t row = (width + 4) * sample;
    e->sharpenBlock = PceMemTake(5 * row, 1);
    if (e->sharpenBlock == nullptr) return fail();
    for (uint64_t r = 0; r < 5; ++r) e->sharpenRows[r] = static_cast<uint8_t*>(e->sharpenBlock) + r * row;
  }
  if (tuning->execution.flags & kPceExecColourRanges) {
    const int32_t ranges = d->memoryRangeCount + d->userRangeCount + d->profileRangeCount;
    // The clamp keeps the loop below inside rangeTables, whatever the three counts add up to.
    e->allocatedRanges = std::min(std::max(ranges, 0), kPceMaxRanges);
    const uint64_t sizes[3] = {wide ? 65537u : 361u, wide ? 65536u : 257u, wide ? 65536u : 256u};
    for (int32_t k = 0; k < e->allocatedRanges; ++k) {
      for (int32_t t = 0; t < 3; ++t) {
        e->rangeTables[k][t] = static_cast<int32_t*>(PceMemTake(sizes[t] * sizeof(int32_t), 1));
        if (e->rangeTables[k][t] == nullptr) return fail();
      }
    }
  }
  return 0;
}

// Works on a partly filled executor, so pointers not yet allocated must be null. Window, sum and
// sharpen rows point into their blocks and are only cleared. The conversion module is not touched.
int32_t PceFreeExecutorTables(PceExecutor* e) {
  PceMemRelease(e->sharpenBlock);
  for (void*& row : e->sharpenRows) row = nullptr;
  PceMemRelease(e->windowBlock);
  for (int32_t*& row : e->windowRows) row = nullptr;
  for (int32_t*& sums : e->noiseSums) sums = nullptr;
  for (PceToneSet& set : e->sets) {
    for (int32_t*& table : set.channel) PceMemRelease(table);
  }
  for (int32_t k = 0; k < kPceMaxRanges; ++k) {
    for (int32_t*& table : e->rangeTables[k]) PceMemRelease(table);
  }
  for (int32_t c = 0; c < 3; ++c) {
    PceMemRelease(e->gridCoordinates[c]);
    PceMemRelease(e->gridSlopes[c]);
    PceMemRelease(e->gridCurvature[c]);
  }
  PceMemRelease(e->grid);
  PceMemRelease(e->coordinateBlock);
  return 0;
}

int32_t PceCreateExecutor(const PceImageInfo* info, PceTuning* tuning, PceDecidedParams* decided,
                          PceExecutor* e) {
  if (e == nullptr) return PCE_EXEC_NO_EXECUTOR;
  if (info == nullptr) return PCE_EXEC_BAD_IMAGE_INFO;
  // Read before anything is set, so the caller must pass an executor whose conversion is already
  // null.
  if (e->conversion != nullptr) return PCE_EXEC_CONVERSION_STATE;

  // The grid pass: always 8-bit, on a copy of the tuning that asks for the grid.
  auto* copy = static_cast<PceTuning*>(PceMemTake(sizeof(PceTuning), 0));
  if (copy == nullptr) return PCE_EXEC_NO_MEMORY;
  PceCopyTuning(copy, tuning);
  // Set on the copy only, so the working pass below still sees the caller's own flags.
  copy->execution.flags |= kPceExecGridRequest;
  PceImageInfo eightBit = *info;
  eightBit.bitsPerSample = 8;
  const int32_t gridPass = PcePrepareExecutor(&eightBit, copy, decided, e);
  PceMemRelease(copy);
  if (gridPass != 0) return gridPass;

  KeptGrid kept;
  if (!KeepGrid(e, &kept)) {
    PceFreeExecutorTables(e);
    return PCE_EXEC_NO_MEMORY;
  }
  // Release has to come before the zeroing, which would lose the pointers. The grid survives only
  // in kept.
  PceFreeExecutorTables(e);
  PceMemZero(e, sizeof *e);
  if (int32_t r = PcePrepareExecutor(info, tuning, decided, e); r != 0) {
    kept.Release();
    return r;
  }
  // Ownership passes to the executor here; from now on PceDestroyExecutor releases both blocks.
  e->grid = kept.grid;
  e->coordinateBlock = kept.coordinates;
  for (int32_t c = 0; c < 3; ++c) e->gridNodes[c] = kept.nodes[c];

  PceConvSpec spec{};
  spec.kind = 0;
  spec.reserved = 1;
  spec.nodeType = 0;
  spec.interpolation = 2;
  spec.inputChannels = 3;
  spec.gridSizes = e->gridNodes;
  spec.tableBits = 8;
  spec.outputChannels = 3;
  // The three lists lie back to back, so the address of the red one serves for all three channels.
  spec.nodePositions = CoordinateList(e->coordinateBlock, 0);
  spec.grid = e->grid;
  const PceConvFormat format = LineFormat(info);
  if (int32_t r = PceConvCreate(&spec, &format, 1, &e->conversion); r != 0) {
    // Cleared first so that PceDestroyExecutor skips PceConvDestroy and releases just the tables.
    e->conversion = nullptr;
    PceDestroyExecutor(e);
    return PceExecErrorCode(r);
  }
  return 0;
}

int32_t PceApplyGridLine(const PceImageInfo* line, PceExecutor* e, const uint8_t* source, uint8_t* destination) {
  if (e == nullptr) return PCE_EXEC_NO_EXECUTOR;
  if (e->conversion == nullptr) return PCE_EXEC_CONVERSION_STATE;
  if (line == nullptr) return PCE_EXEC_BAD_IMAGE_INFO;
  // Rewritten for each call, so width and stride follow the line passed in rather than the image
  // given at creation.
  e->conversion->format = LineFormat(line);
  return PceExecErrorCode(PceConvLines(e->conversion, 1, source, destination));
}

int32_t PceDestroyExecutor(PceExecutor* e) {
  if (e == nullptr) return PCE_EXEC_NO_EXECUTOR;
  if (e->conversion != nullptr) {
    // The module goes before the tables, since its description was built from pointers into the
    // grid and coordinate blocks. With conversion null again, PceApplyGridLine refuses lines.
    PceConvDestroy(e->conversion);
    e->conversion = nullptr;
  }
  PceFreeExecutorTables(e);
  return 0;
}
