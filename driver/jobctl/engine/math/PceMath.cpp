/*
 * Stateless helpers over arrays the caller owns. PceBuildPowerTable finds powers by comparing
 * logarithms from PceLn5000 rather than raising anything. PceSplineSolve fills the m that
 * PceSplineEval then reads with the same knots, and it alone takes memory, given back before it
 * returns. The range statistics read start > end as a range that wraps round at length, and the
 * variance takes its mean from PceRangeMean.
 */
#include "driver/jobctl/engine/math/PceMath.h"

#include "driver/jobctl/engine/PceDecidedParams.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/PceTuning.h"

#include <algorithm>

const int32_t PceLnTable[97] = {
    3466,  5493,  8047,  9730,  11989, 12825, 14166, 14722, 15677, 16836, 17170, 18055,
    18568, 18806, 19251, 19851, 20388, 20554, 21023, 21313, 21452, 21847, 22094, 22443,
    22874, 23076, 23174, 23364, 23457, 23637, 24221, 24376, 24600, 24672, 25020, 25086,
    25281, 25469, 25590, 25766, 25937, 25992, 26261, 26313, 26416, 26467, 26759, 27036,
    27125, 27169, 27255, 27382, 27424, 27627, 27745, 27861, 27974, 28011, 28120, 28192,
    28227, 28401, 28634, 28699, 28731, 28795, 29011, 29100, 29247, 29275, 29332, 29417,
    29527, 29608, 29688, 29740, 29818, 29920, 29970, 30069, 30189, 30213, 30331, 30354,
    30422, 30468, 30535, 30623, 30667, 30689, 30732, 30859, 30941, 30982, 31063, 31103,
    31162,
};

namespace {

// Same order as the first nine entries of PceLnTable, which PceLn5000 indexes alongside.
constexpr int32_t kSmallPrimes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23};
constexpr int32_t kLargestTablePrime = 509;
constexpr int32_t kFirstWalkIndex = 9; // table index of 29

bool HasSmallOddFactor(int32_t j) {
  for (int32_t p : kSmallPrimes) {
    if (p != 2 && j % p == 0) return true;
  }
  return false;
}

} // namespace

// Divides out the primes up to 23, adding a logarithm for each, then looks up the rest as one
// prime: 12 = 2 x 2 x 3 gives 3466 + 3466 + 5493 = 12425. Zero would never leave the division
// loop, hence n >= 1.
int32_t PceLn5000(int32_t n) {
  int32_t sum = 0;
  for (int32_t k = 0; k < 9; ++k) {
    while (n % kSmallPrimes[k] == 0) {
      n /= kSmallPrimes[k];
      sum += PceLnTable[k];
    }
    if (n == 1) return sum;
  }
  // Every odd number up to 509 without a factor up to 23 is prime (29 x 29 > 509).
  int32_t index = kFirstWalkIndex;
  for (int32_t j = 29; j <= kLargestTablePrime; j += 2) {
    if (j == n) return sum + PceLnTable[index];
    if (!HasSmallOddFactor(j)) ++index;
  }
  return sum;
}

// For each i, finds the smallest odd d = 2v + 1 whose scaled logarithm passes that of i; d / 2 is
// the midpoint between v and v + 1, so v is the rounded power. With a = 2048 and i = 2 the limit
// is 7098368; d = 3 gives 4136296 and d = 5 gives 9366888, so out[2] = 2.
void PceBuildPowerTable(int32_t a, int32_t out[256]) {
  out[0] = 0;
  out[255] = 255;
  const int64_t c = int64_t{a} * 27706 - 63855256;
  int32_t d = 1;
  int64_t e = c;
  // d carries over from one i to the next, since the limit rises with i when a is positive; one
  // sweep serves the whole table.
  for (int32_t i = 1; i <= 254; ++i) {
    const int64_t limit = int64_t{a} * PceLn5000(i);
    // For a >= 0 the numerator never passes 511; the bound keeps a negative
    // exponent from sweeping on without end.
    while (e <= limit && d < 511) {
      d += 2;
      e = 2048 * int64_t{PceLn5000(d)} + c;
    }
    out[i] = (d - 1) / 2;
  }
}

// Needs n >= 2 and xs strictly rising, or a step width of 0 would divide. Knots (0,0), (10,10),
// (20,0) give m = 0, -0.05, 0.
int32_t PceSplineSolve(const int32_t* xs, const int32_t* ys, double* m, int32_t n) {
  auto* upper = static_cast<double*>(PceMemTake(sizeof(double) * static_cast<uint64_t>(n), 1));
  if (upper == nullptr) return 1107;
  auto* rhs = static_cast<double*>(PceMemTake(sizeof(double) * static_cast<uint64_t>(n), 1));
  if (rhs == nullptr) {
    PceMemRelease(upper);
    return 1107;
  }
  m[0] = 0.0;
  m[n - 1] = 0.0;
  // Forward elimination of the tridiagonal system of the interior knots.
  for (int32_t k = 1; k < n - 1; ++k) {
    const double hPrev = xs[k] - xs[k - 1];
    const double hNext = xs[k + 1] - xs[k];
    const double slopePrev = (ys[k] - ys[k - 1]) / hPrev;
    const double slopeNext = (ys[k + 1] - ys[k]) / hNext;
    // At k = 1 this row reads upper[0] and rhs[0], which must be 0 to match m[0] = 0.
    const double diagonal = 2.0 * (hPrev + hNext) - hPrev * upper[k - 1];
    upper[k] = hNext / diagonal;
    rhs[k] = (slopeNext - slopePrev - hPrev * rhs[k - 1]) / diagonal;
  }
  // Runs back from the last knot, as each m needs the one after it.
  for (int32_t k = n - 2; k >= 1; --k) m[k] = rhs[k] - upper[k] * m[k + 1];
  PceMemRelease(rhs);
  PceMemRelease(upper);
  return 0;
}

int32_t PceSplineEval(const int32_t* xs, const int32_t* ys, const double* m, int32_t n, int32_t x) {
  if (x < xs[0]) return ys[0] + (ys[1] - ys[0]) * (x - xs[0]) / (xs[1] - xs[0]);
  if (x > xs[n - 1]) {
    if (xs[n - 1] == xs[n - 2]) return 100000;
    return ys[n - 1] + (ys[n - 1] - ys[n - 2]) * (x - xs[n - 1]) / (xs[n - 1] - xs[n - 2]);
  }
  int32_t lo = 0;
  int32_t hi = n - 1;
  // Finds the first knot at or above x, so an inner knot is evaluated at the far end of the
  // segment before it.
  while (lo < hi) {
    const int32_t mid = (lo + hi) / 2;
    if (xs[mid] < x) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  const int32_t k = lo == 0 ? 0 : lo - 1;
  const double h = xs[k + 1] - xs[k];
  const double t = x - xs[k];
  const double s = (ys[k + 1] - ys[k]) / h;
  // Cubic in t by Horner's scheme. Knots (0,0), (10,10), (20,0) at x = 5: s = 1, value = (1.5 -
  // 0.125) x 5 = 6.875, returned as 7.
  const double value =
      ((s - (2.0 * m[k] + m[k + 1]) * h) + ((m[k + 1] - m[k]) * t / h + 3.0 * m[k]) * t) * t + ys[k];
  return static_cast<int32_t>(value + 0.5);
}

void PceRgbToHsv(uint8_t r, uint8_t g, uint8_t b, int32_t* hue, int32_t* value, int32_t* saturation) {
  const int32_t maximum = std::max({r, g, b});
  const int32_t minimum = std::min({r, g, b});
  *value = maximum;
  if (maximum == 0 || maximum == minimum) {
    *saturation = 0;
    *hue = -1;
    return;
  }
  const int32_t diff = maximum - minimum;
  *saturation = diff * 255 / maximum;
  // For 200, 100, 50 red leads, diff is 150, hue 50 x 60 / 150 = 20 and saturation 191. Red with
  // more blue than green goes negative and wraps: -2 becomes 358.
  int32_t h = 0;
  if (r == maximum) h = (g - b) * 60 / diff;
  if (g == maximum) h = (b - r) * 60 / diff + 120;
  if (b == maximum) h = (r - g) * 60 / diff + 240;
  if (h < 0) h += 360;
  if (h >= 360) h -= 360;
  *hue = h;
}

void PceHsvToRgb(int32_t hue, int32_t value, int32_t saturation, int32_t* r, int32_t* g, int32_t* b) {
  if (saturation == 0) {
    *r = *g = *b = value;
    return;
  }
  if (hue >= 360) hue -= 360;
  const int32_t sector = 6 * hue / 360;
  // f is the place within the 60-degree sector, in sixths of a degree. Hue 20, value 200,
  // saturation 191: sector 0, f = 120, p = 50, t = 100, so back to 200, 100, 50.
  const int32_t f = 6 * hue - 360 * sector;
  const int32_t p = value * (255 - saturation) / 255;
  const int32_t q = value * (255 - saturation * f / 360) / 255;
  const int32_t t = value * (255 - saturation * (360 - f) / 360) / 255;
  switch (sector) {
    case 0: *r = value; *g = t; *b = p; break;
    case 1: *r = q; *g = value; *b = p; break;
    case 2: *r = p; *g = value; *b = t; break;
    case 3: *r = p; *g = q; *b = value; break;
    case 4: *r = t; *g = p; *b = value; break;
    case 5: *r = value; *g = p; *b = q; break;
    default: break;
  }
}

int32_t PceHistMean(const uint32_t* hist, uint32_t total) {
  if (total == 0) return 0;
  uint32_t sum = 0;
  // Stays within 32 bits for up to 16843009 samples, even all at 255.
  for (uint32_t i = 0; i < 256; ++i) sum += i * hist[i];
  return static_cast<int32_t>(sum / total);
}

int32_t PceRangeMean(const uint32_t* hist, uint32_t /*ignored*/, int32_t length, int32_t start, int32_t end) {
  uint32_t weighted = 0;
  uint32_t count = 0;
  if (start <= end) {
    for (int32_t i = start; i < end; ++i) {
      weighted += static_cast<uint32_t>(i) * hist[i];
      count += hist[i];
    }
    return count == 0 ? 0 : static_cast<int32_t>(weighted / count);
  }
  for (int32_t i = start; i < length; ++i) {
    weighted += static_cast<uint32_t>(i) * hist[i];
    count += hist[i];
  }
  // Wrapped bins count as length + j to follow on from the upper part: with length 360, one sample
  // each at 358 and 8 gives 726 / 2 = 363, folded back to 3.
  for (int32_t j = 0; j < end; ++j) {
    weighted += static_cast<uint32_t>(length + j) * hist[j];
    count += hist[j];
  }
  if (count == 0) return 0;
  int32_t r = static_cast<int32_t>(weighted / count);
  if (r > length) r -= length;
  return r;
}

int32_t PceRangeVariance(const uint32_t* hist, uint32_t total, int32_t length, int32_t start, int32_t end) {
  const int32_t m = PceRangeMean(hist, total, length, start, end);
  auto square = [](int32_t d) { return static_cast<uint32_t>(d * d); };
  uint32_t sum = 0;
  // A wrapped range is measured on the side where the mean lies: with length 360 and mean 3, bin
  // 358 is -5 away, not 355.
  if (start <= end) {
    for (int32_t i = start; i < end; ++i) sum += hist[i] * square(i - m);
  } else if (start < m) {
    for (int32_t i = start; i < length; ++i) sum += hist[i] * square(i - m);
    for (int32_t j = 0; j < end; ++j) sum += hist[j] * square(j + length - m);
  } else {
    for (int32_t i = start; i < length; ++i) sum += hist[i] * square(i - m - length);
    for (int32_t j = 0; j < end; ++j) sum += hist[j] * square(j - m);
  }
  return total == 0 ? 0 : static_cast<int32_t>(sum / total);
}

// Returns the bin before the one where the running count first exceeds total / divisor, so it can
// be start - 1. With total 1000, divisor 100 and bins 6, 5 from 0, the count 11 passes 10 at bin 1
// and 0 is returned.
int32_t PceLowEndPoint(const uint32_t* hist, uint32_t total, uint32_t divisor, int32_t end, int32_t start,
                       int32_t wrapEnd) {
  if (divisor == 0) return 0;
  const uint32_t threshold = total / divisor;
  uint32_t sum = 0;
  for (int32_t i = start; i < end; ++i) {
    sum += hist[i];
    if (sum > threshold) return i - 1;
  }
  for (int32_t j = 0; j < wrapEnd; ++j) {
    sum += hist[j];
    if (sum > threshold) return j - 1;
  }
  return 0;
}

// Counts downwards and takes the bin above the one that passes; the count carries on from the
// first loop into the second.
int32_t PceHighEndPoint(const uint32_t* hist, uint32_t total, uint32_t divisor, int32_t top, int32_t low,
                        int32_t high) {
  if (divisor == 0) return 0;
  const uint32_t threshold = total / divisor;
  int32_t f = top;
  uint32_t sum = 0;
  bool found = false;
  for (int32_t i = high; i >= 0 && !found; --i) {
    sum += hist[i];
    if (sum > threshold) {
      f = i + 1;
      found = true;
    }
  }
  for (int32_t i = top - 1; i >= low && !found; --i) {
    sum += hist[i];
    if (sum > threshold) {
      f = i + 1;
      found = true;
    }
  }
  if (f > high) return high;
  if (f < low) return low;
  return f;
}

int32_t PceInColourRegion(const PceTuning* tuning, int32_t region, int32_t hue, int32_t saturation, int32_t value) {
  // Three blocks of eight ranges: hue at 0, saturation at 8, value at 16; low is in, high is out.
  const PceHueRange& hues = tuning->regionRanges[region];
  const PceHueRange& saturations = tuning->regionRanges[8 + region];
  const PceHueRange& values = tuning->regionRanges[16 + region];
  if (saturation < saturations.low || saturation >= saturations.high) return 0;
  if (value < values.low || value >= values.high) return 0;
  // Grey has no hue, so saturation and value alone admit it.
  if (saturation == 0 && hue == -1) return 1;
  // A low of 330 and a high of 30 accept 340 and 10 by wrapping through 0.
  if (hues.low > hues.high) return (hue >= hues.low || hue < hues.high) ? 1 : 0;
  return (hue >= hues.low && hue < hues.high) ? 1 : 0;
}

int32_t PceClampToneParams(PceDecidedParams* params) {
  if (params == nullptr) return 1202;
  auto clamp = [](int32_t& v, int32_t low, int32_t high) { v = std::clamp(v, low, high); };
  auto clampLanes = [&](int32_t (&lanes)[4]) {
    for (int32_t& v : lanes) clamp(v, -128, 127);
  };
  clampLanes(params->blackPoint);
  clampLanes(params->whiteReduction);
  clamp(params->contrast, -128, 127);
  clamp(params->brightness, -128, 127);
  clampLanes(params->highlightShift);
  clampLanes(params->channelOffset);
  clampLanes(params->saturation);
  clamp(params->sharpnessAmount, -128, 127);
  clamp(params->sharpnessRadius, -128, 127);
  clampLanes(params->greenShift);
  clampLanes(params->skyShift);
  clampLanes(params->skinShift);
  clampLanes(params->redShift);
  clamp(params->gammaAdjustment, -128, 127);
  clampLanes(params->cast);
  for (auto& curve : params->curveX) {
    for (int32_t& v : curve) clamp(v, 0, 255);
  }
  for (auto& curve : params->curveY) {
    for (int32_t& v : curve) clamp(v, 0, 255);
  }
  return 0;
}
