#pragma once
// The face-detection library "KVFVSG0164" (libpravface.so): the calls it
// exports by ordinal and their shapes. The photo-correction engine binds them
// one by one (driver/jobctl/engine/PceFaceBinding.h); the library implements
// them on OpenCV's cascade detectors with the frontal-face cascades of the
// system's OpenCV data.
//
// Answers are 0 for success unless said otherwise. The library is started
// once per process (ordinal 2) and stopped once (ordinal 3); detectors and
// result holders are handles of its own, deleted by the caller.
//
// What the settings mean:
//   18  pyramid steps per octave (10: each scale is 2^(1/10) times the last)
//   21  reads the size rule: 0 when a size range may be set
//   30  merge strength: a face needs value / 5 overlapping raw detections
//   32  cascades: 0 the frontal cascade, 1 the alternative frontal cascade,
//       2 both, and a face counts only where they agree
//   34  growth of every reported face box, in percent of its size
//   40  search rectangle: left, top, right, bottom (inclusive); any negative
//       value searches the whole picture
//   42  threshold: faces whose confidence is below it are not reported
//   48  smallest and largest face side in pixels
// Confidence is 100 for each raw detection that a face merges (summed over
// both cascades in mode 2).

#include <cstdint>

struct PravFacePoint {
  int32_t x;
  int32_t y;
};

struct PravFaceDetector;
struct PravFaceResult;

enum PravFaceOrdinal : uint16_t {
  kPravFaceVersion = 1,
  kPravFaceStartup = 2,
  kPravFaceShutdown = 3,
  kPravFaceFreeWork = 6,
  kPravFaceReleaseLibrary = 7,
  kPravFaceCreateDetector = 10,
  kPravFaceDeleteDetector = 11,
  kPravFaceCreateResult = 12,
  kPravFaceDeleteResult = 13,
  kPravFaceDetect = 14,
  kPravFaceCount = 15,
  kPravFaceGet = 16,
  kPravFacePyramidSteps = 18,
  kPravFaceSizeRule = 21,
  kPravFaceMergeStrength = 30,
  kPravFaceCascades = 32,
  kPravFaceBoxGrowth = 34,
  kPravFaceSearchRect = 40,
  kPravFaceThreshold = 42,
  kPravFaceSizeRange = 48,
};

// Error answers of the library (the engine maps them into its own codes).
enum PravFaceError : int32_t {
  kPravFaceNotStarted = -1,
  kPravFaceBadHandle = -2,
  kPravFaceBadPicture = -3,
  kPravFaceNoMemory = -4,
};

using PravFaceVersionFn = int32_t (*)(int32_t* major, int32_t* minor);
using PravFaceStartFn = int32_t (*)(int32_t value);
using PravFaceVoidFn = int32_t (*)();
using PravFaceCreateDetectorFn = PravFaceDetector* (*)(int32_t value);
using PravFaceDeleteDetectorFn = int32_t (*)(PravFaceDetector* detector);
using PravFaceCreateResultFn = PravFaceResult* (*)();
using PravFaceDeleteResultFn = int32_t (*)(PravFaceResult* result);
using PravFaceDetectFn = int32_t (*)(PravFaceDetector* detector, const uint8_t* pixels, int32_t width, int32_t height,
                                     int32_t kind, PravFaceResult* result);
using PravFaceCountFn = int32_t (*)(PravFaceResult* result, int32_t* count);
using PravFaceGetFn = int32_t (*)(PravFaceResult* result, int32_t index, PravFacePoint* corner1,
                                  PravFacePoint* corner2, PravFacePoint* corner3, PravFacePoint* corner4,
                                  int32_t* confidence);
using PravFaceSettingFn = int32_t (*)(PravFaceDetector* detector, int32_t value);
using PravFaceReadSettingFn = int32_t (*)(PravFaceDetector* detector, int32_t* value);
using PravFaceRectFn = int32_t (*)(PravFaceDetector* detector, const int32_t* rectangle);
using PravFacePairFn = int32_t (*)(PravFaceDetector* detector, int32_t first, int32_t second);
