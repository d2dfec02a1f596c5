// ScriptIsComplex and ScriptItemize: which text needs complex processing, and
// its division into runs of one script and one bidirectional level.

#include <fribidi.h>

#include <vector>

#include "modules/usp10/ScriptTable.h"
#include "modules/usp10/Usp10.h"
#include "platform/gdi/text/output/EmojiSequence.h"

namespace {

bool IsRightToLeft(char32_t c) {
  const FriBidiCharType type = fribidi_get_bidi_type(c);
  return FRIBIDI_IS_RTL(type) || type == FRIBIDI_TYPE_AN;
}

bool IsMark(char32_t c) {
  const auto category = hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
  return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK || category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

}  // namespace

extern "C" HRESULT ScriptIsComplex(const WCHAR* pwcInChars, int cInChars, DWORD dwFlags) {
  if (!pwcInChars || cInChars <= 0) return E_INVALIDARG;
  for (int i = 0; i < cInChars;) {
    char32_t c;
    i += DecodeUtf16(pwcInChars, cInChars, i, c);
    if ((dwFlags & SIC_ASCIIDIGIT) && c >= '0' && c <= '9') return S_OK;
    const hb_script_t script = ScriptOfChar(c);
    if ((dwFlags & SIC_NEUTRAL) && script == HB_SCRIPT_COMMON && !(c >= '0' && c <= '9') && c > 0x20) return S_OK;
    if (!(dwFlags & SIC_COMPLEX) && !(dwFlags & (SIC_ASCIIDIGIT | SIC_NEUTRAL))) continue;
    if (ScriptInfoOf(ScriptIdOf(script)).complex || IsRightToLeft(c) || (c >= 0x300 && IsMark(c)) ||
        TiesEmojiSequence(c)) {
      return S_OK;
    }
  }
  return S_FALSE;
}

extern "C" HRESULT ScriptItemize(const WCHAR* pwcInChars, int cInChars, int cMaxItems, const SCRIPT_CONTROL* /*psControl*/,
                                 const SCRIPT_STATE* psState, SCRIPT_ITEM* pItems, int* pcItems) {
  if (!pwcInChars || cInChars <= 0 || !pItems || cMaxItems < 2) return E_INVALIDARG;

  // Code points with the UTF-16 position of each.
  std::vector<FriBidiChar> chars;
  std::vector<int> starts;
  for (int i = 0; i < cInChars;) {
    char32_t c;
    starts.push_back(i);
    i += DecodeUtf16(pwcInChars, cInChars, i, c);
    chars.push_back(c);
  }
  const auto n = static_cast<FriBidiStrIndex>(chars.size());
  std::vector<FriBidiCharType> types(n);
  std::vector<FriBidiBracketType> brackets(n);
  std::vector<FriBidiLevel> levels(n);
  fribidi_get_bidi_types(chars.data(), n, types.data());
  fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
  FriBidiParType direction = psState && (psState->uBidiLevel & 1) ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data())) {
    return E_OUTOFMEMORY;
  }

  // Common and inherited characters join the script before them at the same
  // level, else the next script at their level, else the one before.
  std::vector<WORD> own(n), scripts(n, 0);
  for (FriBidiStrIndex i = 0; i < n; ++i) own[i] = ScriptIdOf(ScriptOfChar(chars[i]));
  for (FriBidiStrIndex i = 0; i < n; ++i) {
    if (own[i] != 0) {
      scripts[i] = own[i];
      continue;
    }
    if (i > 0 && levels[i] == levels[i - 1] && scripts[i - 1] != 0) {
      scripts[i] = scripts[i - 1];
      continue;
    }
    FriBidiStrIndex j = i + 1;
    while (j < n && own[j] == 0 && levels[j] == levels[i]) ++j;
    scripts[i] = j < n && levels[j] == levels[i] ? own[j] : (i > 0 ? scripts[i - 1] : 0);
  }
  // Text of no script at all (emoji alone, say) is an item of its own
  // kind, not one that asks for the default glyph.
  for (WORD& script : scripts) {
    if (script == SCRIPT_UNDEFINED) script = NeutralScriptId();
  }

  int count = 0;
  for (FriBidiStrIndex i = 0; i < n; ++i) {
    if (i > 0 && levels[i] == levels[i - 1] && scripts[i] == scripts[i - 1]) continue;
    if (count + 1 >= cMaxItems) return E_OUTOFMEMORY;  // room for the closing item too
    SCRIPT_ITEM& item = pItems[count++];
    item = SCRIPT_ITEM{};
    item.iCharPos = starts[i];
    item.a.eScript = scripts[i];
    item.a.fRTL = levels[i] & 1;
    item.a.fLayoutRTL = levels[i] & 1;
    item.a.s.uBidiLevel = levels[i];
  }
  pItems[count] = SCRIPT_ITEM{};
  pItems[count].iCharPos = cInChars;
  if (pcItems) *pcItems = count;
  return S_OK;
}
