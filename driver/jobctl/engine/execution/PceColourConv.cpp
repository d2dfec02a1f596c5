/*
 * Converts lines of three-channel pixels through a three-dimensional grid of 8-bit colours by
 * trilinear interpolation. PceConvCreate checks the description, picks a transfer and builds the
 * tables that turn a sample into a grid cell and a weight; PceConvLines runs the transfer, and
 * PceConvDestroy releases what was built. The line counter and the dither state live in the module
 * and carry over from call to call, so bands of an image have to come in order, with
 * PceConvSkipLines stepping over the lines that are not converted.
 */
#include "driver/jobctl/engine/execution/PceColourConv.h"

#include "driver/jobctl/engine/PceMemory.h"

#include <algorithm>

namespace {

// The module's thin allocator: count x size in 32 bits, never zero-filled.
void* PceConvAlloc(uint32_t count, uint32_t size) {
  return PceMemAlloc(static_cast<uint32_t>(count * size), 0);
}
void* PceConvLock(void* block) { return PceMemLock(block); }
void PceConvFree(void* block) {
  PceMemUnlock();
  PceMemFree(block);
}
void* PceConvZero(void* destination, uint32_t bytes) {
  PceMemZero(destination, bytes);
  return destination;
}
void* PceConvCopy(void* destination, const void* source, uint32_t bytes) {
  PceMemCopy(destination, source, bytes);
  return destination;
}

struct Layout {
  int32_t position[3];
  int32_t step;
};

// Layouts the engine passes; the others are refused.
bool PceConvChannelPositions(int32_t layout, Layout* out) {
  switch (layout) {
    case 0: *out = {{0, 1, 2}, 3}; return true;
    case 1: *out = {{2, 1, 0}, 3}; return true;
    case 2: *out = {{1, 2, 3}, 4}; return true;
    case 3: *out = {{3, 2, 1}, 4}; return true;
    case 5: *out = {{2, 1, 0}, 4}; return true;
    default: return false;
  }
}

int32_t TotalNodes(const PceConvSpec* spec) {
  int32_t total = 0;
  for (int32_t k = 0; k < spec->inputChannels; ++k) total += spec->gridSizes[k];
  return total;
}

int32_t PceConvCheckCurveSet(const PceConvCurveSet& set) {
  // No caller describes curves; a present set is not supported.
  return set.present == 0 ? 0 : PCE_CONV_BAD_CURVE;
}

// The channels' positions lie one after another in a single byte array. Each run must start at 0,
// climb strictly and end at full scale, because PceConvFillTable matches each node once and
// divides by the distance between neighbours.
int32_t PceConvCheckGrid(const PceConvSpec* spec) {
  for (int32_t k = 0; k < spec->inputChannels; ++k) {
    // Node indices are kept in 8 bits.
    if (spec->gridSizes[k] < 2 || spec->gridSizes[k] > 256) return PCE_CONV_BAD_GRID;
  }
  auto* work = static_cast<int32_t*>(PceConvAlloc(static_cast<uint32_t>(TotalNodes(spec)), 4));
  if (work == nullptr || PceConvLock(work) == nullptr) {
    if (work != nullptr) PceConvFree(work);
    return PCE_CONV_NO_MEMORY;
  }
  PceConvZero(work, static_cast<uint32_t>(TotalNodes(spec)) * 4);
  // The shift is done in 64 bits since tableBits may be 32. Positions are bytes, so a table of
  // more than 8 bits cannot reach its full scale and is refused.
  const int32_t fullScale = static_cast<int32_t>((uint64_t{1} << spec->tableBits) - 1);
  int32_t result = 0;
  const uint8_t* positions = spec->nodePositions;
  int32_t* slot = work;
  for (int32_t k = 0; k < spec->inputChannels && result == 0; ++k) {
    const int32_t count = spec->gridSizes[k];
    for (int32_t j = 0; j < count; ++j) {
      slot[j] = positions[j];
      if (j > 0 && slot[j] <= slot[j - 1]) result = PCE_CONV_BAD_GRID;
    }
    if (slot[0] != 0 || slot[count - 1] != fullScale) result = PCE_CONV_BAD_GRID;
    positions += count;
    slot += count;
  }
  PceConvFree(work);
  return result;
}

bool FormatSideValid(int32_t depth, int32_t stride, int32_t layout, int32_t option) {
  // Wider than PceConvChannelPositions: layout 4 passes here and is then refused by ChooseMethod
  // with PCE_CONV_NO_METHOD. The unsigned cast makes a negative option fail too.
  const bool layoutValid = (layout >= 0 && layout <= 9) || (layout >= 11 && layout <= 15);
  return layoutValid && static_cast<uint32_t>(option) <= 2 && stride > 0 && depth >= 1 && depth <= 32;
}

int32_t PceConvValidate(const PceConvSpec* spec, const PceConvFormat* format, int32_t mode) {
  if (static_cast<uint32_t>(spec->nodeType) > 2 || static_cast<uint32_t>(spec->interpolation) > 2 ||
      spec->inputChannels < 1 || spec->inputChannels > 9 || spec->tableBits < 1 || spec->tableBits > 32 ||
      spec->outputChannels < 1 || spec->outputChannels > 9 || spec->gridSizes == nullptr ||
      spec->nodePositions == nullptr || spec->grid == nullptr) {
    return PCE_CONV_BAD_TABLE;
  }
  if (int32_t r = PceConvCheckCurveSet(spec->curvesA); r != 0) return r;
  if (int32_t r = PceConvCheckCurveSet(spec->curvesB); r != 0) return r;
  if (int32_t r = PceConvCheckGrid(spec); r != 0) return r;
  if (format->width <= 0 || format->lineCount <= 0 ||
      !FormatSideValid(format->sourceDepth, format->sourceStride, format->sourceLayout, format->sourceOption) ||
      !FormatSideValid(format->destinationDepth, format->destinationStride, format->destinationLayout,
                       format->destinationOption)) {
    return PCE_CONV_BAD_FORMAT;
  }
  if (mode < 0 || mode > 2) return PCE_CONV_BAD_ARGUMENT;
  return 0;
}

// The transfers are written for the one description the engine makes: a
// 3-in, 3-out grid of 8-bit entries over 8-bit or 16-bit pixels.
int32_t ChooseMethod(const PceConvSpec* spec, const PceConvFormat* format, int32_t mode) {
  Layout layout;
  if (spec->kind != 0 || spec->inputChannels != 3 || spec->outputChannels != 3 || spec->tableBits != 8 ||
      spec->tableRecord != nullptr || !PceConvChannelPositions(format->sourceLayout, &layout) ||
      !PceConvChannelPositions(format->destinationLayout, &layout)) {
    return PCE_CONV_NO_METHOD;
  }
  // 8-bit pixels need mode 1, while 16-bit pixels take any valid mode. PceConvCreate tells a
  // refusal from a method by its negative value.
  if (format->sourceDepth == 8 && format->destinationDepth == 8 && mode == 1) return kPceConvDithered8;
  if (format->sourceDepth == 16 && format->destinationDepth == 16) return kPceConvNested16;
  return PCE_CONV_NO_METHOD;
}

// Turns each sample value into the index of its cell's lower node and the fraction of the way to
// the next. With nodes at 16 and 32 and a scale of 256, the value 20 gives 4 / 16 * 256 = 64. The
// first position must be 0, or positions[j - 1] would be read before the array.
void PceConvFillTable(PceConvNode* table, const int32_t* positions, int32_t nodes, int32_t maximum, double scale) {
  int32_t j = 0;
  for (int32_t v = 0; v <= maximum; ++v) {
    if (j < nodes && v == positions[j]) {
      // The last node is stored as the upper end of the cell before it, since a cell starting
      // there would have corners outside the grid.
      table[v] = (v == maximum && j > 0) ? PceConvNode{static_cast<uint8_t>(j - 1), static_cast<uint16_t>(maximum)}
                                         : PceConvNode{static_cast<uint8_t>(j), 0};
      ++j;
    } else {
      const double fraction =
          static_cast<double>(v - positions[j - 1]) / (positions[j] - positions[j - 1]) * scale + 0.5;
      table[v] = {static_cast<uint8_t>(j - 1), static_cast<uint16_t>(fraction)};
    }
  }
}

int32_t PceConvBuildInputTables(PceConvModule* module) {
  const PceConvSpec& spec = module->spec;
  const int32_t totalNodes = TotalNodes(&spec);
  auto* work = static_cast<int32_t*>(PceConvAlloc(static_cast<uint32_t>(totalNodes), 4));
  if (work == nullptr || PceConvLock(work) == nullptr) {
    if (work != nullptr) PceConvFree(work);
    return PCE_CONV_NO_MEMORY;
  }
  const int32_t depth = module->format.sourceDepth;
  const int32_t maximum = depth == 16 ? 65535 : 255;
  // Brings table positions to the scale of the samples: a factor of 1 for 8-bit sources and 257
  // for 16-bit ones, where node 16 lands on 4112.
  const double scale = ((1 << depth) - 1.0) / ((1 << spec.tableBits) - 1.0);
  const uint8_t* positions = spec.nodePositions;
  int32_t* slot = work;
  for (int32_t k = 0; k < spec.inputChannels; ++k) {
    const int32_t count = spec.gridSizes[k];
    for (int32_t j = 0; j < count; ++j) slot[j] = static_cast<int32_t>(positions[j] * scale + 0.5);
    // Pinned so that value 0 and the maximum each meet a node exactly, whatever the rounding
    // above.
    slot[0] = 0;
    slot[count - 1] = maximum;
    positions += count;
    slot += count;
  }
  const uint32_t entries = static_cast<uint32_t>(maximum) + 1;
  const uint32_t pointerBytes = sizeof(PceConvNode*) * static_cast<uint32_t>(spec.inputChannels);
  const uint32_t bytes = pointerBytes + entries * sizeof(PceConvNode) * static_cast<uint32_t>(spec.inputChannels);
  auto* block = static_cast<uint8_t*>(PceConvAlloc(bytes, 1));
  if (block == nullptr || PceConvLock(block) == nullptr) {
    if (block != nullptr) PceConvFree(block);
    PceConvFree(work);
    return PCE_CONV_NO_MEMORY;
  }
  auto** tables = reinterpret_cast<PceConvNode**>(block);
  auto* first = reinterpret_cast<PceConvNode*>(block + pointerBytes);
  const double fractionScale = depth == 16 ? 65536.0 : 256.0;
  slot = work;
  for (int32_t k = 0; k < spec.inputChannels; ++k) {
    tables[k] = first + entries * static_cast<uint32_t>(k);
    PceConvFillTable(tables[k], slot, spec.gridSizes[k], maximum, fractionScale);
    slot += spec.gridSizes[k];
  }
  // Set only when the tables are complete: after a failure inputBlock is still null and
  // PceConvCreate frees just the module.
  module->tables.inputTables = tables;
  module->tables.inputBlock = block;
  PceConvFree(work);
  return 0;
}

// The last channel runs fastest in the grid: with 17 nodes per axis the strides are 867, 51 and 3
// bytes.
void PceConvGridStrides(const PceConvSpec& spec, int32_t strides[3]) {
  strides[2] = spec.outputChannels;
  strides[1] = strides[2] * spec.gridSizes[2];
  strides[0] = strides[1] * spec.gridSizes[1];
}

// Bit k of the corner number means one node up on axis k, so with strides of 867, 51 and 3 corner
// 5 lies at 867 + 3 = 870. Both transfers rely on this numbering.
int32_t PceConvBuildCornerOffsets(PceConvModule* module) {
  auto* offsets = static_cast<int32_t*>(PceConvAlloc(8, 4));
  if (offsets == nullptr || PceConvLock(offsets) == nullptr) {
    if (offsets != nullptr) PceConvFree(offsets);
    return PCE_CONV_NO_MEMORY;
  }
  int32_t strides[3];
  PceConvGridStrides(module->spec, strides);
  for (int32_t corner = 0; corner < 8; ++corner) {
    offsets[corner] = 0;
    for (int32_t k = 0; k < 3; ++k) {
      if (corner & (1 << k)) offsets[corner] += strides[k];
    }
  }
  module->tables.cornerOffsets = offsets;
  module->tables.cornerBlock = offsets;
  return 0;
}

// base is the offset of the lower corner in the grid, and each weight counts toward the upper
// node, from 0 to 256 for 8-bit samples and 0 to 65536 for 16-bit ones.
struct Cell {
  int32_t base;
  uint32_t weight[3];
};

template <typename Sample>
Cell LocateCell(const PceConvModule* module, const Sample* pixel, const Layout& layout, const int32_t strides[3],
                uint32_t maximum) {
  Cell cell{0, {0, 0, 0}};
  for (int32_t k = 0; k < 3; ++k) {
    const uint32_t v = pixel[layout.position[k]];
    const PceConvNode& node = module->tables.inputTables[k][v];
    // The stored fraction has 16 bits and cannot hold 65536, so the top value keeps the maximum in
    // the table and gets the missing 1 here: 255 + 1 = 256, the full weight.
    cell.weight[k] = node.fraction + (v == maximum ? 1u : 0u);
    cell.base += node.index * strides[k];
  }
  return cell;
}

void PceConvTrilinear8Dither(PceConvModule* module, int32_t lineCount, const uint8_t* source, uint8_t* destination) {
  const PceConvFormat& format = module->format;
  Layout in{};
  Layout out{};
  PceConvChannelPositions(format.sourceLayout, &in);
  PceConvChannelPositions(format.destinationLayout, &out);
  int32_t strides[3];
  PceConvGridStrides(module->spec, strides);
  const int32_t* corners = module->tables.cornerOffsets;
  const uint8_t* grid = module->spec.grid;
  uint32_t state = module->ditherState;
  for (int32_t y = 0; y < lineCount; ++y) {
    const uint8_t* s = source + static_cast<int64_t>(y) * format.sourceStride;
    uint8_t* d = destination + static_cast<int64_t>(y) * format.destinationStride;
    for (int32_t x = 0; x < format.width; ++x, s += in.step, d += out.step) {
      // One step per pixel, shared by its three outputs; PceConvSkipLines counts on exactly width
      // steps per line.
      state = state * 13 + 1;
      const uint32_t parity = static_cast<uint32_t>(x + module->lineCounter) & 1;
      // Noise of 0 to 127, raised by 128 on alternate pixels like a checkerboard. A result of
      // 100.5 thus becomes 100 where parity is 0 and 101 where it is 1, whatever the noise.
      const uint32_t dither = parity * 128 + (state >> 25);
      const Cell cell = LocateCell(module, s, in, strides, 255);
      // A corner's weight is the product, over the axes, of the weight
      // toward its side: the products of axes 1 and 2 are shared by the
      // corners that differ in axis 0 alone. The integers are exact.
      const uint32_t* toward = cell.weight;
      // The two weights on an axis add up to 256 and the eight products to 2^24, so even 255 *
      // 2^24 fits in 32 unsigned bits.
      const uint32_t away[3] = {256 - toward[0], 256 - toward[1], 256 - toward[2]};
      // Index k has axis 1 in bit 0 and axis 2 in bit 1, which pairs it with corners 2k and 2k +
      // 1.
      const uint32_t across[4] = {away[1] * away[2], toward[1] * away[2], away[1] * toward[2], toward[1] * toward[2]};
      const uint8_t* cube = grid + cell.base;
      uint32_t sums[3] = {0, 0, 0};
      // The corners in pairs that differ in axis 0 alone, written out: the
      // compiler keeps short loops as loops here.
      const auto pair = [&](int32_t k) {
        const uint32_t near = away[0] * across[k];
        const uint32_t far = toward[0] * across[k];
        const uint8_t* p = cube + corners[2 * k];
        const uint8_t* q = cube + corners[2 * k + 1];
        sums[0] += near * p[0] + far * q[0];
        sums[1] += near * p[1] + far * q[1];
        sums[2] += near * p[2] + far * q[2];
      };
      pair(0);
      pair(1);
      pair(2);
      pair(3);
      for (int32_t o = 0; o < 3; ++o) {
        const uint32_t h = (sums[o] + 32768) >> 16;
        d[out.position[o]] = static_cast<uint8_t>(std::min<uint32_t>(255, (h + dither) >> 8));
      }
    }
    ++module->lineCounter;
  }
  module->ditherState = state;
}

// Rounded mix with w from 0 to 65536. For 16-bit a and b the largest sum is 65535 * 65536 + 32768,
// just inside 32 unsigned bits.
uint32_t Lerp16(uint32_t a, uint32_t b, uint32_t w) { return (b * w + a * (65536 - w) + 32768) >> 16; }

void PceConvTrilinear16Grid8(PceConvModule* module, int32_t lineCount, const uint8_t* source, uint8_t* destination) {
  const PceConvFormat& format = module->format;
  Layout in{};
  Layout out{};
  PceConvChannelPositions(format.sourceLayout, &in);
  PceConvChannelPositions(format.destinationLayout, &out);
  int32_t strides[3];
  PceConvGridStrides(module->spec, strides);
  const int32_t* corners = module->tables.cornerOffsets;
  const uint8_t* grid = module->spec.grid;
  for (int32_t y = 0; y < lineCount; ++y) {
    auto* s = reinterpret_cast<const uint16_t*>(source + static_cast<int64_t>(y) * format.sourceStride);
    auto* d = reinterpret_cast<uint16_t*>(destination + static_cast<int64_t>(y) * format.destinationStride);
    for (int32_t x = 0; x < format.width; ++x, s += in.step, d += out.step) {
      const Cell cell = LocateCell(module, s, in, strides, 65535);
      for (int32_t o = 0; o < 3; ++o) {
        // Corner (c0, c1, c2) lies at corner offset c0 + 2 c1 + 4 c2.
        auto g = [&](int32_t corner) { return uint32_t{grid[cell.base + corners[corner] + o]} * 257; };
        // Grid bytes are widened by 257, so 255 becomes 65535. The axes are folded in the order 0,
        // 1, 2 and each mix rounds, so another order could change the lowest bit.
        const uint32_t l00 = Lerp16(g(0), g(1), cell.weight[0]);
        const uint32_t l10 = Lerp16(g(2), g(3), cell.weight[0]);
        const uint32_t l01 = Lerp16(g(4), g(5), cell.weight[0]);
        const uint32_t l11 = Lerp16(g(6), g(7), cell.weight[0]);
        const uint32_t m0 = Lerp16(l00, l10, cell.weight[1]);
        const uint32_t m1 = Lerp16(l01, l11, cell.weight[1]);
        d[out.position[o]] = static_cast<uint16_t>(Lerp16(m0, m1, cell.weight[2]));
      }
    }
    ++module->lineCounter;
  }
}

} // namespace

int32_t PceConvCreate(const PceConvSpec* spec, const PceConvFormat* format, int32_t mode, PceConvModule** out) {
  if (spec == nullptr || out == nullptr) return PCE_CONV_BAD_ARGUMENT;
  if (format == nullptr) return PCE_CONV_BAD_FORMAT;
  // Until the checks pass, *out is left as it was; from then on it is null unless a complete
  // module is handed over.
  if (int32_t r = PceConvValidate(spec, format, mode); r != 0) return r;
  const int32_t method = ChooseMethod(spec, format, mode);
  if (method < 0) return method;
  *out = nullptr;
  auto* module = static_cast<PceConvModule*>(PceConvAlloc(1, sizeof(PceConvModule)));
  if (module == nullptr || PceConvLock(module) == nullptr) {
    if (module != nullptr) PceConvFree(module);
    return PCE_CONV_NO_MEMORY;
  }
  // The allocator does not clear the block. The cleanup below tests inputBlock, and the line
  // counter and dither state get their starting 0 here.
  PceConvZero(module, sizeof(PceConvModule));
  module->ownBlock = module;
  // Copies the description but not the grid it points to, which must outlive the module.
  PceConvCopy(&module->spec, spec, sizeof(PceConvSpec));
  PceConvCopy(&module->format, format, sizeof(PceConvFormat));
  module->method = method;
  int32_t result = PceConvBuildInputTables(module);
  if (result == 0) result = PceConvBuildCornerOffsets(module);
  if (result != 0) {
    if (module->tables.inputBlock != nullptr) PceConvFree(module->tables.inputBlock);
    PceConvFree(module);
    return result;
  }
  *out = module;
  return 0;
}

int32_t PceConvLines(PceConvModule* module, int32_t lineCount, const void* source, void* destination) {
  if (module == nullptr || lineCount <= 0) return PCE_CONV_BAD_ARGUMENT;
  if (lineCount > module->format.lineCount) return PCE_CONV_TOO_MANY_LINES;
  if (source == nullptr || destination == nullptr) return PCE_CONV_BAD_ARGUMENT;
  Layout layout;
  // The transfers do not look at the result of PceConvChannelPositions, so an unknown layout has
  // to stop here.
  if (!PceConvChannelPositions(module->format.sourceLayout, &layout) ||
      !PceConvChannelPositions(module->format.destinationLayout, &layout) || module->format.width <= 0) {
    return PCE_CONV_BAD_FORMAT;
  }
  const auto* in = static_cast<const uint8_t*>(source);
  auto* out = static_cast<uint8_t*>(destination);
  switch (module->method) {
    case kPceConvDithered8: PceConvTrilinear8Dither(module, lineCount, in, out); return 0;
    case kPceConvNested16: PceConvTrilinear16Grid8(module, lineCount, in, out); return 0;
    default: return PCE_CONV_BAD_ARGUMENT;
  }
}

// The module's own block goes last because the other block pointers are read from it; the handle
// must not be used afterwards.
int32_t PceConvDestroy(PceConvModule* module) {
  if (module == nullptr || module->ownBlock == nullptr) return PCE_CONV_BAD_ARGUMENT;
  if (module->tables.cornerBlock != nullptr) PceConvFree(module->tables.cornerBlock);
  module->tables.cornerBlock = nullptr;
  if (module->tables.inputBlock != nullptr) PceConvFree(module->tables.inputBlock);
  module->tables.inputBlock = nullptr;
  PceConvFree(module->ownBlock);
  return 0;
}

// Leaves the counter and dither state as if the lines had been converted, so later lines get the
// same dither as in a full run. For that, width must be the converted width.
void PceConvSkipLines(PceConvModule* module, int32_t lines, int32_t width) {
  if (lines <= 0) return;
  module->lineCounter += lines;
  if (module->method != kPceConvDithered8 || width <= 0) return;
  // state -> 13 state + 1 is the affine map (13, 1); n steps of it are its
  // n-th power, made from the powers of two that n adds up to.
  uint32_t multiply = 13;
  uint32_t add = 1;
  uint32_t state = module->ditherState;
  for (uint64_t n = static_cast<uint64_t>(lines) * static_cast<uint64_t>(width); n != 0; n >>= 1) {
    // For n = 2 the first round applies nothing and turns (13, 1) into (169, 14); the second
    // applies 169 * state + 14, the same as two single steps. add must be updated before multiply,
    // since it uses the old factor.
    if (n & 1) state = state * multiply + add;
    add = add * multiply + add;
    multiply *= multiply;
  }
  module->ditherState = state;
}
