/*
 * Numbers the scripts by their position in one constant array, so ScriptIdOf turns a HarfBuzz
 * script into an eScript and ScriptInfoOf turns it back into shaping rules by plain indexing.
 * Nothing here changes at run time. DecodeUtf16 stands apart from the table and feeds callers that
 * walk text by code point.
 */
#include "modules/usp10/ScriptTable.h"

#include <iterator>

namespace {

// Position 0 must stay common, because it equals SCRIPT_UNDEFINED and is the fallback of both
// lookups.
constexpr ScriptInfo kScripts[] = {
    {HB_SCRIPT_COMMON, false, false},     {HB_SCRIPT_LATIN, false, false},     {HB_SCRIPT_GREEK, false, false},
    {HB_SCRIPT_CYRILLIC, false, false},   {HB_SCRIPT_ARMENIAN, false, false},  {HB_SCRIPT_HEBREW, true, false},
    {HB_SCRIPT_ARABIC, true, true},       {HB_SCRIPT_SYRIAC, true, true},      {HB_SCRIPT_THAANA, true, false},
    {HB_SCRIPT_DEVANAGARI, true, false},  {HB_SCRIPT_BENGALI, true, false},    {HB_SCRIPT_GURMUKHI, true, false},
    {HB_SCRIPT_GUJARATI, true, false},    {HB_SCRIPT_ORIYA, true, false},      {HB_SCRIPT_TAMIL, true, false},
    {HB_SCRIPT_TELUGU, true, false},      {HB_SCRIPT_KANNADA, true, false},    {HB_SCRIPT_MALAYALAM, true, false},
    {HB_SCRIPT_SINHALA, true, false},     {HB_SCRIPT_THAI, true, false},       {HB_SCRIPT_LAO, true, false},
    {HB_SCRIPT_TIBETAN, true, false},     {HB_SCRIPT_MYANMAR, true, false},    {HB_SCRIPT_GEORGIAN, false, false},
    {HB_SCRIPT_HANGUL, true, false},      {HB_SCRIPT_ETHIOPIC, false, false},  {HB_SCRIPT_KHMER, true, false},
    {HB_SCRIPT_MONGOLIAN, true, true},    {HB_SCRIPT_HAN, false, false},       {HB_SCRIPT_HIRAGANA, false, false},
    {HB_SCRIPT_KATAKANA, false, false},   {HB_SCRIPT_BOPOMOFO, false, false},
    // The neutral item, last: ScriptIdOf answers the first entry of common.
    {HB_SCRIPT_COMMON, false, false},
};

}  // namespace

WORD ScriptIdOf(hb_script_t script) {
  for (WORD i = 0; i < std::size(kScripts); ++i) {
    if (kScripts[i].script == script) return i;
  }
  return 0;
}

WORD NeutralScriptId() { return static_cast<WORD>(std::size(kScripts) - 1); }

// An eScript past the end, which a caller's 10-bit field can hold, reads as entry 0 instead of
// running off the array.
const ScriptInfo& ScriptInfoOf(WORD eScript) { return kScripts[eScript < std::size(kScripts) ? eScript : 0]; }

hb_script_t ScriptOfChar(char32_t c) { return hb_unicode_script(hb_unicode_funcs_get_default(), c); }

// `i` must lie inside the text, since text[i] is read unchecked; only the second unit is tested
// against `length`.
int DecodeUtf16(const WCHAR* text, int length, int i, char32_t& c) {
  const char16_t u = text[i];
  if (u >= 0xD800 && u <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    return 2;
  }
  // An unpaired surrogate comes back as its own value with length 1, so loops still advance.
  c = u;
  return 1;
}
