// Colour glyphs of a realised font: the pictures a colour face draws its
// glyphs with (the bitmaps of a colour emoji font, or layers of outlines
// filled from the face's palette), read at the face's own sizes and placed
// on the page as the glyph's outline would be.

#include <algorithm>
#include <cmath>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/gdi/text/fonts/FontLibrary.h"
#include "platform/gdi/text/fonts/RealizedFont.h"

namespace {

// The pixel size layered colour glyphs are rendered at: the em's own on
// the device, within what stays sharp and what stays small.
constexpr double kMinLayeredPixels = 16;
constexpr double kMaxLayeredPixels = 1024;

bool SlotInColour(FT_Face face) {
  const FT_GlyphSlot slot = face->glyph;
  return slot->format == FT_GLYPH_FORMAT_BITMAP && slot->bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
}

// Loads a glyph of the face in colour into its glyph slot: from the
// largest strike of a face with colour bitmaps, else rendered from its
// layers of outlines at `pixels` to the em. Answers the pixels to the em it
// was loaded at, or 0 when the glyph has no colour picture. Called under
// the font library's lock.
double LoadInColour(FT_Face face, UINT glyph, double pixels) {
  if (FT_HAS_FIXED_SIZES(face)) {
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
      if (face->available_sizes[i].y_ppem > face->available_sizes[best].y_ppem) best = i;
    }
    if (FT_Select_Size(face, best) == 0 && FT_Load_Glyph(face, glyph, FT_LOAD_COLOR) == 0 && SlotInColour(face)) {
      return face->size->metrics.y_ppem;
    }
  }
  if (!FT_IS_SCALABLE(face)) return 0;
  const auto size = static_cast<FT_UInt>(std::lround(std::clamp(pixels, kMinLayeredPixels, kMaxLayeredPixels)));
  if (FT_Set_Pixel_Sizes(face, 0, size) != 0 ||
      FT_Load_Glyph(face, glyph, FT_LOAD_COLOR | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
    return 0;
  }
  // The layers are blended into one picture when the slot is rendered.
  if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
    return 0;
  }
  return SlotInColour(face) ? size : 0;
}

}  // namespace

std::shared_ptr<const ColourGlyphPicture> RealizedFont::ColourPicture(UINT glyph) const {
  if (!m_colour) return nullptr;
  {
    std::lock_guard<std::mutex> cacheLock(m_cacheMutex);
    if (auto it = m_colourPictures.find(glyph); it != m_colourPictures.end()) return it->second;
  }
  std::shared_ptr<ColourGlyphPicture> picture;
  {
    auto lock = FontLibrary::Instance().Lock();
    const double pixels = LoadInColour(m_face, glyph, m_em);
    const FT_Bitmap& bitmap = m_face->glyph->bitmap;
    if (pixels > 0 && bitmap.width > 0 && bitmap.rows > 0) {
      picture = std::make_shared<ColourGlyphPicture>();
      picture->width = static_cast<int>(bitmap.width);
      picture->height = static_cast<int>(bitmap.rows);
      picture->pixels.resize(static_cast<std::size_t>(bitmap.width) * bitmap.rows);
      // FreeType's BGRA is premultiplied, byte for byte the words of a
      // 32-bit picture on this little-endian machine.
      for (unsigned row = 0; row < bitmap.rows; ++row) {
        std::memcpy(picture->pixels.data() + static_cast<std::size_t>(row) * bitmap.width,
                    bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch, bitmap.width * 4u);
      }
      picture->unitsPerPixel = m_unitsPerEm / pixels;
      picture->left = m_face->glyph->bitmap_left * picture->unitsPerPixel;
      picture->top = m_face->glyph->bitmap_top * picture->unitsPerPixel;
    }
  }
  std::lock_guard<std::mutex> cacheLock(m_cacheMutex);
  return m_colourPictures.emplace(glyph, std::move(picture)).first->second;
}

bool RealizedFont::IsColourGlyph(UINT glyph) const {
  if (const RealizedFont* linked = LinkedOwner(glyph)) return linked->IsColourGlyph(glyph);
  return ColourPicture(glyph) != nullptr;
}

std::optional<PlacedColourGlyph> RealizedFont::ColourGlyph(UINT glyph, double originX, double originY) const {
  if (const RealizedFont* linked = LinkedOwner(glyph)) return linked->ColourGlyph(glyph, originX, originY);
  std::shared_ptr<const ColourGlyphPicture> picture = ColourPicture(glyph);
  if (!picture) return std::nullopt;
  // The picture's pixels (y down) in font units (y up), then as the
  // glyph's outline goes to the device, then onto the page (y down).
  const double k = picture->unitsPerPixel;
  const GlyphTransform toUnits{k, 0, 0, -k, picture->left, picture->top};
  const GlyphTransform toPage{1, 0, 0, -1, originX, originY};
  return PlacedColourGlyph{std::move(picture), toPage.After(DeviceTransform().After(toUnits))};
}
