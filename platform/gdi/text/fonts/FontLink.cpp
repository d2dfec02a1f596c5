#include "platform/gdi/text/fonts/FontLink.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

#include "platform/gdi/text/fonts/FontLibrary.h"

namespace {

// Faces of a block tried for its characters, in the order they were chosen,
// and the characters no installed face has.
struct BlockChoice {
  std::vector<FontMatch> faces;
  std::set<char32_t> uncovered;
};

using BlockKey = std::tuple<std::string, int, int, bool, std::string, char32_t, CoveringFaces>;

bool Covers(const FontMatch& face, char32_t ch) {
  FT_Face ft = FontLibrary::Instance().Face(face.file, face.index);
  if (!ft) return false;
  auto lock = FontLibrary::Instance().Lock();
  return FT_Get_Char_Index(ft, ch) != 0;
}

}  // namespace

bool FontLink::Linkable(char32_t ch) {
  if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F)) return false;                 // controls
  if ((ch >= 0x200B && ch <= 0x200F) || (ch >= 0x2028 && ch <= 0x202E) ||    // zero widths, marks, embeddings
      (ch >= 0x2060 && ch <= 0x206F) || ch == 0xFEFF || ch == 0x00AD) {      // joiners, isolates, BOM, soft hyphen
    return false;
  }
  if ((ch >= 0xFE00 && ch <= 0xFE0F) || (ch >= 0xE0100 && ch <= 0xE01EF)) return false;  // variation selectors
  if (ch >= 0xD800 && ch <= 0xDFFF) return false;                                      // lone surrogates
  if ((ch >= 0xE000 && ch <= 0xF8FF) || ch >= 0xF0000) return false;                   // private use
  return ch <= 0x10FFFF;
}

std::optional<FontMatch> FontLink::FaceFor(const FontMatch& selected, int weight, bool italic, const char* language,
                                           char32_t ch, CoveringFaces faces) {
  // Text in a script no installed face has (a long one, each character
  // different) must not ask fontconfig once a character.
  if (!Linkable(ch) || !FontMatcher::AnyFaceHas(ch)) return std::nullopt;
  static std::mutex mutex;
  static std::map<BlockKey, BlockChoice> choices;
  const BlockKey key{selected.file, selected.index, weight, italic, language ? language : "", ch >> 7, faces};
  // The choice is made for the selected face's form; a vertical form links
  // to the vertical form of the linked face.
  auto chosen = [&](FontMatch face) {
    face.vertical = selected.vertical;
    return std::optional<FontMatch>(std::move(face));
  };
  {
    const std::lock_guard<std::mutex> lock(mutex);
    const BlockChoice& block = choices[key];
    for (const FontMatch& face : block.faces) {
      if (Covers(face, ch)) return chosen(face);
    }
    if (block.uncovered.count(ch)) return std::nullopt;
  }
  // Fontconfig is asked outside the lock: it reads its cache files and may
  // take a while the first time.
  auto found = FontMatcher::MatchCovering(selected.family, weight, italic, language, ch, selected, faces);
  if (found && !Covers(*found, ch)) found.reset();
  const std::lock_guard<std::mutex> lock(mutex);
  BlockChoice& block = choices[key];
  if (!found) {
    block.uncovered.insert(ch);
    return std::nullopt;
  }
  const bool known = std::any_of(block.faces.begin(), block.faces.end(), [&](const FontMatch& face) {
    return face.file == found->file && face.index == found->index;
  });
  if (!known) block.faces.push_back(*found);
  return chosen(*found);
}
