#include "bench/print/CairoPdfDevice.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "bench/support/JpegFiles.h"
#include "platform/gdi/api/Gdi.h"

namespace {

void SetColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Pixels copied into a surface of their own: the PDF surface reads its
// images when the page is written, after the caller's pixels may be gone.
cairo_surface_t* CopyPixels(const uint32_t* data, int width, int height, int strideWords) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  unsigned char* out = cairo_image_surface_get_data(image);
  const int outStride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < height; ++y) {
    std::memcpy(out + static_cast<size_t>(y) * outStride, data + static_cast<size_t>(y) * strideWords,
                static_cast<size_t>(width) * 4);
  }
  cairo_surface_mark_dirty(image);
  return image;
}

// Device points lie at pixel centres; cairo's pixel (x, y) spans x to x + 1.
void AddFigures(cairo_t* cr, const DeviceFigures& figures, bool close) {
  for (const DeviceFigure& figure : figures) {
    if (figure.points.empty()) continue;
    cairo_move_to(cr, figure.points[0].x + 0.5, figure.points[0].y + 0.5);
    for (size_t i = 1; i < figure.points.size(); ++i) cairo_line_to(cr, figure.points[i].x + 0.5, figure.points[i].y + 0.5);
    if (close || figure.closed) cairo_close_path(cr);
  }
}

void AddRegion(cairo_t* cr, const Region& region) {
  for (const pixman_box32_t& box : region.Boxes()) cairo_rectangle(cr, box.x1, box.y1, box.x2 - box.x1, box.y2 - box.y1);
}

}  // namespace

CairoPdfDevice::CairoPdfDevice(const std::string& path, HDC printer) {
  const auto caps = [printer](int index) { return GetDeviceCaps(printer, index); };
  const int dpiX = caps(LOGPIXELSX), dpiY = caps(LOGPIXELSY);
  m_caps = DeviceCaps::Display(caps(HORZRES), caps(VERTRES), dpiX);
  m_caps.logPixelsY = dpiY;
  m_caps.horzSizeMm = caps(HORZSIZE);
  m_caps.vertSizeMm = caps(VERTSIZE);
  m_caps.technology = DT_RASPRINTER;
  m_caps.physicalWidth = caps(PHYSICALWIDTH);
  m_caps.physicalHeight = caps(PHYSICALHEIGHT);
  m_caps.physicalOffsetX = caps(PHYSICALOFFSETX);
  m_caps.physicalOffsetY = caps(PHYSICALOFFSETY);
  m_caps.printing = true;
  m_caps.rasterCaps |= RC_BANDING;
  m_surface = cairo_pdf_surface_create(path.c_str(), m_caps.physicalWidth * 72.0 / dpiX,
                                       m_caps.physicalHeight * 72.0 / dpiY);
  m_cr = cairo_create(m_surface);
  cairo_scale(m_cr, 72.0 / dpiX, 72.0 / dpiY);
  // The device's pixels are those of the printable area.
  cairo_translate(m_cr, m_caps.physicalOffsetX, m_caps.physicalOffsetY);
}

CairoPdfDevice::~CairoPdfDevice() {
  cairo_destroy(m_cr);
  cairo_surface_destroy(m_surface);
  if (m_photograph != nullptr) cairo_surface_destroy(m_photograph);
}

bool CairoPdfDevice::UsePhotograph(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  auto* bytes = new std::string(std::istreambuf_iterator<char>(in), {});
  int width = 0, height = 0;
  cairo_surface_t* decoded = bytes->empty() ? nullptr : JpegSurface(path, 0, &width, &height);
  if (decoded == nullptr) {
    delete bytes;
    return false;
  }
  // The PDF surface writes these bytes as the image's stream (DCTDecode)
  // instead of the decoded pixels.
  cairo_surface_set_mime_data(decoded, CAIRO_MIME_TYPE_JPEG, reinterpret_cast<const unsigned char*>(bytes->data()),
                              bytes->size(), [](void* data) { delete static_cast<std::string*>(data); }, bytes);
  if (m_photograph != nullptr) cairo_surface_destroy(m_photograph);
  m_photograph = decoded;
  return true;
}

bool CairoPdfDevice::Good() const { return cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS; }

// The clip is kept while it stays the same, as a PDF written by a program
// sets it once for the drawing under it: the label's shape as a region of
// pixels has a box for every few rows, too many to repeat for every part.
void CairoPdfDevice::Clip(const Region* clip) {
  if (clip == nullptr ? !m_clip : (m_clip && *m_clip == *clip)) return;
  cairo_reset_clip(m_cr);
  m_clip.reset();
  if (clip == nullptr) return;
  AddRegion(m_cr, *clip);
  cairo_clip(m_cr);
  m_clip = *clip;
}

void CairoPdfDevice::SetPaint(const PaintSource& paint) {
  if (paint.kind != PaintSource::Kind::Pattern || !paint.pixels) {
    SetColor(m_cr, paint.color);
    return;
  }
  cairo_surface_t* tile = CopyPixels(paint.pixels->data(), paint.width, paint.height, paint.width);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  cairo_surface_destroy(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_matrix_t matrix;
  cairo_matrix_init_translate(&matrix, -paint.originX, -paint.originY);
  cairo_pattern_set_matrix(pattern, &matrix);
  cairo_set_source(m_cr, pattern);
  cairo_pattern_destroy(pattern);
}

void CairoPdfDevice::DrawFigure(const FigureDraw& figure, const Region* clip) {
  Clip(clip);
  if (figure.brush.kind != PaintSource::Kind::None) {
    // The figure's own outline where it has one, as a program's PDF has it;
    // the exact pixels (a box for every row or so of an ellipse) otherwise.
    if (figure.fill.empty() && figure.fillRegion) {
      AddRegion(m_cr, *figure.fillRegion);
    } else {
      AddFigures(m_cr, figure.fill, true);
    }
    cairo_set_fill_rule(m_cr, figure.fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    SetPaint(figure.brush);
    cairo_fill(m_cr);
  }
  if (figure.pen.visible && !figure.outline.empty()) {
    AddFigures(m_cr, figure.outline, false);
    cairo_set_line_width(m_cr, std::max(figure.pen.width, 1.0));
    cairo_set_line_cap(m_cr, figure.pen.endCap == PS_ENDCAP_FLAT     ? CAIRO_LINE_CAP_BUTT
                             : figure.pen.endCap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                                     : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(m_cr, figure.pen.join == PS_JOIN_MITER   ? CAIRO_LINE_JOIN_MITER
                              : figure.pen.join == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                                                                 : CAIRO_LINE_JOIN_ROUND);
    SetColor(m_cr, figure.pen.color);
    cairo_stroke(m_cr);
  }
}

void CairoPdfDevice::Blt(const BltDraw& blt, const Region* clip) {
  if (blt.dstW == 0 || blt.dstH == 0) return;
  Clip(clip);
  cairo_save(m_cr);
  const bool picture = m_photograph != nullptr && blt.rop == SRCCOPY && blt.source.data != nullptr &&
                       !blt.source.monochrome && blt.srcW != 0 && blt.srcH != 0 && blt.source.width > 0 &&
                       blt.source.height > 0 &&
                       (m_pictureSize.cx == 0 ||
                        (m_pictureSize.cx == blt.source.width && m_pictureSize.cy == blt.source.height));
  if (picture) {
    // The blit's source is the whole picture at its working size, of which
    // it draws a part (a picture is printed in strips): the photograph
    // takes the whole picture's place once, at the first strip, as a
    // program places a photograph once, and the other strips are left out.
    if (m_pictureSize.cx == 0) {
      m_pictureSize = SIZE{blt.source.width, blt.source.height};
      const double photoW = cairo_image_surface_get_width(m_photograph);
      const double photoH = cairo_image_surface_get_height(m_photograph);
      const double scaleX = static_cast<double>(blt.dstW) / blt.srcW, scaleY = static_cast<double>(blt.dstH) / blt.srcH;
      cairo_translate(m_cr, blt.dstX - blt.srcX * scaleX, blt.dstY - blt.srcY * scaleY);
      cairo_scale(m_cr, scaleX * blt.source.width / photoW, scaleY * blt.source.height / photoH);
      // Without /Interpolate: the printer's imaging maps each device pixel
      // to the source pixel under it, and so does the raster engine then.
      cairo_set_source_surface(m_cr, m_photograph, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_NEAREST);
      cairo_paint(m_cr);
    }
  } else if (blt.source.data != nullptr && blt.srcW != 0 && blt.srcH != 0) {
    cairo_surface_t* image = CopyPixels(blt.source.data, blt.source.width, blt.source.height, blt.source.stride);
    cairo_translate(m_cr, blt.dstX, blt.dstY);
    cairo_scale(m_cr, static_cast<double>(blt.dstW) / blt.srcW, static_cast<double>(blt.dstH) / blt.srcH);
    cairo_set_source_surface(m_cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(m_cr),
                             blt.stretchMode == HALFTONE ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_rectangle(m_cr, blt.srcX, blt.srcY, blt.srcW, blt.srcH);
    cairo_fill(m_cr);
    cairo_surface_destroy(image);
  } else if (blt.rop == PATCOPY || blt.rop == BLACKNESS || blt.rop == WHITENESS) {
    if (blt.rop == PATCOPY) {
      SetPaint(blt.brush);
    } else {
      SetColor(m_cr, blt.rop == BLACKNESS ? 0 : 0xFFFFFF);
    }
    cairo_rectangle(m_cr, std::min(blt.dstX, blt.dstX + blt.dstW), std::min(blt.dstY, blt.dstY + blt.dstH),
                    std::abs(blt.dstW), std::abs(blt.dstH));
    cairo_fill(m_cr);
  }
  cairo_restore(m_cr);
}

void CairoPdfDevice::PaintMask(int x, int y, const BYTE* coverage, int width, int height, int stride, COLORREF color,
                               int /*rop2*/, const Region* clip) {
  if (width <= 0 || height <= 0) return;
  // A 1-bit stencil, as a PDF's glyphs and image masks are: a mask of
  // partial coverage would make it a transparency group, which a raster
  // engine composes at great cost. Pixels of half coverage or more paint.
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, width, height);
  unsigned char* out = cairo_image_surface_get_data(mask);
  const int outStride = cairo_image_surface_get_stride(mask);
  std::memset(out, 0, static_cast<size_t>(outStride) * height);
  for (int row = 0; row < height; ++row) {
    const BYTE* in = coverage + static_cast<size_t>(row) * stride;
    unsigned char* to = out + static_cast<size_t>(row) * outStride;
    // cairo keeps the first pixel in the lowest bit on this little-endian machine.
    for (int column = 0; column < width; ++column) {
      if (in[column] >= 128) to[column >> 3] |= static_cast<unsigned char>(1u << (column & 7));
    }
  }
  cairo_surface_mark_dirty(mask);
  Clip(clip);
  SetColor(m_cr, color);
  cairo_mask_surface(m_cr, mask, x, y);
  cairo_surface_destroy(mask);
}

int CairoPdfDevice::EndPage() {
  cairo_show_page(m_cr);
  return 1;
}

int CairoPdfDevice::EndDoc() {
  cairo_surface_finish(m_surface);
  return Good() ? 1 : SP_ERROR;
}
