// Face detection on the reduced image: one configured detection run per
// pass, the face boxes from the library's corners, their skin colour, and
// the merge of faces seen twice.

#include "driver/jobctl/engine/analysis/PceAnalysis.h"
#include "driver/jobctl/engine/face/PceFaceCalls.h"
#include "driver/jobctl/engine/analysis/PceFacesAndRegions.h"
#include "driver/jobctl/engine/math/PceMath.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/PceTuning.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A zero or 2000 passes through, and the library codes -2, -3 and -4 become 2002, 2003 and 2004.
// Every other code, positive or negative, collapses to 2001, so 7 and -9 both end as 2001.
int32_t MapFaceCode(int32_t code) {
  if (code == 0 || code == kPceFaceNothing) return code;
  if (code > 0) return kPceFaceFailed;
  if (code == -2) return 2002;
  if (code == -3) return 2003;
  if (code == -4) return 2004;
  return kPceFaceFailed;
}

// The weights add up to 128, so the shift by 7 divides by their sum and white stays 255.
int32_t Luma(int32_t r, int32_t g, int32_t b) { return (76 * g + 38 * r + 14 * b) >> 7; }

// The threshold handed to the library for this pass.
int32_t PassThreshold(const PceTuning* t, int32_t facePass) {
  // With the tuning flag both passes use the same value: 1000 when forced, else the tuned
  // threshold. Without it the tuned threshold serves only the second pass, and the first runs at
  // 1000.
  if (t->flags & kPceTuneFaceThresholdFromTuning) {
    return (t->flags & kPceTuneForceFaceThreshold) ? 1000 : t->faceThreshold;
  }
  return facePass == 1 ? t->faceThreshold : 1000;
}

// Stops at the first setter that fails and returns the library's raw code; the caller maps it and
// releases the context.
int32_t Configure(const PceTuning* t, int32_t facePass, PceFaceContext* c) {
  // Set before the next call, which receives nothing but the context.
  c->value18 = t->faceParameter;
  if (int32_t r = PceFaceSetParam18(c); r != 0) return r;
  if (int32_t r = PceFaceSetParam30(c, t->faceByteParameter & 0xFF); r != 0) return r;
  if (int32_t r = PceFaceSetParam48(c, t->faceSmallest, t->faceLargest); r != 0) return r;
  if (int32_t r = PceFaceSetParam32(c, t->faceMode); r != 0) return r;
  if (int32_t r = PceFaceSetParam40(c, t->faceSearchRect); r != 0) return r;
  if (int32_t r = PceFaceSetParam42(c, PassThreshold(t, facePass)); r != 0) return r;
  return PceFaceSetParam34(c, t->faceSecondParameter);
}

// Corners 0 and 3 are diagonally opposite, since the width runs from corner 0 to 1 and the height
// from 0 to 2. Their midpoint is therefore the centre of a turned box too.
void Centre(const int32_t corners[4][2], int32_t* x, int32_t* y) {
  *x = (corners[0][0] + corners[3][0]) / 2;
  *y = (corners[0][1] + corners[3][1]) / 2;
}

// Stores a new face, or replaces a stored one that shows the same face when
// the new one is more certain.
void MergeFace(const PceFaceRecord& face, PceAnalysisResult* result) {
  int32_t x = 0;
  int32_t y = 0;
  Centre(face.corners, &x, &y);
  // The first stored face that is near enough decides the outcome; later ones are not compared.
  for (int32_t k = 0; k < result->faceCount; ++k) {
    PceFaceRecord& stored = result->faces[k];
    int32_t sx = 0;
    int32_t sy = 0;
    Centre(stored.corners, &sx, &sy);
    // Mean of the larger width and the larger height. Widths 40 and 60 with heights 50 and 44 give
    // (60 + 50) / 2 = 55.
    const int64_t d = (std::max(face.width, stored.width) + std::max(face.height, stored.height)) / 2;
    const int64_t dx = x - sx;
    const int64_t dy = y - sy;
    // The same face when the centres are at most d / 2 apart, compared as squares to avoid a root.
    // With d = 55 the limit is 756, so an offset of 20 and 18 (724) still matches.
    if (dx * dx + dy * dy <= d * d / 4) {
      // On equal confidence the stored face stays. A less certain newcomer is dropped, not
      // appended.
      if (face.confidence > stored.confidence) stored = face;
      return;
    }
  }
  // There is no bounds check here: the loop in PceDetectFaces tests for a free slot before each
  // face, and one face adds at most one entry.
  result->faces[result->faceCount++] = face;
}

// The fraction is cut off, so offsets of 3 and 4 give 5, and 1 and 1 give 1.
int32_t Distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return static_cast<int32_t>(std::hypot(static_cast<double>(x2 - x1), static_cast<double>(y2 - y1)));
}

// Reads one face of the library and keeps it when its skin colour holds.
void TakeFace(const PceTuning* t, PceAnalysisWork* w, PceAnalysisResult* result, PceFaceContext* c, int32_t index,
              int32_t* failures) {
  PravFacePoint points[4] = {};
  int32_t confidence = 0;
  // A face whose corners cannot be read is skipped without counting as a failure.
  if (PceFaceGetCorners(c, index, &points[0], &points[1], &points[2], &points[3], &confidence) != 0) return;
  PceFaceRecord face{};
  for (int32_t k = 0; k < 4; ++k) {
    // The upper limit is the column count itself, so a corner may lie one past the last pixel.
    // PceSampleSkin clamps again before it reads.
    face.corners[k][0] = std::clamp(points[k].x, 0, w->reducedColumns);
    face.corners[k][1] = std::clamp(points[k].y, 0, w->reducedRows);
  }
  int32_t top = 0;
  int32_t bottom = 0;
  int32_t left = 0;
  int32_t right = 0;
  PceFaceCorners(face.corners, &top, &bottom, &left, &right);
  // Width and height are measured along the face's own edges, so for a turned face they differ
  // from the extents of the upright box computed above.
  face.width = Distance(face.corners[0][0], face.corners[0][1], face.corners[1][0], face.corners[1][1]);
  face.height = Distance(face.corners[0][0], face.corners[0][1], face.corners[2][0], face.corners[2][1]);
  int32_t skin[4] = {};
  // The count of earlier failures in this pass goes in because it influences whether the stricter
  // skin check applies.
  if (PceSampleSkin(t, w, result, top, bottom, left, right, face.width, face.height, skin, *failures) != 0) {
    ++*failures;
    return;
  }
  int32_t hue = 0;
  int32_t value = 0;
  int32_t saturation = 0;
  PceRgbToHsv(static_cast<uint8_t>(skin[1]), static_cast<uint8_t>(skin[2]), static_cast<uint8_t>(skin[3]), &hue,
              &value, &saturation);
  // A mean colour with a negative hue drops the face, but unlike a sampling error it leaves the
  // failure count alone.
  if (hue < 0) return;
  face.area = face.width * face.height;
  face.confidence = confidence;
  face.skinLuma = skin[0];
  face.skinRed = skin[1];
  face.skinGreen = skin[2];
  face.skinBlue = skin[3];
  MergeFace(face, result);
}

// The hue may lie in either range, while the saturation must always lie in its own. All limits are
// inclusive.
bool InSkinCheck(const PceTuning* t, int32_t hue, int32_t saturation) {
  const bool hueA = hue >= t->skinCheckHueA.low && hue <= t->skinCheckHueA.high;
  const bool hueB = hue >= t->skinCheckHueB.low && hue <= t->skinCheckHueB.high;
  return (hueA || hueB) && saturation >= t->skinCheckSaturation.low && saturation <= t->skinCheckSaturation.high;
}

} // namespace

void PceFaceCorners(const int32_t c[4][2], int32_t* top, int32_t* bottom, int32_t* left, int32_t* right) {
  const int32_t x1 = c[0][0], y1 = c[0][1], x2 = c[1][0], y2 = c[1][1];
  const int32_t x3 = c[2][0], y3 = c[2][1], x4 = c[3][0], y4 = c[3][1];
  // The direction of the edge from corner 1 to corner 3 tells which corner is outermost on each
  // side. Corners (30,10), (50,30), (10,30), (30,50) take this branch and give top 10, bottom 50,
  // left 10, right 50.
  if (x1 > x3 && y3 > y1) {
    *top = y1, *bottom = y4, *left = x3, *right = x2;
  } else if (x1 > x3) {
    *top = y3, *bottom = y2, *left = x4, *right = x1;
  } else if (x1 < x3 && y3 > y1) {
    *top = y2, *bottom = y3, *left = x1, *right = x4;
  } else if (x1 < x3) {
    *top = y4, *bottom = y1, *left = x2, *right = x3;
  } else {
    *top = y1, *bottom = y3, *left = x1, *right = x2;
  }
}

int32_t PceSampleSkin(const PceTuning* t, PceAnalysisWork* w, PceAnalysisResult* result, int32_t top, int32_t bottom,
                      int32_t left, int32_t right, int32_t width, int32_t height, int32_t out[4], int32_t failures) {
  if (top < 0 || bottom < 0 || left < 0 || right < 0 || out == nullptr) return 1001;
  if (t == nullptr) return 1003;
  if (result == nullptr || w->regionScratch == nullptr) return 1005;
  // The scratch record must be attached to the work data before detection starts;
  // PceAnalyseFacesAndRegions does that.
  auto* s = static_cast<PceRegionScratch*>(w->regionScratch);

  // The centre of the box: four fifths of each side, unless that is small.
  int32_t windowTop = top;
  int32_t windowBottom = bottom;
  // Half the window height. A box from 10 to 60 with height 50 gives 20 and a window from 15 to
  // 55. Height 18 gives 7, and as 14 is not above 15 the whole box is used.
  const int32_t halfDown = (height / 2 * 4) / 5;
  if (2 * halfDown > 15) {
    const int32_t m = bottom - (bottom - top) / 2;
    windowTop = m - halfDown;
    windowBottom = m + halfDown;
  }
  int32_t windowLeft = left;
  int32_t windowRight = right;
  const int32_t halfAcross = (width / 2 * 4) / 5;
  if (!(2 * halfAcross < 16)) {
    const int32_t m = right - (right - left) / 2;
    windowLeft = m - halfAcross;
    windowRight = m + halfAcross;
  }
  // Steps are in 1/256 of a pixel so that 16 samples spread evenly. A window of 40 rows gives 640,
  // or 2.5 rows; adding 128 rounds, so the offsets run 0, 3, 5 up to 38.
  const int32_t stepDown = ((windowBottom - windowTop) << 8) / 16;
  const int32_t stepAcross = ((windowRight - windowLeft) << 8) / 16;
  for (int32_t j = 0; j < 16; ++j) {
    const int32_t row = std::clamp(windowTop + ((128 + j * stepDown) >> 8), 0, w->reducedRows - 1);
    for (int32_t i = 0; i < 16; ++i) {
      const int32_t column = std::clamp(windowLeft + ((128 + i * stepAcross) >> 8), 0, w->reducedColumns - 1);
      const uint8_t* p = w->reducedImage + static_cast<int64_t>(row) * w->reducedStride + 3 * column;
      const int32_t y = Luma(p[2], p[1], p[0]);
      // Pure black and clipped white say nothing about skin colour. Their slot is not written and
      // keeps what it held before.
      if (y == 0 || y == 255) continue;
      s->skinLuma[16 * j + i] = static_cast<uint8_t>(y);
      s->skinRed[16 * j + i] = p[2];
      s->skinGreen[16 * j + i] = p[1];
      s->skinBlue[16 * j + i] = p[0];
    }
  }

  int32_t referenceHue = 0;
  int32_t referenceValue = 0;
  int32_t referenceSaturation = 0;
  PceRgbToHsv(185, 143, 118, &referenceHue, &referenceValue, &referenceSaturation);
  const int64_t sr = referenceSaturation;
  int64_t sums[4] = {};
  int32_t count = 0;
  for (int32_t k = 0; k < kPceSkinSamples; ++k) {
    int32_t hue = 0;
    int32_t value = 0;
    int32_t saturation = 0;
    PceRgbToHsv(s->skinRed[k], s->skinGreen[k], s->skinBlue[k], &hue, &value, &saturation);
    if (hue < 0 || value < 10) continue;
    // Brings the hue difference into 0 to 359; hue 10 against a reference of 30 gives 340.
    const int32_t d = ((hue - referenceHue) % 360 + 360) % 360;
    const double radians = d * std::numbers::pi / 180.0;
    const int64_t x = static_cast<int64_t>(saturation * std::cos(radians));
    const int64_t y = static_cast<int64_t>(saturation * std::sin(radians));
    // Hue difference and saturation are taken as polar coordinates with the reference colour at
    // (sr, 0). Samples strictly inside an ellipse around it are kept, reaching 2 * sr along the
    // reference hue and sr across it.
    if ((x - sr) * (x - sr) + 4 * y * y >= 4 * sr * sr) continue;
    sums[0] += s->skinLuma[k];
    sums[1] += s->skinRed[k];
    sums[2] += s->skinGreen[k];
    sums[3] += s->skinBlue[k];
    ++count;
  }
  // Cleared before any return below, because skipped samples write nothing and the next face would
  // otherwise average colours left from this one.
  PceMemZero(s->skinLuma, sizeof s->skinLuma);
  PceMemZero(s->skinRed, sizeof s->skinRed);
  PceMemZero(s->skinGreen, sizeof s->skinGreen);
  PceMemZero(s->skinBlue, sizeof s->skinBlue);
  // At least 51 samples must remain, which also rules out a division by zero.
  if (count <= 50) return 1004;
  for (int32_t k = 0; k < 4; ++k) out[k] = static_cast<int32_t>(sums[k] / count);
  // The tuned skin ranges apply only when the stored faces outnumber this pass's failures by at
  // least two. The means are already in out when this check rejects them.
  if (result->faceCount - failures > 1) {
    int32_t hue = 0;
    int32_t value = 0;
    int32_t saturation = 0;
    PceRgbToHsv(static_cast<uint8_t>(out[1]), static_cast<uint8_t>(out[2]), static_cast<uint8_t>(out[3]), &hue,
                &value, &saturation);
    if (!InSkinCheck(t, hue, saturation)) return 1004;
  }
  return 0;
}

// Adds to the faces already in the result and never resets their count, which lets a second pass
// merge with the first.
int32_t PceDetectFaces(const PceTuning* t, PceAnalysisWork* w, PceAnalysisResult* result) {
  if (!t->faceEnabled) return 0;
  const bool onLuma = (t->flags & kPceTuneFaceOnLuma) != 0;
  if (w->reducedImage == nullptr || (onLuma && w->lumaCopy == nullptr)) return kPceFaceNothing;
  PceFaceContext context{};
  // Each early exit after this point goes through here, so the context is released once and the
  // first error is the one reported.
  auto end = [&context](int32_t code) {
    PceFaceRelease(&context);
    return MapFaceCode(code);
  };
  if (int32_t r = PceFaceStart(&context); r != 0) return end(r);
  if (int32_t r = PceFaceCreateDetector(&context); r != 0) return end(r);
  if (int32_t r = PceFaceCreateResult(&context); r != 0) return end(r);
  if (int32_t r = Configure(t, w->facePass, &context); r != 0) return end(r);
  const bool lumaPass = w->facePass == 1 && onLuma;
  const int32_t detected = PceFaceDetect(&context, lumaPass ? w->lumaCopy : w->reducedImage, w->reducedColumns,
                                         w->reducedRows, lumaPass ? 1 : 3);
  // Both 0 and 1 continue to the face count; other codes end the pass.
  if (detected != 0 && detected != 1) return end(detected);
  int32_t count = 0;
  if (int32_t r = PceFaceGetCount(&context, &count); r != 0) return end(r);
  int32_t failures = 0;
  for (int32_t i = 0; i < count && result->faceCount < kPceMaxFaces; ++i) {
    TakeFace(t, w, result, &context, i, &failures);
  }
  // A failing release becomes the result of the pass, although the faces found stay stored.
  return MapFaceCode(PceFaceRelease(&context));
}
