/*
 * Renders one character as a one-bit glyph and widens it to a byte per pixel, 255 or 0; without a
 * font or a bitmap the result is empty and width and rows stay unset.
 */
#include "driver/gfx/tests/GlyphCoverage.h"

#include "platform/gdi/text/fonts/RealizedFont.h"

std::vector<BYTE> GlyphCoverage(char32_t ch, int height, int* width, int* rows) {
  LOGFONTW font{};
  font.lfHeight = -height;
  auto realized = RealizedFont::Create(font);
  if (!realized) return {};
  GLYPHMETRICS metrics{};
  const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  const UINT glyph = realized->GlyphIndex(ch);
  // Asks for the size and metrics before fetching the bits.
  const DWORD bytes = realized->GlyphOutline(glyph, GGO_BITMAP, &metrics, 0, nullptr, identity);
  if (bytes == 0 || bytes == static_cast<DWORD>(GDI_ERROR)) return {};
  std::vector<BYTE> bits(bytes);
  realized->GlyphOutline(glyph, GGO_BITMAP, &metrics, bytes, bits.data(), identity);
  *width = static_cast<int>(metrics.gmBlackBoxX);
  *rows = static_cast<int>(metrics.gmBlackBoxY);
  // Rows are padded to 32 bits: a width of 33 takes 8 bytes.
  const int pitch = (*width + 31) / 32 * 4;
  std::vector<BYTE> coverage(static_cast<std::size_t>(*width) * *rows);
  for (int y = 0; y < *rows; ++y) {
    for (int x = 0; x < *width; ++x) {
      // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
      coverage[static_cast<std::size_t>(y) * *width + x] = ((bits[y * pitch + x / 8] >> (7 - x % 8)) & 1) ? 255 : 0;
    }
  }
  return coverage;
}
