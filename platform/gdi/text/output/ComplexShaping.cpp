#include "platform/gdi/text/output/ComplexShaping.h"

#include <hb.h>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/gdi/text/fonts/RealizedFont.h"

namespace {

bool IsRightToLeft(char16_t u) {
  return (u >= 0x0590 && u <= 0x08FF) || (u >= 0xFB1D && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF);
}

bool IsComplex(char16_t u) {
  return (u >= 0x0300 && u <= 0x036F) ||  // combining marks
         (u >= 0x0590 && u <= 0x08FF) ||  // Hebrew, Arabic, Syriac, Thaana, N'Ko
         (u >= 0x0900 && u <= 0x0DFF) ||  // the Indic scripts and Sinhala
         (u >= 0x0E00 && u <= 0x0FFF) ||  // Thai, Lao, Tibetan
         (u >= 0x1000 && u <= 0x109F) ||  // Myanmar
         (u >= 0x1780 && u <= 0x17FF) ||  // Khmer
         (u >= 0x1AB0 && u <= 0x1AFF) || (u >= 0x1DC0 && u <= 0x1DFF) || (u >= 0x20D0 && u <= 0x20FF) ||
         (u >= 0xFB1D && u <= 0xFDFF) || (u >= 0xFE20 && u <= 0xFE2F) || (u >= 0xFE70 && u <= 0xFEFF);
}

// Strong direction of a unit: 1 right to left, 0 left to right, -1 none
// (spaces, digits, punctuation keep the run they are in).
int Direction(char16_t u) {
  if (IsRightToLeft(u)) return 1;
  if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u >= 0x00C0) return 0;
  return -1;
}

// The shaping faces of font files, made once each and kept for the life of
// the program.
hb_face_t* FaceOf(const std::string& file, int index) {
  using Face = std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)>;
  static std::mutex mutex;
  static std::map<std::pair<std::string, int>, Face> faces;
  const std::lock_guard<std::mutex> lock(mutex);
  auto found = faces.find({file, index});
  if (found != faces.end()) return found->second.get();
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.c_str());
  if (blob == nullptr) return nullptr;
  Face face(hb_face_create(blob, static_cast<unsigned>(index)), &hb_face_destroy);
  hb_blob_destroy(blob);
  return faces.emplace(std::pair{file, index}, std::move(face)).first->second.get();
}

}  // namespace

bool NeedsShaping(WStringView text) {
  for (char16_t u : text) {
    if (IsComplex(u)) return true;
  }
  return false;
}

namespace {

bool IsMark(char32_t c) {
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK: return true;
    default: return false;
  }
}

// A stretch of a direction run drawn from one face: the selected face, or
// the linked face of characters it lacks.
struct FaceSegment {
  std::size_t start, end;
  const RealizedFont* face;
  unsigned link;
};

// Splits [start, end) by the face that draws each character. Characters
// without a face of their own (spaces, digits and punctuation the selected
// face has) stay with it; a mark stays with the face of the letter it sits
// on when that face has it, so that a cluster is shaped in one face.
std::vector<FaceSegment> FaceSegments(const RealizedFont& font, WStringView text, std::size_t start,
                                      std::size_t end) {
  std::vector<FaceSegment> segments;
  for (std::size_t i = start; i < end;) {
    std::size_t length;
    const char32_t c = CodePointAt(text, i, &length);
    unsigned link = 0;
    const RealizedFont* face = &font.DrawingFace(c, &link);
    if (!segments.empty() && segments.back().link != link && IsMark(c) &&
        segments.back().face->GlyphIndex(c) != 0) {
      face = segments.back().face;
      link = segments.back().link;
    }
    if (segments.empty() || segments.back().link != link) segments.push_back({i, i, face, link});
    segments.back().end = i + length;
    i += length;
  }
  return segments;
}

}  // namespace

bool ShapeText(const RealizedFont& font, WStringView text, int extra, std::vector<ShapedGlyph>* glyphs,
               std::vector<int>* advances, int* width) {
  if (FaceOf(font.Match().file, font.Match().index) == nullptr) return false;
  glyphs->clear();
  advances->assign(text.size(), 0);
  double pen = 0;
  // Shapes one face's stretch of a run in that face; linked faces' glyphs
  // come out as the linked glyph codes the drawing calls take.
  auto shape = [&](const FaceSegment& segment, int direction) {
    const RealizedFont& face = *segment.face;
    hb_face_t* shapingFace = FaceOf(face.Match().file, face.Match().index);
    if (shapingFace == nullptr) return;
    hb_font_t* shaping = hb_font_create(shapingFace);
    hb_font_set_scale(shaping, face.UnitsPerEm(), face.UnitsPerEm());
    const double xScale = face.EmPixels() / face.UnitsPerEm() * face.HorizontalScale();
    const double yScale = face.EmPixels() / face.UnitsPerEm();
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()),
                        static_cast<unsigned>(segment.start), static_cast<int>(segment.end - segment.start));
    hb_buffer_guess_segment_properties(buffer);
    hb_buffer_set_direction(buffer, direction == 1 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_GRAPHEMES);
    hb_shape(shaping, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, nullptr);
    for (unsigned g = 0; g < count; ++g) {
      // The character extra goes after every cluster.
      if (g == 0 || info[g].cluster != info[g - 1].cluster) {
        if (!glyphs->empty()) pen += extra;
        (*advances)[info[g].cluster] += extra;
      }
      const hb_position_t units = position[g].x_advance;
      const int advance =
          static_cast<int>(std::lround((units + (units != 0 ? face.BoldExtraUnits() : 0)) * xScale));
      const unsigned index = segment.link == 0 ? info[g].codepoint
                                               : RealizedFont::LinkedGlyph(segment.link, info[g].codepoint);
      glyphs->push_back({index, pen + position[g].x_offset * xScale, position[g].y_offset * yScale});
      (*advances)[info[g].cluster] += advance;
      pen += advance;
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(shaping);
  };
  std::size_t start = 0;
  while (start < text.size()) {
    // The run goes on while no unit of the other direction comes.
    int direction = -1;
    std::size_t end = start;
    for (; end < text.size(); ++end) {
      const int d = Direction(text[end]);
      if (d < 0) continue;
      if (direction < 0) {
        direction = d;
      } else if (d != direction) {
        break;
      }
    }
    // A right-to-left run reads from the right: its later stretches come
    // first along the baseline.
    const auto segments = FaceSegments(font, text, start, end);
    if (direction == 1) {
      for (auto it = segments.rbegin(); it != segments.rend(); ++it) shape(*it, direction);
    } else {
      for (const FaceSegment& segment : segments) shape(segment, direction);
    }
    start = end;
  }
  if (!glyphs->empty()) pen += extra;
  *width = static_cast<int>(pen);
  return true;
}
