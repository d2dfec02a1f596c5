#pragma once
// The detector behind the face-detection library's exports: the frontal-face
// cascades loaded once per process, the settings of one detector handle and
// the faces one detection leaves in a result holder.

#include "modules/pravface/PravFace.h"

#include <cstdint>
#include <vector>

struct PravFaceDetector {
  int32_t stepsPerOctave = 10;
  int32_t mergeStrength = 15;
  int32_t cascades = 2;
  int32_t boxGrowth = 0;
  int32_t searchRect[4] = {-1, -1, -1, -1};
  int32_t threshold = 1000;
  int32_t smallest = 20;
  int32_t largest = 240;
};

struct DetectedFace {
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
  int32_t confidence;
};

struct PravFaceResult {
  std::vector<DetectedFace> faces;
};

// Loads the cascades of the system's OpenCV data; false when one is missing
// or unreadable. Loading again after a release reads them again.
bool LoadFaceCascades();
void ReleaseFaceCascades();
bool FaceCascadesLoaded();

// One detection over 8-bit pixels (kind 1: grey, kind 3: blue, green, red),
// rows of width x kind bytes one after the other. 0, or an error of
// PravFaceError.
int32_t DetectFaces(const PravFaceDetector& detector, const uint8_t* pixels, int32_t width, int32_t height,
                    int32_t kind, PravFaceResult* result);
