// ScriptBreak: caret stops (grapheme clusters), word starts, white space and
// line-break opportunities of a run.

#include <vector>

#include "modules/usp10/ScriptTable.h"
#include "modules/usp10/Usp10.h"
#include "platform/gdi/text/output/EmojiSequence.h"

namespace {

hb_unicode_general_category_t Category(char32_t c) {
  return hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
}

bool IsWhite(char32_t c) {
  return c == '\t' || Category(c) == HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR;
}

bool IsMark(char32_t c) {
  const auto k = Category(c);
  return k == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || k == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
         k == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

bool IsVirama(char32_t c) { return hb_unicode_combining_class(hb_unicode_funcs_get_default(), c) == 9; }

bool IsLetter(char32_t c) { return Category(c) == HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER; }

// Scripts whose lines may break between any two characters.
bool BreaksAnywhere(char32_t c) {
  const hb_script_t s = ScriptOfChar(c);
  return s == HB_SCRIPT_HAN || s == HB_SCRIPT_HIRAGANA || s == HB_SCRIPT_KATAKANA || s == HB_SCRIPT_BOPOMOFO;
}

// Hangul jamo that continue a syllable (vowels and trailing consonants).
bool IsJamoContinuation(char32_t c) { return c >= 0x1160 && c <= 0x11FF; }
bool IsJamo(char32_t c) { return c >= 0x1100 && c <= 0x11FF; }

}  // namespace

extern "C" HRESULT ScriptBreak(const WCHAR* pwcChars, int cChars, const SCRIPT_ANALYSIS* psa, SCRIPT_LOGATTR* psla) {
  if (!pwcChars || cChars <= 0 || !psa || !psla) return E_INVALIDARG;
  char32_t previous = 0;
  EmojiSequenceReader emoji;
  for (int i = 0; i < cChars;) {
    char32_t c;
    const int length = DecodeUtf16(pwcChars, cChars, i, c);
    SCRIPT_LOGATTR attr{};
    const bool first = i == 0;
    // A new grapheme starts unless the character continues the one before:
    // a mark, a joiner or what follows one (an emoji sequence: a skin tone,
    // a flag's second regional indicator or its tags, too), a consonant
    // after a virama (an Indic conjunct), the line feed of CR LF, a jamo
    // inside a syllable.
    const bool joinsEmoji = emoji.Continues(c);
    const bool continues = !first && (IsMark(c) || c == 0x200C || joinsEmoji ||
                                      (IsVirama(previous) && IsLetter(c)) || (previous == '\r' && c == '\n') ||
                                      (IsJamo(previous) && IsJamoContinuation(c)));
    attr.fCharStop = !continues;
    attr.fWhiteSpace = IsWhite(c);
    attr.fWordStop = attr.fCharStop && !attr.fWhiteSpace && (first || IsWhite(previous));
    attr.fSoftBreak = !first && attr.fCharStop && !attr.fWhiteSpace &&
                      (IsWhite(previous) || (BreaksAnywhere(c) || BreaksAnywhere(previous)));
    psla[i] = attr;
    if (length == 2) psla[i + 1] = SCRIPT_LOGATTR{};  // the low surrogate is inside the character
    previous = c;
    i += length;
  }
  return S_OK;
}
