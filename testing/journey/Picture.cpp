/*
 * Holds a picture as one row-major array of 32-bit pixels, cuts parts out of it, measures it and
 * saves it through cairo. Comparisons use all 32 bits of a pixel, though the PNG ignores the upper
 * eight.
 */
#include "testing/journey/Picture.h"

#include <cairo.h>

#include <algorithm>
#include <unordered_set>

namespace journey {

Picture::Picture(int width, int height, std::uint32_t fill)
    : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width) * height, fill) {}

Picture Picture::Crop(const Box& box) const {
  // Clamping right to at least left makes an inverted or outside box empty, never negative: at
  // width 100, -5..30 gives 0..30 and 120..150 gives 100..100.
  const int left = std::clamp(box.left, 0, m_width), right = std::clamp(box.right, left, m_width);
  const int top = std::clamp(box.top, 0, m_height), bottom = std::clamp(box.bottom, top, m_height);
  Picture part(right - left, bottom - top);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) part.SetPixel(x - left, y - top, Pixel(x, y));
  return part;
}

std::size_t Picture::Colours(std::size_t limit) const {
  std::unordered_set<std::uint32_t> seen;
  for (std::uint32_t p : m_pixels) {
    seen.insert(p);
    // Stops early, so a result equal to the limit means at least that many.
    if (seen.size() >= limit) break;
  }
  return seen.size();
}

std::size_t Picture::Differing(const Picture& other, const Box& except) const {
  // Sizes that differ count as every pixel differing, `except` included.
  if (other.m_width != m_width || other.m_height != m_height) return m_pixels.size();
  std::size_t n = 0;
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x)
      if (!except.Contains(x, y) && Pixel(x, y) != other.Pixel(x, y)) ++n;
  return n;
}

bool Picture::WritePng(const std::string& path) const {
  if (Empty()) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, m_width, m_height);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Copied row by row because cairo's stride is in bytes and may include padding.
  for (int y = 0; y < m_height; ++y)
    std::copy_n(m_pixels.data() + static_cast<std::size_t>(y) * m_width, m_width,
                reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride));
  cairo_surface_mark_dirty(surface);
  const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

}  // namespace journey
