// A face-detection library of the tests: the ordinals of the real library
// (modules/pravface/PravFace.h) with answers the tests script, and a record
// of every call. The tests reach its controls by name.

#include "modules/pravface/PravFace.h"
#include "platform/system/modules/ModuleOrdinals.h"

#include <cstdint>

namespace {

// The ordinal itself is the index into the per-ordinal arrays; the highest one exported below is
// 48, so 64 slots hold them all.
constexpr int32_t kOrdinals = 64;
constexpr int32_t kMaxFaces = 64;

struct StubFace {
  PravFacePoint corners[4];
  int32_t confidence;
  int32_t pass; // 0: every detection, else only the detection of that number
};

// All the stub's scripting and recording sits in one aggregate, so assigning State{} clears every
// answer, counter, face and switch together. In that state the scripted answers are 0 and no face
// is found.
struct State {
  int32_t answers[kOrdinals];
  int32_t calls[kOrdinals];
  int32_t values[kOrdinals][2]; // the last values passed to a setting
  int32_t sizeRule;
  bool nullDetector;
  bool nullResult;
  StubFace faces[kMaxFaces];
  int32_t faceCount;
  // Filled anew by each detection from the faces whose pass matches, so the scripted list stays
  // whole for later detections.
  StubFace seen[kMaxFaces]; // the faces of the last detection
  int32_t seenCount;
  int32_t detections;
  int32_t detectKind;
  int32_t detectWidth;
  int32_t detectHeight;
  uint8_t firstSample;
};

// Static storage starts zeroed, so the stub behaves as after a reset even before FaceStubReset is
// first called.
State g;

// Handles are addresses the library owns; the tests only compare them.
int g_detector;
// A second variable, so that a result handle never compares equal to a detector handle.
int g_result;

// Every stub passes through here, so a call is counted even when it hands out a null handle or
// refuses an index.
int32_t Answer(int32_t ordinal) {
  ++g.calls[ordinal];
  return g.answers[ordinal];
}

// Keeps only the latest values; a setting with one value records 0 as its second.
int32_t Setting(int32_t ordinal, int32_t first, int32_t second = 0) {
  g.values[ordinal][0] = first;
  g.values[ordinal][1] = second;
  return Answer(ordinal);
}

} // namespace

// Each number here is repeated as the slot its stub records under, so an entry and its function
// must change together.
KAVELO_MODULE_ORDINALS({1, "StubVersion"}, {2, "StubStartup"}, {3, "StubShutdown"}, {6, "StubFreeWork"},
                       {7, "StubReleaseLibrary"}, {10, "StubCreateDetector"}, {11, "StubDeleteDetector"},
                       {12, "StubCreateResult"}, {13, "StubDeleteResult"}, {14, "StubDetect"}, {15, "StubCount"},
                       {16, "StubGet"}, {18, "StubSetting18"}, {21, "StubSetting21"}, {30, "StubSetting30"},
                       {32, "StubSetting32"}, {34, "StubSetting34"}, {40, "StubSetting40"}, {42, "StubSetting42"},
                       {48, "StubSetting48"});

extern "C" {

// Controls of the tests.
__attribute__((visibility("default"))) void FaceStubReset() { g = State{}; }
__attribute__((visibility("default"))) int32_t FaceStubCalls(int32_t ordinal) { return g.calls[ordinal]; }
__attribute__((visibility("default"))) void FaceStubAnswer(int32_t ordinal, int32_t answer) {
  g.answers[ordinal] = answer;
}
__attribute__((visibility("default"))) int32_t FaceStubValue(int32_t ordinal, int32_t which) {
  return g.values[ordinal][which];
}
// The create calls still count and record their value when they are told to return null.
__attribute__((visibility("default"))) void FaceStubNullHandles(int32_t detector, int32_t result) {
  g.nullDetector = detector != 0;
  g.nullResult = result != 0;
}
__attribute__((visibility("default"))) void FaceStubSizeRule(int32_t value) { g.sizeRule = value; }
__attribute__((visibility("default"))) void FaceStubAddFace(int32_t left, int32_t top, int32_t size,
                                                            int32_t confidence, int32_t pass) {
  // Faces beyond the 64th are dropped without a sign to the test.
  if (g.faceCount == kMaxFaces) return;
  // Corners go top left, top right, bottom left, bottom right: left 10, top 20, size 5 gives
  // (10,20), (15,20), (10,25), (15,25).
  g.faces[g.faceCount++] = {{{left, top}, {left + size, top}, {left, top + size}, {left + size, top + size}},
                            confidence, pass};
}
__attribute__((visibility("default"))) int32_t FaceStubDetected(int32_t which) {
  const int32_t values[5] = {g.detectKind, g.detectWidth, g.detectHeight, g.firstSample, g.detections};
  return values[which];
}

int32_t StubVersion(int32_t* major, int32_t* minor) {
  *major = 1;
  *minor = 0;
  return Answer(1);
}
int32_t StubStartup(int32_t value) { return Setting(2, value); }
int32_t StubShutdown(int32_t value) { return Setting(3, value); }
int32_t StubFreeWork() { return Answer(6); }
int32_t StubReleaseLibrary() { return Answer(7); }
PravFaceDetector* StubCreateDetector(int32_t value) {
  Setting(10, value);
  return g.nullDetector ? nullptr : reinterpret_cast<PravFaceDetector*>(&g_detector);
}
int32_t StubDeleteDetector(PravFaceDetector*) { return Answer(11); }
PravFaceResult* StubCreateResult() {
  Answer(12);
  return g.nullResult ? nullptr : reinterpret_cast<PravFaceResult*>(&g_result);
}
int32_t StubDeleteResult(PravFaceResult*) { return Answer(13); }
// The detection number goes up before the faces are filtered, so the first detection after a reset
// is number 1. With one face of pass 0 and one of pass 2, the first detection sees one face and
// the second sees both. Only the first byte of the image is read.
int32_t StubDetect(PravFaceDetector*, const uint8_t* pixels, int32_t width, int32_t height, int32_t kind,
                   PravFaceResult*) {
  g.detectKind = kind;
  g.detectWidth = width;
  g.detectHeight = height;
  g.firstSample = pixels[0];
  ++g.detections;
  g.seenCount = 0;
  for (int32_t k = 0; k < g.faceCount; ++k) {
    if (g.faces[k].pass == 0 || g.faces[k].pass == g.detections) g.seen[g.seenCount++] = g.faces[k];
  }
  return Answer(14);
}
// Until a detection has run, the count covers all scripted faces; afterwards it covers those the
// last detection saw.
int32_t StubCount(PravFaceResult*, int32_t* count) {
  *count = g.detections == 0 ? g.faceCount : g.seenCount;
  return Answer(15);
}
int32_t StubGet(PravFaceResult*, int32_t index, PravFacePoint* c1, PravFacePoint* c2, PravFacePoint* c3,
                PravFacePoint* c4, int32_t* confidence) {
  const int32_t answer = Answer(16);
  // The call is already counted here; an index outside the last detection gives -1 whatever answer
  // was scripted, and leaves the outputs untouched.
  if (index < 0 || index >= g.seenCount) return -1;
  *c1 = g.seen[index].corners[0];
  *c2 = g.seen[index].corners[1];
  *c3 = g.seen[index].corners[2];
  *c4 = g.seen[index].corners[3];
  *confidence = g.seen[index].confidence;
  return answer;
}
int32_t StubSetting18(PravFaceDetector*, int32_t value) { return Setting(18, value); }
int32_t StubSetting21(PravFaceDetector*, int32_t* value) {
  *value = g.sizeRule;
  return Answer(21);
}
int32_t StubSetting30(PravFaceDetector*, int32_t value) { return Setting(30, value); }
int32_t StubSetting32(PravFaceDetector*, int32_t value) { return Setting(32, value); }
int32_t StubSetting34(PravFaceDetector*, int32_t value) { return Setting(34, value); }
// Of the rectangle only elements 0 and 3 are kept, so FaceStubValue(40, 1) returns element 3.
int32_t StubSetting40(PravFaceDetector*, const int32_t* rectangle) { return Setting(40, rectangle[0], rectangle[3]); }
int32_t StubSetting42(PravFaceDetector*, int32_t value) { return Setting(42, value); }
int32_t StubSetting48(PravFaceDetector*, int32_t first, int32_t second) { return Setting(48, first, second); }

} // extern "C"
