#pragma once
// Correcting one picture through the photo-correction engine's own entry
// points, the way job control drives it: an engine and an instance, the
// set-up, the bands fed for analysis, then the whole picture registered as
// one piece and the destination pulled rectangle by rectangle (or corrected
// line by line when the instance works in line mode).

#include "driver/jobctl/engine/PceDecidedParams.h"
#include "driver/jobctl/engine/PceTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// Packed red, green, blue rows, top first.
struct RgbPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;
};

struct CorrectionOptions {
  PceSettings settings{};      // mode, scene, correction selector, level, noise flag, extra bits
  int32_t resolutionDpi = 240; // one of the engine's seven resolutions
  int32_t enlarge = 1;         // 1, 2 or 3: a destination that asks for that enlargement
  std::string profilePath;     // a correction profile (modes 3 to 5), or empty
  int32_t profileType = 1;     // 0 and 2 also convert the colour space
  int32_t bandRows = 128;      // rows per band fed to the analysis
  int32_t tileRows = 256;      // rows per destination rectangle
};

// What the engine did, for a reader of the result.
struct CorrectionReport {
  int32_t scaleKind = 0;
  bool lineMode = false;
  bool analysed = false;       // the analysis found a photograph to correct
  int32_t facesFound = 0;      // before the decision's confidence filter
  int32_t facesKept = 0;
  int32_t keyBrightness = 0;
  PceDecidedParams decided{};
};

// Settings of a mode with everything else off, ready to be changed.
PceSettings DefaultCorrectionSettings(uint32_t mode);

// 0, or the engine's code of the first step that failed; `error` names the
// step. `out` receives the destination picture.
int32_t CorrectPicture(const RgbPicture& in, const CorrectionOptions& options, RgbPicture* out,
                       CorrectionReport* report, std::string* error);
