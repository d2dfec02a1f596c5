#include "driver/jobctl/job/output/JcColourAdjustment.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/base/types/ByteOrder.h"

namespace {

// Where the DEVMODE keeps them (the private part's mode row).
constexpr std::size_t kColourAt = 92;             // dmColor: 1 monochrome, 2 colour
constexpr std::size_t kMethodAt = 344;            // the colour-adjustment method: 0 "Adjust"
constexpr std::size_t kRenderingAt = 346;         // the colour list's choice
constexpr std::size_t kToneAt = 350;              // the gamma list's value in 1/100, 0 when none was chosen
constexpr std::size_t kAdjustmentsAt = 372;       // six i16: brightness, contrast, saturation, cyan,
                                                  // magenta, yellow (the inks stored negated)
constexpr std::size_t kDevModeBytes = 1016;
constexpr LONG kAdjustMethod = 0;
constexpr LONG kLimit = 25;                       // the pages' adjustments run from -25 to +25
// The gamma the sheet is rendered for: the first of the list, which the
// shipped models' pages show while none is chosen.
constexpr double kRenderedGamma = 1.5;
// The colour list: "Vivid" prints colours a third more saturated than the
// standard rendering, "Natural" a quarter less; every other choice (the
// pages start on "Automatic", and each paper's own choice) prints the
// standard one.
constexpr LONG kVividRendering = 1;
constexpr LONG kNaturalRendering = 2;
constexpr double kVividSaturation = 4.0 / 3.0;
constexpr double kNaturalSaturation = 0.75;

LONG Adjustment(const BYTE* devMode, int index) {
  const LONG stored = static_cast<SHORT>(LoadLE16(devMode + kAdjustmentsAt + 2 * index));
  const LONG shown = index < 3 ? stored : -stored;
  // Anything beyond the pages' range (the placeholder of a field left
  // with only a sign) adjusts nothing.
  return shown >= -kLimit && shown <= kLimit ? shown : 0;
}

// A step of an adjustment: +25 doubles by the square root of 2, -25 halves
// by it.
double Step(LONG value) { return std::exp2(value / 50.0); }

}  // namespace

JcColourAdjustment::JcColourAdjustment(const BYTE* devMode) {
  if (!devMode || LoadLE16(devMode + 68) + LoadLE16(devMode + 70) < kDevModeBytes ||
      LoadLE16(devMode + kMethodAt) != kAdjustMethod) {
    return;
  }
  const bool colour = static_cast<SHORT>(LoadLE16(devMode + kColourAt)) != 1;
  const LONG tone = LoadLE16(devMode + kToneAt);
  // Pictures made for a higher gamma hold lighter values for the same
  // tone: their midtones are printed darker.
  const double gamma = tone >= 100 && tone <= 300 ? tone / 100.0 / kRenderedGamma : 1.0;
  const double brightness = 1.0 / Step(Adjustment(devMode, 0));
  const double contrast = Step(Adjustment(devMode, 1));
  double saturation = 1.0;
  double inks[3] = {1.0, 1.0, 1.0};
  if (colour) {
    saturation = Step(Adjustment(devMode, 2));
    const LONG rendering = LoadLE16(devMode + kRenderingAt);
    if (rendering == kVividRendering) saturation *= kVividSaturation;
    if (rendering == kNaturalRendering) saturation *= kNaturalSaturation;
    for (int c = 0; c < 3; ++c) inks[c] = Step(Adjustment(devMode, 3 + c));
  }
  m_saturation = static_cast<int>(std::lround(256 * saturation));
  m_active = m_saturation != 256;
  for (int c = 0; c < 3; ++c) {
    for (int v = 0; v < 256; ++v) {
      double x = std::pow(v / 255.0, gamma * brightness);
      // Contrast steepens (or flattens) the curve about its middle, its
      // ends staying black and white.
      const double up = std::pow(x, contrast), down = std::pow(1.0 - x, contrast);
      x = up + down > 0 ? up / (up + down) : x;
      // The channel's ink (cyan for red, magenta for green, yellow for
      // blue) is laid down in proportion: white paper gets none.
      x = 1.0 - std::min(1.0, (1.0 - x) * inks[c]);
      m_curves[c][v] = static_cast<BYTE>(std::lround(std::clamp(x, 0.0, 1.0) * 255));
      m_active = m_active || m_curves[c][v] != v;
    }
  }
}

void JcColourAdjustment::AdjustPixel(BYTE* rgb) const {
  int r = m_curves[0][rgb[0]], g = m_curves[1][rgb[1]], b = m_curves[2][rgb[2]];
  if (m_saturation != 256) {
    // Away from (or toward) the pixel's grey of the same lightness.
    const int y = (r * 77 + g * 151 + b * 28 + 128) >> 8;
    const auto gain = [&](int v) { return std::clamp(y + ((v - y) * m_saturation + 128) / 256, 0, 255); };
    r = gain(r), g = gain(g), b = gain(b);
  }
  rgb[0] = static_cast<BYTE>(r);
  rgb[1] = static_cast<BYTE>(g);
  rgb[2] = static_cast<BYTE>(b);
}

const BYTE* JcColourAdjustment::AdjustUnit(const BYTE* pixels, DWORD rowBytes, DWORD rows, LONG left, LONG top,
                                           LONG right, LONG bottom) {
  try {
    m_unit.resize(std::size_t{rowBytes} * rows);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  const LONG width = static_cast<LONG>(rowBytes / 4);
  left = std::clamp<LONG>(left, 0, width);
  right = std::clamp<LONG>(right, left, width);
  top = std::clamp<LONG>(top, 0, static_cast<LONG>(rows));
  bottom = std::clamp<LONG>(bottom, top, static_cast<LONG>(rows));
  for (LONG y = top; y < bottom; ++y) {
    const std::size_t at = std::size_t{rowBytes} * static_cast<std::size_t>(y);
    std::memcpy(m_unit.data() + at, pixels + at, rowBytes);
    for (LONG x = left; x < right; ++x) AdjustPixel(m_unit.data() + at + 4 * static_cast<std::size_t>(x));
  }
  return m_unit.data();
}
