#pragma once
// The colour-conversion module: lines of three-channel pixels of 8 or 16 bits
// through a three-dimensional look-up grid with trilinear interpolation. It
// has codes of its own (negative); the engine maps them at its boundary with
// PceExecErrorCode (PceExecutor.h).

#include <cstdint>

enum PceConvCode : int32_t {
  PCE_CONV_OK = 0,
  PCE_CONV_NO_MEMORY = -1000,
  PCE_CONV_BAD_ARGUMENT = -1400,
  PCE_CONV_BAD_TABLE = -1600,
  PCE_CONV_BAD_GRID = -1601,
  PCE_CONV_BAD_TABLE_RECORD = -1800,
  PCE_CONV_BAD_CURVE = -2000,
  PCE_CONV_BAD_FORMAT = -2200,
  PCE_CONV_TOO_MANY_LINES = -2400,
  PCE_CONV_NO_METHOD = -2600,
};

struct PceConvCurveSet {
  int32_t present; // 0: absent (every description the engine makes)
  const void* curves;
};

struct PceConvSpec {
  int32_t kind;                 // 0: look-up table
  int32_t reserved;             // not read
  int32_t nodeType;             // 0: 8-bit node positions
  int32_t interpolation;        // 2: trilinear
  int32_t inputChannels;        // 3
  const int32_t* gridSizes;     // node count per input channel, channel 0 first
  PceConvCurveSet curvesA;
  PceConvCurveSet curvesB;
  int32_t tableBits;            // 8
  int32_t outputChannels;       // 3
  const uint8_t* nodePositions; // the node positions of channel 0, then 1, then 2
  const uint8_t* grid;          // output triples, channel 2 fastest, channel 0 slowest
  const void* tableRecord;      // null
};

struct PceConvFormat {
  int32_t width;
  int32_t lineCount;
  int32_t sourceDepth;
  int32_t sourceStride;
  int32_t sourceLayout;
  int32_t sourceOption;
  int32_t destinationDepth;
  int32_t destinationStride;
  int32_t destinationLayout;
  int32_t destinationOption;
};

struct PceConvNode {
  uint8_t index;
  uint16_t fraction; // in 1/256 (8-bit sources) or 1/65536 (16-bit sources) of the cell
};

struct PceConvTables {
  PceConvNode** inputTables;
  void* inputBlock;
  int32_t* cornerOffsets;
  void* cornerBlock;
};

struct PceConvModule {
  PceConvSpec spec;
  int32_t method; // 40: 8-bit dithered; 41: 16-bit nested
  PceConvTables tables;
  uint32_t ditherState;
  int32_t lineCounter;
  PceConvFormat format; // may be rewritten between transfers; depths must stay
  void* ownBlock;
};

constexpr int32_t kPceConvDithered8 = 40;
constexpr int32_t kPceConvNested16 = 41;

int32_t PceConvCreate(const PceConvSpec* spec, const PceConvFormat* format, int32_t mode, PceConvModule** out);
int32_t PceConvLines(PceConvModule* module, int32_t lineCount, const void* source, void* destination);
int32_t PceConvDestroy(PceConvModule* module);
// Moves the module on as converting `lines` lines of `width` pixels would:
// the line count, and the dithered method's dither state, which steps once
// a pixel (jumped ahead in as many steps as the count has bits).
void PceConvSkipLines(PceConvModule* module, int32_t lines, int32_t width);
