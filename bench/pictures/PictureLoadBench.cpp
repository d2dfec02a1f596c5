// Loading a 24-megapixel JPEG: whole through the JPEG module, against a
// plain libjpeg decode of the same file into one buffer (also a photograph
// whose Exif block says it was taken with the camera turned, which the
// module turns upright as it decodes); and as a picture
// part (decoding, keeping the file's bytes, reducing to the working picture
// and building the processed picture of a brightness adjustment), against
// the same reduction done with general libraries: libjpeg decoding at the
// reduced scale that still covers the working size and cairo scaling to it.
// The JPEG is made once with libjpeg.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "bench/support/BaselineRatio.h"
#include "bench/support/JpegFiles.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/imaging/ImageLoaderLibraries.h"
#include "testing/TestOutput.h"
#include "testing/TurnedJpeg.h"


namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

const std::string& TestJpeg() {
  static const std::string path = [] {
    // In the run's own temporary folder, which goes when it ends.
    const std::string file = testing_support::TestOutputPath("photo-24mp.jpg");
    WriteJpeg(file, kWidth, kHeight, [](int y, JSAMPLE* row) {
      for (int x = 0; x < kWidth; ++x) {
        row[3 * x] = static_cast<JSAMPLE>(x * 255 / kWidth);
        row[3 * x + 1] = static_cast<JSAMPLE>(y * 255 / kHeight);
        row[3 * x + 2] = static_cast<JSAMPLE>((x ^ y) & 0xFF);
      }
    });
    return file;
  }();
  return path;
}

// The same picture as a camera held turned stores it: its sensor's rows
// are the picture's columns, and the Exif orientation 6 says so.
const std::string& TurnedTestJpeg() {
  static const std::string path = [] {
    const std::string file = testing_support::TestOutputPath("photo-24mp-turned.jpg");
    const std::vector<JOCTET> exif = testing_support::ExifOrientationBlock(6, false);
    WriteJpeg(
        file, kHeight, kWidth,
        [](int y, JSAMPLE* row) {
          for (int x = 0; x < kHeight; ++x) {
            row[3 * x] = static_cast<JSAMPLE>(y * 255 / kWidth);
            row[3 * x + 1] = static_cast<JSAMPLE>(x * 255 / kHeight);
            row[3 * x + 2] = static_cast<JSAMPLE>((x ^ y) & 0xFF);
          }
        },
        &exif);
    return file;
  }();
  return path;
}

bool LoadAsPicturePart(const std::string& path) {
  CVwImageParts part;
  if (!part.LoadFile(path.c_str(), nullptr, nullptr)) return false;
  BYTE block[IMAGE_ATTR::kSize];
  part.GetAttribute(CVwImageParts::kAttrImage, block, 0);
  IMAGE_ATTR attr;
  attr.Read(block);
  attr.brightness = 20;
  attr.Write(block);
  part.SetAttribute(CVwImageParts::kAttrImage, reinterpret_cast<INT_PTR>(block), 0);
  benchmark::DoNotOptimize(part.GetProcessedDib());
  return true;
}

// The file loaded whole through the JPEG module, against its plain decode.
void LoadWholeAgainstPlainDecode(benchmark::State& state, const std::string& path) {
  BaselineRatio ratio(state);
  for (auto _ : state) {
    bool ok = true;
    ratio.Baseline([&] { ok = PlainJpegDecode(path); });
    ratio.Subject([&] {
      HGLOBAL picture = nullptr;
      ok = ok && LoadJPEG(path.c_str(), &picture) == 0;
      GlobalFree(picture);
    });
    if (!ok) {
      state.SkipWithError("the JPEG did not load");
      break;
    }
  }
  ratio.Report("x_plain_decode");
}

void BM_LoadJpegWhole(benchmark::State& state) { LoadWholeAgainstPlainDecode(state, TestJpeg()); }
BENCHMARK(BM_LoadJpegWhole)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_LoadTurnedJpegWhole(benchmark::State& state) { LoadWholeAgainstPlainDecode(state, TurnedTestJpeg()); }
BENCHMARK(BM_LoadTurnedJpegWhole)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_LoadJpegAsPicturePart(benchmark::State& state) {
  const std::string& path = TestJpeg();
  const int side = CLbxApp::GetCurrent()->m_nWorkingPictureSize;
  BaselineRatio ratio(state);
  for (auto _ : state) {
    bool ok = true;
    ratio.Baseline([&] { ok = PlainJpegDecodeToFit(path, side); });
    ratio.Subject([&] { ok = ok && LoadAsPicturePart(path); });
    if (!ok) {
      state.SkipWithError("the JPEG did not load");
      break;
    }
  }
  state.counters["megapixels"] = kWidth * kHeight / 1e6;
  ratio.Report("x_decode_and_cairo_scale");
}
BENCHMARK(BM_LoadJpegAsPicturePart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The reduction alone: the whole decoded picture to the working size with
// the cubic filter, against cairo scaling the same picture with its good
// filter.
void BM_ReduceToWorkingSize(benchmark::State& state) {
  HGLOBAL picture = nullptr;
  if (LoadJPEG(TestJpeg().c_str(), &picture) != 0) {
    state.SkipWithError("the JPEG did not load");
    return;
  }
  int wholeWidth = 0, wholeHeight = 0;
  cairo_surface_t* source = JpegSurface(TestJpeg(), 0, &wholeWidth, &wholeHeight);
  const int width = CLbxApp::GetCurrent()->m_nWorkingPictureSize;
  const int height = width * kHeight / kWidth;
  BaselineRatio ratio(state);
  for (auto _ : state) {
    ratio.Baseline([&] { CairoScale(source, width, height); });
    ratio.Subject([&] { GlobalFree(ResampleDib(picture, width, height, 2)); });
  }
  ratio.Report("x_cairo_scale");
  cairo_surface_destroy(source);
  GlobalFree(picture);
}
BENCHMARK(BM_ReduceToWorkingSize)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace
