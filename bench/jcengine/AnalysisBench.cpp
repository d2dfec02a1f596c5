// Analysis speed of the photo-correction engine: a 12-megapixel photograph
// (4000 x 3000) fed band by band through the per-line statistics pass and the
// final step, reported in megapixels per second and as a ratio to the same
// kind of analysis done with OpenCV on one thread in the same iterations:
// hue, saturation and value histograms and the luma's mean and spread of the
// whole photograph (bench/support/OpenCvCorrection.h). No face library is
// bound here, so neither side looks for faces.

#include "bench/support/AnalysisSize.h"
#include "bench/support/BaselineRatio.h"
#include "bench/support/OpenCvCorrection.h"
#include "driver/jobctl/engine/analysis/PceAnalysis.h"
#include "driver/jobctl/engine/PceImageInfo.h"
#include "driver/jobctl/engine/PceTuning.h"
#include "driver/jobctl/engine/tests/SyntheticPhoto.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;
constexpr int32_t kBandRows = 128;

void BM_AnalyseTwelveMegapixels(benchmark::State& state) {
  const SyntheticPhoto photo(kWidth, kHeight);
  const std::vector<uint8_t> pixels = photo.Rows(0, kHeight);
  PceImageInfo info = AnalysisImageInfo(kWidth, kHeight);
  auto tuning = std::make_unique<PceTuning>();
  auto work = std::make_unique<PceAnalysisWork>();
  auto result = std::make_unique<PceAnalysisResult>();
  OpenCvCorrection opencv(pixels.data(), kWidth, kHeight, AnalysisSize(kWidth, kHeight));
  const size_t rowBytes = static_cast<size_t>(kWidth) * 3;
  BaselineRatio ratio(state);
  for (auto _ : state) {
    ratio.Baseline([&] { opencv.Analyse(); });
    bool prepared = true;
    ratio.Subject([&] {
      prepared = PceAnalysisPrepare(&info, tuning.get(), work.get()) == 0;
      if (!prepared) return;
      for (int32_t top = 0; top < kHeight; top += kBandRows) {
        PceImageInfo band = info;
        band.bandY = top;
        band.lineCount = std::min(kBandRows, kHeight - top);
        for (int32_t y = 0; y < band.lineCount; ++y) {
          PceAnalyseLine(&band, tuning.get(), work.get(), pixels.data() + static_cast<size_t>(top + y) * rowBytes, y);
        }
      }
      benchmark::DoNotOptimize(PceAnalyseImage(&info, tuning.get(), work.get(), result.get()));
      PceAnalysisFree(work.get());
    });
    if (!prepared) {
      state.SkipWithError("preparation failed");
      break;
    }
  }
  ratio.Report("x_opencv");
  state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(kWidth) * kHeight / 1e6 * state.iterations(),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnalyseTwelveMegapixels)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
