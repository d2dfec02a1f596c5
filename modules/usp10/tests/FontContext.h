#pragma once
// A device context on a small picture with a font selected, as the program
// hands the module one.

#include <cairo.h>

#include <memory>

#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/gdi/devicecontext/DeviceContext.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/text/output/DcText.h"

class FontContext {
 public:
  explicit FontContext(const LOGFONTW& font)
      : m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 64)),
        dc(CreateImageDC(m_surface)),
        m_font(CreateFontIndirectW(&font)) {
    SelectObject(dc, m_font);
  }
  ~FontContext() {
    DeleteDC(dc);
    DeleteObject(m_font);
    cairo_surface_destroy(m_surface);
  }
  FontContext(const FontContext&) = delete;
  FontContext& operator=(const FontContext&) = delete;

  // The font as the drawing layer realised it for this context.
  std::shared_ptr<RealizedFont> Font() const { return DcText::SelectedFont(*DcFromHandle(dc)); }

 private:
  cairo_surface_t* m_surface;

 public:
  const HDC dc;

 private:
  HFONT m_font;
};
