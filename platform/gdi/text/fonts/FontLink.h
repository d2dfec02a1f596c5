#pragma once
// Font linking: the installed face that draws a character the selected face
// lacks. Fontconfig sorts the installed faces for the selected face's family,
// weight and slant (and the language its character set hints at), and the
// first scalable one whose character map holds the character is taken, so
// that a Japanese title typed in a Latin face is drawn and measured from a
// Japanese face of the same style rather than as empty boxes, and an emoji
// from a colour emoji face. An emoji the selected face has in black and
// white is drawn from a colour face that has it, where one does; where an
// outline is wanted (text in a path), the faces of colour bitmaps alone,
// which have none, are passed over.
//
// Choices are kept per selected face, style and block of 128 characters:
// a block's faces are tried first for every other character of it, and
// fontconfig is asked again only when none of them has the character.

#include <optional>

#include "platform/gdi/text/fonts/FontMatcher.h"

class FontLink {
 public:
  // The face of `faces` to draw `ch` with for a font realised from
  // `selected` at the given weight and slant; `language` (a fontconfig
  // language tag, or null) is preferred. Nullopt when no other installed
  // face of them has the character. The selected face itself is never
  // answered.
  static std::optional<FontMatch> FaceFor(const FontMatch& selected, int weight, bool italic,
                                          const char* language, char32_t ch, CoveringFaces faces);

  // Whether a missing character is one linking should look for: controls,
  // invisible format characters, variation selectors, surrogates and
  // private-use characters are not drawn from another face.
  static bool Linkable(char32_t ch);
};
