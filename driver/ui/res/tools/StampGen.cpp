// Writes the stamp pictures of the driver's user-interface resources: three
// black-on-white 24-bit bitmaps that the watermark settings measure and the
// driver prints as resource-library watermarks (type 16000, ids 16007 to
// 16009: 16001 plus their places in the watermark list).
// They are drawn here with plain geometry, anti-aliased by supersampling:
//   stamp1.bmp  a double ring with a five-pointed star (240 x 240)
//   stamp2.bmp  a rounded frame with a tick (320 x 160)
//   stamp3.bmp  a diamond with a cross bar (300 x 200)
//
// Usage: StampGen <output folder>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/processes/OutputFolderArgument.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSamples = 4;  // per axis

// Whether the point (x, y), in pixels of the picture, is ink.
using Shape = std::function<bool(double x, double y)>;

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

bool InPolygon(double x, double y, const std::vector<double>& xs, const std::vector<double>& ys) {
  bool inside = false;
  for (std::size_t i = 0, j = xs.size() - 1; i < xs.size(); j = i++)
    if ((ys[i] > y) != (ys[j] > y) && x < (xs[j] - xs[i]) * (y - ys[i]) / (ys[j] - ys[i]) + xs[i]) inside = !inside;
  return inside;
}

Shape RingStar(int size) {
  const double c = size / 2.0;
  std::vector<double> xs, ys;
  for (int i = 0; i < 10; ++i) {
    const double r = (i % 2 ? 0.16 : 0.38) * size;
    const double a = -kPi / 2 + i * kPi / 5;
    xs.push_back(c + r * std::cos(a));
    ys.push_back(c + r * std::sin(a));
  }
  return [=](double x, double y) {
    const double d = std::hypot(x - c, y - c);
    return (d > 0.44 * size && d < 0.48 * size) || (d > 0.40 * size && d < 0.42 * size) || InPolygon(x, y, xs, ys);
  };
}

Shape FrameTick(int width, int height) {
  return [=](double x, double y) {
    // The distance to a rounded rectangle inset by 12 pixels, radius 24.
    const double r = 24, inset = 12;
    const double qx = std::max(std::abs(x - width / 2.0) - (width / 2.0 - inset - r), 0.0);
    const double qy = std::max(std::abs(y - height / 2.0) - (height / 2.0 - inset - r), 0.0);
    const double edge = std::hypot(qx, qy) - r;
    const bool frame = edge > -10 && edge < 0;
    const double tick = std::min(SegmentDistance(x, y, width * 0.30, height * 0.52, width * 0.45, height * 0.72),
                                 SegmentDistance(x, y, width * 0.45, height * 0.72, width * 0.72, height * 0.28));
    return frame || tick < 11;
  };
}

Shape DiamondBar(int width, int height) {
  return [=](double x, double y) {
    const double u = std::abs(x - width / 2.0) / (width / 2.0 - 6), v = std::abs(y - height / 2.0) / (height / 2.0 - 6);
    const double d = u + v;
    return (d > 0.88 && d < 1.0) || (std::abs(y - height / 2.0) < 10 && u < 0.62);
  };
}

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A 24-bit bottom-up bitmap file of the shape, grey where a pixel is
// partly covered.
std::vector<std::uint8_t> Bitmap(int width, int height, const Shape& shape) {
  const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
  const std::uint32_t image = stride * static_cast<std::uint32_t>(height);
  std::vector<std::uint8_t> out;
  Put(out, 0x4D42, 2);
  Put(out, 54 + image, 4);
  Put(out, 0, 4);
  Put(out, 54, 4);
  Put(out, 40, 4);
  Put(out, static_cast<std::uint32_t>(width), 4);
  Put(out, static_cast<std::uint32_t>(height), 4);
  Put(out, 1, 2);
  Put(out, 24, 2);
  Put(out, 0, 4);
  Put(out, image, 4);
  Put(out, 2835, 4);
  Put(out, 2835, 4);
  Put(out, 0, 4);
  Put(out, 0, 4);
  for (int row = height - 1; row >= 0; --row) {
    for (int x = 0; x < width; ++x) {
      int covered = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
          if (shape(x + (sx + 0.5) / kSamples, row + (sy + 0.5) / kSamples)) ++covered;
      const auto grey = static_cast<std::uint8_t>(255 - 255 * covered / (kSamples * kSamples));
      for (int k = 0; k < 3; ++k) out.push_back(grey);
    }
    for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3; pad < stride; ++pad) out.push_back(0);
  }
  return out;
}

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string temporary = path + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    std::fprintf(stderr, "cannot write %s\n", temporary.c_str());
    return false;
  }
  const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !whole || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  const std::optional<std::string> folder =
      ReadOutputFolderArgument(argc, argv, "StampGen", "usage: StampGen <output folder>\n", &status);
  if (!folder) return status;
  const bool ok = Write(*folder + "/stamp1.bmp", Bitmap(240, 240, RingStar(240))) &&
                  Write(*folder + "/stamp2.bmp", Bitmap(320, 160, FrameTick(320, 160))) &&
                  Write(*folder + "/stamp3.bmp", Bitmap(300, 200, DiamondBar(300, 200)));
  return ok ? 0 : 1;
}
