#pragma once
// A synthetic photograph for tests and benchmarks: smooth, overlapping colour
// waves that give every channel a wide spread of tones and a range of hues
// and saturations, generated line by line so that no whole image is held.

#include <cmath>
#include <cstdint>
#include <vector>

class SyntheticPhoto {
 public:
  SyntheticPhoto(int32_t width, int32_t height, bool monochrome = false)
      : width_(width), height_(height), monochrome_(monochrome) {}

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }

  // Row y as 3-byte pixels in red, green, blue order (pixel format 1).
  void Row(int32_t y, uint8_t* out) const {
    const double fy = static_cast<double>(y) / height_;
    for (int32_t x = 0; x < width_; ++x) {
      const double fx = static_cast<double>(x) / width_;
      const double base = 124 + 96 * std::sin(fx * 4.3 + fy * 3.1);
      const double r = base + 45 * std::sin(fx * 7.1 + fy * 2.3);
      const double g = base + 40 * std::sin(fy * 6.3 + fx * 1.7 + 1.0);
      const double b = base + 45 * std::sin((fx + fy) * 5.2 + 2.0);
      uint8_t* p = out + 3 * x;
      if (monochrome_) {
        p[0] = p[1] = p[2] = Clamp((r + g) / 2);
      } else {
        p[0] = Clamp(r);
        p[1] = Clamp(g);
        p[2] = Clamp(b);
      }
    }
  }

  std::vector<uint8_t> Rows(int32_t top, int32_t count) const {
    std::vector<uint8_t> band(static_cast<size_t>(width_) * 3 * count);
    for (int32_t y = 0; y < count; ++y) Row(top + y, band.data() + static_cast<size_t>(y) * width_ * 3);
    return band;
  }

 private:
  static uint8_t Clamp(double v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

  int32_t width_;
  int32_t height_;
  bool monochrome_;
};
