/*
 * Corrects a photo, enlarges it, or both, by driving the PCE engine through one fixed sequence. A
 * run creates an engine and an instance, sets the instance up, feeds it the source in bands for
 * analysis, and then writes the output in tiles, or in a single call in line mode. CorrectPicture
 * starts with a correcting run and falls back to one that only enlarges when the analysis refuses
 * the picture. Pictures are held as packed rows of three bytes a pixel, and every step returns an
 * engine code, with 0 for success.
 */
#include "tools/photo-correct/PhotoCorrector.h"

#include "driver/jobctl/engine/PceEngine.h"
#include "platform/system/modules/ModuleLoader.h"

#include <algorithm>
#include <memory>

namespace {

// The engine's grain patterns live in the resource bundle of job control.
HMODULE EngineResources() {
  // The static loads the module once, on the first call, and keeps the handle for the life of the
  // process. A failed load is kept too, as null, and is not tried again.
  static const HMODULE module = LoadLibraryExW(u"pravjc", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  return module;
}

// The stride has no padding, so a row of 101 pixels takes 303 bytes. The buffer offsets in Run
// count on this.
PceImageDesc Describe(int32_t width, int32_t height) { return {width, height, 24, 1, width * 3, {0, 0, 0}}; }

struct EngineDeleter {
  void operator()(PceEngine* engine) const { PceDestroyEngine(engine); }
};

struct InstanceDeleter {
  void operator()(PceInstance* instance) const {
    // Pieces go before the instance that holds them. The rectangle runs from 0 to the largest
    // int32_t both ways, so it takes in every piece.
    PceReleasePieces(instance, 0, 0, 0x7FFFFFFF, 0x7FFFFFFF);
    PceDestroyInstance(instance);
  }
};

std::string Describe(int32_t code) {
  switch (code) {
    case PCE_NO_MEMORY: return "not enough memory";
    case PCE_BAD_ARGUMENT: return "a setting is not valid in this mode";
    case PCE_NULL_HANDLE: return "the engine's resource module is missing";
    case PCE_BAD_RESOLUTION: return "the resolution is not one the engine supports";
    case PCE_DECISION_FAILED: return "the correction could not be decided";
    case PCE_MISSING_RESOURCE: return "a grain pattern is missing from the resource module";
    default: return "engine code " + std::to_string(code);
  }
}

int32_t Fail(int32_t code, const char* step, std::string* error) {
  // The text reads like "band feed failed: not enough memory". The code comes back unchanged so
  // that a caller can return it in the same statement.
  if (error != nullptr) *error = std::string(step) + " failed: " + Describe(code);
  return code;
}

// A destination height that makes the set-up choose the enlargement: the
// source lands at no more than 100 (by two) or 50 (by three) pixels per inch
// of the 240 dpi output, which its bounds enlarge.
int32_t DestinationHeight(int32_t height, int32_t enlarge, int32_t dpi) {
  const int64_t per = enlarge == 2 ? 100 : enlarge == 3 ? 50 : 0;
  if (per == 0) return height;
  // Adding per - 1 rounds up, which keeps the source at or below the limit: 1001 rows by three at
  // 360 dpi give 360360 / 50 = 7207.2, so 7208. The product is taken in 64 bits because it can
  // pass the 32-bit range.
  return static_cast<int32_t>((int64_t{height} * dpi + per - 1) / per);
}

// One run of the engine; without `correct` an engine without settings only
// enlarges.
int32_t Run(const RgbPicture& in, const CorrectionOptions& options, bool correct, RgbPicture* out,
            CorrectionReport* report, std::string* error) {
  *report = CorrectionReport{};
  PceProfileRequest request{1, 0, 0, options.profilePath.c_str(), options.profileType, 0};
  const bool withProfile = !options.profilePath.empty();
  PceEngine* rawEngine = nullptr;
  if (int32_t r = PceCreateEngine(correct ? 1 : 0, 1, &options.settings, withProfile ? &request : nullptr,
                                  &rawEngine, EngineResources());
      r != 0) {
    return Fail(r, "engine creation", error);
  }
  const std::unique_ptr<PceEngine, EngineDeleter> engine(rawEngine);
  PceInstance* rawInstance = nullptr;
  if (int32_t r = PceCreateInstance(engine.get(), nullptr, &rawInstance); r != 0) {
    return Fail(r, "instance creation", error);
  }
  // Declared after the engine, so it is destroyed first on every return path.
  const std::unique_ptr<PceInstance, InstanceDeleter> instance(rawInstance);

  uint32_t format = 1;
  int32_t query[4] = {};
  PceQueryCorrections(&format, &query[0], &query[1], &query[2], &query[3], 0, 1, 1, &options.settings);
  // The second answer of the query decides whether the source has to be fed for analysis before
  // any output.
  const bool feed = query[1] != 0;

  const PceImageDesc source = Describe(in.width, in.height);
  PceImageDesc destination = Describe(in.width, DestinationHeight(in.height, options.enlarge, options.resolutionDpi));
  // The resolution is passed in the upper 16 bits, with the lower 16 zero: 240 becomes 0xF00000.
  uint32_t resolution = static_cast<uint32_t>(options.resolutionDpi) << 16;
  int32_t margins[4] = {};
  const int32_t kind = options.enlarge > 1 ? 1 : 0;
  const int32_t setUp = PceSetupInstance(instance.get(), kind, &source, &destination, &resolution, 1, &margins[0],
                                         &margins[1], &margins[2], &margins[3], &report->scaleKind, 1, 0);
  // The output takes its size from destination after the set-up, which receives it by pointer and
  // may change it. in and out must be different objects, since out is overwritten here while in is
  // still to be read.
  out->width = destination.width;
  out->height = destination.height;
  out->pixels.assign(static_cast<size_t>(out->width) * 3 * out->height, 0);
  if (setUp == PCE_NOTHING_TO_DO) {
    // Neither correction nor enlargement: the picture stays as it is.
    *out = in;
    return 0;
  }
  if (setUp != 0 && setUp != PCE_LINE_MODE) return Fail(setUp, "set-up", error);
  report->lineMode = setUp == PCE_LINE_MODE;
  // The rows of out are packed, so the stride is set again from the final width.
  destination.stride = destination.width * 3;

  if (feed && correct) {
    // With 1000 rows and bandRows 256 the bands are 256, 256, 256 and 232 rows. bandRows must be
    // above 0, or top would never advance.
    for (int32_t top = 0; top < in.height; top += options.bandRows) {
      const int32_t rows = std::min(options.bandRows, in.height - top);
      const PceImageDesc band = Describe(in.width, rows);
      const uint8_t* pixels = in.pixels.data() + static_cast<size_t>(top) * in.width * 3;
      if (int32_t r = PceFeedBand(instance.get(), 0, top, &band, pixels, 0); r != 0) return Fail(r, "band feed", error);
    }
    // The analysis may find nothing to correct; the picture is then printed as it is.
    PceFeedBand(instance.get(), 0, 0, nullptr, nullptr, 1);
  }
  // The results are read only now, after the closing feed call, so that they cover the whole
  // picture.
  const PceInstance& state = *instance;
  report->analysed = (state.result.flags & kPceResultValid) == kPceResultValid;
  report->facesFound = state.result.facesBeforeFilter;
  report->facesKept = state.result.faceCount;
  report->keyBrightness = state.result.keyBrightness;
  report->decided = state.decided;

  // Line mode takes the whole picture in one call and needs neither a registered piece nor tiles.
  if (report->lineMode) {
    if (int32_t r = PceCorrectLines(instance.get(), &source, in.pixels.data(), &destination, out->pixels.data());
        r != 0) {
      return Fail(r, "line correction", error);
    }
    return 0;
  }
  // The piece gives the engine the source pixels for the tiles below, so it has to be registered
  // before the first of them. InstanceDeleter releases it.
  if (int32_t r = PceRegisterPiece(instance.get(), 0, 0, &source, in.pixels.data()); r != 0) {
    return Fail(r, "piece registration", error);
  }
  for (int32_t top = 0; top < out->height; top += options.tileRows) {
    const PceImageDesc tile = Describe(out->width, std::min(options.tileRows, out->height - top));
    // Each tile is written straight into its own rows of out, and top tells the engine which
    // output row it starts at. The last tile may be shorter, and tileRows must be above 0 as well.
    uint8_t* pixels = out->pixels.data() + static_cast<size_t>(top) * out->width * 3;
    if (int32_t r = PceProcessRect(instance.get(), 0, 0, 0, 0, &tile, pixels, 0, top); r != 0) {
      return Fail(r, "rectangle output", error);
    }
  }
  return 0;
}

} // namespace

int32_t CorrectPicture(const RgbPicture& in, const CorrectionOptions& options, RgbPicture* out,
                       CorrectionReport* report, std::string* error) {
  const int32_t code = Run(in, options, true, out, report, error);
  // Only a refused analysis leads to a second run, and that run resets the report and sizes out
  // afresh. Go by the returned code: error is written on failure and not cleared on success, so it
  // can still hold the first run's message.
  if (code != PCE_ANALYSIS_REFUSED) return code;
  // A picture the analysis cannot take (smaller than 240 pixels on a side)
  // is printed as it is, enlarged when asked.
  return Run(in, options, false, out, report, error);
}

PceSettings DefaultCorrectionSettings(uint32_t mode) {
  PceSettings s{};
  // The record carries its own size, and fields not set here stay zero.
  s.size = kPceSettingsSize;
  s.mode = mode;
  s.sceneSelector = -1;
  s.correctionSelector = -1;
  s.level = 5;
  s.further[2] = 1;
  return s;
}
