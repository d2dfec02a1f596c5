#pragma once
// Which characters are emoji by their own default: Unicode's emoji data, as
// ICU holds it (the programs that read it link ICU's common library). Inline,
// for the complex-script module as for the text layer (EmojiPresentation.h).

#include <unicode/uchar.h>

#include "platform/gdi/text/fonts/EmojiPresentation.h"

// The character's own default: emoji for those of Emoji_Presentation (none
// lies before U+231A, the watch).
inline bool HasEmojiPresentation(char32_t c) {
  return c >= 0x231A && c <= 0x10FFFF && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI_PRESENTATION);
}

// Whether a character is drawn as an emoji when the text asks `asked`.
inline bool DrawnAsEmoji(char32_t c, EmojiPresentation asked) {
  return asked == EmojiPresentation::kEmoji || (asked == EmojiPresentation::kDefault && HasEmojiPresentation(c));
}
