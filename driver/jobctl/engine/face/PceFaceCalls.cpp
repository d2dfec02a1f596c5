/*
 * Passes the calls of one face-detection run on to the library, with argument checks in front, and
 * keeps the run's handles together in a PceFaceContext. The settings act on the context's
 * detector; detection is given both the detector and the result holder, and the count and the
 * corners are then read from that holder, so both must be created first. Release takes the run
 * down step by step and, after a failure, resumes at the step that failed when it is called again.
 */
#include "driver/jobctl/engine/face/PceFaceCalls.h"

#include "driver/jobctl/engine/face/PceFaceBinding.h"
#include "driver/ui/config/driverinfo/DriverLog.h"
#include "platform/base/strings/WideString.h"

#include <string>

int32_t PceFaceStart(PceFaceContext* context) {
  int32_t major = 0;
  int32_t minor = 0;
  // A failing version query ends the start before the init call, so started stays as it was and
  // the message below is not logged.
  if (int32_t r = PceFaceGetVersion(&major, &minor); r != 0) return r;
  const int32_t r = PceFaceInitLibrary(1);
  if (r == 0 && context != nullptr) context->started = 1;
  if (r != 0) {
    // The photo then prints without its correction and nothing on the
    // print says so: the reason goes to the log, once. The library
    // refuses to start when its face cascade files cannot be read.
    const std::string text = "photo correction is off: the face-detection library did not start (answer " +
                             std::to_string(r) + "); its face cascade files may be missing";
    LogDriverMessageOnce(Utf8ToUtf16(text).c_str());
  }
  return r;
}

int32_t PceFaceCreateDetector(PceFaceContext* context) {
  if (context == nullptr) return kPceFaceBadArgument;
  // The literal 0 is an int, so this picks the library's overload and not this function, which
  // would need a pointer conversion.
  context->detector = PceFaceCreateDetector(0);
  return context->detector == nullptr ? kPceFaceNoHandle : 0;
}

int32_t PceFaceCreateResult(PceFaceContext* context) {
  if (context == nullptr) return kPceFaceBadArgument;
  context->result = PceFaceCreateResult();
  return context->result == nullptr ? kPceFaceNoHandle : 0;
}

int32_t PceFaceSetParam18(PceFaceContext* context) {
  if (context == nullptr || context->value18 < 1) return kPceFaceBadArgument;
  return PceFaceSetting18(context->detector, context->value18);
}

int32_t PceFaceSetParam30(PceFaceContext* context, int32_t value) {
  if (context == nullptr) return kPceFaceBadArgument;
  return PceFaceSetting30(context->detector, value);
}

int32_t PceFaceSetParam48(PceFaceContext* context, int32_t first, int32_t second) {
  if (context == nullptr || first < 0 || second < 0) return kPceFaceBadArgument;
  int32_t rule = 0;
  // The pair is refused while setting 21 reads 1, with the same 2000 as for a negative argument,
  // so setting 21 has to be settled before this call.
  if (int32_t r = PceFaceGetSetting21(context->detector, &rule); r != 0) return r;
  if (rule == 1) return kPceFaceBadArgument;
  return PceFaceSetting48(context->detector, first, second);
}

int32_t PceFaceSetParam32(PceFaceContext* context, int32_t selector) {
  if (context == nullptr || selector < 0 || selector > 2) return kPceFaceBadArgument;
  return PceFaceSetting32(context->detector, selector);
}

int32_t PceFaceSetParam40(PceFaceContext* context, const int32_t* rectangle) {
  if (context == nullptr || rectangle == nullptr) return kPceFaceBadArgument;
  return PceFaceSetSearchRect(context->detector, rectangle);
}

int32_t PceFaceSetParam42(PceFaceContext* context, int32_t value) {
  if (context == nullptr) return kPceFaceBadArgument;
  return PceFaceSetting42(context->detector, value);
}

int32_t PceFaceSetParam34(PceFaceContext* context, int32_t value) {
  if (context == nullptr || value < 0) return kPceFaceBadArgument;
  return PceFaceSetting34(context->detector, value);
}

int32_t PceFaceDetect(PceFaceContext* context, const uint8_t* pixels, int32_t width, int32_t height, int32_t kind) {
  if (context == nullptr || pixels == nullptr || width == 0 || height == 0 || kind == 0) return kPceFaceBadArgument;
  return PceFaceDetect(context->detector, pixels, width, height, kind, context->result);
}

int32_t PceFaceGetCount(PceFaceContext* context, int32_t* count) {
  if (context == nullptr || count == nullptr) return kPceFaceBadArgument;
  // The count is stored whatever the answer: on a failure the caller finds 0 or what the library
  // left in local, so the return value has to be checked first.
  int32_t local = 0;
  const int32_t r = PceFaceGetCount(context->result, &local);
  *count = local;
  return r;
}

int32_t PceFaceGetCorners(PceFaceContext* context, int32_t index, PravFacePoint* corner1, PravFacePoint* corner2,
                          PravFacePoint* corner3, PravFacePoint* corner4, int32_t* score) {
  if (context == nullptr || corner1 == nullptr || corner2 == nullptr || corner3 == nullptr || corner4 == nullptr ||
      score == nullptr || index < 0) {
    return kPceFaceBadArgument;
  }
  // The outputs are overwritten even on failure, with zeros where the library wrote nothing. An
  // index beyond the count is left to the library to refuse.
  PravFacePoint points[4] = {};
  int32_t local = 0;
  const int32_t r = PceFaceGetFace(context->result, index, &points[0], &points[1], &points[2], &points[3], &local);
  *corner1 = points[0];
  *corner2 = points[1];
  *corner3 = points[2];
  *corner4 = points[3];
  *score = local;
  return r;
}

int32_t PceFaceRelease(PceFaceContext* context) {
  if (context == nullptr) return kPceFaceBadArgument;
  if (context->result != nullptr) {
    // The handle is cleared only after its deletion succeeded; a failure returns with this handle
    // and the detector still set, ready for another attempt.
    if (int32_t r = PceFaceDeleteResult(context->result); r != 0) return r;
    context->result = nullptr;
  }
  if (context->detector != nullptr) {
    if (int32_t r = PceFaceDeleteDetector(context->detector); r != 0) return r;
    context->detector = nullptr;
  }
  if (int32_t r = PceFaceFreeWork(); r != 0) return r;
  if (context->started) {
    // Cleared before the stop, whose answer is ignored, so a repeated release cannot stop the
    // library twice for one start.
    context->started = 0;
    PceFaceTermLibrary(1);
  }
  return PceFaceReleaseLibrary();
}
