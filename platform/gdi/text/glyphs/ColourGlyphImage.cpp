/*
 * Resamples a colour glyph's picture onto device pixels with cairo. Pieces first bounds the placed
 * picture and cuts the visible part into bands; an image is then constructed for each band, and
 * its pixels or their alpha are read from it. Both steps use the same placement, so neighbouring
 * bands join without a shift. An image that could not be set up keeps zero dimensions and reports
 * Empty().
 */
#include "platform/gdi/text/glyphs/ColourGlyphImage.h"

#include <algorithm>

#include <cairo.h>

#include "platform/gdi/text/glyphs/InkPieces.h"

namespace {

// The rows of one band (some 32 MB at the widest).
constexpr LONG kBandRows = 256;

// The picture's pixels to the device's, for a surface whose first pixel is
// device pixel (left, top): pixel x of the device covers [x - 0.5, x + 0.5).
cairo_matrix_t PictureToSurface(const GlyphTransform& t, LONG left, LONG top) {
  cairo_matrix_t m;
  // The half pixel moves device pixel centres onto cairo's, which lie at .5: with left = 10,
  // device x = 10 lands on 0.5, the middle of the first column.
  cairo_matrix_init(&m, t.xx, t.yx, t.xy, t.yy, t.dx + 0.5 - left, t.dy + 0.5 - top);
  return m;
}

}  // namespace

std::vector<RECT> ColourGlyphImage::Pieces(const PlacedColourGlyph& glyph, const RECT& limit) {
  const ColourGlyphPicture& picture = *glyph.picture;
  const double corners[4][2] = {{0, 0},
                                {static_cast<double>(picture.width), 0},
                                {0, static_cast<double>(picture.height)},
                                {static_cast<double>(picture.width), static_cast<double>(picture.height)}};
  // The first corner replaces these zeros; keeping them would stretch the box to the page origin
  // for a glyph placed far from it.
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    double x = corners[i][0], y = corners[i][1];
    glyph.toPage.Apply(x, y);
    minX = i == 0 ? x : std::min(minX, x);
    maxX = i == 0 ? x : std::max(maxX, x);
    minY = i == 0 ? y : std::min(minY, y);
    maxY = i == 0 ? y : std::max(maxY, y);
  }
  return InkPieces(minX, minY, maxX, maxY, limit, kBandRows);
}

ColourGlyphImage::ColourGlyphImage(const PlacedColourGlyph& glyph, const RECT& piece) {
  const ColourGlyphPicture& picture = *glyph.picture;
  if (picture.width <= 0 || picture.height <= 0 || piece.right <= piece.left || piece.bottom <= piece.top) return;
  cairo_matrix_t toPicture = PictureToSurface(glyph.toPage, piece.left, piece.top);
  // A cairo pattern matrix maps from the target to the source, hence the inverse. A placement that
  // flattens the picture to a line has none, and the image stays empty.
  if (cairo_matrix_invert(&toPicture) != CAIRO_STATUS_SUCCESS) return;
  m_x = piece.left;
  m_y = piece.top;
  m_width = piece.right - piece.left;
  m_height = piece.bottom - piece.top;
  // Zero is transparent, so pixels the picture does not reach stay clear. cairo draws straight
  // into this vector, which must not be resized until the target surface is destroyed.
  m_pixels.assign(static_cast<std::size_t>(m_width) * m_height, 0);
  cairo_surface_t* target = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(m_pixels.data()),
                                                                CAIRO_FORMAT_ARGB32, m_width, m_height, m_width * 4);
  // cairo only reads the source picture.
  cairo_surface_t* source = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(picture.pixels.data())), CAIRO_FORMAT_ARGB32,
      picture.width, picture.height, picture.width * 4);
  cairo_t* cr = cairo_create(target);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
  cairo_pattern_set_matrix(pattern, &toPicture);
  // Shrunk to a few pixels on the screen, the picture needs its pixels
  // averaged, not picked.
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
  cairo_set_source(cr, pattern);
  cairo_paint(cr);
  cairo_pattern_destroy(pattern);
  cairo_destroy(cr);
  cairo_surface_destroy(source);
  // Pending drawing has to reach m_pixels before they are read.
  cairo_surface_flush(target);
  cairo_surface_destroy(target);
}

std::vector<BYTE> ColourGlyphImage::Coverage() const {
  std::vector<BYTE> coverage(m_pixels.size());
  std::transform(m_pixels.begin(), m_pixels.end(), coverage.begin(),
                 [](uint32_t p) { return static_cast<BYTE>(p >> 24); });
  return coverage;
}
