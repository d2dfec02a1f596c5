#pragma once
// The engine's side of one face-detection run: a context that holds the
// library's detector and result holder, one checked operation per library
// call, and a release with a fixed order. A run, as the analysis performs it:
// start, detector, result holder, the seven settings, detection, count, the
// faces, release; every operation must come from the thread that loaded the
// library (PceFaceBinding.h).
//
// Codes: 0 success; 2000 a bad argument (nothing is called); -1 the library,
// the thread's module or the ordinal is missing; -2 no handle from the
// library; any other value is the library's own answer.

#include "modules/pravface/PravFace.h"

#include <cstdint>

constexpr int32_t kPceFaceBadArgument = 2000;
constexpr int32_t kPceFaceNoHandle = -2;

struct PceFaceContext {
  PravFaceDetector* detector;
  PravFaceResult* result;
  int32_t value18; // written by the analysis just before PceFaceSetParam18
  // Set when this run's start counted in the process-wide start count, so
  // that only a run that started the library stops it again.
  int32_t started;
};

int32_t PceFaceStart(PceFaceContext* context);
int32_t PceFaceCreateDetector(PceFaceContext* context);
int32_t PceFaceCreateResult(PceFaceContext* context);
int32_t PceFaceSetParam18(PceFaceContext* context);
int32_t PceFaceSetParam30(PceFaceContext* context, int32_t value);
int32_t PceFaceSetParam48(PceFaceContext* context, int32_t first, int32_t second);
int32_t PceFaceSetParam32(PceFaceContext* context, int32_t selector);
int32_t PceFaceSetParam40(PceFaceContext* context, const int32_t* rectangle);
int32_t PceFaceSetParam42(PceFaceContext* context, int32_t value);
int32_t PceFaceSetParam34(PceFaceContext* context, int32_t value);
int32_t PceFaceDetect(PceFaceContext* context, const uint8_t* pixels, int32_t width, int32_t height, int32_t kind);
int32_t PceFaceGetCount(PceFaceContext* context, int32_t* count);
int32_t PceFaceGetCorners(PceFaceContext* context, int32_t index, PravFacePoint* corner1, PravFacePoint* corner2,
                          PravFacePoint* corner3, PravFacePoint* corner4, int32_t* score);
// Deletes the result holder and the detector, frees the library's work,
// stops the library when this run started it and releases it; stops at the
// first non-zero answer. A deleted handle is cleared, so a second release
// deletes nothing twice.
int32_t PceFaceRelease(PceFaceContext* context);
