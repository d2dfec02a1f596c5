/*
 * Picks installed font files through fontconfig. A requested LOGFONT goes through a chain of ever
 * looser attempts until one gives a face, and the outcome is remembered; other entry points find a
 * face holding a given character, or list what is installed. The face lookups build a pattern,
 * hand it to the shared fontconfig configuration and turn the pattern that comes back into a plain
 * record that owns its strings. Without a configuration they answer with nothing rather than fail.
 */
#include "platform/gdi/text/fonts/FontMatcher.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

#include "platform/gdi/text/fonts/FontAliasTable.h"
#include "platform/gdi/text/fonts/FontLibrary.h"

namespace {

using PatternPtr = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

// Every Unicode code point, U+0000 to U+10FFFF.
constexpr char32_t kCodePoints = 0x110000;

}  // namespace

// One language stands for a whole character set, Polish for Central European and Lithuanian for
// Baltic. Null, as for ANSI_CHARSET, DEFAULT_CHARSET and SYMBOL_CHARSET, makes Resolve skip its
// language attempt.
const char* FontMatcher::LanguageOfCharset(BYTE charset) {
  switch (charset) {
    case SHIFTJIS_CHARSET: return "ja";
    case HANGUL_CHARSET:
    case JOHAB_CHARSET: return "ko";
    case GB2312_CHARSET: return "zh-cn";
    case CHINESEBIG5_CHARSET: return "zh-tw";
    case GREEK_CHARSET: return "el";
    case TURKISH_CHARSET: return "tr";
    case VIETNAMESE_CHARSET: return "vi";
    case HEBREW_CHARSET: return "he";
    case ARABIC_CHARSET: return "ar";
    case BALTIC_CHARSET: return "lt";
    case RUSSIAN_CHARSET: return "ru";
    case THAI_CHARSET: return "th";
    case EASTEUROPE_CHARSET: return "pl";
    default: return nullptr;
  }
}

namespace {

// File and family are required; index, weight and slant keep their initial values when the pattern
// lacks them. The strings belong to the pattern and are copied, so the result outlives it.
std::optional<FontMatch> ReadMatch(FcPattern* font) {
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  int index = 0;
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch) return std::nullopt;
  FcPatternGetInteger(font, FC_INDEX, 0, &index);
  FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(font, FC_SLANT, 0, &slant);
  FontMatch match;
  match.file = reinterpret_cast<const char*>(file);
  match.index = index;
  match.family = reinterpret_cast<const char*>(family);
  match.faceName = Utf8ToUtf16(match.family);
  // Fontconfig has its own weight scale, on which regular is 80 and bold 200; these become 400 and
  // 700.
  match.weight = std::clamp(FcWeightToOpenType(weight), 100, 900);
  match.italic = slant != FC_SLANT_ROMAN;
  return match;
}

// A font may carry several family names, such as localized ones, so each is compared until
// fontconfig reports no more.
bool HasFamily(FcPattern* font, const std::string& family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0) return true;
  }
  return false;
}

// Fontconfig's best scalable font for a pattern; `family` (when given) must be
// among the result's families, so that fontconfig's own substitutions never
// pass for the family itself.
std::optional<FontMatch> BestFont(const std::string* family, int weight, bool italic, const char* language) {
  FcConfig* config = FontLibrary::Instance().Config();
  if (!config) return std::nullopt;
  PatternPtr pattern(FcPatternCreate(), FcPatternDestroy);
  if (family) FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family->c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  if (language) FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(language));
  // These two calls are required before matching: the first applies the configuration's rules, the
  // second fills in defaults for what is still unset.
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr font(FcFontMatch(config, pattern.get(), &result), FcPatternDestroy);
  if (!font) return std::nullopt;
  FcBool scalable = FcFalse;
  FcPatternGetBool(font.get(), FC_SCALABLE, 0, &scalable);
  // Asking for a scalable font only ranks such fonts higher, so the result is checked.
  if (!scalable) return std::nullopt;
  if (family && !HasFamily(font.get(), *family)) return std::nullopt;
  auto match = ReadMatch(font.get());
  // The name asked for replaces the font's first one, so FontLink later searches by the name that
  // matched.
  if (match && family) match->family = *family;
  return match;
}

// Fixed pitch wins over the family bits: 0x11 (fixed, roman) gives Monospace, 0x12 Serif and 0x22
// Sans.
GenericFamily GenericOf(BYTE pitchAndFamily) {
  if ((pitchAndFamily & 0x03) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN) return GenericFamily::Monospace;
  if ((pitchAndFamily & 0xF0) == FF_ROMAN) return GenericFamily::Serif;
  return GenericFamily::Sans;
}

// Tries in turn the face itself, its alias families, the character set's language, the table's
// generic families and fontconfig's own generic name. Each step runs only when the earlier ones
// found nothing, so their order is the order of preference.
std::optional<FontMatch> Resolve(const LOGFONTW& font) {
  WStringView face(font.lfFaceName, std::find(font.lfFaceName, font.lfFaceName + LF_FACESIZE, 0) - font.lfFaceName);
  const bool vertical = !face.empty() && face.front() == u'@';
  if (vertical) face.remove_prefix(1);
  // FW_DONTCARE is 0 and would clamp to 100, the thinnest weight, so it is turned into normal
  // first.
  const int weight = font.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<int>(font.lfWeight, 100, 900);
  const bool italic = font.lfItalic != 0;
  const auto& table = FontAliasTable::Installed();

  std::optional<FontMatch> match;
  if (!face.empty()) {
    const std::string family = Utf16ToUtf8(face);
    match = BestFont(&family, weight, italic, nullptr);
    if (match) {
      match->faceName = WString(face);
    } else if (const FontAlias* alias = table.Find(face)) {
      for (const auto& target : alias->families) {
        if ((match = BestFont(&target, weight, italic, nullptr))) break;
      }
      // A metric-compatible alias keeps its own name, as enumeration offers it.
      if (match && alias->metric) match->faceName = alias->face;
    }
  }
  const char* language = FontMatcher::LanguageOfCharset(font.lfCharSet);
  // No family is named, so no family check is made and fontconfig's best scalable font for the
  // language is taken as it comes.
  if (!match && language) match = BestFont(nullptr, weight, italic, language);
  if (!match) {
    for (const auto& target : table.Generic(GenericOf(font.lfPitchAndFamily))) {
      if ((match = BestFont(&target, weight, italic, nullptr))) break;
    }
  }
  if (!match) {
    const std::string generic = GenericOf(font.lfPitchAndFamily) == GenericFamily::Monospace ? "monospace"
                                : GenericOf(font.lfPitchAndFamily) == GenericFamily::Serif   ? "serif"
                                                                                             : "sans-serif";
    FcConfig* config = FontLibrary::Instance().Config();
    if (config) {
      PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(generic.c_str())), FcPatternDestroy);
      FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
      FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
      FcDefaultSubstitute(pattern.get());
      FcResult result = FcResultNoMatch;
      PatternPtr best(FcFontMatch(config, pattern.get(), &result), FcPatternDestroy);
      if (best) match = ReadMatch(best.get());
    }
  }
  if (match) match->vertical = vertical;
  return match;
}

}  // namespace

std::optional<FontMatch> FontMatcher::Match(const LOGFONTW& font) {
  using Key = std::tuple<WString, LONG, bool, BYTE, BYTE>;
  // The lock stays held while Resolve runs, so two threads never resolve the same request twice.
  // Resolve must therefore not call Match, which would lock the mutex again.
  static std::mutex mutex;
  static std::map<Key, std::optional<FontMatch>> cache;
  // The key holds the fields Resolve reads and no others, so a field newly read there must be
  // added here. Size is absent: requests for 10 and 20 pixels share an entry. The name is compared
  // with case, so two spellings get an entry each.
  const Key key{WString(font.lfFaceName, std::find(font.lfFaceName, font.lfFaceName + LF_FACESIZE, 0)),
                font.lfWeight, font.lfItalic != 0, font.lfCharSet, font.lfPitchAndFamily};
  std::lock_guard<std::mutex> lock(mutex);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto match = Resolve(font);
  cache.emplace(key, match);
  return match;
}

std::optional<FontMatch> FontMatcher::MatchCovering(const std::string& family, int weight, bool italic,
                                                  const char* language, char32_t ch, const FontMatch& excluded,
                                                  CoveringFaces faces) {
  FcConfig* config = FontLibrary::Instance().Config();
  if (!config) return std::nullopt;
  PatternPtr pattern(FcPatternCreate(), FcPatternDestroy);
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  if (language) FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(language));
  std::unique_ptr<FcCharSet, decltype(&FcCharSetDestroy)> wanted(FcCharSetCreate(), FcCharSetDestroy);
  FcCharSetAddChar(wanted.get(), ch);
  FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  // Sorted rather than matched: the best face for the family may lack the
  // character, and the first one in order that has it is wanted.
  std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> sorted(
      FcFontSort(config, pattern.get(), FcFalse, nullptr, &result), FcFontSetDestroy);
  if (!sorted) return std::nullopt;
  // Trimming is off in the sort above: a face that adds no characters to the earlier ones stays in
  // the list, and is needed when those are excluded or of the wrong kind.
  for (int i = 0; i < sorted->nfont; ++i) {
    FcPattern* font = sorted->fonts[i];
    FcBool scalable = FcFalse;
    // Used when the pattern lacks the property: a face is taken to have outlines and no colour.
    FcBool outline = FcTrue;
    FcBool colour = FcFalse;
    FcCharSet* covered = nullptr;
    FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
    FcPatternGetBool(font, FC_OUTLINE, 0, &outline);
    FcPatternGetBool(font, FC_COLOR, 0, &colour);
    const bool ofTheKind = faces == CoveringFaces::kOutlines ? outline != FcFalse
                           : faces == CoveringFaces::kColour ? colour != FcFalse
                                                             : true;
    if (!scalable || !ofTheKind || FcPatternGetCharSet(font, FC_CHARSET, 0, &covered) != FcResultMatch ||
        !FcCharSetHasChar(covered, ch)) {
      continue;
    }
    auto match = ReadMatch(font);
    // The same file can hold several faces, so the excluded one is told by file and index
    // together.
    if (match && !(match->file == excluded.file && match->index == excluded.index)) return match;
  }
  return std::nullopt;
}

bool FontMatcher::AnyFaceHas(char32_t ch) {
  // One bit per code point, copied out of fontconfig's merged character set
  // and kept for the life of the process. The set itself is freed at once:
  // fontconfig holds its pages by offsets rather than pointers, so a leak
  // check while it was alive would report every page as lost.
  static const std::vector<bool> installed = [] {
    std::vector<bool> covered(kCodePoints);
    FcConfig* config = FontLibrary::Instance().Config();
    if (!config) return covered;
    std::unique_ptr<FcCharSet, decltype(&FcCharSetDestroy)> all(FcCharSetCreate(), FcCharSetDestroy);
    PatternPtr pattern(FcPatternCreate(), FcPatternDestroy);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(FcObjectSetBuild(FC_CHARSET, nullptr),
                                                                        FcObjectSetDestroy);
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(FcFontList(config, pattern.get(), objects.get()),
                                                                FcFontSetDestroy);
    for (int i = 0; set && i < set->nfont; ++i) {
      FcCharSet* faceCovers = nullptr;
      if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &faceCovers) == FcResultMatch) {
        FcCharSetMerge(all.get(), faceCovers, nullptr);
      }
    }
    FcChar32 page[FC_CHARSET_MAP_SIZE];
    FcChar32 next = 0;
    // Each page covers 256 code points from base, as eight 32-bit words: U+0041 is base 0, word 2,
    // bit 1. Bases are multiples of 256, as is kCodePoints, so a page that starts below the limit
    // also ends below it and the writes stay in range.
    for (FcChar32 base = FcCharSetFirstPage(all.get(), page, &next); base != FC_CHARSET_DONE && base < kCodePoints;
         base = FcCharSetNextPage(all.get(), page, &next)) {
      for (FcChar32 word = 0; word < FC_CHARSET_MAP_SIZE; ++word) {
        for (FcChar32 bit = 0; bit < 32; ++bit) {
          if (page[word] & (FcChar32{1} << bit)) covered[base + word * 32 + bit] = true;
        }
      }
    }
    return covered;
  }();
  // The bound is tested first; a value from 0x110000 up would index past the vector.
  return ch < kCodePoints && installed[ch];
}

// No alias or generic family is tried: a family that is not installed gives nullopt.
std::optional<FontMatch> FontMatcher::MatchFamily(const std::string& family, int weight, bool italic) {
  return BestFont(&family, weight, italic, nullptr);
}

namespace {

// A null family lists every scalable font. FcFontList filters rather than ranks, so the result
// needs no check like the one in BestFont.
std::vector<FontMatch> ListFonts(const std::string* family) {
  std::vector<FontMatch> out;
  FcConfig* config = FontLibrary::Instance().Config();
  if (!config) return out;
  PatternPtr pattern(FcPatternCreate(), FcPatternDestroy);
  if (family) FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family->c_str()));
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  // The fonts returned carry only the properties named here, so the list must include whatever
  // ReadMatch reads.
  std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
      FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr), FcObjectSetDestroy);
  std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(FcFontList(config, pattern.get(), objects.get()),
                                                              FcFontSetDestroy);
  if (!set) return out;
  for (int i = 0; i < set->nfont; ++i) {
    if (auto match = ReadMatch(set->fonts[i])) out.push_back(std::move(*match));
  }
  return out;
}

}  // namespace

std::vector<std::string> FontMatcher::InstalledFamilies() {
  std::set<std::string> names;
  // The set leaves one entry for a family with many styles and sorts the names by bytes.
  for (const auto& font : ListFonts(nullptr)) names.insert(font.family);
  return {names.begin(), names.end()};
}

std::vector<FontMatch> FontMatcher::FacesOfFamily(const std::string& family) {
  auto faces = ListFonts(&family);
  std::sort(faces.begin(), faces.end(), [](const FontMatch& a, const FontMatch& b) {
    // Upright comes before italic, then light before heavy: 400, 700, 400 italic. The file name
    // only settles ties.
    return std::tie(a.italic, a.weight, a.file) < std::tie(b.italic, b.weight, b.file);
  });
  return faces;
}
