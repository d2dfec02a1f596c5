#pragma once
// A screenshot or a printed sheet as plain RGB pixels, with the few
// measures the journey makes on them: how many colours, where the ink is,
// how much of it differs from another picture.

#include <cstdint>
#include <string>
#include <vector>

namespace journey {

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  int CentreX() const { return (left + right) / 2; }
  int CentreY() const { return (top + bottom) / 2; }
};

class Picture {
 public:
  Picture() = default;
  Picture(int width, int height, std::uint32_t fill = 0xFFFFFF);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  bool Empty() const { return m_width == 0 || m_height == 0; }
  // 0xRRGGBB.
  std::uint32_t Pixel(int x, int y) const { return m_pixels[static_cast<std::size_t>(y) * m_width + x]; }
  void SetPixel(int x, int y, std::uint32_t rgb) { m_pixels[static_cast<std::size_t>(y) * m_width + x] = rgb; }

  // The part inside `box` (clipped to the picture).
  Picture Crop(const Box& box) const;
  // How many different colours the picture has, counted up to `limit`.
  std::size_t Colours(std::size_t limit = 256) const;
  // The box around the pixels for which `ink` holds; empty when none does.
  template <typename Test>
  Box InkBox(Test ink) const {
    Box box{m_width, m_height, -1, -1};
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x)
        if (ink(Pixel(x, y))) {
          if (x < box.left) box.left = x;
          if (y < box.top) box.top = y;
          if (x + 1 > box.right) box.right = x + 1;
          if (y + 1 > box.bottom) box.bottom = y + 1;
        }
    return box.right < 0 ? Box{} : box;
  }
  template <typename Test>
  std::size_t Count(Test test) const {
    std::size_t n = 0;
    for (std::uint32_t p : m_pixels) n += test(p) ? 1 : 0;
    return n;
  }
  // How many pixels differ from the same place of `other` (all of them
  // when the sizes differ), leaving out those inside `except`.
  std::size_t Differing(const Picture& other, const Box& except = Box{}) const;
  bool WritePng(const std::string& path) const;

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<std::uint32_t> m_pixels;
};

inline int Red(std::uint32_t rgb) { return static_cast<int>(rgb >> 16 & 0xFF); }
inline int Green(std::uint32_t rgb) { return static_cast<int>(rgb >> 8 & 0xFF); }
inline int Blue(std::uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }
inline bool IsDark(std::uint32_t rgb) { return Red(rgb) + Green(rgb) + Blue(rgb) < 3 * 128; }

}  // namespace journey
