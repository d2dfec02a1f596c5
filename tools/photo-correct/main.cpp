// kavelo-photo-correct: corrects a photograph with the photo-correction
// engine, as a printed page would have it corrected, and writes the result
// as a PNG.

#include "driver/jobctl/engine/face/PceFaceBinding.h"
#include "tools/photo-correct/PhotoCorrector.h"
#include "tools/photo-correct/PictureFiles.h"
#include "platform/system/files/ToolFiles.h"
#include "platform/system/modules/ModuleSearch.h"
#include "platform/system/processes/ToolArguments.h"
#include "driver/ui/config/driverinfo/DriverInfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Goes to standard output with status 0 for --help, and to standard error with status 2 when the
// paths are not exactly two. The other mistakes on the command line get a single line of their own
// instead.
constexpr const char* kUsage =
    "usage: kavelo-photo-correct [OPTIONS] INPUT OUTPUT.png\n"
    "Corrects a PNG or JPEG photograph with the photo-correction engine and writes the\n"
    "result as a PNG (written to a temporary file and renamed when complete).\n"
    "\n"
    "Options (the engine's correction settings):\n"
    "  --mode N         settings mode 0-5 (default 1)\n"
    "  --scene N        scene selector -1, 0-12 (default 1: automatic correction)\n"
    "  --effect N       correction selector -1, 0-3 (default 0: sharpening; 1 soft focus,\n"
    "                   2 and 3 grain)\n"
    "  --level N        strength of the effect: 0, 5 or 10 (default 5)\n"
    "  --noise N        noise flag 0, 1 or 2 (default 0; 2 only in modes 3-5)\n"
    "  --extra N        extra corrections 0-7: 1 green, 2 sky, 4 skin (modes 0-2)\n"
    "  --enlarge N      1, 2 or 3: print the picture enlarged by that factor (default 1)\n"
    "  --resolution N   output resolution in dpi: 120, 180, 240, 300, 360, 600, 720\n"
    "                   (default 240)\n"
    "  --profile FILE   a correction profile (modes 3-5)\n"
    "  --data-file FILE the driver data file that names the face-detection library\n"
    "                   (default: the build's data/driver/discjet-d1.ini)\n"
    "  --report         print what the engine found and decided\n"
    "  --help           print this text\n";

// Takes the whole text as one decimal number or refuses it: strtol leaves `end` at the first
// character it did not use, so "12x" fails at the x and an empty text fails because `end` never
// moved. `*out` is written only on success.
bool Number(const char* text, int32_t* out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  // The bound keeps the cast to 32 bits exact, and it also turns away the extreme value strtol
  // returns for a number too long for a long.
  if (end == text || *end != 0 || v < -1000000 || v > 1000000) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

// The build's driver data file, found from this program's folder.
std::string DefaultDataFile() {
  // The last folder is cut from the program's own folder, so a program in /b/bin looks for
  // /b/data/driver/discjet-d1.ini.
  const std::string folder = ExecutableFolder();
  return folder.substr(0, folder.rfind('/')) + "/data/driver/discjet-d1.ini";
}

// Prints to standard output what CorrectPicture filled in. The scale kind is printed in either
// case; the decided values follow only when the analysis found something to correct.
void Report(const CorrectionReport& r) {
  const PceDecidedParams& d = r.decided;
  std::printf("scale kind %d%s\n", r.scaleKind, r.lineMode ? ", line mode" : "");
  if (!r.analysed) {
    std::printf("analysis: nothing to correct\n");
    return;
  }
  std::printf("faces found %d, kept by the decision %d; key brightness %d\n", r.facesFound, r.facesKept,
              r.keyBrightness);
  std::printf("black %d %d %d %d, white reduction %d %d %d %d, contrast %d, brightness %d\n", d.blackPoint[0],
              d.blackPoint[1], d.blackPoint[2], d.blackPoint[3], d.whiteReduction[0], d.whiteReduction[1],
              d.whiteReduction[2], d.whiteReduction[3], d.contrast, d.brightness);
  std::printf("highlights %d %d %d, saturation %d, sharpness %d radius %d, noise %d, memory colours %d\n",
              d.highlightShift[1], d.highlightShift[2], d.highlightShift[3], d.saturation[1], d.sharpnessAmount,
              d.sharpnessRadius, d.noiseLevel, d.memoryRangeCount);
  // Channels are numbered from 1 here, and the text "-RGB" is indexed by that number: 1 gives R, 2
  // gives G, 3 gives B, and the dash merely fills place 0.
  for (int32_t c = 1; c <= 3; ++c) {
    // A channel whose curve has no points gets no line at all.
    if (d.curvePointCount[c] == 0) continue;
    std::printf("face curve %c:", "-RGB"[c]);
    for (int32_t k = 0; k < d.curvePointCount[c]; ++k) std::printf(" (%d, %d)", d.curveX[c][k], d.curveY[c][k]);
    std::printf("\n");
  }
}

} // namespace

// Returns 2 for a mistake on the command line, 1 when a file, the face library or the engine
// fails, and 0 otherwise. The checks run from cheap to costly, so that a bad name is told before
// the long correction begins.
int main(int argc, char** argv) {
  CorrectionOptions options;
  // These defaults are set before the arguments are read, so an option replaces only its own
  // field. A later --mode changes the mode number and leaves the other settings as they stand
  // here.
  options.settings = DefaultCorrectionSettings(1);
  options.settings.sceneSelector = 1;
  options.settings.correctionSelector = 0;
  std::string dataFile = DefaultDataFile();
  bool report = false;
  std::string paths[2];
  int32_t pathCount = 0;
  for (ToolArguments arguments(argc, argv); arguments.Next();) {
    const std::string& arg = arguments.Current();
    // Its options all begin with "--": "-x" names a file, as it always has.
    const bool option = arguments.IsOption() && arg.rfind("--", 0) == 0;
    // Acts as soon as it is reached: arguments after it are not looked at, but a mistake before it
    // has already ended the run.
    if (option && arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (option && arg == "--report") {
      report = true;
      continue;
    }
    if (option) {
      std::string value;
      // The value is taken before the option's name is checked, so an unknown option at the end of
      // the line is told as one that needs a value.
      if (!arguments.TakeValue(&value)) {
        std::fprintf(stderr, "kavelo-photo-correct: %s needs a value\n", arg.c_str());
        return 2;
      }
      int32_t n = 0;
      // Tried for whatever option came, and only remembered. The two options that take a file name
      // are handled before the result is tested; moving that test above them would refuse their
      // names as "not a number".
      const bool number = Number(value.c_str(), &n);
      if (arg == "--profile") {
        // An empty name would be taken for no profile.
        std::string error;
        if (!CheckNamed(value, "read", &error)) {
          std::fprintf(stderr, "kavelo-photo-correct: %s\n", error.c_str());
          return 1;
        }
        options.profilePath = value;
      } else if (arg == "--data-file") {
        dataFile = value;
      } else if (!number) {
        std::fprintf(stderr, "kavelo-photo-correct: %s wants a number, not '%s'\n", arg.c_str(), value.c_str());
        return 2;
      } else if (arg == "--mode") {
        // The number is passed on without a range check, as are those for scene, effect, level,
        // noise, extra and resolution. A value that CorrectPicture refuses therefore ends with
        // status 1, not 2.
        options.settings.mode = static_cast<uint32_t>(n);
      } else if (arg == "--scene") {
        options.settings.sceneSelector = n;
      } else if (arg == "--effect") {
        options.settings.correctionSelector = n;
      } else if (arg == "--level") {
        options.settings.level = n;
      } else if (arg == "--noise") {
        options.settings.noiseFlag = n;
      } else if (arg == "--extra") {
        options.settings.extraCorrection = n;
      } else if (arg == "--enlarge" && n >= 1 && n <= 3) {
        options.enlarge = n;
      } else if (arg == "--resolution") {
        options.resolutionDpi = n;
      } else {
        // An --enlarge outside 1 to 3 also lands here, because its range is part of the condition
        // that picks its branch: --enlarge 4 is told with its value and ends with status 2.
        std::fprintf(stderr, "kavelo-photo-correct: unknown option or value: %s %s\n", arg.c_str(), value.c_str());
        return 2;
      }
      continue;
    }
    if (pathCount == 2) {
      std::fprintf(stderr, "kavelo-photo-correct: one input and one output, not '%s'\n", arg.c_str());
      return 2;
    }
    // The first path is the input and the second the output; options may stand before, between or
    // after them.
    paths[pathCount++] = arg;
  }
  if (pathCount != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  std::string error;
  if (!CheckFreeMemorySetting(&error)) {
    std::fprintf(stderr, "kavelo-photo-correct: %s\n", error.c_str());
    return 1;
  }
  // The profile calls read the data file by its name; it is looked at
  // first, so that a pipe or a huge file is refused instead of waited on.
  if (!CheckToolInputFile(dataFile, &error, kMaxDriverDataFileSize)) {
    std::fprintf(stderr, "kavelo-photo-correct: %s\n", error.c_str());
    return 1;
  }
  RgbPicture in;
  // The message from ReadPicture already starts with "cannot read" and the path, so only the
  // tool's name is put in front.
  if (!ReadPicture(paths[0], &in, &error)) {
    std::fprintf(stderr, "kavelo-photo-correct: %s\n", error.c_str());
    return 1;
  }
  // Correcting takes long: an output that cannot be written is told first.
  if (!CanWriteInto(paths[1], &error)) {
    std::fprintf(stderr, "kavelo-photo-correct: %s\n", error.c_str());
    return 1;
  }
  // Face detection runs on the thread that loaded the library, as in a job.
  const std::u16string dataPath(dataFile.begin(), dataFile.end());
  // The order matters to the test itself: the library is loaded only once PceFaceTlsAlloc has
  // succeeded.
  if (PceFaceTlsAlloc() != 1 || PceFaceLoadModule(dataPath.c_str()) != 1) {
    std::fprintf(stderr, "kavelo-photo-correct: cannot load the face-detection library named by %s\n",
                 dataFile.c_str());
    return 1;
  }
  RgbPicture out;
  CorrectionReport found;
  const int32_t code = CorrectPicture(in, options, &out, &found, &error);
  // Undone in the reverse order of the set-up, and before the code is looked at, so that a failed
  // correction releases the library as well.
  PceFaceUnloadModule();
  PceFaceTlsFree();
  // The engine's code only decides between success and failure; the user gets the words in
  // `error`, and the exit status is 1 whatever the code was.
  if (code != 0) {
    std::fprintf(stderr, "kavelo-photo-correct: cannot correct %s: %s\n", paths[0].c_str(), error.c_str());
    return 1;
  }
  // Printed before the picture is written, so the report is still seen when the writing then
  // fails.
  if (report) Report(found);
  if (!WritePngPicture(paths[1], out, &error)) {
    std::fprintf(stderr, "kavelo-photo-correct: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
