// Correction throughput of the photo-correction engine on a 12-megapixel
// photograph (4000 x 3000), through its own entry points as job control
// drives them: analysis, decision and the pipeline, with the default
// automatic correction and sharpening, with noise reduction, and with
// enlargement by two. Each runs on the cores the process may use (run it
// under taskset to choose them) and, in the OnOneCore cases, on one core
// only. Each figure is megapixels of the source per second, the cores used,
// and how many times the time of the same kinds of work done with OpenCV on
// as many threads, measured in the same iterations, the correction takes
// (bench/support/OpenCvCorrection.h: the analysis with its face search on
// the same reduced size, tone curves, saturation, noise reduction and
// enlargement where asked, sharpening). The OnCores cases show how the
// correction scales: the same correction on one core and on four in each
// iteration, x_one_core the time on four over the time on one.

#include "bench/support/AnalysisSize.h"
#include "bench/support/BaselineRatio.h"
#include "bench/support/OpenCvCorrection.h"
#include "driver/jobctl/engine/PceCores.h"
#include "driver/jobctl/engine/face/PceFaceBinding.h"
#include "driver/jobctl/engine/tests/SyntheticPhoto.h"
#include "tools/photo-correct/PhotoCorrector.h"

#include <benchmark/benchmark.h>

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

// The default automatic correction and sharpening, with noise reduction and
// enlargement as asked.
CorrectionOptions Options(int32_t noiseFlag, int32_t enlarge) {
  CorrectionOptions options;
  options.settings = DefaultCorrectionSettings(1);
  options.settings.sceneSelector = 1;
  options.settings.correctionSelector = 0;
  options.settings.noiseFlag = noiseFlag;
  options.enlarge = enlarge;
  return options;
}

void Correct(benchmark::State& state, int32_t noiseFlag, int32_t enlarge, int32_t cores) {
  if (!BindFaces()) {
    state.SkipWithError("the face-detection library cannot be loaded");
    return;
  }
  const CorrectionOptions options = Options(noiseFlag, enlarge);
  RgbPicture out;
  CorrectionReport report;
  std::string error;
  OpenCvCorrection opencv(Photograph().pixels.data(), kWidth, kHeight, AnalysisSize(kWidth, kHeight));
  if (!opencv.LoadFaces(OPENCV_FRONTAL_CASCADE)) {
    state.SkipWithError("the face cascade cannot be read");
    return;
  }
  PceSetUsableCores(cores);
  OpenCvCorrection::SetThreads(PceUsableCores());
  BaselineRatio ratio(state);
  for (auto _ : state) {
    ratio.Baseline([&] { opencv.Correct(noiseFlag != 0, enlarge); });
    int failed = 0;
    ratio.Subject([&] { failed = CorrectPicture(Photograph(), options, &out, &report, &error); });
    if (failed != 0) {
      PceSetUsableCores(0);
      OpenCvCorrection::SetThreads(1);
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.counters["cores"] = PceUsableCores();
  PceSetUsableCores(0);
  OpenCvCorrection::SetThreads(1);
  state.counters["Mpixel/s"] =
      benchmark::Counter(kMegapixels * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  ratio.Report("x_opencv");
  state.counters["noise level"] = report.decided.noiseLevel;
}

// The same correction on one core and on four.
void CorrectOnCores(benchmark::State& state, int32_t noiseFlag, int32_t enlarge) {
  if (!BindFaces()) {
    state.SkipWithError("the face-detection library cannot be loaded");
    return;
  }
  PceSetUsableCores(0);
  if (PceUsableCores() < 4) {
    state.SkipWithError("the process may use fewer than four cores");
    return;
  }
  const CorrectionOptions options = Options(noiseFlag, enlarge);
  RgbPicture out;
  CorrectionReport report;
  std::string error;
  int failed = 0;
  const auto correct = [&](int32_t cores) {
    PceSetUsableCores(cores);
    failed |= CorrectPicture(Photograph(), options, &out, &report, &error);
  };
  BaselineRatio ratio(state);
  for (auto _ : state) {
    ratio.Baseline([&] { correct(1); });
    ratio.Subject([&] { correct(4); });
    if (failed != 0) break;
  }
  PceSetUsableCores(0);
  if (failed != 0) {
    state.SkipWithError(error.c_str());
    return;
  }
  ratio.Report("x_one_core");
}

// 0 cores: those the process may use.
void BM_Correct(benchmark::State& state) { Correct(state, 0, 1, 0); }
void BM_CorrectWithNoiseReduction(benchmark::State& state) { Correct(state, 1, 1, 0); }
void BM_CorrectEnlargedByTwo(benchmark::State& state) { Correct(state, 0, 2, 0); }
void BM_CorrectOnOneCore(benchmark::State& state) { Correct(state, 0, 1, 1); }
void BM_CorrectWithNoiseReductionOnOneCore(benchmark::State& state) { Correct(state, 1, 1, 1); }
void BM_CorrectEnlargedByTwoOnOneCore(benchmark::State& state) { Correct(state, 0, 2, 1); }
void BM_CorrectOnCores(benchmark::State& state) { CorrectOnCores(state, 0, 1); }
void BM_CorrectWithNoiseReductionOnCores(benchmark::State& state) { CorrectOnCores(state, 1, 1); }
void BM_CorrectEnlargedByTwoOnCores(benchmark::State& state) { CorrectOnCores(state, 0, 2); }
BENCHMARK(BM_Correct)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_CorrectOnOneCore)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_CorrectWithNoiseReduction)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_CorrectWithNoiseReductionOnOneCore)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_CorrectEnlargedByTwo)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_CorrectEnlargedByTwoOnOneCore)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_CorrectOnCores)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_CorrectWithNoiseReductionOnCores)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_CorrectEnlargedByTwoOnCores)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
