/*
 * Fills glyph outlines into 8-bit coverage with cairo. Pieces bounds the path and splits the
 * visible part into surface-sized rectangles, and a mask is then constructed from the same path
 * for each of them. The finished rows are copied out, so the mask does not depend on the cairo
 * surface afterwards.
 */
#include "platform/gdi/text/glyphs/GlyphMask.h"

#include <algorithm>

#include <cairo.h>

#include "platform/gdi/text/glyphs/InkPieces.h"

std::vector<RECT> GlyphMask::Pieces(const std::vector<GlyphPathPoint>& path, const RECT& limit) {
  if (path.empty()) return {};
  // Curves lie inside their control points, so the points bound the ink.
  double minX = path[0].x, maxX = path[0].x, minY = path[0].y, maxY = path[0].y;
  for (const auto& p : path) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return InkPieces(minX, minY, maxX, maxY, limit, kMostSurfacePixels);
}

GlyphMask::GlyphMask(const std::vector<GlyphPathPoint>& path, const RECT& piece) {
  if (path.empty() || piece.right <= piece.left || piece.bottom <= piece.top) return;
  m_x = piece.left;
  m_y = piece.top;
  m_width = piece.right - piece.left;
  m_height = piece.bottom - piece.top;

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, m_width, m_height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    // Zero dimensions make Empty() true, so a failed surface looks like a mask without ink.
    m_width = m_height = 0;
    return;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  // Device pixel (m_x, m_y) is the surface's pixel square [0, 1).
  cairo_translate(cr, 0.5 - m_x, 0.5 - m_y);
  for (std::size_t i = 0; i < path.size(); ++i) {
    // The close flag is combined with the point type, so it is masked off here and tested
    // separately below.
    const BYTE type = path[i].type & ~PT_CLOSEFIGURE;
    if (type == PT_MOVETO) {
      cairo_move_to(cr, path[i].x, path[i].y);
    } else if (type == PT_BEZIERTO && i + 2 < path.size()) {
      cairo_curve_to(cr, path[i].x, path[i].y, path[i + 1].x, path[i + 1].y, path[i + 2].x, path[i + 2].y);
      // A curve uses three points. Stepping to its last one also lets the close test below read
      // the flag of the curve's end point.
      i += 2;
    } else {
      cairo_line_to(cr, path[i].x, path[i].y);
    }
    if (path[i].type & PT_CLOSEFIGURE) cairo_close_path(cr);
  }
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  m_stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // Whole strides are copied, padding included: cairo aligns A8 rows to four bytes, so a width of
  // 5 has a stride of 8, and readers must step by Stride().
  m_coverage.assign(data, data + static_cast<std::size_t>(m_stride) * m_height);
  cairo_surface_destroy(surface);
}
