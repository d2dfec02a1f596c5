#pragma once
// Whether a character is drawn as an emoji (in colour, from a colour face
// that has it) or as text, as Unicode's emoji presentation has it: by the
// character's own default in Unicode's emoji data (EmojiDefaults.h: the
// grinning face and a flag's letters are emoji, the heart and the digits
// text), unless a variation selector after it asks for the other (U+FE0F
// an emoji, U+FE0E text). The complex-script module, which loads on its
// own, reads it too, so all of it is here, inline.

constexpr char32_t kTextPresentationSelector = 0xFE0E;
constexpr char32_t kEmojiPresentationSelector = 0xFE0F;

// What the text around a character asks of it.
enum class EmojiPresentation {
  kDefault,  // nothing: the character's own default
  kText,     // U+FE0E
  kEmoji,    // U+FE0F
};

// What a cluster (a character and the marks, selectors and joined
// characters that go with it) asks for: the presentation selector in it.
template <class Characters>
EmojiPresentation AskedPresentation(const Characters& cluster) {
  for (const char32_t c : cluster) {
    if (c == kEmojiPresentationSelector) return EmojiPresentation::kEmoji;
    if (c == kTextPresentationSelector) return EmojiPresentation::kText;
  }
  return EmojiPresentation::kDefault;
}
