#pragma once
// The executor: what the line stages apply for one image. Its centre is a
// three-dimensional look-up grid that holds the whole colour correction (tone
// tables, colour-weighted tone sets, saturation, tint and colour ranges),
// evaluated once at the grid's nodes and interpolated per pixel by the
// colour-conversion module. Beside it, the settings and row buffers of
// sharpening and noise reduction.

#include <cstdint>

struct PceConvModule;
struct PceDecidedParams;
struct PceImageInfo;
struct PceTuning;

enum PceExecCode : int32_t {
  PCE_EXEC_NO_MEMORY = 1200,
  PCE_EXEC_BAD_LINE = 1201,
  PCE_EXEC_NO_DECIDED = 1202,
  PCE_EXEC_NO_EXECUTOR = 1203,
  PCE_EXEC_BAD_IMAGE_INFO = 1204,
  PCE_EXEC_CONVERSION_STATE = 1299, // a second creation, or a line without a grid
};

// One tone-table set: red, green and blue tables (256 entries of 0..1020, or
// 65536 of 0..65535 for 16-bit images).
struct PceToneSet {
  int32_t* channel[3];
};

enum PceToneSetIndex : int32_t { kPceSetBase = 0, kPceSetGreen, kPceSetSky, kPceSetSkin, kPceSetRed, kPceSetCount };

// Bits of the executor's table flags: which weighted sets were built.
constexpr uint32_t kPceSkinSetBuilt = 0x1;
constexpr uint32_t kPceGreenSetBuilt = 0x2;
constexpr uint32_t kPceSkySetBuilt = 0x4;
constexpr uint32_t kPceRedSetBuilt = 0x8;

// Column sums of a noise line's window: for every sample of a working row,
// the sum over the window rows named (row offsets from the centre row) of
// that sample, or of its square. The filters' means and the busyness
// measure add up columns of these instead of every sample of their shape,
// which gives the same integers.
enum PceNoiseSum : int32_t {
  kPceSum1x3,     // rows -1, 0, 1
  kPceSum1x5,     // rows -2 .. 2
  kPceSquares1x5, // rows -2 .. 2, squared samples
  kPceSumSparse5, // rows -3, -1, 0, 1, 3
  kPceSum2x3,     // rows -2, 0, 2
  kPceSum2x5,     // rows -4 .. 4 by 2
  kPceSquares2x5,
  kPceSum2x7,     // rows -6 .. 6 by 2
  kPceSum2x11,    // rows -10 .. 10 by 2
  kPceSum4x5,     // rows -8 .. 8 by 4
  kPceSquares4x5,
  kPceEdges1,     // not a sum: the line's |dx| + |dy| of its Prewitt pairs, samples 1 apart
  kPceEdges2,     // and 2 apart
  kPceBusyLuma,   // nor these: the line's variances of luma around each sample
  kPceBusyChroma, // and of the colour differences, when their grid differs
  kPceClasses,    // and the class of each pixel of the line
  kPceNoiseSumCount,
};

// Where a noise filter reads the pixel it corrects: sample (dy, dx) of the
// filtered channel is centre[dy][at + 3 dx], and column sum k over the same
// column is sums[k][at + 3 dx].
struct PceNoiseSite {
  const int32_t* const* centre;
  const int32_t* const* sums;
  int32_t at;
};

using PceNoiseFilter = void (*)(const PceNoiseSite& site, int32_t* scratch, int32_t* result);
using PceNoiseBlend = void (*)(int32_t unfiltered, int32_t* filtered);

// Entries 12 x channel + class (channel 0 luma, 1 and 2 the colour
// differences; classes 1 to 11), then the luma blend.
struct PceNoiseFilterTable {
  PceNoiseFilter filter[36];
  PceNoiseBlend blend;
  bool keepsLuma; // every luma filter keeps the sample and the blend keeps the result
};

// The fifteen parameters of an active colour range.
enum PceRangeParam : int32_t {
  kRpHueShift, kRpSaturationShift, kRpValueShift,
  kRpHueStart, kRpHueInnerStart, kRpHueInnerEnd, kRpHueEnd,
  kRpSaturationStart, kRpSaturationInnerStart, kRpSaturationInnerEnd, kRpSaturationEnd,
  kRpValueStart, kRpValueInnerStart, kRpValueInnerEnd, kRpValueEnd,
  kRpCount,
};

constexpr int32_t kPceMaxRanges = 24;
constexpr int32_t kPceMaxWindowRows = 21;

struct PceExecutor {
  int32_t saturationGain[4]; // 128 = +100 %: master, red, green, blue
  int32_t sharpenAmount;     // above 0 sharpen, below 0 smooth
  int32_t sharpenThreshold;
  int32_t gaussian[25];
  int32_t gaussianSum;
  int32_t work[512];         // the gamma table while the base tables are built, then 0..255
  int32_t noiseLevel;
  int32_t windowHeight;
  uint32_t tableFlags;
  int32_t redIndex;          // sample index of red, green and blue inside a pixel
  int32_t greenIndex;
  int32_t blueIndex;
  int32_t bytesPerPixel;
  int32_t lineCounter;       // its parity picks the dither row
  int32_t monochromeWeight[3];
  PceToneSet sets[kPceSetCount];
  int32_t* windowRows[kPceMaxWindowRows];
  int32_t* noiseSums[kPceNoiseSumCount]; // the current noise line's column sums, after the rows
  int32_t* windowBlock;
  void* sharpenRows[5];
  void* sharpenBlock;
  int32_t rangeParams[kRpCount][kPceMaxRanges];
  int32_t* rangeTables[kPceMaxRanges][3]; // hue, saturation, value weights
  int32_t allocatedRanges;
  int32_t activeRanges;
  PceNoiseFilterTable noiseFilters;
  int32_t gridNodes[3];
  uint8_t* grid;             // red slowest, blue fastest; three bytes per node
  uint8_t* coordinateBlock;  // three pointers, then the red, green and blue coordinates
  PceConvModule* conversion;
  int16_t* gridCoordinates[3];
  double* gridSlopes[3];
  double* gridCurvature[3];
};

int32_t PceCreateExecutor(const PceImageInfo* info, PceTuning* tuning, PceDecidedParams* decided,
                          PceExecutor* executor);
int32_t PceApplyGridLine(const PceImageInfo* line, PceExecutor* executor, const uint8_t* source,
                         uint8_t* destination);
int32_t PceDestroyExecutor(PceExecutor* executor);
int32_t PceExecErrorCode(int32_t moduleCode);
int32_t PceSetChannelOrder(const PceImageInfo* info, PceExecutor* executor);
int32_t PceAllocExecutorBuffers(const PceImageInfo* info, const PceTuning* tuning, const PceDecidedParams* decided,
                                PceExecutor* executor);
int32_t PceFreeExecutorTables(PceExecutor* executor);

// One preparation pass: settings, buffers, tone tables, user curves, colour
// ranges and, on request, the grid.
int32_t PcePrepareExecutor(const PceImageInfo* info, PceTuning* tuning, PceDecidedParams* decided,
                           PceExecutor* executor);
int32_t PceResetGridSettings(PceTuning* tuning);
int32_t PceBuildBaseSet(const PceTuning* tuning, const PceDecidedParams* decided, PceExecutor* executor);
int32_t PceBuildGreenSet(const PceTuning* tuning, const PceDecidedParams* decided, PceExecutor* executor);
int32_t PceBuildSkySet(const PceTuning* tuning, const PceDecidedParams* decided, PceExecutor* executor);
int32_t PceBuildSkinSet(const PceTuning* tuning, const PceDecidedParams* decided, PceExecutor* executor);
int32_t PceBuildRedSet(const PceTuning* tuning, const PceDecidedParams* decided, PceExecutor* executor);
int32_t PceSmoothTone8(const int32_t* levels, int32_t* table);
int32_t PceSmoothTone16(int32_t* table);
int32_t PceWidenTables16(const PceTuning* tuning, const PceDecidedParams* decided, PceExecutor* executor);
int32_t PceApplyUserCurves(const PceImageInfo* info, const PceDecidedParams* decided, PceExecutor* executor);

// The per-pixel colour chain over 8-bit pixels (source and destination may be
// one buffer), the colour-range weight tables it reads, its HSV step, and the
// grid builder.
int32_t PceCorrectPixels8(const PceImageInfo* line, const PceTuning* tuning, PceExecutor* executor,
                          const uint8_t* source, uint8_t* destination);
int32_t PceBuildRangeTables(const PceImageInfo* info, const PceTuning* tuning, const PceDecidedParams* decided,
                            PceExecutor* executor);
void PceHsvToRgb1440(int32_t hue, int32_t value, int32_t saturation, int32_t* red, int32_t* green, int32_t* blue);
int32_t PceBuildGridLut(const PceTuning* tuning, const PceDecidedParams* decided, PceExecutor* executor);
