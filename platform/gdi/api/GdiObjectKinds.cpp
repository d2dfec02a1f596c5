/*
 * Keeps a bitmap's pixels in a cairo image surface and, for a DIB section, a second copy in the
 * caller's format. MakeDibSection adds that second copy to an already constructed bitmap;
 * SyncFromDib then decodes it into the surface and SyncToDib encodes the surface back. Both do
 * nothing for other bitmaps. Direct pixel access is bracketed by cairo's flush before and
 * mark-dirty after writing, so cairo does not work from stale contents.
 */
#include "platform/gdi/api/GdiObjectKinds.h"

#include <cstdlib>
#include <cstring>

#include <cairo.h>

#include "platform/gdi/bitmaps/DibPixels.h"

BitmapObject::BitmapObject(int width, int height, WORD bitsPixel)
    : GdiObject(OBJ_BITMAP), m_width(width), m_height(height), m_bitsPixel(bitsPixel) {
  // A zero or negative size still gets a surface of at least 1 by 1, while m_width and m_height
  // keep the values passed in.
  m_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width > 0 ? width : 1, height > 0 ? height : 1);
  if (!Valid()) return;
  // New bitmaps start black, as the drawing calls expect of fresh memory.
  cairo_surface_flush(m_surface);
  std::memset(cairo_image_surface_get_data(m_surface), 0,
              static_cast<size_t>(cairo_image_surface_get_stride(m_surface)) * (height > 0 ? height : 1));
  cairo_surface_mark_dirty(m_surface);
}

// Cairo reports failure through an error surface rather than a null pointer, so the status must be
// checked.
bool BitmapObject::Valid() const { return cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS; }

BitmapObject::~BitmapObject() {
  cairo_surface_destroy(m_surface);
  std::free(m_dibBits);
}

uint32_t* BitmapObject::Pixels() const {
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(m_surface));
}

int BitmapObject::StridePixels() const { return cairo_image_surface_get_stride(m_surface) / 4; }

void BitmapObject::MakeDibSection(const BITMAPINFOHEADER& header, std::vector<RGBQUAD> colors) {
  m_dibHeader = header;
  m_dibHeader.biSize = 40;
  m_dibHeader.biPlanes = 1;
  m_dibHeader.biSizeImage = DibRowBytes(header.biWidth, header.biBitCount) *
                            static_cast<DWORD>(header.biHeight < 0 ? -header.biHeight : header.biHeight);
  m_dibColors = std::move(colors);
  // At least one byte is requested, because a non-null pointer is what marks a DIB section.
  m_dibBits = std::calloc(1, m_dibHeader.biSizeImage ? m_dibHeader.biSizeImage : 1);
  m_bitsPixel = header.biBitCount;
}

void BitmapObject::SyncFromDib() {
  if (!m_dibBits) return;
  std::vector<uint32_t> decoded;
  BITMAPINFOHEADER h = m_dibHeader;
  h.biClrUsed = static_cast<DWORD>(m_dibColors.size());
  if (!DecodeDib(h, m_dibColors.empty() ? nullptr : m_dibColors.data(), m_dibBits, DIB_RGB_COLORS, nullptr, decoded)) {
    return;
  }
  cairo_surface_flush(m_surface);
  uint32_t* px = Pixels();
  int stride = StridePixels();
  for (int y = 0; y < m_height; ++y) {
    // Decoded rows are packed at m_width pixels, but surface rows may be wider, so each is copied
    // separately.
    std::memcpy(px + static_cast<size_t>(y) * stride, decoded.data() + static_cast<size_t>(y) * m_width,
                static_cast<size_t>(m_width) * 4);
  }
  cairo_surface_mark_dirty(m_surface);
}

void BitmapObject::SyncToDib() {
  if (!m_dibBits) return;
  cairo_surface_flush(m_surface);
  EncodeDibRows(Pixels(), StridePixels(), m_width, m_height, m_dibHeader.biBitCount, m_dibHeader.biHeight > 0,
                m_dibColors, m_dibBits);
}
