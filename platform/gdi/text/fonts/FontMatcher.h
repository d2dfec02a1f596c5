#pragma once
// Resolves a logical font to an installed font file through the alias table
// and fontconfig. A match is always found while any scalable font is
// installed: a face that is neither installed nor aliased gets the default
// family for its pitch and family bits.

#include <optional>
#include <string>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/gdi/api/LogFont.h"

struct FontMatch {
  std::string file;     // font file
  int index = 0;        // face index inside the file
  std::string family;   // the installed family that was chosen (UTF-8)
  WString faceName;     // the face the font reports (GetTextFace)
  int weight = 400;     // weight of the chosen face, 100..900
  bool italic = false;  // the chosen face is italic or oblique
  bool vertical = false;  // the face was asked for with a leading '@'
};

// The installed faces that may give a character the selected face lacks,
// or cannot give as it is wanted.
enum class CoveringFaces {
  kAny,       // any scalable face
  kColour,    // faces with glyphs in colour (a colour emoji font), for an emoji
  kOutlines,  // faces with outlines: not those of colour bitmaps alone
};

class FontMatcher {
 public:
  // The match for a logical font (face, weight, italic, charset, pitch and
  // family are read); nullopt only when no scalable font is installed.
  static std::optional<FontMatch> Match(const LOGFONTW& font);

  // The installed face of a family with the given weight and slant, when the
  // family is installed.
  static std::optional<FontMatch> MatchFamily(const std::string& family, int weight, bool italic);

  // The best installed face of `faces` other than `excluded` whose
  // character map holds `ch`, in fontconfig's order for the family, weight,
  // slant and language (a fontconfig language tag, or null); nullopt when
  // no such face has it.
  static std::optional<FontMatch> MatchCovering(const std::string& family, int weight, bool italic,
                                                const char* language, char32_t ch, const FontMatch& excluded,
                                                CoveringFaces faces);

  // Whether any installed scalable face has `ch` (the union of their
  // character maps, gathered once).
  static bool AnyFaceHas(char32_t ch);

  // The fontconfig language tag a character set stands for, or null.
  static const char* LanguageOfCharset(BYTE charset);

  // The scalable families that are installed, sorted by name.
  static std::vector<std::string> InstalledFamilies();

  // All installed faces (styles) of a family.
  static std::vector<FontMatch> FacesOfFamily(const std::string& family);
};
