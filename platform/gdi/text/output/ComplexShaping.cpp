#include "platform/gdi/text/output/ComplexShaping.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <utility>

#include "platform/gdi/text/fonts/FontLibrary.h"
#include "platform/gdi/text/fonts/FontLink.h"
#include "platform/gdi/text/fonts/RealizedFont.h"
#include "platform/gdi/text/output/BidiText.h"
#include "platform/gdi/text/output/EmojiSequence.h"

namespace {

bool IsMark(char32_t c) {
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK: return true;
    default: return false;
  }
}

// A character, not a UTF-16 unit: a mark of any plane sits on the letter
// before it only when shaped, and an emoji sequence becomes one glyph.
bool IsComplex(char32_t c) {
  return IsMark(c) || TiesEmojiSequence(c) ||
         (c >= 0x0590 && c <= 0x08FF) ||  // Hebrew, Arabic, Syriac, Thaana, N'Ko
         (c >= 0x0900 && c <= 0x0DFF) ||  // the Indic scripts and Sinhala
         (c >= 0x0E00 && c <= 0x0FFF) ||  // Thai, Lao, Tibetan
         (c >= 0x1000 && c <= 0x109F) ||  // Myanmar
         (c >= 0x1780 && c <= 0x17FF) ||  // Khmer
         (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// The shaping faces of font files, made once each and kept for the life of
// the program. A face reads the file's tables where the realised font's
// face was read from: the file is not opened again, where a second open
// could fail (no file number left) and leave the text unshaped.
hb_face_t* FaceOf(const std::string& file, int index) {
  using Face = std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)>;
  static std::mutex mutex;
  static std::map<std::pair<std::string, int>, Face> faces;
  const std::lock_guard<std::mutex> lock(mutex);
  auto found = faces.find({file, index});
  if (found != faces.end()) return found->second.get();
  const std::span<const unsigned char> bytes = FontLibrary::Instance().FileBytes(file);
  if (bytes.empty()) return nullptr;
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  Face face(hb_face_create(blob, static_cast<unsigned>(index)), &hb_face_destroy);
  hb_blob_destroy(blob);
  return faces.emplace(std::pair{file, index}, std::move(face)).first->second.get();
}

}  // namespace

bool NeedsShaping(WStringView text) {
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length;
    if (IsComplex(CodePointAt(text, i, &length))) return true;
    i += length;
  }
  return false;
}

namespace {

// A stretch of text at one bidirectional level.
struct LevelRun {
  std::size_t start, end;
  FriBidiLevel level;
};

// The text's runs of one level in the order they are drawn along the
// baseline. Text output reads a string as a left-to-right paragraph (as it
// does unless asked to read from the right): right-to-left words read from
// the right, numbers and left-to-right words inside them from the left.
std::vector<LevelRun> VisualRuns(WStringView text) {
  const BidiText bidi(text);
  const auto n = static_cast<FriBidiStrIndex>(bidi.chars.size());
  std::vector<FriBidiCharType> types(n);
  std::vector<FriBidiBracketType> brackets(n);
  std::vector<FriBidiLevel> levels(n, 0);
  fribidi_get_bidi_types(bidi.chars.data(), n, types.data());
  fribidi_get_bracket_types(bidi.chars.data(), n, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_LTR;
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data())) {
    std::fill(levels.begin(), levels.end(), 0);
  }
  std::vector<LevelRun> runs;
  for (FriBidiStrIndex i = 0; i < n; ++i) {
    const std::size_t end = i + 1 < n ? bidi.starts[i + 1] : text.size();
    if (!runs.empty() && runs.back().level == levels[i]) {
      runs.back().end = end;
    } else {
      runs.push_back({bidi.starts[i], end, levels[i]});
    }
  }
  std::vector<FriBidiLevel> runLevels;
  for (const LevelRun& run : runs) runLevels.push_back(run.level);
  const std::vector<FriBidiStrIndex> order = VisualRunOrder(runLevels.data(), static_cast<int>(runs.size()));
  if (order.size() != runs.size()) return runs;
  std::vector<LevelRun> visual;
  for (FriBidiStrIndex r : order) visual.push_back(runs[r]);
  return visual;
}

// A stretch of a level run drawn from one face: the selected face, or the
// linked face of characters it lacks.
struct FaceSegment {
  std::size_t start, end;
  const RealizedFont* face;
  unsigned link;
};

// A character with the marks on it, or an emoji sequence: what shaping
// makes one cluster of, and so draws from one face.
struct Cluster {
  std::size_t start, end;
  std::vector<char32_t> chars;
};

std::vector<Cluster> Clusters(WStringView text, std::size_t start, std::size_t end) {
  std::vector<Cluster> clusters;
  EmojiSequenceReader emoji;
  for (std::size_t i = start; i < end;) {
    std::size_t length;
    const char32_t c = CodePointAt(text, i, &length);
    const bool continues = emoji.Continues(c) || IsMark(c);
    if (clusters.empty() || !continues) clusters.push_back({i, i, {}});
    clusters.back().chars.push_back(c);
    clusters.back().end = i + length;
    i += length;
  }
  return clusters;
}

// Whether a face has every character of a cluster that a face must have
// (joiners and variation selectors, which shaping leaves out where a face
// has none, need not be there).
bool HasAll(const RealizedFont& face, const Cluster& cluster) {
  return std::all_of(cluster.chars.begin(), cluster.chars.end(),
                     [&](char32_t c) { return !FontLink::Linkable(c) || face.GlyphIndex(c) != 0; });
}

// Splits [start, end) by the face that draws each cluster for the use.
// Characters without a face of their own (spaces, digits and punctuation
// the selected face has) stay with it. A cluster is drawn from the face of
// its first character when that face has all of it, else from the face of
// the first character that face lacks when that one has all of it (an
// emoji the selected face has in black and white, with a skin tone only a
// colour face has, is the colour face's); failing both, each character is
// drawn from its own face, a mark from the face of the letter it sits on
// when that face has it. The presentation selector of a cluster asks for
// each of its characters (a heart with U+FE0F is the colour face's, an
// emoji with U+FE0E the text face's).
std::vector<FaceSegment> FaceSegments(const RealizedFont& font, WStringView text, std::size_t start, std::size_t end,
                                      RealizedFont::GlyphUse use) {
  std::vector<FaceSegment> segments;
  auto put = [&](std::size_t from, std::size_t to, const RealizedFont* face, unsigned link) {
    if (segments.empty() || segments.back().link != link) segments.push_back({from, from, face, link});
    segments.back().end = to;
  };
  for (const Cluster& cluster : Clusters(text, start, end)) {
    const EmojiPresentation asked = AskedPresentation(cluster.chars);
    UINT link = 0;
    const RealizedFont* face = &font.DrawingFace(cluster.chars.front(), &link, use, asked);
    bool whole = HasAll(*face, cluster);
    if (!whole) {
      const auto lacking = std::find_if(cluster.chars.begin() + 1, cluster.chars.end(),
                                        [&](char32_t c) { return FontLink::Linkable(c) && face->GlyphIndex(c) == 0; });
      UINT otherLink = 0;
      const RealizedFont* other =
          lacking == cluster.chars.end() ? face : &font.DrawingFace(*lacking, &otherLink, use, asked);
      if (other != face && HasAll(*other, cluster)) {
        face = other;
        link = otherLink;
        whole = true;
      }
    }
    if (whole) {
      put(cluster.start, cluster.end, face, link);
      continue;
    }
    for (std::size_t i = cluster.start; i < cluster.end;) {
      std::size_t length;
      const char32_t c = CodePointAt(text, i, &length);
      if (i == cluster.start || face->GlyphIndex(c) == 0) face = &font.DrawingFace(c, &link, use, asked);
      put(i, i + length, face, link);
      i += length;
    }
  }
  return segments;
}

}  // namespace

bool ShapeText(const RealizedFont& font, WStringView text, int extra, RealizedFont::GlyphUse use,
               std::vector<ShapedGlyph>* glyphs, std::vector<int>* advances, int* width) {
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
  for (const LevelRun& run : VisualRuns(text)) {
    // A right-to-left run reads from the right: its later stretches come
    // first along the baseline.
    const int direction = run.level & 1;
    const auto segments = FaceSegments(font, text, run.start, run.end, use);
    if (direction == 1) {
      for (auto it = segments.rbegin(); it != segments.rend(); ++it) shape(*it, direction);
    } else {
      for (const FaceSegment& segment : segments) shape(segment, direction);
    }
  }
  if (!glyphs->empty()) pen += extra;
  *width = static_cast<int>(pen);
  return true;
}
