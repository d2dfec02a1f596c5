// The per-line pass of the analysis: picks the source lines and pixels that
// map onto the reduced image, stores them there and gathers the histograms.

#include "driver/jobctl/engine/analysis/PceAnalysis.h"
#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/math/PceMath.h"
#include "driver/jobctl/engine/PceTuning.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Samples one source line onto the reduced image and adds it to the histograms. PceAnalyseLine
// first decides whether the line feeds a reduced row; cropped and unselected lines return 0 and
// change nothing. For a selected line it maps pixels to columns, takes them singly or averages
// those sharing a column, and hands the samples to LineStatistics, which writes them to the
// reduced image and counts them. Crop, sizes and buffers in the work record must already have been
// set by PceAnalysisPrepare. The column marks are shared between lines and are cleared again after
// each selected line.
struct SampleLayout {
  int32_t position[3]; // red, green, blue
  int32_t bytesPerPixel;
  int32_t bytesPerSample;
};

// Positions count samples, not bytes, so one table serves both depths. An unlisted order is read
// as three samples, blue first.
SampleLayout LayoutOf(const PceImageInfo* band) {
  const int32_t bytes = band->bitsPerSample == 16 ? 2 : 1;
  switch (band->pixelOrder) {
    case 0: return {{0, 1, 2}, 3 * bytes, bytes};
    case 2: return {{1, 2, 3}, 4 * bytes, bytes};
    case 3: return {{2, 1, 0}, 4 * bytes, bytes};
    case 4: return {{3, 2, 1}, 4 * bytes, bytes};
    default: return {{2, 1, 0}, 3 * bytes, bytes};
  }
}

// 16-bit samples are little-endian; the analysis reads their high byte.
int32_t Channel(const uint8_t* pixel, const SampleLayout& layout, int32_t c) {
  // With order 4 and 16-bit samples, red is sample 3 and its high byte is byte 3 * 2 + 1 = 7 of
  // the 8-byte pixel.
  return pixel[layout.position[c] * layout.bytesPerSample + layout.bytesPerSample - 1];
}

// The weights add up to 128, so the shift by 7 keeps the result in 0..255 and leaves greys
// unchanged: 200, 200, 200 gives 200.
int32_t Luma(int32_t r, int32_t g, int32_t b) { return (76 * g + 38 * r + 14 * b) >> 7; }

// For ranges running through 360, so from must be greater than to: 345 to 45 accepts 350 and 10
// but not 100. Callers rule out negative hues first, which would pass the second test.
bool InWrappingRange(int32_t hue, int32_t from, int32_t to) { return hue >= from || hue <= to; }

class LineStatistics {
 public:
  LineStatistics(const PceImageInfo* band, const PceTuning* tuning, PceAnalysisWork* work, int32_t row)
      : band_(band), t_(tuning), w_(work), row_(row) {}

  void Store(int32_t column, int32_t r, int32_t g, int32_t b) {
    // Rows are packed without padding: at 320 columns, column 10 of row 2 starts at byte 2 * 960 +
    // 30 = 1950.
    uint8_t* sample = w_->reducedImage + static_cast<int64_t>(row_) * w_->reducedStride + column * 3;
    sample[0] = static_cast<uint8_t>(b);
    sample[1] = static_cast<uint8_t>(g);
    sample[2] = static_cast<uint8_t>(r);
  }

  void Measure(int32_t column, int32_t r, int32_t g, int32_t b, bool firstPixelOfLine) {
    PceAnalysisWork& w = *w_;
    const PceTuning& t = *t_;
    const int32_t y = Luma(r, g, b);
    // The first pixel has no left neighbour; its fixed step of 15 is above the edge limit of 4
    // used below.
    const int32_t d = firstPixelOfLine ? 15 : std::abs(y - previousLuma_);
    // Updated before the return for black and white, so the next sample is still compared with its
    // real neighbour.
    previousLuma_ = y;
    if (r >= 250 && g >= 250 && b >= 250) ++w.nearWhiteCount;
    int32_t hue = 0;
    int32_t value = 0;
    int32_t saturation = 0;
    PceRgbToHsv(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), &hue, &value, &saturation);
    // A negative hue would index before the array, hence the test here and around the categories.
    if (hue >= 0) ++w.hue[hue];
    ++w.saturation[saturation];
    ++w.value[value];
    ++w.luma[y];
    ++w.red[r];
    ++w.green[g];
    ++w.blue[b];
    ++w.total;
    // Luma 0 and 255 stay in the totals and plain histograms but out of the categories, neutral,
    // edge and focus counts.
    if (y == 0 || y == 255) return;

    bool skin = false;
    // The four tests are independent of each other. In threshold set 0 skin and red share the hues
    // 345 to 45 and part at saturation 128, a value that belongs to neither.
    if (hue >= 0) {
      if (saturation > t.greenSaturationMin && g > t.greenChannelMin && hue >= t.greenHueLow && hue <= t.greenHueHigh) {
        Count(kPceGreen, y, r, g, b);
      }
      if (saturation > t.skySaturationMin && b > t.skyBlueMin && hue >= t.skyHueLow && hue <= t.skyHueHigh) {
        Count(kPceSky, y, r, g, b);
      }
      if (saturation < t.skinSaturationMax && r > t.skinRedMin && InWrappingRange(hue, t.skinHueFrom, t.skinHueTo)) {
        Count(kPceSkin, y, r, g, b);
        skin = true;
      }
      if (saturation > t.redSaturationMin && r > t.redChannelMin && InWrappingRange(hue, t.redHueFrom, t.redHueTo)) {
        Count(kPceRed, y, r, g, b);
      }
    }
    if (!skin) {
      // Both hue bounds are exclusive, and with the built-in lower bounds a negative hue fails, so
      // samples without a hue are not counted as neutral.
      if (hue > t.neutralHueLow && hue < t.neutralHueHigh && saturation < t.neutralSaturationMax &&
          y > t.neutralLumaMin) {
        ++w.neutralAverage[(r + g + b) / 3];
        ++w.neutralRed[r];
        ++w.neutralGreen[g];
        ++w.neutralBlue[b];
        ++w.neutralCount;
      }
      if (saturation > 64 && value > 64) {
        ++w.saturatedSaturation[saturation];
        ++w.saturatedCount;
      }
      if (saturation > 192 && value > 192) ++w.vividCount;
      if (d > 4) {
        ++w.step[d];
        ++w.edgeCount;
      }
    }
    if (PceInFocusArea(band_, column, row_)) {
      ++w.focusCount;
      if (skin) ++w.skinFocusCount;
    }
  }

 private:
  void Count(PceCategory category, int32_t y, int32_t r, int32_t g, int32_t b) {
    PceCategoryHistograms& h = w_->category[category];
    ++h.luma[y];
    ++h.red[r];
    ++h.green[g];
    ++h.blue[b];
    ++w_->categoryCount[category];
  }

  const PceImageInfo* band_;
  const PceTuning* t_;
  PceAnalysisWork* w_;
  int32_t row_;
  int32_t previousLuma_ = 0;
};

} // namespace

bool PceInFocusArea(const PceImageInfo* band, int32_t column, int32_t row) {
  const PceShotInfo* shot = band->shotInfo;
  if (shot == nullptr || shot->valid != 1) return false;
  // Counts the leading values present and stops at the first gap; fewer than two describe no area.
  int32_t count = 0;
  while (count < 4 && shot->hasSubjectArea[count] == 1) ++count;
  if (count < 2 || band->lineWidth <= 0 || band->lineCount <= 0) return false;
  const int64_t width = shot->hasPixelWidth == 1 ? shot->pixelWidth : 0;
  const int64_t height = shot->hasPixelHeight == 1 ? shot->pixelHeight : 0;
  const int64_t c = column * (width / band->lineWidth);
  const int64_t r = row * (height / band->lineCount);
  const int64_t x = shot->subjectArea[0];
  const int64_t y = shot->subjectArea[1];
  // Two values name a point, widened by a tenth of the image size: at a pixel width of 4000 it
  // reaches 400 to either side.
  if (count == 2) return std::llabs(c - x) <= width / 10 && std::llabs(r - y) <= height / 10;
  if (count == 3) {
    const int64_t d = shot->subjectArea[2];
    return (x - c) * (x - c) + (y - r) * (y - r) <= d * d;
  }
  // Four values are a centre, a width and a height, so half of each extent is allowed on either
  // side.
  return std::llabs(c - x) <= shot->subjectArea[2] / 2 && std::llabs(r - y) <= shot->subjectArea[3] / 2;
}

int32_t PceAnalyseLine(const PceImageInfo* band, const PceTuning* tuning, PceAnalysisWork* work, const uint8_t* line,
                       int32_t lineIndex) {
  const int64_t h = band->imageHeight;
  const int64_t v = work->verticalCrop;
  const int64_t n = work->reducedRows;
  const int64_t l = int64_t{lineIndex} + band->bandY;
  if (l < v / 2 || v / 2 + v % 2 >= h - l) return 0;
  // The nearest reduced row in 1/256 steps; the test below maps that row back and keeps only the
  // line it lands on. For 480 lines onto 240 rows, offset 10 gives row 5, which maps back to 10
  // and is used; offset 11 gives row 6, which maps back to 12, so it is skipped.
  const int64_t u = (l - v / 2) * n * 256 / (h - v) + 128;
  // Exactly one source line feeds each reduced row.
  if ((((h - v) * (u >> 8) * 256 / n + 128) >> 8) != l - v / 2) return 0;
  const int32_t row = static_cast<int32_t>(std::clamp<int64_t>(u >> 8, 0, n - 1));

  const SampleLayout layout = LayoutOf(band);
  const int64_t w = band->imageWidth;
  const int64_t hc = work->horizontalCrop;
  const int64_t m = work->reducedColumns;
  // Averaging needs a ratio above 256/256 after truncation. 640 pixels onto 320 columns give 512
  // and are averaged; 321 give 256 and are taken singly, where a later pixel of the same column
  // overwrites the stored sample.
  const bool averaging = ((w - hc) << 8) / m > 256;
  LineStatistics stats(band, tuning, work, row);
  int32_t runSum[3] = {0, 0, 0};
  int32_t runCount = 0;
  int32_t runColumn = -1;
  for (int32_t i = 0; i < band->lineWidth; ++i) {
    const int64_t x = int64_t{band->bandX} + i;
    if (x < hc / 2 || hc / 2 + hc % 2 >= w - x) continue;
    // Truncated, not rounded: for 640 pixels onto 320 columns, pixels 100 and 101 both fall on
    // column 50.
    const int32_t column =
        static_cast<int32_t>(std::clamp<int64_t>(((x - hc / 2) * m * 256 / (w - hc)) >> 8, 0, m - 1));
    const uint8_t* pixel = line + static_cast<int64_t>(i) * layout.bytesPerPixel;
    const int32_t r = Channel(pixel, layout, 0);
    const int32_t g = Channel(pixel, layout, 1);
    const int32_t b = Channel(pixel, layout, 2);
    if (!averaging) {
      stats.Store(column, r, g, b);
      stats.Measure(column, r, g, b, i == 0);
      continue;
    }
    // A mark of -1 means the column's run has begun; any other value opens a new run and closes
    // the previous one.
    if (work->columnMarks[column] != -1) {
      // A new column: the finished run becomes one sample.
      work->columnMarks[column] = -1;
      if (runCount > 0) {
        const int32_t ar = runSum[0] / runCount, ag = runSum[1] / runCount, ab = runSum[2] / runCount;
        stats.Store(runColumn, ar, ag, ab);
        stats.Measure(runColumn, ar, ag, ab, false);
      }
      runSum[0] = runSum[1] = runSum[2] = 0;
      runCount = 0;
      runColumn = column;
    }
    runSum[0] += r;
    runSum[1] += g;
    runSum[2] += b;
    ++runCount;
  }
  // The last run of a line is stored but not measured.
  if (averaging && runCount > 0) {
    stats.Store(runColumn, runSum[0] / runCount, runSum[1] / runCount, runSum[2] / runCount);
  }
  // Without this the next averaged line would find the marks still at -1, open no run and store
  // its sums at column -1, ahead of its row.
  for (int32_t c = 0; c < work->reducedColumns; ++c) work->columnMarks[c] = 0;
  return 0;
}
