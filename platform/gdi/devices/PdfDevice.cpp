/*
 * Draws each page on an in-memory image through a raster device and copies that image into a cairo
 * PDF surface. The calls must run StartDoc, then StartPage, drawing and EndPage for each page,
 * then EndDoc or AbortDoc. A non-null m_pdf means a document is open, and m_pageStarted that a
 * page is; calls out of order return SP_ERROR.
 */
#include "platform/gdi/devices/PdfDevice.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <cairo-pdf.h>
#include <cairo.h>

PdfDevice::PdfDevice(std::string path, double widthMm, double heightMm, int dpi)
    : m_path(std::move(path)), m_widthPt(widthMm * 72.0 / 25.4), m_heightPt(heightMm * 72.0 / 25.4) {
  // PDF sizes are in points, 72 to the inch, while the image is in pixels: 210 mm at 300 dpi is
  // 2480 pixels and about 595.28 points.
  int w = static_cast<int>(std::lround(widthMm * dpi / 25.4));
  int h = static_cast<int>(std::lround(heightMm * dpi / 25.4));
  m_caps = DeviceCaps::Display(w, h, dpi);
  m_caps.technology = DT_RASPRINTER;
  m_caps.physicalWidth = w;
  m_caps.physicalHeight = h;
  m_caps.printing = true;
  m_caps.rasterCaps |= RC_BANDING;
  m_image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  m_page = std::make_unique<RasterDevice>(m_image, m_caps);
  ClearPage();
}

PdfDevice::~PdfDevice() {
  // Finishing an open document may still have to place the last page, so it comes before the image
  // is destroyed.
  if (m_pdf) EndDoc();
  m_page.reset();
  cairo_surface_destroy(m_image);
}

void PdfDevice::ClearPage() {
  cairo_surface_flush(m_image);
  // Sets the page to white. Writing to the pixels directly requires the flush before and the dirty
  // mark after, or cairo may work from stale contents.
  std::memset(cairo_image_surface_get_data(m_image), 0xFF,
              static_cast<size_t>(cairo_image_surface_get_stride(m_image)) * cairo_image_surface_get_height(m_image));
  cairo_surface_mark_dirty(m_image);
}

int PdfDevice::StartDoc(const std::string& name) {
  (void)name;
  if (m_pdf) return SP_ERROR;
  m_pdf = cairo_pdf_surface_create(m_path.c_str(), m_widthPt, m_heightPt);
  if (cairo_surface_status(m_pdf) != CAIRO_STATUS_SUCCESS) {
    // On failure cairo returns an error surface rather than null, so the pointer is reset to show
    // that no document is open.
    cairo_surface_destroy(m_pdf);
    m_pdf = nullptr;
    return SP_ERROR;
  }
  return 1;
}

int PdfDevice::StartPage() {
  if (!m_pdf || m_pageStarted) return SP_ERROR;
  ClearPage();
  m_pageStarted = true;
  return 1;
}

int PdfDevice::EndPage() {
  if (!m_pdf || !m_pageStarted) return SP_ERROR;
  cairo_t* cr = cairo_create(m_pdf);
  // Maps image pixels to points, so the image fills the page exactly whatever its resolution.
  cairo_scale(cr, m_widthPt / cairo_image_surface_get_width(m_image),
              m_heightPt / cairo_image_surface_get_height(m_image));
  cairo_set_source_surface(cr, m_image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_show_page(m_pdf);
  m_pageStarted = false;
  return 1;
}

int PdfDevice::EndDoc() {
  if (!m_pdf) return SP_ERROR;
  if (m_pageStarted) EndPage();
  // Finishing writes out the remaining data, so the status is read only afterwards to catch write
  // errors.
  cairo_surface_finish(m_pdf);
  bool ok = cairo_surface_status(m_pdf) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(m_pdf);
  m_pdf = nullptr;
  return ok ? 1 : SP_ERROR;
}

int PdfDevice::AbortDoc() {
  if (!m_pdf) return SP_ERROR;
  // Finishing closes the output before the file is deleted; a page in progress is dropped.
  cairo_surface_finish(m_pdf);
  cairo_surface_destroy(m_pdf);
  m_pdf = nullptr;
  m_pageStarted = false;
  std::remove(m_path.c_str());
  return 1;
}
