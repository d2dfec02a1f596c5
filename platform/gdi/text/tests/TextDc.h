#pragma once
// A white picture with a device context and a font selected, for the tests
// of text on contexts, and what they read back: where the ink is.

#include <algorithm>

#include "platform/gdi/tests/GdiTestSupport.h"
#include "platform/gdi/text/output/GdiText.h"
#include "platform/gdi/text/tests/TestFonts.h"

class TextDc : public ImageDc {
 public:
  TextDc(int width, int height, const LOGFONTW& font) : ImageDc(width, height), m_font(CreateFontIndirectW(&font)) {
    SelectObject(hdc, m_font);
    SetBkMode(hdc, TRANSPARENT);
  }
  ~TextDc() {
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    DeleteObject(m_font);
  }

  // The bounding box of the pixels that are not white (right and bottom
  // excluded); empty when there are none.
  RECT Ink() const {
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    RECT box{w, h, 0, 0};
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (At(x, y) == RGB(255, 255, 255)) continue;
        box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                   std::max<LONG>(box.bottom, y + 1)};
      }
    }
    return box.right > box.left ? box : RECT{0, 0, 0, 0};
  }

  // Grey level 0 (black) .. 255 (white) of a pixel drawn in black.
  int Grey(int x, int y) const { return GetGValue(At(x, y)); }

 private:
  HFONT m_font;
};
