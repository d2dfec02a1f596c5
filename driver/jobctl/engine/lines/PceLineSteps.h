#pragma once
// The neighbourhood line steps of the pipeline stages: working-form and
// luminance conversion, edge-directed noise reduction (5, 7 and 21 rows), the
// wide noise reduction of the photograph modes, and sharpening. Stage lines
// are 3-byte pixels at the executor's channel positions; the line descriptor
// is the stage's copy of the image info (row bytes, bits per sample, width).

#include <cstdint>

struct PceExecutor;
struct PceNoiseSite;
struct PceImageInfo;
struct PceTuning;

// The source pixels a line step reads besides its rows: the output line's
// own pixels and those of the line entering the window.
struct PceLineContext {
  const uint8_t* current;
  const uint8_t* entering;
};

// The whole pixels of a line: its row bytes over the executor's pixel size.
int32_t PceLinePixels(const PceImageInfo* line, const PceExecutor* executor);
// The red, green and blue samples of every pixel, as they are: what a line
// step gives when it has nothing to do.
void PceCopyLineSamples(const PceImageInfo* line, const PceExecutor* executor, const uint8_t* source, uint8_t* out);
// Y = (38 R + 76 G + 14 B) >> 7, R - Y and B - Y for every whole pixel.
int32_t PceLineToLumaChroma(const PceImageInfo* line, const PceExecutor* executor, const uint8_t* source,
                            int32_t* out);
// A line in working form from pixel `margin` of `row`, its first and last
// pixel repeated `margin` times on either side.
void PceLineToWorkingRow(const PceImageInfo* line, const PceExecutor* executor, const uint8_t* source, int32_t* row,
                         int32_t margin);
// One luminance sample per whole pixel: a byte, or a 16-bit value for
// 16-bit images.
int32_t PceLineToLuma(const PceImageInfo* line, const PceExecutor* executor, const uint8_t* source, void* out);

// Rebuilds the working rows from window lines 0 .. window - 2 and the filter
// table for the noise level; 1201 for a level outside 1-5. Nothing without a
// working buffer.
int32_t PceNoisePrepare(const PceImageInfo* line, PceExecutor* executor, const uint8_t* const* window);
// The column sums (PceNoiseSum) of `samples` samples of a window of
// `windowRows` working rows, top first: those the filters of that window
// read (5 rows: 1x3; 7 rows: the sums of step 1 and the sparse one; 21
// rows: those of steps 2 and 4, and 1x3 and 1x5).
void PceNoiseColumnSums(const int32_t* const* window, int32_t windowRows, int32_t samples, int32_t* const* sums);
// Sums over the flat-area shapes at a site, from its column sums: every
// sample with dy^2 + dx^2 <= 5; every other sample with dy^2 + dx^2 <= 40;
// every other sample of the 21 x 21 square.
int32_t PceNoiseDisc21(const PceNoiseSite& site);
int32_t PceNoiseDisc37(const PceNoiseSite& site);
int32_t PceNoiseGrid121(const PceNoiseSite& site);
// Correct the centre window line into `out`; 1201 without an output line.
int32_t PceNoiseLine21(const PceImageInfo* line, const PceTuning* tuning, PceExecutor* executor,
                       const uint8_t* const* window, uint8_t* out);
int32_t PceNoiseLine7(const PceImageInfo* line, const PceTuning* tuning, PceExecutor* executor,
                      const uint8_t* const* window, uint8_t* out);
int32_t PceNoiseLine5(const PceImageInfo* line, const PceTuning* tuning, PceExecutor* executor,
                      const uint8_t* const* window, uint8_t* out);
// The sector (0-7, 22.5 degrees each) of an edge whose gradient is (dx, dy):
// a vertical gradient (dx 0) is sector 4. The noise classes of an edge are
// 4 + sector.
int32_t PceEdgeSector(int32_t dx, int32_t dy);
// The filter table of a noise level; false for a level outside 1-5.
bool PceFillNoiseFilters(int32_t level, int32_t bitsPerSample, PceExecutor* executor);

int32_t PceMedian13(int32_t* values);
int32_t PceMedian11(int32_t* values);
int32_t PceMedian9(int32_t* values);
int32_t PceMedian5(int32_t* values);
void PceNoiseBlend8(int32_t unfiltered, int32_t* filtered);
void PceNoiseBlend16(int32_t unfiltered, int32_t* filtered);
void PceNoiseBlendNone(int32_t unfiltered, int32_t* filtered);

int32_t PceReduceNoiseWideLine(const PceImageInfo* line, PceExecutor* executor, const PceLineContext* context,
                               uint8_t* out);

// Sharpening rows for a rectangle from the four lines two above to one below
// its first output line; with a negative amount, working rows and the
// Gaussian weights of the smoothing.
int32_t PcePrimeFilterRows(const PceImageInfo* line, PceExecutor* executor, const uint8_t* const* lines);
int32_t PceSharpenLine(const PceImageInfo* line, PceExecutor* executor, const PceLineContext* context,
                       uint8_t* out);
