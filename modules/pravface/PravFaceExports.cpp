// The exports of the face-detection library, bound by ordinal (PravFace.h).

#include "modules/pravface/FaceDetector.h"
#include "modules/pravface/PravFace.h"
#include "platform/system/modules/ModuleOrdinals.h"

#include <cstddef>
#include <new>
#include <type_traits>

// Gives the face detector a flat C interface over opaque handles, each export paired here with the
// ordinal callers bind it by. Startup loads the cascades for the whole process, and a detector can
// be created only while they are loaded. A caller then stores its settings in the detector, runs a
// detection into a result holder, and reads the count and the faces back by index. Null handles
// and null output pointers are answered with an error code, except by the version call, which
// skips them. Both kinds of handle belong to the caller, who deletes them.
KAVELO_MODULE_ORDINALS({kPravFaceVersion, "PravFaceVersion"}, {kPravFaceStartup, "PravFaceStartup"},
                       {kPravFaceShutdown, "PravFaceShutdown"}, {kPravFaceFreeWork, "PravFaceFreeWork"},
                       {kPravFaceReleaseLibrary, "PravFaceReleaseLibrary"},
                       {kPravFaceCreateDetector, "PravFaceCreateDetector"},
                       {kPravFaceDeleteDetector, "PravFaceDeleteDetector"},
                       {kPravFaceCreateResult, "PravFaceCreateResult"},
                       {kPravFaceDeleteResult, "PravFaceDeleteResult"}, {kPravFaceDetect, "PravFaceDetect"},
                       {kPravFaceCount, "PravFaceCount"}, {kPravFaceGet, "PravFaceGet"},
                       {kPravFacePyramidSteps, "PravFacePyramidSteps"}, {kPravFaceSizeRule, "PravFaceSizeRule"},
                       {kPravFaceMergeStrength, "PravFaceMergeStrength"}, {kPravFaceCascades, "PravFaceCascades"},
                       {kPravFaceBoxGrowth, "PravFaceBoxGrowth"}, {kPravFaceSearchRect, "PravFaceSearchRect"},
                       {kPravFaceThreshold, "PravFaceThreshold"}, {kPravFaceSizeRange, "PravFaceSizeRange"});

extern "C" {

// Needs no startup, as it touches neither the cascades nor a handle. Either pointer may be null
// when the caller wants only the other number.
int32_t PravFaceVersion(int32_t* major, int32_t* minor) {
  if (major != nullptr) *major = 1;
  if (minor != nullptr) *minor = 0;
  return 0;
}

// The argument is ignored but belongs to the bound shape. A missing or unreadable cascade is
// reported as "not started", and a later call may try again.
int32_t PravFaceStartup(int32_t /*value*/) { return LoadFaceCascades() ? 0 : kPravFaceNotStarted; }

// Drops only the shared cascades. Detectors and result holders are not tracked here, so those
// still alive must be deleted by their owner. The unused argument gives it the same shape as
// startup.
int32_t PravFaceShutdown(int32_t /*value*/) {
  ReleaseFaceCascades();
  return 0;
}

// Detections keep no work between calls; nothing to free.
int32_t PravFaceFreeWork() { return 0; }

// The cascades stay loaded after this call; shutdown is what releases them.
int32_t PravFaceReleaseLibrary() { return 0; }

// Null means either that the cascades are not loaded or that memory ran out. The nothrow form
// keeps an allocation failure from leaving as an exception through the C interface. A new detector
// starts with the defaults of its struct, so it can be used before any setting is made.
PravFaceDetector* PravFaceCreateDetector(int32_t /*value*/) {
  if (!FaceCascadesLoaded()) return nullptr;
  return new (std::nothrow) PravFaceDetector();
}

int32_t PravFaceDeleteDetector(PravFaceDetector* detector) {
  if (detector == nullptr) return kPravFaceBadHandle;
  delete detector;
  return 0;
}

// Unlike a detector, a result holder does not depend on the cascades and can be made before
// startup.
PravFaceResult* PravFaceCreateResult() { return new (std::nothrow) PravFaceResult(); }

int32_t PravFaceDeleteResult(PravFaceResult* result) {
  if (result == nullptr) return kPravFaceBadHandle;
  delete result;
  return 0;
}

// Checks only the two handles; the picture's kind and size are left to DetectFaces, whose code is
// passed on unchanged. The detector goes in by const reference, so its settings survive for the
// next picture.
int32_t PravFaceDetect(PravFaceDetector* detector, const uint8_t* pixels, int32_t width, int32_t height,
                       int32_t kind, PravFaceResult* result) {
  if (detector == nullptr || result == nullptr) return kPravFaceBadHandle;
  return DetectFaces(*detector, pixels, width, height, kind, result);
}

int32_t PravFaceCount(PravFaceResult* result, int32_t* count) {
  if (result == nullptr || count == nullptr) return kPravFaceBadHandle;
  *count = static_cast<int32_t>(result->faces.size());
  return 0;
}

// Turns a stored box into four corner points. The outputs are written only after every check has
// passed, so a refused call leaves them untouched.
int32_t PravFaceGet(PravFaceResult* result, int32_t index, PravFacePoint* corner1, PravFacePoint* corner2,
                    PravFacePoint* corner3, PravFacePoint* corner4, int32_t* confidence) {
  if (result == nullptr || corner1 == nullptr || corner2 == nullptr || corner3 == nullptr || corner4 == nullptr ||
      confidence == nullptr) {
    return kPravFaceBadHandle;
  }
  // Valid indices run from 0 to count - 1, so an empty result refuses even index 0. A bad index
  // shares the code of a bad handle.
  if (index < 0 || static_cast<std::size_t>(index) >= result->faces.size()) return kPravFaceBadHandle;
  // The far corners lie one past the box: left 10, top 20 and a size of 30 by 30 give (10, 20),
  // (40, 20), (10, 50) and (40, 50).
  const DetectedFace& f = result->faces[static_cast<std::size_t>(index)];
  // Corners 1 and 2 are the top edge, 1 and 3 the left edge, 4 faces 1.
  *corner1 = {f.left, f.top};
  *corner2 = {f.left + f.width, f.top};
  *corner3 = {f.left, f.top + f.height};
  *corner4 = {f.left + f.width, f.top + f.height};
  *confidence = f.confidence;
  return 0;
}

// Like the other setters, it only stores the value, which the next detection with this detector
// reads.
int32_t PravFacePyramidSteps(PravFaceDetector* detector, int32_t value) {
  if (detector == nullptr) return kPravFaceBadHandle;
  detector->stepsPerOctave = value;
  return 0;
}

// The answer is the same for every detector: 0, which tells the caller that a size range may be
// set.
int32_t PravFaceSizeRule(PravFaceDetector* detector, int32_t* value) {
  if (detector == nullptr || value == nullptr) return kPravFaceBadHandle;
  *value = 0;
  return 0;
}

int32_t PravFaceMergeStrength(PravFaceDetector* detector, int32_t value) {
  if (detector == nullptr) return kPravFaceBadHandle;
  detector->mergeStrength = value;
  return 0;
}

int32_t PravFaceCascades(PravFaceDetector* detector, int32_t value) {
  if (detector == nullptr) return kPravFaceBadHandle;
  detector->cascades = value;
  return 0;
}

int32_t PravFaceBoxGrowth(PravFaceDetector* detector, int32_t value) {
  if (detector == nullptr) return kPravFaceBadHandle;
  detector->boxGrowth = value;
  return 0;
}

int32_t PravFaceSearchRect(PravFaceDetector* detector, const int32_t* rectangle) {
  if (detector == nullptr || rectangle == nullptr) return kPravFaceBadHandle;
  // Copies the four values, so the caller's array need not outlive the call.
  for (int32_t i = 0; i < 4; ++i) detector->searchRect[i] = rectangle[i];
  return 0;
}

int32_t PravFaceThreshold(PravFaceDetector* detector, int32_t value) {
  if (detector == nullptr) return kPravFaceBadHandle;
  detector->threshold = value;
  return 0;
}

// Both limits are replaced together; there is no call here to change just one.
int32_t PravFaceSizeRange(PravFaceDetector* detector, int32_t smallest, int32_t largest) {
  if (detector == nullptr) return kPravFaceBadHandle;
  detector->smallest = smallest;
  detector->largest = largest;
  return 0;
}

} // extern "C"

// The exports keep the shapes the engine binds.
static_assert(std::is_same_v<decltype(&PravFaceVersion), PravFaceVersionFn>);
// Callers cast a looked-up address to these pointer types, which no compiler can check at the
// call. Comparing the types here makes a changed signature fail the build instead of corrupting a
// call at run time.
static_assert(std::is_same_v<decltype(&PravFaceStartup), PravFaceStartFn>);
static_assert(std::is_same_v<decltype(&PravFaceFreeWork), PravFaceVoidFn>);
static_assert(std::is_same_v<decltype(&PravFaceCreateDetector), PravFaceCreateDetectorFn>);
static_assert(std::is_same_v<decltype(&PravFaceDeleteDetector), PravFaceDeleteDetectorFn>);
static_assert(std::is_same_v<decltype(&PravFaceCreateResult), PravFaceCreateResultFn>);
static_assert(std::is_same_v<decltype(&PravFaceDeleteResult), PravFaceDeleteResultFn>);
static_assert(std::is_same_v<decltype(&PravFaceDetect), PravFaceDetectFn>);
static_assert(std::is_same_v<decltype(&PravFaceCount), PravFaceCountFn>);
static_assert(std::is_same_v<decltype(&PravFaceGet), PravFaceGetFn>);
// One type serves the setters that take a single value; this check covers the pyramid steps.
static_assert(std::is_same_v<decltype(&PravFacePyramidSteps), PravFaceSettingFn>);
static_assert(std::is_same_v<decltype(&PravFaceSizeRule), PravFaceReadSettingFn>);
static_assert(std::is_same_v<decltype(&PravFaceSearchRect), PravFaceRectFn>);
static_assert(std::is_same_v<decltype(&PravFaceSizeRange), PravFacePairFn>);
