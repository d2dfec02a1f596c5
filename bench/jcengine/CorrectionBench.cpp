// Correction throughput of the photo-correction engine on a 12-megapixel
// photograph (4000 x 3000), through its own entry points as job control
// drives them: analysis, decision and the pipeline, with the default
// automatic correction and sharpening, with noise reduction, and with
// enlargement by two. Each figure is megapixels of the source per second on
// one core (the engine runs on the calling thread), and how many times the
// time of a plain copy of the same pixels, measured in the same iterations,
// the correction takes.

#include "bench/support/BaselineRatio.h"
#include "driver/jobctl/engine/face/PceFaceBinding.h"
#include "driver/jobctl/engine/tests/SyntheticPhoto.h"
#include "tools/photo-correct/PhotoCorrector.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;
constexpr double kMegapixels = kWidth * kHeight / 1e6;

const RgbPicture& Photograph() {
  static const RgbPicture picture = [] {
    const SyntheticPhoto photo(kWidth, kHeight);
    RgbPicture p;
    p.width = kWidth;
    p.height = kHeight;
    p.pixels = photo.Rows(0, kHeight);
    return p;
  }();
  return picture;
}

// Face detection as in a job: the library bound for this thread.
bool BindFaces() {
  static const bool bound = [] {
    const std::string path = JCENGINE_DRIVER_DATA_FILE;
    const std::u16string wide(path.begin(), path.end());
    return PceFaceTlsAlloc() == 1 && PceFaceLoadModule(wide.c_str()) == 1;
  }();
  return bound;
}

// The baseline: every row of the photograph copied once.
void PlainCopy(const RgbPicture& in, std::vector<uint8_t>& out) {
  const size_t rowBytes = static_cast<size_t>(kWidth) * 3;
  for (int32_t y = 0; y < kHeight; ++y) std::memcpy(out.data() + y * rowBytes, in.pixels.data() + y * rowBytes, rowBytes);
  benchmark::DoNotOptimize(out.data());
}

void BM_PlainCopy(benchmark::State& state) {
  const RgbPicture& in = Photograph();
  std::vector<uint8_t> out(in.pixels.size());
  for (auto _ : state) PlainCopy(in, out);
  state.counters["Mpixel/s/core"] =
      benchmark::Counter(kMegapixels * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

void Correct(benchmark::State& state, int32_t noiseFlag, int32_t enlarge) {
  if (!BindFaces()) {
    state.SkipWithError("the face-detection library cannot be loaded");
    return;
  }
  CorrectionOptions options;
  options.settings = DefaultCorrectionSettings(1);
  options.settings.sceneSelector = 1;
  options.settings.correctionSelector = 0;
  options.settings.noiseFlag = noiseFlag;
  options.enlarge = enlarge;
  RgbPicture out;
  CorrectionReport report;
  std::string error;
  std::vector<uint8_t> copy(Photograph().pixels.size());
  BaselineRatio ratio(state);
  for (auto _ : state) {
    ratio.Baseline([&] { PlainCopy(Photograph(), copy); });
    int failed = 0;
    ratio.Subject([&] { failed = CorrectPicture(Photograph(), options, &out, &report, &error); });
    if (failed != 0) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.counters["Mpixel/s/core"] =
      benchmark::Counter(kMegapixels * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  ratio.Report("x_copy");
  state.counters["noise level"] = report.decided.noiseLevel;
}

void BM_Correct(benchmark::State& state) { Correct(state, 0, 1); }
void BM_CorrectWithNoiseReduction(benchmark::State& state) { Correct(state, 1, 1); }
void BM_CorrectEnlargedByTwo(benchmark::State& state) { Correct(state, 0, 2); }
BENCHMARK(BM_Correct)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_CorrectWithNoiseReduction)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_CorrectEnlargedByTwo)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
