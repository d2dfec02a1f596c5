#pragma once
// The characters that hold an emoji sequence together as one cluster: a
// skin-tone modifier after its emoji, a zero-width joiner and the emoji it
// joins on, the tag characters of a region's flag, and the second of a
// pair of regional indicators (a country's flag). Text output shapes such a
// cluster in one face, so that a colour face draws the one picture it has
// for the whole sequence, and the complex-script module keeps it one caret
// stop. (Variation selectors and the keycap are marks, which both already
// keep with the character before them.) The module loads on its own, so
// all of it is here, inline.

constexpr char32_t kZeroWidthJoiner = 0x200D;

inline bool IsRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
inline bool IsEmojiModifier(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }
inline bool IsEmojiTag(char32_t c) { return c >= 0xE0020 && c <= 0xE007F; }

// Whether a character ties an emoji sequence together: text that holds one
// must be shaped for its sequences to become one glyph.
inline bool TiesEmojiSequence(char32_t c) {
  return c == kZeroWidthJoiner || IsEmojiModifier(c) || IsEmojiTag(c) || IsRegionalIndicator(c);
}

// Reads a text a character at a time, in logical order, and tells of each
// whether it continues the emoji sequence of the characters before it.
class EmojiSequenceReader {
 public:
  bool Continues(char32_t c) {
    const bool continues = m_started && (c == kZeroWidthJoiner || m_previous == kZeroWidthJoiner ||
                                         IsEmojiModifier(c) || IsEmojiTag(c) ||
                                         (IsRegionalIndicator(c) && m_pairOpen));
    // Regional indicators pair from the first of a row: a third begins a
    // flag of its own.
    m_pairOpen = IsRegionalIndicator(c) && !continues;
    m_previous = c;
    m_started = true;
    return continues;
  }

 private:
  char32_t m_previous = 0;
  bool m_started = false;
  bool m_pairOpen = false;
};
